#!/usr/bin/env python3
"""Runs every example of README.md and doc/guide/*.md and checks the file it writes.

Usage: run_examples.py SOURCE_DIR VELVSL LIBRARY_DIR

A fenced block is an example when its info string starts with "c" or "vsl":
C programs are built against include/velorc.h and the library of the build,
scripts run with the build's velvsl. The info string goes on with words
key=value: out=FILE names the file the example must write (required;
its reader in tests/readers.sh must accept it),
args=... the velvsl options (one word), file=NAME makes the block an input
file that the page's later examples read (for example a data file). Each
page runs in a fresh folder; a block in another language is not run.
"""
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(.*)$")


def blocks(path):
    out, info, body, start = [], None, [], 0
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            m = FENCE.match(line)
            if m and info is None:
                info, body, start = m.group(1).strip(), [], lineno
            elif m and line.strip() == "```":
                out.append((start, info, "\n".join(body) + "\n"))
                info = None
            elif info is not None:
                body.append(line)
    return out


def attributes(info):
    words = info.split()
    lang = words[0] if words else ""
    attrs = dict(w.split("=", 1) for w in words[1:] if "=" in w)
    return lang, attrs


def check_output(path, source):
    """None when the file exists and its independent reader (tests/readers.sh) accepts it."""
    if not os.path.isfile(path) or os.path.getsize(path) == 0:
        return "wrote no file " + os.path.basename(path)
    check = subprocess.run(["bash", os.path.join(source, "tests", "readers.sh"), "check", path],
                           capture_output=True, text=True, timeout=120)
    if check.returncode:
        return f"{os.path.basename(path)} is refused by its reader: {check.stdout.strip()}"
    return None


def run_page(page, source, velvsl, libdir, env):
    failures, count = [], 0
    with tempfile.TemporaryDirectory() as work:
        for k, (line, info, body) in enumerate(blocks(page)):
            lang, attrs = attributes(info)
            where = f"{os.path.relpath(page, source)}:{line}"
            if "file" in attrs:
                with open(os.path.join(work, attrs["file"]), "w", encoding="utf-8") as f:
                    f.write(body)
                continue
            if lang not in ("c", "vsl"):
                continue
            count += 1
            out = attrs.get("out")
            if not out:
                failures.append(f"{where}: the example names no out=FILE")
                continue
            target = os.path.join(work, out)
            if os.path.exists(target):
                os.remove(target)
            if lang == "c":
                src, exe = os.path.join(work, f"example{k}.c"), os.path.join(work, f"example{k}")
                with open(src, "w", encoding="utf-8") as f:
                    f.write(body)
                build = subprocess.run(["cc", "-std=c11", "-Wall", "-Werror", "-I", os.path.join(source, "include"),
                                        src, "-o", exe, "-L", libdir, "-lvelorc", "-lm", "-Wl,-rpath," + libdir],
                                       capture_output=True, text=True, timeout=120)
                if build.returncode:
                    failures.append(f"{where}: does not build:\n{build.stderr}")
                    continue
                cmd = [exe]
            else:
                script = os.path.join(work, attrs.get("name", f"example{k}.vsl"))
                with open(script, "w", encoding="utf-8") as f:
                    f.write(body)
                cmd = [velvsl] + ([attrs["args"]] if "args" in attrs else []) + [os.path.basename(script)]
            run = subprocess.run(cmd, cwd=work, capture_output=True, text=True, timeout=120, env=env)
            if run.returncode:
                failures.append(f"{where}: ends with status {run.returncode}:\n{run.stdout}{run.stderr}")
                continue
            if " >>>> " in run.stdout or "<<<< Warning" in run.stdout:
                failures.append(f"{where}: reports an error or a warning:\n{run.stdout}")
                continue
            problem = check_output(target, source)
            if problem:
                failures.append(f"{where}: {problem}")
    return failures, count


def main():
    source, velvsl, libdir = (os.path.abspath(a) for a in sys.argv[1:4])
    env = dict(os.environ, VELKOR_HEADLESS="1")
    pages = [os.path.join(source, "README.md")]
    guide = os.path.join(source, "doc", "guide")
    pages += sorted(os.path.join(guide, p) for p in os.listdir(guide) if p.endswith(".md"))
    failures, total = [], 0
    for page in pages:
        f, n = run_page(page, source, velvsl, libdir, env)
        failures += f
        total += n
    for f in failures:
        print(f)
    print(f"{total} examples, {len(failures)} failed")
    return 1 if failures or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs every example program of examples/ and checks what it leaves.

Usage: check_examples.py SOURCE_DIR EXAMPLES_DIR

Each program runs in a fresh folder, headless, with the map data of the
source tree. It must end with status 0 and report no error or warning
(messages, which shows the messages, must report the ones it provokes), and
every file it writes must be accepted by its reader in tests/readers.sh. The
world maps must show their shaded continents, not an empty frame. A program
the table below does not know is a failure: give it its arguments there.
"""
import os
import subprocess
import sys
import tempfile

# program: (arguments, the number of files it writes)
EXAMPLES = {
    "charts": ([], 3),
    "contours": ([], 3),
    "fontsheet": (["PDF"], 10),
    "formulas": ([], 3),
    "maps": ([], 3),
    "messages": ([], 0),
    "plot2d": ([], 3),
    "plotform": ([], 0),
    "primitives": ([], 3),
    "quickplots": ([], 15),
    "scene3d": ([], 4),
    "worldmaps": ([], 51),
}
# The warnings messages.c provokes on purpose.
MESSAGES_SHOWN = ["Warning 2: Incorrect parameter in metafl!   (JPEG)", "Warning 3: Incorrect level in errmod!"]
# The colours worldmaps shades its continents and lakes with.
SHADES = {(255, 255, 255), (255, 127, 0), (255, 0, 0), (255, 0, 255), (0, 255, 0), (255, 255, 0), (0, 255, 255)}


def shaded_share(source, path):
    """The share of the PNG's pixels in the shading colours, read by the
    independent reader of tests/readers.sh as a P6 PPM."""
    ppm = path + ".ppm"
    subprocess.run(["bash", os.path.join(source, "tests", "readers.sh"), "pixels", path, ppm],
                   capture_output=True, timeout=120)
    if not os.path.isfile(ppm):
        return 0.0
    with open(ppm, "rb") as f:
        data = f.read()
    os.remove(ppm)
    fields, pos = [], 2
    while len(fields) < 3:  # width, height, maximum after "P6"
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    width, height = fields[0], fields[1]
    pixels = data[pos + 1:pos + 1 + 3 * width * height]
    shaded = sum(1 for i in range(0, len(pixels), 3) if tuple(pixels[i:i + 3]) in SHADES)
    return shaded / (width * height)


def check(source, folder, name, args, files):
    problems = []
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, VELKOR_HEADLESS="1", VELKOR_MAPS=os.path.join(source, "data", "map"),
                   VELKOR=os.path.join(source, "data"))
        run = subprocess.run([os.path.join(folder, name)] + args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=300)
        out = run.stdout + run.stderr
        if run.returncode != 0:
            problems.append(f"ended with status {run.returncode}")
        reported = [line.strip() for line in out.splitlines() if "<<<< Warning" in line or ">>>>" in line]
        if name == "messages":
            for shown in MESSAGES_SHOWN:
                if not any(shown in line for line in reported):
                    problems.append(f"does not show '{shown}'")
        elif reported:
            problems.append("reported " + "; ".join(reported[:5]))
        written = sorted(os.listdir(work))
        if len(written) != files:
            problems.append(f"wrote {len(written)} files, not {files}: {written}")
        if written:
            check = subprocess.run(["bash", os.path.join(source, "tests", "readers.sh"), "check"] + written,
                                   cwd=work, capture_output=True, text=True, timeout=600)
            if check.returncode:
                problems += [line for line in check.stdout.splitlines() if not line.startswith("OK")]
        if name == "worldmaps":
            for f in written:
                if f.endswith(".png") and shaded_share(source, os.path.join(work, f)) < 0.05:
                    problems.append(f"{f} shows no shaded continents")
    return [f"{name}: {p}" for p in problems]


def main():
    source, folder = sys.argv[1], sys.argv[2]
    programs = sorted(f for f in os.listdir(folder)
                      if os.path.isfile(os.path.join(folder, f)) and os.access(os.path.join(folder, f), os.X_OK))
    problems = [f"{p}: not in the table of check_examples.py" for p in programs if p not in EXAMPLES]
    problems += [f"{p}: not built" for p in EXAMPLES if p not in programs]
    for name in programs:
        if name in EXAMPLES:
            problems += check(source, folder, name, *EXAMPLES[name])
    for p in problems:
        print(p)
    print(f"{len(programs)} examples, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

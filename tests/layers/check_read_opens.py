#!/usr/bin/env python3
"""Hold every file the library and the interpreter read to one way in.

A file that a caller or a script names is opened for reading (alone or with
writing) only through platform/open_regular.h, which refuses what is not a
regular file. This check reads every source of lib/, platform/ and vsl/ and
reports each other place that opens a file so that it can read:

- fopen and freopen with a mode that holds "r" or "+", or a mode that is no
  string literal (the check cannot tell what it opens for);
- the open system call (open, open64, openat) with O_RDONLY or O_RDWR, or
  without O_WRONLY;
- input file streams (ifstream, fstream).

The one allowed open call is the one in open_regular_fd of
platform/open_regular.h. Files opened only for writing are not its concern.

usage: check_read_opens.py [SOURCE_DIR]   (exit status 1 on a violation)
       check_read_opens.py --self-test    (plants each kind of violation)
"""
import os
import re
import sys
import tempfile

FOLDERS = ("lib", "platform", "vsl")
EXTENSIONS = (".c", ".cc", ".cpp", ".h", ".hpp")
ALLOWED = ("platform/open_regular.h", "open_regular_fd")

STREAM_OPEN = re.compile(r"\b(fopen|fopen64|freopen|freopen64)\s*\(")
SYSTEM_OPEN = re.compile(r"(\w)?(::\s*)?\b(open|open64|openat)\s*\(")
INPUT_STREAM = re.compile(r"\b(?:std\s*::\s*)?(?:basic_)?i?fstream\b|\bfilebuf\b")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strip_comments(text):
    """The text with comments blanked (line ends kept), literals kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blank_literals(code):
    """The code with the characters inside its string literals blanked."""
    return LITERAL.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', code)


def arguments(text, open_paren):
    """The top-level arguments of the call whose "(" is at open_paren."""
    depth, start, args = 0, open_paren + 1, []
    i = open_paren
    while i < len(text):
        c = text[i]
        if c in "\"'":
            m = LITERAL.match(text, i) if c == '"' else re.compile(r"'(?:[^'\\]|\\.)*'").match(text, i)
            i = m.end() if m else i + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i])
            start = i + 1
        i += 1
    return args


def body_span(text, name):
    """The span of the body of the function defined as name, or None."""
    m = re.search(r"\b" + name + r"\s*\([^;{]*\)\s*\{", text)
    if not m:
        return None
    depth = 0
    for i in range(m.end() - 1, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return (m.start(), i)
    return None


def violations_in(rel, text):
    code = strip_comments(text)
    bare = blank_literals(code)
    allowed = body_span(code, ALLOWED[1]) if rel == ALLOWED[0] else None
    found = []

    def report(pos, why):
        if allowed and allowed[0] <= pos <= allowed[1]:
            return
        line = code.count("\n", 0, pos) + 1
        found.append("%s:%d: %s: %s" % (rel, line, why, text.splitlines()[line - 1].strip()))

    for m in STREAM_OPEN.finditer(bare):
        args = arguments(code, m.end() - 1)
        mode = args[1] if len(args) > 1 else ""
        modes = LITERAL.findall(mode)
        if not modes:
            report(m.start(), "%s with a mode that is no literal" % m.group(1))
        elif any("r" in s or "+" in s for s in modes):
            report(m.start(), "%s of a file for reading" % m.group(1))
    for m in SYSTEM_OPEN.finditer(bare):
        start = m.start(3)
        before = bare[:m.start()].rstrip()
        if m.group(1) or before.endswith(".") or before.endswith("->"):
            continue  # a member or a qualified function of that name
        flags = " ".join(arguments(code, m.end() - 1)[1:])
        if not m.group(2) and "O_" not in flags:
            continue  # a function of the program's own, not the system call
        if "O_RDONLY" in flags or "O_RDWR" in flags or "O_WRONLY" not in flags:
            report(start, "%s of a file for reading" % m.group(3))
    for m in INPUT_STREAM.finditer(bare):
        line_start = bare.rfind("\n", 0, m.start()) + 1
        if bare[line_start:m.start()].lstrip().startswith("#"):
            continue  # an include
        report(m.start(), "input file stream")
    return found


def check(top):
    found = []
    for folder in FOLDERS:
        for root, _, files in os.walk(os.path.join(top, folder)):
            for name in sorted(files):
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.join(root, name)
                rel = os.path.relpath(path, top).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    found += violations_in(rel, f.read())
    return found


# Each planted line must be reported; each harmless one must not.
PLANTED = [
    'std::FILE* f = std::fopen(name, "r");',
    'std::FILE* f = fopen(name, "rb");',
    'std::FILE* f = std::fopen(name, "r+b");',
    'std::FILE* f = std::fopen(name, "w+");',
    'std::FILE* f = std::fopen(name, mode);',
    'std::FILE* f = std::freopen(name, "r", stdin);',
    'int fd = ::open(name, O_RDONLY);',
    'int fd = open(name.c_str(), O_RDWR | O_CREAT, 0600);',
    'int fd = ::open(name, 0);',
    'int fd = openat(AT_FDCWD, name, O_RDONLY | O_CLOEXEC);',
    'std::ifstream in(path);',
    'std::fstream io(path, std::ios::in | std::ios::out);',
]
HARMLESS = [
    'std::FILE* f = std::fopen(name, "w");',
    'std::FILE* f = std::fopen(name, append ? "ab" : "wb");',
    'int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);',
    'std::ofstream out(path);',
    'if (!f.open(file)) return 1;',
    'const int code = d->open(ctx);',
    'int open(PlotContext* ctx) { return 0; }',
    '// std::fopen(name, "r") in a comment',
    'const char* text = "fopen(name, \\"r\\")";',
    '#include <fstream>',
    'std::FILE* f = platform::open_regular(name, "rb");',
]


def self_test():
    failures = []
    for line in PLANTED + HARMLESS:
        with tempfile.TemporaryDirectory() as top:
            os.makedirs(os.path.join(top, "vsl"))
            with open(os.path.join(top, "vsl", "planted.cpp"), "w", encoding="utf-8") as f:
                f.write("void planted() {\n  %s\n}\n" % line)
            reported = bool(check(top))
        if reported != (line in PLANTED):
            failures.append(("missed: " if line in PLANTED else "wrongly reported: ") + line)
    for text, wanted in (
        ("int open_regular_fd(const char* n) {\n  return ::open(n, O_RDONLY);\n}\n", False),
        ("int open_regular_fd(const char* n) {\n  return 0;\n}\nint g() { return ::open(\"x\", O_RDONLY); }\n", True),
    ):
        got = bool(violations_in(ALLOWED[0], text))
        if got != wanted:
            failures.append("the allowed function: %r reported %s" % (text, got))
    return failures


def main():
    if sys.argv[1:] == ["--self-test"]:
        failures = self_test()
        for f in failures:
            print(f)
        return 1 if failures else 0
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = check(top)
    for f in found:
        print(f)
    if found:
        print("open files for reading through platform::open_regular (platform/open_regular.h)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The generator of the interpreter's tables refuses an entry with an array
argument, a text buffer or an array its case makes that no size rule
covers, and a rule left to the entry's own case on an entry that has none.

Runs a copy of api/ in a temporary folder: once as committed (no such
refusal), then with planted faults (each refused by name).

Usage: size_rules_check.py SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1]


def run_generator(edit):
    """stderr of gen_vsl.py --check on a copy of api/ whose table went through edit."""
    with tempfile.TemporaryDirectory() as top:
        api = os.path.join(top, "api")
        shutil.copytree(os.path.join(SOURCE, "api"), api)
        path = os.path.join(api, "vsl_tables.txt")
        with open(path, encoding="ascii") as f:
            lines = f.read().split("\n")
        with open(path, "w", encoding="ascii") as f:
            f.write("\n".join(edit(lines)))
        done = subprocess.run([sys.executable, os.path.join(api, "gen_vsl.py"), "--check"],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stderr


def set_sizes(name, sizes):
    def edit(lines):
        out = []
        for line in lines:
            fields = line.split("|")
            if len(fields) == 7 and fields[1].strip() == name:
                fields[5] = " " + sizes + " "
                line = "|".join(fields)
            out.append(line)
        return out
    return edit


failures = []
_, committed = run_generator(lambda lines: lines)
if "size rule" in committed or "own arrays" in committed:
    failures.append("the committed tables are refused:\n" + committed)

planted = [
    # A routine that writes bytes into the script's array (pdfbuf).
    ("PDFBUF", "-", "PDFBUF writes into its array argument 1 (char*) but has no size rule for it"),
    # A rule for another array leaves the written one uncovered (ldimg).
    ("LDIMG", "1>=3", "LDIMG writes into its array argument 2 (short*) but has no size rule for it"),
    # Both arrays of trfco2 are written; a rule for one is not enough.
    ("TRFCO2", "1>=3", "TRFCO2 writes into its array argument 2 (float*) but has no size rule for it"),
    # An entry without a case of its own cannot leave the check to it.
    ("SORTR1", "1>=case", "SORTR1: only a special case checks its own arrays"),
    # A routine that only reads an array reads past a short one as well.
    ("STREAM", "1,2>=3*4;5>=3;6>=4", "STREAM reads its array argument 7 (const float*) but has no size rule for it"),
    # A text buffer that a case keeps in a variable.
    ("LEGEND", "-", "LEGEND hands the text buffer of its argument 1 to the library but has no size rule for it"),
    ("NXLEGN", "-", "NXLEGN hands the text buffer of its argument 1 to the library but has no size rule for it"),
    # Arrays that the case makes for the routine to fill, sized by what the
    # case keeps or asks.
    ("SPLINE", "1,2>=3", "SPLINE makes the output array of its argument 4 but has no size rule for it"),
    ("LEGINI", "-", "LEGINI makes the output array of its argument 1 but has no size rule for it"),
]
for name, sizes, message in planted:
    status, errors = run_generator(set_sizes(name, sizes))
    if status != 1 or message not in errors:
        failures.append(f"{name} with the rule {sizes!r}: status {status}, expected {message!r} in:\n{errors}")

for f in failures:
    print(f, file=sys.stderr)
sys.exit(1 if failures else 0)

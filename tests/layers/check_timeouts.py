#!/usr/bin/env python3
"""Every test of a build has a time limit.

Reads the tests of a build folder as ctest lists them
(ctest --show-only=json-v1) and reports each test without a positive
TIMEOUT property, so that a test that hangs fails instead of holding up the
run for ever.

usage: check_timeouts.py CTEST BUILD_DIR   (exit status 1 when one lacks it)
       check_timeouts.py --self-test       (a listing with one test without)
"""
import json
import subprocess
import sys


def tests_without_timeout(listing):
    missing = []
    for test in listing.get("tests", []):
        limit = None
        for prop in test.get("properties", []):
            if prop.get("name") == "TIMEOUT":
                limit = prop.get("value")
        try:
            ok = limit is not None and float(limit) > 0
        except (TypeError, ValueError):
            ok = False
        if not ok:
            missing.append(test.get("name", "?"))
    return missing


def self_test():
    def test(name, *props):
        return {"name": name, "properties": [{"name": k, "value": v} for k, v in props]}

    cases = [
        ({"tests": [test("a", ("TIMEOUT", 60.0)), test("b", ("LABELS", ["x"]), ("TIMEOUT", 5))]}, []),
        ({"tests": [test("a", ("TIMEOUT", 60.0)), test("planted", ("LABELS", ["x"]))]}, ["planted"]),
        ({"tests": [test("zero", ("TIMEOUT", 0))]}, ["zero"]),
    ]
    failures = [str(c) for c, want in cases if tests_without_timeout(c) != want]
    for f in failures:
        print("wrong answer for", f)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    ctest, build = sys.argv[1], sys.argv[2]
    out = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", build], check=True, capture_output=True,
                         text=True).stdout
    listing = json.loads(out)
    missing = tests_without_timeout(listing)
    for name in missing:
        print("test without TIMEOUT:", name)
    if not listing.get("tests"):
        print("ctest lists no tests in", build)
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())

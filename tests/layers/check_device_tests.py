#!/usr/bin/env python3
"""No code outside the device layer asks which device it draws on.

What a device does differently is a verb or a capability flag of its driver
(lib/device/driver.h). Outside lib/device no file includes the device table
(device/devtable.h), uses its device numbers and class tests (dev::) or
compares a device number with a number other than 0 (no device chosen).

usage: check_device_tests.py [SOURCE_DIR]   (exit status 1 on a violation)
"""
import os
import re
import sys

FOLDERS = ["lib", "platform", "vsl", "tools", "api"]
DEVICE_LAYER = "lib/device/"
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"device/devtable\.h"')
DEV_NAME = re.compile(r"\bdev::")
NUMBER_TEST = re.compile(r"\bdevice_number\s*(<=|>=|<|>|==|!=)\s*(?!0\b)\d")


def code_of(line):
    """The line without a trailing // comment (strings are not parsed)."""
    at = line.find("//")
    return line if at < 0 else line[:at]


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    found = []
    for folder in FOLDERS:
        for root, _, files in os.walk(os.path.join(top, folder)):
            for name in sorted(files):
                if not SOURCE.search(name):
                    continue
                path = os.path.join(root, name)
                rel = os.path.relpath(path, top).replace(os.sep, "/")
                if rel.startswith(DEVICE_LAYER):
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        code = code_of(line)
                        if INCLUDE.search(code) or DEV_NAME.search(code) or NUMBER_TEST.search(code):
                            found.append(f"{rel}:{number}: {line.strip()}")
    for item in found:
        print(item)
    if found:
        print(f"{len(found)} device test(s) outside lib/device: use a driver verb or capability flag")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

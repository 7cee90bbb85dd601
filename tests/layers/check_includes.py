#!/usr/bin/env python3
"""Hold the include graph of the library to the layers.

The folders below lib/ are layers, each allowed to include only its own
headers and those of the layers beneath it:

    platform <- core <- raster <- device <- pen <- text <- plot2d
             <- the later subsystems <- session (velini and velfin)

The interpreter (vsl/) stands above the whole library. A lower layer reaches
a higher one through a hook on the context or a driver verb, never by
including it. One exception: core/context.h assembles the plot context from
the layers' field-group headers (<name>_fields.h), which hold data only; this
check makes sure they do.

usage: check_includes.py [SOURCE_DIR]   (exit status 1 on a wrong-way include)
"""
import os
import re
import sys

LAYERS = {
    "platform": 0,
    "core": 1,
    "raster": 2,
    "device": 3,
    "pen": 4,
    "text": 5,
    "plot2d": 6,
    "plot3d": 7,
    "contour": 7,
    "widget": 7,
    "session": 8,
}
TOP = 9  # vsl/

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# A function declared or defined at the start of a line: "type name(" where
# the parenthesis does not open a function pointer "(*".
FUNCTION = re.compile(r"^\s*(?:[A-Za-z_][\w:<>,*& ]*\s+[*&]*)?(?:operator\S*|[A-Za-z_]\w*)\s*\((?!\s*\*)", re.M)
KEYWORDS = ("if", "for", "while", "switch", "return", "sizeof", "static_assert", "alignas", "decltype")


def layer_of(path, top):
    rel = os.path.relpath(path, top).split(os.sep)
    if rel[0] == "platform":
        return "platform", 0
    if rel[0] == "vsl":
        return "vsl", TOP
    if rel[0] == "lib" and len(rel) > 2:
        return rel[1], LAYERS.get(rel[1])
    return None, None


def target_layer(name):
    first = name.split("/")[0]
    if "/" not in name:
        return None, None  # the public header or a header beside the includer
    return first, LAYERS.get(first)


def data_only(path):
    with open(path, encoding="utf-8") as f:
        text = COMMENT.sub("", f.read())
    for m in FUNCTION.finditer(text):
        word = re.search(r"([A-Za-z_]\w*)\s*\($", m.group(0))
        if word and word.group(1) in KEYWORDS:
            continue
        return False
    return True


def check(top):
    faults = []
    roots = [os.path.join(top, "lib"), os.path.join(top, "platform"), os.path.join(top, "vsl")]
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                layer, rank = layer_of(path, top)
                if layer is None:
                    continue
                if rank is None:
                    faults.append(f"{os.path.relpath(path, top)}: folder lib/{layer} is not a known layer")
                    continue
                with open(path, encoding="utf-8") as f:
                    source = f.read()
                for inc in INCLUDE.findall(source):
                    tlayer, trank = target_layer(inc)
                    if tlayer is None or tlayer == layer:
                        continue
                    rel = os.path.relpath(path, top)
                    if trank is None:
                        faults.append(f"{rel}: includes \"{inc}\" outside the layers")
                        continue
                    if trank <= rank:
                        continue
                    header = os.path.join(top, "lib", inc)
                    if rel == os.path.join("lib", "core", "context.h") and inc.endswith("_fields.h"):
                        if not data_only(header):
                            faults.append(f"{rel}: field group \"{inc}\" declares functions")
                        continue
                    faults.append(f"{rel}: {layer} includes \"{inc}\" of the higher layer {tlayer}")
    return faults


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    faults = check(top)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} wrong-way include(s)")
        return 1
    print("includes run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())

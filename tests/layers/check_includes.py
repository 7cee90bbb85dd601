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

An include is not the only way up: a file may declare a function itself, or
a lower layer's header may declare what a higher layer defines. So the check
also maps every library function (the qq prefix) to the layers whose files
define it, and reports a declaration in a file of a layer below all of them.
Given the library's object files, it reads their symbols (nm) and reports
every symbol an object uses that only objects of higher layers define,
whatever its name and however it was declared. The generated index of the
setting groups (core/settings_index.cpp) lists the rows of every layer: that
table is the one object allowed to refer upwards.

usage: check_includes.py [SOURCE_DIR [OBJECT ...]]
       (exit status 1 on a wrong-way include, declaration or reference)
"""
import os
import re
import subprocess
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


STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')
PREPROCESSOR = re.compile(r"^\s*#.*$", re.M)
LIBRARY_NAME = re.compile(r"\b(qq\w+)\s*\(")
# What stands before the name of a declaration or definition: the start of
# a statement, then a type (with qualifiers, a namespace, template arguments,
# pointers and references).
TYPE_BEFORE = re.compile(r"(?:^|[;{}])\s*(?:(?:static|inline|extern|constexpr|const|unsigned|signed|struct|enum|class)\s+)*"
                         r"[A-Za-z_][\w:]*(?:<[^;{}()]*>)?[\s*&]+$")
NOT_A_TYPE = re.compile(r"\b(?:return|else|new|delete|throw|case|goto|co_return)\s*$")
AFTER_PARAMETERS = re.compile(r"\s*(?:const\s*)?(?:noexcept\s*)?([{;])")


def closing_parenthesis(text, start):
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def library_functions(path):
    """The qq functions a file defines and those it declares."""
    with open(path, encoding="utf-8") as f:
        text = PREPROCESSOR.sub("", STRING.sub('""', COMMENT.sub(" ", f.read())))
    defined, declared = set(), set()
    for m in LIBRARY_NAME.finditer(text):
        before = text[max(0, m.start() - 200):m.start()]
        if not TYPE_BEFORE.search(before) or NOT_A_TYPE.search(before):
            continue
        end = closing_parenthesis(text, m.end() - 1)
        after = AFTER_PARAMETERS.match(text, end + 1) if end >= 0 else None
        if after:
            (defined if after.group(1) == "{" else declared).add(m.group(1))
    return defined, declared


def source_files(top):
    for root in ("lib", "platform", "vsl"):
        for folder, _, files in os.walk(os.path.join(top, root)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(folder, name)


def check_declarations(top):
    """Declarations in a layer below every layer that defines the function."""
    defined_in, declarations = {}, []
    for path in source_files(top):
        layer, rank = layer_of(path, top)
        if rank is None:
            continue
        defined, declared = library_functions(path)
        for name in defined:
            defined_in.setdefault(name, set()).add(layer)
        declarations.append((path, layer, rank, declared))
    faults = []
    for path, layer, rank, declared in declarations:
        for name in sorted(declared):
            layers = defined_in.get(name)
            if layers and all(rank_of(other) > rank for other in layers):
                faults.append(f"{os.path.relpath(path, top)}: {layer} declares {name}, "
                              f"which the higher layer {min(layers, key=rank_of)} defines")
    return faults


def rank_of(layer):
    return TOP if layer == "vsl" else LAYERS[layer]


SETTINGS_INDEX = "lib/core/settings_index.cpp"


def object_source(path):
    """The source of an object file (".../lib/raster/raster.cpp.o"), relative
    to the source tree, and its layer."""
    parts = path.replace(os.sep, "/").split("/")
    for i in range(len(parts) - 1, -1, -1):
        if parts[i] in ("lib", "platform", "vsl"):
            rel = "/".join(parts[i:])
            if rel.endswith(".o"):
                rel = rel[:-2]
            if parts[i] == "lib":
                return rel, parts[i + 1] if i + 2 < len(parts) else None
            return rel, parts[i]
    return None, None


def check_references(objects):
    """Symbols an object uses that only objects of higher layers define."""
    defined_in, uses, layer_of_object = {}, [], {}
    for path in objects:
        rel, layer = object_source(path)
        if layer != "vsl" and layer not in LAYERS:
            return [f"{path}: not an object of a library layer"]
        layer_of_object[path] = (rel, layer)
    if not objects:
        return []
    # One nm for all: each line "object:address kind symbol", the address
    # blank for an undefined symbol.
    listing = subprocess.run(["nm", "-A", *objects], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        path, _, entry = line.partition(":")
        fields = entry.split()
        if path not in layer_of_object:
            continue
        rel, layer = layer_of_object[path]
        if len(fields) == 3 and fields[1] in ("T", "D", "B", "R"):
            defined_in.setdefault(fields[2], set()).add(layer)
        elif len(fields) == 2 and fields[0] == "U":
            uses.append((rel, layer, fields[1]))
    faults = []
    for rel, layer, symbol in uses:
        layers = defined_in.get(symbol)
        if rel == SETTINGS_INDEX or not layers:
            continue
        if all(rank_of(other) > rank_of(layer) for other in layers):
            name = subprocess.run(["c++filt", symbol], capture_output=True, text=True, check=True).stdout.strip()
            faults.append(f"{rel}: {layer} uses {name}, which the higher layer {min(layers, key=rank_of)} defines")
    return faults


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
    # CMake may hand the object list over as one ";"-separated word.
    objects = [path for word in sys.argv[2:] for path in word.split(";") if path]
    faults = check(top) + check_declarations(top) + check_references(objects)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} wrong-way include(s), declaration(s) or reference(s)")
        return 1
    print("includes, declarations and references run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())

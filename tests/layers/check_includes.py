#!/usr/bin/env python3
"""Hold the include graph and the data of the library to the layers.

The folders below lib/ are layers, each allowed to include only its own
headers and those of the layers beneath it (BENEATH names the layers each
one stands on directly; what stands under those is beneath it too):

    platform <- core <- raster <- device <- pen <- text <- plot2d
    core <- geometry
    plot2d, geometry <- plot3d <- contour
    plot2d <- widget
    contour, widget <- session (velini and velfin)

The interpreter (vsl/) stands above the whole library. Two layers neither of
which stands on the other (contour and widget, say) may not reach each
other, so the graph has no cycle. A lower layer reaches a higher one through
a hook on the context or a driver verb, never by including it. One
exception: core/context.h assembles the plot context from the layers'
field-group headers (<name>_fields.h), which hold data only; this check
makes sure they do.

An include is not the only way up: a file may declare a function itself, or
a lower layer's header may declare what a higher layer defines. So the check
also maps every library function (the qq prefix) to the layers whose files
define it, and reports a declaration in a file of a layer below all of them.
Given the library's object files, it reads their symbols (nm) and reports
every symbol an object uses that only objects of higher layers define,
whatever its name and however it was declared. The generated index of the
setting groups (core/settings_index.cpp) lists the rows of every layer: that
table is the one object allowed to refer upwards.

Nor does data run upwards. The check reads the member names of the field
groups the plot context inherits (core/context.h and the *_fields.h headers,
their records included) and reports every access to a field of a layer not
beneath the file's own: a member named after a plot-context variable
(ctx->clip_x1, c.clip_x1, ctx_->clip_x1), and every use of the name of a
higher layer's field record (ClipWindow saved = *ctx).

usage: check_includes.py [SOURCE_DIR [OBJECT ...]]
       (exit status 1 on a wrong-way include, declaration, reference or
       field access)
       check_includes.py --self-test   (plants each kind of fault)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Each layer and the layers it stands on directly.
BENEATH = {
    "platform": (),
    "core": ("platform",),
    "raster": ("core",),
    "device": ("raster",),
    "pen": ("device",),
    "text": ("pen",),
    "plot2d": ("text",),
    "geometry": ("core",),
    "plot3d": ("plot2d", "geometry"),
    "contour": ("plot3d",),
    "widget": ("plot2d",),
    "session": ("contour", "widget"),
}
LAYERS = tuple(BENEATH)


def below(layer, graph=None):
    """Every layer beneath layer, however deep."""
    graph = BENEATH if graph is None else graph
    seen, todo = set(), list(graph[layer])
    while todo:
        other = todo.pop()
        if other not in seen:
            seen.add(other)
            todo.extend(graph[other])
    return seen


def cycles(graph):
    """The layers that stand, through others, on themselves."""
    return sorted(layer for layer in graph if layer in below(layer, graph))


def may_reach(layer, other):
    """Whether code of layer may use what other declares."""
    if layer == "vsl" or layer == other:
        return True
    return other != "vsl" and other in below(layer)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# A function declared or defined at the start of a line: "type name(" where
# the parenthesis does not open a function pointer "(*".
FUNCTION = re.compile(r"^\s*(?:[A-Za-z_][\w:<>,*& ]*\s+[*&]*)?(?:operator\S*|[A-Za-z_]\w*)\s*\((?!\s*\*)", re.M)
KEYWORDS = ("if", "for", "while", "switch", "return", "sizeof", "static_assert", "alignas", "decltype")


def layer_of(path, top):
    """The layer of a file and whether it is a known one."""
    rel = os.path.relpath(path, top).split(os.sep)
    if rel[0] in ("platform", "vsl"):
        return rel[0], True
    if rel[0] == "lib" and len(rel) > 2:
        return rel[1], rel[1] in BENEATH
    return None, False


def target_layer(name):
    first = name.split("/")[0]
    if "/" not in name:
        return None, False  # the public header or a header beside the includer
    return first, first in BENEATH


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
PREPROCESSOR = re.compile(r"^[ \t]*#.*$", re.M)
LIBRARY_NAME = re.compile(r"\b(qq\w+)\s*\(")
# What stands before the name of a declaration or definition: the start of
# a statement, then a type (with qualifiers, a namespace, template arguments,
# pointers and references).
TYPE_BEFORE = re.compile(r"(?:^|[;{}])\s*(?:(?:static|inline|extern|constexpr|const|unsigned|signed|struct|enum|class)\s+)*"
                         r"[A-Za-z_][\w:]*(?:<[^;{}()]*>)?[\s*&]+$")
NOT_A_TYPE = re.compile(r"\b(?:return|else|new|delete|throw|case|goto|co_return)\s*$")
AFTER_PARAMETERS = re.compile(r"\s*(?:const\s*)?(?:noexcept\s*)?([{;])")


def opening_parenthesis(text, end):
    """The position of the parenthesis that the one at end closes, or -1."""
    depth = 0
    for i in range(end, -1, -1):
        if text[i] == ")":
            depth += 1
        elif text[i] == "(":
            depth -= 1
            if depth == 0:
                return i
    return -1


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
        layer, known = layer_of(path, top)
        if not known:
            continue
        defined, declared = library_functions(path)
        for name in defined:
            defined_in.setdefault(name, set()).add(layer)
        declarations.append((path, layer, declared))
    faults = []
    for path, layer, declared in declarations:
        for name in sorted(declared):
            layers = defined_in.get(name)
            if layers and not any(may_reach(layer, other) for other in layers):
                faults.append(f"{os.path.relpath(path, top)}: {layer} declares {name}, "
                              f"which {min(layers)}, not beneath it, defines")
    return faults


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
        if layer != "vsl" and layer not in BENEATH:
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
        if not any(may_reach(layer, other) for other in layers):
            name = subprocess.run(["c++filt", symbol], capture_output=True, text=True, check=True).stdout.strip()
            faults.append(f"{rel}: {layer} uses {name}, which {min(layers)}, not beneath it, defines")
    return faults


CONTEXT_HEADER = "lib/core/context.h"
STRUCT = re.compile(r"\bstruct\s+(\w+)\s*(?::([^{;]*))?\{")
TOP_LEVEL_NAME = re.compile(r"\b(?:constexpr\s+[\w:]+\s+|enum\s+(?:class\s+)?)(\w+)")
ENUM_BODY = re.compile(r"\benum\s+(?:class\s+)?\w*\s*(?::[^{;]*)?\{([^}]*)\}")
DECLARATION_START = re.compile(r"(?:constexpr|static|using|enum|struct|class|friend|typedef|template|public|private)\b")


def clean_source(text):
    """Source text without comments, literals or preprocessor lines, its
    line ends kept."""
    text = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n") or " ", text)
    return PREPROCESSOR.sub("", STRING.sub('""', text))


def brace_body(text, start):
    """The text between the brace before start and its partner."""
    depth, i = 1, start
    while depth and i < len(text):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[start:i - 1]


def member_names(body):
    """The names of the data members declared in a record's body."""
    names = []
    for statement in re.sub(r"\{[^{}]*\}", "", body).split(";"):
        statement = statement.strip()
        while re.search(r"<[^<>]*>", statement):
            statement = re.sub(r"<[^<>]*>", "", statement)
        if not statement or DECLARATION_START.match(statement) or "(" in statement:
            continue
        statement = re.sub(r"\[[^\]]*\]|=[^,]*", "", statement)
        for declarator in statement.split(","):
            words = re.findall(r"[A-Za-z_]\w*", declarator)
            if words:
                names.append(words[-1])
    return names


def field_groups(top):
    """The fields the plot context inherits, each with the layer whose field
    group declares it, and the names the field-group headers declare at the
    top (records, enumerations, constants), each with its layer."""
    records, names = {}, {}
    for layer in sorted(BENEATH):
        folder = os.path.join(top, "lib", layer)
        if not os.path.isdir(folder):
            continue
        for header in sorted(os.listdir(folder)):
            if not header.endswith("_fields.h"):
                continue
            with open(os.path.join(folder, header), encoding="utf-8") as f:
                text = clean_source(f.read())
            for m in STRUCT.finditer(text):
                bases = re.findall(r"[A-Za-z_]\w*", m.group(2) or "")
                bases = [b for b in bases if b not in ("public", "private", "protected", "virtual")]
                records[m.group(1)] = (layer, bases, member_names(brace_body(text, m.end())))
                names[m.group(1)] = layer
            for m in TOP_LEVEL_NAME.finditer(text):
                names[m.group(1)] = layer
            for m in ENUM_BODY.finditer(text):
                for word in re.findall(r"^\s*([A-Za-z_]\w*)", m.group(1), re.M):
                    names[word] = layer
                for word in re.findall(r",\s*([A-Za-z_]\w*)", m.group(1)):
                    names[word] = layer
    with open(os.path.join(top, CONTEXT_HEADER), encoding="utf-8") as f:
        context = [m for m in STRUCT.finditer(clean_source(f.read())) if m.group(1) == "PlotContext"]
    todo = re.findall(r"[A-Za-z_]\w*", context[0].group(2) or "") if context else []
    fields, seen = {}, set()
    while todo:
        record = todo.pop()
        if record in seen or record not in records:
            continue
        seen.add(record)
        layer, bases, members = records[record]
        todo.extend(bases)
        for name in members:
            fields.setdefault(name, set()).add(layer)
    return fields, names


CONTEXT_VARIABLE = re.compile(r"\bPlotContext\s*(?:const\s*)?[*&]+\s*(?:const\s+)?(\w+)")
MEMBER_ACCESS = re.compile(r"\b(\w+)\s*(?:->|\.)\s*([A-Za-z_]\w*)")
MEMBER_NAMED = re.compile(r"\b(?:VK_FIELD\s*\(|PlotContext\s*::|offsetof\s*\(\s*PlotContext\s*,)\s*([A-Za-z_]\w*)")
WORD = re.compile(r"\b[A-Za-z_]\w*\b")


CONTEXT_FUNCTION = re.compile(r"\bPlotContext\s*\*\s*(\w+)\s*\(")
CALL_MEMBER = re.compile(r"\)\s*->\s*([A-Za-z_]\w*)")


def context_functions(top):
    """The functions that return a plot context (qqgetctx, qqctxany ...)."""
    found = set()
    for path in source_files(top):
        with open(path, encoding="utf-8") as f:
            found.update(CONTEXT_FUNCTION.findall(clean_source(f.read())))
    return found


def field_accesses(text, fields, names, functions=()):
    """(line, name, owner) of every field and field-group name text uses:
    members of a plot-context variable or of a call that returns one."""
    variables = set(CONTEXT_VARIABLE.findall(text))
    found = []
    for m in MEMBER_ACCESS.finditer(text):
        if m.group(1) in variables and m.group(2) in fields:
            found.append((m.start(2), m.group(2), fields[m.group(2)]))
    for m in CALL_MEMBER.finditer(text):
        opening = opening_parenthesis(text, m.start())
        callee = re.search(r"(\w+)\s*$", text[:opening]) if opening > 0 else None
        if callee and callee.group(1) in functions and m.group(1) in fields:
            found.append((m.start(1), m.group(1), fields[m.group(1)]))
    for m in MEMBER_NAMED.finditer(text):
        if m.group(1) in fields:
            found.append((m.start(1), m.group(1), fields[m.group(1)]))
    for m in WORD.finditer(text):
        if m.group(0) in names:
            found.append((m.start(), m.group(0), {names[m.group(0)]}))
    return [(text.count("\n", 0, at) + 1, name, owners) for at, name, owners in sorted(found)]


# Fields of a driver's own state that still sit in the shared records,
# reported but not failed until they move into the driver's state.
DRIVER_STATE_PENDING = {
    "wmf_pen_width": "WMF driver state set by core when a context is made",
}


def check_fields(top, notes=None):
    """Fields and field-group names used by a layer they are not beneath."""
    fields, names = field_groups(top)
    if not fields:
        return [f"{CONTEXT_HEADER}: no fields found in the field groups PlotContext inherits"]
    functions = context_functions(top)
    faults = []
    for path in source_files(top):
        layer, known = layer_of(path, top)
        rel = os.path.relpath(path, top)
        if not known or rel == CONTEXT_HEADER:
            continue
        with open(path, encoding="utf-8") as f:
            text = clean_source(f.read())
        for line, name, owners in field_accesses(text, fields, names, functions):
            if not any(may_reach(layer, owner) for owner in owners):
                fault = f"{rel}:{line}: {layer} uses {name} of {min(owners)}, which is not beneath it"
                if name in DRIVER_STATE_PENDING:
                    if notes is not None:
                        notes.append(f"{fault} (let pass: {DRIVER_STATE_PENDING[name]})")
                else:
                    faults.append(fault)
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
                layer, known = layer_of(path, top)
                if layer is None:
                    continue
                if not known:
                    faults.append(f"{os.path.relpath(path, top)}: folder lib/{layer} is not a known layer")
                    continue
                with open(path, encoding="utf-8") as f:
                    source = f.read()
                for inc in INCLUDE.findall(source):
                    tlayer, tknown = target_layer(inc)
                    if tlayer is None or tlayer == layer:
                        continue
                    rel = os.path.relpath(path, top)
                    if not tknown:
                        faults.append(f"{rel}: includes \"{inc}\" outside the layers")
                        continue
                    if may_reach(layer, tlayer):
                        continue
                    header = os.path.join(top, "lib", inc)
                    if rel == os.path.join("lib", "core", "context.h") and inc.endswith("_fields.h"):
                        if not data_only(header):
                            faults.append(f"{rel}: field group \"{inc}\" declares functions")
                        continue
                    faults.append(f"{rel}: {layer} includes \"{inc}\" of {tlayer}, which is not beneath it")
    return faults


def write_tree(top, files):
    for rel, text in files.items():
        path = os.path.join(top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


# A small library: a pen field group, a plot2d one (a record inherited
# through its group, an array member), and the functions that return the
# context.
FIXTURE = {
    "lib/core/context.h": '#include "pen/pen_fields.h"\n#include "plot2d/axis_fields.h"\n'
                          "namespace vk {\nstruct PlotContext : PenFields,\n    AxisFields {};\n"
                          "PlotContext* qqgetctx(int min_level, int max_level, const char* name);\n}\n",
    "lib/pen/pen_fields.h": "struct PenFields {\n  int clip_x1, clip_y1;  // x_factor\n};\n",
    "lib/plot2d/axis_fields.h": "struct AxisScaling {\n  float x_factor, y_factor;\n  int label_digits[3];\n};\n"
                                "struct Tick { int tick_side; };\n"
                                "struct AxisFields : AxisScaling {\n  Tick ticks[3];\n};\n",
}

# Lines planted in a pen source, and whether the check must report them.
PLANTED_FIELDS = (
    ("float f(const PlotContext* ctx) { return ctx->x_factor; }", True),
    ("void f(PlotContext& c) { c.label_digits[0] = 1; }", True),
    ("void f(PlotContext *const ctx) { ctx -> y_factor = 0; }", True),
    ('void f() { qqgetctx(1, 3, "f")->x_factor = 2; }', True),
    ("float f(PlotContext* ctx) { AxisScaling saved = *ctx; return saved.x_factor; }", True),
    ("const FieldRef r = VK_FIELD(label_digits);", True),
    ("void f(PlotContext* ctx) { ctx->clip_x1 = 0; }", False),
    ("struct Box { float x_factor; }; float f(Box b) { return b.x_factor; }", False),
    ("int f(PlotContext* ctx) { struct { int tick_side; } t{}; return ctx->clip_y1 + t.tick_side; }", False),
    ('// ctx->x_factor\nconst char* f() { return "ctx->x_factor"; }', False),
)

# Includes planted between layers, and whether the check must report them.
PLANTED_INCLUDES = (
    ("lib/widget/a.cpp", "contour/contour.h", True),
    ("lib/contour/a.cpp", "widget/widget.h", True),
    ("lib/plot3d/a.cpp", "contour/contour.h", True),
    ("lib/geometry/a.cpp", "plot2d/plot2d.h", True),
    ("lib/contour/a.cpp", "plot3d/plot3d.h", False),
    ("lib/contour/a.cpp", "geometry/triangles.h", False),
    ("lib/plot3d/a.cpp", "geometry/triangles.h", False),
)


def self_test(top):
    failures = []
    if cycles(BENEATH):
        failures.append(f"the layer graph has a cycle through {cycles(BENEATH)}")
    if cycles({"a": ("b",), "b": ("c",), "c": ("a",), "d": ("a",)}) != ["a", "b", "c"]:
        failures.append("a cycle of three layers is not found")
    for line, wanted in PLANTED_FIELDS:
        with tempfile.TemporaryDirectory() as tree:
            write_tree(tree, {**FIXTURE, "lib/pen/planted.cpp": line + "\n"})
            got = bool(check_fields(tree))
        if got != wanted:
            failures.append(("missed: " if wanted else "wrongly reported: ") + line)
    with tempfile.TemporaryDirectory() as tree:
        write_tree(tree, {**FIXTURE, "lib/plot2d/reader.cpp": "int f(PlotContext* ctx) { return ctx->clip_x1; }\n"})
        if check_fields(tree):
            failures.append("a higher layer reading a lower layer's field is reported")
    for source, header, wanted in PLANTED_INCLUDES:
        with tempfile.TemporaryDirectory() as tree:
            write_tree(tree, {source: f'#include "{header}"\n'})
            got = bool(check(tree))
        if got != wanted:
            failures.append(("missed: " if wanted else "wrongly reported: ") + f"{source} includes {header}")
    # The library's own field groups: a planted read of a plot2d field from
    # the pen layer is reported, and the same read from plot2d is not.
    with tempfile.TemporaryDirectory() as tree:
        shutil.copytree(os.path.join(top, "lib"), os.path.join(tree, "lib"),
                        ignore=lambda folder, names: [n for n in names if n.endswith(".cpp")])
        planted = "float planted(PlotContext* ctx) { return ctx->x_factor + ctx->label_digits[0]; }\n"
        write_tree(tree, {"lib/pen/planted.cpp": planted})
        if len(check_fields(tree)) != 2:
            failures.append("a planted read of plot2d fields from lib/pen is not reported twice")
        os.remove(os.path.join(tree, "lib/pen/planted.cpp"))
        write_tree(tree, {"lib/plot2d/planted.cpp": planted})
        if check_fields(tree):
            failures.append("plot2d reading its own fields is reported")
    return failures


def main():
    if sys.argv[1:2] == ["--self-test"]:
        top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        failures = self_test(sys.argv[2] if len(sys.argv) > 2 else top)
        for failure in failures:
            print(failure)
        print(f"{len(failures)} planted fault(s) missed or wrongly reported")
        return 1 if failures else 0
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    # CMake may hand the object list over as one ";"-separated word.
    objects = [path for word in sys.argv[2:] for path in word.split(";") if path]
    notes = []
    faults = check(top) + check_declarations(top) + check_fields(top, notes) + check_references(objects)
    for note in notes:
        print(note)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} wrong-way include(s), declaration(s), reference(s) or field access(es)")
        return 1
    print("includes, declarations, references and field accesses run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())

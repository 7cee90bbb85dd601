#!/usr/bin/env python3
"""Generate the interpreter's routine and function tables from api/vsl_tables.txt.

Writes vsl/tables_gen.h and vsl/tables_gen.cpp (the entries, the call shims
and the binding to the library's exported routines, taken from api/*.list)
and tests/bridge/fake_table_support.cpp (a recording stand-in for every entry).

Usage: gen_vsl.py [--check]
  --check   compare instead of writing; exit 1 when a file is stale, when
            the tables and the public routine list disagree, or when an
            array, text buffer or made output of an entry has no size rule.
"""
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
TABLES = os.path.join(HERE, "vsl_tables.txt")
OUT_H = os.path.join(TOP, "vsl", "tables_gen.h")
OUT_CPP = os.path.join(TOP, "vsl", "tables_gen.cpp")
OUT_FAKE = os.path.join(TOP, "tests", "bridge", "fake_table_support.cpp")

PROTO = re.compile(r"^(.*?[\s*])([a-z][a-z0-9_]*)\s*\((.*)\)$")

# C types the signature codes stand for when the library has no prototype yet.
CODE_TYPES = {
    "I": "int", "X": "float", "F": "float", "H": "short", "S": "const char*",
    "BR": "const unsigned char*", "HR": "const short*", "IR": "const int*",
    "FR": "const float*", "DR": "const double*", "AR": "void*", "V": "char*",
}
OUT_TYPES = {"f": "float*", "i": "int*", "c": "char*", "F": "float*", "I": "int*", "S": "char*"}
# Output letters of the arrays and text blocks that an entry's case makes
# for the routine to fill.
MADE_ARRAYS = "FIS"
RESULT_TYPES = {"I": "int", "D": "float", "S": "const char*", "H": "short"}
# Which C types each code accepts in a library prototype.
ACCEPTS = {
    "I": {"int"}, "X": {"float"}, "F": {"float"}, "H": {"short"},
    "S": {"const char*", "char*"},
    "BR": {"const unsigned char*", "unsigned char*"},
    "HR": {"const short*", "short*"}, "IR": {"const int*", "int*"},
    "FR": {"const float*", "float*"}, "DR": {"const double*", "double*"},
    "AR": {"void*", "const void*", "char*", "unsigned char*"},
    "V": {"char*", "const char*"},
}
RESULT_ACCEPTS = {"I": {"int"}, "D": {"float"}, "H": {"short"},
                  "S": {"const char*", "char*"}}


def norm_type(t):
    t = re.sub(r"\s+", " ", t.strip())
    t = re.sub(r"\s*\*\s*", "*", t)
    t = re.sub(r"\(\s*\*\s*\)", "(*)", t)
    t = re.sub(r"\s*,\s*", ", ", t)
    return t


def split_params(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur)
    return parts


def param_type(p):
    p = p.strip()
    m = re.match(r"^(.*)\(\s*\*\s*[A-Za-z_0-9]*\s*\)\s*\((.*)\)$", p)
    if m:  # a function pointer
        args = ", ".join(norm_type(a) for a in split_params(m.group(2)))
        return norm_type(m.group(1)) + " (*)(" + args + ")"
    m = re.match(r"^(.*?[\s*])([A-Za-z_][A-Za-z_0-9]*)$", p)
    if m and m.group(1).strip() not in ("", "const", "unsigned"):
        return norm_type(m.group(1))
    return norm_type(p)


def parse_proto(proto):
    m = PROTO.match(proto.strip())
    if not m:
        return None
    params = [param_type(p) for p in split_params(m.group(3))]
    if params == ["void"]:
        params = []
    return norm_type(m.group(1)), m.group(2), params


def read_api():
    api = {}
    for path in sorted(glob.glob(os.path.join(HERE, "*.list"))):
        if os.path.basename(path) == "vsl_tables.txt":
            continue
        with open(path, encoding="ascii") as f:
            for lineno, line in enumerate(f, 1):
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                fields = [x.strip() for x in line.split("|")]
                if len(fields) != 4:
                    continue
                name, _levels, vsl, proto = fields
                api[name] = (vsl, proto, f"{os.path.basename(path)}:{lineno}")
    return api


class Entry:
    pass


def read_tables():
    entries = {"R": [], "F": []}
    with open(TABLES, encoding="ascii") as f:
        for lineno, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [x.strip() for x in line.split("|")]
            if len(fields) != 7 or fields[0] not in entries:
                sys.exit(f"vsl_tables.txt:{lineno}: expected 7 fields")
            e = Entry()
            e.table, e.name, sig, e.out, e.case, e.sizes, e.proto = fields
            e.sig = "" if sig == "-" else sig
            e.codes = e.sig.split(",") if e.sig else []
            e.lineno = lineno
            if e.table == "F":
                kind, _, outs = e.out.partition(":")
                e.result, e.outs = kind, outs
            else:
                e.result, e.outs = None, ("" if e.out == "-" else e.out)
            if e.outs and len(e.outs) != e.codes.count("U"):
                sys.exit(f"vsl_tables.txt:{lineno}: {e.name}: one output letter per U code")
            entries[e.table].append(e)
    return entries["R"], entries["F"]


def synthesized(e):
    """Return type and parameter types made from the codes."""
    params, k = [], 0
    for code in e.codes:
        if code == "U":
            letter = e.outs[k]
            k += 1
            if letter != "r":
                params.append(OUT_TYPES[letter])
        else:
            params.append(CODE_TYPES.get(code, "void*"))
    if e.table == "F":
        ret = RESULT_TYPES[e.result]
    else:
        ret = "int" if "r" in e.outs else "void"
    return ret, params


def sources(e, ret, params):
    """Where each C parameter comes from, or None when the codes do not fit."""
    src, ni, nf, np_, k, pi = [], 0, 0, 0, 0, 0
    for pos, code in enumerate(e.codes):
        if code == "U":
            letter = e.outs[k]
            k += 1
            if letter == "r":
                continue
            if pi >= len(params) or params[pi] != OUT_TYPES[letter]:
                return None
            src.append(("o", pos))
        elif code == "V":
            if pi >= len(params) or params[pi] not in ACCEPTS["V"]:
                return None
            src.append(("o", pos))
        else:
            accepts = ACCEPTS.get(code)
            if accepts is None or pi >= len(params) or params[pi] not in accepts:
                return None
            if code in ("I", "H"):
                src.append(("i", ni))
                ni += 1
            elif code in ("X", "F"):
                src.append(("f", nf))
                nf += 1
            else:
                src.append(("p", np_))
                np_ += 1
        pi += 1
    if pi != len(params):
        return None
    want = ("int" if "r" in e.outs else "void") if e.table == "R" else None
    if e.table == "R" and ret != want:
        return None
    if e.table == "F" and ret not in RESULT_ACCEPTS[e.result]:
        return None
    return src


def fn_type(ret, params):
    return f"{ret} (*)({', '.join(params)})"


def bind(routines, functions, api, notes):
    errors = []
    tabled = {}
    for e in routines + functions:
        explicit = parse_proto(e.proto) if e.proto != "-" else None
        # A prototype naming another routine binds the entry to it (an alias).
        e.routine = explicit[1] if explicit else e.name.lower()
        tabled.setdefault(e.routine, e)
        e.bound = False
        row = api.get(e.routine)
        if row and row[0] != "-":
            want = f"{e.table}:{e.sig}"
            if row[0] != want:
                errors.append(f"{row[2]}: {e.routine} has vsl {row[0]!r}, the table says {want!r}")
            parsed = parse_proto(row[1])
            e.ret, e.params = parsed[0], parsed[2]
            e.bound = True
            if explicit and (explicit[0], explicit[2]) != (e.ret, e.params):
                errors.append(f"{row[2]}: {e.routine} is declared {row[1]!r}; the interpreter calls {e.proto!r}")
        elif row:
            errors.append(f"{row[2]}: {e.routine} stands in the interpreter's table: its vsl field must be {e.table}:{e.sig}")
            e.ret, e.params = synthesized(e) if not explicit else (explicit[0], explicit[2])
        elif explicit:
            e.ret, e.params = explicit[0], explicit[2]
        else:
            e.ret, e.params = synthesized(e)
        e.src = sources(e, e.ret, e.params)
        if e.src is None and e.case == "-":
            errors.append(f"vsl_tables.txt:{e.lineno}: {e.name}: the C call {fn_type(e.ret, e.params)} does not fit {e.sig!r}")
    for name, (vsl, _proto, where) in sorted(api.items()):
        if vsl == "-":
            continue
        e = tabled.get(name)
        if e is None:
            notes.append(f"{where}: {name} has vsl {vsl!r} but the interpreter's tables have no such entry")
    return errors


def size_rules(e):
    rules = []
    if e.sizes == "-":
        return rules
    for part in e.sizes.split(";"):
        arrays, _, need = part.partition(">=")
        if need == "case":
            continue  # the entry's own case checks these arrays
        # A product of argument positions and at most one constant "#k".
        factors, const = [], 0
        for item in need.split("*"):
            if item.startswith("#"):
                const = int(item[1:])
            else:
                factors.append(int(item) - 1)
        if len(factors) > 3:
            sys.exit(f"vsl_tables.txt:{e.lineno}: {e.name}: a size rule has at most three factors")
        factors += [-1] * (3 - len(factors))
        for arr in arrays.split(","):
            rules.append((int(arr) - 1, *factors, const))
    return rules


def array_positions(e):
    """The 0-based argument positions of the arrays each rule covers."""
    covered = set()
    if e.sizes != "-":
        for part in e.sizes.split(";"):
            arrays, _, _need = part.partition(">=")
            covered.update(int(a) - 1 for a in arrays.split(","))
    return covered


def case_positions(e):
    """The 0-based argument positions that the entry's own case sizes."""
    covered = set()
    if e.sizes != "-":
        for part in e.sizes.split(";"):
            arrays, _, need = part.partition(">=")
            if need == "case":
                covered.update(int(a) - 1 for a in arrays.split(","))
    return covered


def unsized_writes(routines, functions):
    """Entries with an array, a text buffer or a made output that no size
    rule covers: the interpreter would hand the routine a script's array, a
    variable's text block or a block of its own with no check that it holds
    what the routine reads or writes. Text buffers ("V") and the blocks a
    case makes are sized by the case ("case" rules); the case keeps what
    their size depends on."""
    errors = []
    for e in routines + functions:
        if e.sizes != "-":
            for part in e.sizes.split(";"):
                if part.endswith(">=case") and e.case != "special":
                    errors.append(f"vsl_tables.txt:{e.lineno}: {e.name}: only a special case checks its own arrays")
        covered = array_positions(e)
        by_case = case_positions(e)
        params = iter(e.params)
        k = 0
        for pos, code in enumerate(e.codes):
            where = f"vsl_tables.txt:{e.lineno}: {e.name}"
            if code == "U":
                letter = e.outs[k]
                k += 1
                if letter == "r":
                    continue
                next(params, "")
                if letter in MADE_ARRAYS and pos not in by_case:
                    errors.append(f"{where} makes the output array of its argument {pos + 1} "
                                  "but has no size rule for it")
                continue
            ctype = next(params, "")
            if code == "V":
                if pos not in by_case:
                    errors.append(f"{where} hands the text buffer of its argument {pos + 1} to the library "
                                  "but has no size rule for it")
                continue
            if not ((code.endswith("R") and len(code) == 2) or code == "AR") or pos in covered:
                continue
            written = ctype.endswith("*") and not ctype.startswith("const ")
            verb = "writes into" if written else "reads"
            errors.append(f"{where} {verb} its array argument {pos + 1} ({ctype}) but has no size rule for it")
    return errors


def shim_key(e):
    return (e.ret, tuple(zip(e.params, e.src)))


def source_expr(ctype, s):
    kind, n = s
    if kind == "i":
        return f"static_cast<{ctype}>(c.args.int_args[{n}])"
    if kind == "f":
        return f"c.args.float_args[{n}]"
    if kind == "p":
        return f"static_cast<{ctype}>(c.args.pointer_args[{n}])"
    return f"static_cast<{ctype}>(c.slot[{n}])"


def render(routines, functions):
    shapes = {}
    for e in routines + functions:
        e.shape = -1
        if e.src is not None:
            e.shape = shapes.setdefault(shim_key(e), len(shapes))
    rules, rule_start = [], {}
    for e in routines + functions:
        e.rule_first = len(rules)
        rules += size_rules(e)
        e.rule_count = len(rules) - e.rule_first

    h = [
        "// tables_gen.h: the interpreter's routine and function tables.",
        "// Generated by api/gen_vsl.py from api/vsl_tables.txt and api/*.list: edit those.",
        "#pragma once",
        "",
        "#include \"tables.h\"",
        "",
        "namespace vsl {",
        "",
        f"constexpr int kRoutineCount = {len(routines)};",
        f"constexpr int kFunctionCount = {len(functions)};",
        f"constexpr int kShapeCount = {len(shapes)};",
        "",
        "// Entry indices.",
    ]
    for i, e in enumerate(routines):
        h.append(f"constexpr int kR_{e.name} = {i};")
    for i, e in enumerate(functions):
        h.append(f"constexpr int kF_{e.name} = {i};")
    h += ["", "// The C type of each entry's library routine."]
    for e in routines + functions:
        h.append(f"using {e.table}_{e.name} = {fn_type(e.ret, e.params)};")
    h += ["", "extern const TableEntry kRoutineTable[kRoutineCount];",
          "extern const TableEntry kFunctionTable[kFunctionCount];",
          "extern const SizeRule kSizeRules[];",
          "extern const ShapeShim kShapes[kShapeCount];",
          "extern const AnyFn kLibraryRoutines[kRoutineCount];",
          "extern const AnyFn kLibraryFunctions[kFunctionCount];",
          "", "}  // namespace vsl", ""]

    c = [
        "// tables_gen.cpp: the interpreter's routine and function tables, one call",
        "// shim per C call shape, and the binding to the library's routines: the",
        "// routines of the public list by name (one missing from the library is a",
        "// link error), every other entry as not built in this version.",
        "// Generated by api/gen_vsl.py from api/vsl_tables.txt and api/*.list: edit those.",
        "#include \"tables_gen.h\"",
        "",
        "#include \"velorc.h\"",
        "",
        "namespace vsl {",
        "namespace {",
        "",
    ]
    for key, n in shapes.items():
        ret, pairs = key
        call_args = ", ".join(source_expr(t, s) for t, s in pairs)
        ftype = fn_type(ret, [t for t, _ in pairs])
        call = f"reinterpret_cast<{ftype}>(fn)({call_args})"
        if ret == "void":
            body = f"  {call};"
        elif ret == "int":
            body = f"  c.result.i = {call};"
        elif ret == "float":
            body = f"  c.result.f = {call};"
        elif ret == "short":
            body = f"  c.result.h = {call};"
        else:
            body = f"  c.result.text = {call};"
        frame = "c" if pairs or ret != "void" else "/*c*/"
        c += [f"void shape_{n}(AnyFn fn, CallFrame& {frame}) {{", body, "}", ""]
    c += ["}  // namespace", ""]

    def entry_rows(es):
        out = []
        for e in es:
            flags = {"-": "kCaseOrdinary", "special": "kCaseSpecial", "missing": "kCaseMissing"}[e.case]
            result = {"I": "kResultInt", "D": "kResultDouble", "S": "kResultString", "H": "kResultShort"}.get(e.result, "kResultNone")
            out.append(f"    {{\"{e.name}\", \"{e.sig}\", \"{e.outs}\", {flags}, {result}, {e.shape}, {e.rule_first}, {e.rule_count}}},")
        return out

    c += ["const TableEntry kRoutineTable[kRoutineCount] = {"] + entry_rows(routines) + ["};", ""]
    c += ["const TableEntry kFunctionTable[kFunctionCount] = {"] + entry_rows(functions) + ["};", ""]
    c += ["const SizeRule kSizeRules[] = {"]
    c += [f"    {{{a}, {{{x}, {y}, {z}}}, {k}}}," for a, x, y, z, k in rules] or ["    {0, {-1, -1, -1}, 0},"]
    c += ["};", ""]
    c += ["const ShapeShim kShapes[kShapeCount] = {"]
    c += [f"    shape_{n}," for n in range(len(shapes))]
    c += ["};", ""]
    for tab, es, name in (("R", routines, "kLibraryRoutines"), ("F", functions, "kLibraryFunctions")):
        c.append(f"const AnyFn {name}[k{'Routine' if tab == 'R' else 'Function'}Count] = {{")
        for e in es:
            if e.bound:
                c.append(f"    reinterpret_cast<AnyFn>(static_cast<{tab}_{e.name}>(&::{e.routine})),")
            else:
                c.append(f"    kNotBuilt,  // {e.routine}")
        c.append("};")
        c.append("")
    c += ["}  // namespace vsl", ""]

    f = [
        "// fake_table_support.cpp: a recording stand-in for every entry of the",
        "// interpreter's tables; each call is logged with its arguments.",
        "// Generated by api/gen_vsl.py from api/vsl_tables.txt and api/*.list: edit those.",
        "#include \"bridge/fake_library.h\"",
        "",
        "namespace vsl_test {",
        "namespace {",
        "",
    ]
    for e in routines + functions:
        ps = [f"{t} a{i}" if "(*)" not in t else t.replace("(*)", f"(*a{i})") for i, t in enumerate(e.params)]
        f.append(f"{e.ret} fake_{e.table}_{e.name}({', '.join(ps)}) {{")
        f.append(f"  {'FakeCall& call = ' if e.params else ''}begin_call(\"{e.name.lower()}\");")
        for i, t in enumerate(e.params):
            if "(*)" in t:
                f.append(f"  call.arg_callback(reinterpret_cast<const void*>(a{i}));")
            elif t in ("int", "short"):
                f.append(f"  call.arg_int(a{i});")
            elif t == "float":
                f.append(f"  call.arg_float(a{i});")
            elif t in ("const char*", "char*"):
                f.append(f"  call.arg_text(a{i});")
            elif t in ("int*", "float*"):
                f.append(f"  call.arg_output(a{i});")
            else:
                f.append(f"  call.arg_pointer(a{i});")
        if e.ret == "void":
            pass
        elif e.ret in ("const char*", "char*"):
            f.append(f"  return fake_text_result<{e.ret}>();")
        else:
            f.append(f"  return static_cast<{e.ret}>(fake_number_result());")
        f.append("}")
        f.append("")
    f += ["}  // namespace", ""]
    for tab, es, name in (("R", routines, "kFakeRoutines"), ("F", functions, "kFakeFunctions")):
        f.append(f"const vsl::AnyFn {name}[vsl::k{'Routine' if tab == 'R' else 'Function'}Count] = {{")
        for e in es:
            f.append(f"    reinterpret_cast<vsl::AnyFn>(static_cast<vsl::{tab}_{e.name}>(&fake_{tab}_{e.name})),")
        f.append("};")
        f.append("")
    f += ["}  // namespace vsl_test", ""]
    return "\n".join(h), "\n".join(c), "\n".join(f)


def main():
    routines, functions = read_tables()
    errors = []
    # The 664 routines of the original table, then routines added after it
    # (MAPDIR).
    if len(routines) != 665 or len(functions) != 129:
        errors.append(f"the tables hold {len(routines)} routines and {len(functions)} functions, not 665 and 129")
    notes = []
    errors += bind(routines, functions, read_api(), notes)
    errors += unsized_writes(routines, functions)
    for e in notes:
        print("note: " + e, file=sys.stderr)
    for e in errors:
        print(e, file=sys.stderr)
    outputs = dict(zip((OUT_H, OUT_CPP, OUT_FAKE), render(routines, functions)))
    bound = sum(e.bound for e in routines + functions)
    if "--check" in sys.argv[1:]:
        stale = []
        for path, text in outputs.items():
            try:
                with open(path, encoding="ascii") as f:
                    old = f.read()
            except OSError:
                old = ""
            if old != text:
                stale.append(os.path.relpath(path, TOP))
        for path in stale:
            print(f"{path} is stale: run python3 api/gen_vsl.py", file=sys.stderr)
        print(f"{bound} of {len(routines) + len(functions)} table entries are bound to library routines")
        return 1 if errors or stale else 0
    for path, text in outputs.items():
        with open(path, "w", encoding="ascii") as f:
            f.write(text)
    print(f"{bound} of {len(routines) + len(functions)} table entries are bound to library routines")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

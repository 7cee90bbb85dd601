#!/usr/bin/env python3
"""Generate the setting routines from the .rows files below lib/.

For each lib/<dir>/<stem>.rows this writes
  lib/<dir>/<stem>_rows.cpp   the SettingRow table and the exported routines
  api/<stem>.list             their rows of the public-routine list
and then lib/core/settings_index.cpp (every group) and include/velorc.h
(through api/gen_api.py).

Usage: gen_settings.py [--check]   (--check: exit 1 when an output is stale)

Row format, one routine (or one selector of a routine) per line; see
lib/core/SETTINGS.md:
  name | levels | shape | field | arguments | default | options
"""
import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

LEVELS = {"0": ("k0", "0"), "0-3": ("k0to3", "0-3"), "1": ("k1", "1"),
          "1-3": ("k1to3", "1-3"), "2-3": ("k2to3", "2-3"), "any": ("kAny", "any")}
SHAPES = {"field": "kField", "key": "kKey", "keyaxes": "kKeyAxes", "keysel": "kKeySel",
          "keyopt": "kKeyOpt", "int": "kInt", "ints": "kInts", "float": "kFloat",
          "flag": "kFlag", "string": "kString", "step": "kStep"}
OPTIONS = {"set", "pre", "post", "match", "opt", "n", "flip", "reset", "args", "step", "script"}


class RowError(Exception):
    pass


def num(text):
    try:
        float(text)
    except ValueError:
        raise RowError(f"not a number: {text!r}")
    return text


def parse_keys(text):
    """'SEL: K1 K2 = 0 1' -> (selector, [keys], [values] or None)."""
    selector = None
    m = re.match(r"^([A-Z0-9 ]{1,4}):\s*(.*)$", text)
    if m:
        selector, text = m.group(1), m.group(2)
    values = None
    if "=" in text:
        text, vals = text.split("=", 1)
        values = [num(v) for v in vals.split()]
    keys = text.split()
    if not keys:
        raise RowError("no keywords")
    for k in keys:
        if len(k) > 4 or not re.match(r"^[A-Z0-9_.+-]+$", k) or "+" in k:
            raise RowError(f"bad keyword {k!r} (at most four upper-case characters)")
    if values is not None and len(values) != len(keys):
        raise RowError("as many values as keywords are needed")
    return selector, keys, values


def parse_check(text, shape):
    """Returns (check, min, max)."""
    text = text.strip()
    if text in ("-", ""):
        return "kNone", "0", "0"
    if shape == "float":
        if text.startswith(">="):
            return "kMin", num(text[2:]), "0"
        if text.startswith(">"):
            return "kAbove", num(text[1:]), "0"
    m = re.match(r"^(-?[0-9.e+-]+)\.\.(-?[0-9.e+-]*)$", text)
    if not m:
        raise RowError(f"bad range {text!r}")
    if m.group(2) == "":
        return "kMin", num(m.group(1)), "0"
    return "kRange", num(m.group(1)), num(m.group(2))


def parse_default(text):
    """Returns (rule, value, text or None)."""
    text = text.strip()
    if text in ("-", ""):
        return "kNone", "0", None
    rule = "kValue"
    for prefix, r in (("init:", "kInit"), ("len:", "kLength"), ("lenr:", "kLengthReal")):
        if text.startswith(prefix):
            rule, text = r, text[len(prefix):].strip()
    if text.startswith('"'):
        if not text.endswith('"') or len(text) < 2 or '\\' in text:
            raise RowError(f"bad default text {text!r}")
        return rule, "0", text
    return rule, num(text), None


def read_rows(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for lineno, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            where = f"{os.path.relpath(path, TOP)}:{lineno}"
            fields = [x.strip() for x in line.split("|")]
            if len(fields) == 6:
                fields.append("")
            if len(fields) != 7:
                sys.exit(f"{where}: expected 7 fields: name | levels | shape | field | arguments | default | options")
            try:
                rows.append(parse_row(fields, where))
            except RowError as e:
                sys.exit(f"{where}: {e}")
    return rows


def parse_row(fields, where):
    name, levels, shape, field, args, default, options = fields
    if not re.match(r"^[a-z][a-z0-9_]*$", name):
        raise RowError(f"bad routine name {name!r}")
    if shape not in SHAPES:
        raise RowError(f"unknown shape {shape!r}")
    if shape in ("field", "step"):
        levels = levels if levels in LEVELS else "any"
    elif levels not in LEVELS:
        raise RowError(f"unknown level class {levels!r}")
    if field != "-" and not re.match(r"^[a-z_][a-z0-9_]*$", field):
        raise RowError(f"bad field {field!r}")
    if field == "-" and shape not in ("field", "step") and "pre" not in options and "post" not in options:
        raise RowError("a row without a field needs a hook")
    opts = {}
    for item in options.split():
        if "=" not in item:
            raise RowError(f"bad option {item!r}")
        k, v = item.split("=", 1)
        if k not in OPTIONS:
            raise RowError(f"unknown option {k!r}")
        opts[k] = v
    row = {"name": name, "levels": levels, "shape": shape, "field": field, "where": where,
           "opts": opts, "keys": None, "values": None, "selector": None,
           "check": ("kNone", "0", "0"), "flag": "1"}
    if shape in ("key", "keyaxes", "keysel", "keyopt"):
        row["selector"], row["keys"], row["values"] = parse_keys(args)
        if (shape == "keysel") != (row["selector"] is not None):
            raise RowError("keysel rows (and only they) begin their keywords with 'SEL:'")
        if shape == "keyopt" and "opt" not in opts:
            raise RowError("keyopt needs opt=WORD")
    elif shape in ("int", "ints", "float"):
        row["check"] = parse_check(args, shape)
    elif shape == "flag":
        row["flag"] = num(args) if args not in ("", "-") else "1"
    row["rule"], row["default"], row["default_text"] = parse_default(default)
    reset = opts.get("reset", name[:4].upper())
    row["reset"] = "" if reset == "-" else reset
    if len(row["reset"]) > 4:
        raise RowError("a reset keyword has at most four characters")
    if shape == "step":
        if "post" not in opts or "step" not in opts or not opts["step"].isdigit() or int(opts["step"]) > 14:
            raise RowError("a step row needs post=HOOK and step=0..14")
    elif "step" in opts:
        raise RowError("step= belongs to step rows")
    if shape == "ints":
        row["n"] = int(opts.get("n", "2"))
        if not 1 <= row["n"] <= 8:
            raise RowError("n must be 1 to 8")
    return row


def c_str(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def keylist(keys):
    return "+".join(k.ljust(4) for k in keys)


def prototype(rows):
    """(C parameter list, call arguments, vsl signature) of a routine."""
    shape = rows[0]["shape"]
    if "args" in rows[0]["opts"]:
        names = rows[0]["opts"]["args"].split(",")
    else:
        names = None

    def nm(i, default):
        return names[i] if names and i < len(names) else default
    if shape == "key":
        return f"const char *{nm(0, 'ckey')}", [nm(0, "ckey")], "S"
    if shape in ("keyaxes", "keysel", "keyopt"):
        second = {"keyaxes": "cax", "keysel": "copt", "keyopt": "copt"}[shape]
        return (f"const char *{nm(0, 'ckey')}, const char *{nm(1, second)}",
                [nm(0, "ckey"), nm(1, second)], "S,S")
    if shape == "int":
        return f"int {nm(0, 'n')}", [nm(0, "n")], "I"
    if shape == "ints":
        n = rows[0]["n"]
        ps = [nm(i, f"n{i + 1}") for i in range(n)]
        return ", ".join(f"int {p}" for p in ps), ps, ",".join(["I"] * n)
    if shape == "float":
        return f"float {nm(0, 'x')}", [nm(0, "x")], "X"
    if shape == "flag":
        return "void", [], ""
    if shape == "string":
        return f"const char *{nm(0, 'cstr')}", [nm(0, "cstr")], "S"
    raise AssertionError(shape)


def group_routines(rows):
    """Rows of one routine, in file order; keysel rows must be consecutive."""
    routines, seen = [], {}
    for i, row in enumerate(rows):
        if row["shape"] in ("field", "step"):
            continue
        if row["name"] in seen:
            first = seen[row["name"]]
            if row["shape"] != "keysel" or routines[-1][0]["name"] != row["name"]:
                sys.exit(f"{row['where']}: {row['name']} is already a routine at {first[0]['where']}")
            first.append(row)
            continue
        entry = [row]
        seen[row["name"]] = entry
        routines.append(entry)
    for entry in routines:
        if entry[0]["shape"] == "keysel":
            for r in entry[1:]:
                if r["levels"] != entry[0]["levels"]:
                    sys.exit(f"{r['where']}: selector rows must share the level class")
    return routines


def render_group(stem, rel, rows):
    hooks = sorted({r["opts"][k] for r in rows for k in ("pre", "post") if k in r["opts"]})
    out = [f"// {stem}_rows.cpp: generated by tools/gen/gen_settings.py from {os.path.basename(rel)};",
           "// edit the rows, then run the generator.",
           '#include "core/settings_rows.h"',
           '#include "velorc.h"',
           "",
           "namespace vk {"]
    for h in hooks:
        kind = "bool" if any(r["opts"].get("pre") == h for r in rows) else "void"
        out.append(f"{kind} {h}(PlotContext* ctx, const SettingRow& row);")
    out += ["", "namespace {", ""]
    for i, r in enumerate(rows):
        if r["values"] is not None:
            out.append(f"constexpr double kValues{i}[] = {{{', '.join(v for v in r['values'])}}};")
    out += ["", "constexpr SettingRow kRows[] = {"]
    for i, r in enumerate(rows):
        field = f"VK_FIELD({r['field']})" if r["field"] != "-" else "VK_NO_FIELD"
        setf = f"VK_FIELD({r['opts']['set']})" if "set" in r["opts"] else "VK_NO_FIELD"
        keys = c_str(keylist(r["keys"])) if r["keys"] else "nullptr"
        nkeys = len(r["keys"]) if r["keys"] else 0
        values = f"kValues{i}" if r["values"] is not None else "nullptr"
        word = r["selector"] if r["shape"] == "keysel" else r["opts"].get("opt")
        word = c_str(word.ljust(4)) if word else "nullptr"
        check, lo, hi = r["check"]
        text = r["default_text"] if r["default_text"] else "nullptr"
        pre = r["opts"].get("pre", "nullptr")
        post = r["opts"].get("post", "nullptr")
        out.append(f"    {{{c_str(r['name'])}, Levels::{LEVELS[r['levels']][0]}, Shape::{SHAPES[r['shape']]},")
        out.append(f"     {field}, {setf},")
        out.append(f"     {keys}, {nkeys}, {r['opts'].get('match', '4')}, {values}, {word},")
        out.append(f"     Check::{check}, {r.get('n', 0)}, {r['opts'].get('flip', '0')}, {r['opts'].get('step', '0')}, {lo}, {hi}, {r['flag']},")
        out.append(f"     Default::{r['rule']}, {r['default']}, {text}, {c_str(r['reset'])}, {pre}, {post}}},")
    out += ["};", "", "}  // namespace", "",
            f"extern const SettingGroup kGroup_{stem};",
            f"const SettingGroup kGroup_{stem} = {{{c_str(stem)}, kRows, {len(rows)}}};", "",
            "}  // namespace vk", "", "using namespace vk;", "", 'extern "C" {', ""]
    api = []
    for entry in group_routines(rows):
        r = entry[0]
        idx = rows.index(r)
        params, call, sig = prototype(entry)
        shape = r["shape"]
        if shape == "keysel":
            body = f"qqsetkeysel(&kRows[{idx}], {len(entry)}, {', '.join(call)});"
        elif shape == "ints":
            body = (f"const std::int32_t n[] = {{{', '.join(call)}}};\n"
                    f"  qqsetints(&kRows[{idx}], n);")
        else:
            runner = {"key": "qqsetkey", "keyaxes": "qqsetkeyaxes", "keyopt": "qqsetkeyopt",
                      "int": "qqsetint", "float": "qqsetflt", "flag": "qqsetflag",
                      "string": "qqsetstr"}[shape]
            body = f"{runner}({', '.join([f'&kRows[{idx}]'] + call)});"
        out += [f"void {r['name']}({params}) {{", f"  {body}", "}", ""]
        vsl = "-" if r["opts"].get("script") == "no" else f"R:{sig}"
        api.append((r["name"], LEVELS[r["levels"]][1], vsl, f"void {r['name']}({params})"))
    out += ['}  // extern "C"', ""]
    return "\n".join(out), api


def render_api(stem, rel, api):
    out = [f"# Generated by tools/gen/gen_settings.py from {rel}: edit the rows there.",
           "# name | levels | vsl | C prototype"]
    w = max([len(a[0]) for a in api] + [8])
    for name, levels, vsl, proto in api:
        out.append(f"{name.ljust(w)} | {levels.ljust(4)} | {vsl.ljust(7)} | {proto}")
    return "\n".join(out) + "\n"


def render_index(stems):
    out = ["// settings_index.cpp: generated by tools/gen/gen_settings.py: every group of",
           "// setting rows, in the order the defaults routine applies them.",
           '#include "core/settings.h"', "", "namespace vk {", ""]
    for s in stems:
        out.append(f"extern const SettingGroup kGroup_{s};")
    out += ["", "const SettingGroup* const kSettingGroups[] = {"]
    out += [f"    &kGroup_{s}," for s in stems] or ["    nullptr,"]
    out += ["};", f"const int kSettingGroupCount = {len(stems)};", "", "}  // namespace vk", ""]
    return "\n".join(out)


def main():
    check = "--check" in sys.argv[1:]
    files = sorted(glob.glob(os.path.join(TOP, "lib", "**", "*.rows"), recursive=True),
                   key=lambda p: (0 if "/core/" in p else 1, os.path.relpath(p, TOP)))
    outputs, stems, names = {}, [], {}
    for path in files:
        rel = os.path.relpath(path, TOP)
        stem = os.path.splitext(os.path.basename(path))[0]
        if stem in stems:
            sys.exit(f"{rel}: a group named {stem} exists already")
        rows = read_rows(path)
        text, api = render_group(stem, rel, rows)
        for a in api:
            if a[0] in names:
                sys.exit(f"{rel}: {a[0]} is already a routine in {names[a[0]]}")
            names[a[0]] = rel
        outputs[os.path.join(os.path.dirname(path), f"{stem}_rows.cpp")] = text
        outputs[os.path.join(TOP, "api", f"{stem}.list")] = render_api(stem, rel, api)
        stems.append(stem)
    outputs[os.path.join(TOP, "lib", "core", "settings_index.cpp")] = render_index(stems)
    stale = []
    for path, text in outputs.items():
        try:
            with open(path, encoding="ascii") as f:
                old = f.read()
        except OSError:
            old = None
        if old != text:
            stale.append(path)
            if not check:
                with open(path, "w", encoding="ascii") as f:
                    f.write(text)
    if check:
        if stale:
            print("stale: " + ", ".join(os.path.relpath(p, TOP) for p in stale) +
                  ": run python3 tools/gen/gen_settings.py", file=sys.stderr)
            sys.exit(1)
        return
    subprocess.run([sys.executable, os.path.join(TOP, "api", "gen_api.py")], check=True)


if __name__ == "__main__":
    main()

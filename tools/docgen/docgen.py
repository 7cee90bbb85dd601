#!/usr/bin/env python3
"""Generate the help files, the manual files and the routine index from doc/.

Sources:
  doc/language/*.md   the help entries of the script language (statements,
                      commands, quick plots, built-in functions)
  doc/manual/NN-*.md  the eleven chapters of the manual
  doc/reference/*.md  the routine reference, one file per api/<list>.list
  api/*.list, api/vsl_tables.txt, vsl/statements.cpp, vsl/control.cpp,
  vsl/builtins.cpp    the names and signatures the texts are held against

Writes hlp/vslhlp0.txt ... vslhlp9.txt, man/vslman0.txt ... vslman11.txt,
doc/guide/routines.md (the routine index) and doc/reference/README.md (what
scripts cannot call in this version).

Usage: docgen.py [--check]
  --check   compare instead of writing, and read the committed files back by
            the viewers' rules; exit 1 on a stale file or any problem.
"""
import glob
import os
import re
import sys
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(TOP, "api"))

import gen_api  # noqa: E402
import gen_vsl  # noqa: E402
import readers  # noqa: E402
import reference  # noqa: E402

DOC = os.path.join(TOP, "doc")
HLP = os.path.join(TOP, "hlp")
MAN = os.path.join(TOP, "man")

CATEGORIES = [
    "No Selection", "VSL Statements", "VSL Commands", "Quickplots", "Datafile Functions",
    "Input/Output Functions", "Mathematical Functions", "Type Conversion Functions",
    "Complex Functions", "Array Functions", "Variable and Parameter Functions",
    "Memory Allocating Functions", "String Functions", "System Functions", "Time Functions",
]
# The help file of an entry is the file of its first category.
FILE_OF_CATEGORY = {1: 1, 2: 2, 3: 3, 4: 4, 5: 5, 6: 6, 8: 6, 7: 7, 11: 7, 9: 8, 10: 8,
                    12: 9, 13: 9, 14: 9}
HELP_WIDTH = readers.ROW_WIDTH
CALL_INDENT = 14
MAN_WIDTH = 80

# The routine index follows the subsystems; a list file joins the first
# group whose pattern its name matches (a new list lands under "Further
# routines" until a pattern names it).
GROUPS = [
    ("Library core and settings", r"^(core|queries|page|settings.*)$"),
    ("Output devices", r"^(device|plotfile.*|vector|screen.*|options)$"),
    ("Lines, text and fonts", r"^(pen.*|lines|shield|text|fonts)$"),
    ("Axis systems and 2-D graphics", r"^(plot2d.*|charts|userprim|map.*|quick|vectors|logo.*)$"),
    ("Colour, raster images and image files", r"^(raster|images?.*|imagefiles|fits|colou?r.*)$"),
    ("3-D graphics", r"^(plot3d.*|light.*|surface.*|mesh.*|solid.*|axes3d.*)$"),
    ("Contouring, triangulation and flow fields", r"^(contour.*|triang.*|stream.*|flow.*)$"),
    ("Widget toolkit", r"^(widget.*|wg.*|form.*)$"),
]


def rel(path):
    return os.path.relpath(path, TOP)


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


# ---- the language's names ----------------------------------------------------

def language_names():
    """{name: kind} of every statement, command, quick plot and built-in the interpreter knows."""
    names = {}
    src = read_text(os.path.join(TOP, "vsl", "statements.cpp")) or ""
    for name, kind in re.findall(r'\{"([A-Z0-9]+)",\s*(k[A-Za-z]+),', src):
        names[name] = "quick" if kind == "kQuickPlot" else "keyword"
    src = read_text(os.path.join(TOP, "vsl", "control.cpp")) or ""
    m = re.search(r"kWords\[\]\s*=\s*\{([^}]*)\}", src)
    for name in re.findall(r'"([A-Z]+)"', m.group(1) if m else ""):
        names.setdefault(name, "keyword")
    names.setdefault("INCLUDE", "keyword")
    builtins = {}
    src = read_text(os.path.join(TOP, "vsl", "builtins.cpp")) or ""
    for name, sig in re.findall(r'\{"([A-Z0-9]+)",\s*"([^"]*)",\s*\d', src):
        builtins[name] = sig
    return names, builtins


# ---- help entries --------------------------------------------------------------

class HelpEntry:
    def __init__(self, name, path, line):
        self.name, self.path, self.line = name, path, line
        self.categories, self.calls, self.args, self.notes = [], [], [], []
        self.description, self.after = [], []


def read_language():
    entries, problems = [], []
    for path in sorted(glob.glob(os.path.join(DOC, "language", "*.md"))):
        cur, body = None, []
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for lineno, line in enumerate(lines + ["## `"], 1):
            m = re.match(r"^## `(.*)`\s*$", line) if line.startswith("## ") else None
            if m or lineno == len(lines) + 1:
                if cur:
                    problems += parse_help_body(cur, body)
                    entries.append(cur)
                cur = HelpEntry(m.group(1), path, lineno) if m and m.group(1) else None
                body = []
            elif cur:
                body.append(line)
    return entries, problems


def parse_help_body(e, lines):
    problems = []
    paras = reference.paragraphs_of(lines)
    where = f"{rel(e.path)}:{e.line}"
    seen_call = False
    for para in paras:
        first = para.split("\n", 1)[0]
        if first.startswith(("Category:", "Categories:")):
            try:
                e.categories = [int(x) for x in first.split(":", 1)[1].replace(",", " ").split()]
            except ValueError:
                problems.append(f"{where}: {e.name}: categories must be numbers")
        elif first.startswith("Call:"):
            seen_call = True
            for line in para.split("\n"):
                if not line.startswith("Call:"):
                    problems.append(f"{where}: {e.name}: each call line starts with 'Call:'")
                    continue
                e.calls.append(line[5:].strip())
        elif first.startswith("- `"):
            for line in para.split("\n"):
                m = reference.BULLET.match(line)
                if m:
                    e.args.append([m.group(1), m.group(2)])
                elif e.args and line.startswith("  "):
                    e.args[-1][1] += " " + line.strip()
                else:
                    problems.append(f"{where}: {e.name}: a bullet reads - `name`: text")
        elif first.startswith("Note:"):
            e.notes.append(" ".join(para[5:].split()))
        elif para.startswith("    "):
            (e.after if seen_call else e.description).append(("code", para))
        else:
            (e.after if seen_call else e.description).append(("text", " ".join(para.split())))
    return problems


def call_placeholders(call):
    """The lower-case words of a call line outside quotes: the arguments it names."""
    call = re.sub(r"'[^']*'|\"[^\"]*\"", "", call)
    out = []
    for w in re.findall(r"\b[a-z][a-z0-9]*\b", call):
        if w not in out:
            out.append(w)
    return out


def call_argument_count(call, name):
    m = re.search(r"\b" + re.escape(name) + r"\s*\((.*)\)", call)
    if not m:
        return None
    inner = m.group(1).strip()
    return 0 if not inner else len(inner.split(","))


def check_help(entries, keywords, builtins):
    problems = []
    by_name = {}
    for e in entries:
        where = f"{rel(e.path)}:{e.line}"
        if e.name in by_name:
            problems.append(f"{where}: {e.name} has a second entry")
        by_name[e.name] = e
        if e.name not in keywords and e.name not in builtins:
            problems.append(f"{where}: {e.name} is no statement, command, quick plot or built-in")
        if len(e.name) > readers.NAME_WIDTH:
            problems.append(f"{where}: {e.name}: a name has at most {readers.NAME_WIDTH} characters")
        if not e.categories or any(c < 1 or c > 14 for c in e.categories):
            problems.append(f"{where}: {e.name}: give one or more categories from 1 to 14")
        if not e.calls:
            problems.append(f"{where}: {e.name}: no 'Call:' line")
        if not e.description:
            problems.append(f"{where}: {e.name}: no description before the call")
        named = []
        for c in e.calls:
            for w in call_placeholders(c):
                if w not in named:
                    named.append(w)
        bullets = [a[0] for a in e.args]
        if sorted(named) != sorted(bullets) or len(set(bullets)) != len(bullets):
            problems.append(f"{where}: {e.name}: the call names {named}, the bullets describe {bullets}")
        sig = builtins.get(e.name)
        if sig is not None and sig != "." and e.name not in keywords:
            want = 0 if sig == "" else len(sig.split(","))
            got = call_argument_count(e.calls[0], e.name) if e.calls else None
            if got != want:
                problems.append(f"{where}: {e.name}: the signature {sig!r} takes {want} arguments, the call shows {got}")
    for name, kind in sorted(keywords.items()):
        if name not in by_name:
            problems.append(f"doc/language: no help entry for the {'quick plot' if kind == 'quick' else 'statement'} {name}")
    for name in sorted(builtins):
        if name not in by_name:
            problems.append(f"doc/language: no help entry for the built-in function {name}")
    return problems


def wrap(text, width, first="", rest=""):
    return textwrap.wrap(text, width, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False) or [first.rstrip()]


def render_entry(e):
    out = ["Name: " + e.name]

    def paragraphs(items, gap_first):
        lines = []
        for k, (kind, text) in enumerate(items):
            if k or gap_first:
                lines.append("")
            if kind == "code":
                lines += [l[2:].rstrip() for l in text.split("\n")]
            else:
                lines += wrap(text, HELP_WIDTH)
        return lines

    out += paragraphs(e.description, False)
    for k, call in enumerate(e.calls):
        out.append(("The call is:  " if k == 0 else "         or:  ") + call)
    for name, text in e.args:
        label = " " * CALL_INDENT + f"{name:<8} "
        if len(name) > 8:
            out.append(" " * CALL_INDENT + name)
            label = " " * (CALL_INDENT + 9)
        out += wrap(text, HELP_WIDTH, label, " " * (CALL_INDENT + 9))
    out += paragraphs(e.after, False)
    for note in e.notes:
        out += wrap(note, HELP_WIDTH, "Note:  ", " " * 7)
    return out


def index_line(name, file_number, categories):
    """One index line the browser reads right: name, file digit, categories from the 11th character."""
    cats = [file_number] + [c for c in categories if c != file_number] if len(name) > 8 else categories
    if len(name) <= 8:
        return f"{name:<8} {file_number} " + ",".join(str(c) for c in cats)
    # Names of 9 to 12 characters reach into the category field: the file
    # digit is then read as the first category, so it must be one of them.
    return f"{name} " + ",".join(str(c) for c in cats)


def render_help(entries):
    problems, files = [], {n: [] for n in range(1, 10)}
    index = []
    for e in sorted(entries, key=lambda x: x.name):
        if not e.categories:
            continue
        number = FILE_OF_CATEGORY.get(e.categories[0])
        if number is None:
            continue
        files[number].append(e)
        if len(e.name) > 8:
            if number not in e.categories:
                problems.append(f"{rel(e.path)}:{e.line}: {e.name}: a long name's first category must name its file")
            if any(ch.isdigit() for ch in e.name[10:]):
                problems.append(f"{rel(e.path)}:{e.line}: {e.name}: no digit after the tenth character of a name")
        index.append(index_line(e.name, number, e.categories))
    out = {os.path.join(HLP, "vslhlp0.txt"): "\n".join(index) + "\n"}
    for number, es in files.items():
        lines = []
        for e in es:
            lines += render_entry(e) + [""]
        out[os.path.join(HLP, f"vslhlp{number}.txt")] = "\n".join(lines)
    return out, problems


def load_records(files, loaded, path, width, problems):
    """The records of a help or chapter file, read once; its limits checked when it is first read."""
    if path not in loaded:
        text = files.get(path)
        if text is None:
            problems.append(f"{rel(path)} is missing")
            loaded[path] = None
            return None
        loaded[path] = readers.records(text)
        if len(loaded[path]) > readers.FILE_RECORDS:
            problems.append(f"{rel(path)}: {len(loaded[path])} records (at most {readers.FILE_RECORDS})")
        for k, r in enumerate(text.split("\n"), 1):
            if len(r) > width:
                problems.append(f"{rel(path)}:{k}: {len(r)} characters (at most {width})")
    return loaded[path]


def read_back_help(files, entries):
    """Read the help files as the browser does and compare with what each entry should give."""
    problems = []
    index_text = files.get(os.path.join(HLP, "vslhlp0.txt"))
    if index_text is None:
        return ["hlp/vslhlp0.txt is missing"]
    lines = readers.index_lines(index_text)
    if len(lines) > readers.INDEX_LINES:
        problems.append(f"hlp/vslhlp0.txt: {len(lines)} index lines (the browser keeps {readers.INDEX_LINES})")
    wanted = {e.name: e for e in entries}
    seen = set()
    loaded = {}
    for line in lines:
        name = readers.index_name(line)
        number = readers.index_file_number(line)
        cats = readers.index_categories(line)
        e = wanted.get(name)
        if e is None:
            problems.append(f"hlp/vslhlp0.txt: the index names {name!r}, which has no entry")
            continue
        first = [l for l in lines if readers.index_name(l) == name][0]
        if first != line:
            problems.append(f"hlp/vslhlp0.txt: {name} has two index lines")
        seen.add(name)
        if number is None or not 1 <= number <= 9:
            problems.append(f"hlp/vslhlp0.txt: {name}: the file number reads as {number}")
            continue
        if sorted(set(cats)) != sorted(set(e.categories)):
            problems.append(f"hlp/vslhlp0.txt: {name}: the categories read as {cats}, not {e.categories}")
        recs = load_records(files, loaded, os.path.join(HLP, f"vslhlp{number}.txt"), HELP_WIDTH, problems)
        if recs is None:
            continue
        start = readers.find_entry(recs, name)
        if start is None or recs[start] != "Name: " + name:
            problems.append(f"hlp/vslhlp{number}.txt: the heading search for {name} finds {recs[start] if start is not None else 'nothing'!r}")
            continue
        rows, overflowed = readers.display_rows(recs, start, name)
        if overflowed:
            problems.append(f"hlp/vslhlp{number}.txt: {name} needs more than {readers.ROWS} rows")
        body = render_entry(e)[1:]
        shown = [r for r in rows[2:] if r.strip()]
        if shown != [b for b in body if b.strip()]:
            problems.append(f"hlp/vslhlp{number}.txt: {name}: the browser shows other lines than its entry")
    for name in wanted:
        if name not in seen:
            problems.append(f"hlp/vslhlp0.txt: {name} has no index line")
    for c in range(1, len(CATEGORIES)):
        if not any(readers.in_category(l, c) for l in lines):
            problems.append(f"hlp/vslhlp0.txt: the category {CATEGORIES[c]!r} holds no entry")
    return problems


# ---- the manual ------------------------------------------------------------------

def chapter_mark(n):
    return "A" if n == 10 else "B" if n == 11 else str(n)


class Heading:
    def __init__(self, number, title, record):
        self.number, self.title, self.record = number, title, record


def render_chapter(n, path):
    """(records, headings, problems) of one chapter source."""
    problems, out, headings = [], [], []
    section = subsection = 0
    text = read_text(path)
    blocks = re.split(r"\n\s*\n", text.strip("\n"))
    for block in blocks:
        first = block.split("\n", 1)[0]
        if first.startswith("#"):
            level = len(first) - len(first.lstrip("#"))
            title = first[level:].strip()
            if level == 1:
                number = chapter_mark(n)
            elif level == 2:
                section, subsection = section + 1, 0
                number = f"{chapter_mark(n)}.{section}"
            elif level == 3 and section:
                subsection += 1
                number = f"{chapter_mark(n)}.{section}.{subsection}"
            else:
                problems.append(f"{rel(path)}: {first!r}: headings are #, ## and ### in order")
                continue
            if out and out[-1] != "":
                out.append("")
            head = f"{number}  {title}"
            headings.append(Heading(number, title, len(out)))
            out.append(head)
            out.append(("=" if level == 1 else "-") * len(head))
            out.append("")
            continue
        if block.startswith("    "):
            out += ["  " + l.rstrip() for l in block.split("\n")]
        elif block.startswith("- "):
            for item in re.split(r"\n(?=- )", block):
                out += wrap(" ".join(item[2:].split()), MAN_WIDTH, "  - ", "    ")
        else:
            out += wrap(" ".join(block.split()), MAN_WIDTH, "  ", "  ")
        out.append("")
    while out and out[-1] == "":
        out.pop()
    return out, headings, problems


def render_manual():
    problems, out = [], {}
    sources = sorted(glob.glob(os.path.join(DOC, "manual", "[0-9][0-9]-*.md")))
    if len(sources) != readers.CHAPTERS:
        problems.append(f"doc/manual: {len(sources)} chapter sources, the manual has {readers.CHAPTERS}")
    contents = ["VSL Manual", "=========="]
    chapters = {}
    for n, path in enumerate(sources, 1):
        recs, headings, p = render_chapter(n, path)
        problems += p
        chapters[n] = (recs, headings)
        out[os.path.join(MAN, f"vslman{n}.txt")] = "\n".join(recs) + "\n"
        for h in headings:
            contents.append(f"{h.number:<8}{h.title}")
    out[os.path.join(MAN, "vslman0.txt")] = "\n".join(contents) + "\n"
    return out, chapters, problems


def read_back_manual(files, chapters):
    """Read the manual as the viewer does: every contents line shows its own heading."""
    problems = []
    text = files.get(os.path.join(MAN, "vslman0.txt"))
    if text is None:
        return ["man/vslman0.txt is missing"]
    lines = readers.contents_lines(text)
    if len(lines) > readers.CONTENTS_LINES:
        problems.append(f"man/vslman0.txt: {len(lines)} contents lines (at most {readers.CONTENTS_LINES})")
    loaded = {}
    for line in lines:
        if len(line) > readers.CONTENTS_WIDTH:
            problems.append(f"man/vslman0.txt: a line of {len(line)} characters")
        word = line.split()[0]
        try:
            chapter, section, subsection = readers.parse_section_number(word)
        except readers.SectionError as err:
            problems.append(f"man/vslman0.txt: {line!r}: {err}")
            continue
        if not 1 <= chapter <= readers.CHAPTERS:
            problems.append(f"man/vslman0.txt: {line!r}: no chapter {chapter}")
            continue
        recs = load_records(files, loaded, os.path.join(MAN, f"vslman{chapter}.txt"), MAN_WIDTH, problems)
        if recs is None:
            continue
        start = readers.section_start(recs, word)
        title = line[len(word):].strip()
        want = f"{word}  {title}"
        if not recs or recs[start] != want:
            problems.append(f"man/vslman{chapter}.txt: the contents line {word} shows {recs[start] if recs else ''!r}, not its heading")
    return problems


def check_mentions(keywords, builtins):
    """Names written as calls, NAME(, in the manual and the help sources must exist for scripts.

    A name of the interpreter's tables counts even when this version lacks
    the routine; the user routines that an example defines count too.
    """
    routines, functions = gen_vsl.read_tables()
    known = set(keywords) | set(builtins) | {e.name for e in routines + functions}
    problems = []
    paths = sorted(glob.glob(os.path.join(DOC, "manual", "*.md")) + glob.glob(os.path.join(DOC, "language", "*.md")))
    for path in paths:
        text = read_text(path)
        own = set(re.findall(r"\b(?:SUBROUTINE|FUNCTION)\s+([A-Z][A-Z0-9]*)", text))
        for lineno, line in enumerate(text.split("\n"), 1):
            line = re.sub(r"'[^']*'|\"[^\"]*\"", "", line)
            for name in re.findall(r"\b([A-Z][A-Z0-9]+)\(", line):
                if name not in known and name not in own and name != "V":
                    problems.append(f"{rel(path)}:{lineno}: {name} is no statement, function or routine of scripts")
    return problems


# ---- the routine index and what is not built --------------------------------------

def group_of(list_name):
    for title, pattern in GROUPS:
        if re.match(pattern, list_name):
            return title
    return "Further routines"


def list_title(list_name, entries_text):
    m = re.match(r"^# (.+)$", entries_text or "", re.M)
    if m:
        return m.group(1).strip()
    path = os.path.join(TOP, "api", list_name + ".list")
    first = (read_text(path) or "").split("\n", 1)[0]
    return first.lstrip("# ").rstrip(".") if first.startswith("#") else list_name


def render_index(rows, ref):
    summaries = reference.summaries(os.path.join(DOC, "reference"))
    by_group = {}
    for group, name, levels, vsl, proto in rows:
        by_group.setdefault(group, []).append((name, levels))
    out = ["# Routine index", "",
           "Every public routine of the library, grouped by subsystem and by the list",
           "it is declared in (`api/<list>.list`), with the first sentence of its",
           "reference entry. The levels say where a routine may be called: 0 before",
           "`velini`, 1 after it, 2 inside an axis system, 3 inside a 3-D axis system",
           "or `graf3`; `any` for settings. Generated by `tools/docgen/docgen.py`.", ""]
    titles = [t for t, _ in GROUPS] + ["Further routines"]
    for title in titles:
        lists = [g for g in by_group if group_of(g) == title]
        if not lists:
            continue
        out += [f"## {title}", ""]
        for g in lists:
            text = read_text(os.path.join(DOC, "reference", g + ".md"))
            out += [f"### {list_title(g, text)}", "",
                    f"From [`{g}`](../reference/{g}.md):", ""]
            for name, levels in by_group[g]:
                s = summaries.get(name, "(no entry yet)")
                out.append(f"- [`{name}`](../reference/{g}.md#{name}) ({levels}): {s}")
            out.append("")
    return "\n".join(out)


# Entries the interpreter carries out itself: no library routine stands
# behind them, and they are available all the same.
RUN_BY_INTERPRETER = {"INCVSL"}


def render_not_built():
    routines, functions = gen_vsl.read_tables()
    notes = []
    gen_vsl.bind(routines, functions, gen_vsl.read_api(), notes)
    out = ["# The routine reference", "",
           "One file per list of `api/`: `<list>.md` describes every routine of",
           "`api/<list>.list` (what it does, its arguments, the levels it needs and",
           "the warnings it gives). The [routine index](../guide/routines.md) lists",
           "them all by subsystem.", "",
           "## Not available in this version", "",
           "Scripts know these names, but the library of this version does not have",
           "the routines yet: a call prints \"Routine NAME is not available in this",
           "version\" (\"Function ...\" for functions) and the script goes on.",
           "Generated by `tools/docgen/docgen.py` from `api/vsl_tables.txt`.", ""]
    for title, es in (("Routines", routines), ("Functions", functions)):
        missing = sorted(e.name for e in es if not e.bound and e.name not in RUN_BY_INTERPRETER)
        out += [f"### {title} ({len(missing)})", ""]
        line = ""
        for name in missing:
            item = f"`{name}`"
            if len(line) + len(item) + 2 > 76:
                out.append(line.rstrip())
                line = ""
            line += item + ", "
        if line:
            out.append(line.rstrip(", "))
        out.append("")
    return "\n".join(out)


# ---- main --------------------------------------------------------------------

def generate():
    problems = []
    rows = gen_api.read_rows()
    ref = reference.read_reference(os.path.join(DOC, "reference"))
    lists = {os.path.basename(p)[:-5] for p in glob.glob(os.path.join(TOP, "api", "*.list"))}
    problems += reference.check_entries(rows, ref, lists)
    keywords, builtins = language_names()
    if not any(k == "quick" for k in keywords.values()) or not builtins:
        problems.append("the statement or built-in table of vsl/ no longer reads as docgen.py expects")
    entries, p = read_language()
    problems += p + check_help(entries, keywords, builtins)
    outputs, p = render_help(entries)
    problems += p
    manual, chapters, p = render_manual()
    problems += p + check_mentions(keywords, builtins)
    outputs.update(manual)
    outputs[os.path.join(DOC, "guide", "routines.md")] = render_index(rows, ref)
    outputs[os.path.join(DOC, "reference", "README.md")] = render_not_built()
    return outputs, entries, chapters, problems


def main():
    check = "--check" in sys.argv[1:]
    outputs, entries, chapters, problems = generate()
    if check:
        committed = {path: read_text(path) for path in outputs}
        for path, text in outputs.items():
            if committed[path] != text:
                problems.append(f"{rel(path)} is stale: run python3 tools/docgen/docgen.py")
        files = {p: t for p, t in committed.items() if t is not None}
    else:
        for path, text in outputs.items():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        files = outputs
    problems += read_back_help(files, entries)
    problems += read_back_manual(files, chapters)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{len(problems)} problems", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

"""The routine reference: one entry per public routine in doc/reference/<list>.md.

An entry reads

    ## `name`

    One sentence of at most 100 characters.

    - `param`: what it is, one bullet per parameter of the C prototype.

    Level: 1-3. Warnings: 2 for a count below 1.

    Further paragraphs.

read_reference() parses every file of the folder; check_entries() holds the
entries against the rows of api/*.list. Both gen_api.py (the comment of each
routine in include/velorc.h) and docgen.py use them.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "api"))
from gen_vsl import split_params  # noqa: E402  (the prototype's parameters, as the table generator splits them)

HEADING = re.compile(r"^## `([A-Za-z0-9_]+)`\s*$")
BULLET = re.compile(r"^- `([A-Za-z0-9_]+)`:\s*(.*)$")
PROTO = re.compile(r"^(.*?[\s*])([a-z][a-z0-9_]*)\s*\((.*)\)$")
SUMMARY_LIMIT = 100


class Entry:
    def __init__(self, name, path, line):
        self.name = name
        self.path = path
        self.line = line
        self.paragraphs = []

    @property
    def summary(self):
        return self.paragraphs[0] if self.paragraphs else ""

    @property
    def bullets(self):
        names = []
        for para in self.paragraphs:
            for line in para.split("\n"):
                m = BULLET.match(line)
                if m:
                    names.append(m.group(1))
        return names

    @property
    def level_line(self):
        for para in self.paragraphs:
            if para.startswith("Level:"):
                return para
        return None


def paragraphs_of(lines):
    paras, cur = [], []
    for line in lines:
        if line.strip():
            cur.append(line.rstrip())
        elif cur:
            paras.append("\n".join(cur))
            cur = []
    if cur:
        paras.append("\n".join(cur))
    return paras


def read_file(path):
    """The entries of one reference file, in file order."""
    entries, body = [], []
    current = None
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            m = HEADING.match(line)
            if m:
                if current:
                    current.paragraphs = paragraphs_of(body)
                current = Entry(m.group(1), path, lineno)
                entries.append(current)
                body = []
            elif current:
                body.append(line)
    if current:
        current.paragraphs = paragraphs_of(body)
    return entries


def read_reference(folder):
    """{list name: [Entry, ...]} for every doc/reference/<list>.md."""
    out = {}
    if not os.path.isdir(folder):
        return out
    for name in sorted(os.listdir(folder)):
        if name.endswith(".md") and name != "README.md":
            out[name[:-3]] = read_file(os.path.join(folder, name))
    return out


def one_line(text):
    return " ".join(text.split())


def summaries(folder):
    """{routine name: its first sentence} for the header's comments."""
    out = {}
    for entries in read_reference(folder).values():
        for e in entries:
            if e.name not in out and e.summary and not e.summary.startswith(("- ", "Level:")):
                out[e.name] = one_line(e.summary)
    return out


def param_names(proto):
    """The parameter names of a C prototype, in order (a function pointer by its name)."""
    m = PROTO.match(proto.strip())
    if not m:
        return None
    names = []
    for p in split_params(m.group(3)):
        p = p.strip()
        if p == "void" or p == "...":
            continue
        fp = re.match(r"^.*\(\s*\*\s*([A-Za-z_][A-Za-z_0-9]*)\s*\)\s*\(.*\)$", p)
        if fp:
            names.append(fp.group(1))
            continue
        id_ = re.match(r"^.*?([A-Za-z_][A-Za-z_0-9]*)\s*(\[[^\]]*\])?$", p)
        names.append(id_.group(1) if id_ else p)
    return names


def check_entries(rows, reference, lists=None):
    """Problems of the reference against the rows (group, name, levels, vsl, proto).

    Every row has its entry in doc/reference/<group>.md, with a one-sentence
    summary, one bullet per parameter in prototype order and a Level line;
    no entry names a routine that no row of its list has.
    """
    problems = []
    by_group = {}
    for group, name, levels, vsl, proto in rows:
        by_group.setdefault(group, []).append((name, levels, proto))
    for group, wanted in by_group.items():
        entries = {e.name: e for e in reference.get(group, [])}
        order = [e.name for e in reference.get(group, []) if e.name in {w[0] for w in wanted}]
        listed = [w[0] for w in wanted if w[0] in entries]
        if order != listed:
            problems.append(f"doc/reference/{group}.md: entries are not in the order of api/{group}.list")
        for name, levels, proto in wanted:
            e = entries.get(name)
            where = f"doc/reference/{group}.md"
            if e is None:
                problems.append(f"{where}: no entry for {name}")
                continue
            where = f"{where}:{e.line}"
            s = one_line(e.summary)
            if not s or s.startswith(("- ", "Level:")):
                problems.append(f"{where}: {name}: the first paragraph must be its one-sentence summary")
            elif len(s) > SUMMARY_LIMIT:
                problems.append(f"{where}: {name}: the summary has {len(s)} characters (at most {SUMMARY_LIMIT})")
            elif not s.endswith("."):
                problems.append(f"{where}: {name}: the summary must be one sentence ending with a full stop")
            params = param_names(proto) or []
            if e.bullets != params:
                missing = [p for p in params if p not in e.bullets]
                extra = [b for b in e.bullets if b not in params]
                detail = []
                if missing:
                    detail.append("not described: " + ", ".join(missing))
                if extra:
                    detail.append("not parameters: " + ", ".join(extra))
                if not detail:
                    detail.append("bullets not in prototype order")
                problems.append(f"{where}: {name}: {'; '.join(detail)}")
            lvl = e.level_line
            if lvl is None or "Warnings:" not in lvl:
                problems.append(f"{where}: {name}: no line 'Level: ... Warnings: ...'")
    for group, entries in reference.items():
        names = {w[0] for w in by_group.get(group, [])}
        if group not in by_group and group not in (lists or ()):
            problems.append(f"doc/reference/{group}.md: no list api/{group}.list")
            continue
        for e in entries:
            if e.name not in names:
                problems.append(f"doc/reference/{group}.md:{e.line}: {e.name} is no routine of api/{group}.list")
    return problems

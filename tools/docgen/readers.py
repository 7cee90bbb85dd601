"""The reading rules of the help browser and the manual viewer.

These are the rules by which the two viewers read hlp/vslhlp*.txt and
man/vslman*.txt: the index line (name, file digit, categories), records of
at most 81 characters, the heading search by prefix, the display rows of an
entry, and the section numbers of the manual. docgen.py reads its own output
back through them; a viewer can use the same functions.
"""

RECORD = 81           # characters of one record; a longer line continues
INDEX_LINES = 2000    # index lines the browser keeps
FILE_RECORDS = 5000   # records of one help or chapter file
ROWS = 300            # display rows of one help entry
ROW_WIDTH = 66        # characters of one display row
NAME_WIDTH = 12       # characters of a name in the index
CONTENTS_LINES = 500  # contents lines after the two heading lines
CONTENTS_WIDTH = 255  # characters of one contents line
CHAPTERS = 11


def records(text):
    """The records of a file: lines without their line feed, cut into pieces of RECORD characters."""
    out = []
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for line in lines:
        line = line.rstrip("\r")
        if not line:
            out.append("")
        while line:
            out.append(line[:RECORD])
            line = line[RECORD:]
    return out


# ---- help index and help files ---------------------------------------------

def index_lines(text):
    """The non-empty lines of the index, at most INDEX_LINES (more is an error)."""
    lines = [l.rstrip("\r") for l in text.split("\n") if l.rstrip("\r")]
    return lines


def index_name(line):
    """The routine name of an index line: up to the first blank, at most 12 characters."""
    return line.split(" ", 1)[0][:NAME_WIDTH]


def index_file_number(line):
    """The help file number, read as "%s %d" reads it; None when there is none."""
    parts = line.split(None, 1)
    if len(parts) < 2:
        return None
    rest = parts[1].lstrip()
    sign = 1
    if rest[:1] in "+-" and rest[:1]:
        sign = -1 if rest[0] == "-" else 1
        rest = rest[1:]
    digits = ""
    for ch in rest:
        if not ch.isdigit():
            break
        digits += ch
    return sign * int(digits) if digits else None


def index_categories(line):
    """The categories of an index line: the numbers from the 11th character on, commas ending each."""
    found, number, seen_digit = [], 0, False
    for ch in line[10:]:
        if "0" <= ch <= "9":
            number = number * 10 + ord(ch) - 48
            seen_digit = True
        elif ch == ",":
            found.append(number)
            number, seen_digit = 0, False
    found.append(number)
    return found


def in_category(line, category):
    return category == 0 or category in index_categories(line)


def find_entry(records_, name):
    """The first record that begins with "Name: " + name (a prefix match), or None."""
    heading = "Name: " + name
    for i, r in enumerate(records_):
        if r.startswith(heading):
            return i
    return None


def display_rows(records_, start, name):
    """The rows the browser shows for the entry found at start; (rows, overflowed)."""
    rows = [" " * 28 + name, " "]
    in_call = False
    for r in records_[start + 1:]:
        add = []
        if r.startswith("Name:"):
            break
        if r.startswith("The call is:") or r.startswith("         or:"):
            add = ["", r]
            in_call = True
        elif r.startswith("Note"):
            add = ["", r]
        else:
            if in_call and not r.startswith(" "):
                in_call = False
                add.append("")
            add.append(r)
        for row in add:
            if len(rows) >= ROWS:
                return rows, True
            rows.append(row[:ROW_WIDTH])
    return rows, False


# ---- the manual -------------------------------------------------------------

class SectionError(Exception):
    pass


def parse_section_number(text):
    """(chapter, section, subsection) of a section number text, by the viewer's rule.

    The first 80 characters, upper-cased: digits make a number (32-bit,
    wrapping), A and B stand for 10 and 11, a point starts the next number, a
    line end ends the text; anything else, or more than three numbers, is a
    syntax error. A number that wrapped to a negative value does not exist.
    """
    numbers, current = [], 0
    for ch in text[:80].upper():
        if ch in "\r\n":
            break
        if "0" <= ch <= "9":
            current = (current * 10 + ord(ch) - 48) & 0xFFFFFFFF
        elif ch == "A":
            current = 10
        elif ch == "B":
            current = 11
        elif ch == ".":
            numbers.append(current)
            current = 0
        else:
            raise SectionError(f"Syntax error in {text}")
    numbers.append(current)
    if len(numbers) > 3:
        raise SectionError(f"Syntax error in {text}")
    numbers = [n - (1 << 32) if n >= 1 << 31 else n for n in numbers] + [0, 0]
    for n in numbers[:3]:
        if n < 0:
            raise SectionError(f"Paragraph {text} doesn't exist!")
    return tuple(numbers[:3])


def contents_lines(text):
    """The contents: the non-empty lines after the first two lines of the file."""
    lines = text.split("\n")[2:]
    return [l.rstrip("\r") for l in lines if l.rstrip("\r")]


def find_section_line(records_, number_text):
    """The first record that begins with the section number text; 0 when none."""
    for i, r in enumerate(records_):
        if r.startswith(number_text):
            return i
    return 0


def section_start(chapter_records, number_text):
    """Where the viewer starts a chapter for a contents line's section number."""
    chapter, section, subsection = parse_section_number(number_text)
    if section or subsection:
        return find_section_line(chapter_records, number_text)
    return 0

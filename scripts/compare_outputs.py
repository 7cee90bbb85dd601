#!/usr/bin/python3
"""Compares two trees of reference outputs (scripts/reference_outputs.sh).

  compare_outputs.py OLD NEW   lists the files that differ or exist on one
                               side only; for images that both sides decode,
                               the number of pixels that differ. Exit 1 when
                               anything differs.
  compare_outputs.py --mask D [SRC]
                               masks dates, times, temporary folder and file
                               names and the source tree's path SRC in every
                               file of D, and the temporary files' names, in
                               place (done by the writing script).
"""
import os
import re
import sys

# The temporary name under which a plot file is written until it is whole.
TEMP_FILE = re.compile(rb"\.velkor-part-[a-z0-9]{12}")
MONTHS = rb"(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*"
PATTERNS = [
    rb"D:\d{14}",                                   # PDF dates
    rb"\d{4}[-:/.]\d{1,2}[-:/.]\d{1,2}",            # 2026-12-17, 2026:12:17
    rb"\d{1,2}[-./]\d{1,2}[-./]\d{2,4}",            # 17.12.2026, 12/17/26
    rb"\d{1,2}[- ]" + MONTHS + rb"[- ,]+\d{2,4}",   # 17-Dec-2026, 17 December 2026
    MONTHS + rb" +\d{1,2},? +\d{4}",                # Dec 17 2026
    rb"\d{1,2}:\d{2}(?::\d{2})?",                   # 21:39:11
    rb"/tmp/[^/\s)]+",                              # temporary folders
    TEMP_FILE.pattern,                              # a plot file being written
]
MASK = re.compile(b"|".join(b"(?:" + p + b")" for p in PATTERNS))


# Outputs that differ from run to run by nature: LibreOffice's own PDF, and
# the files of two processes racing for one name.
UNSTABLE = re.compile(r"(/lo/|TwoProcessesNeverShareAFile/)")


def mask_tree(root, source=None):
    # The source tree's path (in messages that name a script) reads as <src>.
    mask = re.compile(re.escape(source.encode()) + b"|" + MASK.pattern) if source else MASK
    for folder, _, files in os.walk(root):
        # Temporary files a run left behind go by one name per folder.
        kept = []
        for n, f in enumerate(sorted(x for x in files if TEMP_FILE.fullmatch(x.encode()))):
            name = ".velkor-part-TEMP%d" % n
            os.rename(os.path.join(folder, f), os.path.join(folder, name))
            kept.append(name)
        files = [x for x in files if not TEMP_FILE.fullmatch(x.encode())] + kept
        for f in files:
            path = os.path.join(folder, f)
            with open(path, "rb") as h:
                data = h.read()
            masked = mask.sub(lambda m: masked_text(m.group(0), source), data)
            if masked != data:
                with open(path, "wb") as h:
                    h.write(masked)


def masked_text(text, source):
    if source and text == source.encode():
        return b"<src>"
    if text.startswith(b"/tmp/"):
        return b"/tmp/TEMP"
    if TEMP_FILE.fullmatch(text):
        return b".velkor-part-TEMP"
    return re.sub(rb"[0-9]", b"0", text)


def files(root):
    result = set()
    for folder, _, names in os.walk(root):
        for f in names:
            rel = os.path.relpath(os.path.join(folder, f), root)
            if not UNSTABLE.search(rel):
                result.add(rel)
    return result


def pixel_difference(a, b):
    try:
        from PIL import Image
        ia, ib = Image.open(a).convert("RGBA"), Image.open(b).convert("RGBA")
    except Exception:
        return None
    if ia.size != ib.size:
        return "sizes %s and %s" % (ia.size, ib.size)
    pa, pb = ia.tobytes(), ib.tobytes()
    n = sum(1 for i in range(0, len(pa), 4) if pa[i:i + 4] != pb[i:i + 4])
    return "%d pixels differ" % n


def compare(old, new):
    a, b = files(old), files(new)
    bad = 0
    for f in sorted(a - b):
        print("only in old:", f)
        bad += 1
    for f in sorted(b - a):
        print("only in new:", f)
        bad += 1
    for f in sorted(a & b):
        pa, pb = os.path.join(old, f), os.path.join(new, f)
        with open(pa, "rb") as h1, open(pb, "rb") as h2:
            if h1.read() == h2.read():
                continue
        bad += 1
        why = pixel_difference(pa, pb) if f.lower().endswith((".png", ".gif", ".bmp", ".tif", ".ppm")) else None
        print("differs:", f, "(" + why + ")" if why else "")
    print("%d files compared, %d differ or are missing" % (len(a | b), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--mask":
        mask_tree(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
        sys.exit(0)
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(compare(sys.argv[1], sys.argv[2]))

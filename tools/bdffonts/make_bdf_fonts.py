#!/usr/bin/env python3
"""Make the twelve BDF bitmap fonts of the installation folder's fonts.

The fonts are the free X11 bitmap fonts of Debian's xfonts-75dpi package
(the complx sizes from Bitstream Charter, the simplx sizes from Lucida Sans,
the helve sizes from Helvetica), converted by pcf2bdf and cut to the
characters the library can ask a bitmap font for: ASCII, Latin-1 and
Latin Extended-A. Their licences are in NOTICE.

Usage: make_bdf_fonts.py [OUTPUT_FOLDER]   (default: fonts/ of the source tree)
Needs: pcf2bdf, xfonts-75dpi.
"""
import gzip
import os
import subprocess
import sys
import tempfile

SOURCE = "/usr/share/fonts/X11/75dpi"
FONTS = [
    ("complx10", "charR10"), ("complx12", "charR12"), ("complx14", "charR14"), ("complx18", "charR18"),
    ("simplx8", "lutRS08"), ("simplx10", "lutRS10"), ("simplx12", "lutRS12"), ("simplx14", "lutRS14"),
    ("helve10", "helvR10"), ("helve12", "helvR12"), ("helve14", "helvR14"), ("helve18", "helvR18"),
]


def kept(encoding):
    return 32 <= encoding <= 126 or 160 <= encoding <= 383


def convert(pcf_gz):
    with tempfile.TemporaryDirectory() as tmp:
        pcf = os.path.join(tmp, "font.pcf")
        bdf = os.path.join(tmp, "font.bdf")
        with gzip.open(pcf_gz) as f, open(pcf, "wb") as out:
            out.write(f.read())
        subprocess.run(["pcf2bdf", "-o", bdf, pcf], check=True)
        with open(bdf, encoding="latin-1") as f:
            return f.read().splitlines()


def cut(lines):
    """The header (CHARS rewritten) and the kept glyphs in encoding order."""
    header, glyphs, current = [], [], None
    for line in lines:
        if current is not None:
            current.append(line)
            if line.startswith("ENDCHAR"):
                glyphs.append(current)
                current = None
            continue
        if line.startswith("STARTCHAR"):
            current = [line]
        elif line.startswith("ENDFONT"):
            break
        elif not line.startswith("CHARS "):
            header.append(line)

    def encoding(g):
        for line in g:
            if line.startswith("ENCODING "):
                return int(line.split()[1])
        return -1

    glyphs = sorted((g for g in glyphs if kept(encoding(g))), key=encoding)
    return header + ["CHARS %d" % len(glyphs)] + [l for g in glyphs for l in g] + ["ENDFONT"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "fonts")
    os.makedirs(out_dir, exist_ok=True)
    for name, source in FONTS:
        lines = cut(convert(os.path.join(SOURCE, source + ".pcf.gz")))
        with open(os.path.join(out_dir, name + ".bdf"), "w", encoding="latin-1", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

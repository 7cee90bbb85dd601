#!/usr/bin/env python3
"""Draws the glyphs of a JHF file as a PNG contact sheet (a tool for looking
at the source data while the font tables are composed)."""
import struct
import sys
import zlib

from jhf import read_jhf

CELL = 48


def png(path, w, h, pix):
    raw = b"".join(b"\0" + bytes(pix[y * w:(y + 1) * w]) for y in range(h))

    def chunk(t, d):
        c = t + d
        return struct.pack(">I", len(d)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def line(pix, w, h, x0, y0, x1, y1, v=0):
    n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for k in range(n + 1):
        x = int(round(x0 + (x1 - x0) * k / n))
        y = int(round(y0 + (y1 - y0) * k / n))
        if 0 <= x < w and 0 <= y < h:
            pix[y * w + x] = v


def sheet(glyph_lists, path, cols=16, scale=1.2, labels=None):
    n = len(glyph_lists)
    rows = (n + cols - 1) // cols
    w, h = cols * CELL, rows * CELL
    pix = [255] * (w * h)
    for i, strokes in enumerate(glyph_lists):
        ox, oy = (i % cols) * CELL + 12, (i // cols) * CELL + 30
        line(pix, w, h, ox - 8, oy, ox - 4, oy, 180)
        for s in strokes:
            for a, b in zip(s, s[1:]):
                line(pix, w, h, ox + a[0] * scale, oy - a[1] * scale, ox + b[0] * scale, oy - b[1] * scale)
            if len(s) == 1:
                line(pix, w, h, ox + s[0][0] * scale, oy - s[0][1] * scale, ox + s[0][0] * scale, oy - s[0][1] * scale)
    png(path, w, h, pix)


if __name__ == "__main__":
    gl = read_jhf(sys.argv[1])
    sheet([[[(x - l, 9 - y) for x, y in s] for s in st] for l, r, st in gl], sys.argv[2])

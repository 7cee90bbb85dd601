#!/usr/bin/env python3
"""Decodes the generated tables the way the library does and draws one set
as a PNG contact sheet: python3 sheet.py SETNAME OUT.png"""
import os
import re
import sys

from preview import sheet

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "lib", "text")


def tables():
    src = open(os.path.join(TEXT, "strokefont_data.cpp")).read() + open(os.path.join(TEXT, "strokefont_outline.cpp")).read()
    arr = {m.group(1): [int(v) for v in re.findall(r"-?\d+", m.group(2))]
           for m in re.finditer(r"std::int16_t (\w+)\[\d+\] = \{(.*?)\};", src, re.S)}
    sets = {}
    for m in re.finditer(r"const StrokeSet k(\w+) = \{(\w+), (\w+), (-?\d+), (\w+), (\d+), (\d+), (\d+)\};", src):
        sets[m.group(1)] = (arr[m.group(2)], arr[m.group(3)], int(m.group(4)), arr[m.group(5)], int(m.group(8)))
    return sets


def s8(v):
    v &= 0xFF
    return v - 256 if v > 127 else v


def glyphs(entry):
    a, b, n, rec, gc = entry
    factor = 0.5 if n > 0 else 2.0
    out, p = [], 0
    while p < len(rec):
        length = rec[p]
        q, strokes = p + 1, []
        while q < p + length:
            cnt, s = rec[q], rec[q + 1]
            dx = dy = 0
            q += 2
            if cnt < 0:
                d = rec[q]
                q += 1
                cnt = -cnt
                dx, dy = s8(d) * factor, s8(d >> 8) * factor
            pts = []
            for i in range(s - 1, s - 1 + cnt):
                x, y = (s8(a[i]), s8(a[i] >> 8)) if n > 0 else (a[i], b[i])
                pts.append((x + dx, y + dy))
            strokes.append(pts)
        out.append(strokes)
        p += length
    return out


if __name__ == "__main__":
    t = tables()
    g = glyphs(t[sys.argv[1]])
    scale = 1.2 if t[sys.argv[1]][2] > 0 else 0.12
    if sys.argv[1].startswith("Velalf"):
        scale = 3.5
    sheet(g, sys.argv[2], scale=scale)

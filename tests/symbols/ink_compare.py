#!/usr/bin/python3
"""Compares where the ink lies in renderings of one plot on several devices.

Usage: ink_compare.py REFERENCE.png OTHER... (PNG, PDF or SVG files)

The reference is the raster device's own image. PDF files are rendered with
pdftoppm, SVG files with rsvg-convert. Each image is reduced to an ink mask
(pixels that differ from the page colour of the corner), pooled onto a
common grid (a cell is inked when any of its pixels is), and every inked
cell of one mask must lie within one cell of ink of the other. A page turned
by a quarter is turned back first. Exit status 0 when all agree; a missing
renderer is a failure.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

GRID = (297, 210)
TOLERATED = 0.02  # share of inked cells allowed to miss the other mask


def render(path, width, tmp):
    ext = os.path.splitext(path)[1].lower()
    if ext == ".png":
        return Image.open(path).convert("RGB")
    out = os.path.join(tmp, os.path.basename(path) + ".png")
    if ext == ".pdf":
        subprocess.run(["pdftoppm", "-r", "150", "-png", "-singlefile", path, out[:-4]], check=True)
    elif ext == ".svg":
        subprocess.run(["rsvg-convert", "-w", str(width), "-b", "white", "-o", out, path], check=True)
    else:
        raise SystemExit(f"unknown kind of file: {path}")
    return Image.open(out).convert("RGB")


def mask(image):
    w, h = image.size
    bg = Image.new("RGB", image.size, image.getpixel((0, 0)))
    diff = ImageChops.difference(image, bg).convert("L").point(lambda v: 255 if v > 32 else 0)
    gw, gh = GRID if w >= h else (GRID[1], GRID[0])
    pooled = diff.resize((gw, gh), Image.Resampling.BOX)
    data = list(pooled.getdata())
    return [[data[y * gw + x] > 0 for x in range(gw)] for y in range(gh)]


def turned(cells, quarter):
    h, w = len(cells), len(cells[0])
    if quarter == 1:  # clockwise
        return [[cells[h - 1 - x][y] for x in range(h)] for y in range(w)]
    return [[cells[x][w - 1 - y] for x in range(h)] for y in range(w)]


def misses(a, b):
    """Inked cells of a with no ink of b within one cell, and a's ink count."""
    h, w = len(a), len(a[0])
    missed = inked = 0
    for y in range(h):
        for x in range(w):
            if not a[y][x]:
                continue
            inked += 1
            if not any(b[yy][xx] for yy in range(max(0, y - 1), min(h, y + 2))
                       for xx in range(max(0, x - 1), min(w, x + 2))):
                missed += 1
    return missed, inked


def compare(ref, other):
    candidates = [other]
    if len(other) != len(ref):
        candidates = [turned(other, 1), turned(other, 3)]
    best = None
    for c in candidates:
        if len(c) != len(ref) or len(c[0]) != len(ref[0]):
            continue
        m1, n1 = misses(ref, c)
        m2, n2 = misses(c, ref)
        score = max(m1 / max(n1, 1), m2 / max(n2, 1))
        if best is None or score < best[0]:
            best = (score, n1, n2)
    return best


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    with tempfile.TemporaryDirectory() as tmp:
        ref_image = render(sys.argv[1], 0, tmp)
        ref = mask(ref_image)
        status = 0
        for path in sys.argv[2:]:
            width = max(ref_image.size)
            got = compare(ref, mask(render(path, width, tmp)))
            if got is None:
                print(f"{path}: page shape differs from {sys.argv[1]}")
                status = 1
                continue
            score, n1, n2 = got
            ok = score <= TOLERATED and n1 > 0 and n2 > 0
            print(f"{path}: {'agrees' if ok else 'DIFFERS'} (ink cells {n1} / {n2}, worst miss {score:.3f})")
            status |= 0 if ok else 1
    return status


if __name__ == "__main__":
    sys.exit(main())

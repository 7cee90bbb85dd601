"""Compares where two pictures of the same plot have their ink.

    ink_grid.py A.pgm B.pgm

Each picture is cut to the box of its ink (pixels clearly off the most
common grey, the background) and reduced to a coarse grid; a cell has ink
when any of its pixels has. Prints "unmatched X Y": the share of A's ink
cells with no ink of B within one cell, and the same for B in A. Exit
status 2 when a picture cannot be read or has no ink.
"""
import sys

from PIL import Image

COLUMNS, ROWS = 60, 42


def grid(path):
    im = Image.open(path).convert("L")
    width, height = im.size
    data = im.tobytes()
    counts = [0] * 256
    for v in data:
        counts[v] += 1
    background = max(range(256), key=lambda v: counts[v])
    inked = [abs(v - background) > 64 for v in data]
    xs = [i % width for i, v in enumerate(inked) if v]
    ys = [i // width for i, v in enumerate(inked) if v]
    if not xs:
        print("FAIL no ink in " + path)
        sys.exit(2)
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    w, h = x1 - x0 + 1, y1 - y0 + 1
    cells = set()
    for x, y in zip(xs, ys):
        cells.add(((x - x0) * COLUMNS // w, (y - y0) * ROWS // h))
    return cells


def unmatched(a, b):
    lost = sum(1 for (x, y) in a
               if not any((x + dx, y + dy) in b for dx in (-1, 0, 1) for dy in (-1, 0, 1)))
    return lost / len(a)


def main():
    a, b = grid(sys.argv[1]), grid(sys.argv[2])
    print("unmatched %.4f %.4f" % (unmatched(a, b), unmatched(b, a)))


if __name__ == "__main__":
    main()

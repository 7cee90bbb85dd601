#!/usr/bin/python3
"""curve_ink.py PNG: exit status 0 when the plot in PNG has ink inside its
axis system, not only on the axes.

The axis system is found in the picture itself: the x-axis is the longest
horizontal line of ink, the y-axis the longest vertical one. Inside the
rectangle they span (a margin kept clear of the axes' ticks) most columns
must carry ink: a curve across the axis system does, an empty one does not.
"""
import sys

from PIL import Image


def longest_run(values):
    """(length, first, last) of the longest run of true values."""
    best, start, first, last = 0, None, 0, -1
    for i, v in enumerate(list(values) + [False]):
        if v and start is None:
            start = i
        elif not v and start is not None:
            if i - start > best:
                best, first, last = i - start, start, i - 1
            start = None
    return best, first, last


def main(path):
    image = Image.open(path).convert("RGB")
    width, height = image.size
    pixels = image.load()
    background = pixels[0, 0]
    ink = [[pixels[x, y] != background for x in range(width)] for y in range(height)]

    row = max((longest_run(ink[y]) for y in range(height)), key=lambda r: r[0])
    column = max((longest_run(ink[y][x] for y in range(height)) for x in range(width)), key=lambda r: r[0])
    if row[0] < width // 5 or column[0] < height // 5:
        print(f"{path}: no axis system found", file=sys.stderr)
        return 1
    x0, x1 = row[1], row[2]
    y0, y1 = column[1], column[2]
    mx, my = max(3, (x1 - x0) // 20), max(3, (y1 - y0) // 20)
    xs = range(x0 + mx, x1 - mx + 1)
    ys = range(y0 + my, y1 - my + 1)
    inked = sum(1 for x in xs if any(ink[y][x] for y in ys))
    if inked < 0.6 * len(xs):
        print(f"{path}: ink in {inked} of {len(xs)} columns inside the axis system "
              f"({x0}..{x1} x {y0}..{y1})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: curve_ink.py PNG")
    sys.exit(main(sys.argv[1]))

#!/usr/bin/python3
"""Where the cells of a georeferenced image must lie on a Mercator map.

map_cells.py PGM SCALE X0 Y0 X1 Y1 LONA LATA LONE LATE A D B E C F W H

PGM: the page rendered in greys; SCALE: its pixels per plot unit; (X0, Y0)
and (X1, Y1): the plot points of the map corners (LONA, LATA) and (LONE,
LATE). The map is placed linearly in longitude and in PROJ's Mercator y of
the latitude between the two corners. Image pixel (i, j) has its centre at
lon = A i + B j + C, lat = D i + E j + F and the grey 20 + 3 (j W + i).
Prints "bad N of M": the cell centres whose page pixel has another grey.
"""
import sys

import numpy as np
from pyproj import Transformer


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    w, h, top = int(parts[1]), int(parts[2]), int(parts[3])
    assert parts[0] == b"P5" and top == 255
    return np.frombuffer(parts[4][: w * h], dtype=np.uint8).reshape(h, w)


def main():
    page = read_pgm(sys.argv[1])
    scale, x0, y0, x1, y1, lona, lata, lone, late, a, d, b, e, c, f = map(float, sys.argv[2:17])
    w, h = int(sys.argv[17]), int(sys.argv[18])
    merc = Transformer.from_crs("+proj=lonlat +R=1", "+proj=merc +R=1", always_xy=True)
    _, ya = merc.transform(0.0, lata)
    _, ye = merc.transform(0.0, late)
    bad = 0
    for j in range(h):
        for i in range(w):
            lon, lat = a * i + b * j + c, d * i + e * j + f
            _, y = merc.transform(0.0, lat)
            px = x0 + (lon - lona) / (lone - lona) * (x1 - x0)
            py = y0 + (y - ya) / (ye - ya) * (y1 - y0)
            col, row = int(round(px * scale)), int(round(py * scale))
            grey = 20 + 3 * (j * w + i)
            if not (0 <= row < page.shape[0] and 0 <= col < page.shape[1]) or abs(int(page[row, col]) - grey) > 2:
                bad += 1
    print(f"bad {bad} of {w * h}")


main()

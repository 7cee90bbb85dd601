"""Contour lines and filled-band areas of a grid by contourpy, the oracle of
the contour tests.

    contourpy_oracle.py lines GRID LEVEL...
    contourpy_oracle.py areas GRID LEVEL...

GRID is a text file: nx and ny, then the nx x values, the ny y values and
the nx * ny values z[i * ny + j] (i along x, j along y). Cells are divided
into four triangles around their centre (quad_as_tri), as the library does.

lines: for each level, "level L N" and then for each of the N lines "line K"
followed by K lines "x y".
areas: the area of each band, from below the lowest level to above the
highest, one per line: "band k area".
"""
import sys

import numpy as np
from contourpy import FillType, LineType, contour_generator


def read_grid(path):
    with open(path) as f:
        values = f.read().split()
    nx, ny = int(values[0]), int(values[1])
    data = np.array([float(v) for v in values[2:]], dtype=np.float64)
    x = data[:nx]
    y = data[nx:nx + ny]
    z = data[nx + ny:nx + ny + nx * ny].reshape(nx, ny).T
    return x, y, z


def ring_area(points):
    x, y = points[:, 0], points[:, 1]
    return 0.5 * float(np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y))


def main():
    mode, path = sys.argv[1], sys.argv[2]
    levels = [float(v) for v in sys.argv[3:]]
    x, y, z = read_grid(path)
    if mode == "lines":
        gen = contour_generator(x, y, z, name="serial", quad_as_tri=True, line_type=LineType.Separate)
        for level in levels:
            lines = gen.lines(level)
            print("level %r %d" % (level, len(lines)))
            for line in lines:
                print("line %d" % len(line))
                for px, py in line:
                    print("%.9g %.9g" % (px, py))
        return
    gen = contour_generator(x, y, z, name="serial", quad_as_tri=True, fill_type=FillType.OuterOffset)
    low = min(float(np.min(z)), min(levels)) - 1.0
    high = max(float(np.max(z)), max(levels)) + 1.0
    bounds = [low] + sorted(levels) + [high]
    for k in range(len(bounds) - 1):
        points, offsets = gen.filled(bounds[k], bounds[k + 1])
        area = 0.0
        for pts, offs in zip(points, offsets):
            for a, b in zip(offs[:-1], offs[1:]):
                area += ring_area(pts[a:b])
        print("band %d %.12g" % (k, abs(area)))


if __name__ == "__main__":
    main()

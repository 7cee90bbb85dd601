"""Projects points of the unit sphere with PROJ (pyproj), the oracle of the
map projection tests.

usage: projection_oracle.py '<proj string>' < points
Each input line holds a longitude and a latitude in degrees; each output
line the projected x and y, or "nan nan" where PROJ has no result.
"""
import math
import sys

import pyproj


def main():
    target = pyproj.CRS(sys.argv[1])
    sphere = pyproj.CRS("+proj=longlat +R=1 +no_defs")
    transform = pyproj.Transformer.from_crs(sphere, target, always_xy=True)
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 2:
            continue
        x, y = transform.transform(float(parts[0]), float(parts[1]))
        if not (math.isfinite(x) and math.isfinite(y)):
            x = y = float("nan")
        print(f"{x:.9g} {y:.9g}")


main()

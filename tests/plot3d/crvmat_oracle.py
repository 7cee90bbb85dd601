"""Colours of the sub-cells of a colour matrix, computed with scipy.

    crvmat_oracle.py NX NY IXPTS IYPTS ZA ZE FIRST LAST Z...

The matrix (NX x NY values, the y index fastest) lies on the grid
x = 0 .. NX - 1, y = 0 .. NY - 1. Its values are interpolated bilinearly
(scipy's regular-grid interpolator) at every sub-grid point
x = i + k / IXPTS, y = j + l / IYPTS, the last grid row and column included,
and mapped linearly onto the colours FIRST .. LAST for ZA .. ZE. Prints one
line "x y colour near" per point; near is 1 when the value lies so close to
the border of two colours that single precision may fall on either side.
"""
import sys

import numpy as np
from scipy.interpolate import RegularGridInterpolator

nx, ny, ixpts, iypts = (int(v) for v in sys.argv[1:5])
za, ze = float(sys.argv[5]), float(sys.argv[6])
first, last = int(sys.argv[7]), int(sys.argv[8])
z = np.array([float(v) for v in sys.argv[9:]]).reshape(nx, ny)
f = RegularGridInterpolator((np.arange(nx), np.arange(ny)), z, method="linear")
xs = [i + k / ixpts for i in range(nx - 1) for k in range(ixpts)] + [nx - 1]
ys = [j + l / iypts for j in range(ny - 1) for l in range(iypts)] + [ny - 1]
per_unit = (last - first + 1) / (ze - za)
for x in xs:
    for y in ys:
        v = float(f([[x, y]])[0])
        product = (v - za) * per_unit + first
        colour = min(max(int(np.trunc(product)), first), last)
        near = abs(product - round(product)) < 1e-3
        print(f"{x:.6f} {y:.6f} {colour} {int(near)}")

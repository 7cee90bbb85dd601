# The surface job of bench/surface.vsl in matplotlib: plot_surface of the
# same 1000 x 1000 grid, lit and smoothly shaded, to PNG of 1200 x 900
# pixels.
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
from matplotlib import cm

i = np.arange(1000.0)
X, Y = np.meshgrid(i, i, indexing="ij")
Z = np.sin(0.01 * X) * np.cos(0.013 * Y)
fig = plt.figure(figsize=(12, 9), dpi=100)
ax = fig.add_subplot(projection="3d")
ax.plot_surface(X, Y, Z, rstride=1, cstride=1, cmap=cm.viridis, shade=True, antialiased=False, linewidth=0)
fig.savefig("surface_mpl.png")

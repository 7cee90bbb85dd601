# The colour-plot job of colour_plot.vsl with matplotlib: the same
# 1000 x 1000 matrix as coloured cells (pcolormesh) with a colour bar to
# PNG of 1200 x 900 pixels.
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

i = np.arange(1000)
z = np.sin(0.01 * i)[:, None] * np.cos(0.013 * i)[None, :]
fig, ax = plt.subplots(figsize=(12, 9), dpi=100)
mesh = ax.pcolormesh(i, i, z.T, vmin=-1, vmax=1, cmap="rainbow", shading="nearest")
fig.colorbar(mesh, ax=ax)
ax.set_xlabel("i")
ax.set_ylabel("j")
fig.savefig("colour_plot_py.png")

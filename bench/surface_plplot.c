/* The surface job of bench/surface.vsl in PLplot: plsurf3d of the same
   1000 x 1000 grid, z = sin(0.01 i) cos(0.013 j), shaded by one light source
   (no colouring by height), with a 3-D axis box, to PNG of 1200 x 900 pixels.
   PLplot lights the surface in its data units, so the grid's x and y run
   from -1 to 1 (as z does) rather than 0 to 999: over 0 to 999 every facet
   would face the light alike and the surface would come out in one colour.
   usage: bench_surface_plplot [OUTFILE]   (default surface_plplot.png) */
#include <math.h>
#include <stdio.h>

#include <plplot/plplot.h>

int main(int argc, char **argv) {
  const char *out = argc > 1 ? argv[1] : "surface_plplot.png";
  enum { kN = 1000 };
  static PLFLT x[kN], y[kN];
  PLFLT **z;
  for (int i = 0; i < kN; i++) x[i] = y[i] = 2.0 * i / (kN - 1) - 1.0;
  plsdev("pngcairo");
  plsfnam(out);
  plsetopt("geometry", "1200x900");
  plscolbg(255, 255, 255);
  plscol0(1, 0, 0, 0);
  plinit();
  plAlloc2dGrid(&z, kN, kN);
  for (int i = 0; i < kN; i++) {
    const double s = sin(0.01 * i);
    for (int j = 0; j < kN; j++) z[i][j] = s * cos(0.013 * j);
  }
  pladv(0);
  plvpor(0.0, 1.0, 0.0, 0.9);
  plwind(-1.0, 1.0, -0.9, 1.1);
  plcol0(1);
  plw3d(1.0, 1.0, 1.0, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0, 30.0, -40.0);
  plbox3("bnstu", "X", 0.4, 0, "bnstu", "Y", 0.4, 0, "bcdmnstuv", "Z", 0.5, 0);
  pllightsource(1.0, 1.0, 1.0);
  plsurf3d(x, y, (PLFLT_MATRIX)z, kN, kN, 0, NULL, 0);
  plFree2dGrid(z, kN, kN);
  plend();
  return 0;
}

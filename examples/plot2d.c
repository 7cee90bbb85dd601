/* plot2d.c: a complete 2-D plot: an axis system with a title and axis
   names, a sine curve, a spline through scattered points and a dashed
   second curve with symbols; to PNG, PDF and SVG. */
#include <math.h>
#include <stdio.h>

#include "velorc.h"

static void plot(const char *device) {
  float x[100], y[100], z[100];
  const float px[8] = {0.5f, 1.4f, 2.2f, 3.1f, 4.0f, 4.6f, 5.5f, 6.1f};
  const float py[8] = {0.2f, 0.9f, 0.4f, -0.6f, -0.2f, 0.7f, 0.1f, -0.4f};
  for (int i = 0; i < 100; ++i) {
    x[i] = 6.2831853f * i / 99;
    y[i] = sinf(x[i]);
    z[i] = 0.6f * cosf(x[i]);
  }
  metafl(device);

  velini();
  color("FORE");
  name("x", "X");
  name("f(x)", "Y");
  titlin("Curves and a spline", 2);
  graf(0, 6.5f, 0, 1, -1.2f, 1.2f, -1.2f, 0.4f);
  title();
  curve(x, y, 100);
  polcrv("SPLI");
  incmrk(1);
  marker(3);
  curve(px, py, 8);
  polcrv("LINE");
  dash();
  incmrk(10);
  marker(5);
  curve(x, z, 100);
  endgrf();
  velfin();
}

int main(void) {
  plot("png");
  plot("pdf");
  plot("svg");
  return 0;
}

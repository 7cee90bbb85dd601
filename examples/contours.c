/* contours.c: contour lines with labels beside shaded contours with a
   colour bar, of the same function on one page; to PNG, PDF and SVG. */
#include <math.h>

#include "velorc.h"

/* Samples one function on an N x N grid and draws it twice side by side, as lines and as filled
   bands. plot refills the shared static arrays for each format before the two drawing functions
   read them. */
#define N 60

static float xs[N], ys[N], zs[N * N];

static void make_function(void) {
  for (int i = 0; i < N; ++i) {
    xs[i] = 6.0f * i / (N - 1);
    ys[i] = 6.0f * i / (N - 1);
  }
  /* x is the outer index and y the inner one: zs[61] belongs to xs[1] and ys[1]. */
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      zs[i * N + j] = 2.0f * sinf(xs[i]) * cosf(ys[j] * 0.8f) + 0.15f * xs[i] * ys[j];
}

static void labelled_lines(void) {
  axspos(250, 1650);
  axslen(1100, 1100);
  titlin("Contour lines with labels", 2);
  graf(0, 6, 0, 1, 0, 6, 0, 1);
  title();
  height(25);
  labels("float", "contour");
  labdig(1, "contour");
  /* Eleven levels from -2.0 to 5.5, blue for even k and red for odd. */
  for (int k = 0; k < 11; ++k) {
    float level = -2.0f + 0.75f * k;
    if (k % 2 == 0)
      color("blue");
    else
      color("red");
    contur(xs, N, ys, N, zs, level);
  }
  color("fore");
  labels("none", "contour");
  endgrf();
}

static void shaded_with_colour_bar(void) {
  float levels[14];
  /* The levels run from -2.5 to 5.3; the colour axis below ends one step higher, at 5.9. */
  for (int k = 0; k < 14; ++k) levels[k] = -2.5f + 0.6f * k;
  axspos(1550, 1650);
  axslen(1000, 1100);
  titlin("Shaded contours", 2);
  graf3(0, 6, 0, 1, 0, 6, 0, 1, -2.5f, 5.9f, -2.5f, 1.4f);
  title();
  conshd(xs, N, ys, N, zs, levels, 14);
  endgrf();
}

static void plot(const char *device) {
  metafl(device);
  setpag("da4l");
  scrmod("REVERS");
  velini();
  complx();
  height(30);
  make_function();
  labelled_lines();
  shaded_with_colour_bar();
  velfin();
}

int main(void) {
  plot("png");
  plot("pdf");
  plot("svg");
  return 0;
}

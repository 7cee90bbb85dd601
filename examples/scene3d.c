/* scene3d.c: a small 3-D scene: a 3-D axis system seen from two sides, a
   labelled grid on the floor of the box drawn through grfini, a pyramid
   whose faces are projected with rel3pt and filled, and a turned copy of it
   placed with the object transformation; to PNG, PDF, PostScript and SVG. */
#include <stdio.h>

#include "velorc.h"

/* The pyramid: a square base of side 4 about (5, 5, 0) and its apex. */
static const float kBase[4][3] = {{3, 3, 0}, {7, 3, 0}, {7, 7, 0}, {3, 7, 0}};
static const float kApex[3] = {5, 5, 6};

/* Fills the triangle of three user points in colour; then its outline. */
static void face(const float *a, const float *b, const float *c, const char *colour) {
  const float *p[3] = {a, b, c};
  int nx[3], ny[3];
  for (int i = 0; i < 3; ++i) {
    float x, y;
    rel3pt(p[i][0], p[i][1], p[i][2], &x, &y);
    nx[i] = (int)(x + 0.5f);
    ny[i] = (int)(y + 0.5f);
  }
  color(colour);
  areaf(nx, ny, 3);
  color("fore");
  for (int i = 0; i < 3; ++i) line(nx[i], ny[i], nx[(i + 1) % 3], ny[(i + 1) % 3]);
}

static void pyramid(void) {
  static const char *colours[4] = {"red", "green", "blue", "orange"};
  for (int i = 0; i < 4; ++i) face(kBase[i], kBase[(i + 1) % 4], kApex, colours[i]);
}

static void floor_grid(void) {
  /* The floor of the box (z = -1): corners 1, 2 and 3 of the box. */
  grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  grid(1, 1);
  endgrf();
  grffin();
}

static void scene(int y, const char *title, float azimuth) {
  axspos(450, y);
  axslen(1200, 1200);
  view3d(azimuth, 25, 6, "ANGL");
  graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
  floor_grid();
  pyramid();
  /* A smaller copy, turned about the box's z axis and shifted up. */
  tr3scl(0.4f, 0.4f, 0.4f);
  tr3rot(0, 0, 45);
  tr3shf(0, 0, 4);
  pyramid();
  tr3res();
  endgrf();
  messag(title, 800, y - 1300);
}

static void plot(const char *device) {
  metafl(device);
  setpag("da4p");
  scrmod("REVERS");
  velini();
  errmod("PROT", "OFF");
  shdpat(16);
  height(30);
  scene(1400, "Seen from the front left", -30);
  scene(2850, "Seen from the right", 60);
  velfin();
}

int main(void) {
  plot("png");
  plot("pdf");
  plot("ps");
  plot("svg");
  return 0;
}

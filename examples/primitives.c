/* primitives.c: one drawing of lines, a dashed polyline of 250 points,
 * filled figures and outlines in several colours, written in one run to
 * three vector formats: velkor.ps (PostScript), velkor.hpg (HPGL) and
 * velkor.java (Java applet source). */
#include <stdio.h>

#include "velorc.h"

static void draw(void)
{
  static const char *colours[] = {"RED", "GREEN", "BLUE", "ORANGE", "CYAN", "MAGENTA"};
  int i;

  /* A fan of solid lines, one colour each, the width growing. */
  for (i = 0; i < 6; ++i) {
    color(colours[i]);
    linwid(1 + 2 * i);
    line(200, 300 + 60 * i, 1000, 200 + 90 * i);
  }
  linwid(1);

  /* A dashed damped wave of 250 points. */
  color("FORE");
  dash();
  {
    /* (c, s) turns by 0.1 rad a step and shrinks by 0.6 % (no libm). */
    float c = 250.0f, s = 0.0f;
    xmove(200.0f, 1200.0f);
    for (i = 1; i < 250; ++i) {
      float c2 = 0.994f * (0.995004f * c - 0.0998334f * s);
      s = 0.994f * (0.0998334f * c + 0.995004f * s);
      c = c2;
      xdraw(200.0f + 4.0f * (float)i, 1200.0f - s);
    }
  }
  solid();

  /* Filled sectors and a full disc in colour, outlines of polygons. */
  sector(1500, 600, 0, 250, 0.0f, 120.0f, intrgb(1.0f, 0.2f, 0.2f));
  sector(1500, 600, 0, 250, 120.0f, 240.0f, intrgb(0.2f, 0.8f, 0.2f));
  sector(1500, 600, 100, 250, 240.0f, 360.0f, intrgb(0.2f, 0.3f, 1.0f));
  {
    static const int xs[6] = {2520, 2410, 2190, 2080, 2190, 2410};
    static const int ys[6] = {600, 791, 791, 600, 409, 409};
    color("YELLOW");
    areaf(xs, ys, 6);
  }
  color("CYAN");
  ellips(2300, 1400, 300, 150);
  /* rectangles: an outline, a filled one and one with round corners */
  color("GREEN");
  rectan(200, 1700, 500, 250);
  recfll(800, 1700, 500, 250, intrgb(1.0f, 0.5f, 0.0f));
  color("MAGENTA");
  rndrec(1400, 1700, 500, 250, 3);
  color("FORE");
}

int main(void)
{
  static const char *devices[] = {"POST", "HPGL", "JAVA"};
  int k;

  filmod("DELETE"); /* a second run replaces the files */
  for (k = 0; k < 3; ++k) {
    metafl(devices[k]);
    velini();
    draw();
    velfin();
  }
  return 0;
}

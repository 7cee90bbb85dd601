/* charts.c: a gallery of charts on one page: curves with a legend, grouped
   and stacked bar graphs, a 2-D pie with labels and an exploded 3-D pie;
   to PNG, PDF and SVG. */
#include <math.h>
#include <stdio.h>

#include "velorc.h"

/* Draws five charts on one page and repeats the page for each output format. plot opens the
   device, calls the three drawing functions and closes it with velfin; each chart sets its own
   position and size and ends with endgrf. Settings such as colour, bar grouping and labels are
   library state that carries over, so the functions put several of them back after use. */
static void curves_with_legend(void) {
  float x[60], s[60], c[60];
  char cbuf[3 * 16];
  for (int i = 0; i < 60; ++i) {
    /* Dividing by 59 rather than 60 puts the last point on 2 pi. */
    x[i] = 6.2831853f * i / 59;
    s[i] = sinf(x[i]);
    c[i] = cosf(x[i]);
  }
  axspos(250, 1000);
  axslen(1100, 700);
  titlin("Curves and a legend", 2);
  graf(0, 6.5f, 0, 1, -1.5f, 1.5f, -1.5f, 0.5f);
  title();
  chncrv("LINE");
  curve(x, s, 60);
  curve(x, c, 60);
  incmrk(-1);
  marker(15);
  /* Reuses c for the product, so the cosine curve has to be drawn before this loop. */
  for (int i = 0; i < 60; ++i) c[i] = 0.5f * s[i] * c[i];
  curve(x, c, 60);
  incmrk(0);
  /* Three entries of 16 characters; the longest text, "sin(x)cos(x)/2", takes 14. */
  legini(cbuf, 3, 16);
  leglin(cbuf, "sin(x)", 1);
  leglin(cbuf, "cos(x)", 2);
  leglin(cbuf, "sin(x)cos(x)/2", 3);
  legtit("Functions");
  legend(cbuf, 7);
  endgrf();
}

static void bar_graphs(void) {
  float x[4] = {1, 2, 3, 4}, zero[4] = {0, 0, 0, 0};
  float a[4] = {3, 5, 2, 6}, b[4] = {4, 2, 5, 3}, top[4];
  axspos(1650, 1000);
  axslen(1100, 700);
  titlin("Grouped bars", 2);
  graf(0, 5, 0, 1, 0, 8, 0, 2);
  title();
  bargrp(2, 0.2f);
  shdpat(16);
  color("red");
  bars(x, zero, a, 4);
  color("blue");
  bars(x, zero, b, 4);
  color("fore");
  /* Ends the grouping, or the stacked bars below would be grouped too. */
  bargrp(1, 0);
  endgrf();

  axspos(250, 1950);
  axslen(1100, 650);
  titlin("Stacked bars", 2);
  graf(0, 5, 0, 1, 0, 12, 0, 2);
  title();
  labels("DELT", "BAR");
  labpos("CENT", "BAR");
  shdpat(16);
  color("green");
  bars(x, zero, a, 4);
  /* The second series starts at a and ends at a + b: the first bar runs from 3 to 7. */
  for (int i = 0; i < 4; ++i) top[i] = a[i] + b[i];
  color("orange");
  bars(x, a, top, 4);
  color("fore");
  labels("NONE", "BAR");
  endgrf();
}

static void pies(void) {
  float v[5] = {12, 7, 5, 9, 3};
  char cbuf[5 * 8];
  legini(cbuf, 5, 8);
  leglin(cbuf, "North", 1);
  leglin(cbuf, "East", 2);
  leglin(cbuf, "South", 3);
  leglin(cbuf, "West", 4);
  leglin(cbuf, "Middle", 5);
  axspos(1650, 1950);
  axslen(450, 450);
  shdpat(16);
  chnpie("COLO");
  labpos("EXTE", "PIE");
  piegrf(cbuf, 1, v, 5);
  endgrf();

  axspos(2400, 1950);
  axslen(450, 450);
  chnpie("BOTH");
  pietyp("3D");
  pieexp();
  labels("NONE", "PIE");
  /* No legend lines are passed here, hence the blank text and the count of 0. */
  piegrf(" ", 0, v, 5);
  endgrf();
}

static void plot(const char *device) {
  metafl(device);
  setpag("da4l");
  scrmod("REVERS");
  velini();
  complx();
  height(30);
  curves_with_legend();
  bar_graphs();
  pies();
  velfin();
}

int main(void) {
  plot("png");
  plot("pdf");
  plot("svg");
  return 0;
}

/* quickplots.c: each quick plot once, a whole page per call: a curve, a
   scatter plot, a bar graph and a pie chart, to PNG, PDF and SVG (files
   qplot.png, qplsca.pdf, ...). */
#include <math.h>
#include <stdio.h>

#include "velorc.h"

static void one(const char *name, const char *device) {
  float x[40], y[40], bars[12], pie[5] = {4, 2, 3, 1, 2.5f};
  char file[32];
  for (int i = 0; i < 40; ++i) {
    x[i] = 0.25f * i;
    y[i] = sinf(x[i]) * expf(-0.2f * x[i]);
  }
  for (int i = 0; i < 12; ++i) bars[i] = 3 + 2 * sinf(0.6f * i);
  snprintf(file, sizeof file, "%s.%s", name, device);
  metafl(device);
  setfil(file);
  scrmod("REVERS");
  if (name[3] == 'o') qplot(x, y, 40);
  if (name[3] == 's') qplsca(x, y, 40);
  if (name[3] == 'b') qplbar(bars, 12);
  if (name[3] == 'p') qplpie(pie, 5);
}

int main(void) {
  const char *names[] = {"qplot", "qplsca", "qplbar", "qplpie"};
  const char *devices[] = {"png", "pdf", "svg"};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) one(names[i], devices[j]);
  return 0;
}

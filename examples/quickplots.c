/* quickplots.c: each quick plot once, a whole page per call: a curve, a
   scatter plot, a bar graph, a pie chart and a matrix as coloured cells,
   to PNG, PDF and SVG (files qplot.png, qplsca.pdf, ...). */
#include <math.h>
#include <stdio.h>

#include "velorc.h"

static void one(const char *name, const char *device) {
  float x[40], y[40], bars[12], pie[5] = {4, 2, 3, 1, 2.5f}, cells[12 * 9];
  char file[32];
  for (int i = 0; i < 40; ++i) {
    x[i] = 0.25f * i;
    y[i] = sinf(x[i]) * expf(-0.2f * x[i]);
  }
  for (int i = 0; i < 12; ++i) bars[i] = 3 + 2 * sinf(0.6f * i);
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 9; ++j) cells[i * 9 + j] = sinf(0.5f * i) * cosf(0.4f * j);
  snprintf(file, sizeof file, "%s.%s", name, device);
  metafl(device);
  setfil(file);
  scrmod("REVERS");
  if (name[3] == 'o') qplot(x, y, 40);
  if (name[3] == 's') qplsca(x, y, 40);
  if (name[3] == 'b') qplbar(bars, 12);
  if (name[3] == 'p') qplpie(pie, 5);
  if (name[3] == 'c') qplclr(cells, 12, 9);
}

int main(void) {
  const char *names[] = {"qplot", "qplsca", "qplbar", "qplpie", "qplclr"};
  const char *devices[] = {"png", "pdf", "svg"};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) one(names[i], devices[j]);
  return 0;
}

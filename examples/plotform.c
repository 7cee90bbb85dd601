/* plotform.c: a dialog form that drives a plot. The left column holds the
   plot's parameters (the function, its frequency, the number of points, a
   grid) and a Plot button; the right column a draw widget into which the
   plot is drawn each time Plot is pressed. OK ends the form; the values
   chosen are printed at the end. */
#include <math.h>
#include <stdio.h>

#include "velorc.h"

static int id_function, id_frequency, id_points, id_grid, id_draw;

static void draw_plot(int id) {
  float x[401], y[401];
  int n = gwgint(id_points);
  float k = gwgflt(id_frequency);
  const int function = gwglis(id_function);
  (void)id;
  if (n < 2) n = 2;
  if (n > 401) n = 401;
  for (int i = 0; i < n; ++i) {
    x[i] = 6.2831853f * i / (n - 1);
    y[i] = function == 2 ? cosf(k * x[i]) : function == 3 ? sinf(k * x[i]) * expf(-0.3f * x[i]) : sinf(k * x[i]);
  }
  setxid(id_draw, "WIDGET");
  metafl("XWIN");
  velini();
  erase();
  pagera();
  name("x", "X");
  name("f(x)", "Y");
  graf(0, 6.5f, 0, 1, -1.2f, 1.2f, -1.2f, 0.4f);
  if (gwgbut(id_grid)) grid(1, 1);
  color("RED");
  curve(x, y, n);
  color("FORE");
  endgrf();
  velfin();
}

int main(void) {
  swgtit("Plot parameters");
  swghlp("Choose a function, its frequency and the number of points,|then press Plot.");
  const int form = wgini("HORI");
  const int left = wgbas(form, "VERT");
  const int right = wgbas(form, "VERT");

  wglab(left, "Function:");
  id_function = wgdlis(left, "sin(kx)|cos(kx)|damped sin(kx)", 1);
  wglab(left, "Frequency k:");
  swgopt("FLOA", "VERI");
  id_frequency = wgtxt(left, "1.5");
  wglab(left, "Points:");
  swgopt("INTE", "VERI");
  id_points = wgtxt(left, "200");
  swgopt("NONE", "VERI");
  id_grid = wgbut(left, "Grid", 1);
  const int plot = wgpbut(left, "Plot");
  wgok(left);

  swgdrw(0.75f);
  id_draw = wgdraw(right);
  swgcbk(plot, draw_plot);
  swgcbk(id_function, draw_plot);
  reawgt();
  draw_plot(plot);
  wgfin();

  char text[257];
  gwgtxt(id_frequency, text);
  printf("function %d, frequency %s, %d points, grid %d\n", gwglis(id_function), text, gwgint(id_points),
         gwgbut(id_grid));
  return 0;
}

/* user.c: a program of a library user: plots a sine curve in an axis
   system into velkor.png in the working folder. */
#include <math.h>
#include <velorc.h>

int main(void) {
  float x[100], y[100];
  for (int i = 0; i < 100; ++i) {
    x[i] = i * 360.0f / 99;
    y[i] = sinf(x[i] * 3.14159265f / 180);
  }
  metafl("png");
  velini();
  graf(0, 360, 0, 90, -1, 1, -1, 0.5);
  curve(x, y, 100);
  velfin();
  return 0;
}

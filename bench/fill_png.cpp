// fill_png.cpp: the C program that does what bench/fill.vsl does: two
// arrays of 1,000,000 points filled in a loop, plotted to PNG. The
// interpreter benchmark (vsl_loop) measures the script against it.
#include <cmath>
#include <vector>

#include "velorc.h"

int main() {
  constexpr int n = 1000000;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[static_cast<std::size_t>(i)] = static_cast<float>(i);
    y[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(0.001 * i));
  }
  metafl("PNG");
  setfil("fill.png");
  velini();
  name("X-axis", "X");
  name("Y-axis", "Y");
  graf(0, 1000000, 0, 200000, -1, 1, -1, 0.5f);
  curve(x.data(), y.data(), n);
  velfin();
  return 0;
}

// curve: 1,000,000 points inside the scaling, to a memory raster without a file and to a
// PNG file, in nanoseconds per point.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "velorc.h"

namespace {

double run(const char* device, const std::vector<float>& x, const std::vector<float>& y) {
  metafl(device);
  filmod("DELE");
  velini();
  graf(0, 1, 0, 0.1f, -1.1f, 1.1f, -1, 0.5f);
  const auto t0 = std::chrono::steady_clock::now();
  curve(x.data(), y.data(), static_cast<int>(x.size()));
  endgrf();
  const auto t1 = std::chrono::steady_clock::now();
  velfin();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(x.size());
}

}  // namespace

int main() {
  constexpr int n = 1000000;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(i) / n;
    y[i] = std::sin(x[i] * 60.0f);
  }
  unit(0);
  const double none = run("VIRT", x, y);
  const double png = run("PNG", x, y);
  std::printf("curve, %d points: memory raster without a file %.1f ns/point, PNG %.1f ns/point (ratio %.2f)\n", n, none, png,
              png / none);
  return 0;
}

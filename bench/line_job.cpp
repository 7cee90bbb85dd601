// bench_line_job: the standard line job, one run per call, for the
// benchmark table of bench/run.sh: 1,000,000 points x = i, y = sin(0.001 i)
// with an axis system and axis names, drawn to one device.
//   usage: bench_line_job png|png-aa|ps|eps|svg|pdf OUTFILE
// png-aa is an RGB raster with smoothed lines. Raster pages are
// 1200 x 900 pixels.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "velorc.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_line_job png|png-aa|ps|eps|svg|pdf OUTFILE\n");
    return 2;
  }
  const char* job = argv[1];
  const bool smooth = std::strcmp(job, "png-aa") == 0;
  const char* device = smooth ? "png" : job;
  constexpr int n = 1000000;
  std::unique_ptr<float[]> xs(new float[n]), ys(new float[n]);
  float* x = xs.get();
  float* y = ys.get();
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(i);
    y[i] = static_cast<float>(std::sin(0.001 * i));
  }
  filmod("DELE");
  metafl(device);
  setfil(argv[2]);
  if (std::strcmp(device, "png") == 0) winsiz(1200, 900);
  if (smooth) imgfmt("RGB");
  velini();
  if (smooth) linmod("ON", "SMOOTH");
  name("i", "X");
  name("sin(0.001 i)", "Y");
  graf(0.0f, 1.0e6f, 0.0f, 2.0e5f, -1.1f, 1.1f, -1.0f, 0.5f);
  color("BLUE");
  curve(x, y, n);
  velfin();
  return 0;
}

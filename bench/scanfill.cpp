// bench_scanfill: spans per second of the scan fill for a full-page polygon
// at step 1 and a 1000-vertex star, against a plain loop that writes the
// same number of spans (the limit no fill can beat).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/context.h"
#include "pen/scanfill.h"

namespace {

std::uint64_t g_spans = 0;
float g_sink = 0;

void count_span(vk::PlotContext*, const float* xs, const float*) {
  ++g_spans;
  g_sink += xs[0] - xs[1];
}

vk::PlotContext* g_ctx = nullptr;
std::vector<float> g_x, g_y;

void fill_once() {
  const int n = static_cast<int>(g_x.size());
  std::vector<std::uint32_t> vchain(n + 1), cchain(1001);
  std::vector<float> cross(1000);
  vk::qqscnfil(g_ctx, n, g_x.data(), g_y.data(), 1.0f, n + 1, vchain.data(), 1000, cross.data(), 1001,
               cchain.data(), count_span);
}

void report(const char* what, int repeats) {
  g_spans = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) fill_once();
  const double fill = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::uint64_t spans = g_spans;
  // The plain limit: the same spans handed to the callback from a loop.
  const auto t1 = std::chrono::steady_clock::now();
  float xs[2] = {10, 0}, ys[2] = {0, 0};
  for (std::uint64_t i = 0; i < spans; ++i) {
    ys[0] = ys[1] = static_cast<float>(i);
    count_span(g_ctx, xs, ys);
  }
  const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  std::printf("%-28s %10.0f spans/s  (%llu spans; %.1fx the plain callback loop)\n", what,
              static_cast<double>(spans) / fill, static_cast<unsigned long long>(spans),
              plain > 0 ? fill / plain : 0.0);
}

}  // namespace

int main() {
  static vk::PlotContext ctx{};
  g_ctx = &ctx;
  ctx.pattern_type = 1;
  g_x = {0, 2969, 2969, 0};
  g_y = {0, 0, 2099, 2099};
  report("full page, step 1", 200);
  const int points = 1000;
  g_x.assign(points, 0);
  g_y.assign(points, 0);
  for (int i = 0; i < points; ++i) {
    const double a = 2 * M_PI * i / points;
    const double r = i % 2 ? 400.0 : 1000.0;
    g_x[i] = static_cast<float>(1500 + r * std::cos(a));
    g_y[i] = static_cast<float>(1050 + r * std::sin(a));
  }
  report("1000-vertex star, step 1", 50);
  std::printf("(checksum %g)\n", static_cast<double>(g_sink));
  return 0;
}

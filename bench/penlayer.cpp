// bench_penlayer: ns per point of a 1,000,000-point polyline through the pen
// layer (pattern walk, buffer of 100, clip test, device move/draw) into the
// GKSVEL writer and into the null device, against a plain loop that copies
// the same points into a buffer of 100 (the limit no pen layer can beat).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/context.h"
#include "device/driver.h"
#include "pen/pen.h"
#include "velorc.h"

namespace {

constexpr int kPoints = 1000000;
std::vector<float> g_x, g_y;
float g_sink = 0;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double through_pen(vk::PlotContext* ctx) {
  const auto t0 = std::chrono::steady_clock::now();
  vk::qqmove(ctx, g_x[0], g_y[0]);
  for (int i = 1; i < kPoints; ++i) vk::qqdraw(ctx, g_x[i], g_y[i]);
  vk::qqflush(ctx);
  return seconds_since(t0);
}

double plain_copy() {
  float bx[100], by[100];
  int n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kPoints; ++i) {
    bx[n] = g_x[i];
    by[n] = g_y[i];
    if (++n == 100) {
      g_sink += bx[99] + by[0];
      n = 0;
    }
  }
  g_sink += n;
  return seconds_since(t0);
}

double ns(double s) { return s * 1e9 / kPoints; }

}  // namespace

int main() {
  g_x.resize(kPoints);
  g_y.resize(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    g_x[i] = 100.0f + static_cast<float>(i % 2700);
    g_y[i] = 200.0f + static_cast<float>((i * 7) % 1700);
  }
  char dir[] = "/tmp/velkor_bench_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;

  metafl("GKSV");
  filmod("DELETE");
  velini();
  vk::PlotContext* ctx = vk::qqcurctx();
  if (!ctx || ctx->level != 1) return 1;
  const double gks = through_pen(ctx);
  const auto* open = ctx->device_driver;
  ctx->device_driver = &vk::kNullDriver;
  const double null = through_pen(ctx);
  ctx->device_driver = open;
  const double plain = plain_copy();
  velfin();
  if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);

  std::printf("pen layer into GKSVEL   %8.1f ns/point\n", ns(gks));
  std::printf("pen layer into null     %8.1f ns/point\n", ns(null));
  std::printf("plain copy of points    %8.1f ns/point\n", ns(plain));
  std::printf("GKSVEL / null           %8.2fx\n", null > 0 ? gks / null : 0.0);
  std::printf("null / plain copy       %8.2fx\n", plain > 0 ? null / plain : 0.0);
  std::printf("(checksum %g)\n", static_cast<double>(g_sink));
  return 0;
}

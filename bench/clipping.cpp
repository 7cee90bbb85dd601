// bench_clipping: nanoseconds per segment of the pen layer's flush for
// 1,000,000 segments of which half cross the clip window (rectangle and
// circle), and for thick lines of width 8 and 100. Each figure is compared
// with the same segments drawn wholly inside the window without clipping
// work: the plain limit of the flush and the device call.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "core/context.h"
#include "device/driver.h"
#include "pen/pen.h"

namespace {

std::uint64_t g_calls = 0;
float g_sink = 0;

void count_line(vk::PlotContext*, float x, float y, int) {
  ++g_calls;
  g_sink += x - y;
}

constexpr vk::DeviceDriver kCounting = {.name = "count", .line = count_line};

constexpr int kSegments = 1'000'000;

// Two-point polylines: even ones inside the window, odd ones crossing it.
void make_segments(std::vector<float>& v, bool all_inside) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> in(600, 1400), out(-500, 2500);
  v.resize(4 * static_cast<std::size_t>(kSegments));
  for (int i = 0; i < kSegments; ++i) {
    float* s = &v[4 * static_cast<std::size_t>(i)];
    s[0] = in(rng), s[1] = in(rng);
    if (all_inside || i % 2 == 0) {
      s[2] = in(rng), s[3] = in(rng);
    } else {
      s[2] = out(rng) < 1000 ? -300 : 2300;  // leaves through the left or the right
      s[3] = out(rng);
    }
  }
}

double run(vk::PlotContext* ctx, const std::vector<float>& v, int count) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    const float* s = &v[4 * static_cast<std::size_t>(i)];
    vk::qqnewpl(ctx, s[0], s[1]);
    vk::qqaddpt(ctx, s[2], s[3]);
  }
  vk::qqflush(ctx);
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return t * 1e9 / count;
}

}  // namespace

int main() {
  static vk::PlotContext ctx{};
  ctx.device_driver = &kCounting;
  ctx.units_factor = 1;
  ctx.line_cap = 2;
  ctx.line_join = 0;
  ctx.miter_limit = 2;
  ctx.clip_x2 = 2000;
  ctx.clip_y2 = 2000;

  std::vector<float> inside, crossing;
  make_segments(inside, true);
  make_segments(crossing, false);

  ctx.line_width = 1;
  const double plain = run(&ctx, inside, kSegments);
  ctx.clip_x1 = ctx.clip_y1 = 500;
  ctx.clip_x2 = ctx.clip_y2 = 1500;
  const double rect = run(&ctx, crossing, kSegments);
  ctx.circle_clip = 1;
  ctx.circle_x = ctx.circle_y = 1000;
  ctx.circle_radius = 500;
  const double circ = run(&ctx, crossing, kSegments);
  ctx.circle_clip = 0;

  std::printf("%-36s %8.1f ns/segment\n", "inside, no clipping (the limit)", plain);
  std::printf("%-36s %8.1f ns/segment  (%.2fx the limit)\n", "half crossing the rectangle", rect, rect / plain);
  std::printf("%-36s %8.1f ns/segment  (%.2fx the limit)\n", "half crossing the circle", circ, circ / plain);
  for (int width : {8, 100}) {
    ctx.line_width = width;
    const int n = width > 50 ? kSegments / 10 : kSegments;
    const double thick = run(&ctx, crossing, n);
    std::printf("%-36s %8.1f ns/segment  (%.2fx the limit)\n",
                width == 8 ? "thick width 8, half crossing" : "thick width 100, half crossing", thick,
                thick / plain);
  }
  std::printf("(%llu device calls)\n", static_cast<unsigned long long>(g_calls + (g_sink > 0 ? 0 : 0)));
  return 0;
}

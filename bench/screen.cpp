// bench_screen: the screen driver in headless mode, an 853 x 603 window:
// 1,000,000 line segments through the polyline buffer and 100,000 filled
// polygons, in ns per primitive, each against a plain loop that writes the
// same number of pixels straight into a buffer (the limit no drawer beats).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/screen_state.h"
#include "platform/window.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Writes n pixels into a buffer of the window's size, row after row.
double plain_pixels(std::uint64_t n, int w, int h) {
  // The vector is zeroed here, before the clock starts, so the loop does not pay for the first
  // touch of its memory.
  std::vector<std::uint32_t> buf(static_cast<std::size_t>(w) * h);
  const auto t0 = Clock::now();
  std::size_t i = 0;
  for (std::uint64_t k = 0; k < n; ++k) {
    buf[i] = static_cast<std::uint32_t>(k);
    if (++i == buf.size()) i = 0;
  }
  const double t = seconds_since(t0);
  // Printing one element makes the result of the loop observable, so the compiler cannot drop the
  // writes.
  std::printf("  (plain loop checksum %u)\n", buf[n % buf.size()]);
  return t;
}

}  // namespace

int main() {
  // Comes before the window is opened, so that none appears on a display.
  vk::platform::set_headless(true);
  vk::PlotContext* ctx = vk::qqgetctx(0, 0, "bench");
  ctx->device_number = 72;
  int depth = 0, w = 0, h = 0;
  if (vk::qqwopen(ctx, 72, 2969, 2099, 2, 0, 0, 853, 603, &depth, 0, &w, &h, 0, 0) != 0) return 1;
  std::int32_t table[256];
  // A grey ramp: the factor repeats i in three bytes, so 128 becomes 0x808080 and the order of the
  // channels does not matter.
  for (int i = 0; i < 256; ++i) table[i] = i * 0x010101;
  vk::qqwvlt(ctx, 1, table);
  vk::qqwcolour(ctx, 255);

  std::srand(7);
  constexpr int kSegments = 1000000;
  // A chain of n segments needs n + 1 points, as each inner point ends one segment and starts the
  // next.
  std::vector<int> xs(kSegments + 1), ys(kSegments + 1);
  std::uint64_t line_pixels = 0;
  for (int i = 0; i <= kSegments; ++i) {
    xs[i] = std::rand() % w;
    ys[i] = std::rand() % h;
    // A line covers one pixel per step along its longer direction, plus the start: from (10, 10)
    // to (14, 12) that is max(4, 2) + 1 = 5. Shared end points count in both segments.
    if (i > 0) line_pixels += static_cast<std::uint64_t>(std::max(std::abs(xs[i] - xs[i - 1]), std::abs(ys[i] - ys[i - 1])) + 1);
  }
  auto t0 = Clock::now();
  vk::qqwline(ctx, xs[0], ys[0], 3);
  for (int i = 1; i <= kSegments; ++i) vk::qqwline(ctx, xs[i], ys[i], 2);
  // Segments may still be waiting in the polyline buffer, so the flush must come before the clock
  // is read.
  vk::qqwflush(ctx, 1);
  const double lines = seconds_since(t0);
  const double lines_plain = plain_pixels(line_pixels, w, h);
  std::printf("segments  %8.1f ns/segment  (%llu pixels; %.1fx the plain pixel loop)\n", lines * 1e9 / kSegments,
              static_cast<unsigned long long>(line_pixels), lines_plain > 0 ? lines / lines_plain : 0.0);

  constexpr int kFills = 100000;
  // Corners of all squares are prepared before the timing starts; square i occupies elements 4 * i
  // to 4 * i + 3.
  std::vector<float> fx(kFills * 4), fy(kFills * 4);
  std::uint64_t fill_pixels = 0;
  for (int i = 0; i < kFills; ++i) {
    const float cx = static_cast<float>(std::rand() % w), cy = static_cast<float>(std::rand() % h);
    const float r = static_cast<float>(5 + std::rand() % 40);
    const float qx[4] = {cx - r, cx + r, cx + r, cx - r}, qy[4] = {cy - r, cy - r, cy + r, cy + r};
    std::copy(qx, qx + 4, fx.begin() + 4 * i);
    std::copy(qy, qy + 4, fy.begin() + 4 * i);
    // The side is 2r and the area 4r², with r from 5 to 44: 100 to 7744 pixels.
    fill_pixels += static_cast<std::uint64_t>(4 * r * r);
  }
  t0 = Clock::now();
  for (int i = 0; i < kFills; ++i) vk::qqwpoly(ctx, &fx[4 * i], &fy[4 * i], 4);
  const double fills = seconds_since(t0);
  const double fills_plain = plain_pixels(fill_pixels, w, h);
  std::printf("fills     %8.1f ns/fill     (%llu pixels; %.1fx the plain pixel loop)\n", fills * 1e9 / kFills,
              static_cast<unsigned long long>(fill_pixels), fills_plain > 0 ? fills / fills_plain : 0.0);
  vk::qqwfree(ctx, ctx->device_record);
  return 0;
}

// shapes.cpp: rectangles, rounded rectangles, filled rectangles and points
// in plot coordinates, the free polyline draw-to connpt and revscr, which
// swaps the background and foreground entries of the colour table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "pen/group.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

// Fills a rectangle given in already flipped coordinates. Pending pen output is flushed first, and
// the current colour is set again afterwards.
void qqrecfll(PlotContext* ctx, float x, float y, float w, float h, std::int32_t colour) {
  const std::int32_t saved = ctx->current_colour;
  qqflush(ctx);
  // A negative size spans the other way from the corner.
  const float x2 = x + w - 1, y2 = y + h - 1;
  // The far corner is inclusive: x 100 with w 10 fills 100 to 109, and with w -10 it fills 89 to
  // 100.
  qqdrfill(ctx, std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2), colour);
  qqdcolour(ctx, saved);
}

void qqrndrec(PlotContext* ctx, int x, int y, int w, int h, int iopt) {
  // Adding the results, instead of joining them with ||, runs all three checks even if the first
  // fails.
  if (qqchkrng(ctx, w, 1, 32000) + qqchkrng(ctx, h, 1, 32000) + qqchkrng(ctx, iopt, 0, 9) != 0) return;
  if (iopt == 0) return rectan(x, y, w, h);
  // The radius is iopt ninths of half the shorter side: for 200 by 100, iopt 9 gives 50 and iopt 3
  // about 16.7.
  const float r = std::min(w / 2.0f * iopt / 9.0f, h / 2.0f * iopt / 9.0f);
  const float s = ctx->circle_step > 0 ? ctx->circle_step : 10.0f;
  // Steps in a quarter circle, its arc length over the step size. With fewer than 4 the corner is
  // not worth rounding and a plain rectangle is drawn.
  int m = qqsatint(r * 3.14159265358979 / 2.0 / s);
  if (m > 400) m = 400;
  if (m < 4) return rectan(x, y, w, h);
  // Each quarter writes at most m + 2 points and the closing point adds one, which fits. The
  // buffer holds all x values, then all y values.
  const std::size_t cap = 4 * (static_cast<std::size_t>(m) + 10);
  std::unique_ptr<float[]> buf(new (std::nothrow) float[2 * cap]);
  if (!buf) return qqwarnc(ctx, 53);
  float* px = buf.get();
  float* py = px + cap;
  // The flip comes after the calls of rectan, which are given y as the caller passed it.
  const float fx = static_cast<float>(x), fy = static_cast<float>(qqyflip(ctx, y));
  const float cx[4] = {fx + r, fx + w - 1 - r, fx + w - 1 - r, fx + r};
  const float cy[4] = {fy + r, fy + r, fy + h - 1 - r, fy + h - 1 - r};
  constexpr double pi = 3.14159265358979;
  std::size_t n = 0;
  const double dt = pi / (2.0 * m);
  for (int q = 0; q < 4; ++q) {
    // The quarters run from pi down to -pi, clockwise on the page from the left edge: top left,
    // top right, bottom right, bottom left, in the order of the centres.
    const double from = (1.0 - q / 2.0) * pi, to = (1.0 - (q + 1) / 2.0) * pi;
    // Counted steps: a float angle accumulating -dt can miss the end.
    for (int k = 0; k <= m && n + 2 < cap; ++k) {
      const double t = from - k * dt;
      if (t < to - 1e-9) break;
      px[n] = cx[q] + r * static_cast<float>(std::cos(t));
      py[n++] = cy[q] - r * static_cast<float>(std::sin(t));
    }
    px[n] = cx[q] + r * static_cast<float>(std::cos(to));
    py[n++] = cy[q] - r * static_cast<float>(std::sin(to));
  }
  px[n] = px[0], py[n++] = py[0];
  const bool group = qqgrpauto(ctx);
  if (group) qqgroup(ctx, kGroupBegin);
  if (ctx->area_outline == 1) qqpolyln(ctx, px, py, static_cast<int>(n));
  if (ctx->pattern_type != 0) qqdfill(ctx, px, py, static_cast<int>(n));
  if (group) qqgroup(ctx, kGroupEnd);
}

}  // namespace vk

using namespace vk;

extern "C" {

void rectan(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqgetctx(1, 3, "rectan");
  if (!ctx) return;
  if (nw == 0 || nh == 0) return qqwarni(ctx, 2, nw == 0 ? nw : nh);
  // Computed in 64 bits because nx + nw may overflow an int; qqsatint then brings the corner back
  // into int.
  const std::int64_t x2 = static_cast<std::int64_t>(nx) + nw - 1, y2 = static_cast<std::int64_t>(ny) + nh - 1;
  const int xs[4] = {nx, qqsatint(static_cast<double>(x2)), qqsatint(static_cast<double>(x2)), nx};
  const int ys[4] = {ny, ny, qqsatint(static_cast<double>(y2)), qqsatint(static_cast<double>(y2))};
  areaf(xs, ys, 4);
}

void rndrec(int nx, int ny, int nw, int nh, int iopt) {
  PlotContext* ctx = qqgetctx(1, 3, "rndrec");
  if (!ctx) return;
  qqrndrec(ctx, nx, ny, nw, nh, iopt);
}

void recfll(int nx, int ny, int nw, int nh, int ncol) {
  PlotContext* ctx = qqgetctx(1, 3, "recfll");
  if (!ctx) return;
  qqrecfll(ctx, static_cast<float>(nx), static_cast<float>(qqyflip(ctx, ny)), static_cast<float>(nw),
           static_cast<float>(nh), ncol);
}

void point(int nx, int ny, int nw, int nh, int ncol) {
  PlotContext* ctx = qqgetctx(1, 3, "point");
  if (!ctx) return;
  const float x = static_cast<float>(nx), y = static_cast<float>(qqyflip(ctx, ny));
  // The rectangle is centred on the point, and the sign of a size is ignored: nx 100 with nw 5
  // spans 97.5 to 102.5.
  const float hw = std::fabs(nw / 2.0f), hh = std::fabs(nh / 2.0f);
  const std::int32_t saved = ctx->current_colour;
  qqflush(ctx);
  qqdrfill(ctx, x - hw, y - hh, x + hw, y + hh, ncol);
  qqdcolour(ctx, saved);
}

void connpt(float x, float y) {
  PlotContext* ctx = qqgetctx(1, 3, "connpt");
  if (!ctx) return;
  // Flipped in float, which keeps fractions of y, and only while no user primitive is active.
  if (ctx->page_origin_bottom == 1 && ctx->user_primitive_active == 0) y = ctx->page_height - y;
  qqdraw(ctx, x, y);
}

void revscr(void) {
  PlotContext* ctx = qqgetctx(1, 3, "revscr");
  if (!ctx) return;
  // The foreground entry depends on the table: 1 for table 0, 15 for table 7, otherwise 255. A
  // second call with the same table swaps the entries back.
  const int fg = ctx->table_id == 0 ? 1 : ctx->table_id == 7 ? 15 : 255;
  std::swap(ctx->colour_table[0], ctx->colour_table[fg]);
  if (qqcurdrv(ctx)->caps & kCapRecolour)
    qqdcolour(ctx, ctx->current_colour);
  else
    qqdvlt(ctx);
}

}  // extern "C"

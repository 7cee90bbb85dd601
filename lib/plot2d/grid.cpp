// grid.cpp: grid lines of the current axis system: lines at and between
// the labels of rectangular systems, circles and radial lines of polar
// systems (grdpol), and the lines of constant resistance and reactance of
// Smith charts.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "pen/clip.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

namespace {

// A distance in plot units from the centre to the converted user point
// (r, 0): the radius of r whatever direction polmod gives the angle 0.
int radius_of(PlotContext* ctx, float r, int cx, int cy) {
  float px, py;
  qqu2plot(ctx, r, 0, &px, &py);
  return qqsatint(std::hypot(static_cast<double>(qqsatrnd(px)) - cx, static_cast<double>(qqsatrnd(py)) - cy) + 0.5);
}

// A Smith-chart line of n points from (x1, y1) to (x2, y2) in user
// coordinates, converted point by point.
void smith_line(PlotContext* ctx, float x1, float y1, float x2, float y2, int n) {
  if (ctx->axis_system_type != 4) return qqwarn(ctx, 35, "No call to GRAFR before");
  // The line needs two points because the step divides by n - 1. The negated comparisons refuse a
  // NaN in x as well as a negative x; y may have either sign.
  if (n < 2 || !(x1 >= 0) || !(x2 >= 0)) return qqwarnc(ctx, 2);
  for (int k = 0; k < n; ++k) {
    // The difference is taken in double, so two large floats of opposite sign cannot overflow.
    // With x1 = 0, x2 = 2 and n = 5, k = 1 gives 0.5 and k = 4 gives 2.
    const float x = static_cast<float>(k * (static_cast<double>(x2) - x1) / (n - 1) + x1);
    const float y = static_cast<float>(k * (static_cast<double>(y2) - y1) / (n - 1) + y1);
    float px, py;
    qqu2plot(ctx, x, y, &px, &py);
    if (k == 0)
      qqmove(ctx, px, py);
    else
      qqdraw(ctx, px, py);
  }
  qqflush(ctx);
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void grdpol(int ncirc, int nsect) {
  PlotContext* ctx = qqgetctx(2, 3, "grdpol");
  if (!ctx) return;
  // A negative count only warns: the tests for > 0 below skip that half and the other half is
  // still drawn.
  if (ncirc < 0) qqwarni(ctx, 2, ncirc);
  if (nsect < 0) qqwarni(ctx, 2, nsect);
  if (ctx->axis_log[0] == 1 || ctx->axis_log[1] == 1) return qqwarn(ctx, 103, "Non linear scaling");
  const bool polar = ctx->axis_system_type == 1;
  if (!polar) {
    // The negated test also refuses a NaN bound.
    constexpr float eps = 1e-35f;
    const float* r = ctx->user_range;
    if (!(r[0] - eps <= 0 && 0 <= r[1] + eps && r[2] - eps <= 0 && 0 <= r[3] + eps))
      return qqwarn(ctx, 104, "No origin found in axis system scaling");
  }
  // All refusals come before this point, so no return can leave the pattern or the clip setting
  // changed.
  const std::int32_t pattern = ctx->shading_pattern;
  if (pattern != 0) qqshdpat(ctx, 0);
  int cx = ctx->axis_origin_x, cy = ctx->axis_origin_y;
  if (!polar) {
    float px, py;
    qqu2plot(ctx, 0, 0, &px, &py);
    cx = qqsatrnd(px), cy = qqsatrnd(py);
    qqclip(ctx, 0);
  }
  if (ncirc > 0) {
    // ncirc circles fall in one label step. With a step of 0.5, ncirc = 2 and x_end = 1, d is 0.25
    // and n is 4; the 0.0001 lets a quotient of 3.99995 still count as 4.
    const double d = static_cast<double>(ctx->x_label_step) / ncirc;
    const double n = std::trunc(ctx->x_end / d + 0.0001);
    if (n > kMaxTicks) {
      // Only the circles are dropped; the radial lines follow under their own limit.
      qqwarn(ctx, 2, "Too many grid circles: none drawn");
    } else if (n >= 1) {
      for (int k = 1; k <= static_cast<int>(n); ++k) {
        const int radius = radius_of(ctx, static_cast<float>(k * d), cx, cy);
        if (radius != 0) qqellarc(ctx, cx, cy, radius, radius, 0, 360, 0, 1, 0);
      }
    }
  }
  if (nsect > 0) {
    if (nsect > kMaxTicks) {
      qqwarn(ctx, 2, "Too many grid lines: none drawn");
    } else {
      const double r = radius_of(ctx, ctx->x_end, cx, cy);
      const double rad = ctx->pi / 180;
      for (int k = 1; k <= nsect; ++k) {
        // With nsect = 4 the angles are 90, 180, 270 and 360 degrees, the last standing for 0. The
        // sine is subtracted because plot y grows downwards.
        const double w = k * 360.0 / nsect * rad;
        qqsegmnt(ctx, cx, cy, qqsatint(cx + r * std::cos(w)), qqsatint(cy - r * std::sin(w)));
      }
    }
  }
  // Pending lines are flushed before the clip setting and the pattern they were drawn with change.
  qqflush(ctx);
  if (!polar) qqclip(ctx, 1);
  if (pattern != 0) qqshdpat(ctx, pattern);
}

void grid(int igrid, int jgrid) {
  PlotContext* ctx = qqgetctx(2, 3, "grid");
  if (!ctx) return;
  if (igrid < 0) qqwarni(ctx, 2, igrid);
  if (jgrid < 0) qqwarni(ctx, 2, jgrid);
  if (ctx->axis_system_type == 1) {
    // A label step of 30 degrees gives 12 steps per turn; jgrid = 2 then asks grdpol for 24 radial
    // lines.
    const double per_turn = std::trunc(360.0 / ctx->y_label_step + 0.5);
    const double sectors = per_turn * jgrid;
    // A product beyond int, or a NaN, becomes kMaxTicks + 1, which grdpol refuses with its warning
    // instead of receiving an undefined cast.
    return grdpol(igrid, std::fabs(sectors) < 2147483647.0 ? static_cast<int>(sectors) : kMaxTicks + 1);
  }
  if (ctx->axis_system_type == 4) return qqwarn(ctx, 35, "Routine does not work for GRAFR");
  const int lx = ctx->axis_length[0], ly = ctx->axis_length[1];
  qqclip(ctx, 0);
  // Grid lines are drawn as ticks as long as the other axis: ly = 1000 gives a tick length of
  // -999.
  qqticks(ctx, ctx->x_start, ctx->x_end, ctx->x_label_origin, ctx->x_label_step, lx, 1 - ly, 1 - ly, igrid,
          ctx->axis_pos_x, ctx->axis_pos_y, ctx->axis_log[0], 0, 1);
  qqticks(ctx, ctx->y_start, ctx->y_end, ctx->y_label_origin, ctx->y_label_step, ly, lx - 1, lx - 1, jgrid,
          ctx->axis_pos_x, ctx->axis_pos_y, ctx->axis_log[1], 0, 2);
  qqflush(ctx);
  qqclip(ctx, 1);
}

// Holds x at zre and lets y run from zimg1 to zimg2; gridim does the reverse.
void gridre(float zre, float zimg1, float zimg2, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "gridre");
  if (ctx) smith_line(ctx, zre, zimg1, zre, zimg2, n);
}

void gridim(float zimg, float zre1, float zre2, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "gridim");
  if (ctx) smith_line(ctx, zre1, zimg, zre2, zimg, n);
}

}  // extern "C"

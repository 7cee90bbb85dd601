// scaling.cpp: the scaling of the current axis system, the conversion of
// user coordinates to plot coordinates, the clip window of an axis system
// and its hand-over to the devices.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/context.h"
#include "core/kernel.h"
#include "device/primitives.h"
#include "device/screen_state.h"
#include "device/plotfile.h"
#include "device/ps.h"
#include "plot2d/map.h"
#include "plot2d/plot2d.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

namespace {

// Largest plot coordinate, of either sign, that the rectangular conversion gives. It lies well
// inside the int range; polar and smith do not apply it.
constexpr float kPlotLimit = 1000000.0f;

// Infinities are held as well: the logarithm of 0 is minus infinity, which ends at -1000000 on an
// axis with a positive factor.
float limit(float v) {
  if (v > kPlotLimit) return kPlotLimit;
  if (v < -kPlotLimit) return -kPlotLimit;
  return v;  // NaN passes
}

// The rectangular formula of both conversions.
inline void rectangular(const PlotContext* ctx, float x, float y, float* px, float* py) {
  // On a logarithmic axis x_start is an exponent, so the logarithm of x is compared with it: start
  // 0, factor 100 and origin 200 put x = 1000 at 500. A value of 0 or less takes the substitute
  // exponent if one is set.
  if (ctx->axis_log[0] == 1) x = (x <= 0 && ctx->neg_log_set == 1) ? ctx->neg_log_exponent : std::log10(x);
  // The same for y. Plot y grows downwards, so the formula below subtracts from the origin and
  // larger values lie higher on the page.
  if (ctx->axis_log[1] == 1) y = (y <= 0 && ctx->neg_log_set == 1) ? ctx->neg_log_exponent : std::log10(y);
  *px = limit((x - ctx->x_start) * ctx->x_factor + ctx->plot_origin_x);
  *py = limit(ctx->plot_origin_y - (y - ctx->y_start) * ctx->y_factor);
}

// Here x is the radius and y the angle in radians, measured around the axis origin.
void polar(const PlotContext* ctx, float x, float y, float* px, float* py) {
  const float r = ctx->x_factor * x;
  // polar_zero counts quarter turns: 1 puts the zero direction at the top.
  const float zero = static_cast<float>(ctx->polar_zero) * ctx->pi * 0.5f;
  // Sense 1 runs the angle clockwise: with the zero at the right, a quarter turn becomes three
  // quarters and points down.
  const float a = ctx->polar_sense == 1 ? zero + (2 * ctx->pi - y) : zero + y;
  *px = std::cos(a) * r + static_cast<float>(ctx->axis_origin_x);
  *py = static_cast<float>(ctx->axis_origin_y) - std::sin(a) * r;
}

// Adding 1 moves the range -1 to 1 of the coefficient to 0 to 2, so u = -1 falls on the plot
// origin and u = 1 lies two factors to its right.
void smith(const PlotContext* ctx, float x, float y, float* px, float* py) {
  float u, v;
  qqrefco(ctx, x, y, &u, &v);
  *px = (u + 1) * ctx->x_factor + ctx->plot_origin_x;
  *py = ctx->plot_origin_y - (v + 1) * ctx->y_factor;
}

}  // namespace

// Reflection coefficient (z - 1) / (z + 1) of the point; on an admittance
// chart the point is inverted first. The poles give fixed results.
void qqrefco(const PlotContext* ctx, float x, float y, float* u, float* v) {
  constexpr float eps = 1e-35f;
  float zr = x, zi = y;
  if (ctx->smith_kind == 1) {
    // The inverse of x + iy is (x - iy) / s. Near s = 0 it grows without bound, and the
    // coefficient tends to 1, the fixed result here.
    const float s = x * x + y * y;
    if (s < eps) {
      *u = 1, *v = 0;
      return;
    }
    zr = x / s, zi = -y / s;
  }
  // Squared distance of the point from -1, the pole of the formula. For the point 0 + 1i it is 2,
  // and the result is u = 0, v = 1.
  const float d = (zr + 1) * (zr + 1) + zi * zi;
  if (d < eps) {
    *u = -1, *v = 0;
    return;
  }
  *u = ((zr - 1) * (zr + 1) + zi * zi) / d;
  *v = ((zr + 1) * zi - zi * (zr - 1)) / d;
}

// Stores the scaling that the conversions below read. The axis lengths, positions and logarithm
// flags must be set before the call, because the factors and origins are derived from them here.
void qqsetscl(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye,
              float yor, float ystep) {
  const float ends[2][2] = {{xa, xe}, {ya, ye}};
  for (int i = 0; i < 2; ++i) {
    const float a = ends[i][0], e = ends[i][1];
    // Plot units per user unit. An axis of 1001 points has 1000 steps, so 0 to 10 gives a factor
    // of 100. The ends must differ, as their difference is the divisor; a falling axis gives a
    // negative factor.
    const float factor = static_cast<float>(ctx->axis_length[i] - 1) / (e - a);
    float lo, hi;
    // user_range holds user values, not exponents. With automatic scaling they come from the
    // stored minimum and maximum, otherwise from powers of ten: ends 1 and 3 give 10 and 1000.
    if (ctx->axis_log[i] == 1 && ctx->auto_set[i] == 1) {
      lo = ctx->auto_min[i];
      hi = ctx->auto_max[i];
    } else if (ctx->axis_log[i] == 1) {
      lo = std::pow(10.0f, a);
      hi = std::pow(10.0f, e);
    } else {
      lo = a;
      hi = e;
    }
    // The range is kept in rising order even for a falling axis; the start and end fields below
    // keep the direction.
    if (hi < lo) std::swap(lo, hi);
    ctx->user_range[2 * i] = lo;
    ctx->user_range[2 * i + 1] = hi;
    if (i == 0) {
      ctx->x_start = a, ctx->x_end = e, ctx->x_factor = factor;
      ctx->plot_origin_x = static_cast<float>(ctx->axis_pos_x);
      ctx->x_label_origin = xor_, ctx->x_label_step = xstep;
    } else {
      ctx->y_start = a, ctx->y_end = e, ctx->y_factor = factor;
      ctx->plot_origin_y = static_cast<float>(ctx->axis_pos_y);
      ctx->y_label_origin = yor, ctx->y_label_step = ystep;
    }
  }
}

// Type 1 is polar and 4 is smith. The rest are treated as rectangular, including maps, whose
// projection is applied only by qqpos2pt.
void qqu2plot(PlotContext* ctx, float x, float y, float* px, float* py) {
  switch (ctx->axis_system_type) {
    case 1: polar(ctx, x, y, px, py); return;
    case 4: smith(ctx, x, y, px, py); return;
    default: rectangular(ctx, x, y, px, py); return;
  }
}

// The array form of qqu2plot. It picks the formula once for all points and must give the same
// results, so a change to one belongs in the other.
void qqu2plotn(PlotContext* ctx, const float* x, const float* y, float* px, float* py, int n) {
  switch (ctx->axis_system_type) {
    case 1:
      for (int i = 0; i < n; ++i) polar(ctx, x[i], y[i], &px[i], &py[i]);
      return;
    case 4:
      for (int i = 0; i < n; ++i) smith(ctx, x[i], y[i], &px[i], &py[i]);
      return;
    default:
      if (ctx->axis_log[0] == 1 || ctx->axis_log[1] == 1) {
        for (int i = 0; i < n; ++i) rectangular(ctx, x[i], y[i], &px[i], &py[i]);
        return;
      }
      // Linear axes: rectangular's formula without the logarithms.
      {
        // The local copies spare the loop from rereading the context, which the compiler must
        // otherwise do because px and py could point into it.
        const float xs = ctx->x_start, xf = ctx->x_factor, xo = ctx->plot_origin_x;
        const float ys = ctx->y_start, yf = ctx->y_factor, yo = ctx->plot_origin_y;
        for (int i = 0; i < n; ++i) {
          px[i] = limit((x[i] - xs) * xf + xo);
          py[i] = limit(yo - (y[i] - ys) * yf);
        }
      }
      return;
  }
}

void qqpos2pt(PlotContext* ctx, float x, float y, float* px, float* py) {
  // Only a map axis system projects: a projection chosen for a later 3-D
  // or rectangular system does not.
  if (ctx->axis_system_type == 2 && ctx->projection_code != 0) {
    map_to_plot(ctx, x, y, px, py);
    return;
  }
  qqu2plot(ctx, x, y, px, py);
}

// Derives the clip window from the axis position and the lengths w and h. The position is the
// lower left corner, so x grows from it and y is counted upwards by subtraction.
void qqclpwin(PlotContext* ctx, int w, int h) {
  // Sums in 64 bits, held to the int range: positions and lengths may
  // each lie near its ends.
  const std::int64_t sx = ctx->page_origin_x, sy = ctx->page_origin_y;
  const std::int64_t m = ctx->grace_margin;
  const std::int64_t x0 = ctx->axis_pos_x, y0 = ctx->axis_pos_y;
  auto held = [](std::int64_t v) { return qqsatint(static_cast<double>(v)); };
  ctx->grace_in_force = ctx->grace_margin;
  // The margin widens the window on each side, and the page edges limit it. With no page origin or
  // margin, position (300, 1500) and size 1000 by 800 give x 300 to 1299 and y 701 to 1500, ends
  // included.
  ctx->axis_clip_x1 = held(std::max<std::int64_t>(sx + x0 - m, 0));
  ctx->axis_clip_y1 = held(std::max<std::int64_t>(sy + y0 - h + 1 - m, 0));
  ctx->axis_clip_x2 = held(std::min<std::int64_t>(sx + x0 + w - 1 + m, ctx->page_width));
  ctx->axis_clip_y2 = held(std::min<std::int64_t>(sy + y0 + m, ctx->page_height));
  // The right and top edges leave out the page origin and the margin, unlike the window above.
  ctx->axis_right = held(x0 + w - 1);
  ctx->axis_top = held(y0 - h + 1);
  ctx->circle_x = static_cast<float>(sx + x0) + static_cast<float>(w) * 0.5f;
  ctx->circle_y = static_cast<float>(sy + y0) - static_cast<float>(h) * 0.5f;
  // Half the shorter side, so the circle fits inside the axis box before the margin is added.
  ctx->circle_radius = 0.5f * static_cast<float>(std::min(w, h)) + static_cast<float>(m);
}

// Only a NaN differs from itself. Unless nan_mode is 1 the answer is 0 even for a NaN, and callers
// then treat it as an ordinary value.
int qqisnan(const PlotContext* ctx, float v) { return (ctx->nan_mode == 1 && v != v) ? 1 : 0; }

}  // namespace vk

using namespace vk;

extern "C" void pos2pt(float x, float y, float* xp, float* yp) {
  PlotContext* ctx = qqcurctx();
  float px = 0, py = 0;
  // Without a context there is no scaling: the point stays where it is.
  if (!ctx) {
    px = x, py = y;
  } else {
    qqpos2pt(ctx, x, y, &px, &py);
    // With the page origin at the bottom, y is turned round for the caller: on a page 2100 high,
    // 600 becomes 1500. While a user primitive is active it stays in the internal direction.
    if (ctx->page_origin_bottom == 1 && ctx->user_primitive_active == 0)
      py = static_cast<float>(ctx->page_height) - py;
  }
  if (xp) *xp = px;
  if (yp) *yp = py;
}

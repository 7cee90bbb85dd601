// scaling.cpp: the scaling of the current axis system, the conversion of
// user coordinates to plot coordinates, the clip window of an axis system
// and its hand-over to the devices.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/context.h"
#include "core/kernel.h"
#include "device/devtable.h"
#include "pen/primitives.h"
#include "device/screen_state.h"
#include "device/plotfile.h"
#include "device/ps.h"
#include "plot2d/plot2d.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr float kPlotLimit = 1000000.0f;

float limit(float v) {
  if (v > kPlotLimit) return kPlotLimit;
  if (v < -kPlotLimit) return -kPlotLimit;
  return v;  // NaN passes
}

// The rectangular formula of both conversions.
inline void rectangular(const PlotContext* ctx, float x, float y, float* px, float* py) {
  if (ctx->axis_log[0] == 1) x = (x <= 0 && ctx->neg_log_set == 1) ? ctx->neg_log_exponent : std::log10(x);
  if (ctx->axis_log[1] == 1) y = (y <= 0 && ctx->neg_log_set == 1) ? ctx->neg_log_exponent : std::log10(y);
  *px = limit((x - ctx->x_start) * ctx->x_factor + ctx->plot_origin_x);
  *py = limit(ctx->plot_origin_y - (y - ctx->y_start) * ctx->y_factor);
}

void polar(const PlotContext* ctx, float x, float y, float* px, float* py) {
  const float r = ctx->x_factor * x;
  const float zero = static_cast<float>(ctx->polar_zero) * ctx->pi * 0.5f;
  const float a = ctx->polar_sense == 1 ? zero + (2 * ctx->pi - y) : zero + y;
  *px = std::cos(a) * r + static_cast<float>(ctx->axis_origin_x);
  *py = static_cast<float>(ctx->axis_origin_y) - std::sin(a) * r;
}

void smith(const PlotContext* ctx, float x, float y, float* px, float* py) {
  float u, v;
  qqrefco(ctx, x, y, &u, &v);
  *px = (u + 1) * ctx->x_factor + ctx->plot_origin_x;
  *py = ctx->plot_origin_y - (v + 1) * ctx->y_factor;
}

// The pixel rectangle of the screen and the raster: options 11 to 14, then
// option 33 with the mode.
void pixel_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int e) {
  const float k = ctx->device_scale;
  std::int32_t a = x1 - e, b = y1 - e, c = x2 + e, d = y2 + e;
  if (ctx->page_rotation == 1) {
    const std::int32_t w = ctx->page_width;
    const std::int32_t v[4] = {b, w - a, d, w - c};
    a = v[0], b = v[1], c = v[2], d = v[3];
  }
  const std::int32_t v[4] = {qqsatint(a * k + 0.5) + e, qqsatint(b * k + 0.5) + e,
                             qqsatint(c * k + 0.5) - e, qqsatint(d * k + 0.5) - e};
  for (int i = 0; i < 4; ++i) {
    std::intptr_t value = v[i];
    qqwopt(ctx, 11 + i, &value, 1);
  }
  std::intptr_t m = mode;
  qqwopt(ctx, 33, &m, 1);
}

bool is_pixel_device(int n) { return n < 100 || (n >= 601 && n <= 700); }

}  // namespace

// Reflection coefficient (z - 1) / (z + 1) of the point; on an admittance
// chart the point is inverted first. The poles give fixed results.
void qqrefco(const PlotContext* ctx, float x, float y, float* u, float* v) {
  constexpr float eps = 1e-35f;
  float zr = x, zi = y;
  if (ctx->smith_kind == 1) {
    const float s = x * x + y * y;
    if (s < eps) {
      *u = 1, *v = 0;
      return;
    }
    zr = x / s, zi = -y / s;
  }
  const float d = (zr + 1) * (zr + 1) + zi * zi;
  if (d < eps) {
    *u = -1, *v = 0;
    return;
  }
  *u = ((zr - 1) * (zr + 1) + zi * zi) / d;
  *v = ((zr + 1) * zi - zi * (zr - 1)) / d;
}

void qqsetscl(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye,
              float yor, float ystep) {
  const float ends[2][2] = {{xa, xe}, {ya, ye}};
  for (int i = 0; i < 2; ++i) {
    const float a = ends[i][0], e = ends[i][1];
    const float factor = static_cast<float>(ctx->axis_length[i] - 1) / (e - a);
    float lo, hi;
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

void qqu2plot(PlotContext* ctx, float x, float y, float* px, float* py) {
  switch (ctx->axis_system_type) {
    case 1: polar(ctx, x, y, px, py); return;
    case 4: smith(ctx, x, y, px, py); return;
    default: rectangular(ctx, x, y, px, py); return;
  }
}

void qqpos2pt(PlotContext* ctx, float x, float y, float* px, float* py) {
  // Map systems are converted by the projections of the map layer; until a
  // map system exists every other system takes the branches of qqu2plot.
  qqu2plot(ctx, x, y, px, py);
}

void qqclpwin(PlotContext* ctx, int w, int h) {
  // Sums in 64 bits, held to the int range: positions and lengths may
  // each lie near its ends.
  const std::int64_t sx = ctx->page_origin_x, sy = ctx->page_origin_y;
  const std::int64_t m = ctx->grace_margin;
  const std::int64_t x0 = ctx->axis_pos_x, y0 = ctx->axis_pos_y;
  auto held = [](std::int64_t v) { return qqsatint(static_cast<double>(v)); };
  ctx->grace_in_force = ctx->grace_margin;
  ctx->axis_clip_x1 = held(std::max<std::int64_t>(sx + x0 - m, 0));
  ctx->axis_clip_y1 = held(std::max<std::int64_t>(sy + y0 - h + 1 - m, 0));
  ctx->axis_clip_x2 = held(std::min<std::int64_t>(sx + x0 + w - 1 + m, ctx->page_width));
  ctx->axis_clip_y2 = held(std::min<std::int64_t>(sy + y0 + m, ctx->page_height));
  ctx->axis_right = held(x0 + w - 1);
  ctx->axis_top = held(y0 - h + 1);
  ctx->circle_x = static_cast<float>(sx + x0) + static_cast<float>(w) * 0.5f;
  ctx->circle_y = static_cast<float>(sy + y0) - static_cast<float>(h) * 0.5f;
  ctx->circle_radius = 0.5f * static_cast<float>(std::min(w, h)) + static_cast<float>(m);
}

void qqclip(PlotContext* ctx, int mode) {
  qqflush(ctx);
  if (ctx->clip_border == 2 || ctx->plane_projection != 0) return;
  const bool none = ctx->clip_mode == 1 || ctx->no_clipping == 1;
  if (mode == 0) {
    ctx->saved_clip[0] = ctx->clip_x1;
    ctx->saved_clip[1] = ctx->clip_y1;
    ctx->saved_clip[2] = ctx->clip_x2;
    ctx->saved_clip[3] = ctx->clip_y2;
    if (none) return;
    if (ctx->clip_mode == 2 || ctx->axis_system_type == 1) {
      ctx->circle_clip = 1;
    } else if (ctx->projection_code >= 30 && ctx->projection_code <= 39 && ctx->map_circle == 1 &&
               ctx->clip_mode == 0) {
      ctx->circle_clip = 1;
    } else {
      ctx->circle_clip = 0;
      ctx->clip_x1 = std::max(ctx->clip_x1, ctx->axis_clip_x1);
      ctx->clip_y1 = std::max(ctx->clip_y1, ctx->axis_clip_y1);
      ctx->clip_x2 = std::min(ctx->clip_x2, ctx->axis_clip_x2);
      ctx->clip_y2 = std::min(ctx->clip_y2, ctx->axis_clip_y2);
    }
  } else {
    if (none) return;
    ctx->clip_x1 = ctx->saved_clip[0];
    ctx->clip_y1 = ctx->saved_clip[1];
    ctx->clip_x2 = ctx->saved_clip[2];
    ctx->clip_y2 = ctx->saved_clip[3];
    ctx->circle_clip = 0;
  }
  const int n = ctx->device_number;
  if (n == 221 || n == 231 || (n >= 501 && n <= 600)) {
    qqdevclp(ctx, ctx->clip_x1, ctx->clip_y1, ctx->clip_x2, ctx->clip_y2, mode);
  } else if (is_pixel_device(n) && ctx->device_record) {
    const int e = (mode == 0 && ctx->grace_in_force == -1) ? 1 : 0;
    pixel_clip(ctx, ctx->clip_x1, ctx->clip_y1, ctx->clip_x2, ctx->clip_y2, mode, e);
  }
}

void qqdevclp(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode) {
  const int n = ctx->device_number;
  const float k = ctx->device_scale;
  if (n == 221 || n == 231 || is_pixel_device(n)) {
    if (ctx->device_record) pixel_clip(ctx, x1, y1, x2, y2, mode, 0);
  } else if (n == 511) {
    if (mode == 0) {
      qqdline(ctx, static_cast<float>(x1), static_cast<float>(y1), 16);
      qqdline(ctx, static_cast<float>(x2), static_cast<float>(y2), 17);
      qqdline(ctx, 0, 0, 18);
    } else {
      qqdline(ctx, k != 0 ? 1.0f / k : 1.0f, 0, 18);
    }
  } else if (n >= 501 && n <= 600) {
    qqpsline(ctx, 0, 0, 9);
    qqtbuf(ctx, "initclip ", 9);
    if (mode != 0) return;
    std::int32_t v[4];
    if (ctx->page_width > ctx->page_height && ctx->page_rotation != 2) {
      v[0] = y1, v[1] = x1, v[2] = y2, v[3] = x2;
    } else {
      v[0] = x1, v[1] = ctx->page_height - y1, v[2] = x2, v[3] = ctx->page_height - y2;
    }
    char item[80];
    std::snprintf(item, sizeof item, "%d %d %d %d clp ", qqsatint(v[0] * k + 0.5), qqsatint(v[1] * k + 0.5),
                  qqsatint(v[2] * k + 0.5), qqsatint(v[3] * k + 0.5));
    qqtbuf(ctx, item, static_cast<int>(std::strlen(item)));
  }
}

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
    if (ctx->page_origin_bottom == 1 && ctx->user_primitive_active == 0)
      py = static_cast<float>(ctx->page_height) - py;
  }
  if (xp) *xp = px;
  if (yp) *yp = py;
}

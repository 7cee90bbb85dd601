// transform.cpp: the conversions between user, box, view and plot
// coordinates of 3-D axis systems, and the public routines that return them.
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "velorc.h"

namespace vk {

namespace {

float to_box(const PlotContext* ctx, int i, float v) {
  if (ctx->axis_log[i] == 1) v = std::log10(v);
  const float len = ctx->box3d_size[i];
  return (v - ctx->ax3_min[i]) * len / (ctx->ax3_max[i] - ctx->ax3_min[i]) - len / 2;
}

float to_user(const PlotContext* ctx, int i, float b) {
  const float len = ctx->box3d_size[i];
  const float v = (ctx->ax3_max[i] - ctx->ax3_min[i]) * (b + len / 2) / len + ctx->ax3_min[i];
  return ctx->axis_log[i] == 1 ? std::pow(10.0f, v) : v;
}

// The page-origin flip of the public routines (the rule of qqyflip, kept in
// reals).
float flip_y(const PlotContext* ctx, float py) {
  if (ctx->page_origin_bottom == 1 && !ctx->user_primitive_active) return static_cast<float>(ctx->page_height) - py;
  return py;
}

// Box point to plot coordinates, no clipping. A point in the viewer's own
// plane has no image: it is reported at the box centre's place.
void box_to_plot(const PlotContext* ctx, float bx, float by, float bz, float* px, float* py) {
  float x, y, z, w;
  qqmat4(ctx, bx, by, bz, &x, &y, &z, &w);
  if (w == 0 || !std::isfinite(w)) {
    *px = ctx->view_centre_x;
    *py = ctx->view_centre_y;
    return;
  }
  view_to_plot(ctx, x, y, w, px, py);
}

}  // namespace

void qqu2box(const PlotContext* ctx, float x, float y, float z, float* bx, float* by, float* bz) {
  *bx = to_box(ctx, 0, x);
  *by = to_box(ctx, 1, y);
  *bz = to_box(ctx, 2, z);
}

void apply_object_transform(const PlotContext* ctx, float* x, float* y, float* z) {
  if (ctx->object_transform_on == 0) return;
  const float* m = ctx->object_matrix;
  const float p[3] = {*x, *y, *z};
  float out[3];
  for (int i = 0; i < 3; ++i) out[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
  *x = out[0];
  *y = out[1];
  *z = out[2];
}

void qqu2boxt(const PlotContext* ctx, float x, float y, float z, float* bx, float* by, float* bz) {
  qqu2box(ctx, x, y, z, bx, by, bz);
  apply_object_transform(ctx, bx, by, bz);
}

void qqu2boxa(const PlotContext* ctx, float* x, float* y, float* z, int n) {
  for (int i = 0; i < n; ++i) qqu2boxt(ctx, x[i], y[i], z[i], &x[i], &y[i], &z[i]);
}

void qqbox2u(const PlotContext* ctx, float bx, float by, float bz, float* x, float* y, float* z) {
  *x = to_user(ctx, 0, bx);
  *y = to_user(ctx, 1, by);
  *z = to_user(ctx, 2, bz);
}

void qqmat4(const PlotContext* ctx, float bx, float by, float bz, float* x, float* y, float* z, float* w) {
  const float* m = ctx->view_mx;
  float out[4];
  for (int i = 0; i < 4; ++i) out[i] = m[4 * i] * bx + m[4 * i + 1] * by + m[4 * i + 2] * bz + m[4 * i + 3];
  *x = out[0];
  *y = out[1];
  *z = out[2];
  *w = out[3];
}

int qqoutvol(float x, float y, float z, float w) {
  // Written as "not inside" so that a coordinate that is not a number counts
  // as outside.
  const bool inside = x + w >= 0 && w - x >= 0 && y + w >= 0 && w - y >= 0 && z >= 0 && w - z >= 0;
  return inside ? 0 : 1;
}

int qqboxcod(const PlotContext* ctx, float bx, float by, float bz, int code[3]) {
  const float p[3] = {bx, by, bz};
  int out = 0;
  for (int i = 0; i < 3; ++i) {
    const float h = ctx->box3d_size[i] / 2;
    code[i] = p[i] < -h ? 1 : p[i] > h ? 3 : 2;
    if (code[i] != 2) ++out;
  }
  return out;
}

void view_to_plot(const PlotContext* ctx, float x, float y, float w, float* px, float* py) {
  *px = ctx->view_centre_x + ctx->view_scale * x / w;
  *py = ctx->view_centre_y - ctx->view_scale * y / w;
}

void plot_to_pixel(const PlotContext* ctx, float px, float py, float* rx, float* ry) {
  const float f = ctx->zbuffer_raster_scale * ctx->device_scale;
  const float x = px + static_cast<float>(ctx->page_origin_x), y = py + static_cast<float>(ctx->page_origin_y);
  if (ctx->page_rotation == 1) {
    *rx = f * y;
    *ry = f * (static_cast<float>(ctx->page_width) - x);
  } else {
    *rx = f * x;
    *ry = f * y;
  }
}

bool qqu2page(const PlotContext* ctx, float x, float y, float z, float* px, float* py) {
  float bx, by, bz, vx, vy, vz, w;
  qqu2box(ctx, x, y, z, &bx, &by, &bz);
  qqmat4(ctx, bx, by, bz, &vx, &vy, &vz, &w);
  if (!(w > 0)) return false;
  view_to_plot(ctx, vx, vy, w, px, py);
  *py = flip_y(ctx, *py);
  return true;
}

}  // namespace vk

using namespace vk;

namespace {

PlotContext* level3(const char* name) { return qqgetctx(3, 3, name); }

// One coordinate of a user point in box units (0 x, 1 y, 2 z).
float box_component(const char* name, float x, float y, float z, int axis) {
  PlotContext* ctx = level3(name);
  if (!ctx) return 0;
  float b[3];
  qqu2boxt(ctx, x, y, z, &b[0], &b[1], &b[2]);
  return b[axis];
}

// One plot coordinate (0 x, 1 y with the page-origin flip) of a box point,
// or of a user point when from_user.
float plot_component(const char* name, float x, float y, float z, bool from_user, int axis) {
  PlotContext* ctx = level3(name);
  if (!ctx) return 0;
  if (from_user) qqu2boxt(ctx, x, y, z, &x, &y, &z);
  float px, py;
  box_to_plot(ctx, x, y, z, &px, &py);
  return axis == 0 ? px : flip_y(ctx, py);
}

}  // namespace

extern "C" {

void pos3pt(float x, float y, float z, float* xp, float* yp, float* zp) {
  PlotContext* ctx = level3("pos3pt");
  if (!xp || !yp || !zp) {
    if (ctx) qqwarnc(ctx, 2);
    return;
  }
  if (!ctx) {
    *xp = *yp = *zp = 0;
    return;
  }
  qqu2boxt(ctx, x, y, z, xp, yp, zp);
}

void abs3pt(float x, float y, float z, float* xp, float* yp) {
  // No level check: before any plot (or any context) there is no view, and
  // the point is reported at the origin.
  PlotContext* ctx = qqcurctx();
  if (!xp || !yp) {
    if (ctx) qqwarnc(ctx, 2);
    return;
  }
  if (!ctx) {
    *xp = *yp = 0;
    return;
  }
  box_to_plot(ctx, x, y, z, xp, yp);
  *yp = flip_y(ctx, *yp);
}

void rel3pt(float x, float y, float z, float* xp, float* yp) {
  PlotContext* ctx = level3("rel3pt");
  if (!xp || !yp) {
    if (ctx) qqwarnc(ctx, 2);
    return;
  }
  if (!ctx) {
    *xp = *yp = 0;
    return;
  }
  float bx, by, bz;
  qqu2boxt(ctx, x, y, z, &bx, &by, &bz);
  box_to_plot(ctx, bx, by, bz, xp, yp);
  *yp = flip_y(ctx, *yp);
}

float x3dpos(float x, float y, float z) { return box_component("x3dpos", x, y, z, 0); }
float y3dpos(float x, float y, float z) { return box_component("y3dpos", x, y, z, 1); }
float z3dpos(float x, float y, float z) { return box_component("z3dpos", x, y, z, 2); }
float x3dabs(float x, float y, float z) { return plot_component("x3dabs", x, y, z, false, 0); }
float y3dabs(float x, float y, float z) { return plot_component("y3dabs", x, y, z, false, 1); }
float x3drel(float x, float y, float z) { return plot_component("x3drel", x, y, z, true, 0); }
float y3drel(float x, float y, float z) { return plot_component("y3drel", x, y, z, true, 1); }

float x2dpos(float x, float y) {
  PlotContext* ctx = qqgetctx(2, 3, "x2dpos");
  if (!ctx) return 0;
  float px, py;
  qqpos2pt(ctx, x, y, &px, &py);
  return px;
}

float y2dpos(float x, float y) {
  PlotContext* ctx = qqgetctx(2, 3, "y2dpos");
  if (!ctx) return 0;
  float px, py;
  qqpos2pt(ctx, x, y, &px, &py);
  return flip_y(ctx, py);
}

}  // extern "C"

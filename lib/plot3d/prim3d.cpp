// prim3d.cpp: 3-D lines, points and triangles in box coordinates: the 3-D
// pen, closed outlines and point markers, clipped as clip3d says, projected
// and handed to the pen and device layers; triangles go to the facet sink.
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/messages.h"
#include "device/depth.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "plot3d/depth.h"
#include "plot3d/facet_sink.h"
#include "plot3d/plot3d.h"
#include "raster/colour.h"

namespace vk {

namespace {

// The pen state of a point that is not a number: outside everything.
constexpr std::int32_t kPenNotFinite = 4;

bool finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

float origin_x(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_x); }
float origin_y(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_y); }

// A segment in view coordinates after the clipping of clip3d: box
// clipping (mode 0) before the transformation, view-volume clipping (1)
// after it, then the near plane in every mode. false: nothing is left.
struct ViewSegment {
  float x[2], y[2], z[2], w[2];
};

bool clip_and_transform(const PlotContext* ctx, float bx[2], float by[2], float bz[2], ViewSegment* s) {
  if (!finite3(bx[0], by[0], bz[0]) || !finite3(bx[1], by[1], bz[1])) return false;
  const int mode = ctx->clip3d_mode;
  if (mode == 0) {
    int code[3];
    if ((qqboxcod(ctx, bx[0], by[0], bz[0], code) != 0 || qqboxcod(ctx, bx[1], by[1], bz[1], code) != 0) &&
        qqclpbox(ctx, bx, by, bz) == 0)
      return false;
  }
  for (int k = 0; k < 2; ++k) qqmat4(ctx, bx[k], by[k], bz[k], &s->x[k], &s->y[k], &s->z[k], &s->w[k]);
  if (mode == 1 && (qqoutvol(s->x[0], s->y[0], s->z[0], s->w[0]) != 0 ||
                    qqoutvol(s->x[1], s->y[1], s->z[1], s->w[1]) != 0)) {
    if (qqclphom(s->x, s->y, s->z, s->w) == 0) return false;
  }
  return clip_near_segment(s->x, s->y, s->z, s->w) != 0;
}

// Draws the projected segment through the pen layer; moves first when
// asked or when the near plane cut its start.
void pen_segment(PlotContext* ctx, const ViewSegment& s, float start_w, bool move) {
  float px, py;
  if (move || s.w[0] != start_w) {
    view_to_plot(ctx, s.x[0], s.y[0], s.w[0], &px, &py);
    qqmove(ctx, px, py);
  }
  view_to_plot(ctx, s.x[1], s.y[1], s.w[1], &px, &py);
  qqdraw(ctx, px, py);
}

// The state of a box point in the 3-D pen: with clip3d EYE the view-volume
// test, with WORL the number of axes it is outside the box, else 0.
std::int32_t pen_state(const PlotContext* ctx, const float p[4]) {
  if (!finite3(p[0], p[1], p[2])) return kPenNotFinite;
  int code[3];
  switch (ctx->clip3d_mode) {
    case 0:
      return qqboxcod(ctx, p[0], p[1], p[2], code);
    case 1:
      return qqoutvol(p[0], p[1], p[2], p[3]);
    default:
      return 0;
  }
}

// The 3-D pen's point: the box point, or its view point with clip3d EYE.
void pen_point(const PlotContext* ctx, float x, float y, float z, float p[4]) {
  if (ctx->clip3d_mode == 1) {
    qqmat4(ctx, x, y, z, &p[0], &p[1], &p[2], &p[3]);
  } else {
    p[0] = x, p[1] = y, p[2] = z, p[3] = 1;
  }
}

void store_pen(PlotContext* ctx, const float p[4], std::int32_t state) {
  for (int i = 0; i < 4; ++i) ctx->pen3_pt[i] = p[i];
  ctx->pen3_out = state;
}

// Moves the pen layer to a pen point that lies inside.
void pen_move_to(PlotContext* ctx, const float p[4]) {
  float v[4];
  if (ctx->clip3d_mode == 1)
    for (int i = 0; i < 4; ++i) v[i] = p[i];
  else
    qqmat4(ctx, p[0], p[1], p[2], &v[0], &v[1], &v[2], &v[3]);
  if (!(v[3] >= kNearW)) return;
  float px, py;
  view_to_plot(ctx, v[0], v[1], v[3], &px, &py);
  qqmove(ctx, px, py);
}

// Pixel position and depth of a view point on the z-buffer route.
void view_to_pixel(const PlotContext* ctx, float x, float y, float z, float w, float* px, float* py, float* depth) {
  float qx, qy;
  view_to_plot(ctx, x, y, w, &qx, &qy);
  plot_to_pixel(ctx, qx, qy, px, py);
  *depth = z / w;
}

// One depth-tested segment between two view points.
void zbuffer_segment(PlotContext* ctx, const ViewSegment& s, std::int32_t colour) {
  float x[2], y[2], z[2];
  for (int k = 0; k < 2; ++k) view_to_pixel(ctx, s.x[k], s.y[k], s.z[k], s.w[k], &x[k], &y[k], &z[k]);
  qqzline(ctx, x, y, colour, z);
}

}  // namespace

Route3d route3d(const PlotContext* ctx) {
  if (ctx->zbuf_on != 0 || ctx->image_open != 0) return Route3d::kZBuffer;
  if (ctx->dbuf_on != 0 && ctx->depth_buffer_on != 0) return Route3d::kDepthStore;
  return Route3d::kDirect;
}

void qqzlin3d(PlotContext* ctx, float x0, float y0, float z0, float x1, float y1, float z1, std::int32_t colour) {
  float bx[2] = {x0, x1}, by[2] = {y0, y1}, bz[2] = {z0, z1};
  ViewSegment s;
  if (clip_and_transform(ctx, bx, by, bz, &s)) zbuffer_segment(ctx, s, colour);
}

void qqmove3d(PlotContext* ctx, float x, float y, float z) {
  apply_object_transform(ctx, &x, &y, &z);
  if (route3d(ctx) == Route3d::kZBuffer) {
    const float p[4] = {x, y, z, 1};
    store_pen(ctx, p, 1);
    return;
  }
  float p[4];
  pen_point(ctx, x, y, z, p);
  const std::int32_t state = pen_state(ctx, p);
  store_pen(ctx, p, state);
  if (state == 0) pen_move_to(ctx, p);
}

void qqdraw3d(PlotContext* ctx, float x, float y, float z) {
  apply_object_transform(ctx, &x, &y, &z);
  if (route3d(ctx) == Route3d::kZBuffer) {
    qqzlin3d(ctx, ctx->pen3_pt[0], ctx->pen3_pt[1], ctx->pen3_pt[2], x, y, z, ctx->current_colour);
    const float p[4] = {x, y, z, 1};
    store_pen(ctx, p, 1);
    return;
  }
  const int mode = ctx->clip3d_mode;
  if (mode < 0 || mode > 2) return;
  float p[4];
  pen_point(ctx, x, y, z, p);
  const std::int32_t state = pen_state(ctx, p);
  const float old[4] = {ctx->pen3_pt[0], ctx->pen3_pt[1], ctx->pen3_pt[2], ctx->pen3_pt[3]};
  const std::int32_t old_state = ctx->pen3_out;
  store_pen(ctx, p, state);
  if (state == kPenNotFinite) return;
  if (old_state == kPenNotFinite) {
    // After a gap the line starts again at the new point.
    if (state == 0) pen_move_to(ctx, p);
    return;
  }
  ViewSegment s;
  if (mode == 1) {
    for (int k = 0; k < 4; ++k) {
      float* c[4] = {s.x, s.y, s.z, s.w};
      c[k][0] = old[k];
      c[k][1] = p[k];
    }
    if ((state != 0 || old_state != 0) && qqclphom(s.x, s.y, s.z, s.w) == 0) return;
    const float start_w = s.w[0];
    if (clip_near_segment(s.x, s.y, s.z, s.w) == 0) return;
    pen_segment(ctx, s, start_w, old_state != 0);
    return;
  }
  float bx[2] = {old[0], p[0]}, by[2] = {old[1], p[1]}, bz[2] = {old[2], p[2]};
  if ((state != 0 || old_state != 0) && mode == 0 && qqclpbox(ctx, bx, by, bz) == 0) return;
  for (int k = 0; k < 2; ++k) qqmat4(ctx, bx[k], by[k], bz[k], &s.x[k], &s.y[k], &s.z[k], &s.w[k]);
  const float start_w = s.w[0];
  if (clip_near_segment(s.x, s.y, s.z, s.w) == 0) return;
  pen_segment(ctx, s, start_w, old_state != 0);
}

void qqlin3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n, std::int32_t colour) {
  if (n < 2) return;
  const Route3d route = route3d(ctx);
  if (route == Route3d::kDepthStore && ctx->mesh_mode < 3) return;
  bool coloured = false;
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 < n ? i + 1 : 0;
    float bx[2] = {x[i], x[j]}, by[2] = {y[i], y[j]}, bz[2] = {z[i], z[j]};
    ViewSegment s;
    if (!clip_and_transform(ctx, bx, by, bz, &s)) continue;
    if (route == Route3d::kZBuffer) {
      zbuffer_segment(ctx, s, colour);
      continue;
    }
    if (!coloured && ctx->current_colour != colour) qqdcolour(ctx, colour);
    coloured = true;
    pen_segment(ctx, s, s.w[0], true);
  }
}

void qqpts3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n, const std::int32_t* colour) {
  std::int32_t h = ctx->symbol_size / 5;
  if (h % 2 == 0) ++h;
  const float half = static_cast<float>(h);
  const float ox = origin_x(ctx), oy = origin_y(ctx);
  const bool zbuffer = route3d(ctx) == Route3d::kZBuffer;
  for (int i = 0; i < n; ++i) {
    if (!finite3(x[i], y[i], z[i])) continue;
    int code[3];
    if (ctx->clip3d_mode == 0 && qqboxcod(ctx, x[i], y[i], z[i], code) != 0) continue;
    float vx, vy, vz, w;
    qqmat4(ctx, x[i], y[i], z[i], &vx, &vy, &vz, &w);
    if (ctx->clip3d_mode == 1 && qqoutvol(vx, vy, vz, w) != 0) continue;
    if (!(w >= kNearW)) continue;
    float px, py;
    if (zbuffer) {
      float depth;
      view_to_pixel(ctx, vx, vy, vz, w, &px, &py, &depth);
      const float hp = half * ctx->zbuffer_raster_scale * ctx->device_scale;
      const float z2[2] = {depth, depth};
      const float hx[2] = {px - hp, px + hp}, hy[2] = {py, py};
      const float vx2[2] = {px, px}, vy2[2] = {py - hp, py + hp};
      qqzline(ctx, hx, hy, colour[i], z2);
      qqzline(ctx, vx2, vy2, colour[i], z2);
      continue;
    }
    view_to_plot(ctx, vx, vy, w, &px, &py);
    if (ctx->current_colour != colour[i]) qqdcolour(ctx, colour[i]);
    qqnewpl(ctx, px - half + ox, py + oy);
    qqaddpt(ctx, px + half + ox, py + oy);
    qqnewpl(ctx, px + ox, py - half + oy);
    qqaddpt(ctx, px + ox, py + half + oy);
  }
  if (!zbuffer) qqflush(ctx);
}

void qqtri3d(PlotContext* ctx, float* x, float* y, float* z, float* r, float* g, float* b, int n,
             std::int32_t colour) {
  Facet3d facet{x, y, z, r, g, b, n, colour};
  draw_facet(ctx, facet);
}

void qqshdtri(PlotContext* ctx, const float px[3], const float py[3], std::int32_t colour) {
  const DeviceDriver* d = qqcurdrv(ctx);
  const bool by_device = d->flat_triangle && ctx->hw_shading && ctx->shield_count == 0 &&
                         ctx->plane_projection == 0 && ctx->projection_code < 30;
  if (by_device) {
    qqflush(ctx);
    const float ox = origin_x(ctx), oy = origin_y(ctx);
    const float x[3] = {px[0] + ox, px[1] + ox, px[2] + ox}, y[3] = {py[0] + oy, py[1] + oy, py[2] + oy};
    d->flat_triangle(ctx, x, y, colour);
    return;
  }
  qqdcolour(ctx, colour);
  float x[3] = {px[0], px[1], px[2]}, y[3] = {py[0], py[1], py[2]};
  qqdfill(ctx, x, y, 3);
  // Viewers of paper pages smooth the edges of fills: the outline in the
  // fill's colour closes the light seams between neighbouring facets.
  if (device_caps(ctx->device_number) & kCapPaper) {
    float ox[4] = {px[0], px[1], px[2], px[0]}, oy[4] = {py[0], py[1], py[2], py[0]};
    qqpolyln(ctx, ox, oy, 4);
    qqflush(ctx);
  }
}

std::int32_t qqfacclr(PlotContext* ctx, float* r, float* g, float* b, int n) {
  std::int32_t colour = ctx->current_colour;
  const bool per_pixel = route3d(ctx) == Route3d::kZBuffer;
  if (ctx->mesh_mode != 2) {
    if (ctx->lighting_on != 1 && ctx->surface_colours_set != 0 && ctx->surface_colours[0] != -1)
      colour = ctx->surface_colours[0];
  } else {
    colour = ctx->background_colour;
  }
  if (per_pixel) {
    float fr, fg, fb;
    qqclrrgb(ctx, colour, &fr, &fg, &fb);
    for (int i = 0; i < n; ++i) r[i] = fr, g[i] = fg, b[i] = fb;
  }
  return colour;
}

}  // namespace vk

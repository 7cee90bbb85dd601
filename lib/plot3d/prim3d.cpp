// prim3d.cpp: 3-D lines, points and triangles in box coordinates: the 3-D
// pen, closed outlines, point markers and triangles, clipped as clip3d says,
// projected and handed to the pen and device layers.
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/messages.h"
#include "device/depth.h"
#include "device/driver.h"
#include "device/ply.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "plot3d/hidden_surface.h"
#include "plot3d/plot3d.h"
#include "raster/colour.h"

namespace vk {

namespace {

// The pen state of a point that is not a number: outside everything.
constexpr std::int32_t kPenNotFinite = 4;

// One NaN or infinite coordinate rejects the whole point. The drawing routines ask this before any
// box or volume test.
bool finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

float origin_x(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_x); }
float origin_y(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_y); }

// A segment in view coordinates after the clipping of clip3d: box
// clipping (mode 0) before the transformation, view-volume clipping (1)
// after it, then the near plane in every mode. false: nothing is left.
struct ViewSegment {
  float x[2], y[2], z[2], w[2];
};

// The clippers shorten the segment in place, so bx, by and bz may come back changed and the caller
// must pass arrays it can spare. On false, s may be unset or half processed and must not be drawn.
bool clip_and_transform(const PlotContext* ctx, float bx[2], float by[2], float bz[2], ViewSegment* s) {
  if (!finite3(bx[0], by[0], bz[0]) || !finite3(bx[1], by[1], bz[1])) return false;
  const int mode = ctx->clip3d_mode;
  if (mode == 0) {
    int code[3];
    // The clipper runs only when an end lies outside. A segment with both ends inside keeps its
    // exact coordinates.
    if ((qqboxcod(ctx, bx[0], by[0], bz[0], code) != 0 || qqboxcod(ctx, bx[1], by[1], bz[1], code) != 0) &&
        qqclpbox(ctx, bx, by, bz) == 0)
      return false;
  }
  // The w values stay undivided here because the view-volume and near-plane clipping work on all
  // four components; view_to_plot gets w later.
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
  // An untouched start keeps exactly the same w, so comparing floats with != is enough to detect a
  // near-plane cut. Cuts made before start_w was read do not show here, and the caller must report
  // them through move.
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
  // This test comes first in every clip mode, so a point with a NaN gets its own state even with
  // clip3d NONE, where the answer would otherwise be 0.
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

// Hands a triangle to the PLY collection in user coordinates: with its
// vertex colours on the z-buffer route, else the colour value's.
void capture_ply(PlotContext* ctx, const float* x, const float* y, const float* z, const float* r,
                 const float* g, const float* b, bool vertex_colours, std::int32_t colour) {
  float ux[3], uy[3], uz[3], ur[3], ug[3], ub[3];
  float cr = 0, cg = 0, cb = 0;
  // Without vertex colours r, g and b are not read at all; one colour is looked up and given to
  // all three corners.
  if (!vertex_colours) qqclrrgb(ctx, colour, &cr, &cg, &cb);
  for (int i = 0; i < 3; ++i) {
    qqbox2u(ctx, x[i], y[i], z[i], &ux[i], &uy[i], &uz[i]);
    ur[i] = vertex_colours ? r[i] : cr;
    ug[i] = vertex_colours ? g[i] : cg;
    ub[i] = vertex_colours ? b[i] : cb;
  }
  int error = 0;
  // One call adds exactly three corners, which is why qqtri3d calls this function twice for a
  // quadrilateral. A failure only raises the warning, and the facet is still drawn afterwards.
  qqplyadd(ctx, ux, uy, uz, ur, ug, ub, 3, &error);
  if (error != 0) qqwarnc(ctx, 53);
}

// The 3-D pen's point: the box point, or its view point with clip3d EYE.
void pen_point(const PlotContext* ctx, float x, float y, float z, float p[4]) {
  // Keeping the view point, w included, lets the next qqdraw3d clip from it without transforming
  // it again. In the other modes the fourth value is just a filler of 1.
  if (ctx->clip3d_mode == 1) {
    qqmat4(ctx, x, y, z, &p[0], &p[1], &p[2], &p[3]);
  } else {
    p[0] = x, p[1] = y, p[2] = z, p[3] = 1;
  }
}

// The point is kept even when it lies outside, since the next line may enter the box from there.
// Its coordinates are in the space pen_point chose, or in box coordinates on the z-buffer route,
// so the reader has to use the same mode and route.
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
  // Written as a negated >= so that a NaN also fails. Skipping the move does no harm to the next
  // line: the near plane then cuts its start, w changes, and pen_segment makes the move itself.
  if (!(v[3] >= kNearW)) return;
  float px, py;
  view_to_plot(ctx, v[0], v[1], v[3], &px, &py);
  qqmove(ctx, px, py);
}

// The outline colour of meshes: the front mesh colour, or the current one.
std::int32_t mesh_colour(const PlotContext* ctx) {
  // Here -1 stands for "follow the current colour", so the result can change between calls without
  // a new mshclr.
  return ctx->mesh_colour == -1 ? ctx->current_colour : ctx->mesh_colour;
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
  qqzline(ctx, x, y, colour, z, ctx->device_number);
}

}  // namespace

// The order decides: an open z-buffer or image wins over the depth store, and the store needs both
// of its switches on. The answer is not cached, so switching a buffer takes effect with the next
// primitive.
Route3d route3d(const PlotContext* ctx) {
  if (ctx->zbuf_on != 0 || ctx->image_open != 0) return Route3d::kZBuffer;
  if (ctx->dbuf_on != 0 && ctx->depth_buffer_on != 0) return Route3d::kDepthStore;
  return Route3d::kDirect;
}

// The route is not checked here, so the caller must already know that a z-buffer or image is open.
// The ends are copied into arrays because clipping rewrites them.
void qqzlin3d(PlotContext* ctx, float x0, float y0, float z0, float x1, float y1, float z1, std::int32_t colour) {
  float bx[2] = {x0, x1}, by[2] = {y0, y1}, bz[2] = {z0, z1};
  ViewSegment s;
  if (clip_and_transform(ctx, bx, by, bz, &s)) zbuffer_segment(ctx, s, colour);
}

void qqmove3d(PlotContext* ctx, float x, float y, float z) {
  apply_object_transform(ctx, &x, &y, &z);
  if (route3d(ctx) == Route3d::kZBuffer) {
    const float p[4] = {x, y, z, 1};
    // This route keeps the plain box point, as qqzlin3d clips the whole segment later. The pen
    // layer is not moved, and the nonzero state records that: a later draw on another route will
    // move first.
    store_pen(ctx, p, 1);
    return;
  }
  float p[4];
  pen_point(ctx, x, y, z, p);
  const std::int32_t state = pen_state(ctx, p);
  // The stored point and the pen layer's position agree only for state 0; any other state tells
  // qqdraw3d to clip and to move before drawing.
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
  // An unknown mode returns before store_pen, so the old pen point survives the call.
  if (mode < 0 || mode > 2) return;
  float p[4];
  pen_point(ctx, x, y, z, p);
  const std::int32_t state = pen_state(ctx, p);
  // The old point and state must be copied before store_pen overwrites them with the new end.
  const float old[4] = {ctx->pen3_pt[0], ctx->pen3_pt[1], ctx->pen3_pt[2], ctx->pen3_pt[3]};
  const std::int32_t old_state = ctx->pen3_out;
  store_pen(ctx, p, state);
  // The bad point is already stored, so it also breaks the next line. For A, B, C, D with B not
  // finite, A-B and B-C are dropped, the pen moves to C, and C-D is drawn.
  if (state == kPenNotFinite) return;
  if (old_state == kPenNotFinite) {
    // After a gap the line starts again at the new point.
    if (state == 0) pen_move_to(ctx, p);
    return;
  }
  ViewSegment s;
  if (mode == 1) {
    for (int k = 0; k < 4; ++k) {
      // The table turns component k into an array of s: k = 3 writes w, with index 0 for the old
      // point and index 1 for the new one.
      float* c[4] = {s.x, s.y, s.z, s.w};
      c[k][0] = old[k];
      c[k][1] = p[k];
    }
    if ((state != 0 || old_state != 0) && qqclphom(s.x, s.y, s.z, s.w) == 0) return;
    // Read after the volume clipping, so the comparison in pen_segment sees only a near-plane cut.
    // A start moved by the volume clipping is covered by old_state != 0.
    const float start_w = s.w[0];
    if (clip_near_segment(s.x, s.y, s.z, s.w) == 0) return;
    // With an old state of 0 the pen layer already stands at the start, so the line continues
    // without a move and successive draws form one unbroken polyline.
    pen_segment(ctx, s, start_w, old_state != 0);
    return;
  }
  float bx[2] = {old[0], p[0]}, by[2] = {old[1], p[1]}, bz[2] = {old[2], p[2]};
  // The mode is tested as well because a point stored on the z-buffer route has state 1 even with
  // clip3d NONE, where no box clipping may happen.
  if ((state != 0 || old_state != 0) && mode == 0 && qqclpbox(ctx, bx, by, bz) == 0) return;
  for (int k = 0; k < 2; ++k) qqmat4(ctx, bx[k], by[k], bz[k], &s.x[k], &s.y[k], &s.z[k], &s.w[k]);
  const float start_w = s.w[0];
  if (clip_near_segment(s.x, s.y, s.z, s.w) == 0) return;
  pen_segment(ctx, s, start_w, old_state != 0);
}

void qqlin3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n, std::int32_t colour) {
  if (n < 2) return;
  const Route3d route = route3d(ctx);
  // In the depth store each facet from qqtri3d carries its own outline colour, so separate
  // outlines are needed only for the mesh modes LINE and POIN.
  if (route == Route3d::kDepthStore && ctx->mesh_mode < 3) return;
  bool coloured = false;
  for (int i = 0; i < n; ++i) {
    // The last point joins the first: n = 4 gives the edges 0-1, 1-2, 2-3 and 3-0.
    const int j = i + 1 < n ? i + 1 : 0;
    float bx[2] = {x[i], x[j]}, by[2] = {y[i], y[j]}, bz[2] = {z[i], z[j]};
    ViewSegment s;
    if (!clip_and_transform(ctx, bx, by, bz, &s)) continue;
    if (route == Route3d::kZBuffer) {
      zbuffer_segment(ctx, s, colour);
      continue;
    }
    // The colour is set once, and only when an edge survives the clipping, so a fully hidden
    // outline changes nothing. It stays set on return; restoring it is up to the caller.
    if (!coloured && ctx->current_colour != colour) qqdcolour(ctx, colour);
    coloured = true;
    // Every edge starts with its own move, since the edge before it may have been clipped or
    // skipped. Passing s.w[0] itself makes the comparison in pen_segment irrelevant.
    pen_segment(ctx, s, s.w[0], true);
  }
}

void qqpts3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n, const std::int32_t* colour) {
  // Integer division, then made odd: a symbol size of 40 gives 8 and so 9, a size of 36 gives 7,
  // and a size of 0 still gives 1. This is the length of one arm, so the cross spans twice as
  // much.
  std::int32_t h = ctx->symbol_size / 5;
  if (h % 2 == 0) ++h;
  const float half = static_cast<float>(h);
  const float ox = origin_x(ctx), oy = origin_y(ctx);
  const bool zbuffer = route3d(ctx) == Route3d::kZBuffer;
  for (int i = 0; i < n; ++i) {
    if (!finite3(x[i], y[i], z[i])) continue;
    int code[3];
    // Only the centre is tested against the box or the view volume. The arms are not clipped here
    // and may reach past the edge.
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
      // Both ends of an arm take the depth of the centre, so the cross faces the viewer and is
      // hidden or shown at that one depth.
      const float z2[2] = {depth, depth};
      const float hx[2] = {px - hp, px + hp}, hy[2] = {py, py};
      const float vx2[2] = {px, px}, vy2[2] = {py - hp, py + hp};
      qqzline(ctx, hx, hy, colour[i], z2, ctx->device_number);
      qqzline(ctx, vx2, vy2, colour[i], z2, ctx->device_number);
      continue;
    }
    view_to_plot(ctx, vx, vy, w, &px, &py);
    if (ctx->current_colour != colour[i]) qqdcolour(ctx, colour[i]);
    // These two calls get the page origin added by hand, whereas the points passed to qqmove and
    // qqdraw elsewhere go without it.
    qqnewpl(ctx, px - half + ox, py + oy);
    qqaddpt(ctx, px + half + ox, py + oy);
    qqnewpl(ctx, px + ox, py - half + oy);
    qqaddpt(ctx, px + ox, py + half + oy);
  }
  if (!zbuffer) qqflush(ctx);
}

// Clipping works in place and can add vertices, so all six arrays need room for
// clip_polygon_room(n) values, not just n, and their contents are spent after the call.
void qqtri3d(PlotContext* ctx, float* x, float* y, float* z, float* r, float* g, float* b, int n,
             std::int32_t colour) {
  if (n < 3 || n > 4) return;
  // Taken from the original n, because n is replaced by the clipped count further down.
  const int room = clip_polygon_room(n);
  for (int i = 0; i < n; ++i)
    if (!finite3(x[i], y[i], z[i])) return;
  const int mode = ctx->clip3d_mode;
  if (mode < 0 || mode > 2) return;
  const Route3d route = route3d(ctx);
  const bool colours = route == Route3d::kZBuffer;
  if (ctx->ply_enabled != 0) {
    // The capture comes before any clipping, so the collection receives whole facets, including
    // parts that are not drawn.
    capture_ply(ctx, x, y, z, r, g, b, colours, colour);
    if (n == 4) {  // a quadrilateral facet: its second triangle
      const float qx[3] = {x[0], x[2], x[3]}, qy[3] = {y[0], y[2], y[3]}, qz[3] = {z[0], z[2], z[3]};
      const float qr[3] = {r[0], r[2], r[3]}, qg[3] = {g[0], g[2], g[3]}, qb[3] = {b[0], b[2], b[3]};
      capture_ply(ctx, qx, qy, qz, qr, qg, qb, colours, colour);
    }
  }
  if (mode == 0) {
    int code[3];
    bool outside = false;
    for (int i = 0; i < n; ++i) outside = outside || qqboxcod(ctx, x[i], y[i], z[i], code) != 0;
    if (outside) n = qqclppol(ctx, x, y, z, r, g, b, n);
    if (n < 3) return;
  }
  float vx[kFacet3dRoom], vy[kFacet3dRoom], vz[kFacet3dRoom], vw[kFacet3dRoom];
  for (int i = 0; i < n; ++i) {
    qqmat4(ctx, x[i], y[i], z[i], &vx[i], &vy[i], &vz[i], &vw[i]);
    // With clip3d EYE one vertex outside the view volume drops the whole facet, whereas lines are
    // cut at the volume's boundary.
    if (mode == 1 && qqoutvol(vx[i], vy[i], vz[i], vw[i]) != 0) return;
  }
  // Clipping can turn a triangle into a larger polygon. The last argument has the vertex colours
  // follow only on the z-buffer route, the one that draws with them.
  n = clip_near_polygon(vx, vy, vz, vw, r, g, b, n, room, colours);
  if (n < 3) return;
  float px[kFacet3dRoom], py[kFacet3dRoom], depth[kFacet3dRoom];
  for (int i = 0; i < n; ++i) {
    view_to_plot(ctx, vx[i], vy[i], vw[i], &px[i], &py[i]);
    depth[i] = vz[i] / vw[i];
  }
  const int edge = ctx->mesh_edge;
  if (route == Route3d::kDepthStore) {
    // The sort key is the mean depth of the vertices: depths of 0.2, 0.3 and 0.4 give 0.3. The
    // whole facet is stored under this one value.
    float key = 0;
    for (int i = 0; i < n; ++i) key += depth[i];
    int status = 0;
    qqdsadd(ctx, px, py, n, key / static_cast<float>(n), colour, edge == 0 ? mesh_colour(ctx) : edge, &status);
    return;
  }
  if (route == Route3d::kZBuffer)
    for (int i = 0; i < n; ++i) plot_to_pixel(ctx, px[i], py[i], &px[i], &py[i]);
  // A fan over the clipped polygon: (0, 1, 2), (0, 3, 2), (0, 3, 4), ...
  int v[3] = {0, 1, 2};
  for (int k = 2; k < n; ++k) {
    // Each step replaces one index, odd k in slot 1 and even k in slot 2, so neighbours share an
    // edge from vertex 0. With n = 5 the loop draws three triangles. Their orientation alternates,
    // and the fan relies on the polygon being convex.
    if (k > 2) v[k % 2 == 1 ? 1 : 2] = k;
    const float tx[3] = {px[v[0]], px[v[1]], px[v[2]]}, ty[3] = {py[v[0]], py[v[1]], py[v[2]]};
    if (route == Route3d::kZBuffer) {
      const float tz[3] = {depth[v[0]], depth[v[1]], depth[v[2]]};
      const float tr[3] = {r[v[0]], r[v[1]], r[v[2]]}, tg[3] = {g[v[0]], g[v[1]], g[v[2]]},
                  tb[3] = {b[v[0]], b[v[1]], b[v[2]]};
      qqztri(ctx, tx, ty, tz, tr, tg, tb, ctx->device_number);
    } else {
      qqshdtri(ctx, tx, ty, colour);
    }
  }
  if (ctx->mesh_mode != 1 && ctx->mesh_mode != 2) return;
  // The outline: every edge, or only edge `edge` from vertex edge - 1.
  const int first = edge == 0 ? 1 : edge, last = edge == 0 ? n : edge;
  // Edge numbers run from 1 to n, with the last one closing the polygon: for n = 3, edge 3 goes
  // from vertex 2 to vertex 0. Any other nonzero number draws no outline.
  if (edge < 0 || edge > n) return;
  const std::int32_t outline = mesh_colour(ctx);
  if (route == Route3d::kZBuffer) {
    for (int k = first; k <= last; ++k) {
      const int a = k - 1, c = k % n;
      const float ex[2] = {px[a], px[c]}, ey[2] = {py[a], py[c]}, ez[2] = {depth[a], depth[c]};
      qqzline(ctx, ex, ey, outline, ez, ctx->device_number);
    }
    return;
  }
  // This is the colour current after the fan, which qqshdtri may have changed. The outline is
  // flushed before it is put back.
  const std::int32_t before = ctx->current_colour;
  qqdcolour(ctx, outline);
  if (edge == 0) {
    qqpolyln(ctx, px, py, n);
  } else {
    qqmove(ctx, px[edge - 1], py[edge - 1]);
    qqdraw(ctx, px[edge % n], py[edge % n]);
  }
  qqflush(ctx);
  if (ctx->current_colour != before) qqdcolour(ctx, before);
}

void qqshdtri(PlotContext* ctx, const float px[3], const float py[3], std::int32_t colour) {
  const DeviceDriver* d = qqcurdrv(ctx);
  // The driver's own triangle bypasses the pen and fill layers, so it is used only when no
  // shielded area or plane projection has to be applied; otherwise qqdfill does the work.
  const bool by_device = d->flat_triangle && ctx->hw_shading && ctx->shield_count == 0 &&
                         ctx->plane_projection == 0 && ctx->projection_code < 30;
  if (by_device) {
    // Pending lines go out first, so the triangle lands on top of what was drawn before it.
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
    // The first corner is repeated as the fourth point to close the outline.
    float ox[4] = {px[0], px[1], px[2], px[0]}, oy[4] = {py[0], py[1], py[2], py[0]};
    qqpolyln(ctx, ox, oy, 4);
    qqflush(ctx);
  }
}

// With mesh mode ONLY the facets take the background colour, so they cover the lines behind them
// while looking empty. Otherwise the front surface colour applies if it is set, is not -1 and
// lighting is off; failing that, the current colour. The arrays r, g and b are written only on the
// z-buffer route and stay untouched elsewhere.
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

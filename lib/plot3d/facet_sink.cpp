// facet_sink.cpp: the facet sink: its tees, then the box clipping and the
// projection that every route shares, then the three routes (direct,
// z-buffer, depth-sorted store), each one entry of a table.
#include "plot3d/facet_sink.h"

#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/messages.h"
#include "device/depth.h"
#include "device/ply.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "plot3d/depth.h"
#include "plot3d/plot3d.h"
#include "raster/colour.h"

namespace vk {

namespace {

// ---------------------------------------------------------------- tees

// A capture that sees every facet as it arrives. vertex_colours: the route
// takes the vertex colours (the z-buffer), else the colour value.
struct FacetTee {
  bool (*on)(const PlotContext* ctx);
  void (*take)(PlotContext* ctx, const Facet3d& facet, bool vertex_colours);
};

bool ply_collecting(const PlotContext* ctx) { return ctx->ply_enabled != 0; }

// One triangle to the PLY collection in user coordinates: with its vertex
// colours, or the colour value's.
void ply_triangle(PlotContext* ctx, const float* x, const float* y, const float* z, const float* r, const float* g,
                  const float* b, bool vertex_colours, std::int32_t colour) {
  float ux[3], uy[3], uz[3], ur[3], ug[3], ub[3];
  float cr = 0, cg = 0, cb = 0;
  if (!vertex_colours) qqclrrgb(ctx, colour, &cr, &cg, &cb);
  for (int i = 0; i < 3; ++i) {
    qqbox2u(ctx, x[i], y[i], z[i], &ux[i], &uy[i], &uz[i]);
    ur[i] = vertex_colours ? r[i] : cr;
    ug[i] = vertex_colours ? g[i] : cg;
    ub[i] = vertex_colours ? b[i] : cb;
  }
  int error = 0;
  qqplyadd(ctx, ux, uy, uz, ur, ug, ub, 3, &error);
  if (error != 0) qqwarnc(ctx, 53);
}

// The collection keeps triangles: a quadrilateral gives (0, 1, 2) and
// (0, 2, 3).
void ply_take(PlotContext* ctx, const Facet3d& f, bool vertex_colours) {
  ply_triangle(ctx, f.x, f.y, f.z, f.r, f.g, f.b, vertex_colours, f.colour);
  if (f.n == 4) {
    const float qx[3] = {f.x[0], f.x[2], f.x[3]}, qy[3] = {f.y[0], f.y[2], f.y[3]}, qz[3] = {f.z[0], f.z[2], f.z[3]};
    const float qr[3] = {f.r[0], f.r[2], f.r[3]}, qg[3] = {f.g[0], f.g[2], f.g[3]}, qb[3] = {f.b[0], f.b[2], f.b[3]};
    ply_triangle(ctx, qx, qy, qz, qr, qg, qb, vertex_colours, f.colour);
  }
}

constexpr FacetTee kTees[] = {
    {ply_collecting, ply_take},
};

// --------------------------------------------------------------- routes

// A facet after clipping and projection: plot coordinates (pixels on the
// z-buffer route) and the depth z / w of each vertex; the vertex colours
// stay in the facet.
struct Projected {
  float x[kFacet3dRoom], y[kFacet3dRoom], depth[kFacet3dRoom];
  int n;
};

// The outline colour of meshes: the front mesh colour, or the current one.
std::int32_t mesh_colour(const PlotContext* ctx) {
  return ctx->mesh_colour == -1 ? ctx->current_colour : ctx->mesh_colour;
}

// Whether the mesh modes outline facets, and which edges: every edge
// (edge 0), or only edge `edge` from vertex edge - 1. false: no outline.
bool outline_edges(const PlotContext* ctx, int n, int* first, int* last) {
  if (ctx->mesh_mode != 1 && ctx->mesh_mode != 2) return false;
  const int edge = ctx->mesh_edge;
  if (edge < 0 || edge > n) return false;
  *first = edge == 0 ? 1 : edge;
  *last = edge == 0 ? n : edge;
  return true;
}

// The triangles of a fan over the projected polygon: (0, 1, 2), (0, 3, 2),
// (0, 3, 4), ...
template <class Triangle>
void each_fan_triangle(int n, Triangle triangle) {
  int v[3] = {0, 1, 2};
  for (int k = 2; k < n; ++k) {
    if (k > 2) v[k % 2 == 1 ? 1 : 2] = k;
    triangle(v);
  }
}

void draw_direct(PlotContext* ctx, Projected& p, const Facet3d& f) {
  each_fan_triangle(p.n, [&](const int v[3]) {
    const float tx[3] = {p.x[v[0]], p.x[v[1]], p.x[v[2]]}, ty[3] = {p.y[v[0]], p.y[v[1]], p.y[v[2]]};
    qqshdtri(ctx, tx, ty, f.colour);
  });
  int first, last;
  if (!outline_edges(ctx, p.n, &first, &last)) return;
  const std::int32_t before = ctx->current_colour;
  qqdcolour(ctx, mesh_colour(ctx));
  const int edge = ctx->mesh_edge;
  if (edge == 0) {
    qqpolyln(ctx, p.x, p.y, p.n);
  } else {
    qqmove(ctx, p.x[edge - 1], p.y[edge - 1]);
    qqdraw(ctx, p.x[edge % p.n], p.y[edge % p.n]);
  }
  qqflush(ctx);
  if (ctx->current_colour != before) qqdcolour(ctx, before);
}

void draw_zbuffer(PlotContext* ctx, Projected& p, const Facet3d& f) {
  const int n = p.n;
  for (int i = 0; i < n; ++i) plot_to_pixel(ctx, p.x[i], p.y[i], &p.x[i], &p.y[i]);
  each_fan_triangle(n, [&](const int v[3]) {
    const float tx[3] = {p.x[v[0]], p.x[v[1]], p.x[v[2]]}, ty[3] = {p.y[v[0]], p.y[v[1]], p.y[v[2]]};
    const float tz[3] = {p.depth[v[0]], p.depth[v[1]], p.depth[v[2]]};
    const float tr[3] = {f.r[v[0]], f.r[v[1]], f.r[v[2]]}, tg[3] = {f.g[v[0]], f.g[v[1]], f.g[v[2]]},
                tb[3] = {f.b[v[0]], f.b[v[1]], f.b[v[2]]};
    qqztri(ctx, tx, ty, tz, tr, tg, tb);
  });
  int first, last;
  if (!outline_edges(ctx, n, &first, &last)) return;
  const std::int32_t outline = mesh_colour(ctx);
  for (int k = first; k <= last; ++k) {
    const int a = k - 1, c = k % n;
    const float ex[2] = {p.x[a], p.x[c]}, ey[2] = {p.y[a], p.y[c]}, ez[2] = {p.depth[a], p.depth[c]};
    qqzline(ctx, ex, ey, outline, ez);
  }
}

// The store keeps the polygon with the mean depth of its vertices as its
// key and outlines it when it is drawn.
void draw_depth_store(PlotContext* ctx, Projected& p, const Facet3d& f) {
  float key = 0;
  for (int i = 0; i < p.n; ++i) key += p.depth[i];
  const int edge = ctx->mesh_edge;
  int status = 0;
  qqdsadd(ctx, p.x, p.y, p.n, key / static_cast<float>(p.n), f.colour, edge == 0 ? mesh_colour(ctx) : edge,
          &status);
}

struct FacetRoute {
  bool vertex_colours;  // clipping interpolates the vertex colours
  void (*draw)(PlotContext* ctx, Projected& p, const Facet3d& f);
};

// In the order of Route3d.
constexpr FacetRoute kRoutes[] = {
    {false, draw_direct},
    {true, draw_zbuffer},
    {false, draw_depth_store},
};
static_assert(static_cast<int>(Route3d::kDirect) == 0 && static_cast<int>(Route3d::kZBuffer) == 1 &&
              static_cast<int>(Route3d::kDepthStore) == 2);

bool finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

}  // namespace

void draw_facet(PlotContext* ctx, Facet3d& f) {
  int n = f.n;
  if (n < 3 || n > 4) return;
  const int room = clip_polygon_room(n);
  for (int i = 0; i < n; ++i)
    if (!finite3(f.x[i], f.y[i], f.z[i])) return;
  const int mode = ctx->clip3d_mode;
  if (mode < 0 || mode > 2) return;
  const FacetRoute& route = kRoutes[static_cast<int>(route3d(ctx))];
  for (const FacetTee& tee : kTees)
    if (tee.on(ctx)) tee.take(ctx, f, route.vertex_colours);
  if (mode == 0) {
    int code[3];
    bool outside = false;
    for (int i = 0; i < n; ++i) outside = outside || qqboxcod(ctx, f.x[i], f.y[i], f.z[i], code) != 0;
    if (outside) n = qqclppol(ctx, f.x, f.y, f.z, f.r, f.g, f.b, n);
    if (n < 3) return;
  }
  float vx[kFacet3dRoom], vy[kFacet3dRoom], vz[kFacet3dRoom], vw[kFacet3dRoom];
  for (int i = 0; i < n; ++i) {
    qqmat4(ctx, f.x[i], f.y[i], f.z[i], &vx[i], &vy[i], &vz[i], &vw[i]);
    if (mode == 1 && qqoutvol(vx[i], vy[i], vz[i], vw[i]) != 0) return;
  }
  n = clip_near_polygon(vx, vy, vz, vw, f.r, f.g, f.b, n, room, route.vertex_colours);
  if (n < 3) return;
  Projected p;
  p.n = n;
  for (int i = 0; i < n; ++i) {
    view_to_plot(ctx, vx[i], vy[i], vw[i], &p.x[i], &p.y[i]);
    p.depth[i] = vz[i] / vw[i];
  }
  route.draw(ctx, p, f);
}

}  // namespace vk

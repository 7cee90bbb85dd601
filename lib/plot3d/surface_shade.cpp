// surface_shade.cpp: surfaces as coloured facets inside a graf3d axis
// system: from a matrix over x and y arrays (surshd), the same coloured by
// a second matrix (surshc), from a parametric function (surfcp) and from
// triangles of scattered points (surtri). A call chooses its hidden-surface
// route (the z-buffer for smooth shading, else the depth-sorted store when
// no image is open), draws the back side and then the front side of the
// surface in two passes, and colours each facet from its values through
// the colour scale, lit when lighting is on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "plot3d/hidden_surface.h"
#include "plot3d/light.h"
#include "plot3d/plot3d.h"
#include "plot3d/shade_call.h"
#include "plot3d/surface.h"
#include "raster/colour.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr std::int32_t kSolidPattern = 16;
// Cells along one parameter of surfcp beyond this count are not drawn
// (warning 112): a tiny step would otherwise never end.
constexpr std::int64_t kMaxParametricCells = 4000;
// The first room of a depth-sorted store opened here: it grows as needed.
constexpr std::int64_t kMaxDepthRoom = 1000000;

bool lighting(const PlotContext* ctx) { return ctx->lighting_on == 1; }
bool smooth(const PlotContext* ctx) { return ctx->surface_shading == 1; }
bool colours_follow_z(const PlotContext* ctx) { return ctx->z_scale_off == 0; }

// One facet: up to four vertices in box coordinates with room for the
// clipping of qqtri3d, per-vertex colours and colour values.
struct Facet {
  float x[kFacet3dRoom], y[kFacet3dRoom], z[kFacet3dRoom];
  float r[kFacet3dRoom], g[kFacet3dRoom], b[kFacet3dRoom];
  float value[4];
  int n;
};

// What a pass keeps fixed: the current, mesh and diffuse colours (restored
// at its end), the unlit facet colour, and how facets are coloured.
class FacetPainter {
 public:
  FacetPainter(PlotContext* ctx, int reverse) : ctx_(ctx), reverse_(reverse) {
    colour_ = ctx->current_colour;
    mesh_ = ctx->mesh_colour;
    for (int c = 0; c < 3; ++c) diffuse_[c] = ctx->mat_dif[0][c];
    if (ctx->mesh_colour == -1) ctx->mesh_colour = ctx->current_colour;
    per_vertex_ = route3d(ctx) == Route3d::kZBuffer;
    const int mode = ctx->mesh_mode;
    if (mode == 2 || (!lighting(ctx) && mode <= 1)) {
      float r[4], g[4], b[4];
      unlit_ = qqfacclr(ctx, r, g, b, 4);
      unlit_rgb_[0] = r[0], unlit_rgb_[1] = g[0], unlit_rgb_[2] = b[0];
    }
  }
  ~FacetPainter() {
    ctx_->mesh_colour = mesh_;
    for (int c = 0; c < 3; ++c) ctx_->mat_dif[0][c] = diffuse_[c];
    if (ctx_->current_colour != colour_) qqdcolour(ctx_, colour_);
  }
  FacetPainter(const FacetPainter&) = delete;
  FacetPainter& operator=(const FacetPainter&) = delete;

  int reverse() const { return reverse_; }
  bool per_vertex() const { return per_vertex_; }

  // The diffuse colour of a lit vertex: that of its colour value when the
  // colours follow z.
  void set_diffuse(float value) {
    if (!colours_follow_z(ctx_)) return;
    qqclrrgb(ctx_, qqzcolor(ctx_, value), &ctx_->mat_dif[0][0], &ctx_->mat_dif[0][1], &ctx_->mat_dif[0][2]);
  }

  // Culling, the mesh modes LINE and POIN; false when the facet needs no
  // colours of its own (it was skipped or drawn as lines or points).
  bool wants_colours(Facet& f) {
    if (ctx_->backface_culling != 0 && qqfacing(ctx_, f.x, f.y, f.z, reverse_) == ctx_->backface_culling)
      return false;
    const std::int32_t mesh = ctx_->mesh_colour;
    if (ctx_->mesh_mode == 3) {
      qqlin3d(ctx_, f.x, f.y, f.z, f.n, mesh);
      return false;
    }
    if (ctx_->mesh_mode == 4) {
      const std::int32_t colours[4] = {mesh, mesh, mesh, mesh};
      qqpts3d(ctx_, f.x, f.y, f.z, f.n, colours);
      return false;
    }
    return true;
  }

  // Colours a facet whose vertices were lit (lit = true, r, g, b set) or
  // not, and draws it.
  void draw(Facet& f, bool lit) {
    std::int32_t colour = unlit_;
    const int n = f.n;
    if (ctx_->mesh_mode == 2) {
      fill_all(f, unlit_rgb_);
    } else if (lit) {
      if (!smooth(ctx_)) {
        float mean[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i) mean[0] += f.r[i], mean[1] += f.g[i], mean[2] += f.b[i];
        for (float& m : mean) m /= static_cast<float>(n);
        if (per_vertex_)
          fill_all(f, mean);
        else
          colour = intrgb(mean[0], mean[1], mean[2]);
      }
    } else if (colours_follow_z(ctx_)) {
      if (smooth(ctx_)) {
        for (int i = 0; i < n; ++i) qqclrrgb(ctx_, qqzcolor(ctx_, f.value[i]), &f.r[i], &f.g[i], &f.b[i]);
      } else {
        float mean = 0;
        for (int i = 0; i < n; ++i) mean += f.value[i];
        colour = qqzcolor(ctx_, mean / static_cast<float>(n));
        if (per_vertex_) {
          float rgb[3];
          qqclrrgb(ctx_, colour, &rgb[0], &rgb[1], &rgb[2]);
          fill_all(f, rgb);
        }
      }
    } else {
      fill_all(f, unlit_rgb_);
    }
    qqtri3d(ctx_, f.x, f.y, f.z, f.r, f.g, f.b, n, colour);
  }

 private:
  static void fill_all(Facet& f, const float rgb[3]) {
    for (int i = 0; i < f.n; ++i) f.r[i] = rgb[0], f.g[i] = rgb[1], f.b[i] = rgb[2];
  }

  PlotContext* ctx_;
  int reverse_;
  std::int32_t colour_, mesh_;
  float diffuse_[3];
  bool per_vertex_ = false;
  std::int32_t unlit_ = 0;
  float unlit_rgb_[3] = {0, 0, 0};
};

// Lights every vertex of a facet with one normal, that of its first three
// vertices.
void light_flat(PlotContext* ctx, FacetPainter& painter, Facet& f) {
  float nx, ny, nz;
  qqnormal(f.x[0], f.y[0], f.z[0], f.x[1], f.y[1], f.z[1], f.x[2], f.y[2], f.z[2], &nx, &ny, &nz, painter.reverse());
  for (int i = 0; i < f.n; ++i) {
    painter.set_diffuse(f.value[i]);
    qqlight(ctx, f.x[i], f.y[i], f.z[i], nx, ny, nz, &f.r[i], &f.g[i], &f.b[i]);
  }
}

// A grid surface (surshd, surshc): the grid points in box coordinates and,
// for smooth shading, the colour of every grid point computed once per
// pass.
class GridSurface {
 public:
  GridSurface(PlotContext* ctx, const float* x, int nx, const float* y, int ny, const float* z, const float* c)
      : ctx_(ctx), nx_(nx), ny_(ny), c_(c) {
    const std::size_t n = count();
    bx_.resize(n), by_.resize(n), bz_.resize(n);
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < ny; ++j) {
        const std::size_t k = at(i, j);
        qqu2boxt(ctx, x[i], y[j], z[k], &bx_[k], &by_[k], &bz_[k]);
      }
    }
  }

  std::size_t count() const { return static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_); }

  void pass(int reverse) {
    FacetPainter painter(ctx_, reverse);
    const bool smooth_colours = smooth(ctx_) && ctx_->mesh_mode != 2 && (lighting(ctx_) || colours_follow_z(ctx_));
    if (smooth_colours) grid_colours(painter);
    Facet f;
    f.n = 4;
    for (int i = 0; i + 1 < nx_; ++i) {
      for (int j = 0; j + 1 < ny_; ++j) {
        const std::size_t k[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
        for (int v = 0; v < 4; ++v) {
          f.x[v] = bx_[k[v]], f.y[v] = by_[k[v]], f.z[v] = bz_[k[v]];
          f.value[v] = c_[k[v]];
        }
        if (!painter.wants_colours(f)) continue;
        if (smooth_colours) {
          for (int v = 0; v < 4; ++v) f.r[v] = r_[k[v]], f.g[v] = g_[k[v]], f.b[v] = b_[k[v]];
          painter.draw(f, true);
        } else if (lighting(ctx_) && ctx_->mesh_mode != 2) {
          light_flat(ctx_, painter, f);
          painter.draw(f, true);
        } else {
          painter.draw(f, false);
        }
      }
    }
  }

 private:
  std::size_t at(int i, int j) const { return static_cast<std::size_t>(i) * static_cast<std::size_t>(ny_) + j; }

  // The smooth colours of the grid points: unlit, the colour of the value;
  // lit, the mean of the lighting with the normals of the grid's triangles
  // around the point.
  void grid_colours(FacetPainter& painter) {
    const std::size_t n = count();
    r_.resize(n), g_.resize(n), b_.resize(n);
    for (int i = 0; i < nx_; ++i) {
      for (int j = 0; j < ny_; ++j) {
        const std::size_t k = at(i, j);
        if (!lighting(ctx_)) {
          qqclrrgb(ctx_, qqzcolor(ctx_, c_[k]), &r_[k], &g_[k], &b_[k]);
          continue;
        }
        painter.set_diffuse(c_[k]);
        float sum[3] = {0, 0, 0};
        int used = 0;
        const auto add = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
          const std::size_t p = at(i0, j0), q = at(i1, j1), s = at(i2, j2);
          float nx, ny, nz, cr, cg, cb;
          qqnormal(bx_[p], by_[p], bz_[p], bx_[q], by_[q], bz_[q], bx_[s], by_[s], bz_[s], &nx, &ny, &nz,
                   painter.reverse());
          qqlight(ctx_, bx_[k], by_[k], bz_[k], nx, ny, nz, &cr, &cg, &cb);
          sum[0] += cr, sum[1] += cg, sum[2] += cb;
          ++used;
        };
        if (i > 0 && j + 1 < ny_) add(i - 1, j, i, j, i, j + 1);
        if (i > 0 && j > 0) add(i - 1, j - 1, i, j - 1, i, j);
        if (i + 1 < nx_ && j > 0) add(i, j - 1, i + 1, j - 1, i + 1, j);
        if (i + 1 < nx_ && j + 1 < ny_) add(i, j, i + 1, j, i + 1, j + 1);
        r_[k] = sum[0] / static_cast<float>(used);
        g_[k] = sum[1] / static_cast<float>(used);
        b_[k] = sum[2] / static_cast<float>(used);
      }
    }
  }

  PlotContext* ctx_;
  int nx_, ny_;
  const float* c_;
  std::vector<float> bx_, by_, bz_, r_, g_, b_;
};

// The prologue of the shaded routines: level 3 and the 3-D check.
PlotContext* shade_context(const char* name) {
  PlotContext* ctx = qqgetctx(3, 3, name);
  if (ctx && qqchk3d(ctx, 0) != 0) return nullptr;
  return ctx;
}

// The colour scale: zscale's range, else the z axis of graf3d.
void z_colour_scale(PlotContext* ctx) {
  if (ctx->z_scale_set != 0)
    qqzscale(ctx, ctx->z_scale[0], ctx->z_scale[1]);
  else
    qqzscale(ctx, ctx->ax3_min[2], ctx->ax3_max[2]);
}

// The shaded grid surfaces: colours from c (z itself for surshd).
void shade_grid(PlotContext* ctx, const float* x, int nx, const float* y, int ny, const float* z, const float* c) {
  try {
    GridSurface grid(ctx, x, nx, y, ny, z, c);
    ShadeCall call(ctx, static_cast<std::int64_t>(nx) * ny, false);
    if (!call.ok()) return;
    call.both_sides([&](int reverse) { grid.pass(reverse); });
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
  }
}

// The number of cells of a parameter range, capped with warning 112.
std::int64_t parametric_cells(PlotContext* ctx, float a, float e, float step, bool* capped) {
  const double q = (static_cast<double>(e) - a) / step + 0.5;
  if (!(q < static_cast<double>(kMaxParametricCells))) {
    if (!*capped) qqwarn(ctx, 112, "Too many points");
    *capped = true;
    return kMaxParametricCells;
  }
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(q)));
}

// Orders a range of surfcp (the step changing sign with it); false after
// a warning when the step is zero or does not lead from the start to the
// end.
bool order_range(PlotContext* ctx, float* a, float* e, float* step) {
  if (*e <= *a) {
    std::swap(*a, *e);
    *step = -*step;
  }
  if (*step == 0 || !std::isfinite(*step)) {
    qqwarnc(ctx, 9);
    return false;
  }
  if (*step < 0) {
    qqwarnc(ctx, 50);
    return false;
  }
  return std::isfinite(*a) && std::isfinite(*e);
}

}  // namespace

ShadeCall::ShadeCall(PlotContext* ctx, std::int64_t room, bool store_for_meshes)
    : ctx_(ctx), pattern_(ctx->shading_pattern) {
  int status = 0;
  if (smooth(ctx)) {
    if (ctx->zbuf_on == 0) {
      qqzbuf(ctx, 0, &status);
      if (status != 0) return;
      zbuffer_ = true;
    }
  } else if (ctx->zbuf_on == 0 && ctx->image_open == 0 && ctx->dbuf_on == 0 &&
             (store_for_meshes || ctx->mesh_mode <= 2)) {
    if (ctx->surface_visibility == 0 || ctx->surface_visibility == 3) room *= 2;
    room = std::clamp<std::int64_t>(room, 1, kMaxDepthRoom);
    qqdepth(ctx, 0, static_cast<int>(room), &status);
    if (status != 0) return;
    depth_ = true;
  }
  qqshdpat(ctx, kSolidPattern);
  ok_ = true;
}

ShadeCall::~ShadeCall() {
  int status = 0;
  if (zbuffer_) qqzbuf(ctx_, 1, &status);
  if (depth_) qqdepth(ctx_, 1, 0, &status);
  qqshdpat(ctx_, pattern_);
}

int qqchk3d(PlotContext* ctx, int mode) {
  if (ctx->axis_system_type != 3 || ctx->level != 3) {
    qqwarnc(ctx, 35);
    return 1;
  }
  if (smooth(ctx) && mode >= 0) {
    if (!zbuffer_device(ctx)) {
      qqwarnc(ctx, 40);
      return 1;
    }
    if (mode == 1 && ctx->zbuf_on == 0 && ctx->image_open == 0) {
      qqwarn(ctx, 115, "No initialization of z-buffer");
      return 1;
    }
  }
  qqflush(ctx);
  return 0;
}

}  // namespace vk

using namespace vk;

extern "C" {

void surshd(const float* xray, int n, const float* yray, int m, const float* zmat) {
  PlotContext* ctx = shade_context("surshd");
  if (!ctx) return;
  if (n < 2 || m < 2) return qqwarnc(ctx, 2);
  z_colour_scale(ctx);
  shade_grid(ctx, xray, n, yray, m, zmat, zmat);
}

void surshc(const float* xray, int n, const float* yray, int m, const float* zmat, const float* wmat) {
  PlotContext* ctx = shade_context("surshc");
  if (!ctx) return;
  if (n < 2 || m < 2) return qqwarnc(ctx, 2);
  if (ctx->z_scale_set != 0) {
    z_colour_scale(ctx);
  } else {
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
    const auto [lo, hi] = std::minmax_element(wmat, wmat + count);
    float a = *lo, e = *hi;
    if (ctx->axis_log[2] == 1 && a > 0 && e > 0) a = std::log10(a), e = std::log10(e);
    qqzscale(ctx, a, e);
  }
  shade_grid(ctx, xray, n, yray, m, zmat, wmat);
}

void surfcp(float (*zfun)(float, float, int), float a1, float a2, float astp, float b1, float b2, float bstp) {
  PlotContext* ctx = shade_context("surfcp");
  if (!ctx) return;
  if (!zfun) return qqwarnc(ctx, 2);
  if (!order_range(ctx, &a1, &a2, &astp) || !order_range(ctx, &b1, &b2, &bstp)) return;
  bool capped = false;
  const std::int64_t cells_u = parametric_cells(ctx, a1, a2, astp, &capped);
  const std::int64_t cells_v = parametric_cells(ctx, b1, b2, bstp, &capped);
  if (cells_u == 0 || cells_v == 0) return;
  z_colour_scale(ctx);
  const auto box_point = [&](float u, float v, float* bx, float* by, float* bz) {
    qqu2boxt(ctx, zfun(u, v, 1), zfun(u, v, 2), zfun(u, v, 3), bx, by, bz);
  };
  ShadeCall call(ctx, (cells_u + 1) * (cells_v + 1), false);
  if (!call.ok()) return;
  call.both_sides([&](int reverse) {
    FacetPainter painter(ctx, reverse);
    const bool lit = lighting(ctx) && ctx->mesh_mode != 2;
    const float h = astp / 100, k = bstp / 100;
    Facet f;
    f.n = 4;
    for (std::int64_t a = 0; a < cells_u; ++a) {
      const float u0 = a1 + static_cast<float>(a) * astp, u1 = a1 + static_cast<float>(a + 1) * astp;
      for (std::int64_t b = 0; b < cells_v; ++b) {
        const float v0 = b1 + static_cast<float>(b) * bstp, v1 = b1 + static_cast<float>(b + 1) * bstp;
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        for (int i = 0; i < 4; ++i) {
          f.value[i] = zfun(us[i], vs[i], 3);
          box_point(us[i], vs[i], &f.x[i], &f.y[i], &f.z[i]);
        }
        if (!painter.wants_colours(f)) continue;
        if (lit) {
          for (int i = 0; i < 4; ++i) {
            // The normal from central differences of the surface in box
            // coordinates: the cross product of its two tangents.
            float p[4][3];
            box_point(us[i] + h, vs[i], &p[0][0], &p[0][1], &p[0][2]);
            box_point(us[i] - h, vs[i], &p[1][0], &p[1][1], &p[1][2]);
            box_point(us[i], vs[i] + k, &p[2][0], &p[2][1], &p[2][2]);
            box_point(us[i], vs[i] - k, &p[3][0], &p[3][1], &p[3][2]);
            const float ta[3] = {p[0][0] - p[1][0], p[0][1] - p[1][1], p[0][2] - p[1][2]};
            const float tb[3] = {p[2][0] - p[3][0], p[2][1] - p[3][1], p[2][2] - p[3][2]};
            float nx = ta[1] * tb[2] - ta[2] * tb[1], ny = ta[2] * tb[0] - ta[0] * tb[2],
                  nz = ta[0] * tb[1] - ta[1] * tb[0];
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len > 1e-30f) nx /= len, ny /= len, nz /= len;
            if (reverse == 1) nx = -nx, ny = -ny, nz = -nz;
            painter.set_diffuse(f.value[i]);
            qqlight(ctx, f.x[i], f.y[i], f.z[i], nx, ny, nz, &f.r[i], &f.g[i], &f.b[i]);
          }
        }
        painter.draw(f, lit);
      }
    }
  });
}

void surtri(const float* xray, const float* yray, const float* zray, int n, const int* i1ray, const int* i2ray,
            const int* i3ray, int ntri) {
  PlotContext* ctx = shade_context("surtri");
  if (!ctx) return;
  if (n < 3 || ntri < 1) return qqwarnc(ctx, 2);
  const int* vertex[3] = {i1ray, i2ray, i3ray};
  for (int t = 0; t < ntri; ++t) {
    for (const int* v : vertex) {
      if (v[t] < 1 || v[t] > n) return qqwarni(ctx, 2, v[t]);
    }
  }
  z_colour_scale(ctx);
  ShadeCall call(ctx, ntri, false);
  if (!call.ok()) return;
  call.both_sides([&](int reverse) {
    FacetPainter painter(ctx, reverse);
    const bool lit = lighting(ctx) && ctx->mesh_mode != 2;
    Facet f;
    f.n = 3;
    for (int t = 0; t < ntri; ++t) {
      for (int i = 0; i < 3; ++i) {
        const int p = vertex[i][t] - 1;
        f.value[i] = zray[p];
        qqu2boxt(ctx, xray[p], yray[p], zray[p], &f.x[i], &f.y[i], &f.z[i]);
      }
      if (!painter.wants_colours(f)) continue;
      if (lit) light_flat(ctx, painter, f);
      painter.draw(f, lit);
    }
  });
}

}  // extern "C"

// shade3d.cpp: shaded contours in space (conshd3d): a grid drawn as the
// surface z = f(x, y) inside a graf3d axis system, every cell's two
// triangles cut along the contour levels into pieces that take their
// band's colour, lit when lighting is on, through the z-buffer or the
// depth-sorted store, with the level lines outlined in the mesh colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "contour/contour.h"
#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "plot3d/shade_call.h"
#include "plot3d/surface.h"
#include "raster/colour.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr float kLevelTolerance = 1e-35f;

// A piece of a cell in user coordinates with its vertex values.
struct Piece {
  float x[3], y[3], z[3];
};

// The band of a value in space: the number of levels at or below it, so
// that a value on a level lies in the band above.
int band_above(const ContourBands& b, float v) {
  return static_cast<int>(std::upper_bound(b.levels.begin(), b.levels.end(), v + kLevelTolerance) - b.levels.begin());
}

bool on_level(float v, float level) { return std::fabs(v - level) <= kLevelTolerance; }

class CellPass {
 public:
  CellPass(PlotContext* ctx, const ContourBands& b, const float* x, int n, const float* y, int m, const float* z,
           int reverse)
      : ctx_(ctx), b_(b), x_(x), y_(y), z_(z), n_(n), m_(m), reverse_(reverse) {
    const int nlev = static_cast<int>(b.levels.size());
    colours_.resize(static_cast<std::size_t>(nlev + 1));
    for (int k = 0; k <= nlev; ++k) colours_[static_cast<std::size_t>(k)] = qqconbcl(ctx, b, k);
    for (int c = 0; c < 3; ++c) diffuse_[c] = ctx->mat_dif[0][c];
  }
  ~CellPass() {
    for (int c = 0; c < 3; ++c) ctx_->mat_dif[0][c] = diffuse_[c];
  }
  CellPass(const CellPass&) = delete;
  CellPass& operator=(const CellPass&) = delete;

  void run() {
    for (int i = 0; i + 1 < n_; ++i) {
      for (int j = 0; j + 1 < m_; ++j) {
        pieces_.clear();
        pieces_.push_back(corner_triangle(i, j, i + 1, j, i + 1, j + 1));
        pieces_.push_back(corner_triangle(i + 1, j + 1, i, j + 1, i, j));
        if (!cell_visible()) continue;
        // Pieces appended on the way are cut in their turn.
        for (std::size_t k = 0; k < pieces_.size(); ++k) piece(k);
      }
    }
  }

 private:
  Piece corner_triangle(int i0, int j0, int i1, int j1, int i2, int j2) const {
    const int is[3] = {i0, i1, i2}, js[3] = {j0, j1, j2};
    Piece p;
    for (int k = 0; k < 3; ++k) {
      p.x[k] = x_[is[k]];
      p.y[k] = y_[js[k]];
      p.z[k] = z_[static_cast<std::size_t>(is[k]) * static_cast<std::size_t>(m_) + js[k]];
    }
    return p;
  }

  // Culling of the whole cell by its first triangle, and that triangle's
  // normal for the lighting of every piece.
  bool cell_visible() {
    const bool lit = ctx_->lighting_on == 1;
    if (ctx_->backface_culling == 0 && !lit) return true;
    float bx[3], by[3], bz[3];
    for (int k = 0; k < 3; ++k) bx[k] = pieces_[0].x[k], by[k] = pieces_[0].y[k], bz[k] = pieces_[0].z[k];
    qqu2boxa(ctx_, bx, by, bz, 3);
    if (ctx_->backface_culling != 0 && qqfacing(ctx_, bx, by, bz, reverse_) == ctx_->backface_culling) return false;
    if (lit) qqnormal(bx[0], by[0], bz[0], bx[1], by[1], bz[1], bx[2], by[2], bz[2], &nx_, &ny_, &nz_, reverse_);
    return true;
  }

  // One piece: drawn in its band's colour when it lies in one band, else
  // the part in its lowest band drawn and the rest appended.
  void piece(std::size_t k) {
    const Piece p = pieces_[k];
    int band[3];
    for (int v = 0; v < 3; ++v) band[v] = band_above(b_, p.z[v]);
    const int low = std::min({band[0], band[1], band[2]}), high = std::max({band[0], band[1], band[2]});
    if (low == high) return draw(p, low);
    peel(p, band, low);
  }

  // Cuts the piece along the top level of its lowest band: the part below
  // is drawn (a triangle, or a quadrilateral as two triangles), the part
  // above goes back to the list as one or two triangles.
  void peel(const Piece& p, const int band[3], int low) {
    const float level = b_.levels[static_cast<std::size_t>(low)];
    float lx[5], ly[5], lz[5], ux[5], uy[5], uz[5];
    int nl = 0, nu = 0;
    for (int v = 0; v < 3; ++v) {
      const int w = (v + 1) % 3;
      const bool below_v = band[v] == low, below_w = band[w] == low;
      if (below_v) {
        lx[nl] = p.x[v], ly[nl] = p.y[v], lz[nl] = p.z[v], ++nl;
      } else {
        ux[nu] = p.x[v], uy[nu] = p.y[v], uz[nu] = p.z[v], ++nu;
      }
      if (below_v != below_w) {
        const float t = (level - p.z[v]) / (p.z[w] - p.z[v]);
        const float cx = p.x[v] + t * (p.x[w] - p.x[v]), cy = p.y[v] + t * (p.y[w] - p.y[v]);
        lx[nl] = cx, ly[nl] = cy, lz[nl] = level, ++nl;
        ux[nu] = cx, uy[nu] = cy, uz[nu] = level, ++nu;
      }
    }
    for (int t = 1; t + 1 < nl; ++t) {
      const Piece q{{lx[0], lx[t], lx[t + 1]}, {ly[0], ly[t], ly[t + 1]}, {lz[0], lz[t], lz[t + 1]}};
      draw(q, low);
    }
    for (int t = 1; t + 1 < nu; ++t)
      pieces_.push_back(Piece{{ux[0], ux[t], ux[t + 1]}, {uy[0], uy[t], uy[t + 1]}, {uz[0], uz[t], uz[t + 1]}});
  }

  // Draws a piece in the colour of band k, outlining with the mesh an edge
  // that lies on the band's lower or upper level.
  void draw(const Piece& p, int k) {
    const std::int32_t colour = colours_[static_cast<std::size_t>(k)];
    if (colour == -1) return;
    ctx_->mesh_edge = -1;
    if (ctx_->mesh_mode == 1) {
      const int nlev = static_cast<int>(b_.levels.size());
      for (int e = 0; e < 3 && ctx_->mesh_edge == -1; ++e) {
        const float a = p.z[e], c = p.z[(e + 1) % 3];
        for (const int lv : {k - 1, k}) {
          if (lv < 0 || lv >= nlev) continue;
          const float level = b_.levels[static_cast<std::size_t>(lv)];
          if (on_level(a, level) && on_level(c, level)) ctx_->mesh_edge = e + 1;
        }
      }
    }
    float bx[kTri3dRoom], by[kTri3dRoom], bz[kTri3dRoom], r[kTri3dRoom], g[kTri3dRoom], b[kTri3dRoom];
    for (int v = 0; v < 3; ++v) bx[v] = p.x[v], by[v] = p.y[v], bz[v] = p.z[v];
    qqu2boxa(ctx_, bx, by, bz, 3);
    std::int32_t value = colour;
    const bool per_vertex = route3d(ctx_) == Route3d::kZBuffer;
    if (ctx_->lighting_on != 1) {
      float rgb[3];
      qqclrrgb(ctx_, colour, &rgb[0], &rgb[1], &rgb[2]);
      for (int v = 0; v < 3; ++v) r[v] = rgb[0], g[v] = rgb[1], b[v] = rgb[2];
    } else {
      qqclrrgb(ctx_, colour, &ctx_->mat_dif[0][0], &ctx_->mat_dif[0][1], &ctx_->mat_dif[0][2]);
      for (int v = 0; v < 3; ++v) qqlight(ctx_, bx[v], by[v], bz[v], nx_, ny_, nz_, &r[v], &g[v], &b[v]);
      if (!(ctx_->surface_shading == 1 && per_vertex)) {
        const float mean[3] = {(r[0] + r[1] + r[2]) / 3, (g[0] + g[1] + g[2]) / 3, (b[0] + b[1] + b[2]) / 3};
        if (per_vertex)
          for (int v = 0; v < 3; ++v) r[v] = mean[0], g[v] = mean[1], b[v] = mean[2];
        else
          value = intrgb(mean[0], mean[1], mean[2]);
      }
    }
    qqtri3d(ctx_, bx, by, bz, r, g, b, 3, value);
  }

  PlotContext* ctx_;
  const ContourBands& b_;
  const float* x_;
  const float* y_;
  const float* z_;
  int n_, m_, reverse_;
  std::vector<std::int32_t> colours_;
  std::vector<Piece> pieces_;
  float nx_ = 0, ny_ = 0, nz_ = 1;
  float diffuse_[3];
};

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void conshd3d(const float* xray, int n, const float* yray, int m, const float* zmat, const float* zlev, int nlev) {
  PlotContext* ctx = qqgetctx(3, 3, "conshd3d");
  if (!ctx || qqchk3d(ctx, 0) != 0 || !arrays_given(ctx, {xray, yray, zmat, zlev})) return;
  if (ctx->contour_colour_count >= 1 && ctx->contour_colour_count < nlev)
    qqwarn(ctx, 162, "More contour levels as defined colours");
  if (n < 2 || m < 2 || nlev < 1) return qqwarnc(ctx, 2);
  const std::int32_t colour = ctx->current_colour, mesh = ctx->mesh_colour;
  try {
    ContourBands bands;
    const std::int32_t count = ctx->contour_colour_count;
    ctx->contour_colour_count = 0;  // warning 162 was given above
    qqconbands(ctx, zlev, nlev, 0, &bands);
    ctx->contour_colour_count = count;
    for (int k = 1; k < nlev; ++k) {
      if (bands.levels[static_cast<std::size_t>(k)] - bands.levels[static_cast<std::size_t>(k - 1)] < kLevelTolerance)
        return qqwarn(ctx, 124, "Identical levels");
    }
    if (ctx->z_scale_set == 1)
      qqzscale(ctx, ctx->z_scale[0], ctx->z_scale[1]);
    else
      qqzscale(ctx, ctx->ax3_min[2], ctx->ax3_max[2]);
    if (mesh == -1) ctx->mesh_colour = colour;
    {
      ShadeCall call(ctx, static_cast<std::int64_t>(n) * m, true);
      qqconlegend(ctx, bands);
      if (call.ok()) call.both_sides([&](int reverse) { CellPass(ctx, bands, xray, n, yray, m, zmat, reverse).run(); });
    }
    if (ctx->current_colour != colour) qqdcolour(ctx, colour);
    ctx->mesh_edge = 0;
    ctx->mesh_colour = mesh;
  } catch (const std::bad_alloc&) {
    ctx->mesh_edge = 0;
    ctx->mesh_colour = mesh;
    if (ctx->current_colour != colour) qqdcolour(ctx, colour);
    qqwarnc(ctx, 53);
  }
}

}  // extern "C"

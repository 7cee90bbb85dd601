// triangles.cpp: shaded contours of data on triangles. A triangle in one
// band is filled whole; one crossed by levels is cut into one piece per
// band it reaches (the triangle between the band's two levels, a convex
// polygon of at most five corners), each filled in its band's colour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "contour/contour.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {
namespace {


struct Corner {
  float x, y, z;
};

// The part of a convex polygon where the value is above (keep_above) or
// at most (otherwise) the level, cut along the level by linear
// interpolation on its sides.
int cut_polygon(const Corner* in, int n, float level, bool keep_above, Corner* out) {
  int m = 0;
  for (int k = 0; k < n; ++k) {
    const Corner& p = in[k == 0 ? n - 1 : k - 1];
    const Corner& q = in[k];
    const bool p_in = keep_above ? p.z > level : p.z <= level;
    const bool q_in = keep_above ? q.z > level : q.z <= level;
    if (p_in != q_in) {
      const float t = (level - p.z) / (q.z - p.z);
      out[m++] = Corner{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), level};
    }
    if (q_in) out[m++] = q;
  }
  return m;
}

void fill_piece(PlotContext* ctx, const Corner* c, int n, std::int32_t colour) {
  if (colour == -1 || n < 3) return;
  float px[8], py[8];
  for (int k = 0; k < n; ++k) qqpos2pt(ctx, c[k].x, c[k].y, &px[k], &py[k]);
  if (ctx->current_colour != colour) qqdcolour(ctx, colour);
  qqconfil(ctx, px, py, n);
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" void confll(const float* xray, const float* yray, const float* zray, int n, const int* i1ray,
                       const int* i2ray, const int* i3ray, int ntri, const float* zlev, int nlev) {
  PlotContext* ctx = qqgetctx(2, 3, "confll");
  if (!ctx) return;
  if (n < 1 || ntri < 0 || nlev < 1) return qqwarni(ctx, 2, std::min({n, ntri, nlev}));
  const std::int32_t colour = ctx->current_colour, pattern = ctx->shading_pattern;
  const std::int32_t method = ctx->contour_shading;
  try {
    ContourBands bands;
    qqconshdini(ctx, zlev, nlev, 0, &bands);
    std::vector<std::int32_t> colours(static_cast<std::size_t>(nlev) + 1);
    for (int k = 0; k <= nlev; ++k) colours[static_cast<std::size_t>(k)] = qqconbcl(ctx, bands, k);
    bool bad_vertex = false;
    for (int t = 0; t < ntri; ++t) {
      const int v[3] = {i1ray[t], i2ray[t], i3ray[t]};
      if (std::min({v[0], v[1], v[2]}) < 1 || std::max({v[0], v[1], v[2]}) > n) {
        bad_vertex = true;
        continue;
      }
      // A triangle with a value that is not finite has no bands to fill.
      if (!std::isfinite(zray[v[0] - 1]) || !std::isfinite(zray[v[1] - 1]) || !std::isfinite(zray[v[2] - 1])) continue;
      Corner tri[3];
      int lo = nlev + 1, hi = -1;
      for (int k = 0; k < 3; ++k) {
        tri[k] = {xray[v[k] - 1], yray[v[k] - 1], zray[v[k] - 1]};
        const int b = bands.band(tri[k].z);
        lo = std::min(lo, b), hi = std::max(hi, b);
      }
      if (lo == hi) {
        fill_piece(ctx, tri, 3, colours[static_cast<std::size_t>(lo)]);
        continue;
      }
      // Band b lies above level b - 1 and at or below level b.
      for (int b = lo; b <= hi; ++b) {
        Corner upper[4], piece[5];
        int m = 3;
        const Corner* from = tri;
        if (b < hi) {
          m = cut_polygon(tri, 3, bands.levels[static_cast<std::size_t>(b)], false, upper);
          from = upper;
        }
        if (b > lo) {
          m = cut_polygon(from, m, bands.levels[static_cast<std::size_t>(b - 1)], true, piece);
        } else {
          std::copy(from, from + m, piece);
        }
        fill_piece(ctx, piece, m, colours[static_cast<std::size_t>(b)]);
      }
    }
    if (bad_vertex) qqwarnc(ctx, 2);
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
  }
  qqflush(ctx);
  qqclip(ctx, 1);
  ctx->contour_shading = method;
  if (ctx->current_colour != colour) qqdcolour(ctx, colour);
  qqshdpat(ctx, pattern);
  ctx->user_primitive_active = 0;
}

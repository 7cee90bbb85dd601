// triangles.cpp: shaded contours of data on triangles. Each triangle is cut
// along every level that crosses it into pieces, and each piece is filled
// in the colour of its band.
#include <algorithm>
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

constexpr float kTiny = 1e-35f;

struct Corner {
  float x, y, z;
};
struct Piece {
  Corner c[3];
};

// Cuts one piece along the level: two vertices on one side and one on the
// other give three triangles, one above, one below and one on the level
// give two; the first replaces the piece, the others are appended.
void cut_piece(std::vector<Piece>& pieces, std::size_t at, float level) {
  const Piece p = pieces[at];
  int side[3], below = 0, above = 0, on = 0;
  for (int k = 0; k < 3; ++k) {
    const float z = p.c[k].z;
    side[k] = level - z > kTiny ? -1 : (z - level > kTiny ? 1 : 0);
    below += side[k] < 0, above += side[k] > 0, on += side[k] == 0;
  }
  auto cross = [&](const Corner& a, const Corner& b) {
    const float t = (level - a.z) / (b.z - a.z);
    return Corner{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level};
  };
  if (on == 0 && (below == 1 || above == 1)) {
    int lone = 0;
    for (int k = 0; k < 3; ++k)
      if ((below == 1 && side[k] < 0) || (above == 1 && side[k] > 0)) lone = k;
    const Corner& L = p.c[lone];
    const Corner& A = p.c[(lone + 1) % 3];
    const Corner& B = p.c[(lone + 2) % 3];
    const Corner ca = cross(L, A), cb = cross(L, B);
    pieces[at] = Piece{{L, ca, cb}};
    pieces.push_back(Piece{{ca, A, B}});
    pieces.push_back(Piece{{ca, B, cb}});
    return;
  }
  if (on == 1 && below == 1 && above == 1) {
    int o = 0;
    for (int k = 0; k < 3; ++k)
      if (side[k] == 0) o = k;
    const Corner& O = p.c[o];
    const Corner& A = p.c[(o + 1) % 3];
    const Corner& B = p.c[(o + 2) % 3];
    const Corner c = cross(A, B);
    pieces[at] = Piece{{O, A, c}};
    pieces.push_back(Piece{{O, c, B}});
  }
}

void fill_piece(PlotContext* ctx, const Piece& p, std::int32_t colour) {
  if (colour == -1) return;
  float px[3], py[3];
  for (int k = 0; k < 3; ++k) qqpos2pt(ctx, p.c[k].x, p.c[k].y, &px[k], &py[k]);
  if (ctx->current_colour != colour) qqdcolour(ctx, colour);
  qqconfil(ctx, px, py, 3);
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
    std::vector<Piece> pieces;
    bool bad_vertex = false;
    for (int t = 0; t < ntri; ++t) {
      const int v[3] = {i1ray[t], i2ray[t], i3ray[t]};
      if (std::min({v[0], v[1], v[2]}) < 1 || std::max({v[0], v[1], v[2]}) > n) {
        bad_vertex = true;
        continue;
      }
      Piece p;
      int lo = nlev + 1, hi = -1;
      for (int k = 0; k < 3; ++k) {
        p.c[k] = {xray[v[k] - 1], yray[v[k] - 1], zray[v[k] - 1]};
        const int b = bands.band(p.c[k].z);
        lo = std::min(lo, b), hi = std::max(hi, b);
      }
      if (lo == hi) {
        fill_piece(ctx, p, colours[static_cast<std::size_t>(lo)]);
        continue;
      }
      pieces.assign(1, p);
      // Only the levels between the lowest and the highest band cross it.
      for (int m = lo; m < hi; ++m) {
        const float level = bands.levels[static_cast<std::size_t>(m)];
        const std::size_t before = pieces.size();
        for (std::size_t k = 0; k < before; ++k) cut_piece(pieces, k, level);
      }
      for (const Piece& q : pieces) {
        const float mean = (q.c[0].z + q.c[1].z + q.c[2].z) / 3;
        fill_piece(ctx, q, colours[static_cast<std::size_t>(bands.band(mean))]);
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

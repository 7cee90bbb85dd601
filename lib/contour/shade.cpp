// shade.cpp: shaded contours of grids. The cell method shades the grid cell
// by cell: a cell in one band is filled whole, a cell crossed by one level
// is cut along it in the four triangles around its centre, a cell crossed
// by several levels is filled in small rectangles of the interpolated
// value. The polygon method fills, level after level, the area above each
// level, bounded by the level's lines and the grid's border. conclr gives
// explicit band colours.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "contour/contour.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "pen/plane.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

// ---- bands and their colours -------------------------------------------------

int ContourBands::band(float v) const {
  // The band is the count of levels strictly below v, so a value equal to a level stays in the
  // lower band, in line with the test z > level in one_level. With levels 10, 20, 30 the value 20
  // gives band 1, 20.5 gives 2 and 35 gives 3, the top band. The search needs ascending levels,
  // which qqconbands sees to for the cell method alone.
  return static_cast<int>(std::lower_bound(levels.begin(), levels.end(), v) - levels.begin());
}

namespace {

// When the z scale runs downwards the two end colours change places, here and in above_range.
std::int32_t below_range(const PlotContext* ctx) {
  return ctx->z_end > ctx->z_start ? ctx->lowest_colour : ctx->highest_colour;
}

std::int32_t above_range(const PlotContext* ctx) {
  return ctx->z_end > ctx->z_start ? ctx->highest_colour : ctx->lowest_colour;
}

// The conclr colour of level m (1-based), or -1 when it has none.
std::int32_t explicit_colour(const PlotContext* ctx, const ContourBands& b, int m) {
  if (m < 1 || m > ctx->contour_colour_count) return -1;
  // The index leads from the place among the sorted levels back to the place in the caller's
  // array, whose order the conclr colours follow. With three colours set and levels given as 30,
  // 10, 20 the index is 2, 3, 1, so m = 1 (level 10) takes the second colour.
  const int at = b.index[static_cast<std::size_t>(m - 1)];
  if (at < 1 || at > kContourColours) return -1;
  return ctx->contour_colours[at - 1];
}

// m must lie in 1 to the number of levels, as the fallback reads the level itself. That fallback
// goes through the z scale, so the scale has to be set before colours are asked for.
std::int32_t level_colour(PlotContext* ctx, const ContourBands& b, int m) {
  const std::int32_t c = explicit_colour(ctx, b, m);
  return c != -1 ? c : qqzcolor(ctx, b.levels[static_cast<std::size_t>(m - 1)]);
}

}  // namespace

// Band 0 lies below the first level and band n above the last. A result of -1 tells the caller to
// leave the band unpainted.
std::int32_t qqconbcl(PlotContext* ctx, const ContourBands& b, int k) {
  const int n = static_cast<int>(b.levels.size());
  const int outer = ctx->cell_edge_mode;
  // Just the cell method can leave outer bands empty: mode 1 drops the bottom band, 2 the top
  // band, 3 both.
  if (b.method == 0) {
    if (k == n && (outer == 2 || outer == 3)) return -1;
    if (k == 0 && (outer == 1 || outer == 3)) return -1;
  }
  // The polygon method is held to mode 0, because it paints the whole area above level k and so
  // needs that level's own colour.
  const int mode = b.method == 0 ? ctx->cell_colour_from : 0;
  // With levels 10, 20, 30, band 1 gets the colour of 20 in mode 2, of 10 in mode 0, and otherwise
  // the conclr colour of level 10 or, failing that, the scale's colour for 15. In mode 2 the top
  // band has no level above it, hence the range colour.
  if (mode == 2) return k >= n ? above_range(ctx) : level_colour(ctx, b, k + 1);
  if (k <= 0) return below_range(ctx);
  if (mode == 0) return level_colour(ctx, b, k);
  const std::int32_t c = explicit_colour(ctx, b, k);
  if (c != -1) return c;
  const float* L = b.levels.data();
  // The top band has no upper level to average with; L[k] would lie past the end of the levels
  // there.
  return qqzcolor(ctx, k == n ? L[k - 1] : (L[k - 1] + L[k]) / 2);
}

// ---- filling pieces ----------------------------------------------------------

namespace {

// Cuts the polygon to the half plane of one side of the clip window.
int clip_side(const float* x, const float* y, int n, float* ox, float* oy, int side, float edge) {
  auto inside = [&](float px, float py) {
    switch (side) {
      case 0: return px >= edge;
      case 1: return px <= edge;
      case 2: return py >= edge;
      default: return py <= edge;
    }
  };
  int m = 0;
  // Each step looks at the edge from the previous point to point k, starting with the edge from
  // the last point, so the ring is closed without a repeated first point. An edge adds at most two
  // points, so ox and oy must have room for 2n.
  for (int k = 0; k < n; ++k) {
    const int p = k == 0 ? n - 1 : k - 1;
    const bool a = inside(x[p], y[p]), b = inside(x[k], y[k]);
    if (a != b) {
      // The two ends lie on different sides of the edge, so the divisor is not zero. From x = 4 to
      // x = 16 with the edge at 10, t is 0.5. The cut coordinate is then set to the edge itself
      // rather than computed, which keeps rounding from moving the point off the window's side.
      const float t = side < 2 ? (edge - x[p]) / (x[k] - x[p]) : (edge - y[p]) / (y[k] - y[p]);
      ox[m] = side < 2 ? edge : x[p] + t * (x[k] - x[p]);
      oy[m] = side < 2 ? y[p] + t * (y[k] - y[p]) : edge;
      ++m;
    }
    if (b) {
      ox[m] = x[k], oy[m] = y[k];
      ++m;
    }
  }
  return m;
}

// Fills a piece; on paper pages (PostScript, PDF), whose viewers smooth
// the edges of fills, its outline is drawn as well, so that no light seams
// show between neighbouring pieces.
void fill_outlined(PlotContext* ctx, float* px, float* py, int n) {
  if (!(device_caps(ctx->device_number) & kCapPaper)) {
    qqdfill(ctx, px, py, n);
    return;
  }
  // Copied before the fill, since qqdfill gets the arrays writable; the outline then follows the
  // points as they were passed in.
  std::vector<float> x(px, px + n), y(py, py + n);
  qqdfill(ctx, px, py, n);
  qqpolyln(ctx, x.data(), y.data(), n);
}

}  // namespace

void qqconfil(PlotContext* ctx, float* px, float* py, int n) {
  if (n < 3) return;
  if (ctx->plane_projection == 1) {
    std::vector<float> x(px, px + n), y(py, py + n);
    bool outside = false;
    for (int k = 0; k < n; ++k) {
      // The projection and the clip window work in page coordinates, so the page origin is added
      // before them and taken off again afterwards.
      x[k] += static_cast<float>(ctx->page_origin_x), y[k] += static_cast<float>(ctx->page_origin_y);
      qqgrfprj(ctx, &x[k], &y[k]);
      outside = outside || x[k] < ctx->clip_x1 || x[k] > ctx->clip_x2 || y[k] < ctx->clip_y1 || y[k] > ctx->clip_y2;
      x[k] -= static_cast<float>(ctx->page_origin_x), y[k] -= static_cast<float>(ctx->page_origin_y);
    }
    // The points are already projected, so the mode is switched while the fill runs: 3 if a point
    // lies outside the clip window, else 2. It must go back to 1, or the next piece would miss the
    // projection above.
    ctx->plane_projection = outside ? 3 : 2;
    qqdfill(ctx, x.data(), y.data(), n);
    ctx->plane_projection = 1;
    return;
  }
  // Pieces reaching beyond a rectangular clip window are cut to it.
  const float x1 = static_cast<float>(ctx->clip_x1 - ctx->page_origin_x);
  const float x2 = static_cast<float>(ctx->clip_x2 - ctx->page_origin_x);
  const float y1 = static_cast<float>(ctx->clip_y1 - ctx->page_origin_y);
  const float y2 = static_cast<float>(ctx->clip_y2 - ctx->page_origin_y);
  const auto [xa, xe] = std::minmax_element(px, px + n);
  const auto [ya, ye] = std::minmax_element(py, py + n);
  // With circular clipping on, the piece is passed on uncut, since the cutting below knows
  // straight sides only.
  if (ctx->circle_clip == 1 || (*xa >= x1 && *xe <= x2 && *ya >= y1 && *ye <= y2)) {
    fill_outlined(ctx, px, py, n);
    return;
  }
  if (*xe < x1 || *xa > x2 || *ye < y1 || *ya > y2) return;
  std::vector<float> ax(px, px + n), ay(py, py + n);
  std::vector<float> bx(static_cast<std::size_t>(2 * n + 8)), by(bx.size());
  const float edges[4] = {x1, x2, y1, y2};
  int m = n;
  // Each side cuts what the side before left over, and the loop ends early once nothing is left.
  // The piece can gain points at a side, so the buffers are sized anew from the current m.
  for (int side = 0; side < 4 && m > 0; ++side) {
    bx.resize(static_cast<std::size_t>(2 * m + 8));
    by.resize(bx.size());
    m = clip_side(ax.data(), ay.data(), m, bx.data(), by.data(), side, edges[side]);
    ax.assign(bx.begin(), bx.begin() + m);
    ay.assign(by.begin(), by.begin() + m);
  }
  if (m >= 3) fill_outlined(ctx, ax.data(), ay.data(), m);
}

// ---- the set-up of a shading call --------------------------------------------

void qqconbands(PlotContext* ctx, const float* zlev, int nlev, int method, ContourBands* b) {
  // Having no conclr colours at all is a normal case and gives no warning. Levels beyond the
  // colour count take theirs from the z scale.
  if (ctx->contour_colour_count >= 1 && ctx->contour_colour_count < nlev)
    qqwarn(ctx, 162, "More contour levels as defined colours");
  b->method = method;
  b->levels.assign(zlev, zlev + nlev);
  b->index.resize(static_cast<std::size_t>(nlev));
  std::iota(b->index.begin(), b->index.end(), 1);
  // The polygon method keeps the caller's order, because shade_grid pairs band colour k with
  // zlev[k - 1]. For the cell method 30, 10, 20 gives the order 1, 2, 0, the levels 10, 20, 30 and
  // the index 2, 3, 1; equal levels keep their order.
  if (method == 0) {
    std::vector<std::size_t> order(static_cast<std::size_t>(nlev));
    std::iota(order.begin(), order.end(), 0);
    // NaN levels go last, so that the order stays a strict weak one.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t c) {
      // NaN at the end also keeps the search in band() valid: NaN does not compare below a value,
      // so with the levels 10 and NaN a value of 50 lands in band 1.
      return zlev[a] < zlev[c] || (zlev[a] == zlev[a] && zlev[c] != zlev[c]);
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
      b->levels[k] = zlev[order[k]];
      b->index[k] = static_cast<int>(order[k]) + 1;
    }
  }
}

void qqconlegend(PlotContext* ctx, const ContourBands& b) {
  // The pattern stays set for the fills that follow; shade_grid saves the caller's pattern
  // beforehand and puts it back at the end.
  qqshdpat(ctx, 16);
  ctx->entry_fill = 1;
  const int nlev = static_cast<int>(b.levels.size());
  // Band 0 gets no entry. An unpainted band is skipped without renumbering the others, so entry
  // numbers stay equal to band numbers.
  for (int k = 1; k <= nlev; ++k) {
    const std::int32_t c = qqconbcl(ctx, b, k);
    if (c == -1) continue;
    qqdcolour(ctx, c);
    qqlegrec(ctx, k);
  }
}

// The order counts: the bands come first, then the z scale, then the legend, whose colours depend
// on both. nlev must be at least 1, as the smallest and largest level are read without a test. The
// caller has to undo the clip setting, the active flag, the pattern and the colour, as shade_grid
// does.
bool qqconshdini(PlotContext* ctx, const float* zlev, int nlev, int method, ContourBands* b) {
  qqconbands(ctx, zlev, nlev, method, b);
  if (ctx->z_scale_set == 1) {
    qqzscale(ctx, ctx->z_scale[0], ctx->z_scale[1]);
  } else {
    const auto [lo, hi] = std::minmax_element(zlev, zlev + nlev);
    qqzscale(ctx, *lo, *hi);
  }
  ctx->user_primitive_active = 1;
  qqconlegend(ctx, *b);
  qqclip(ctx, 0);
  return true;
}

}  // namespace vk

using namespace vk;

namespace {

// Plot coordinates of a user point.
struct PlotPoint {
  float x, y;
};

// Works through the grid column by column. Each cell goes one of three ways by the number of bands
// its corners span, and uniform cells may wait in the run_ fields to be drawn as one rectangle.
// Grid and bands are held by reference and must outlive the object.
class CellShader {
 public:
  CellShader(PlotContext* ctx, const ContourGrid& g, const ContourBands& b) : ctx_(ctx), g_(g), b_(b) {
    const int n = static_cast<int>(b.levels.size());
    colours_.resize(static_cast<std::size_t>(n + 1));
    for (int k = 0; k <= n; ++k) colours_[static_cast<std::size_t>(k)] = qqconbcl(ctx, b, k);
    // Rectangles may be used only where grid lines come out straight and parallel to the axes: no
    // map or plane projection, one coordinate per grid line, and a suitable axis system.
    rectangles_ = ctx->projection_code < 10 && ctx->plane_projection == 0 && !g.every_point &&
                  (ctx->axis_system_type == 0 || ctx->axis_system_type == 3);
    paper_ = (device_caps(ctx->device_number) & kCapPaper) != 0;
    // Straight grid lines on plain axes: each grid line's plot position
    // is converted once.
    if (rectangles_) {
      col_x_.resize(static_cast<std::size_t>(g.nx));
      row_y_.resize(static_cast<std::size_t>(g.ny));
      float dummy;
      // On such axes the horizontal position does not depend on y, so any row serves and the other
      // result is dropped; the rows below work the same way.
      for (int i = 0; i < g.nx; ++i) qqpos2pt(ctx, g.x[i], g.y[0], &col_x_[static_cast<std::size_t>(i)], &dummy);
      for (int j = 0; j < g.ny; ++j) qqpos2pt(ctx, g.x[0], g.y[j], &dummy, &row_y_[static_cast<std::size_t>(j)]);
      clip_[0] = static_cast<float>(ctx->clip_x1 - ctx->page_origin_x);
      clip_[1] = static_cast<float>(ctx->clip_x2 - ctx->page_origin_x);
      clip_[2] = static_cast<float>(ctx->clip_y1 - ctx->page_origin_y);
      clip_[3] = static_cast<float>(ctx->clip_y2 - ctx->page_origin_y);
    }
  }

  void run() {
    for (int i = 0; i + 1 < g_.nx; ++i) {
      for (int j = 0; j + 1 < g_.ny; ++j) cell(i, j);
      // A run must end with its column, because cell() compares just colour and row. A run ending
      // at row 5 in one column could otherwise be continued by a cell at row 5 of the next.
      flush_run();
    }
  }

 private:
  std::int32_t colour(int band) const { return colours_[static_cast<std::size_t>(band)]; }

  void set_colour(std::int32_t c) {
    if (ctx_->current_colour != c) qqdcolour(ctx_, c);
  }

  PlotPoint to_plot(float x, float y) const {
    PlotPoint p;
    qqpos2pt(ctx_, x, y, &p.x, &p.y);
    return p;
  }

  void cell(int i, int j) {
    // The corners go round the cell, so neighbours in this order share a side. one_level builds
    // its triangles on that, and several_levels its weights.
    const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
    float z[4];
    int band[4];
    for (int k = 0; k < 4; ++k) {
      z[k] = g_.value(ci[k], cj[k]);
      // One such corner drops the whole cell. A pending run is not extended over the gap, since
      // its end row no longer matches the next cell.
      if (!std::isfinite(z[k])) return;  // no value to shade by
      band[k] = b_.band(z[k]);
    }
    if (rectangles_) {
      // Cells wholly outside the clip window draw nothing.
      const float xa = std::min(col_x_[static_cast<std::size_t>(i)], col_x_[static_cast<std::size_t>(i + 1)]);
      const float xe = std::max(col_x_[static_cast<std::size_t>(i)], col_x_[static_cast<std::size_t>(i + 1)]);
      const float ya = std::min(row_y_[static_cast<std::size_t>(j)], row_y_[static_cast<std::size_t>(j + 1)]);
      const float ye = std::max(row_y_[static_cast<std::size_t>(j)], row_y_[static_cast<std::size_t>(j + 1)]);
      // The minima and maxima above are needed because positions fall along a reversed axis. A
      // cell that just touches the window is kept.
      if (xe < clip_[0] || xa > clip_[1] || ye < clip_[2] || ya > clip_[3]) return;
    }
    const int lo = std::min({band[0], band[1], band[2], band[3]});
    const int hi = std::max({band[0], band[1], band[2], band[3]});
    if (lo == hi) {
      const std::int32_t c = colour(lo);
      if (c == -1) return;
      if (rectangles_) {
        // Cells of one colour in a row of the column make one rectangle.
        if (run_colour_ == c && run_end_ == j) {
          run_end_ = j + 1;
          return;
        }
        flush_run();
        run_column_ = i, run_start_ = j, run_end_ = j + 1, run_colour_ = c;
      } else {
        float px[4], py[4];
        for (int k = 0; k < 4; ++k) {
          const PlotPoint p = corner(ci[k], cj[k]);
          px[k] = p.x, py[k] = p.y;
        }
        set_colour(c);
        qqconfil(ctx_, px, py, 4);
      }
      return;
    }
    // Two equal levels count twice in the band number, so a cell crossing such a pair is handled
    // by several_levels.
    if (hi == lo + 1) {
      one_level(ci, cj, z, band);
      return;
    }
    several_levels(ci, cj, z);
  }

  // Fills the pending rectangle of equal cells; on paper pages as an
  // outlined piece, so that no seams show between rectangles.
  void flush_run() {
    // A colour of -1 means that no run is pending; unpainted cells return before they could start
    // one.
    if (run_colour_ == -1) return;
    const float x1 = col_x_[static_cast<std::size_t>(run_column_)], x2 = col_x_[static_cast<std::size_t>(run_column_ + 1)];
    const float y1 = row_y_[static_cast<std::size_t>(run_start_)], y2 = row_y_[static_cast<std::size_t>(run_end_)];
    rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), run_colour_);
    run_colour_ = -1;
  }

  void rectangle(float x1, float y1, float x2, float y2, std::int32_t c) {
    if (!paper_) {
      qqdrfill(ctx_, x1, y1, x2, y2, c);
      return;
    }
    float px[4] = {x1, x2, x2, x1}, py[4] = {y1, y1, y2, y2};
    set_colour(c);
    qqconfil(ctx_, px, py, 4);
  }

  PlotPoint corner(int i, int j) const {
    if (rectangles_) return {col_x_[static_cast<std::size_t>(i)], row_y_[static_cast<std::size_t>(j)]};
    return to_plot(g_.px(i, j), g_.py(i, j));
  }

  // A cell crossed by one level: each of the four triangles around the
  // centre is cut along the level into the part below and the part above.
  void one_level(const int* ci, const int* cj, const float* z, const int* band) {
    // The level that closes the lowest band at its top is the one crossed. With levels 10, 20, 30
    // and corners 12, 14, 23, 25 the bands are 1, 1, 2, 2, and levels[1] = 20 is the cut.
    int lower = std::min({band[0], band[1], band[2], band[3]});
    const float level = b_.levels[static_cast<std::size_t>(lower)];
    struct Vertex {
      float ux, uy, z;
      PlotPoint p;
    };
    Vertex v[5];
    for (int k = 0; k < 4; ++k) v[k] = {g_.px(ci[k], cj[k]), g_.py(ci[k], cj[k]), z[k], corner(ci[k], cj[k])};
    const float mx = (v[0].ux + v[1].ux + v[2].ux + v[3].ux) / 4, my = (v[0].uy + v[1].uy + v[2].uy + v[3].uy) / 4;
    v[4] = {mx, my, (z[0] + z[1] + z[2] + z[3]) / 4, to_plot(mx, my)};
    const std::int32_t below = colour(lower), above = colour(lower + 1);
    // The crossing of the level on the side from P1 to P2.
    auto cut = [&](const Vertex& p1, const Vertex& p2) {
      if (p1.z == p2.z) return p1.p;
      // t is the share of the way from p2 to p1: with p1 at 24, p2 at 14 and the level at 20 it is
      // 0.6. The point is found in user coordinates and then converted, so it also fits axes that
      // are not linear.
      const float t = (p2.z - level) / (p2.z - p1.z);
      return to_plot(p2.ux - t * (p2.ux - p1.ux), p2.uy - t * (p2.uy - p1.uy));
    };
    // Four places are enough: an uncut triangle has three points, and a part of a cut one has at
    // most two corners and two crossings.
    float bx[4][4], by[4][4], ax[4][4], ay[4][4];
    int nb[4] = {0, 0, 0, 0}, na[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      const Vertex* tri[3] = {&v[k], &v[(k + 1) % 4], &v[4]};
      for (int e = 0; e < 3; ++e) {
        const Vertex& p = *tri[e];
        const Vertex& q = *tri[(e + 1) % 3];
        const bool p_up = p.z > level, q_up = q.z > level;
        if (p_up) ax[k][na[k]] = p.p.x, ay[k][na[k]++] = p.p.y;
        else bx[k][nb[k]] = p.p.x, by[k][nb[k]++] = p.p.y;
        if (p_up != q_up) {
          // The point above the level goes first whichever way the side is walked. Two triangles
          // sharing a side thus compute the same crossing, and no gap opens between them.
          const PlotPoint c = p_up ? cut(p, q) : cut(q, p);
          ax[k][na[k]] = c.x, ay[k][na[k]++] = c.y;
          bx[k][nb[k]] = c.x, by[k][nb[k]++] = c.y;
        }
      }
    }
    // All lower parts are drawn before the upper ones, so a cell needs at most two colour changes.
    if (below != -1) {
      set_colour(below);
      for (int k = 0; k < 4; ++k)
        if (nb[k] >= 3) qqconfil(ctx_, bx[k], by[k], nb[k]);
    }
    if (above != -1) {
      set_colour(above);
      for (int k = 0; k < 4; ++k)
        if (na[k] >= 3) qqconfil(ctx_, ax[k], ay[k], na[k]);
    }
  }

  // A cell crossed by several levels: small rectangles (quadrilaterals) of
  // about 5 plot units, each in the band of the bilinear value at its
  // centre. Only the part inside the clip window is divided.
  void several_levels(const int* ci, const int* cj, const float* z) {
    const PlotPoint p0 = corner(ci[0], cj[0]), p1 = corner(ci[1], cj[1]);
    const PlotPoint p2 = corner(ci[2], cj[2]), p3 = corner(ci[3], cj[3]);
    auto value = [&](float u, float v) {
      return (1 - u) * (1 - v) * z[0] + u * (1 - v) * z[1] + u * v * z[2] + (1 - u) * v * z[3];
    };
    if (rectangles_) {
      // p0 and p2 are opposite corners, so they alone span the rectangle.
      const float xa = std::max(std::min(p0.x, p2.x), clip_[0]), xe = std::min(std::max(p0.x, p2.x), clip_[1]);
      const float ya = std::max(std::min(p0.y, p2.y), clip_[2]), ye = std::min(std::max(p0.y, p2.y), clip_[3]);
      if (!(xa <= xe && ya <= ye)) return;
      // A width of 23 units gives 4 columns of 5.75 units; anything under 5 units still gives one
      // column.
      const int cols = std::max(1, static_cast<int>(std::fabs(std::trunc(xe - xa))) / 5);
      const int rows = std::max(1, static_cast<int>(std::fabs(std::trunc(ye - ya))) / 5);
      const float dx = (xe - xa) / static_cast<float>(cols), dy = (ye - ya) / static_cast<float>(rows);
      const float wx = p2.x - p0.x, wy = p2.y - p0.y;
      for (int a = 0; a < cols; ++a) {
        const float sx = xa + static_cast<float>(a) * dx;
        // The share is taken over the whole cell, not its visible part. For a cell from 100 to 140
        // clipped at 120, the first centre is 122.5 and u is 0.5625. The signed width also makes
        // this right on reversed axes, and a cell of no width takes the middle.
        const float u = wx != 0 ? (sx + dx / 2 - p0.x) / wx : 0.5f;
        for (int b = 0; b < rows; ++b) {
          const float sy = ya + static_cast<float>(b) * dy;
          const float v = wy != 0 ? (sy + dy / 2 - p0.y) / wy : 0.5f;
          const std::int32_t c = colour(b_.band(value(u, v)));
          // The last column and row end exactly at the cell's or window's edge, so that rounding
          // in the steps leaves no strip open.
          if (c != -1) rectangle(sx, sy, a + 1 == cols ? xe : sx + dx, b + 1 == rows ? ye : sy + dy, c);
        }
      }
      return;
    }
    // Quadrilaterals: their number from the cell's extent on the page,
    // bounded by the clip window's.
    const float cw = static_cast<float>(ctx_->clip_x2 - ctx_->clip_x1) + 5;
    const float ch = static_cast<float>(ctx_->clip_y2 - ctx_->clip_y1) + 5;
    // The longer of two opposite sides counts. The cap keeps a cell far larger than the window
    // from being divided into a huge number of pieces.
    const float ex = std::min(std::max(std::fabs(p1.x - p0.x), std::fabs(p2.x - p3.x)), cw);
    const float ey = std::min(std::max(std::fabs(p3.y - p0.y), std::fabs(p2.y - p1.y)), ch);
    const int cols = std::max(1, static_cast<int>(std::trunc(ex)) / 5);
    const int rows = std::max(1, static_cast<int>(std::trunc(ey)) / 5);
    const float ux[4] = {g_.px(ci[0], cj[0]), g_.px(ci[1], cj[1]), g_.px(ci[2], cj[2]), g_.px(ci[3], cj[3])};
    const float uy[4] = {g_.py(ci[0], cj[0]), g_.py(ci[1], cj[1]), g_.py(ci[2], cj[2]), g_.py(ci[3], cj[3])};
    auto blend = [&](const float* w, float u, float v) {
      return (1 - u) * (1 - v) * w[0] + u * (1 - v) * w[1] + u * v * w[2] + (1 - u) * v * w[3];
    };
    for (int a = 0; a < cols; ++a) {
      // Both ends are computed from whole numbers rather than by adding steps, so the end of one
      // piece equals the start of the next.
      const float u0 = static_cast<float>(a) / static_cast<float>(cols);
      const float u1 = static_cast<float>(a + 1) / static_cast<float>(cols);
      for (int b = 0; b < rows; ++b) {
        const float v0 = static_cast<float>(b) / static_cast<float>(rows);
        const float v1 = static_cast<float>(b + 1) / static_cast<float>(rows);
        const std::int32_t c = colour(b_.band(value((u0 + u1) / 2, (v0 + v1) / 2)));
        if (c == -1) continue;
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        float px[4], py[4];
        for (int k = 0; k < 4; ++k) {
          // Each corner is blended in user coordinates and converted by itself, so the pieces
          // follow grid lines that are curved on the page. qqconfil does the clipping here.
          const PlotPoint p = to_plot(blend(ux, us[k], vs[k]), blend(uy, us[k], vs[k]));
          px[k] = p.x, py[k] = p.y;
        }
        set_colour(c);
        qqconfil(ctx_, px, py, 4);
      }
    }
  }

  PlotContext* ctx_;
  const ContourGrid& g_;
  const ContourBands& b_;
  std::vector<std::int32_t> colours_;
  bool rectangles_ = false, paper_ = false;
  // The start and end are grid line numbers; the run covers the cells from the start up to, but
  // not including, the end.
  int run_column_ = 0, run_start_ = 0, run_end_ = -1;
  std::int32_t run_colour_ = -1;
  std::vector<float> col_x_, row_y_;
  // In the order left, right, lower, upper, in plot coordinates; set just when rectangles_ is
  // true.
  float clip_[4] = {0, 0, 0, 0};
};

void shade_grid(PlotContext* ctx, const ContourGrid& g, const float* zlev, int nlev) {
  if (!qqcongrdchk(ctx, g.nx, g.ny, nlev)) return;
  if (g.every_point) {
    const std::size_t n = static_cast<std::size_t>(g.nx) * g.ny;
    // The point count is handed on as an int, so larger grids are refused; the product above is
    // formed in size_t to keep it from overflowing first.
    if (n > 0x7fffffff) return qqwarnc(ctx, 2);
    if (qqlogck2(ctx, g.x, g.y, static_cast<int>(n)) != 0) return;
  } else if (qqlogchk(ctx, g.x, g.nx, 1) + qqlogchk(ctx, g.y, g.ny, 2) != 0) {
    return;
  }
  // Saved before qqconshdini, whose legend step changes both.
  const std::int32_t colour = ctx->current_colour, pattern = ctx->shading_pattern;
  // The polygon method closes areas along the grid's border; a grid with
  // values that are not finite has holes in it and is shaded by cells.
  const int method = ctx->contour_shading == 1 && g.all_finite() ? 1 : 0;
  ContourBands bands;
  qqconshdini(ctx, zlev, nlev, method, &bands);
  if (method == 1) {
    ContourReceiver receiver(ctx, 0);
    receiver.collect_polygons(&g);
    // Each area is painted over those before it. With ascending levels, what stays visible of
    // colour k is the strip between level k and level k + 1. The area below the first level is not
    // painted.
    for (int k = 1; k <= nlev; ++k) {
      const std::int32_t c = qqconbcl(ctx, bands, k);
      if (c != -1) qqdcolour(ctx, c);
      // The level must be set before the tracing, since the receiver places each crossing by it.
      // end_level then fills the collected lines and clears them for the next level.
      receiver.set_level(zlev[k - 1]);
      if (!qqcongrd(ctx, g, zlev[k - 1], receiver)) continue;
      if (c == -1) continue;
      receiver.end_level();
    }
  } else {
    CellShader(ctx, g, bands).run();
  }
  qqflush(ctx);
  qqclip(ctx, 1);
  if (ctx->current_colour != colour) qqdcolour(ctx, colour);
  qqshdpat(ctx, pattern);
  ctx->user_primitive_active = 0;
}

}  // namespace

extern "C" {

void conclr(const int* nclr, int n) {
  PlotContext* ctx = qqctxany("conclr");
  if (n < 0 || n > kContourColours || (n > 0 && !nclr)) {
    qqwarni(ctx, 2, n);
    return;
  }
  // Masking to 0 to 255 also means that no stored colour can be -1, the value used for no colour.
  for (int k = 0; k < n; ++k) ctx->contour_colours[k] = nclr[k] & 0xff;
  // n = 0 is allowed, even with a null array, and returns all levels to the z scale's colours.
  ctx->contour_colour_count = n;
}

void conshd(const float* xray, int n, const float* yray, int m, const float* zmat, const float* zlev, int nlev) {
  PlotContext* ctx = qqgetctx(2, 3, "conshd");
  if (!ctx) return;
  // The last value says that xray and yray hold one coordinate per grid line, n and m of them;
  // conshd2 passes true for a coordinate pair at every grid point.
  shade_grid(ctx, ContourGrid{xray, yray, zmat, n, m, false}, zlev, nlev);
}

void conshd2(const float* xray, const float* yray, const float* zmat, int n, int m, const float* zlev, int nlev) {
  PlotContext* ctx = qqgetctx(2, 3, "conshd2");
  if (!ctx) return;
  shade_grid(ctx, ContourGrid{xray, yray, zmat, n, m, true}, zlev, nlev);
}

}  // extern "C"

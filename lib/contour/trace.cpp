// trace.cpp: contour lines of one level over a rectangular grid. The tracer
// finds every line (open lines from the border, then closed lines) and
// follows each through the grid cells, every cell divided into the four
// triangles around its centre, whose value (the mean of the corners)
// decides the saddle cells. contur and contur2 draw the lines.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "contour/contour.h"
#include "core/context.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {

// ---- the visited map -------------------------------------------------------

bool VisitMap::allocate(int nx, int ny) {
  const std::size_t bits = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  words_.reset(new (std::nothrow) std::uint32_t[bits / 32 + 1]());
  row_ = static_cast<std::size_t>(nx);
  return words_ != nullptr;
}

bool VisitMap::test_and_set(int i, int j) {
  std::uint32_t& w = words_[bit(i, j) >> 5];
  const std::uint32_t m = 1u << (bit(i, j) & 31);
  if (w & m) return true;
  w |= m;
  return false;
}

// ---- the tracer ------------------------------------------------------------

namespace {

// Whether the cell on one side of the edge from B to A is contoured: side
// +1 is the cell a line crossing the edge enters (A on its left), -1 the
// cell it comes from. A cell beyond the border, or one with a corner whose
// value is not finite, gives no crossing.
bool cell_defined(const ContourGrid& g, int iB, int jB, int iA, int jA, int side) {
  const int di = (iA - iB) * side, dj = (jA - jB) * side;
  return g.defined(iA, jA) && g.defined(iB, jB) && g.defined(iB - dj, jB + di) && g.defined(iA - dj, jA + di);
}

// Follows one line from the crossing edge (B below, A above) through the
// cells on its left until it reaches the border or its first edge again.
void follow_line(const ContourGrid& g, VisitMap& visited, float level, ContourSink& sink, int iB, int jB, int iA,
                 int jA) {
  sink.begin_line(iB, jB, iA, jA);
  // Each grid edge is crossed at most once by a line: the cap only guards
  // against values that compare inconsistently.
  const std::size_t limit = 4 * static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny) + 8;
  for (std::size_t step = 0; step < limit; ++step) {
    const float zA = g.value(iA, jA), zB = g.value(iB, jB);
    sink.crossing(g.px(iA, jA), g.py(iA, jA), zA, g.px(iB, jB), g.py(iB, jB), zB);
    if (iA == iB + 1 && jA == jB && visited.test_and_set(iA, jA)) {
      sink.end_line(false, iB, jB, iA, jA);
      return;
    }
    const int di = iA - iB, dj = jA - jB;
    const int iC = iB - dj, jC = jB + di, iD = iA - dj, jD = jA + di;
    if (!cell_defined(g, iB, jB, iA, jA, 1)) {
      // The border, or a cell whose values are not all finite: the line
      // ends on this edge.
      sink.end_line(true, iB, jB, iA, jA);
      return;
    }
    const float zC = g.value(iC, jC), zD = g.value(iD, jD);
    const float zM = (zA + zB + zC + zD) / 4;
    float xM, yM;
    if (g.every_point) {
      xM = (g.px(iA, jA) + g.px(iB, jB) + g.px(iC, jC) + g.px(iD, jD)) / 4;
      yM = (g.py(iA, jA) + g.py(iB, jB) + g.py(iC, jC) + g.py(iD, jD)) / 4;
    } else {
      xM = (g.x[iA] + g.x[iC]) / 2;
      yM = (g.y[jA] + g.y[jC]) / 2;
    }
    if (!(zM > level)) {
      sink.crossing(g.px(iA, jA), g.py(iA, jA), zA, xM, yM, zM);
      if (!(zD > level)) {
        iB = iD, jB = jD;
      } else {
        sink.crossing(g.px(iD, jD), g.py(iD, jD), zD, xM, yM, zM);
        if (!(zC > level)) {
          iA = iD, jA = jD, iB = iC, jB = jC;
        } else {
          sink.crossing(g.px(iC, jC), g.py(iC, jC), zC, xM, yM, zM);
          iA = iC, jA = jC;
        }
      }
    } else {
      sink.crossing(xM, yM, zM, g.px(iB, jB), g.py(iB, jB), zB);
      if (zC > level) {
        iA = iC, jA = jC;
      } else {
        sink.crossing(xM, yM, zM, g.px(iC, jC), g.py(iC, jC), zC);
        if (zD > level) {
          iB = iC, jB = jC, iA = iD, jA = jD;
        } else {
          sink.crossing(xM, yM, zM, g.px(iD, jD), g.py(iD, jD), zD);
          iB = iD, jB = jD;
        }
      }
    }
  }
  sink.end_line(false, iB, jB, iA, jA);
}

}  // namespace


bool qqcongrd(PlotContext* ctx, const ContourGrid& g, float level, ContourSink& sink) {
  ctx->contour_level = level;
  VisitMap visited;
  if (!visited.allocate(g.nx, g.ny)) {
    qqwarnc(ctx, 53);
    return false;
  }
  const int nx = g.nx, ny = g.ny;
  // A line starts on an edge from B (at most the level) to A (above it)
  // whose cell ahead is contoured; open lines first: from the border, then
  // from cells left out for values that are not finite.
  auto crossed = [&](int iB, int jB, int iA, int jA) {
    return g.value(iA, jA) > level && g.value(iB, jB) <= level && cell_defined(g, iB, jB, iA, jA, 1);
  };
  auto start = [&](int iB, int jB, int iA, int jA) {
    if (crossed(iB, jB, iA, jA)) follow_line(g, visited, level, sink, iB, jB, iA, jA);
  };
  for (int i = 1; i < nx; ++i) start(i - 1, 0, i, 0);
  for (int j = 1; j < ny; ++j) start(nx - 1, j - 1, nx - 1, j);
  for (int i = nx - 2; i >= 0; --i) start(i + 1, ny - 1, i, ny - 1);
  for (int j = ny - 2; j >= 0; --j) start(0, j + 1, 0, j);
  if (!g.all_finite()) {
    // Interior edges with a left-out cell behind them, both ways round.
    auto start_after_gap = [&](int i0, int j0, int i1, int j1) {
      for (const bool forward : {true, false}) {
        const int iB = forward ? i0 : i1, jB = forward ? j0 : j1, iA = forward ? i1 : i0, jA = forward ? j1 : j0;
        if (!cell_defined(g, iB, jB, iA, jA, -1) && g.inside(iB - (jA - jB) * -1, jB + (iA - iB) * -1) &&
            crossed(iB, jB, iA, jA) && !(iA == iB + 1 && jA == jB && visited.test(iA, jA)))
          follow_line(g, visited, level, sink, iB, jB, iA, jA);
      }
    };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        if (i + 1 < nx) start_after_gap(i, j, i + 1, j);
        if (j + 1 < ny) start_after_gap(i, j, i, j + 1);
      }
  }
  for (int j = 1; j <= ny - 2; ++j)
    for (int i = 1; i < nx; ++i)
      if (crossed(i - 1, j, i, j) && cell_defined(g, i - 1, j, i, j, -1) && !visited.test(i, j))
        follow_line(g, visited, level, sink, i - 1, j, i, j);
  return true;
}

bool qqcongrdchk(PlotContext* ctx, int nx, int ny, int nlev) {
  if (nx < 2 || ny < 2) {
    qqwarni(ctx, 2, std::min(nx, ny));
    return false;
  }
  if (nlev != -1 && nlev < 1) {
    qqwarni(ctx, 2, nlev);
    return false;
  }
  return true;
}

// ---- thick lines and the saved state of a drawing call -------------------

int qqconcopies(const PlotContext* ctx) {
  const float u = ctx->units_factor > 0 ? ctx->units_factor : 1;
  const double n = std::trunc(static_cast<double>(ctx->curve_thickness) * u + 0.5);
  return n < 1 ? 1 : (n > 1000 ? 1000 : static_cast<int>(n));
}

void qqconoffset(PlotContext* ctx, int k) {
  const float u = ctx->units_factor > 0 ? ctx->units_factor : 1;
  const int o = k % 2 == 0 ? k / 2 : -(k - 1) / 2;
  ctx->parallel_offset = static_cast<float>(o) / u;
}

ContourDrawing::ContourDrawing(PlotContext* ctx, bool angle_to_zero)
    : ctx_(ctx), angle_to_zero_(angle_to_zero), marker_step_(ctx->marker_step), colour_(ctx->current_colour),
      angle_(ctx->text_angle) {
  ctx->marker_step = 0;
  ++ctx->legend_curve;
  qqlegrec(ctx, ctx->legend_curve);
  qqclip(ctx, 0);
  if (ctx->contour_label_kind != 0 && ctx->circle_clip == 1) ctx->char_clip_on = 1;
}

ContourDrawing::~ContourDrawing() {
  qqflush(ctx_);
  ctx_->parallel_offset = 0;
  ctx_->char_clip_on = 0;
  qqclip(ctx_, 1);
  qqsetangle(ctx_, angle_to_zero_ ? 0 : angle_);
  ctx_->marker_step = marker_step_;
  if (ctx_->current_colour != colour_) qqdcolour(ctx_, colour_);
}

}  // namespace vk

using namespace vk;

namespace {

// contur and contur2: every copy of a thick line traced, the labels
// written by the first copy only.
void draw_level(PlotContext* ctx, const ContourGrid& grid, float zlev) {
  if (!qqcongrdchk(ctx, grid.nx, grid.ny, -1)) return;
  const std::size_t n = grid.every_point ? static_cast<std::size_t>(grid.nx) * grid.ny : 0;
  if (grid.every_point ? qqlogck2(ctx, grid.x, grid.y, static_cast<int>(std::min<std::size_t>(n, 0x7fffffff))) != 0
                       : qqlogchk(ctx, grid.x, grid.nx, 1) + qqlogchk(ctx, grid.y, grid.ny, 2) != 0)
    return;
  ContourDrawing drawing(ctx, false);
  ContourReceiver receiver(ctx, ctx->contour_label_kind);
  qqconcopy(ctx, receiver, true, [&] {
    receiver.set_level(zlev);
    if (qqcongrd(ctx, grid, zlev, receiver)) receiver.end_level();
  });
}

}  // namespace

extern "C" {

void contur(const float* xray, int n, const float* yray, int m, const float* zmat, float zlev) {
  PlotContext* ctx = qqgetctx(2, 3, "contur");
  if (!ctx) return;
  draw_level(ctx, ContourGrid{xray, yray, zmat, n, m, false}, zlev);
}

void contur2(const float* xray, const float* yray, const float* zmat, int n, int m, float zlev) {
  PlotContext* ctx = qqgetctx(2, 3, "contur");
  if (!ctx) return;
  draw_level(ctx, ContourGrid{xray, yray, zmat, n, m, true}, zlev);
}

}  // extern "C"

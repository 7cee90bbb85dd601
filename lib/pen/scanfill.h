// scanfill.h: software polygon fill by horizontal spans (even-odd rule,
// half-open edges) and the small sorting and intersection helpers around it.
// Nothing here allocates: the caller supplies every buffer.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Receives one span: from (xs[0], ys[0]) to (xs[1], ys[1]), xs[0] the larger x.
using SpanCallback = void (*)(PlotContext* ctx, const float* xs, const float* ys);

// Index chain of n values in ascending, stable order: chain[i - 1] is the
// element after element i (0 after the last), chain[n] the first element.
// chain must hold n + 1 entries (chain_size is checked).
void qqsortix(const float* values, int n, std::uint32_t* chain, int chain_size);

// Fills the polygon of n points with lines step apart, handing each span to
// span and keeping the hatch phase of the current pattern in the context.
void qqscnfil(PlotContext* ctx, int n, const float* x, const float* y, float step,
              int vertex_chain_size, std::uint32_t* vertex_chain, int max_crossings,
              float* crossings, int crossing_chain_size, std::uint32_t* crossing_chain,
              SpanCallback span);

// How qqhatch draws: a move and a draw in plot coordinates. The default
// (null) is the pen layer (a new polyline, then a point as xdraw adds it).
struct HatchPen {
  void (*move)(PlotContext* ctx, float x, float y);
  void (*draw)(PlotContext* ctx, float x, float y);
};

// The outline of a map whose sides are not straight (the world
// projections), in plot coordinates with the page shift: in mode 1 each scan
// line runs between the outline's leftmost and rightmost crossing in place
// of the sides of the axis-system area. The caller (the map layer) passes
// it down; nothing here knows about maps.
struct HatchOutline {
  const float* x;
  const float* y;
  int n;
};

// Fills a set of contours (holes stay empty) with lines step apart: mode 0
// inside, mode 1 the rest of the axis-system area (or of the outline).
void qqhatch(PlotContext* ctx, int mode, const float* x, const float* y, const int* counts,
             int contours, float step, std::uint32_t* vertex_chains, const int* chain_sizes,
             int max_crossings, float* crossings, int crossing_chain_size,
             std::uint32_t* crossing_chain, const HatchPen* pen = nullptr,
             const HatchOutline* outline = nullptr);

// Intersection of the line through (xa[0], ya[0]), (xa[1], ya[1]) with the
// line through the points of xb, yb: 1 with the point, 0 when parallel.
int qqlinint(const float* xa, const float* ya, const float* xb, const float* yb, float* x, float* y);

}  // namespace vk

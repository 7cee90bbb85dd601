// paper_driver.h: what the PostScript, PDF and SVG drivers share: the page
// turned on the paper, runs of plot positions converted to a device's form
// block by block, and the pen width of PostScript and PDF.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/context.h"
#include "device/driver.h"
#include "device/primitives.h"

namespace vk {

// PDF points per PostScript unit (0.05 mm).
constexpr float kPointsPerUnit = 0.5f * 72.0f / 254.0f;

// Begins a new page with begin (which writes the page's own width, cap and
// join), then sends the current colour again.
template <class Begin>
void with_page_state(PlotContext* ctx, Begin&& begin) {
  const std::uint8_t inside = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  begin(ctx);
  ctx->user_primitive_active = inside;
  qqdcolour(ctx, ctx->current_colour);
}

// A landscape page lies turned on the paper unless the rotation keeps it.
inline bool turned(const PlotContext* ctx) { return ctx->page_width > ctx->page_height && ctx->page_rotation != 2; }

// Converts runs of plot positions to the device's form in blocks and hands
// each block to draw.
template <class Draw>
void draw_converted(PlotContext* ctx, CoordForm form, const float* x, const float* y, int n, Draw&& draw) {
  constexpr int kBlock = 256;
  float dx[kBlock], dy[kBlock];
  for (int i = 0; i < n; i += kBlock) {
    const int m = std::min(n - i, kBlock);
    qqdformn(ctx, form, x + i, y + i, dx, dy, m);
    draw(ctx, dx, dy, m);
  }
}

// One position, converted, to draw.
template <class Draw>
void draw_one(PlotContext* ctx, CoordForm form, float x, float y, Draw&& draw) {
  float dx, dy;
  qqdform(ctx, form, x, y, &dx, &dy);
  draw(ctx, &dx, &dy, 1);
}

// The PostScript and PDF line width in PostScript units, scale factor
// included: the device's own width (5 times a fraction of a unit, else twice
// the width, at least 5) when it draws the width, else 5.
inline float paper_line_width(const PlotContext* ctx, float width, bool own) {
  float w = 5.0f;
  if (own) w = width < 0.99f ? 5.0f * width : std::max(2.0f * width, 5.0f);
  return ctx->scale_factor * w;
}

// The width a miter limit multiplies: twice the stored line width, at least 5.
inline float paper_miter_width(const PlotContext* ctx) {
  const int lw = ctx->line_width < 0 ? -ctx->line_width : ctx->line_width;
  return static_cast<float>(2 * lw > 5 ? 2 * lw : 5);
}

}  // namespace vk

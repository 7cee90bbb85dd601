// paper_driver.h: what the PostScript, PDF and SVG drivers share: the page
// turned on the paper, and runs of plot positions converted to a device's
// form block by block.
#pragma once

#include <algorithm>

#include "core/context.h"
#include "device/driver.h"

namespace vk {

// PDF points per PostScript unit (0.05 mm).
constexpr float kPointsPerUnit = 0.5f * 72.0f / 254.0f;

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

}  // namespace vk

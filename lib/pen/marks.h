// marks.h: figures drawn through the pen layer in plot coordinates, with the
// device's own fill or symbol where its driver has one (device/driver.h).
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Fills a closed polygon with the current shading pattern; x and y may be
// changed (callers pass copies).
void qqdfill(PlotContext* ctx, float* x, float* y, int n);
void qqdrfill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour);
void qqdrect(PlotContext* ctx, int x, int y, int w, int h, int n, float angle);
void qqdsymb(PlotContext* ctx, int n, int x, int y);
void qqdcirc(PlotContext* ctx, int n, int x, int y);  // same as qqdsymb
void qqdpoint(PlotContext* ctx, int x, int y, std::int32_t colour);

// The hatch of the software fill: the interior of the polygon in lines of
// the current shading pattern through the pen layer.
void qqdhatch(PlotContext* ctx, float* x, float* y, int n);

}  // namespace vk

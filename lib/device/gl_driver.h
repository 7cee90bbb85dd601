// gl_driver.h: the GL window (device 81). It opens like the screen windows
// and draws into the same backing bitmaps, through verbs of its own: lines
// from the last pen position in window units, polygons as triangles and
// quadrilaterals or a span fill, no circle symbols, glyphs on the baseline,
// and a depth test that is simply cleared.
#pragma once

namespace vk {

struct PlotContext;
struct DeviceRecord;

// A line between two window positions in the current colour; one shorter
// than half a pixel in both directions is a point.
void qqwglline(PlotContext* ctx, float x1, float y1, float x2, float y2);
// A polygon of n window positions filled by spans inside the clip window;
// 1 when the row buffer cannot be made.
int qqwglfil(PlotContext* ctx, const float* x, const float* y, int n);
// Frees the GL window's state with the device record.
void release_gl_state(DeviceRecord* record);

}  // namespace vk

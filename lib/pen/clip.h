// clip.h: clipping of pen-layer lines against the clip window, a rectangle
// in whole plot units or a circle, and the intersection helpers that the
// drawing around shielded regions uses. The point test qqinclip and the
// segment clipper qqclpcir, which the flush calls, are declared with the
// other pipeline stages in pen/pen_hooks.h.
#pragma once

#include "pen/pen_hooks.h"

namespace vk {

struct PlotContext;

// Tolerances of the clip tests in plot units.
constexpr float kRectTolerance = 0.001f;
constexpr float kCircleTolerance = 0.1f;

// Codes per axis of (x, y) against the rectangle: 1 below the lower bound
// less the tolerance, 3 above the upper bound plus it, 2 within. Returns
// the number of axes on which the point lies outside.
int qqoutcod(float x, float y, int* cx, int* cy, int x1, int y1, int x2, int y2);

// Output of a visible piece: mode 1 moves the device pen to (x1, y1) first,
// mode 0 takes the pen to stand there already, mode -1 draws nothing. The
// piece goes to the horizon, the drawing around shields or the device.
void qqvisseg(PlotContext* ctx, float x1, float y1, float x2, float y2, int mode);

// Intersections of the line through two points (relative to the centre)
// with the ellipse x^2/a^2 + y^2/b^2 = 1; returns 0, 1 (touching) or 2.
int qqellint(float a, float b, float x1, float y1, float x2, float y2, float* xi, float* yi);

// Cuts the segment (in place) to an integer rectangle. Wholly inside:
// status 3. Otherwise count grows by the boundary points found: entry only
// (x1, y1); exit only, both ends hold it; both: entry in (x1, y1), exit in
// (x2, y2). A segment that misses the rectangle is left as it was.
void qqclplin(float* x1, float* y1, float* x2, float* y2, int rx1, int ry1, int rx2, int ry2,
              int* count, int* status);

// The segment in x[0..1], y[0..1] against the ellipse with centre (cx, cy)
// and semi-axes a, b: both ends inside gives status 3; otherwise the line's
// intersections with the ellipse overwrite the arrays and count grows by
// their number (whether they lie on the segment is for the caller).
void qqclpell(int cx, int cy, float a, float b, float* x, float* y, int* count, int* status);

void qqclip(PlotContext* ctx, int mode);

}  // namespace vk

// pen_hooks.h: the stages of the pen pipeline that belong to other parts of
// the line layer: the clip test and segment clipper, the hidden-line
// horizon, the shield-aware drawer, the software thick line, and the plane
// projection and user transformation applied to stored points.
//
// pen_hooks.cpp holds the forms these take until their own code lands: a
// rectangle clip against the clip window, a plain draw for the horizon and
// the shields, no thick line and no transformation. The owners of those
// stages replace the bodies there (the declarations here stay).
#pragma once

namespace vk {

struct PlotContext;

// 1 when (x, y) lies outside the clip window.
int qqinclip(PlotContext* ctx, float x, float y);
// How many of the n points, from the first on, lie inside the clip window.
int qqinsiden(PlotContext* ctx, const float* x, const float* y, int n);
// Sends the visible part of a segment to the outputs of the flush (its own
// move to the first visible point, then draws).
void qqclpcir(PlotContext* ctx, float x1, float y1, float x2, float y2);
// Hidden-line horizon: a point with pen 3 or 2.
void qqhorizn(PlotContext* ctx, float x, float y, int pen);
// Draws a segment around the active shielded regions.
void qqshline(PlotContext* ctx, float x1, float y1, float x2, float y2);
// The parallel outlines of a wide line for the points of one flush.
void qqthklin(PlotContext* ctx, const float* x, const float* y, int n, int width);
// Transforms one stored point in place: plane projection when its state is
// 1, then the user 2-D transformation when it is on.
void qqpentrf(PlotContext* ctx, float* x, float* y);
// The plane projection alone, for single points of the device layer.
void qqpenprj(PlotContext* ctx, float* x, float* y);
// Sets the line style whose dash table the hatch lines use.
void qqlinsty(PlotContext* ctx, int style);

}  // namespace vk

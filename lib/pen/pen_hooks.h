// pen_hooks.h: the stages of the pen pipeline that the flush calls and
// other files of the pen layer hold: the clip test and segment clipper
// (clip.cpp), the hidden-line horizon (pen_hooks.cpp, a plain draw), the
// shield-aware drawer (shield_draw.cpp), the software thick line
// (thick.cpp), the plane projection and user transformation applied to
// stored points (plane.cpp), and the line style of the hatch lines
// (linestyle.cpp).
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

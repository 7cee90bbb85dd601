// pen.h: the pen layer. Every line the library draws in plot coordinates
// enters here: a polyline of at most 100 points per context, cut into
// dashes by the line style as points arrive, each point passed through the
// plane projection and the user 2-D transformation once when stored. The
// flush hands the polyline to the devices: clip test and clipper, horizon or
// shields, the device's move/draw (qqdline), then the software thick line.
//
// Callers change how lines look (colour, width, clip window, shields,
// device, page) only after qqflush; qqdcolour flushes by itself unless a
// flush is running.
#pragma once

namespace vk {

struct PlotContext;

// Pen operations (plot units).
void qqmove(PlotContext* ctx, float x, float y);    // origin added; flushes
void qqdraw(PlotContext* ctx, float x, float y);    // origin added; pattern and offset
void qqdrawn(PlotContext* ctx, const float* x, const float* y, int n);  // qqdraw to each point
void qqaddpt(PlotContext* ctx, float x, float y);   // as given; repeated-point test
void qqnewpl(PlotContext* ctx, float x, float y);   // flush, start at (x, y) as given
void qqflush(PlotContext* ctx);                     // hand the buffer to the devices
void qqpenhooks(PlotContext* ctx);                  // register the pen's hooks on the context

// Drawing helpers.
void qqsegmnt(PlotContext* ctx, int x1, int y1, int x2, int y2);  // colour restored after
void qqpolyln(PlotContext* ctx, const float* x, const float* y, int n);  // closed outline
void qqhatlin(PlotContext* ctx, const float* x, const float* y);   // hatch span callback
void qqrotseg(PlotContext* ctx, const float* x, const float* y);   // glyph fill span callback

// Restarts the line pattern at its first entry and the colour cycle.
void qqdshrst(PlotContext* ctx);

// Appends one point as xdraw does: no pattern, no repeated-point test.
void qqxdrawpt(PlotContext* ctx, float x, float y);

// x of the line through two points at height y, and y at abscissa x.
float qqxaty(float x1, float y1, float x2, float y2, float y);
float qqyatx(float x1, float y1, float x2, float y2, float x);
// Angle with y pointing up; |dx| <= 1e-6 gives +-pi/2.
float qqatan2(float dy, float dx);

}  // namespace vk

// primitives.h: the output primitives in plot coordinates. Each converts to
// the device's units and calls the driver of the open device (driver.h).
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

void qqdline(PlotContext* ctx, float x, float y, int pen);  // 3 move, 2 draw
void qqdcolor(PlotContext* ctx, std::int32_t colour);
void qqdvlt(PlotContext* ctx);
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

// Colour depth of the output in bits, and the background mode (2 reversed).
int qqdevdepth(const PlotContext* ctx);
int qqbgmode(const PlotContext* ctx);

// Prologue of the open file device (device_scale, colour depth, head of the
// file); sets level 0 after its warning when it fails.
void qqfhead(PlotContext* ctx);
// Epilogue at velfin; returns the protocol mode (1 a file was written, 0 none).
int qqfepil(PlotContext* ctx);

// Reads a GKSVEL metafile into the box (x, y, w, h): 0 the end field was
// reached, -1 cannot open, -2 incomplete.
int qqgksrd(PlotContext* ctx, const char* name, int x, int y, int w, int h);

}  // namespace vk

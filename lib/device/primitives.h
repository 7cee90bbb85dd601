// primitives.h: the output primitives in plot coordinates. Each converts to
// the device's units and calls the driver of the open device (driver.h).
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

void qqdline(PlotContext* ctx, float x, float y, int pen);  // 3 move, 2 draw
void qqdlines(PlotContext* ctx, const float* x, const float* y, int n);  // draws to each point
void qqdcolour(PlotContext* ctx, std::int32_t colour);
void qqdvlt(PlotContext* ctx);
// Hands the clip window (plot units) to a device that clips itself; mode 0
// sets it, 1 lifts it. grace widens a pixel window by one pixel.
void qqdevclip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int grace);

// Colour depth of the output in bits, and the background mode (2 reversed).
int qqdevdepth(const PlotContext* ctx);
int qqbgmode(const PlotContext* ctx);
// The colours of the logo when none are set: those the colour table
// defines for the device (letters fg, square bg).
void qqlogoclr(const PlotContext* ctx, std::int32_t* fg, std::int32_t* bg);

// Prologue of the open file device (device_scale, colour depth, head of the
// file); sets level 0 after its warning when it fails.
void qqfhead(PlotContext* ctx);
// Epilogue at velfin; returns the protocol mode (1 a file was written, 0 none).
int qqfepil(PlotContext* ctx);

// Reads a GKSVEL metafile into the box (x, y, w, h): 0 the end field was
// reached, -1 cannot open, -2 incomplete.
int qqgksrd(PlotContext* ctx, const char* name, int x, int y, int w, int h);

}  // namespace vk

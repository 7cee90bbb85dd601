// window_options.h: the screen driver's option entry as the setting
// routines use it, and the code of the page-end wait.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// The screen driver's options (qqwopt, qqsetopt, qqgetopt). Most act on the
// raster devices too, which share the device record.
enum ScreenOption : int {
  kOptOwnWindow = 0,          // draw into the library's window; query: the current window
  kOptOutsideWindow = 1,      // draw into the program's window
  kOptOutsideBitmap = 2,      // draw into the program's bitmap; query: the current bitmap
  kOptLighting = 3,
  kOptScrolledWidget = 5,     // the window is a scrolled draw widget
  kOptClipX1 = 11,            // the pixel clip rectangle, 11 to 14
  kOptClipY1 = 12,
  kOptClipX2 = 13,
  kOptClipY2 = 14,
  kOptDepthFine = 17,         // z-buffer tolerances
  kOptDepthCoarse = 18,
  kOptAlpha = 19,             // alpha value of transparent drawing
  kOptCursorType = 20,
  kOptBlendBackground = 21,   // 0: blend with the background
  kOptPenWidth = 26,          // in pixels
  kOptPenCap = 27,
  kOptPenJoin = 28,
  kOptCursorShape = 30,
  kOptCallbackByValue = 31,   // 0: callbacks receive references
  kOptTransparentColour = 32,
  kOptClipMode = 33,          // 1: clipping off
  kOptAntialias = 34,         // 2: smooth lines
  kOptNewPlot = 99,           // forget the callbacks and state of the last plot
};

// Sets screen option code to value; codes 0 and 1 (no outside window, an
// outside window) are also kept in outside_window, which velini reads.
void qqsetopt(PlotContext* ctx, int code, std::intptr_t value);
// The value of a screen option (query mode); -1 when the driver has none.
std::intptr_t qqgetopt(PlotContext* ctx, int code);
// The code of the page-end wait: the winmod mode plus ten times the winkey
// key, or ten times the winopt delay in the delayed mode.
int qqwaitcode(const PlotContext* ctx);

}  // namespace vk

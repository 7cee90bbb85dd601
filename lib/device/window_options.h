// window_options.h: the screen driver's option entry as the setting
// routines use it, and the code of the page-end wait.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Settings of the screen and the memory raster that the layers above hand
// to the device layer. Those of the pixels act on the raster devices too,
// which share the device record; each makes the record when there is none.

// What the screen driver draws into: its own window, the program's window
// or the program's bitmap (handle); the first two are also kept in
// outside_window, which velini reads.
enum class DrawTarget : int { kOwnWindow = 0, kOutsideWindow = 1, kOutsideBitmap = 2 };
void screen_draw_target(PlotContext* ctx, DrawTarget target, std::intptr_t handle);
// The window drawn into is a scrolled draw widget.
void screen_scrolled_widget(PlotContext* ctx, bool scrolled);
// The current window and bitmap of the screen driver; -1 without a screen.
std::intptr_t screen_current_window(PlotContext* ctx);
std::intptr_t screen_current_bitmap(PlotContext* ctx);
// The mouse cursor while the cursor routines wait (csrtyp) and the shape
// of the window class's cursor (setcsr, 1 to 3).
void screen_cursor_type(PlotContext* ctx, int type);
void screen_cursor_shape(PlotContext* ctx, int shape);

// Shading with light (light).
void pixel_lighting(PlotContext* ctx, bool on);
// The fine depth tolerance of the z-buffer, for lines in a surface, or the
// standard one.
void pixel_depth_tolerance(PlotContext* ctx, bool fine);
// Alpha value of transparent drawing, 0 to 255 (tprval).
void pixel_alpha(PlotContext* ctx, int alpha);
// Transparent drawing blends with the background, or not (tprmod).
void pixel_blend_background(PlotContext* ctx, bool blend);
// Callbacks receive their values, or references.
void pixel_callbacks_by_value(PlotContext* ctx, bool by_value);
// The colour (index or explicit value) that the pixel routines do not
// write; -1 none (imgtpr).
void pixel_transparent_colour(PlotContext* ctx, std::int32_t colour);
// Smooth lines (linmod).
void pixel_antialias(PlotContext* ctx, bool smooth);

// The code of the page-end wait: the winmod mode plus ten times the winkey
// key, or ten times the winopt delay in the delayed mode.
int qqwaitcode(const PlotContext* ctx);

}  // namespace vk

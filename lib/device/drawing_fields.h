// drawing_fields.h: the plot-context fields the drivers draw with that the
// layers above the device layer set: the pen's stroke (width, caps, joins,
// miter limit), the window a polygon handed to the fill verb must lie in,
// the drawing group that sends output to the device it began on, and the
// text state a driver sets its own glyphs with.
#pragma once

#include <cstdint>

namespace vk {

// Set by the pen layer's line settings.
struct StrokeState {
  std::int32_t line_width;          // > 0 pen layer draws it; < 0 the device does
  std::int32_t line_cap;            // 0 CUT, 1 ROUN, 2 LONG
  std::int32_t line_join;           // 0 SHAR, 1 ROUN, 2 TRUN
  float miter_limit;
  std::int32_t screen_colour_mode;  // clrmod: 0 NONE, 1 FULL, 2 CONT
};

// Set by the pen layer as it hands work to the device.
struct PenHandover {
  std::int32_t fill_window[4];      // clip window x1, y1, x2, y2 of the polygon of the fill verb
  std::uint8_t flush_active;        // 1 while qqflush runs
  std::int32_t group_depth;         // drawing groups: 0 outside any group
  std::int32_t group_saved_device;  // device number when the outermost began
};

// Set by the text layer.
struct GlyphState {
  std::int32_t text_height;
  float text_sin, text_cos;
  float char_width;                 // chawth
  char font_name[80];
};

struct DrawingFields : StrokeState, PenHandover, GlyphState {};

}  // namespace vk

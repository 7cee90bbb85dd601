// device_record.h: the output-device record of a context: the screen and
// GL drivers' states, the memory raster's pixel fields, the raster driver's
// polyline buffer, the current colour with a copy of the colour table,
// transparency and line attributes and the user callback slots. The device
// layer makes it on demand and resets it at every velini (device/records.h);
// the raster draws into the record it finds on the context. The screen and
// GL drivers define ScreenState and GlState themselves.
#pragma once

#include <cstdint>

namespace vk {

struct ScreenState;
struct GlState;

struct DeviceRecord {
  ScreenState* screen_state;        // made by the screen driver
  float* depth_buffer;              // z-buffer depths (3-D layer)
  void* bdf_current;                // BDF font in use and the loaded ones
  void* bdf_fonts[12];
  std::uint8_t* raster_pixels;      // where raster drawing goes now
  std::uint8_t* raster_memory;      // the memory raster's own pixel rows
  std::uint8_t* transparency_layer;
  GlState* gl_state;                // made by the GL driver
  void (*projection_callback)();    // setcbk MYPR; the callers cast to the real type
  void (*pie_callback)();
  void (*window_callback)();
  std::int32_t screen_width, screen_height;
  std::int32_t area_width, area_height;
  std::int32_t clip_x1, clip_y1, clip_x2, clip_y2;
  std::int32_t bits_per_pixel;
  std::int32_t hardware_font_kind;
  std::int32_t transparent_colour;  // -1 none
  std::int32_t pixel_line_width;
  std::int32_t pen_cap, pen_join;
  std::int32_t raster_x[100], raster_y[100];
  std::int32_t raster_count;
  float depth_tolerance;
  std::int32_t raster_row_bytes;
  std::int32_t resized_window;
  std::int32_t device_colour;
  std::uint8_t transparent_red, transparent_green, transparent_blue;
  std::uint8_t reversed;
  std::uint8_t table_kind;
  std::uint8_t table_red[256], table_green[256], table_blue[256];
  std::uint8_t screen_active;
  std::uint8_t direct_access;
  std::uint8_t raster_index;
  std::uint8_t current_red, current_green, current_blue;
  std::uint8_t current_pixel;
  std::uint8_t alpha_value;
  std::uint8_t raster_mode;         // 0 none, 1 memory raster, 2 transparency layer
  std::uint8_t saved_raster_mode;
  std::uint8_t blend_background;
  std::uint8_t raster_pen_only;
  std::uint8_t callback_by_reference;
  std::uint8_t clipping_on;
  std::uint8_t lighting;
  std::uint8_t zbuffer_on;
  std::uint8_t antialias;
  std::uint8_t raster_rgba;
  std::uint8_t bdf_loaded[12];
  // Depth-tested drawing: the depth buffer's size in pixels while depth_on,
  // blending of shaded spans (blend_on), the transparency layer's size.
  std::int32_t depth_width, depth_height;
  std::int32_t layer_width, layer_height;
  std::uint8_t depth_on;
  std::uint8_t blend_on;
};

}  // namespace vk

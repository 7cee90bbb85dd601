// settings_fields.h: the plot-context fields of the settings layer: page
// origin and scaling modes, shading patterns and hatching, axis-system,
// frame and title settings, and the output-file, image and hardware options.
// (The page size, units and scale factor are in core_fields.h, the axis
// lengths and positions in the AxisScaling record of axis_fields.h.)
#pragma once

#include <cstdint>

namespace vk {

struct SettingsFields {
  // Page (setpag, sclmod, pagmod, pagorg, origin).
  std::uint8_t scale_mode;          // 0 DOWN, 1 FULL, 2 NONE
  std::uint8_t page_rotation;       // 0 landscape, 1 portrait, 2 none
  std::uint8_t page_origin_bottom;  // 1: page y counted from the bottom
  std::int32_t page_origin_x, page_origin_y;

  // Shading pattern and hatching.
  std::int32_t shading_pattern;
  std::int32_t hatch_angle;
  std::int32_t pattern_type;
  std::int32_t pattern_density;
  std::int32_t hatch_cross;
  float hatch_spacing;
  std::int32_t hatch_drawn_lines;
  std::int32_t hatch_skipped_lines;
  float shading_factor;             // shdfac
  std::uint8_t shaded_characters;   // shdcha
  float symbol_angle;               // symrot
  std::uint8_t scan_fill_active;    // set while qqscnfil or qqhatch runs
  std::int32_t hatch_drawn_count;   // scan lines of the current drawn group
  std::int32_t hatch_skipped_count; // scan lines of the current skipped group

  // Axis system, frame and title.
  std::int32_t axis_centred;        // 0, 1 asked by center, 2 done
  std::int32_t two_axes_only;
  std::int32_t axis_background;     // colour, -1 none
  std::int32_t axis_part_colour[3][4];  // line, ticks, labels, name per axis; -1 current
  std::int32_t axis_ends[3];
  std::int32_t frame_thickness;
  std::int32_t frame_colour;
  std::int32_t title_height;
  std::int32_t title_justify;       // titjus; lfttit sets 1

  // Output files and included files.
  std::uint8_t file_mode;           // 0 COUN, 1 DELE, 2 BREA, 3 VERS
  std::uint8_t file_name_separator; // 0 UNDE, 1 HYPH, 2 NONE
  std::uint8_t file_number_form;    // 0 SHOR, 1 LONG
  std::uint8_t file_scale_mode;     // 0 OFF, 1 PAGE, 2 VIEW
  std::uint8_t include_box_set;
  std::int32_t include_box[4];
  std::uint8_t include_window_set;
  std::int32_t include_window[4];
  std::uint8_t include_colours;     // 0 ALL, 1 NONE
  std::uint8_t cgm_picture_name_set;
  char cgm_picture_name[257];
  std::uint8_t cgm_background_set;
  std::int32_t cgm_background[3];
  std::int32_t hpgl_mode;           // 0 STAN, 1 ARIS
  std::int32_t gif_transparent;

  // Raster images.
  std::int32_t image_format;        // 0 IND, 1 RGB, 2 BIL
  std::int32_t image_transfer;      // 0 IND, 1 RGB
  std::int32_t image_row_order;     // 0 TOP, 1 BOT
  std::int32_t image_size_set;
  std::int32_t image_size[2];
  std::int32_t image_box_set;
  std::int32_t image_box[4];
  std::int32_t image_clip_set;
  std::int32_t image_clip[4];
  std::int32_t image_transparency;  // -1 none

  // Hardware devices.
  std::uint8_t hw_origin_set;
  std::int32_t hw_origin[2];
  std::uint8_t hw_page_set;
  std::int32_t hw_page[2];
  std::uint8_t hw_lines, hw_shading;
  std::int32_t screen_buffering;
};

}  // namespace vk

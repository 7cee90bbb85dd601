// pen_fields.h: the plot-context fields of the pen layer: the polyline
// buffer, the dash state with its colour cycle, and the line, curve and
// hidden-line settings that decide how pen-layer lines are drawn, the clip
// window and the place of the axis system that the pen layer clips to. The
// stroke the drivers draw with (width, caps, joins, miter limit) is in
// device/drawing_fields.h.
#pragma once

#include <cstdint>

namespace vk {

constexpr int kPolylineCapacity = 100;
constexpr int kDashEntries = 10;

// Up to 100 points in plot coordinates, stored after the plane projection
// and the user 2-D transformation, with the untransformed pen position.
struct PolylineBuffer {
  std::int32_t poly_count;          // points held, 0 = empty
  float poly_x[kPolylineCapacity];
  float poly_y[kPolylineCapacity];
  float pen_x, pen_y;               // pen position plus origin, untransformed
  float parallel_offset;            // perpendicular offset of qqdraw; 0 none
  std::int32_t offset_pending;      // a move while offset: the next draw starts anew
};

// The line pattern walked by qqdraw; lengths in plot units, entry 1 first
// (index 0 unused so that the 1-based positions read as they are counted).
struct DashState {
  std::int32_t dash_count;          // 1..10; 1 = solid
  std::int32_t dash_lengths[kDashEntries + 1];
  float dash_remaining;
  std::int32_t dash_gap;            // 0 in a drawn entry, 1 in a gap
  std::int32_t dash_pos;            // current entry, 1-based
  std::int32_t dash_colour_pos;     // current colour of the cycle, 1-based
  std::int32_t line_style;          // lintyp style the pattern came from (0 solid)
};

// Line, curve and clipping settings.
struct LineSettings {
  std::int32_t line_colour_count;   // colour cycle of dashes (linclr), 0 = none
  std::int32_t line_colour_seq[kDashEntries];
  float line_spacing;
  std::int32_t curve_change;        // 0 NONE, 1 COLO, 2 LINE, 3 BOTH
  std::int32_t style_cycle[30];
  std::int32_t colour_cycle[30];
  std::int32_t curves_per_step;
  std::int32_t marker_step;
  std::int32_t curve_gap_on[3];
  float curve_gap[3];
  float circle_step;
  std::int32_t hidden_lines, hidden_lines_init;
  std::int32_t lic_fast, lic_scaled;
  std::uint8_t line_segment_check;  // 0 ON, 1 OFF
  std::int32_t line_smoothing;      // linmod: 1 OFF, 2 ON (as handed to the screen)
};

// Stages of the pen pipeline that other layers switch on.
struct PenStages {
  std::int32_t plane_projection;    // 0 off, 1 on, 2/3 used by qqdrfill
  std::uint8_t transform_on;        // user 2-D transformation
  std::int32_t shield_count;        // records in the shield buffer
};

// The shielded regions: records of signed 16-bit words, one after the
// other (header 100 * type + 10 * source + off, identifier, values).
constexpr int kShieldWords = 1000;
constexpr int kShieldCategories = 5;  // texts, symbols, bars, pies, legends

struct ShieldBuffer {
  std::int16_t shield_words[kShieldWords];
  std::int32_t shield_used;         // words in use
  std::int32_t shield_last_id;      // identifier of the last record
  std::int32_t shield_user_count;   // records of the program's own (source 0)
  std::int32_t shield_source;       // source stamped on new records
  std::int32_t shield_auto[kShieldCategories];  // automatic shields per category
  std::int32_t shield_saved_trf, shield_saved_proj;
};

// The floating horizon of hidden lines (pen_hooks.cpp): per page column
// 0 ... W the largest y drawn so far (the lowest point on the page; -1 for
// none) and the smallest (10000 for none), in one allocation, the lower
// values after the upper ones. Freed with the context.
struct HorizonFields {
  std::int16_t* horizon_upper;      // horizon_columns upper values, then as many lower ones
  std::int32_t horizon_columns;     // W + 1 of the page the arrays were made for
  std::int32_t horizon_allocated;   // 1 when the arrays exist
  std::int32_t horizon_x, horizon_y;  // the walk's position, whole plot units
  std::int32_t horizon_side;        // side coloured last: 0 none, 1 top, 2 bottom
  float horizon_out_x, horizon_out_y;  // the last point handed to the device
  std::int32_t surf_colour;         // colour current when the surface began
  std::int32_t surface_visibility;  // sides the 3-D layer asks for: 0 AUTO, 1 TOP, 2 BOTT, 3 BOTH
  std::int32_t surface_colours[2];  // top, bottom
  std::int32_t surface_colours_set;
};

// The kind and place of the current axis system, set by the axis layers:
// the pen layer clips to it and projects into its plane.
struct AxisPlacement {
  std::int32_t axis_system_type;   // 0 rectangular, 1 polar, 2 map, 3 3-D, 4 Smith chart
  std::int32_t axis_length[3];     // x, y, z in plot units
  std::int32_t axis_pos_x, axis_pos_y;        // lower-left corner, without the origin shift
  std::int32_t projection_code;    // map projection; 0 none
  std::int32_t map_circle;         // 1: the map is clipped to its circle
};

// The clip state, set by the pen layer's settings and by the axis layers
// for their axis systems; clip_x1..clip_y2 include the page shift of origin.
struct ClipWindow {
  std::int32_t clip_x1, clip_y1, clip_x2, clip_y2;
  std::uint8_t clip_border;        // 0 page, 1 user window (clpwin), 2 axis window (clpbor)
  std::uint8_t clip_mode;          // 0 AUTO, 1 NONE, 2 CIRC, 3 RECT
  std::int32_t axis_clip_x1, axis_clip_y1, axis_clip_x2, axis_clip_y2;
  std::int32_t grace_margin;       // grace; -1 keeps the window one unit inside the axes
  std::int32_t grace_in_force;
  std::int32_t saved_clip[4];
  std::int32_t circle_clip;
  float circle_x, circle_y, circle_radius;
  std::int32_t axis_right, axis_top;
};

struct PenFields : AxisPlacement, ClipWindow, PolylineBuffer, DashState, LineSettings, PenStages, ShieldBuffer,
                   HorizonFields {};

}  // namespace vk

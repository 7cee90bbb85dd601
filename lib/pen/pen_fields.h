// pen_fields.h: the plot-context fields of the pen layer: the polyline
// buffer, the dash state with its colour cycle, and the line, curve and
// hidden-line settings that decide how pen-layer lines are drawn. The clip
// window itself is part of the axis layer's ClipWindow record.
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
  std::uint8_t flush_active;        // 1 while qqflush runs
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
  std::int32_t line_width;          // > 0 pen layer draws it; < 0 the device does
  std::int32_t line_cap;            // 0 CUT, 1 ROUN, 2 LONG
  std::int32_t line_join;           // 0 SHAR, 1 ROUN, 2 TRUN
  float miter_limit;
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
  std::int32_t screen_colour_mode;  // 0 NONE, 1 FULL, 2 CONT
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
};

struct PenFields : PolylineBuffer, DashState, LineSettings, PenStages, ShieldBuffer, HorizonFields {
};

}  // namespace vk

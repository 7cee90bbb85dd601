// axis_fields.h: the plot-context fields of the axis layer: the scaling of
// the current axis system and the clip state. Both are records of their own
// so that a routine may keep and restore one whole; the context inherits
// them, so their fields read as ctx->axis_length, ctx->clip_x1.
#pragma once

#include <cstdint>

namespace vk {

// The scaling of the current axis system; zero until an axis system sets it.
struct AxisScaling {
  std::int32_t axis_system_type;   // 0 rectangular, 1 polar, 2 map, 3 3-D, 4 Smith chart
  std::int32_t axis_style;         // 0 frame, 1 crossed axes (axstyp RECT/CROS)
  std::int32_t smith_kind;         // 0 impedance, 1 admittance (axstyp IMPE/ADMI)
  std::int32_t axis_length[3];     // x, y, z in plot units
  std::int32_t log_axis[3];        // 1: logarithmic
  std::int32_t axis_pos_x, axis_pos_y;        // lower-left corner, without the origin shift
  std::int32_t axis_origin_x, axis_origin_y;  // axis origin (polar centre, crossing point)
  std::int32_t origin_given;       // 1 after axsorg, 0 after axspos
  float x_start, x_end, x_label_origin, x_label_step;
  float y_start, y_end, y_label_origin, y_label_step;
  float z_start, z_end, z_label_origin, z_label_step;
  float user_range[4];             // x min, x max, y min, y max in user units
  float x_factor, y_factor;        // plot units per axis unit
  float plot_origin_x, plot_origin_y;
  std::int32_t auto_set[3];
  float auto_min[3], auto_max[3];
  std::int32_t polar_zero;         // quarter turns: 0 right, 1 top, 2 left, 3 bottom
  std::int32_t polar_sense;        // 0 anticlockwise, 1 clockwise
  std::int32_t neg_log_set;
  float neg_log_exponent;
  std::int32_t nan_mode;           // 1: NaN values are gaps (nancrv ON)
  std::int32_t projection_code;
  float cone_offset;
  std::int32_t cone_flip;
  std::int32_t map_circle;
};

// The clip state; clip_x1..clip_y2 include the page shift of origin.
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

struct AxisFields : AxisScaling, ClipWindow {
};

}  // namespace vk

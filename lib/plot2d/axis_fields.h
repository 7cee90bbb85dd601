// axis_fields.h: the plot-context fields of the axis layer: the scaling of
// the current axis system and the settings of its axes, in records the
// context inherits, so that their fields read as ctx->x_factor. The clip
// window and the place of the axis system, which the pen layer reads, are
// the pen layer's (pen/pen_fields.h).
#pragma once

#include <cstdint>

namespace vk {

// The scaling of the current axis system; zero until an axis system sets it.
struct AxisScaling {
  std::int32_t axis_style;         // 0 frame, 1 crossed axes (axstyp RECT/CROS)
  std::int32_t smith_kind;         // 0 impedance, 1 admittance (axstyp IMPE/ADMI)
  std::int32_t axis_log[3];        // scale and axsscl: 1 logarithmic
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
  float cone_offset;
  std::int32_t cone_flip;
};

// The per-axis settings (x, y, z) that every axis drawing reads, and the
// tick lengths shared by all axes. Label selection (axends), the part
// colours (axclrs), the frame, background and second-axes switches are in
// the settings layer (core/settings_fields.h).
// The label kinds of labels, in the order of its keywords (NONE, FLOA,
// EXP, LOG, CLOG, ELOG, MAP, DMAP, LMAP, TIME, HOUR, SECO, MYLA, FEXP, DATE,
// MAPN, XEXP), and the classes they fall into.
enum LabelKind : std::int32_t {
  kLabelNone, kLabelFloat, kLabelExp, kLabelLog, kLabelCLog, kLabelELog, kLabelMap, kLabelDMap, kLabelLMap,
  kLabelTime, kLabelHour, kLabelSecond, kLabelMyLab, kLabelFExp, kLabelDate, kLabelMapN, kLabelXExp,
};
enum LabelClass : std::int32_t { kClassNumbers, kClassTimes, kClassMap, kClassDates };

struct AxisSettings {
  std::int32_t line_on[3];          // 0 after noline
  std::int32_t tick_count[3];       // ticks: intervals per label step
  std::int32_t label_kind[3];       // LabelKind
  std::int32_t label_class[3];      // LabelClass: numbers, times, map degrees, dates
  std::int32_t log_label_form[3];   // 1 LOG/CLOG, 3 ELOG, else 2
  std::int32_t label_exp_form[3];   // 1 after EXP, XEXP, CLOG
  std::int32_t label_digits[3];     // -1 integer, 0 point, n decimals
  std::int32_t auto_digits[3];      // labdig(-2)
  std::int32_t tick_pos[3];         // 0 LABE, 1 REVE, 2 CENT
  std::int32_t label_pos[3];        // 0 TICK, 1 CENT, 2 SHIF
  std::int32_t label_orient[3];     // 0 HORI, 1 VERT, 2 vertical from the other side
  std::int32_t label_just[3];       // 0 AUTO, 1 LEFT, 2 RIGH, 3 OUTW, 4 INWA
  std::int32_t label_spacing[3];    // labdis
  std::int32_t name_spacing[3];     // namdis
  std::int32_t name_just[3];        // 0 CENT, 1 LEFT, 2 RIGH
  std::int32_t date_order[3];
  std::int32_t date_language[3];    // 0 ENGL, 1 GERM, 2 SPAN
  std::int32_t date_month_form[3];
  std::int32_t date_day_form[3];
  std::int32_t date_year_form[3];
  std::int32_t date_step[3];        // 0 DAYS, 1 MONT ... 7 QYEA
  std::int32_t date_upper[3];
  char date_separator[3][2];
  std::int32_t date_minor_ticks[3]; // ticmod
  std::int32_t major_tick, minor_tick;  // signed only while an axis is drawn
  std::int32_t right_user_labels;   // rgtlab
  std::int32_t up_y_names;          // rvynam
  std::int32_t log_minor_ticks;     // logtic: 0 AUTO, 1 FULL
  std::int32_t time_colons;         // timopt
  std::int32_t name_height;         // hname
  std::int32_t zero_label_exp;      // expzlb
  std::int32_t user_label_count[3]; // negative while taken in reverse order
  char user_labels[3][100][33];
  char axis_name[3][133];
  std::int32_t polar_labels_flat;
  std::int32_t tick_toggle;         // direction of the next tick segment
};

// The axis-system settings of graf and its helpers.
struct AxisFrame {
  std::int32_t side_mode[4];        // setgrf: bottom, right, top, left; 0 NONE .. 4 NAME
  std::int32_t no_axis_draw;        // nograf 1; 2 a bare system for qqaxmarg
  std::int32_t spare_line, spare_ticks, spare_kind;  // qqaxside exchange
  char spare_name[133];
  // Titles.
  char title_lines[4][133];
  std::int32_t title_underline[4];
  std::int32_t title_below;         // titpos: 0 ABOV, 1 BELO
  std::int32_t title_shift;         // vkytit
  // Colour bar of graf3 (read for the margins and titles).
  std::int32_t colour_bar_on, no_bar;
  std::int32_t colour_bar_width, colour_bar_offset_x, colour_bar_offset_y;
  std::int32_t bar_position;        // posbar: 0 FIXE, 1 LEFT, 2 RIGH, 3 BOTT, 4 TOP
  std::int32_t bar_spacing;         // spcbar: gap between axis system and bar
};

// Label settings of bars, pies and contours (labels, labpos, labtyp,
// labdig, labdis, labclr with a selector), 3-D labels.
struct LabelSettings {
  std::int32_t bar_label_kind, bar_label_pos, bar_label_digits, bar_label_colour;
  std::int32_t pie_label_kind, pie_label_pos, pie_label_justify, pie_label_colour;
  std::int32_t pie_value_digits, pie_percent_digits;
  std::int32_t contour_label_kind, contour_label_orient, contour_label_digits, contour_label_colour;
  float contour_label_distance;
  std::int32_t label3d_mode, first_label3d;
};

// The settings of curve and its attribute cycle. The cycle tables of
// colours and styles, the cycle interval, marker step, gaps and circle
// segment length are line settings (pen/pen_fields.h: colour_cycle,
// style_cycle, curves_per_step, marker_step, curve_gap_on, curve_gap,
// circle_step, curve_change).
struct CurveAttributes {
  std::int32_t curve_mode;          // polcrv: 0 LINE ... 8 CURV
  std::int32_t marker_symbol;       // marker
  std::int32_t marker_colour;       // mrkclr; -1 the curve's colour
  std::int32_t curve_thickness;     // thkcrv
  std::int32_t cycle_index;         // 1..30
  std::int32_t cycle_counter;
  std::int32_t legend_curve;
  std::int32_t legend_pending;
  std::int32_t entry_fill;          // the legend shows the last curve as a line (0) or area
  std::int32_t cycle_patterns[30];  // patcyc
  float bar_width;                  // barwth
  std::int32_t max_symbol;          // highest symbol number
  std::int32_t spline_degree;       // splmod
  std::int32_t spline_points;
  // Arrow heads of qqarrow.
  std::int32_t vector_colour;       // -1 the current colour
  std::int32_t head_angle;          // half opening of the open head, degrees
  float head_length;                // open head: share of the arrow length
  float head_size;                  // factor on every head length
  float vector_scale;               // vecfld/vecmat: user units per vector unit; 0 automatic
  // Pie charts.
  float pie_rotation;               // pierot: degrees
  float pie_gap;                    // pieval GAP
  float pie_distance[2];            // pieval DIST sets both
};

// The z-colour scale of colour-coded plots (qqzscale): z_start and z_end
// of the scaling hold the range as passed (exponents on a logarithmic Z
// axis); these hold it in data units, ascending, and the colours per unit.
struct ZColourScale {
  float z_range_min, z_range_max;
  float colours_per_unit;           // negative for a descending range; 0 for an empty one
};

// The colour bar and the cells of colour-coded plots, set by the 3-D
// layer's settings and read by the colour bar.
struct ColourBarSettings {
  std::int32_t cell_size_mode;      // 0 setres; 1, 3, 4, 5 autres counts; 2 autres(0, 0)
  std::int32_t cell_count[2];
  std::int32_t cell_size[2];        // plot units
  std::int32_t skip_background_points;  // nobgd
  std::int32_t colour_bar_frame;    // frmbar, of the colour bar of colour-coded plots
  std::int32_t colour_bar_justify;  // jusbar: 0 STAR, 1 CENT, 2 END
  std::int32_t colour_plot_points;  // shdmod CURV: 0 RECT, 1 SYMB, 2 PIXE
};

struct AxisFields : AxisScaling, AxisSettings, AxisFrame, LabelSettings, CurveAttributes,
                    ZColourScale, ColourBarSettings {};

}  // namespace vk

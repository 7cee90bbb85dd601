// chart_fields.h: the plot-context fields of legends, bar graphs and pie
// charts: what legini, the legend settings and the bar and pie settings
// store for the drawing routines to read.
#pragma once

#include <cstdint>

namespace vk {

constexpr int kLegendLines = 80;
constexpr int kLegendSelection = 30;
constexpr int kPieColourPairs = 30;

// The attributes one legend line shows: recorded from the curve, bar group
// or pie segment of its number, or given by legpat.
struct LegendLine {
  std::int32_t set;                 // 1 after legpat for this line
  std::int32_t style;               // -1 none, else 0..7
  std::int32_t dash_count;          // the pattern of the style
  std::int32_t dash_lengths[10];
  std::int32_t colour_count;        // and its colour sequence
  std::int32_t colour_seq[10];
  std::int32_t thick_flag;          // 1 from legpat: the width in force is kept
  std::int32_t thickness;           // parallel copies of the line
  std::int32_t width;               // line width of a recorded curve
  std::int32_t symbol;              // -1 none
  std::int32_t colour;              // colour value at the time of legpat
  std::int32_t marker_colour;
  std::int32_t pattern;
};

struct LegendSettings {
  std::int32_t legend_begun;        // 1 after legini
  std::int32_t legend_layout;       // 0 VERT, 1 HORI, 2 TABL
  std::int32_t legend_background;   // colour, -1 none
  std::int32_t legend_line_colours; // 1: texts in their line's colour
  float legend_sizes[6];            // PATT MARG LINE SYMB HSPA DIST, in character heights
  std::int32_t legend_pos[2];       // upper-left corner on the page
  std::int32_t legend_auto_pos;     // 1 placed by legend, 0 by legpos
  std::int32_t legend_selection_count;  // -1: all lines; 0..30: the listed ones
  std::int32_t legend_selection[kLegendSelection];
  std::int32_t legend_table_size;
  std::int32_t legend_table_order;  // 0 VERT, 1 HORI
  char legend_title[81];
  std::int32_t legend_line_set;     // 1: some line has attributes of its own
  LegendLine legend_lines[kLegendLines];
  std::int32_t legend_line_count;   // lines of the caller's buffer, 1..80
  std::int32_t legend_line_length;  // characters per line, 1..256
  std::int32_t legend_max_width, legend_max_height;  // largest size seen by leglin
  std::int32_t legend_block_width;  // width of the entries, stored by nxlegn
  std::int32_t legend_title_wider;  // 1 once the title was wider than the entries
  std::int32_t legend_curve_count;  // highest curve number recorded in the axis system
};

struct BarPieSettings {
  std::int32_t bar_group_count;
  float bar_group_gap;
  std::int32_t bar_kind;            // 0 VERT, 1 HORI, 2 3DVE, 3 3DHO
  std::int32_t fin_bar_kind;        // fbars: 0 TICK, 1 CAND
  std::int32_t bar_width_mode;      // 0 FIXE, 1 VARI
  std::int32_t bar_on_ticks, bar_on_axis;
  std::int32_t bar_border_colour;   // -1 the bar's colour
  std::int32_t bar_colours[3];      // -1 the current colour
  float bar_option1, bar_option2;    // baropt
  std::int32_t bar_change;          // 0 NONE, 1 COLO, 2 PATT, 3 BOTH
  std::int32_t pie_change;
  std::int32_t pie_border_colour;
  std::int32_t pie_colour_count;
  std::int32_t pie_colours[kPieColourPairs][2];  // -1 not set
  std::int32_t pie_exploded;
  char pie_left_text[21], pie_right_text[21];
  float pie_height;                 // thickness of 3-D pies
  float pie_angle;                  // viewing angle of 3-D pies, 0 < a <= 90
  std::int32_t pie_kind;            // 0 2D, 1 3D
  std::int32_t pie_label_arrow;     // arrow code of the connector, 0..9999
  std::int32_t pie_connector;       // 0 BROK, 1 STRA, 2 NONE
  std::int32_t bar_calls;           // bars calls in the axis system: their legend number
  std::int32_t bar_group_index;     // place of the last bars call in its group
};

// The axis ranges that qplscl fixes for the quick plots, per axis X, Y, Z.
// Only qplscl changes them: they last across plots until it frees them.
struct QuickPlotScaling {
  std::int32_t range_given[3];      // 1: the four values below go to the axis system
  float range_start[3], range_end[3], range_origin[3], range_step[3];
};

struct QuickPlotFields {
  QuickPlotScaling quick_plot_scaling;
};

// The institution logo of kranpl (settings_logo.rows, logo.cpp).
struct LogoSettings {
  std::int32_t logo_corner_mode;    // 1: kranpl's corner; 0: at logo_position (krlpos)
  std::int32_t logo_size;           // edge of the square in plot units
  std::int32_t logo_fill;           // 1: letters filled; 0 after nofill
  std::int32_t logo_position[2];    // upper-left corner of the square
  std::int32_t logo_colours[2];     // background, foreground (krlclr, colkrl)
  std::int32_t logo_colours_set;    // 1 after krlclr or colkrl
  float logo_angle;                 // degrees (krlang)
};

struct ChartFields : LegendSettings, BarPieSettings, QuickPlotFields, LogoSettings {};

}  // namespace vk

// legend.cpp: legends. legini prepares the caller's text buffer, leglin
// stores one line of it, nxlegn and nylegn measure the legend and legend
// draws it: a box with a title and one entry per line, each a sample of the
// line, symbol or shading pattern recorded for its curve and the line's text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "pen/linestyle.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "pen/pen_settings.h"
#include "pen/shield.h"
#include "plot2d/chart.h"
#include "plot2d/plot2d.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr int kMaxLineLength = 256;
// Marks shields as belonging to the legend; less 1, it is also the index of the automatic flag in
// shield_auto.
constexpr int kShieldLegend = 5;

// Indices into legend_sizes.
enum SizeFactor { kPatt = 0, kMarg, kLine, kSymb, kHspa, kDist };

// A factor in character heights, or minus a size in plot units.
int factor_size(double h, float f) {
  // With h = 36 a factor of 1.5 gives 54, and -20 gives 20 plot units whatever the height.
  return f >= 0 ? static_cast<int>(std::trunc(h * f)) : static_cast<int>(std::trunc(-f));
}

// One sub-line of an entry: the text and its measured width.
struct SubLine {
  std::string text;
  int width;
};

struct Entry {
  int line;                 // 1-based line of the buffer
  std::vector<SubLine> parts;
  int width;
  int column, row;          // 0-based cell
};

// Everything the legend's size and drawing follow from.
struct Layout {
  std::vector<Entry> entries;
  int columns = 0, rows = 0;
  std::vector<int> column_width;
  std::vector<int> row_parts;   // sub-lines of the highest entry of each row
  int h = 0;                    // character height
  // pitch leads from the last sub-line of a row to the next row; sub_pitch leads from one sub-line
  // to the next within an entry.
  int sample = 0, margin = 0, gap = 0, column_space = 0, pitch = 0, sub_pitch = 0, symbol = 0;
  int title_height = 0, title_width = 0;
  // Only a positive frame adds to the size; a negative one is still drawn.
  int frame = 0;
  // Outer size, with margins and frame.
  int width = 0, height = 0;
  // Width of samples, gaps and texts without the margins; it is needed to centre the entries under
  // a wider title.
  int block_width = 0;
  bool title_wider = false;
};

// The text of line k of the buffer: up to a terminator, at most the line's
// length, trailing blanks removed.
std::string line_text(const PlotContext* ctx, const char* buffer, int k) {
  const int len = ctx->legend_line_length;
  const char* p = buffer + static_cast<std::ptrdiff_t>(k - 1) * len;
  int n = 0;
  while (n < len && p[n] != '\0') ++n;
  return std::string(p, static_cast<std::size_t>(n));
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() > kMaxLineLength) s.resize(kMaxLineLength);
  return s;
}

std::string title_text(const PlotContext* ctx) { return trimmed(ctx->legend_title); }

// The displayed line numbers in walk order.
std::vector<int> displayed_lines(const PlotContext* ctx) {
  std::vector<int> out;
  const int count = ctx->legend_line_count;
  const int selected = ctx->legend_selection_count;
  for (int k = 1; k <= count; ++k) {
    int n = k;
    if (selected != -1) {
      if (k > selected || k > kLegendSelection) break;
      n = ctx->legend_selection[k - 1];
      // Numbers outside the buffer are passed over here; draw_legend has warned about those that
      // are too high.
      if (n > count) continue;
    }
    if (n < 1) continue;
    out.push_back(n);
  }
  return out;
}

// Works out the cells and sizes from the buffer and the current settings. Drawing and both size
// queries go through it, so they agree as long as the settings stay the same. It stores nothing in
// the context itself.
Layout measure(PlotContext* ctx, const char* buffer) {
  Layout lay;
  const int h = ctx->text_height;
  lay.h = h;
  const double s = ctx->line_spacing;
  const float* f = ctx->legend_sizes;
  const bool multi = ctx->mix_legends_on == 1;
  const char separator = ctx->control_chars[3];
  for (int n : displayed_lines(ctx)) {
    Entry e{n, {}, 0, 0, 0};
    const std::string text = line_text(ctx, buffer, n);
    std::size_t from = 0;
    // Splits a line at the separator if mixed legends are on. An empty line still yields one empty
    // part, so parts is never empty and the sub-line count minus 1 used for the heights cannot go
    // negative.
    for (;;) {
      const std::size_t at = multi ? text.find(separator, from) : std::string::npos;
      SubLine part{trimmed(text.substr(from, at == std::string::npos ? std::string::npos : at - from)), 0};
      part.width = part.text.empty() ? 0 : qqtxtlen(ctx, part.text.c_str());
      e.width = std::max(e.width, part.width);
      e.parts.push_back(std::move(part));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    lay.entries.push_back(std::move(e));
  }
  const int count = static_cast<int>(lay.entries.size());
  switch (ctx->legend_layout) {
    case 1: lay.rows = 1, lay.columns = count; break;
    case 2: {
      lay.columns = std::max(1, ctx->legend_table_size);
      // Rounds up: 7 entries in 3 columns need 3 rows.
      lay.rows = count / lay.columns + (count % lay.columns != 0 ? 1 : 0);
      break;
    }
    default: lay.rows = count, lay.columns = 1; break;
  }
  // By columns, entries run down first: with 3 rows, entry i = 4 lands in row 1 of column 1. The
  // divisions below run only if there are entries, and then rows and columns are both at least 1.
  const bool by_columns = ctx->legend_layout == 0 || (ctx->legend_layout == 2 && ctx->legend_table_order == 0);
  lay.column_width.assign(static_cast<std::size_t>(std::max(lay.columns, 0)), 0);
  lay.row_parts.assign(static_cast<std::size_t>(std::max(lay.rows, 0)), 0);
  bool any_line = false;
  for (int i = 0; i < count; ++i) {
    Entry& e = lay.entries[i];
    if (by_columns) {
      e.row = i % lay.rows;
      e.column = i / lay.rows;
    } else {
      e.column = i % lay.columns;
      e.row = i / lay.columns;
    }
    lay.column_width[e.column] = std::max(lay.column_width[e.column], e.width);
    lay.row_parts[e.row] = std::max(lay.row_parts[e.row], static_cast<int>(e.parts.size()));
    // Lines beyond kLegendLines have no record to look at.
    if (e.line <= kLegendLines && ctx->legend_lines[e.line - 1].style > -1) any_line = true;
  }
  lay.sample = factor_size(h, f[kPatt]);
  // Without a line among the entries, only symbols or patterns are shown, and these get half the
  // sample width.
  if (!any_line) lay.sample /= 2;
  // As a factor, the margin also grows with the line spacing, unlike the sizes from factor_size;
  // the same holds for sub_pitch.
  lay.margin = f[kMarg] >= 0 ? static_cast<int>(std::trunc(s * f[kMarg] * h)) : static_cast<int>(std::trunc(-f[kMarg]));
  lay.gap = factor_size(h, f[kDist]);
  lay.column_space = factor_size(h, f[kHspa]);
  lay.pitch = static_cast<int>(std::trunc(h * s));
  lay.sub_pitch = f[kLine] >= 0 ? static_cast<int>(std::trunc(h * f[kLine] * s)) : static_cast<int>(std::trunc(-f[kLine]));
  lay.symbol = factor_size(h, f[kSymb]);
  const std::string title = title_text(ctx);
  lay.title_height = title.empty() ? 0 : static_cast<int>(std::trunc(s * 1.5 * h));
  lay.title_width = title.empty() ? 0 : qqtxtlen(ctx, title.c_str());
  lay.frame = ctx->frame_thickness;

  // Each column has a sample, a gap and its widest text. Two columns with space 20, gap 10, sample
  // 60 and texts of 100 and 80 give 20 + 140 + 180 = 340.
  int block = (lay.columns - 1) * lay.column_space + lay.columns * (lay.gap + lay.sample);
  for (int w : lay.column_width) block += w;
  lay.block_width = block;
  lay.width = block + 2 * lay.margin;
  // The title needs more room than the entries, so it sets the width, and draw_legend centres the
  // entries below it.
  if (lay.title_width > block + 2 * lay.margin) {
    lay.width = 2 * lay.margin + lay.title_width;
    lay.title_wider = true;
  }
  if (lay.frame > 0) lay.width += 2 * lay.frame;

  int height = lay.title_height;
  // The last row adds only the character height, as nothing follows it. Three single-line rows
  // with h = 36 and pitch 54 add 54 + 54 + 36 = 144.
  for (int r = 0; r < lay.rows; ++r)
    height += (lay.row_parts[r] - 1) * lay.sub_pitch + (r == lay.rows - 1 ? h : lay.pitch);
  height += 2 * lay.margin;
  if (lay.frame > 0) height += 2 * lay.frame;
  lay.height = height;
  return lay;
}

// The legend's size with the current settings; nxlegn also keeps the
// width of the entries and whether the title is wider.
Layout measure_and_keep(PlotContext* ctx, const char* buffer) {
  // draw_legend reads these two fields back when it places the entries. nylegn calls measure
  // directly and leaves them alone.
  Layout lay = measure(ctx, buffer);
  ctx->legend_block_width = lay.block_width;
  if (lay.title_wider) ctx->legend_title_wider = 1;
  return lay;
}

// Offsets of the cells from the legend's first cell.
void cell_offsets(const Layout& lay, std::vector<int>* column_x, std::vector<int>* row_y) {
  // The offsets use the same terms as the width and height in measure; a change in one place must
  // be made in the other, or the entries no longer fit the box.
  column_x->assign(lay.column_width.size(), 0);
  for (std::size_t c = 1; c < lay.column_width.size(); ++c)
    (*column_x)[c] = (*column_x)[c - 1] + lay.column_width[c - 1] + lay.column_space + lay.gap + lay.sample;
  row_y->assign(lay.row_parts.size(), 0);
  for (std::size_t r = 1; r < lay.row_parts.size(); ++r)
    (*row_y)[r] = (*row_y)[r - 1] + (lay.row_parts[r - 1] - 1) * lay.sub_pitch + lay.pitch;
}

// The upper-left corner for one of the ten standard positions.
void standard_corner(const PlotContext* ctx, const Layout& lay, int code, int* x, int* y) {
  const float marg = ctx->legend_sizes[kMarg];
  // The distance from the page or axis edge uses the margin factor, but without the line spacing
  // that measure applies to the inner margin.
  const int d = marg >= 0 ? static_cast<int>(std::trunc(lay.h * marg)) : static_cast<int>(std::trunc(-marg));
  const int ox = ctx->page_origin_x, oy = ctx->page_origin_y;
  const int pw = ctx->page_width, ph = ctx->page_height;
  const int ax = ctx->axis_pos_x, ay = ctx->axis_pos_y, xr = ctx->axis_right, yt = ctx->axis_top;
  const int ly = ctx->axis_length[1];
  const int w = lay.width, hh = lay.height;
  // Page positions are turned into plot coordinates by taking off the page origin; the legend's
  // width is subtracted because x is its left edge.
  const int right_page = pw - ox - d - w + 2;
  const int right_axis = xr - d - w + 2;
  // Codes 1 to 4 are the page corners and 5 to 8 the axis corners, each running lower left, lower
  // right, upper right, upper left. Code 9 uses the left page edge and the remaining case the
  // right one.
  switch (code) {
    case 1: *x = d - ox, *y = ph - oy - d - hh + 2; break;
    case 2: *x = right_page, *y = ph - oy - d - hh + 2; break;
    case 3: *x = right_page, *y = d - oy; break;
    case 4: *x = d - ox, *y = d - oy; break;
    case 5: *x = ax + d, *y = ay - d - hh + 2; break;
    case 6: *x = right_axis, *y = ay - d - hh + 2; break;
    case 7: *x = right_axis, *y = yt + d; break;
    case 8: *x = ax + d, *y = yt + d; break;
    case 9: *x = d - ox, *y = ay - ly / 2 - oy - hh / 2; break;
    default: *x = right_page, *y = ay - ly / 2 - oy - hh / 2; break;
  }
}

// The pen state the samples change and legend restores.
struct SavedPen {
  std::int32_t style, dash_count, dash_lengths[kDashEntries + 1];
  std::int32_t colour_count, colour_seq[kDashEntries];
  std::int32_t pattern, symbol_size, colour, width;

  explicit SavedPen(const PlotContext* ctx)
      : style(ctx->line_style), dash_count(ctx->dash_count), colour_count(ctx->line_colour_count),
        pattern(ctx->shading_pattern), symbol_size(ctx->symbol_size), colour(ctx->current_colour),
        width(ctx->line_width) {
    std::memcpy(dash_lengths, ctx->dash_lengths, sizeof dash_lengths);
    std::memcpy(colour_seq, ctx->line_colour_seq, sizeof colour_seq);
  }
  void restore(PlotContext* ctx) const {
    // Pending lines must go out with the sample's settings before these are replaced.
    qqflush(ctx);
    ctx->line_style = style;
    std::memcpy(ctx->dash_lengths, dash_lengths, sizeof dash_lengths);
    ctx->dash_count = dash_count;
    ctx->line_colour_count = colour_count;
    std::memcpy(ctx->line_colour_seq, colour_seq, sizeof colour_seq);
    // Called only after the dash and colour lists are back in place.
    qqdshrst(ctx);
    // The stored width can carry a sign, so its magnitude is passed on.
    if (ctx->line_width != width) qqlinwid(ctx, std::abs(width));
    qqshdpat(ctx, pattern);
    ctx->symbol_size = symbol_size;
    if (ctx->current_colour != colour) qqdcolour(ctx, colour);
  }
};

// The line sample: the recorded style, width and copies, then the symbol.
void draw_line_sample(PlotContext* ctx, const LegendLine& l, const Layout& lay, int cx, int cy) {
  // cy is the top of the text line, so the sample runs at half the character height.
  const float mid = static_cast<float>(cy) + lay.h / 2.0f;
  // A negative style means that the curve has no line; its symbol may still be drawn.
  if (l.style >= 0) {
    qqflush(ctx);
    ctx->line_style = l.style;
    // A count outside the table falls back to a solid line, and each dash length is raised to at
    // least 1.
    if (l.dash_count >= 1 && l.dash_count <= kDashEntries) {
      std::int32_t lengths[kDashEntries];
      for (int i = 0; i < l.dash_count; ++i) lengths[i] = std::max(1, l.dash_lengths[i]);
      qqsetdash(ctx, lengths, l.dash_count);
    } else {
      const std::int32_t solid = 1;
      qqsetdash(ctx, &solid, 1);
    }
    ctx->line_colour_count = std::clamp(l.colour_count, 0, kDashEntries);
    std::memcpy(ctx->line_colour_seq, l.colour_seq, sizeof ctx->line_colour_seq);
    const std::int32_t kept_width = ctx->line_width;
    // The recorded width is applied only with a thick_flag of 0 and if it is set and differs from
    // the current one.
    const bool rewidth = l.thick_flag == 0 && l.width != 0 && l.width != kept_width;
    if (rewidth) qqlinwid(ctx, std::abs(l.width));
    const int copies = std::clamp(l.thickness, 1, 1000);
    for (int c = 1; c <= copies; ++c) {
      qqflush(ctx);
      // Copies spread to both sides of the middle: c = 1 to 5 gives offsets 0, 1, -1, 2 and -2.
      // The flush before it keeps the previous copy at its own offset.
      ctx->parallel_offset = static_cast<float>(c == 1 ? 0 : (c % 2 == 0 ? c / 2 : -(c / 2)));
      qqdshrst(ctx);
      qqmove(ctx, static_cast<float>(cx), mid);
      qqdraw(ctx, static_cast<float>(cx + lay.sample), mid);
    }
    qqflush(ctx);
    // SavedPen does not hold the offset, so it has to be put back to 0 here.
    ctx->parallel_offset = 0;
    if (rewidth) qqlinwid(ctx, std::abs(kept_width));
  }
  if (l.symbol >= 0 && lay.symbol > 0) {
    const std::int32_t line_colour = ctx->current_colour;
    // A marker colour of -1 leaves the symbol in the line's colour.
    if (l.marker_colour != -1) qqdcolour(ctx, l.marker_colour);
    qqflush(ctx);
    // Set again for each symbol; the caller's size comes back with SavedPen::restore.
    ctx->symbol_size = lay.symbol;
    qqdsymb(ctx, l.symbol, cx + lay.sample / 2, qqnint(mid));
    if (l.marker_colour != -1) qqdcolour(ctx, line_colour);
  }
}

void draw_pattern_sample(PlotContext* ctx, const LegendLine& l, const Layout& lay, int cx, int cy) {
  qqflush(ctx);
  qqshdpat(ctx, l.pattern);
  const std::int32_t solid = 1;
  // The outline is made solid, or the dashes of an earlier line sample would carry over to it.
  qqsetdash(ctx, &solid, 1);
  ctx->line_style = 0;
  // The box is as wide as the sample and one character high, beginning at the top of the text
  // line.
  const int x[4] = {cx, cx + lay.sample, cx + lay.sample, cx};
  const int y[4] = {cy, cy, cy + lay.h - 1, cy + lay.h - 1};
  areaf(x, y, 4);
}

}  // namespace

void qqlegshl(PlotContext* ctx, int x, int y, int w, int h) {
  if (w < 1 || h < 1) return;
  const std::int32_t kept = ctx->shield_source;
  // shield_source is set only while the rectangle is added, so later shields keep the caller's
  // source.
  ctx->shield_source = kShieldLegend;
  // The corner is moved by the page origin, so the shield is stored in page coordinates, not in
  // plot coordinates.
  const float v[4] = {static_cast<float>(x + ctx->page_origin_x), static_cast<float>(y + ctx->page_origin_y),
                      static_cast<float>(w), static_cast<float>(h)};
  qqshladd(ctx, kShieldRect, v, nullptr, 4);
  ctx->shield_source = kept;
}

namespace {

bool auto_legend_shield(const PlotContext* ctx) { return ctx->shield_auto[kShieldLegend - 1] == 1; }

void draw_legend(PlotContext* ctx, const char* buffer, int code) {
  // With legend_line_set at 1, each line is checked for its own record; otherwise the number of
  // lines is compared with the number of recorded curves. Both only warn, and drawing goes on.
  if (ctx->legend_line_set == 1) {
    for (int k = 1; k <= ctx->legend_line_count; ++k) {
      if (ctx->legend_lines[k - 1].set == 1) continue;
      qqsetmsg(ctx, "Undefined legend line");
      qqwarni(ctx, 149, k);
    }
  } else if (ctx->legend_line_count > ctx->legend_curve_count) {
    qqwarni(ctx, 42, ctx->legend_line_count - ctx->legend_curve_count);
  }
  if (ctx->legend_selection_count > 0) {
    // The count is limited to the size of the selection array before it is used as a loop bound.
    const int n = std::min<int>(ctx->legend_selection_count, kLegendSelection);
    for (int i = 0; i < n; ++i) {
      if (ctx->legend_selection[i] <= ctx->legend_line_count) continue;
      qqsetmsg(ctx, "Undefined legend line by legsel");
      qqwarni(ctx, 149, ctx->legend_selection[i]);
    }
  }
  const Layout lay = measure_and_keep(ctx, buffer);
  int x, y;
  if (ctx->legend_auto_pos == 1)
    standard_corner(ctx, lay, code, &x, &y);
  else
    x = ctx->legend_pos[0], y = ctx->legend_pos[1];

  const bool shielded = auto_legend_shield(ctx);
  // The shield of an earlier legend is removed first, since it could cover the place where this
  // one is drawn. shield is itself a user routine, so the name used in messages is set back to
  // legend.
  if (shielded) {
    shield("LEGEND", "DELETE");
    qqstrcpy(ctx->routine_name, "legend", 8);
  }

  const int t = lay.frame, w = lay.width, hh = lay.height;
  int ix = x, iy = y, iw = w, ih = hh;
  // The area inside the frame: x = 100, w = 200 and a frame of 3 give ix = 102 and iw = 194.
  if (t > 0) ix = x + t - 1, iy = y + t - 1, iw = w - 2 * t, ih = hh - 2 * t;
  // The background goes first, so that frame, title and entries lie on top of it; -1 means none.
  if (ctx->legend_background != -1)
    qqrecfll(ctx, static_cast<float>(ix), static_cast<float>(iy), static_cast<float>(iw), static_cast<float>(ih),
             ctx->legend_background);
  if (t != 0) {
    qqflush(ctx);
    qqdrect(ctx, ix, iy, iw, ih, t, 0);
  }

  int top = y + lay.margin + (t > 0 ? t : 0);
  const std::string title = title_text(ctx);
  // The title is centred in the full width, and the entries move down by its height.
  if (lay.title_width > 0) {
    qqtextat(ctx, title.c_str(), x + (w - lay.title_width) / 2, top, 0, lay.h);
    top += lay.title_height;
  }
  int left;
  // Normally the entries start at the margin. Under a wider title, the block with its samples is
  // centred instead.
  if (ctx->legend_title_wider == 0)
    left = x + lay.margin + (t > 0 ? t : 0);
  else
    left = x + (w - static_cast<int>(std::trunc(lay.h * (ctx->legend_sizes[kPatt] + 1.0)) + ctx->legend_block_width)) / 2;

  std::vector<int> column_x, row_y;
  cell_offsets(lay, &column_x, &row_y);

  // Taken before the first sample and restored before the texts, which therefore appear in the
  // caller's colour unless line colours are on.
  const SavedPen saved(ctx);
  ctx->symbol_size = lay.symbol;
  // A sample factor of practically zero suppresses all samples; the texts follow regardless.
  if (std::fabs(ctx->legend_sizes[kPatt]) > 0.001f) {
    for (const Entry& e : lay.entries) {
      if (e.line > kLegendLines) continue;
      const LegendLine& l = ctx->legend_lines[e.line - 1];
      // An entry without a record loses only its sample; its text is still written below.
      if (ctx->legend_line_set == 1 && l.set != 1) continue;
      qqdcolour(ctx, l.colour);
      const int cx = left + column_x[e.column], cy = top + row_y[e.row];
      if (l.pattern == -1)
        draw_line_sample(ctx, l, lay, cx, cy);
      else
        draw_pattern_sample(ctx, l, lay, cx, cy);
    }
  }
  saved.restore(ctx);
  // Pattern samples go through the user routine areaf, so the name is set once more for messages
  // from the texts.
  qqstrcpy(ctx->routine_name, "legend", 8);

  for (const Entry& e : lay.entries) {
    if (ctx->legend_line_colours == 1 && e.line <= kLegendLines) qqdcolour(ctx, ctx->legend_lines[e.line - 1].colour);
    const int cx = left + lay.sample + lay.gap + column_x[e.column], cy = top + row_y[e.row];
    for (std::size_t j = 0; j < e.parts.size(); ++j) {
      // An empty sub-line still takes up its step, because the position comes from j.
      if (e.parts[j].text.empty()) continue;
      qqtextat(ctx, e.parts[j].text.c_str(), cx, cy + static_cast<int>(j) * lay.sub_pitch, 0, lay.h);
    }
  }
  if (ctx->legend_line_colours == 1 && ctx->current_colour != saved.colour) qqdcolour(ctx, saved.colour);
  qqflush(ctx);
  // Added only after everything is drawn, so that the new shield cannot hide the legend itself. It
  // covers the area inside the frame.
  if (shielded) qqlegshl(ctx, ix, iy, iw, ih);
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

// Starts a new legend in the caller's buffer, which must hold nlin * nmaxln bytes. The line length
// stored here is the stride by which leglin writes and line_text reads.
void legini(char* cbuf, int nlin, int nmaxln) {
  PlotContext* ctx = qqgetctx(1, 3, "legini");
  if (!ctx) return;
  // A refused call ends the earlier legend: its buffer may be the one the
  // caller has just replaced.
  if (qqchkrng(ctx, nlin, 1, kLegendLines) != 0 || qqchkrng(ctx, nmaxln, 1, kMaxLineLength) != 0 ||
      !arrays_given(ctx, {cbuf})) {
    ctx->legend_begun = 0;
    return;
  }
  std::memset(cbuf, ' ', static_cast<std::size_t>(nlin) * static_cast<std::size_t>(nmaxln));
  cbuf[0] = '\0';
  qqlegstart(ctx);
  // Stored after qqlegstart so that the start of the legend cannot overwrite them.
  ctx->legend_line_count = nlin;
  ctx->legend_line_length = nmaxln;
}

int nxlegn(const char* cbuf) {
  PlotContext* ctx = qqgetctx(1, 3, "nxlegn");
  if (!ctx) return 0;
  if (ctx->legend_begun != 1) {
    qqwarnc(ctx, 15);
    return 0;
  }
  if (!cbuf) return 0;
  // Measures with the settings in force now, so later changes to text height or sizes make the
  // result out of date.
  return measure_and_keep(ctx, cbuf).width;
}

int nylegn(const char* cbuf) {
  PlotContext* ctx = qqgetctx(1, 3, "nylegn");
  if (!ctx) return 0;
  if (ctx->legend_begun != 1) {
    qqwarnc(ctx, 15);
    return 0;
  }
  if (!cbuf) return 0;
  return measure(ctx, cbuf).height;
}

void leglin(char* cbuf, const char* cstr, int ilin) {
  PlotContext* ctx = qqgetctx(1, 3, "leglin");
  if (!ctx) return;
  if (ctx->legend_begun != 1) {
    qqwarnc(ctx, 15);
    return;
  }
  // Lines count from 1 up to the nlin given to legini; outside that the buffer stays untouched.
  if (qqchkrng(ctx, ilin, 1, ctx->legend_line_count) != 0 || !cbuf) return;
  if (!cstr) cstr = "";
  // Trailing blanks do not count towards the length, as they would be trimmed anyway.
  std::size_t n = std::strlen(cstr);
  while (n > 0 && cstr[n - 1] == ' ') --n;
  const int len = ctx->legend_line_length;
  // A text that is too long is refused as a whole, not cut, and the line keeps its old content.
  if (n > static_cast<std::size_t>(len)) {
    qqwarns(ctx, 16, cstr);
    return;
  }
  char* line = cbuf + static_cast<std::ptrdiff_t>(ilin - 1) * len;
  std::memcpy(line, cstr, n);
  std::memset(line + n, ' ', static_cast<std::size_t>(len) - n);
  const std::int32_t kept = ctx->legend_line_count;
  // The count is lowered to ilin for the measuring, so lines after this one do not take part, and
  // put back right after it.
  ctx->legend_line_count = ilin;
  const Layout lay = measure_and_keep(ctx, cbuf);
  ctx->legend_line_count = kept;
  // The maxima only grow here, one leglin call after another.
  ctx->legend_max_width = std::max(ctx->legend_max_width, lay.width);
  ctx->legend_max_height = std::max(ctx->legend_max_height, lay.height);
}

void legend(const char* cbuf, int ncor) {
  PlotContext* ctx = qqgetctx(2, 3, "legend");
  if (!ctx) return;
  if (ctx->legend_begun != 1) {
    qqwarnc(ctx, 15);
    return;
  }
  // ncor matters only for automatic positions; with a position set by the user it is not checked.
  if (ctx->legend_auto_pos == 1 && qqchkrng(ctx, ncor, 1, 10) != 0) return;
  if (!cbuf) return;
  const std::uint8_t kept = ctx->user_primitive_active;
  // Marks the drawing as part of one user call while draw_legend itself uses user routines such as
  // areaf and shield. The earlier value is put back afterwards, so a nested call does not clear
  // it.
  ctx->user_primitive_active = 1;
  draw_legend(ctx, cbuf, ncor);
  ctx->user_primitive_active = kept;
}

}  // extern "C"

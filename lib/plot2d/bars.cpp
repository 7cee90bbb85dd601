// bars.cpp: bar graphs. bars draws one bar per position, vertical or
// horizontal, flat or with a 3-D side and top, side by side in groups of
// consecutive calls, with value labels; fbars draws financial bars (a line
// with ticks, or candlesticks) from four values per position.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/linestyle.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "pen/shield.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {
namespace {

// Number of the bars among the shield sources; its switch in shield_auto lies one lower, at index
// 2.
constexpr int kShieldBars = 3;

// Bar kinds combine two choices: 0 is flat vertical, 1 flat horizontal, 2 vertical with depth, 3
// horizontal with depth.
bool horizontal(const PlotContext* ctx) { return ctx->bar_kind == 1 || ctx->bar_kind == 3; }
bool three_d(const PlotContext* ctx) { return ctx->bar_kind == 2 || ctx->bar_kind == 3; }

// Limits and label steps of a logarithmic axis are exponents, while positions go to qqu2plot in
// user units: 2 becomes 100.
float axis_value(const PlotContext* ctx, float v, int axis) {
  return ctx->axis_log[axis] == 1 ? static_cast<float>(std::pow(10.0, static_cast<double>(v))) : v;
}

// The positions on the major ticks of the position axis (x for vertical
// bars, y for horizontal ones); returns the number of bars to draw.
int tick_positions(PlotContext* ctx, float* pos, int n, int axis) {
  // Overwrites pos with tick values, leaving out ticks at the axis ends. For an axis 0 to 10 with
  // origin 0 and step 2, both 0 and 10 drop out and the positions are 2, 4, 6 and 8.
  const float a = axis == 0 ? ctx->x_start : ctx->y_start;
  const float e = axis == 0 ? ctx->x_end : ctx->y_end;
  const float o = axis == 0 ? ctx->x_label_origin : ctx->y_label_origin;
  const float s = axis == 0 ? ctx->x_label_step : ctx->y_label_step;
  const float eps = ctx->epsilon;
  // A zero step or a quotient that isn't finite leaves the caller's positions in use, as does a
  // step count beyond kMaxTicks.
  if (!(s != 0) || !std::isfinite((e - o) / s)) return n;
  const double steps = std::trunc(static_cast<double>((e - o) / s + eps));
  if (std::fabs(steps) > kMaxTicks) return n;
  int k = static_cast<int>(steps);
  const int skip = std::fabs(o - a) < eps ? 1 : 0;
  if (std::fabs(static_cast<float>(k) * s + o - e) < eps) k -= 1;
  int m = k - skip + 1;
  // A mismatch warns. With too many ticks the count is cut to n, the size of the caller's array;
  // with too few, the surplus bars aren't drawn.
  if (m != n) {
    qqwarnc(ctx, 28);
    if (m > n) m = n;
  }
  if (m < 0) m = 0;
  for (int i = 0; i < m; ++i) pos[i] = axis_value(ctx, static_cast<float>(skip + i) * s + o, axis);
  return m;
}

// Plot coordinate along the position axis of (position, value).
float along(PlotContext* ctx, float position, float value, bool horiz) {
  float px, py;
  if (horiz)
    qqu2plot(ctx, value, position, &px, &py);
  else
    qqu2plot(ctx, position, value, &px, &py);
  return horiz ? py : px;
}

// The distance of the first two positions (of the first label and the
// next one for a single bar), in plot units along the position axis.
float first_spacing(PlotContext* ctx, const float* pos, const float* start, int m, bool horiz) {
  const int axis = horiz ? 1 : 0;
  float q0, q1;
  if (m > 1) {
    q0 = pos[0], q1 = pos[1];
  } else {
    const float o = axis == 0 ? ctx->x_label_origin : ctx->y_label_origin;
    const float s = axis == 0 ? ctx->x_label_step : ctx->y_label_step;
    q0 = axis_value(ctx, o, axis), q1 = axis_value(ctx, o + s, axis);
  }
  return along(ctx, q1, start[0], horiz) - along(ctx, q0, start[0], horiz);
}

// Splits the width of a group into bars b and gaps g so that count bars and count - 1 gaps fill
// it. A positive gap is a share of the bar width: total 110, two bars and gap 0.2 give b = 50 and
// g = 10. Otherwise its magnitude is in plot units: -10 gives the same split.
void bar_widths(const PlotContext* ctx, float total, float* b, float* g) {
  const int count = ctx->bar_group_count;
  const float gap = ctx->bar_group_gap;
  if (gap > 0) {
    *b = total / (static_cast<float>(count - 1) * gap + static_cast<float>(count));
    *g = *b * gap;
  } else {
    *g = std::fabs(gap);
    *b = (total - static_cast<float>(count - 1) * *g) / static_cast<float>(count);
  }
}

// For horizontal bars the caller passes the coordinates already turned, so position, start and end
// mean the same for both directions.
float label_value(const PlotContext* ctx, float position, float start, float end) {
  switch (ctx->bar_label_kind) {
    case 1: return end;
    case 2: return start;
    case 3: return std::max(start, end);
    case 4: return std::min(start, end);
    case 5: return end - start;
    default: return position;
  }
}

int label_digits(const PlotContext* ctx, float v) {
  const int d = ctx->bar_label_digits;
  // -2 picks the digits from the value itself; other settings are held between -1 and 100.
  if (d == -2) return qqndigit(v);
  return std::clamp(d, -1, 100);
}

// One bar's faces in plot coordinates (before the page origin).
struct BarFaces {
  // The corners go round the face, so corners 0 and 2 are opposite. shield_bar and the test for a
  // flat front rely on that.
  int front_x[4], front_y[4];
  int side_x[4], side_y[4];
  int top_x[4], top_y[4];
};

// Colour -1 fills with the current colour. The flush comes before the colour is given back, so
// that the face is finished in its own.
void fill_face(PlotContext* ctx, const int* x, const int* y, std::int32_t colour) {
  const std::int32_t kept = ctx->current_colour;
  if (colour != -1) qqdcolour(ctx, colour);
  areaf(x, y, 4);
  qqflush(ctx);
  if (ctx->current_colour != kept) qqdcolour(ctx, kept);
}

// The call is the same as for a filled face; pattern 0, set by the caller beforehand, makes it an
// outline.
void outline_face(const int* x, const int* y) { areaf(x, y, 4); }

struct LabelPlace {
  float x, y;
  // The tens digit places the label along the bar, the units digit across it: 12 lies beyond the
  // end, 22 inside near the end, both centred across. The point is the corner of a box around the
  // text.
  int code;
  int box_w, box_h;
};

// Where the label of a vertical bar goes (x0..x1 across, y0 start, y1 end).
LabelPlace vertical_label(const PlotContext* ctx, int x0, int x1, int y0, int y1, int text_w, float a, float d) {
  const float h = static_cast<float>(ctx->text_height), w = static_cast<float>(text_w);
  LabelPlace p{};
  // The box leaves a quarter of the text height on all sides; bars adds the same quarter when it
  // writes the number. Height 20 and text width 60 give a box of 70 by 30.
  p.box_w = qqnint(w + h / 2);
  p.box_h = qqnint(1.5f * h);
  int code = ctx->bar_label_pos;
  // Automatic placement goes inside the bar only if the box is smaller than the bar in both
  // directions.
  if (code == 0) code = (p.box_w < std::abs(x1 - x0) && p.box_h < std::abs(y0 - y1)) ? 22 : 12;
  p.code = code;
  const int units = code % 10;
  int tens = code / 10;
  // Plot y grows downwards, so an end below the start means a hanging bar. Its places are
  // mirrored, 1 with 5 and 2 with 4, because the switch below works from upper and lower edge. The
  // stored code stays unmirrored.
  if (y1 > y0) tens = 6 - tens;
  const float fx0 = static_cast<float>(x0), fx1 = static_cast<float>(x1);
  switch (units) {
    // Leaves three quarters of the text height between box and bar: w + 1.25 h less the box width
    // w + 0.5 h.
    case 1: p.x = fx0 - w - 1.25f * h; break;
    case 3: p.x = fx1 + 0.75f * h; break;
    default: p.x = fx0 + (fx1 - w - fx0) / 2 - 0.25f * h; break;
  }
  const float up = static_cast<float>(std::min(y0, y1)), down = static_cast<float>(std::max(y0, y1));
  switch (tens) {
    case 1: p.y = up - 2.25f * h; break;
    case 3: p.y = up + (down - up - h) / 2 - 0.25f * h; break;
    case 4: p.y = down - 2.75f * h; break;
    case 5: p.y = down + 0.75f * h; break;
    default: p.y = up + 1.25f * h; break;
  }
  p.x = static_cast<float>(qqnint(p.x));
  p.y = static_cast<float>(qqnint(p.y));
  // Labels beyond the end or to the right would cover the faces that give depth, so they move
  // along with the offset of these faces.
  if (ctx->bar_kind == 2) {
    if (code == 12) {
      p.x += std::trunc(std::cos(a) * d * 0.5f);
      p.y -= std::trunc(std::sin(a) * d);
    } else if (code == 23) {
      p.x += std::trunc(std::cos(a) * d);
      p.y -= std::trunc(std::sin(a) * d);
    }
  }
  return p;
}

// The same for a horizontal bar (xs start, xe end, ys top edge, thickness nb).
LabelPlace horizontal_label(const PlotContext* ctx, int xs, int xe, int ys, int nb, int text_w, float a, float d) {
  const float h = static_cast<float>(ctx->text_height), w = static_cast<float>(text_w);
  LabelPlace p{};
  p.box_w = qqnint(w + h / 2);
  p.box_h = qqnint(1.5f * h);
  int code = ctx->bar_label_pos;
  // Here the bar's thickness limits the box height and its length the box width, the reverse of a
  // vertical bar.
  if (code == 0) code = (p.box_h < nb && p.box_w < std::abs(xe - xs)) ? 22 : 12;
  p.code = code;
  const int units = code % 10;
  int tens = code / 10;
  // A bar running to the left is mirrored in the same way, as the places below count from the
  // right edge.
  if (xe < xs) tens = 6 - tens;
  const float fys = static_cast<float>(ys), fnb = static_cast<float>(nb);
  switch (units) {
    case 1: p.y = fys - 2.25f * h; break;
    case 3: p.y = fys + fnb + 0.75f * h; break;
    default: p.y = fys + (fnb - h) / 2 - 0.25f * h; break;
  }
  const float right = static_cast<float>(std::max(xs, xe)), left = static_cast<float>(std::min(xs, xe));
  switch (tens) {
    case 1: p.x = right + 0.75f * h; break;
    // The same as the middle of the bar less half the text width, and a quarter of the text height
    // for the box margin.
    case 3: p.x = right - (right - left + w) / 2 - 0.25f * h; break;
    case 4: p.x = left + 1.25f * h; break;
    case 5: p.x = left - w - 1.25f * h; break;
    default: p.x = right - w - 1.75f * h; break;
  }
  p.x = static_cast<float>(qqnint(p.x));
  p.y = static_cast<float>(qqnint(p.y));
  if (ctx->bar_kind == 3) {
    if (code == 12) {
      p.x += std::trunc(std::cos(a) * d);
      p.y += std::trunc(-0.5f * std::sin(a) * d);
    } else if (code == 21) {
      p.x += std::trunc(std::cos(a) * d);
      p.y -= std::trunc(std::sin(a) * d);
    }
  }
  return p;
}

// Registers the drawn faces as shielded areas under the source number of the bars, then puts the
// previous source back. The page origin is added because the faces are kept without it.
void shield_bar(PlotContext* ctx, const BarFaces& f, bool solid3d) {
  const std::int32_t kept = ctx->shield_source;
  ctx->shield_source = kShieldBars;
  const int x0 = std::min(f.front_x[0], f.front_x[2]), y0 = std::min(f.front_y[0], f.front_y[2]);
  const float ox = static_cast<float>(ctx->page_origin_x), oy = static_cast<float>(ctx->page_origin_y);
  // Corner, width and height of the front. Both edge points belong to it, hence the 1: edges at
  // 100 and 149 give 50.
  const float v[4] = {static_cast<float>(x0) + ox, static_cast<float>(y0) + oy,
                      static_cast<float>(std::abs(f.front_x[2] - f.front_x[0]) + 1),
                      static_cast<float>(std::abs(f.front_y[2] - f.front_y[0]) + 1)};
  qqshladd(ctx, kShieldRect, v, nullptr, 4);
  if (solid3d) {
    // The loop runs over the x arrays; comparing the address finds the y array that goes with
    // each.
    for (const auto* face : {&f.side_x, &f.top_x}) {
      const int* fx = *face;
      const int* fy = face == &f.side_x ? f.side_y : f.top_y;
      float px[4], py[4];
      for (int k = 0; k < 4; ++k) px[k] = static_cast<float>(fx[k]) + ox, py[k] = static_cast<float>(fy[k]) + oy;
      qqshladd(ctx, kShieldPolygon, px, py, 4);
    }
  }
  ctx->shield_source = kept;
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

// Consecutive calls form a group: each call takes the next place, and the count starts again after
// bar_group_count calls. With the axis or tick options set, the caller's y1ray or xray is
// overwritten.
void bars(float* xray, float* y1ray, float* y2ray, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "bars");
  if (!ctx) return;
  if (n < 1) return qqwarni(ctx, 2, n);
  if (!xray || !y1ray || !y2ray) return;
  const bool horiz = horizontal(ctx), solid3d = three_d(ctx);
  const int pos_axis = horiz ? 1 : 0, value_axis = horiz ? 0 : 1;
  // Counted after the argument checks, so a call refused there doesn't use up a place in the
  // group.
  ++ctx->bar_calls;
  ++ctx->bar_group_index;
  ctx->entry_fill = 1;
  const std::int32_t kept_colour = ctx->current_colour;
  const std::uint8_t kept_user = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  // Needed on each way out from here on; otherwise the group index would run past the group and
  // the primitive flag would stay set.
  const auto finish_group = [&] {
    if (ctx->bar_group_index >= ctx->bar_group_count) ctx->bar_group_index = 0;
    ctx->user_primitive_active = kept_user;
  };

  if (ctx->bar_on_axis == 1) {
    const float start = axis_value(ctx, value_axis == 1 ? ctx->y_start : ctx->x_start, value_axis);
    for (int i = 0; i < n; ++i) y1ray[i] = start;
  }
  int m = n;
  if (ctx->bar_on_ticks == 1) m = tick_positions(ctx, xray, n, pos_axis);
  // These pointers turn position and value into x and y once, so that the conversions below need
  // no case for horizontal bars. They see the values written above.
  const float* xs = horiz ? y1ray : xray;  // as the axes see them: x values
  const float* ys = horiz ? xray : y1ray;
  const float* xe = horiz ? y2ray : xray;
  const float* ye = horiz ? xray : y2ray;
  if (m < 1 || qqlogck2(ctx, xs, ys, m) != 0 || qqlogck2(ctx, xe, ye, m) != 0) return finish_group();
  qqlegrec(ctx, ctx->bar_calls);
  qqchkpts(ctx, xs, ys, m);
  qqchkpts(ctx, xe, ye, m);

  const float bw = ctx->bar_width;
  const bool per_bar = bw > 0 && ctx->bar_width_mode == 1;
  // Width of a whole group. A positive setting is a share of the spacing: 0.75 of a spacing of 100
  // gives 75. A negative one is the width in plot units, so -40 gives 40.
  float total = 0;
  if (bw > 0 && ctx->bar_width_mode == 0)
    total = std::fabs(first_spacing(ctx, xray, y1ray, m, horiz) * bw);
  else if (bw < 0)
    total = std::fabs(bw);
  float b = 0, g = 0;
  bar_widths(ctx, total, &b, &g);

  const float angle = ctx->bar_option2 * ctx->deg_to_rad;
  float depth = 0;
  int cx3 = 0, cy3 = 0;
  qqclip(ctx, 0);

  const int h = ctx->text_height;
  // The index was raised on entry, so the first call of a group has place 0.
  const float group_place = static_cast<float>(ctx->bar_group_index - 1);
  for (int i = 0; i < m; ++i) {
    // The bar change setting cycles colours with 1, patterns with 2 and both with 3, starting
    // again after 30 bars.
    if (ctx->bar_change == 1 || ctx->bar_change == 3) qqdcolour(ctx, ctx->colour_cycle[i % 30]);
    if (ctx->bar_change == 2 || ctx->bar_change == 3) qqshdpat(ctx, ctx->cycle_patterns[i % 30]);
    if (per_bar) {
      float delta;
      const auto at = [&](int k) { return along(ctx, xray[k], y1ray[0], horiz); };
      if (m == 1) {
        delta = first_spacing(ctx, xray, y1ray, 1, horiz);
      } else if (i == 0) {
        delta = at(1) - at(0);
      } else {
        // An inner bar takes the smaller distance to its two neighbours, so uneven positions don't
        // make bars overlap. At plot positions 0, 100 and 130 the distances used are 100, 30 and
        // 30.
        delta = at(i) - at(i - 1);
        if (i < m - 1) {
          const float next = at(i + 1) - at(i);
          if (std::fabs(next) < std::fabs(delta)) delta = next;
        }
      }
      total = std::fabs(delta * bw);
      bar_widths(ctx, total, &b, &g);
    }
    if (solid3d) {
      // Without a depth of its own, the bar gets one equal to its width, which is why this follows
      // bar_widths.
      depth = ctx->bar_option1 >= ctx->epsilon ? ctx->bar_option1 : b;
      cx3 = static_cast<int>(std::trunc(std::cos(angle) * depth));
      cy3 = static_cast<int>(std::trunc(std::sin(angle) * depth));
    }
    float p0x, p0y, p1x, p1y;
    qqu2plot(ctx, xs[i], ys[i], &p0x, &p0y);
    qqu2plot(ctx, xe[i], ye[i], &p1x, &p1y);
    // Checked before rounding, as infinity and NaN have no integer value; such a bar is left out
    // and the others go on.
    if (!std::isfinite(p0x) || !std::isfinite(p0y) || !std::isfinite(p1x) || !std::isfinite(p1y)) continue;
    BarFaces f{};
    const int nb = qqnint(b);
    int lead, trail, from, to;  // across: lead..trail; along: from (start) .. to (end)
    if (!horiz) {
      // The group is centred on the position and the bar shifted by its place. Position 500, total
      // 110, b = 50, g = 10 and place 1 give 500 - 55 + 60 = 505, and the bar ends at 555.
      lead = qqnint(p0x - total / 2 + (b + g) * group_place);
      trail = lead + nb;
      from = qqnint(p0y), to = qqnint(p1y);
      const int fx[4] = {lead, trail, trail, lead}, fy[4] = {from, from, to, to};
      std::copy(fx, fx + 4, f.front_x), std::copy(fy, fy + 4, f.front_y);
      // The side face hangs on the trailing edge. Offsets are added in x and subtracted in y, so
      // depth goes right and up for angles between 0 and 90 degrees.
      const int sx[4] = {trail, trail + cx3, trail + cx3, trail}, sy[4] = {from, from - cy3, to - cy3, to};
      std::copy(sx, sx + 4, f.side_x), std::copy(sy, sy + 4, f.side_y);
      const int tx[4] = {lead, lead + cx3, trail + cx3, trail}, ty[4] = {to, to - cy3, to - cy3, to};
      std::copy(tx, tx + 4, f.top_x), std::copy(ty, ty + 4, f.top_y);
    } else {
      lead = qqnint(p0y - total / 2 + (b + g) * group_place);
      trail = lead + nb;
      from = qqnint(p0x), to = qqnint(p1x);
      const int fx[4] = {from, from, to, to}, fy[4] = {lead, trail, trail, lead};
      std::copy(fx, fx + 4, f.front_x), std::copy(fy, fy + 4, f.front_y);
      const float c = std::cos(angle) * depth, s = std::sin(angle) * depth;
      const auto tr = [](float v) { return static_cast<int>(std::trunc(v)); };
      // For horizontal bars the side is the long face over the upper edge, and the top array below
      // holds the face at the bar's end.
      const int sx[4] = {from, tr(from + c), tr(to + c), to}, sy[4] = {lead, tr(lead - s), tr(lead - s), lead};
      std::copy(sx, sx + 4, f.side_x), std::copy(sy, sy + 4, f.side_y);
      const int tx[4] = {to, tr(to + c), tr(to + c), to}, ty[4] = {lead, tr(lead - s), tr(trail - s), trail};
      std::copy(tx, tx + 4, f.top_x), std::copy(ty, ty + 4, f.top_y);
    }

    bool labelled = ctx->bar_label_kind != 0;
    LabelPlace label{};
    float value = 0;
    int digits = 0;
    bool label_shielded = false;
    if (labelled) {
      value = label_value(ctx, horiz ? ye[i] : xs[i], horiz ? xs[i] : ys[i], horiz ? xe[i] : ye[i]);
      digits = label_digits(ctx, value);
      const int text_w = nlnumb(value, digits);
      label = horiz ? horizontal_label(ctx, from, to, lead, nb, text_w, angle, depth)
                    : vertical_label(ctx, lead, trail, from, to, text_w, angle, depth);
      // These codes put the label on the front face. Its box is shielded before the fill, so the
      // number written later stands on a clear patch.
      if (label.code == 22 || label.code == 32 || label.code == 42) {
        shlrec(qqnint(label.x), qqnint(label.y), label.box_w, label.box_h);
        label_shielded = true;
      }
    }
    const bool flat_face = f.front_x[0] == f.front_x[2] || f.front_y[0] == f.front_y[2];
    const std::int32_t pattern = ctx->shading_pattern;
    // A front without width or height, such as a bar whose start equals its end, is drawn with
    // pattern 0; the pattern returns straight afterwards.
    if (flat_face) qqshdpat(ctx, 0);
    fill_face(ctx, f.front_x, f.front_y, ctx->bar_colours[0]);
    if (flat_face) qqshdpat(ctx, pattern);
    // The label's shield is released once the front is filled; the number itself is written after
    // that, when it can no longer be blocked.
    if (label_shielded) shlres(1);
    if (solid3d) {
      fill_face(ctx, f.side_x, f.side_y, ctx->bar_colours[1]);
      fill_face(ctx, f.top_x, f.top_y, ctx->bar_colours[2]);
    }
    // Bars with depth are outlined even without a border colour, since their faces may share one
    // colour and would run together.
    if (solid3d || ctx->bar_border_colour != -1) {
      const std::int32_t colour = ctx->current_colour;
      qqdcolour(ctx, ctx->bar_border_colour != -1 ? ctx->bar_border_colour : qqkeyclr(ctx, 10));
      qqshdpat(ctx, 0);
      outline_face(f.front_x, f.front_y);
      if (solid3d) {
        outline_face(f.side_x, f.side_y);
        outline_face(f.top_x, f.top_y);
      }
      qqflush(ctx);
      qqshdpat(ctx, pattern);
      qqdcolour(ctx, colour);
    }
    if (labelled) {
      const std::int32_t colour = ctx->current_colour;
      if (ctx->bar_label_colour != -1) qqdcolour(ctx, ctx->bar_label_colour);
      number(value, digits, qqnint(label.x + h / 4.0f), qqnint(label.y + h / 4.0f));
      if (ctx->bar_label_colour != -1) qqdcolour(ctx, colour);
    }
    // Comes last for the bar, or its own area would already be shielded while it is drawn.
    if (ctx->shield_auto[kShieldBars - 1] == 1) shield_bar(ctx, f, solid3d);
  }
  qqstrcpy(ctx->routine_name, "bars", 8);
  qqclip(ctx, 1);
  // Leaves the pattern for the next call selected. Numbers run from 1 to 30: after call 29 the
  // remainder 0 is turned into 30, after call 30 it is 1 again.
  int k = (ctx->bar_calls + 1) % 30;
  if (k == 0) k = 30;
  qqshdpat(ctx, ctx->cycle_patterns[k - 1]);
  if (ctx->bar_change == 1 || ctx->bar_change == 3) qqdcolour(ctx, kept_colour);
  finish_group();
}

// Bars from four values per position. y2ray and y3ray are the ends of the line; y1ray and y4ray
// are its left and right tick, or the two ends of a candlestick's body.
void fbars(const float* xray, const float* y1ray, const float* y2ray, const float* y3ray, const float* y4ray, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "fbars");
  if (!ctx) return;
  if (n < 1) return qqwarni(ctx, 2, n);
  if (!xray || !y1ray || !y2ray || !y3ray || !y4ray) return;
  const std::uint8_t kept_user = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  const float bw = ctx->bar_width;
  // Length of a tick and half the width of a body. It stays 0 for a bar width of 0.
  float half = 0;
  if (bw > 0)
    half = std::fabs(first_spacing(ctx, xray, y1ray, n, false) * bw) / 2;
  else if (bw < 0)
    half = std::fabs(bw) / 2;
  qqclip(ctx, 0);
  const std::int32_t kept_colour = ctx->current_colour, kept_pattern = ctx->shading_pattern;
  qqshdpat(ctx, 16);
  const std::int32_t* colours = ctx->bar_colours;
  // Draws one part in its own colour, with -1 for the current one. The flush precedes the return
  // to the caller's colour, so that pending strokes aren't drawn in it.
  const auto in_colour = [&](int which, auto draw) {
    const std::int32_t c = colours[which];
    if (c != -1) qqdcolour(ctx, c);
    draw();
    qqflush(ctx);
    if (c != -1) qqdcolour(ctx, kept_colour);
  };
  const auto line = [&](float x1, float y1, float x2, float y2) {
    qqmove(ctx, x1, y1);
    qqdraw(ctx, x2, y2);
  };
  for (int i = 0; i < n; ++i) {
    float px, p[4], dummy;
    const float* v[4] = {y1ray, y2ray, y3ray, y4ray};
    bool finite = true;
    for (int k = 0; k < 4; ++k) {
      // The x result is the same for all four values, so it is kept from the first conversion
      // only.
      qqu2plot(ctx, xray[i], v[k][i], k == 0 ? &px : &dummy, &p[k]);
      finite = finite && std::isfinite(p[k]);
    }
    if (!finite || !std::isfinite(px)) continue;
    if (ctx->fin_bar_kind == 0) {
      in_colour(0, [&] { line(px, p[2], px, p[1]); });
      in_colour(1, [&] { line(px, p[0], px - half, p[0]); });
      in_colour(2, [&] { line(px, p[3], px + half, p[3]); });
      continue;
    }
    // Compared in user values, so an axis that runs downwards doesn't turn a rising bar into a
    // falling one.
    const bool falling = y4ray[i] < y1ray[i];
    in_colour(0, [&] {
      // The two lines stop at the body and don't cross it, which matters for a body that is only
      // outlined. The end nearer to y3ray is y4ray when falling and y1ray otherwise.
      if (falling) {
        line(px, p[2], px, p[3]);
        line(px, p[0], px, p[1]);
      } else {
        line(px, p[2], px, p[0]);
        line(px, p[3], px, p[1]);
      }
    });
    float bx[4] = {px - half, px + half, px + half, px - half};
    float by[4] = {p[0], p[0], p[3], p[3]};
    const int body = falling ? 2 : 1;
    // A rising body without a colour is outlined, which tells it from a falling one, filled even
    // then. With a colour set, rising bodies are filled too.
    if (!falling && colours[1] == -1) {
      qqpolyln(ctx, bx, by, 4);
      qqflush(ctx);
    } else {
      in_colour(body, [&] {
        qqflush(ctx);
        qqdfill(ctx, bx, by, 4);
      });
    }
  }
  qqclip(ctx, 1);
  ctx->user_primitive_active = kept_user;
  // Undoes the pattern set before the loop, so that later areas are filled as the caller had
  // chosen.
  qqshdpat(ctx, kept_pattern);
  if (ctx->current_colour != kept_colour) qqdcolour(ctx, kept_colour);
}

}  // extern "C"

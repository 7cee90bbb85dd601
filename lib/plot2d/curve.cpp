// curve.cpp: curves in user coordinates with their nine interpolation
// modes, gaps, NaN handling, symbols, thick passes and the attribute cycle
// that makes successive curves look different; the point and logarithm
// checks that other plotting routines share.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/clip.h"
#include "plot2d/chart.h"
#include "plot2d/plot2d.h"
#include "pen/linestyle.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

namespace {

// Draws curves through user points in the interpolation mode held in curve_mode, whose values are
// those of this enumeration. curve checks its input, applies the current colour and style of the
// attribute cycle, draws the symbols and then repeats the line in parallel passes through
// draw_mode. It changes context settings on the way and puts them back at the end, where the cycle
// may also step on for the next curve. The point, gap and logarithm checks and the legend
// recording work on the same context and can be called separately.
enum Mode { kLine, kStep, kBars, kSpline, kPSpline, kStem, kStairs, kFilledBars, kCurved };

// Pen moves and draws in user coordinates.
struct UserPen {
  PlotContext* ctx;
  void move(float x, float y) const {
    float px, py;
    qqu2plot(ctx, x, y, &px, &py);
    qqmove(ctx, px, py);
  }
  void draw(float x, float y) const {
    float px, py;
    qqu2plot(ctx, x, y, &px, &py);
    qqdraw(ctx, px, py);
  }
  // Draws to n points in turn, converted and handed to the pen in blocks.
  void draw_run(const float* x, const float* y, int n) const {
    // The fixed block keeps the buffers on the stack whatever n is: 600 points go out as 256, 256
    // and 88.
    constexpr int kBlock = 256;
    float px[kBlock], py[kBlock];
    for (int i = 0; i < n; i += kBlock) {
      const int m = n - i < kBlock ? n - i : kBlock;
      qqu2plotn(ctx, x + i, y + i, px, py, m);
      qqdrawn(ctx, px, py, m);
    }
  }
};

// qqisnan answers by nan_mode, so with NaN handling off every point counts as valid.
bool valid_point(PlotContext* ctx, const float* x, const float* y, int i) {
  return qqisnan(ctx, x[i]) == 0 && qqisnan(ctx, y[i]) == 0;
}

// The walk of the connected modes over points 1 to n - 1: a point that is
// not a number breaks the curve and the next valid point starts it again;
// neighbours that qqcrvgap separates start it again too; all other
// neighbours are joined by join(i), from point i - 1 to point i. pending:
// the curve is broken at point 0. Returns whether it is broken at the end.
template <class Join>
bool walk_points(PlotContext* ctx, const UserPen& pen, const float* x, const float* y, int n, bool pending,
                 Join join) {
  for (int i = 1; i < n; ++i) {
    if (!valid_point(ctx, x, y, i)) {
      pending = true;
    } else if (pending) {
      // The first valid point after a break only places the pen; there is no neighbour to join it
      // to.
      pen.move(x[i], y[i]);
      pending = false;
    } else if (qqcrvgap(ctx, x[i], x[i - 1], y[i], y[i - 1]) == 1) {
      pen.move(x[i], y[i]);
    } else {
      join(i);
    }
  }
  return pending;
}

// The walk of walk_points for the plain line, where the joins come in runs
// of neighbours: each run goes to the pen as a whole.
void draw_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  // Example with six points, point 3 not a number: points 1 and 2 go out as one run, point 3 sets
  // pending, point 4 moves the pen and point 5 is a run of its own.
  const UserPen pen{ctx};
  bool pending = !valid_point(ctx, x, y, 0);
  if (!pending) pen.move(x[0], y[0]);
  // Without the NaN test and the gaps every point joins its neighbour.
  const bool breaks = ctx->nan_mode == 1 || ctx->curve_gap_on[0] == 1 || ctx->curve_gap_on[1] == 1;
  int i = 1;
  while (i < n) {
    int end = i;
    // A run may only start while the pen stands on the previous point. With pending set, end stays
    // at i and the code below deals with the single point.
    if (!pending && !breaks)
      end = n;
    else if (!pending)
      while (end < n && valid_point(ctx, x, y, end) && qqcrvgap(ctx, x[end], x[end - 1], y[end], y[end - 1]) == 0)
        ++end;
    if (end > i) {
      pen.draw_run(x + i, y + i, end - i);
      i = end;
      continue;
    }
    // Point i breaks the curve or starts it again.
    if (!valid_point(ctx, x, y, i)) {
      pending = true;
    } else {
      pen.move(x[i], y[i]);
      pending = false;
    }
    ++i;
  }
}

// Each point sits in the middle of its tread, and the risers stand halfway between neighbours. For
// x = 0, 2, 6 the line starts at -1, rises at 1 and 4, and ends at 8.
void draw_steps(PlotContext* ctx, const float* x, const float* y, int n) {
  const UserPen pen{ctx};
  float h = 0;
  if (n > 1 && qqisnan(ctx, x[0]) == 0 && qqisnan(ctx, x[1]) == 0) h = (x[1] - x[0]) / 2;
  const bool first = valid_point(ctx, x, y, 0);
  if (first) {
    pen.move(x[0] - h, y[0]);
    pen.draw(x[0], y[0]);
  }
  const bool pending = walk_points(ctx, pen, x, y, n, !first, [&](int i) {
    // h is shared with the code after the walk, which needs the half width of the last join for
    // the final tread.
    h = (x[i] - x[i - 1]) / 2;
    pen.draw(x[i - 1] + h, y[i - 1]);
    pen.draw(x[i - 1] + h, y[i]);
    pen.draw(x[i], y[i]);
  });
  // The closing half tread is left out when the curve is broken at its end or a gap separates the
  // last point.
  if (!pending && (n < 2 || qqcrvgap(ctx, x[n - 1], x[n - 2], y[n - 1], y[n - 2]) == 0))
    pen.draw(x[n - 1] + h, y[n - 1]);
}

void draw_stairs(PlotContext* ctx, const float* x, const float* y, int n) {
  const UserPen pen{ctx};
  const bool pending = !valid_point(ctx, x, y, 0);
  if (!pending) pen.move(x[0], y[0]);
  walk_points(ctx, pen, x, y, n, pending, [&](int i) {
    // The old y is held up to the new x, so the riser stands at the point itself and not halfway
    // as in draw_steps.
    pen.draw(x[i], y[i - 1]);
    pen.draw(x[i], y[i]);
  });
}

void draw_stems(PlotContext* ctx, const float* x, const float* y, int n) {
  const UserPen pen{ctx};
  for (int i = 0; i < n; ++i) {
    if (qqisnan(ctx, x[i]) != 0 || qqisnan(ctx, y[i]) != 0) continue;
    // In a polar system the stems start at the centre; otherwise they start at y = 0.
    if (ctx->axis_system_type == 1)
      pen.move(0, 0);
    else
      pen.move(x[i], 0);
    pen.draw(x[i], y[i]);
  }
}

void fill4(PlotContext* ctx, const float* px, const float* py, int n) {
  float fx[4], fy[4];
  const float sx = static_cast<float>(ctx->page_origin_x), sy = static_cast<float>(ctx->page_origin_y);
  // The corners arrive relative to the page origin, as the pen takes them, while the fill needs
  // the origin added. The buffers hold four corners, so n must not exceed 4.
  for (int k = 0; k < n; ++k) fx[k] = px[k] + sx, fy[k] = py[k] + sy;
  qqflush(ctx);
  qqdfill(ctx, fx, fy, n);
}

void draw_bars(PlotContext* ctx, const float* x, const float* y, int n, bool filled) {
  const std::int32_t kept_pattern = ctx->shading_pattern;
  // The fill pattern is switched once for the whole set of bars and restored after the last one.
  if (filled) qqshdpat(ctx, 16);
  const UserPen pen{ctx};
  const auto valid = [&](int i) { return valid_point(ctx, x, y, i); };
  // A positive width is a fraction of the distance between the first two points; a width of zero
  // or less is an absolute size. With points 2 apart, 0.75 gives h = 0.75 and bars 1.5 wide, while
  // -20 gives bars 20 plot units wide.
  const float w = ctx->bar_width;
  if (ctx->axis_system_type == 1) {
    float h;
    // In a polar system y is the angle, so the spacing comes from y and h is half an angle. An
    // absolute width is converted with deg_to_rad first.
    if (w > 0)
      h = (n > 1 && qqisnan(ctx, y[0]) == 0 && qqisnan(ctx, y[1]) == 0) ? (y[1] - y[0]) * w / 2 : 0;
    else
      h = std::fabs(w * ctx->deg_to_rad) / 2;
    for (int i = 0; i < n; ++i) {
      if (!valid(i)) continue;
      // A polar bar is a triangle from the centre to the two corners at radius x.
      pen.move(0, 0);
      pen.draw(x[i], y[i] + h);
      pen.draw(x[i], y[i] - h);
      pen.draw(0, 0);
      if (filled) {
        float px[3], py[3];
        qqu2plot(ctx, 0, 0, &px[0], &py[0]);
        qqu2plot(ctx, x[i], y[i] + h, &px[1], &py[1]);
        qqu2plot(ctx, x[i], y[i] - h, &px[2], &py[2]);
        fill4(ctx, px, py, 3);
      }
    }
  } else if (w > 0) {
    // The first spacing serves all bars. If either x is not a number or there is just one point, h
    // is 0 and the bars shrink to lines.
    const float h = (n > 1 && qqisnan(ctx, x[0]) == 0 && qqisnan(ctx, x[1]) == 0) ? (x[1] - x[0]) * w / 2 : 0;
    const float b = ctx->y_start;
    for (int i = 0; i < n; ++i) {
      if (!valid(i)) continue;
      const float cx[4] = {x[i] - h, x[i] - h, x[i] + h, x[i] + h};
      const float cy[4] = {b, y[i], y[i], b};
      pen.move(cx[0], cy[0]);
      for (int k = 1; k < 4; ++k) pen.draw(cx[k], cy[k]);
      if (filled) {
        float px[4], py[4];
        for (int k = 0; k < 4; ++k) qqu2plot(ctx, cx[k], cy[k], &px[k], &py[k]);
        fill4(ctx, px, py, 4);
      }
    }
  } else {
    // An absolute width must not depend on the scaling, so the corners are built in plot
    // coordinates and go straight to the pen without UserPen. The bars stand on the axis position.
    const float h = std::fabs(w) / 2;
    const float base = static_cast<float>(ctx->axis_pos_y);
    for (int i = 0; i < n; ++i) {
      if (!valid(i)) continue;
      float px, py;
      qqu2plot(ctx, x[i], y[i], &px, &py);
      const float cx[4] = {px - h, px - h, px + h, px + h};
      const float cy[4] = {base, py, py, base};
      qqmove(ctx, cx[0], cy[0]);
      for (int k = 1; k < 4; ++k) qqdraw(ctx, cx[k], cy[k]);
      if (filled) fill4(ctx, cx, cy, 4);
    }
  }
  if (filled) qqshdpat(ctx, kept_pattern);
}

// g and b are null or hold the inverted points that curve prepares for a Smith chart. Only the
// parametric spline and the curved mode use them; the other modes take the user's points.
void draw_mode(PlotContext* ctx, const float* x, const float* y, const float* g, const float* b, int n) {
  switch (ctx->curve_mode) {
    case kStep: draw_steps(ctx, x, y, n); break;
    case kBars: draw_bars(ctx, x, y, n, false); break;
    case kFilledBars: draw_bars(ctx, x, y, n, true); break;
    case kSpline: qqcrvspl(ctx, x, y, n); break;
    case kPSpline: qqcrvspl(ctx, g ? g : x, g ? b : y, n); break;
    case kStem: draw_stems(ctx, x, y, n); break;
    case kStairs: draw_stairs(ctx, x, y, n); break;
    case kCurved:
      // Curved joins exist for axis system type 4 alone; elsewhere this mode draws plain lines.
      if (ctx->axis_system_type == 4)
        qqcrvpol(ctx, g ? g : x, g ? b : y, n);
      else
        draw_lines(ctx, x, y, n);
      break;
    default: draw_lines(ctx, x, y, n); break;
  }
}

}  // namespace

// Records the attributes in force at the time of the call as legend line n, so it has to run after
// colour and style are set.
void qqlegrec(PlotContext* ctx, int n) {
  if (n < 1) return;
  // Only the first curve reserves the legend's area, with the largest size noted so far.
  if (n == 1 && ctx->shield_auto[kShieldCategories - 1] == 1) {
    // Where the legend is expected: its own corner, or the upper right
    // corner of the axis system.
    int x, y;
    if (ctx->legend_auto_pos == 0) {
      x = ctx->legend_pos[0], y = ctx->legend_pos[1];
    } else {
      // The margin is in character heights: height 36 and factor 1 give d = 36, so a legend 300
      // wide at a right edge of 2000 starts at x = 1664.
      const double d = static_cast<double>(ctx->text_height) * ctx->legend_sizes[1];
      x = static_cast<int>(std::trunc(ctx->axis_right - ctx->legend_max_width - d));
      y = static_cast<int>(std::trunc(d + ctx->axis_top));
    }
    qqlegshl(ctx, x, y, ctx->legend_max_width, ctx->legend_max_height);
  }
  // Once some line has attributes of its own, nothing is recorded any more, and the curve count
  // stays as it is too.
  if (ctx->legend_line_set != 0) return;
  if (n <= kLegendLines) {
    LegendLine& l = ctx->legend_lines[n - 1];
    // The mark left by legpat has to outlive the clearing of the entry.
    const std::int32_t defined = l.set;
    l = LegendLine{};
    l.set = defined;
    // The sign of marker_step decides what the legend shows: negative means symbols without a
    // line, zero a line without symbols, positive both.
    l.style = ctx->marker_step < 0 ? -1 : ctx->line_style;
    l.dash_count = std::clamp(ctx->dash_count, 0, kDashEntries);
    // The context's dash lengths start at index 1, those of the legend line at 0.
    for (int i = 0; i < l.dash_count; ++i) l.dash_lengths[i] = ctx->dash_lengths[i + 1];
    l.colour_count = std::clamp(ctx->line_colour_count, 0, kDashEntries);
    for (int i = 0; i < kDashEntries; ++i) l.colour_seq[i] = ctx->line_colour_seq[i];
    l.symbol = ctx->marker_step == 0 ? -1 : ctx->marker_symbol;
    l.thick_flag = 0;
    l.thickness = ctx->curve_thickness;
    l.width = ctx->line_width;
    l.colour = ctx->current_colour;
    l.marker_colour = ctx->marker_colour;
    l.pattern = ctx->entry_fill != 0 ? ctx->shading_pattern : -1;
  }
  // Numbers above kLegendLines have no entry to fill but still raise the count.
  if (n > ctx->legend_curve_count) ctx->legend_curve_count = n;
}

// The limits are exclusive, so points exactly curve_gap apart are still joined. A difference that
// is not a number compares false and is no gap; callers test validity themselves.
int qqcrvgap(const PlotContext* ctx, float x1, float x0, float y1, float y0) {
  if (ctx->curve_gap_on[0] == 1 && std::fabs(x1 - x0) > ctx->curve_gap[0]) return 1;
  if (ctx->curve_gap_on[1] == 1 && std::fabs(y1 - y0) > ctx->curve_gap[1]) return 1;
  return 0;
}

// Counts the points that are not a number, whatever the message settings, and then reports each
// point outside the ranges. Polar systems get the count but no range test.
void qqchkpts(PlotContext* ctx, const float* x, const float* y, int n) {
  if (ctx->nan_mode == 1)
    for (int i = 0; i < n; ++i)
      if (x[i] != x[i] || y[i] != y[i]) ++ctx->nan_count;
  if (ctx->check_notes == 0 || ctx->message_unit == 0 || ctx->axis_system_type == 1 || n < 1) return;
  const float r0 = ctx->user_range[0], r1 = ctx->user_range[1], r2 = ctx->user_range[2], r3 = ctx->user_range[3];
  const bool smith = ctx->axis_system_type == 4;
  const bool nan_on = ctx->nan_mode == 1;  // qqisnan's test
  // A point that is not a number compares as inside. Blocks without a point
  // outside are passed in one vector step each.
  constexpr int kStep = 64;
  // kStep is the local block length here and hides the enumerator of the same name.
  for (int b = 0; b < n; b += kStep) {
    const int e = std::min(n, b + kStep);
    int out = 0;
    // On a Smith chart only a negative x lies outside. The comparisons are combined without
    // branches to keep the loop simple to vectorise.
    if (smith)
      for (int i = b; i < e; ++i) out |= x[i] < 0;
    else
      for (int i = b; i < e; ++i) out |= (x[i] < r0) | (x[i] > r1) | (y[i] < r2) | (y[i] > r3);
    if (!out) continue;
    for (int i = b; i < e; ++i) {
      // A point with just one coordinate that is not a number could still fail the test on the
      // other, so it is passed over here.
      if (nan_on && (x[i] != x[i] || y[i] != y[i])) continue;
      const bool outside = smith ? x[i] < 0 : (x[i] < r0 || x[i] > r1 || y[i] < r2 || y[i] > r3);
      if (!outside) continue;
      ++ctx->outside_count;
      char text[64];
      std::snprintf(text, sizeof text, "(%12.4e /%12.4e) out of axis scaling", static_cast<double>(x[i]),
                    static_cast<double>(y[i]));
      qqwarn(ctx, -1, text);
    }
  }
}

// axis counts from 1. Returns 1 at the first value that is not positive, so an array gives at most
// one warning; linear axes and a set neg_log_set skip the test.
int qqlogchk(PlotContext* ctx, const float* v, int n, int axis) {
  const int i = axis - 1;
  if (i < 0 || i > 2 || ctx->axis_log[i] != 1 || ctx->neg_log_set != 0 || n < 1) return 0;
  for (int k = 0; k < n; ++k) {
    if (v[k] <= 0) {
      qqwarnc(ctx, 27);
      return 1;
    }
  }
  return 0;
}

int qqlogck2(PlotContext* ctx, const float* x, const float* y, int n) {
  // Both arrays are tested even if the first fails, so each axis gives its own warning. The result
  // is 0 to 2.
  const int a = qqlogchk(ctx, x, n, 1);
  return a + qqlogchk(ctx, y, n, 2);
}

// Draws each join as short chords, because a straight line in x and y is curved on the plot. Needs
// at least one point, since the first is read without a test.
void qqcrvpol(PlotContext* ctx, const float* x, const float* y, int n) {
  const UserPen pen{ctx};
  pen.move(x[0], y[0]);
  for (int i = 1; i < n; ++i) {
    float sx = x[i - 1], sy = y[i - 1];
    const float ex = x[i], ey = y[i];
    for (int guard = 0; guard < 100000; ++guard) {
      float t = 1, qx = ex, qy = ey;
      float p0x, p0y;
      qqu2plot(ctx, sx, sy, &p0x, &p0y);
      int halvings = 0;
      for (;;) {
        float p1x, p1y;
        qqu2plot(ctx, qx, qy, &p1x, &p1y);
        const float dx = p1x - p0x, dy = p1y - p0y;
        // A chord may be at most 10 plot units long, tested as a square of 100. If the plot
        // distance halved along with t, 35 units would shrink to 17.5 and 8.75, giving t = 0.25.
        // The cap on halvings ends the search where the distance never gets small enough.
        if (!(dx * dx + dy * dy > 100) || halvings >= 100) break;
        t /= 2;
        qx = sx + t * (ex - sx);
        qy = sy + t * (ey - sy);
        ++halvings;
      }
      pen.draw(qx, qy);
      sx = qx, sy = qy;
      // No halving means the chord reached the end point itself; otherwise the rest of the join
      // continues from the new position.
      if (halvings == 0) break;
    }
  }
}

}  // namespace vk

using namespace vk;

extern "C" void chnatt(void) {
  PlotContext* ctx = qqcurctx();
  // A counter of 1 means that no curve has been drawn since the last step, so repeated calls
  // advance the cycle only once.
  if (!ctx || ctx->cycle_counter == 1) return;
  // The index runs from 1 to 30: 29 goes to 30 through the zero case, and 30 goes to 1.
  ctx->cycle_index = (ctx->cycle_index + 1) % 30;
  if (ctx->cycle_index == 0) ctx->cycle_index = 30;
  ++ctx->legend_curve;
  ctx->cycle_counter = 1;
  // Symbols run from 1 to max_symbol - 1 and start again; a limit of 22 takes 21 back to 1.
  if (ctx->marker_step != 0 && ctx->max_symbol > 1)
    ctx->marker_symbol = (ctx->marker_symbol % (ctx->max_symbol - 1)) + 1;
  ctx->legend_pending = 1;
}

extern "C" void resatt(void) {
  // Goes back to the first colour and style and to symbol 0. The legend number is left alone, and
  // the next curve is recorded under it.
  PlotContext* ctx = qqctxany("resatt");
  ctx->cycle_index = 1;
  ctx->cycle_counter = 1;
  ctx->legend_pending = 1;
  ctx->marker_symbol = 0;
}

namespace vk {

void curve_cycle_apply(PlotContext* ctx, CurveCycle* kept) {
  kept->colour = ctx->current_colour;
  kept->change = ctx->curve_change;
  // The index is limited before use, so the tables are read at 0 to 29 only.
  const int slot = std::clamp(ctx->cycle_index, 1, 30) - 1;
  // curve_change selects what varies: 1 the colour, 2 the line style, 3 both.
  if (kept->change == 1 || kept->change == 3) qqdcolour(ctx, ctx->colour_cycle[slot]);
  kept->style = ctx->line_style;
  kept->dash_count = ctx->dash_count;
  // The dash pattern is saved because lintyp replaces it below, and it may be one of the user's
  // that no style number can bring back.
  for (int k = 0; k < kDashEntries; ++k) kept->dash[k] = ctx->dash_lengths[k + 1];
  if (kept->change == 2 || kept->change == 3) lintyp(std::clamp(ctx->style_cycle[slot], 0, 7));
  // The legend entry is taken after the cycle's colour and style are set, so it shows them and not
  // the user's own. Further curves of the same step are not recorded again.
  if (ctx->legend_pending == 1) {
    qqlegrec(ctx, ctx->legend_curve);
    ctx->legend_pending = 0;
  }
}

void curve_cycle_restore(PlotContext* ctx, const CurveCycle& kept) {
  if (ctx->current_colour != kept.colour) qqdcolour(ctx, kept.colour);
  if (kept.change == 2 || kept.change == 3) {
    // The order matters: lintyp sets the pattern of a numbered style, the saved dashes then
    // replace it, and the style number goes back last.
    lintyp(std::clamp(kept.style, 0, 7));
    if (kept.dash_count >= 1 && kept.dash_count <= kDashEntries) qqsetdash(ctx, kept.dash, kept.dash_count);
    ctx->line_style = kept.style;
  }
  if (ctx->cycle_counter != ctx->curves_per_step) {
    ++ctx->cycle_counter;
  } else {
    // chnatt does nothing while the counter is 1, which is its value here when each curve takes a
    // step, so it is cleared first. With two curves per step the counter goes from 1 to 2, and the
    // second curve advances the cycle.
    ctx->cycle_counter = 0;
    chnatt();
  }
}

}  // namespace vk

// Works at levels 2 and 3. The input tests come before the cycle is applied, so a refused curve
// uses up no colour, style or legend number.
extern "C" void curve(const float* xray, const float* yray, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "curve");
  if (!ctx) return;
  ctx->entry_fill = 0;
  // A single point is accepted only when symbols are drawn without a line.
  if (n < 1 || !xray || !yray || (n == 1 && ctx->marker_step >= 0)) {
    qqwarni(ctx, 2, n);
    return;
  }
  const int mode = ctx->curve_mode;
  if (ctx->axis_system_type == 1 && mode != kLine && mode != kBars && mode != kStem && mode != kFilledBars) {
    qqwarn(ctx, 160, "Bad interpolation method for polar scaling");
    return;
  }
  // y is tested before x, and both tests run, so a curve bad on both axes gives two warnings.
  const int r = qqlogchk(ctx, yray, n, 2);
  if (r + qqlogchk(ctx, xray, n, 1) != 0) return;

  const std::uint8_t kept_check = ctx->check_notes;
  const std::int32_t kept_pattern = ctx->shading_pattern;
  ctx->user_primitive_active = 1;
  CurveCycle cycle;
  curve_cycle_apply(ctx, &cycle);
  // nan_count runs on across calls, so only a rise during qqchkpts shows that this curve has such
  // values.
  const std::int32_t nan_before = ctx->nan_count;
  qqchkpts(ctx, xray, yray, n);
  if (ctx->nan_mode == 1 && ctx->nan_count > nan_before && (mode == kSpline || mode == kPSpline))
    qqwarn(ctx, 160, "NaN Values are not handled for spline interpolation");
  // The points have just been checked once; with the notes off, drawing them in several passes
  // does not report them again.
  ctx->check_notes = 0;
  qqclip(ctx, 0);
  const std::int32_t kept_smith = ctx->smith_kind;

  if (ctx->marker_step != 0) {
    const int s = std::abs(ctx->marker_step);
    const std::int32_t before = ctx->current_colour;
    if (ctx->marker_colour != -1) qqdcolour(ctx, ctx->marker_colour);
    // A step of 5 or -5 marks points 0, 5, 10 and so on. The wide index cannot overflow when s is
    // added near the top of the int range.
    for (long long i = 0; i < n; i += s) {
      if (qqisnan(ctx, xray[i]) != 0 || qqisnan(ctx, yray[i]) != 0) continue;
      float px, py;
      qqu2plot(ctx, xray[i], yray[i], &px, &py);
      qqdcirc(ctx, ctx->marker_symbol, qqsatrnd(px), qqsatrnd(py));
    }
    if (ctx->marker_colour != -1) qqdcolour(ctx, before);
  }

  std::unique_ptr<float[]> g, b;
  if (ctx->marker_step >= 0) {
    const float u = ctx->units_factor > 0 ? ctx->units_factor : 1;
    int passes = qqsatint(ctx->curve_thickness * u + 0.5);
    if (passes < 1) passes = 1;
    // Joins of this chart kind are interpolated between the reciprocals of the points, so these
    // are prepared once for all passes.
    if (ctx->axis_system_type == 4 && ctx->smith_kind == 1 && (mode == kCurved || mode == kPSpline)) {
      g.reset(new (std::nothrow) float[static_cast<std::size_t>(n)]);
      b.reset(new (std::nothrow) float[static_cast<std::size_t>(n)]);
      if (!g || !b) {
        qqwarnc(ctx, 53);
        // Without memory the line is left out, but the code runs on so that the settings below are
        // still restored.
        passes = 0;
        g.reset(), b.reset();
      } else {
        for (int i = 0; i < n; ++i) {
          // The reciprocal of x + iy is x / d and -y / d: the point (3, 4) has d = 25 and becomes
          // (0.12, -0.16). Near zero a huge value stands for infinity.
          const float d = xray[i] * xray[i] + yray[i] * yray[i];
          if (d >= 1e-35f) {
            g[i] = xray[i] / d;
            b[i] = -yray[i] / d;
          } else {
            g[i] = 1e35f;
            b[i] = 0;
          }
        }
        // The points are inverted already, so the conversion must not treat them as this kind
        // again; the saved value returns after drawing.
        ctx->smith_kind = 0;
      }
    }
    for (int k = 1; k <= passes; ++k) {
      // The passes alternate around the middle line: five of them have offsets 0, 1, -1, 2 and -2,
      // each divided by the units factor.
      const int o = k == 1 ? 0 : (k % 2 == 0 ? k / 2 : -(k / 2));
      ctx->parallel_offset = static_cast<float>(o) / u;
      qqdshrst(ctx);
      draw_mode(ctx, xray, yray, g.get(), b.get(), n);
    }
    qqflush(ctx);
    ctx->parallel_offset = 0;
  }

  qqclip(ctx, 1);
  ctx->smith_kind = kept_smith;
  ctx->check_notes = kept_check;
  ctx->shading_pattern = kept_pattern;
  ctx->user_primitive_active = 0;
  // This comes last because it may step the cycle, which changes the symbol and legend number for
  // the next curve.
  curve_cycle_restore(ctx, cycle);
}

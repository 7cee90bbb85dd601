// colour_scale.cpp: graf3, the z scaling that maps values onto the colour
// range of the colour table, the coloured points and rectangles of
// colour-coded plots, and the colour bar with its own axis.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/driver.h"
#include "pen/pen.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

namespace {

// Maps z values to colour table entries and paints them as points, rectangles and a colour bar.
// graf3 settles the z limits, stores them through qqzscale, lets graf build the 2-D axis system,
// then places and draws the bar. qqclrpnt and qqclrrec pick their colours with qqzcolor, which
// reads the scale qqzscale left in the context, so that scale must exist before anything is
// coloured. Plot y grows downwards, so moving up the page means subtracting.
constexpr double kEps = 1e-35;

// Rectangular position of a user point (logarithms on logarithmic axes),
// without the limits of the general conversion.
void rect_point(const PlotContext* ctx, double x, double y, double* px, double* py) {
  // On a logarithmic axis x_start holds an exponent, so the value has to become one too before the
  // subtraction.
  if (ctx->axis_log[0] == 1) x = std::log10(x);
  if (ctx->axis_log[1] == 1) y = std::log10(y);
  *px = (x - ctx->x_start) * ctx->x_factor + ctx->plot_origin_x;
  *py = ctx->plot_origin_y - (y - ctx->y_start) * ctx->y_factor;
}

}  // namespace

// On a logarithmic z axis za and ze are exponents. z_start and z_end keep them as given, while the
// range limits hold data values: -1 to 2 becomes 0.1 to 100, unless automatic scaling supplies its
// own limits.
void qqzscale(PlotContext* ctx, float za, float ze) {
  ctx->z_start = za;
  ctx->z_end = ze;
  float lo = za, hi = ze;
  if (ctx->axis_log[2] == 1) {
    if (ctx->auto_set[2] == 1) {
      lo = ctx->auto_min[2], hi = ctx->auto_max[2];
    } else {
      lo = static_cast<float>(std::pow(10.0, za));
      hi = static_cast<float>(std::pow(10.0, ze));
    }
  }
  // The limits are sorted because qqzcolor tests them as minimum and maximum; the direction of the
  // axis survives in z_start and z_end.
  if (hi < lo) std::swap(lo, hi);
  ctx->z_range_min = lo;
  ctx->z_range_max = hi;
  const double d = static_cast<double>(ze) - za;
  // The factor keeps its sign: 100 down to 0 in 254 colours gives -2.54, so the product in
  // qqzcolor still counts up from zero. A span below kEps gives 0, and values in range then take
  // the first colour.
  ctx->colours_per_unit =
      std::fabs(d) >= kEps ? static_cast<float>((ctx->colour_range_last - ctx->colour_range_first + 1) / d) : 0.0f;
}

std::int32_t qqzcolor(PlotContext* ctx, float z) {
  const bool ascending = ctx->z_end > ctx->z_start;
  // The two colours for values outside the range belong to the ends of the axis, so they change
  // places on a descending scale.
  if (z < ctx->z_range_min) return ascending ? ctx->lowest_colour : ctx->highest_colour;
  if (z > ctx->z_range_max) return ascending ? ctx->highest_colour : ctx->lowest_colour;
  // A NaN value is neither below nor above: it takes the first colour.
  if (z != z) return ctx->colour_range_first;
  // Single precision throughout, as the scale is kept: a value on a band
  // boundary (z = 50 of 0..100 in 254 colours, 50 x 2.54f = 127) stays on
  // it instead of falling just below in double.
  const float v = ctx->axis_log[2] == 1 ? static_cast<float>(std::log10(static_cast<double>(z))) : z;
  const float product = (v - ctx->z_start) * ctx->colours_per_unit;
  // The upper limit lands one past the last band: with colours 1 to 254 over 0 to 100, z = 100
  // gives 255, which is brought back to 254 below.
  const float c = std::trunc(product + static_cast<float>(ctx->colour_range_first));
  const std::int32_t first = ctx->colour_range_first, last = ctx->colour_range_last;
  // The negated test also catches a result that is not a number, and it keeps the conversion to an
  // integer within range.
  if (!(c >= first - 1 && c <= last + 1)) return c < first ? first : last;
  const auto k = static_cast<std::int32_t>(c);
  if (k == first - 1) return first;
  if (k == last + 1) return last;
  return k;
}

// Returns 0 for a point inside the axis ranges, 1 when x is at fault and 2 when only y is. Points
// that are not a number are counted apart from those outside.
int qqchkpt(PlotContext* ctx, float x, float y) {
  if (qqisnan(ctx, x)) {
    ++ctx->nan_count;
    return 1;
  }
  if (qqisnan(ctx, y)) {
    ++ctx->nan_count;
    return 2;
  }
  const float* r = ctx->user_range;
  int result = 0;
  if (x < r[0] || x > r[1]) result = 1;
  else if (y < r[2] || y > r[3]) result = 2;
  // Only the count and the message depend on the check settings; the caller gets the result either
  // way.
  if (result != 0 && ctx->check_notes == 1 && ctx->message_unit != 0) {
    ++ctx->outside_count;
    char text[64];
    std::snprintf(text, sizeof text, "(%12.4e /%12.4e) out of axis scaling", static_cast<double>(x),
                  static_cast<double>(y));
    qqwarn(ctx, -1, text);
  }
  return result;
}

void qqclrpnt(PlotContext* ctx, float x, float y, float z, int w, int h) {
  if (qqchkpt(ctx, x, y) != 0) return;
  // With NaN handling on, a point without a value is a gap, as a cell is.
  if (qqisnan(ctx, z)) {
    ++ctx->nan_count;
    return;
  }
  const std::int32_t c = qqzcolor(ctx, z);
  // Points in the lowest colour can be left out, so that what lies beneath them stays visible.
  if (ctx->skip_background_points == 1 && c == ctx->lowest_colour) return;
  double px, py;
  rect_point(ctx, x, y, &px, &py);
  if (ctx->colour_plot_points == 2 && (device_caps(ctx->device_number) & kCapPixels)) {
    qqdpoint(ctx, qqsatint(px), qqsatint(py), c);
    return;
  }
  // The rectangle is centred on the point: w = 3 at px = 100 covers 98.5 to 101.5.
  const double x0 = px - w * 0.5, y0 = py - h * 0.5;
  qqdrfill(ctx, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + w),
           static_cast<float>(y0 + h), c);
}

// The corners may come in any order, since an axis can descend and plot y runs against user y;
// they are sorted before the fill. Unlike qqclrpnt, this does not test x and y against the axis
// ranges.
void qqclrrec(PlotContext* ctx, float x1, float y1, float x2, float y2, float z) {
  if (qqisnan(ctx, z)) {
    ++ctx->nan_count;
    return;
  }
  const std::int32_t c = qqzcolor(ctx, z);
  if (ctx->skip_background_points == 1 && c == ctx->lowest_colour) return;
  double ax, ay, bx, by;
  rect_point(ctx, x1, y1, &ax, &ay);
  rect_point(ctx, x2, y2, &bx, &by);
  qqdrfill(ctx, static_cast<float>(std::min(ax, bx)), static_cast<float>(std::min(ay, by)),
           static_cast<float>(std::max(ax, bx)), static_cast<float>(std::max(ay, by)), c);
}

// Whole-number ends stay where they are; other values move to the next
// whole number outwards.
void qqbarrng(PlotContext*, float* za, float* ze, float* zor, int mode) {
  // Mode 0 keeps the limits, mode 2 widens both ends, and another mode widens the start alone.
  // With mode 2, 0.3 to 2.6 becomes 0 to 3 with origin 0, and 2.6 down to 0.3 becomes 3 down to 0.
  if (mode == 0) return;
  const double a0 = *za, e0 = *ze;
  const double a = a0 <= e0 ? std::floor(a0) : std::ceil(a0);
  double e = e0;
  if (mode == 2) e = a <= e0 ? std::ceil(e0) : std::floor(e0);
  *za = static_cast<float>(a);
  *ze = static_cast<float>(e);
  *zor = static_cast<float>(a);
}

void qqclrbar(PlotContext* ctx, float za, float ze, float zor, float zstep, int len, int logz, int horizontal,
              const char* name, int side, int x, int y) {
  const int n = ctx->colour_range_last - ctx->colour_range_first + 1;
  if (n < 1 || len < 2) return;
  float a = za, e = ze, o = zor;
  double coloured = len - 1.0;
  int shift = 0;
  // The axis may be widened to whole decades while the colours still cover only za to ze. For 0.5
  // to 2 widened to 0 to 2 with len 400, the coloured part is 1.5 * 400 / 2 - 1 = 299 units and
  // starts 99.75 units, before rounding, from the axis end.
  if (logz == 1 && ctx->zero_label_exp != 0) {
    qqbarrng(ctx, &a, &e, &o, ctx->zero_label_exp);
    const double span = static_cast<double>(e) - a;
    if (std::fabs(span) >= kEps) {
      coloured = (static_cast<double>(ze) - za) * len / span - 1;
      shift = qqnint(static_cast<float>((static_cast<double>(za) - a) * (len - 1) / span));
    }
  }
  const std::int32_t style = ctx->axis_style;
  // The bar's axis is drawn with style 0; the caller's style is put back at the end, so no return
  // may be added in between.
  ctx->axis_style = 0;
  const std::int32_t kept = ctx->current_colour;
  qqflush(ctx);
  const int w = ctx->colour_bar_width;
  const double step = coloured / n;
  // A page in points draws the outermost bands one unit longer so that the
  // bar meets its axis ends.
  const bool ps = (device_caps(ctx->device_number) & kCapPaper) != 0;
  const int bx = horizontal ? qqsatint(static_cast<double>(x) + shift) : x;
  const int by = horizontal ? y : qqsatint(static_cast<double>(y) - shift);
  if (!horizontal) {
    // prev carries the edge of one band to the next, so neighbours share it exactly and rounding
    // leaves no gap. The bands climb from the lower end, hence the falling y.
    double prev = by + (ps ? 1 : 0);
    for (int i = 1; i <= n; ++i) {
      double yi = by - i * step;
      if (ps && i == n) yi -= 1;
      // The height turns negative when the coloured part is shorter than one unit; such bands are
      // not drawn.
      if (prev - yi >= 0)
        qqdrfill(ctx, static_cast<float>(bx), static_cast<float>(yi), static_cast<float>(bx + w - 1),
                 static_cast<float>(prev), ctx->colour_range_first + i - 1);
      prev = yi;
    }
  } else {
    double prev = bx - (ps ? 1 : 0);
    for (int i = 1; i <= n; ++i) {
      double xi = bx + i * step;
      if (ps && i == n) xi += 1;
      if (xi - prev >= 0)
        qqdrfill(ctx, static_cast<float>(prev), static_cast<float>(by - w + 1), static_cast<float>(xi),
                 static_cast<float>(by), ctx->colour_range_first + i - 1);
      prev = xi;
    }
  }
  qqdcolour(ctx, kept);
  if (ctx->colour_bar_frame > 0) {
    // coloured is a distance between end positions, so the frame needs one unit more to include
    // both.
    const int flen = qqsatint(coloured + 1);
    if (!horizontal)
      qqdrect(ctx, bx, qqsatint(static_cast<double>(by) - flen + 1), w, flen, ctx->colour_bar_frame, 0);
    else
      qqdrect(ctx, bx, qqsatint(static_cast<double>(by) - w + 1), flen, w, ctx->colour_bar_frame, 0);
  }
  if (!horizontal) {
    // The axis routine works on the Y settings, so those of Z are exchanged with them for the call
    // and exchanged back afterwards. The axis spans the full len from y, not just the coloured
    // part.
    qqaxswap(ctx, 2, 3);
    const int ax = side == 0 ? qqsatint(static_cast<double>(x) + w - 1) : x;
    qqaxdraw(ctx, a, e, o, zstep, len, name, side, ax, y, logz, 2);
    qqaxswap(ctx, 2, 3);
  } else {
    qqaxswap(ctx, 1, 3);
    const int ay = side == 0 ? y : qqsatint(static_cast<double>(y) - w + 1);
    qqaxdraw(ctx, a, e, o, zstep, len, name, side, x, ay, logz, 1);
    qqaxswap(ctx, 1, 3);
  }
  qqflush(ctx);
  ctx->axis_style = style;
}

// Finds the lower left corner of the bar. Positions 1 and 2 are left and right, 3 and 4 below and
// above, and another value is right without the room for a second axis. Positions 3 and 4 lie
// horizontally.
void qqbarpos(PlotContext* ctx, int* x, int* y, int* horizontal, int* side) {
  const double x0 = ctx->axis_pos_x, y0 = ctx->axis_pos_y;
  const double lx = ctx->axis_length[0], ly = ctx->axis_length[1], lz = ctx->axis_length[2];
  const double w = ctx->colour_bar_width, s = ctx->bar_spacing;
  const double dx = ctx->colour_bar_offset_x, dy = ctx->colour_bar_offset_y;
  const int pos = ctx->bar_position;
  const int just = ctx->colour_bar_justify;
  *horizontal = pos == 3 || pos == 4;
  *side = pos == 1 || pos == 4;
  double bx, by;
  if (!*horizontal) {
    if (pos == 1) bx = x0 - qqaxroom(ctx, 3) - s - w + dx;
    else if (pos == 2) bx = x0 + lx + qqaxroom(ctx, 1) + s + dx;
    else bx = x0 + lx + s + dx;
    by = just == 1 ? y0 - std::trunc((ly - lz) / 2) - dy : just == 2 ? y0 - ly + lz - dy : y0 - dy;
  } else {
    by = pos == 3 ? y0 + qqaxroom(ctx, 0) + s + w - dy : y0 - ly - qqaxroom(ctx, 2) - s - dy;
    // Justification 1 centres the bar and 2 moves it to the far end: an axis of 1000 with a bar of
    // 600 shifts it by 200 or 400.
    bx = just == 1 ? x0 + std::trunc((lx - lz) / 2) + dx : just == 2 ? x0 + lx - lz + dx : x0 + dx;
  }
  *x = qqsatint(bx);
  *y = qqsatint(by);
}

}  // namespace vk

using namespace vk;

// Needs level 1 and leaves level 3 on success. The z limits are checked before the scale is
// stored, so refused limits leave the previous scale in force.
extern "C" void graf3(float xa, float xe, float xor_, float xstep, float ya, float ye, float yor, float ystep,
                      float za, float ze, float zor, float zstep) {
  PlotContext* ctx = qqgetctx(1, 1, "graf3");
  if (!ctx) return;
  const int mode = ctx->cell_size_mode;
  // The cell counts are raised to at least 2, so that the cell size comes from at least one step
  // between cells.
  if (mode == 1 || mode == 3 || mode == 4 || mode == 5)
    qqcellsz(ctx, &ctx->cell_size[0], &ctx->cell_size[1], std::max(ctx->cell_count[0], 2),
             std::max(ctx->cell_count[1], 2), ctx->axis_length[0], ctx->axis_length[1]);
  // Automatic scaling may replace the z limits, origin and step, so it has to come before the
  // check and qqzscale.
  qqautscl(ctx, &za, &ze, &zor, &zstep, 3);
  if (qqaxschk(ctx, za, ze, zor, zstep, 2, 1 - ctx->page_origin_x, 1 - ctx->page_origin_y) != 0) return;
  qqzscale(ctx, za, ze);
  ctx->colour_bar_on = 1;
  ctx->z_label_origin = zor;
  ctx->z_label_step = zstep;
  graf(xa, xe, xor_, xstep, ya, ye, yor, ystep);
  // A refused 2-D system leaves no scaling to colour in: no bar, level 1.
  if (ctx->level != 2) {
    ctx->colour_bar_on = 0;
    return;
  }
  if (ctx->no_bar == 0 && ctx->no_axis_draw == 0) {
    int x, y, horizontal, side;
    qqbarpos(ctx, &x, &y, &horizontal, &side);
    qqclrbar(ctx, za, ze, zor, zstep, ctx->axis_length[2], ctx->axis_log[2], horizontal, ctx->axis_name[2], side,
             x, y);
  }
  // The level rises even when the bar is suppressed, because colouring needs the scale and not the
  // bar.
  ctx->level = 3;
}

// graf.cpp: the rectangular axis system (graf, endgrf, box2d) and the helpers
// that every axis system shares: automatic scaling, the parameter check,
// the per-side switch of setgrf, the room beside an axis, centring on the
// page and the background fill.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/clip.h"
#include "plot2d/map.h"
#include "plot2d/plot2d.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr double kEps = 1e-35;

bool is_exp_kind(int kind) { return kind == kLabelExp || kind == kLabelFExp || kind == kLabelXExp; }

// The first multiple of step at or above a; a itself when a / step does
// not fit an integer or is one already.
bool first_label(double a, double step, double* out) {
  const double q = a / step;
  // Written so that a NaN quotient fails as well.
  if (!(q > -2147483647.0 && q < 2147483647.0)) {
    *out = a;
    return false;
  }
  double k = std::trunc(q);
  if (std::fabs(q - k) < 1e-15) {
    *out = a;
    return true;
  }
  // trunc goes towards zero, which for a positive step lies below a positive a but above a
  // negative one. With step 0.2, a = 0.3 goes from k = 1 to 2 and gives 0.4, while a = -0.3 keeps
  // k = -1 and gives -0.2.
  if (a > 0) k += 1;
  *out = k * step;
  return true;
}

int label_width(PlotContext* ctx, float value, int axis, int log) {
  char text[81];
  qqlabstr(ctx, value, 1, log, axis, text, sizeof text);
  return qqtxtlen(ctx, text);
}

// Chooses a step of a power of ten, divided by 2 or 5 or doubled, by comparing the axis length
// with the room one label needs. Leaves the matching number of decimals in label_digits. A range
// of 0 to 250 has p = 2 and m = 2, so the step is 100, or 50 if a quarter of the axis length has
// room for a label.
void number_branch(PlotContext* ctx, double a, double e, float* or_, float* step, int axis) {
  const int i = axis - 1;
  const int log = ctx->axis_log[i];
  const int kind = ctx->label_kind[i];
  const double d = e - a;
  int p = 0;
  double ad = std::fabs(d);
  // Brings ad / 10^p into the range from 1 to below 10. The limit of 50 ends the search for a zero
  // range, where m is then raised to 1.
  for (int n = 0; n < 50 && ad / std::pow(10.0, p) >= 10; ++n) ++p;
  for (int n = 0; n < 50 && ad / std::pow(10.0, p) < 1; ++n) --p;
  const int m = std::clamp(static_cast<int>(ad / std::pow(10.0, p)), 1, 9);
  double st = std::pow(10.0, p);
  if (d < 0) st = -st;
  int digits = p < 0 ? -p : -1;
  // Room a label needs along the axis.
  const bool vertical = ctx->label_orient[i] != 0;
  int room = axis == 1 ? (vertical ? 100 : 200) : (vertical ? 200 : 100);
  const bool along = axis == 1 ? !vertical : vertical;
  if (along) {
    double first;
    first_label(a, st, &first);
    // Set before measuring, so that the sample label is formatted with the decimals of the trial
    // step.
    ctx->label_digits[i] = digits;
    room = std::max(room, qqsatint(1.25 * label_width(ctx, static_cast<float>(first), axis, log)));
  }
  const int length = ctx->axis_length[std::min(i, 2)];
  bool refined = false;
  auto refine = [&](double divisor) {
    st /= divisor;
    refined = true;
  };
  // A leading digit of 1 would give only two or three labels, so the step is split if there is
  // room. For 0 to 1 on an axis of length 1000 with room 200, length / 5 just suffices and the
  // step becomes 0.2. Logarithmic axes never split a decade and are held to steps of one.
  if (m == 1) {
    if (log == 1) {
      if (std::fabs(st) > 2) st = st > 0 ? 1 : -1;
    } else if (length / 2 >= room) {
      if (is_exp_kind(kind) && ad / std::pow(10.0, p) > 1.8)
        refine(2);
      else if (length / 5 < room)
        refine(2);
      else
        refine(5);
    }
  } else if ((m == 2 || m == 3) && log == 0) {
    if (length / (2 * m) >= room) refine(2);
  } else if (m >= 5) {
    // Many labels are thinned instead: 0 to 8 on a short axis goes in steps of 2.
    if (length / m < room || (m >= 7 && is_exp_kind(kind))) st *= 2;
  }
  // A split step needs one decimal more below 1, and a first decimal when 1 itself was split. From
  // 10 upwards the parts are still whole, as 10 / 5 = 2, so digits stays as it is.
  if (refined) {
    if (p < 0) ++digits;
    if (p == 0) digits = 1;
  }
  ctx->label_digits[i] = digits;
  double first;
  if (!first_label(a, st, &first)) {
    *or_ = static_cast<float>(a);
    *step = static_cast<float>(e - a);
    // No usable first label: one step then spans the whole range.
    ctx->label_digits[i] = 3;
    return;
  }
  *or_ = static_cast<float>(first);
  *step = static_cast<float>(st);
  // Exponent labels show a mantissa, so decimals are counted from the leading digit of the largest
  // label. For 24 to 26 in steps of 0.5, digits is 1 and the largest label 26 becomes 2.6, which
  // raises it to 2.
  if (is_exp_kind(kind)) {
    double big = 0;
    // The limit on n ends the loop even if the step is too small to change v.
    for (int n = 0; n <= kMaxLabels; ++n) {
      const double v = first + n * st;
      if ((st > 0 && v > e) || (st < 0 && v < e)) break;
      big = std::max(big, std::fabs(v));
    }
    while (big >= 10) {
      big /= 10;
      if (digits >= 1) ++digits;
    }
    while (big > 0 && big < 1) {
      big *= 10;
      --digits;
    }
    ctx->label_digits[i] = digits >= 1 ? digits : 1;
  }
}

// Values are in seconds. Below 120 seconds the step is in seconds, above that in minutes or hours.
void time_branch(double a, double e, float* or_, float* step) {
  const double d = e - a;
  const std::int32_t n = qqsatint(d);
  double st;
  if (n >= 120) {
    const std::int32_t m = qqsatint(d / 60);
    double minutes;
    if (m < 8) minutes = 1;
    else if (m < 15) minutes = 2;
    else if (m < 30) minutes = 5;
    else if (m < 60) minutes = 10;
    else if (m < 120) minutes = 15;
    else if (m < 240) minutes = 30;
    else {
      // Reduces the hours to a leading digit q and a power of ten. A range of 24 hours gives k = 1
      // and q = 2, so 600 / 2.5 = 240 minutes, a label every 4 hours.
      const std::int32_t h = m / 60;
      int k = 0;
      while (k < 10 && h / std::pow(10.0, k) > 9) ++k;
      const std::int32_t q = qqsatint(h / std::pow(10.0, k));
      minutes = 60 * std::pow(10.0, k);
      if (q == 1) minutes /= 5;
      else if (q == 2 || q == 3) minutes /= 2.5;
      else if (q == 8 || q == 9) minutes *= 2;
      // Turns decimal steps into parts or multiples of a day: for 50 hours 600 minutes become 720,
      // which is 12 hours, and for 100 hours 1200 become 1440, a full day.
      if (minutes > 300) minutes *= 1.2;
    }
    st = minutes * 60;
  } else {
    st = n < 8 ? 1 : n < 15 ? 2 : n < 30 ? 5 : n < 60 ? 10 : 20;
  }
  // The first label moves up to the next multiple of the step: a = 100 with step 60 starts at 120.
  // The lower bound of 1 keeps the remainder from dividing by zero.
  const std::int32_t na = qqnint(static_cast<float>(a)), ns = std::max(qqnint(static_cast<float>(st)), 1);
  *or_ = na % ns == 0 ? static_cast<float>(a) : static_cast<float>((na / ns + 1) * static_cast<double>(ns));
  *step = static_cast<float>(st);
}

// Ranges under 36 days get a step of 1, 2, 3 or 7 days and date_step 0. Longer ones start on the
// first of a month, and date_step holds the kind of step, 1 to 4 for one, three, six or twelve
// months, while the step value itself stays 1.
void date_branch(PlotContext* ctx, double a, double e, float* or_, float* step, int axis) {
  const int i = axis - 1;
  ctx->date_step[i] = 0;
  ctx->date_minor_ticks[i] = 0;
  std::int32_t start = qqsatint(a + 0.5);
  const double d = e - a;
  double st = 1;
  if (d < 6) st = 1;
  else if (d < 11) st = 2;
  else if (d < 16) st = 3;
  else if (d < 36) st = 7;
  if (d >= 36) {
    int day, month, year;
    qqday2dat(ctx, start, &day, &month, &year);
    if (day != 1 && ++month > 12) month = 1, ++year;
    int kind;
    int months_of = 1;
    if (d < 160) kind = 1;
    else if (d < 500) kind = 2, months_of = 3;
    else if (d < 1000) kind = 3, months_of = 6;
    else kind = 4, months_of = 12;
    // Moves on to a month that begins a period. A start on 17 February with a range of 200 days
    // first becomes March and then 1 April. January suits every period, so the loop ends.
    while ((month - 1) % months_of != 0) {
      if (++month > 12) month = 1, ++year;
    }
    ctx->date_step[i] = kind;
    start = qqdat2day(ctx, 1, month, year);
  }
  *or_ = static_cast<float>(start);
  *step = static_cast<float>(st);
}

}  // namespace

// Overwrites the caller's four scaling values only where automatic scaling is set for the axis;
// otherwise they pass through unchanged. On a logarithmic axis the results are exponents: limits
// of 10 and 1000 come back as 1 and 3.
void qqautscl(PlotContext* ctx, float* a, float* e, float* or_, float* step, int axis) {
  const int i = axis - 1;
  if (i < 0 || i > 2 || ctx->auto_set[i] != 1) return;
  double lo = ctx->auto_min[i], hi = ctx->auto_max[i];
  if (ctx->axis_log[i] == 1) {
    ctx->log_label_form[i] = 1;
    if (lo > 0) {
      lo = std::log10(lo);
    } else {
      qqwarnc(ctx, 23);
      lo = -1;
      // The stored limit is corrected along with lo, so both describe the same axis start.
      ctx->auto_min[i] = 0.1f;
    }
    if (hi > 0) {
      hi = std::log10(hi);
    } else {
      qqwarnc(ctx, 24);
      hi = 0;
      ctx->auto_max[i] = 1.0f;
    }
  }
  *a = static_cast<float>(lo);
  *e = static_cast<float>(hi);
  if (ctx->label_class[i] == kClassDates)
    date_branch(ctx, lo, hi, or_, step, axis);
  else if (ctx->label_class[i] == kClassTimes && ctx->axis_log[i] == 0)
    time_branch(lo, hi, or_, step);
  else
    number_branch(ctx, lo, hi, or_, step, axis);
}

// Only a zero range, a zero step or a length below 2 refuses the axis. A position off the page, a
// label origin outside the range or a step in the wrong direction is reported, but the axis is
// still accepted. Falling axes, with e below a, are allowed.
int qqaxschk(PlotContext* ctx, float a, float e, float or_, float step, int length, int px, int py) {
  int refused = 0;
  if (std::fabs(e - a) < kEps) qqwarnc(ctx, 10), refused = 1;
  if (std::fabs(step) < kEps) qqwarnc(ctx, 9), refused = 1;
  if (length < 2) qqwarnc(ctx, 11), refused = 1;
  if (ctx->page_origin_x + px < 0) qqwarni(ctx, 4, ctx->page_origin_x + px);
  if (ctx->page_origin_y + py < 0) qqwarni(ctx, 5, ctx->page_origin_y + py);
  if (e > a) {
    if (or_ < a || or_ > e) qqwarnc(ctx, 12);
    if (step < 0) qqwarnc(ctx, 50);
  } else {
    if (or_ > a || or_ < e) qqwarnc(ctx, 12);
    if (step > 0) qqwarnc(ctx, 50);
  }
  return refused;
}

// Phase 0 builds a reduced copy of the axis settings in the spare fields and swaps it in; any
// other phase swaps the real settings back. There is a single set of spare fields, so the calls
// must come in pairs and must not be nested.
void qqaxside(PlotContext* ctx, int side, int phase) {
  if (side < 1 || side > 4) return;
  const int i = (side == 1 || side == 3) ? 0 : 1;
  if (phase == 0) {
    const int mode = ctx->side_mode[side - 1];
    ctx->spare_line = ctx->line_on[i];
    ctx->spare_ticks = ctx->tick_count[i];
    ctx->spare_kind = ctx->label_kind[i];
    std::memcpy(ctx->spare_name, ctx->axis_name[i], sizeof ctx->spare_name);
    // Each mode includes the ones below it: 1 draws the line, 2 adds ticks, 3 labels and 4 the
    // name. Mode 2 therefore clears the name and the label kind but keeps ticks and line.
    if (mode < 4) ctx->spare_name[0] = 0;
    if (mode < 3) ctx->spare_kind = 0;
    if (mode < 2) ctx->spare_ticks = 0;
    if (mode < 1) ctx->spare_line = 0;
  }
  std::swap(ctx->spare_line, ctx->line_on[i]);
  std::swap(ctx->spare_ticks, ctx->tick_count[i]);
  std::swap(ctx->spare_kind, ctx->label_kind[i]);
  char name[sizeof ctx->spare_name];
  std::memcpy(name, ctx->spare_name, sizeof name);
  std::memcpy(ctx->spare_name, ctx->axis_name[i], sizeof name);
  std::memcpy(ctx->axis_name[i], name, sizeof name);
}

// Adds up ticks, labels and name as far as the mode of the side lets them appear. Sides count from
// 0 here, but from 1 in qqaxside.
int qqaxroom(PlotContext* ctx, int side) {
  const int i = (side == 0 || side == 2) ? 0 : 1;
  // sideMode is indexed 1 bottom, 2 right, 3 top, 4 left.
  const int mode = ctx->side_mode[side == 0 ? 0 : side == 1 ? 1 : side == 2 ? 2 : 3];
  int r = 0;
  if (ctx->tick_count[i] >= 1 && mode >= 2) {
    const int major = std::abs(ctx->major_tick);
    // Only the part of the tick that sticks out counts: the whole tick for position 0, half for 2
    // and nothing otherwise.
    if (ctx->tick_pos[i] == 0) r = major;
    else if (ctx->tick_pos[i] == 2) r = major / 2;
  }
  if (ctx->label_kind[i] != kLabelNone && mode >= 3) {
    // Labels running away from the axis take up their width, the others just the text height. The
    // width depends on the label scaling, so that has to be set before this is called.
    const bool across = i == 0 ? ctx->label_orient[0] != 0 : ctx->label_orient[1] == 0;
    int h = ctx->text_height;
    if (across) {
      const float e = i == 0 ? ctx->x_end : ctx->y_end;
      const float o = i == 0 ? ctx->x_label_origin : ctx->y_label_origin;
      const float s = i == 0 ? ctx->x_label_step : ctx->y_label_step;
      h = qqlabwid(ctx, e, o, s, i + 1);
    }
    r += std::abs(ctx->label_spacing[i]) + h;
  }
  if (mode == 4 && ctx->axis_name[i][0] != 0 && qqtrmlen(ctx->axis_name[i]) > 0)
    r += std::abs(ctx->name_spacing[i]) + ctx->name_height;
  return r;
}

// Centres the axis system together with its labels, names and title by moving the page origin; the
// axis position itself is not changed.
void qqaxmarg(PlotContext* ctx) {
  int b = 0, lm = 0, t = 0, rm = 0;
  if (ctx->no_axis_draw != 2) {
    b = qqaxroom(ctx, 0);
    lm = qqaxroom(ctx, 3);
    if (ctx->two_axes_only != 1) {
      t = qqaxroom(ctx, 2);
      rm = qqaxroom(ctx, 1);
    }
  }
  // Finds the title line farthest from the axis that has text: the first one when the title is
  // above, the last one when it is below.
  int k = 0;
  if (ctx->title_below == 0) {
    for (int n = 1; n <= 4 && k == 0; ++n)
      if (qqtrmlen(ctx->title_lines[n - 1]) > 0) k = n;
  } else {
    for (int n = 4; n >= 1 && k == 0; --n)
      if (qqtrmlen(ctx->title_lines[n - 1]) > 0) k = n;
  }
  int title_margin = 0;
  if (k != 0) {
    const int h = ctx->title_height != 0 ? ctx->title_height : ctx->text_height;
    const double s = ctx->line_spacing;
    if (ctx->title_below == 0) {
      title_margin = qqsatint((4 - k) * s * h + ctx->title_shift + 3 * h - 1);
      t = std::max(t, title_margin);
    } else {
      b = std::max(b, qqsatint((k - 1) * s * h + ctx->title_shift + 5 * h - 1));
    }
  }
  // Splits the free width evenly, then adds the left margin. With page width 2970, axis length
  // 2200, lm = 170 and rm = 0 the axis starts at 470 and ends at 2670, leaving 300 free on both
  // sides. The wide type keeps the sums from overflowing before they are cut to int.
  const long long sx = (static_cast<long long>(ctx->page_width) - ctx->axis_length[0] - rm - lm) / 2 -
                       ctx->axis_pos_x + lm;
  // y grows downwards, so this yields the lower edge. Page height 2100, length 1400, t = 100 and b
  // = 200 put the axis between 300 and 1700, with 200 free above and below the margins.
  const long long sy = (static_cast<long long>(ctx->axis_length[1]) + ctx->page_height + t + b) / 2 -
                       ctx->axis_pos_y - b;
  ctx->page_origin_x = qqsatint(static_cast<double>(sx));
  ctx->page_origin_y = qqsatint(static_cast<double>(sy));
}

// The shape follows the axis system: a rectangle, a circle or the outline of a world map. Pattern
// and colour are restored at the end for each of them.
void qqaxsbgd(PlotContext* ctx) {
  if (ctx->axis_background == -1) return;
  const std::int32_t colour = ctx->current_colour;
  const std::int32_t pattern = ctx->shading_pattern;
  const int type = ctx->axis_system_type;
  const int code = ctx->projection_code;
  const bool map = type == 2;
  const bool hemisphere = map && map_azimuthal(code) && ctx->y_end - ctx->y_start > 90;
  if (type == 0 || (map && (map_cylindrical(code) || map_conical(code) || (map_azimuthal(code) && !hemisphere)))) {
    // Plot coordinates: qqdrfill adds the page origin itself.
    const float x = static_cast<float>(ctx->axis_pos_x), y = static_cast<float>(ctx->axis_pos_y);
    // Both ends belong to the axis, hence the 1: length 1400 with its lower edge at 1700 covers
    // 301 to 1700.
    qqdrfill(ctx, x, y - ctx->axis_length[1] + 1, x + ctx->axis_length[0] - 1, y, ctx->axis_background);
  } else if (type == 1 || type == 4) {
    qqshdpat(ctx, 16);
    qqdcolour(ctx, ctx->axis_background);
    const int saved = ctx->area_outline;
    // Keeps qqellarc from drawing a border around the filled circle.
    ctx->area_outline = 0;
    const int r = std::max(ctx->axis_length[0] / 2, 1);
    qqellarc(ctx, ctx->axis_origin_x, ctx->axis_origin_y, r, r, 0, 360, 0, 1, 0);
    ctx->area_outline = saved;
  } else if (hemisphere) {
    qqshdpat(ctx, 16);
    qqdcolour(ctx, ctx->axis_background);
    const int saved = ctx->area_outline;
    ctx->area_outline = 0;
    const int r = std::max(std::min(ctx->axis_length[0], ctx->axis_length[1]) / 2, 1);
    qqellarc(ctx, qqnint(ctx->plot_origin_x), qqnint(ctx->plot_origin_y), r, r, 0, 360, 0, 1, 0);
    ctx->area_outline = saved;
  } else if (map && map_world(code)) {
    // The first call, without arrays, only counts the points; the second one fills arrays of that
    // size.
    const int n = map_outline(ctx, nullptr, nullptr, 0);
    std::vector<float> x, y;
    if (n > 0 && !(map_outline_alloc(&x, &y, n))) {
      qqwarnc(ctx, 53);
    } else if (n > 0) {
      map_outline(ctx, x.data(), y.data(), n);
      qqshdpat(ctx, 16);
      qqdcolour(ctx, ctx->axis_background);
      qqdfill(ctx, x.data(), y.data(), n);
    }
  }
  qqshdpat(ctx, pattern);
  qqdcolour(ctx, colour);
}

}  // namespace vk

using namespace vk;

namespace {

// The axis is drawn between the two qqaxside calls, so the name, tick and label settings read in
// between are those reduced for this side.
void draw_axis(PlotContext* ctx, int side, int phase_side, int x, int y, int axis_side, int axis) {
  const bool xa = axis == 1;
  qqaxside(ctx, phase_side, 0);
  qqaxdraw(ctx, xa ? ctx->x_start : ctx->y_start, xa ? ctx->x_end : ctx->y_end,
           xa ? ctx->x_label_origin : ctx->y_label_origin, xa ? ctx->x_label_step : ctx->y_label_step,
           ctx->axis_length[axis - 1], ctx->axis_name[axis - 1], axis_side, x, y, ctx->axis_log[axis - 1],
           axis);
  qqaxside(ctx, phase_side, 1);
  (void)side;
}

void frame_rect(PlotContext* ctx) {
  if (ctx->frame_thickness == 0) return;
  qqdrect(ctx, ctx->axis_pos_x, qqsatint(static_cast<double>(ctx->axis_pos_y) - ctx->axis_length[1] + 1),
          ctx->axis_length[0], ctx->axis_length[1], ctx->frame_thickness, 0);
}

}  // namespace

// Settles the scaling first, then the position, and draws last. The level is raised to 2 at the
// start, so every refusal has to set it back to 1.
extern "C" void graf(float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
                     float ystep) {
  PlotContext* ctx = qqgetctx(1, 1, "graf");
  if (!ctx) return;
  ctx->level = 2;
  ctx->axis_system_type = 0;
  qqautscl(ctx, &xa, &xe, &xor_, &xstep, 1);
  qqautscl(ctx, &ya, &ye, &yor, &ystep, 2);
  // Length 2 and a position that adds up to 1 with the page origin satisfy the other tests of
  // qqaxschk, leaving just the scaling to be judged.
  const int r1 = qqaxschk(ctx, xa, xe, xor_, xstep, 2, 1 - ctx->page_origin_x, 1 - ctx->page_origin_y);
  const int r2 = qqaxschk(ctx, ya, ye, yor, ystep, 2, 1 - ctx->page_origin_x, 1 - ctx->page_origin_y);
  if (r1 + r2 != 0) {
    ctx->level = 1;
    return;
  }
  if (ctx->axis_style == 1 && (ctx->axis_log[0] == 1 || ctx->axis_log[1] == 1)) {
    qqwarn(ctx, 150, "Crossed axis systems must have linear scaling");
    ctx->level = 1;
    return;
  }
  qqsetscl(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
  const std::int32_t lx = ctx->axis_length[0], ly = ctx->axis_length[1];
  if (ctx->axis_style == 1) {
    constexpr float eps = 1e-35f;
    // Crossed axes meet at the user's zero point, so zero must lie in both ranges.
    if (!(ctx->user_range[0] - eps <= 0 && 0 <= ctx->user_range[1] + eps && ctx->user_range[2] - eps <= 0 &&
          0 <= ctx->user_range[3] + eps)) {
      qqwarn(ctx, 151, "No origin found for crossed axis system");
      ctx->level = 1;
      return;
    }
    if (ctx->origin_given == 1) {
      // The crossing point is given, so the corner of the axis system is worked out from it. With
      // x from -5 to 5, lx = 1001 and the origin at 500 the corner falls at 0.
      ctx->axis_pos_x = qqsatint(ctx->axis_origin_x + static_cast<double>(lx - 1) * xa / (xe - xa));
      ctx->axis_pos_y =
          qqsatint(ctx->axis_origin_y + std::trunc(ly - static_cast<double>(ly - 1) * ye / (ye - ya)) - 1);
      ctx->plot_origin_x = static_cast<float>(ctx->axis_pos_x);
      ctx->plot_origin_y = static_cast<float>(ctx->axis_pos_y);
    } else {
      float px, py;
      qqu2plot(ctx, 0, 0, &px, &py);
      ctx->axis_origin_x = qqsatrnd(px);
      ctx->axis_origin_y = qqsatrnd(py);
    }
  }
  // Needs the scaling set above for the label widths, and comes before anything is drawn because
  // it moves the page origin. The value 2 marks the centring as done, so it is not repeated while
  // it stands.
  if (ctx->axis_centred == 1 && ctx->plane_projection != 1) {
    qqaxmarg(ctx);
    ctx->axis_centred = 2;
  }
  qqclpwin(ctx, lx, ly);
  if (ctx->no_axis_draw != 0) return;
  // Goes before the axes, which it would otherwise cover.
  if (ctx->axis_background != -1) qqaxsbgd(ctx);
  if (ctx->axis_style == 1) {
    draw_axis(ctx, 1, 1, ctx->axis_pos_x, ctx->axis_origin_y, 0, 1);
    draw_axis(ctx, 4, 4, ctx->axis_origin_x, ctx->axis_pos_y, 1, 2);
    return;
  }
  draw_axis(ctx, 1, 1, ctx->axis_pos_x, ctx->axis_pos_y, 0, 1);
  draw_axis(ctx, 4, 4, ctx->axis_pos_x, ctx->axis_pos_y, 1, 2);
  if (ctx->two_axes_only == 0) {
    draw_axis(ctx, 3, 3, ctx->axis_pos_x, qqsatint(static_cast<double>(ctx->axis_pos_y) - ly + 1), 1, 1);
    draw_axis(ctx, 2, 2, qqsatint(static_cast<double>(ctx->axis_pos_x) + lx - 1), ctx->axis_pos_y, 0, 2);
  }
  frame_rect(ctx);
}

// Returns to level 1, the only level at which graf can be called again.
extern "C" void endgrf(void) {
  PlotContext* ctx = qqgetctx(1, 3, "endgrf");
  if (!ctx) return;
  if (ctx->clip_border == 2) {
    const std::uint8_t mode = ctx->clip_mode;
    ctx->clip_border = 0;
    // The mode is cleared just for this qqclip call and then put back for the next axis system.
    ctx->clip_mode = 0;
    qqclip(ctx, 1);
    ctx->clip_mode = mode;
  }
  ctx->colour_bar_on = 0;
  ctx->legend_curve = 1;
  ctx->legend_curve_count = 0;
  ctx->bar_calls = 0;
  ctx->level = 1;
  resatt();
}

extern "C" void box2d(void) {
  PlotContext* ctx = qqgetctx(1, 3, "box2d");
  if (!ctx) return;
  frame_rect(ctx);
}

// single_axes.cpp: single axes drawn by themselves, lines and crossing axes
// through the origin of the current axis system, extra labels, the
// conversion of single coordinates and the axis parameters of gaxpar.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "plot2d/plot2d.h"
#include "pen/pen.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {
namespace {

// Added to a float of ordinary size this changes nothing; it matters only for values next to zero.
constexpr float kTiny = 1e-35f;

// Common body of the four single axis routines; axis is 1 for X and 2 for Y, and log is 1 for a
// logarithmic axis. The y position is converted before the check, so qqaxschk and qqaxdraw see the
// same position. A non-zero result of the check ends the call without drawing.
void single_axis(const char* routine, float a, float e, float or_, float step, int length, const char* name,
                 int side, int nx, int ny, int log, int axis) {
  PlotContext* ctx = qqgetctx(1, 3, routine);
  if (!ctx) return;
  ny = qqyflip(ctx, ny);
  if (qqaxschk(ctx, a, e, or_, step, length, nx, ny) != 0) return;
  qqaxdraw(ctx, a, e, or_, step, length, name ? name : "", side, nx, ny, log, axis);
}

// Zero on a limit does not count: -1 to 5 passes but 0 to 5 does not, so no line is laid over the
// border of the axis system.
bool strictly_inside(float lo, float hi) { return lo + kTiny < 0 && 0 < hi - kTiny; }

// Draws plain lines through the origin: which is 1 for the horizontal line, 2 for the vertical one
// and 3 for both. The flag user_primitive_active is set while drawing and put back only after the
// flush.
void qqaxgit(const char* routine, int which) {
  PlotContext* ctx = qqgetctx(2, 3, routine);
  if (!ctx) return;
  const std::int32_t kept = ctx->current_colour;
  const std::uint8_t kept_flag = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  // The horizontal line lies at y = 0, so it is the y range, elements 2 and 3, that must contain
  // zero.
  if (which != 2 && strictly_inside(ctx->user_range[2], ctx->user_range[3])) {
    float px, py;
    qqu2plot(ctx, ctx->x_start, 0, &px, &py);
    qqmove(ctx, static_cast<float>(ctx->axis_pos_x), py);
    // The length counts both end points, so an axis at 300 with length 2000 ends at 2299.
    qqdraw(ctx, static_cast<float>(ctx->axis_pos_x) + ctx->axis_length[0] - 1, py);
  }
  if (which != 1 && strictly_inside(ctx->user_range[0], ctx->user_range[1])) {
    float px, py;
    qqu2plot(ctx, 0, ctx->y_start, &px, &py);
    qqmove(ctx, px, static_cast<float>(ctx->axis_pos_y));
    // Page y grows downwards, so the upper end is found by subtracting: 1800 with length 1200
    // gives 601.
    qqdraw(ctx, px, static_cast<float>(ctx->axis_pos_y) - ctx->axis_length[1] + 1);
  }
  qqflush(ctx);
  ctx->user_primitive_active = kept_flag;
  if (ctx->current_colour != kept) qqdcolour(ctx, kept);
}

// Takes the same selection as qqaxgit but draws complete axes through qqaxdraw, without a name.
// Labels are switched off through label_kind for the one call only, so the saved kind must be put
// back after it.
void qqcross(const char* routine, int which) {
  PlotContext* ctx = qqgetctx(2, 3, routine);
  if (!ctx) return;
  if (which != 2 && strictly_inside(ctx->user_range[2], ctx->user_range[3])) {
    float px, py;
    qqu2plot(ctx, ctx->x_start, 0, &px, &py);
    const std::int32_t kind = ctx->label_kind[0];
    ctx->label_kind[0] = kLabelNone;
    qqaxdraw(ctx, ctx->x_start, ctx->x_end, ctx->x_label_origin, ctx->x_label_step, ctx->axis_length[0], "", 0,
             ctx->axis_pos_x, qqsatrnd(py), 0, 1);
    ctx->label_kind[0] = kind;
  }
  if (which != 1 && strictly_inside(ctx->user_range[0], ctx->user_range[1])) {
    float px, py;
    qqu2plot(ctx, 0, ctx->y_start, &px, &py);
    const std::int32_t kind = ctx->label_kind[1];
    ctx->label_kind[1] = kLabelNone;
    qqaxdraw(ctx, ctx->y_start, ctx->y_end, ctx->y_label_origin, ctx->y_label_step, ctx->axis_length[1], "", 0,
             qqsatrnd(px), ctx->axis_pos_y, 0, 2);
    ctx->label_kind[1] = kind;
  }
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

void xaxis(float a, float e, float or_, float step, int nl, const char* cstr, int it, int nx, int ny) {
  single_axis("xaxis", a, e, or_, step, nl, cstr, it, nx, ny, 0, 1);
}
void xaxlg(float a, float e, float or_, float step, int nl, const char* cstr, int it, int nx, int ny) {
  single_axis("xaxlg", a, e, or_, step, nl, cstr, it, nx, ny, 1, 1);
}
void yaxis(float a, float e, float or_, float step, int nl, const char* cstr, int it, int nx, int ny) {
  single_axis("yaxis", a, e, or_, step, nl, cstr, it, nx, ny, 0, 2);
}
void yaxlg(float a, float e, float or_, float step, int nl, const char* cstr, int it, int nx, int ny) {
  single_axis("yaxlg", a, e, or_, step, nl, cstr, it, nx, ny, 1, 2);
}

void xaxgit(void) { qqaxgit("xaxgit", 1); }
void yaxgit(void) { qqaxgit("yaxgit", 2); }
void axgit(void) { qqaxgit("axgit", 3); }
void xcross(void) { qqcross("xcross", 1); }
void ycross(void) { qqcross("ycross", 2); }
void cross(void) { qqcross("cross", 3); }

float xposn(float x) {
  PlotContext* ctx = qqgetctx(2, 3, "xposn");
  if (!ctx) return 0;
  // The axis start is held as an exponent on a logarithmic axis, so x is brought to the same scale
  // first. With a start of 0, a factor of 500 and an origin of 300, x = 100 gives 2 * 500 + 300 =
  // 1300.
  if (ctx->axis_log[0] == 1) x = std::log10(x);
  return (x - ctx->x_start) * ctx->x_factor + ctx->plot_origin_x;
}

float yposn(float y) {
  PlotContext* ctx = qqgetctx(2, 3, "yposn");
  if (!ctx) return 0;
  if (ctx->axis_system_type == 1) {
    qqwarn(ctx, 109, "Routine does not work for polar axis systems");
    return 0;
  }
  if (ctx->axis_log[1] == 1) y = std::log10(y);
  float v = ctx->plot_origin_y - (y - ctx->y_start) * ctx->y_factor;
  // With the page origin at the bottom the result is mirrored: 600 on a page 2100 high becomes
  // 1500. This is left out while user_primitive_active is set.
  if (ctx->page_origin_bottom == 1 && ctx->user_primitive_active == 0) v = ctx->page_height - v;
  return v;
}

float xinvrs(int n) {
  PlotContext* ctx = qqgetctx(2, 3, "xinvrs");
  if (!ctx) return 0;
  // The difference is formed in double, so an extreme n cannot overflow the integer range.
  const float v = static_cast<float>(static_cast<double>(n) - ctx->axis_pos_x) / ctx->x_factor + ctx->x_start;
  return ctx->axis_log[0] == 1 ? std::pow(10.0f, v) : v;
}

float yinvrs(int n) {
  PlotContext* ctx = qqgetctx(2, 3, "yinvrs");
  if (!ctx) return 0;
  // The position must be converted before the distance is measured, because axis_pos_y is compared
  // with it directly.
  n = qqyflip(ctx, n);
  const float v = static_cast<float>(ctx->axis_pos_y - static_cast<double>(n)) / ctx->y_factor + ctx->y_start;
  return ctx->axis_log[1] == 1 ? std::pow(10.0f, v) : v;
}

// Finds the axis and side, then the page point of v, then draws the tick and the label there.
// Between the sign change of the spacings and the end of the routine the context is altered, so no
// return may be added in that stretch without undoing it.
void addlab(const char* cstr, float v, int itic, const char* cax) {
  PlotContext* ctx = qqgetctx(2, 3, "addlab");
  if (!ctx) return;
  if (ctx->axis_system_type == 3) return qqwarn(ctx, 101, "Additional labels for graf3d are not supported");
  // The fifth byte stays zero and ends the key. A null cax leaves it empty, so the comparisons
  // fail and qqkeyidx decides.
  char key[5] = {};
  for (int k = 0; k < 4 && cax && cax[k]; ++k)
    key[k] = qqupper(cax[k]);
  int axis = 0, second = 0;  // axis 1 X, 2 Y; second: top or left side
  if (std::string_view(key) == "XTOP") {
    axis = 1, second = 1;
  } else if (std::string_view(key) == "YLEF") {
    axis = 2, second = 1;
  } else if (std::string_view(key) == "YRIG") {
    axis = 2;
  } else {
    // The plain names stand for the usual sides: X below, Y on the left and Z at the colour bar. Z
    // also needs the narrower qqgetctx call to succeed.
    const int k = qqkeyidx(ctx, "X   +Y   +Z   ", 3, cax);
    if (k == 0) return;
    if (k == 3 && !qqgetctx(3, 3, "addlab")) return;
    axis = k;
    second = k == 2 ? 1 : 0;
  }
  // The colour bar of graf3 is drawn like an X axis when it lies across
  // the page, like a Y axis when it stands; kind is that axis.
  int kind = axis, px = 0, py = 0;
  if (axis == 3) {
    int bx, by, horizontal, side;
    qqbarpos(ctx, &bx, &by, &horizontal, &side);
    second = side;
    kind = horizontal ? 1 : 2;
    const double span = static_cast<double>(ctx->z_end) - ctx->z_start;
    const double value = ctx->axis_log[2] == 1 ? std::log10(static_cast<double>(v)) : v;
    // The position is the share of the z range times the bar length less one: on 0 to 10 with
    // length 1001, v = 2.5 gives 250. An empty range puts the label at the start of the bar.
    const double along = std::fabs(span) >= 1e-35 ? (value - ctx->z_start) * (ctx->axis_length[2] - 1) / span : 0;
    const int w = ctx->colour_bar_width;
    if (horizontal) {
      px = qqsatrnd(bx + along);
      py = side == 0 ? by : qqsatint(static_cast<double>(by) - w + 1);
    } else {
      px = side == 0 ? qqsatint(static_cast<double>(bx) + w - 1) : bx;
      py = qqsatrnd(by - along);
    }
  }
  const int i = axis - 1;
  // The side as the axis drawing counts it: 1 where labels go up or left.
  const int side = second;
  // With negative spacings the offset d below points up or left, so the placement can add it for
  // either side.
  if (second) ctx->label_spacing[i] = -ctx->label_spacing[i], ctx->name_spacing[i] = -ctx->name_spacing[i];
  const int tpos = ctx->tick_pos[i];
  qqticdir(ctx, side, tpos);
  if (axis != 3) {
    float ux, uy;
    if (axis == 1) {
      // Limits of a logarithmic axis are exponents while v is a plain value, so the limit is
      // raised to a power of ten to give qqpos2pt both in the same units.
      const float yv = second ? ctx->y_end : ctx->y_start;
      ux = v, uy = ctx->axis_log[1] == 1 ? std::pow(10.0f, yv) : yv;
    } else {
      const float xv = second ? ctx->x_start : ctx->x_end;
      ux = ctx->axis_log[0] == 1 ? std::pow(10.0f, xv) : xv, uy = v;
    }
    float fx, fy;
    qqpos2pt(ctx, ux, uy, &fx, &fy);
    px = qqsatrnd(fx), py = qqsatrnd(fy);
  }
  const std::int32_t major = ctx->major_tick;
  if (itic != 0) {
    const int len = itic == 1 ? ctx->minor_tick : major;
    // Across the axis like the axis's own ticks; "CENT" starts half a
    // length earlier.
    if (kind == 1) {
      const int base = tpos == 2 ? py - len / 2 : py;
      qqtick(ctx, px, base, px, base + len);
    } else {
      const int base = tpos == 2 ? px - len / 2 : px;
      qqtick(ctx, base, py, base + len, py);
    }
    qqflush(ctx);
  }
  if (cstr && cstr[0]) {
    // The label must clear the tick. With a spacing of 10 and a major tick of 24 the offset is 34
    // for position 0, 22 for position 2 and 10 otherwise. The major length is used even for a
    // minor tick or none, which keeps added labels level with each other.
    int d = ctx->label_spacing[i];
    if (tpos == 0) d += major;
    if (tpos == 2) d += major / 2;
    const int h = ctx->text_height;
    const int w = qqtxtlen(ctx, cstr);
    const int just = ctx->label_just[i];
    const bool vertical = ctx->label_orient[i] != 0;
    int tx = px, ty = py, angle = 0;
    const float label_end[3] = {ctx->x_end, ctx->y_end, ctx->z_end};
    const float label_origin[3] = {ctx->x_label_origin, ctx->y_label_origin, ctx->z_label_origin};
    const float label_step[3] = {ctx->x_label_step, ctx->y_label_step, ctx->z_label_step};
    if (kind == 2) {
      if (vertical) {
        if (second) {
          tx = px + d - h, angle = 90;
        } else if (ctx->up_y_names == 1) {
          tx = px + d, angle = 90;
        } else {
          tx = px + d + h, angle = 270;
        }
        // Text at 90 degrees runs up the page and so starts half its length below the point; at
        // 270 degrees it runs down and starts above.
        ty = angle == 90 ? py + w / 2 : py - w / 2;
      } else {
        // The widest of the axis's own labels sets the column in which this one is aligned. On the
        // left side with px = 300, d = -10, wide = 80 and w = 50 the text starts at 210 when
        // left-justified and at 240 otherwise.
        const int wide = qqlabwid(ctx, label_end[i], label_origin[i], label_step[i], axis);
        if (second)
          tx = px + d - ((just == 1 || just == 3) ? wide : w);
        else
          tx = px + d + ((just == 1 || just == 4) ? 0 : wide - w);
        ty = py - h / 2;
      }
    } else {
      if (vertical) {
        const int wide = qqlabwid(ctx, label_end[i], label_origin[i], label_step[i], axis);
        tx = px - h / 2, angle = 90;
        if (!second)
          ty = py + d + ((just == 1 || just == 3) ? wide : w);
        else
          ty = py + d + ((just == 1 || just == 4) ? 0 : w - wide);
      } else {
        tx = px - w / 2;
        // The position is the top of the text, so above the axis it is raised by the text height.
        ty = py + d - (second ? h : 0);
      }
    }
    qqtextat(ctx, cstr, tx, ty, angle, h);
  }
  // From here the tick directions and the spacings are put back, undoing the changes made before
  // drawing.
  qqticdir(ctx, 0, 0);
  if (second) ctx->label_spacing[i] = -ctx->label_spacing[i], ctx->name_spacing[i] = -ctx->name_spacing[i];
}

// Computes axis parameters by running the automatic scaling on a1 and a2. The settings of that
// axis are overwritten for the run and restored afterwards, so the caller sees only the returned
// values.
void gaxpar(float a1, float a2, const char* copt, const char* cax, float* a, float* e, float* or_, float* step,
            int* ndig) {
  PlotContext* ctx = qqctxany("gaxpar");
  if (!ctx) return;
  const int opt = qqkeyidx(ctx, "NOEX+EXTE", 2, copt);
  if (opt == 0) return;
  const char c = cax ? qqupper(cax[0]) : 0;
  const int axis = c == 'X' ? 1 : c == 'Y' ? 2 : c == 'Z' ? 3 : 0;
  if (axis == 0) return qqwarns(ctx, 2, cax ? cax : "");
  if (!a || !e || !or_ || !step || !ndig) return;
  if (std::fabs(a2 - a1) < kTiny) {
    qqwarn(ctx, 25, "Minimum equal maximum (added -1 and +1)");
    a1 -= 1, a2 += 1;
  }
  const int i = axis - 1;
  // These are the settings saved for the chosen axis; a further one changed during the scaling
  // must be added both here and at the restore.
  const std::int32_t set = ctx->auto_set[i];
  const float lo = ctx->auto_min[i], hi = ctx->auto_max[i];
  const std::int32_t digits = ctx->label_digits[i], dstep = ctx->date_step[i];
  const std::int32_t minor = ctx->date_minor_ticks[i], form = ctx->log_label_form[i];
  // Scaling works on ascending limits; a descending pair is turned round at the end.
  float va = std::min(a1, a2), ve = std::max(a1, a2), vor = 0, vstep = 0;
  const bool log = ctx->axis_log[i] == 1;
  ctx->auto_set[i] = 1;
  // On a logarithmic axis a1 and a2 are exponents, while auto_min and auto_max take plain values.
  ctx->auto_min[i] = log ? std::pow(10.0f, va) : va;
  ctx->auto_max[i] = log ? std::pow(10.0f, ve) : ve;
  qqautscl(ctx, &va, &ve, &vor, &vstep, axis);
  // EXTE widens the limits to full steps. With va = 0.3, ve = 9.5, a first label of 1 and a step
  // of 1, the axis becomes 0 to 10.
  if (opt == 2 && vstep != 0) {
    if (vor - va > kTiny) {
      va = vor - vstep;
      vor = va;
    }
    float t = vor;
    // Each position is computed from vor instead of by repeated addition, so rounding does not
    // build up. The count stops the loop when a tiny step makes no progress.
    for (int k = 0; k < 100 && t < ve - kTiny; ++k) t = vor + (k + 1) * vstep;
    ve = t;
  }
  *ndig = ctx->label_digits[i];
  // The number of digits has to be read before this restore, which overwrites it.
  ctx->auto_set[i] = set, ctx->auto_min[i] = lo, ctx->auto_max[i] = hi;
  ctx->label_digits[i] = digits, ctx->date_step[i] = dstep;
  ctx->date_minor_ticks[i] = minor, ctx->log_label_form[i] = form;
  // For a descending axis the first label moves to the last one that fits, and the step turns
  // negative: 0 to 10 in steps of 2.5 returns 10, 0, 10 and -2.5.
  if (a2 < a1) {
    for (int k = 0; k < 100 && vor + vstep <= ve + kTiny; ++k) vor += vstep;
    std::swap(va, ve);
    vstep = -vstep;
  }
  *a = va, *e = ve, *or_ = vor, *step = vstep;
}

}  // extern "C"

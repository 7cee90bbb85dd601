// polar.cpp: the circular axis systems: the polar system of grafp (alias
// polar) with its extra angle axes (ypolar), and the Smith chart of grafr
// with the conversions between impedance and reflection coefficient. Both
// systems are square and centred on the axis origin; the circle axes, their
// ticks, labels and names are drawn here.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "pen/pen.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr double kEps = 1e-35;

// Labels of map classes and exponent kinds mix alphabets and take no
// formulas; the modes are given back on leave.
class LabelText {
 public:
  LabelText(PlotContext* ctx, int axis) : ctx_(ctx), mix_(ctx->mix_alphabets_on), tex_(ctx->tex_mode) {
    const int i = axis - 1;
    const int kind = ctx->label_kind[i];
    if (ctx->label_class[i] == kClassMap || kind == kLabelExp || kind == kLabelFExp || kind == kLabelXExp) {
      ctx->mix_alphabets_on = 1;
      ctx->tex_mode = 0;
    }
  }
  ~LabelText() {
    ctx_->mix_alphabets_on = mix_;
    ctx_->tex_mode = tex_;
  }
  LabelText(const LabelText&) = delete;
  LabelText& operator=(const LabelText&) = delete;

 private:
  PlotContext* ctx_;
  std::int32_t mix_, tex_;
};

// The part of a tick that lies outside an axis line: the major tick for
// ticks beside the labels, half of it for centred ticks.
int tick_room(const PlotContext* ctx, int i) {
  if (ctx->tick_count[i] <= 0) return 0;
  const int major = std::abs(ctx->major_tick);
  if (ctx->tick_pos[i] == 0) return major;
  if (ctx->tick_pos[i] == 2) return major / 2;
  return 0;
}

// Page angle of an angle-axis position: the zero direction and the sense
// of polmod applied to a fraction f of the full turn (radians).
double page_angle(const PlotContext* ctx, double f) {
  const double zero = ctx->polar_zero * ctx->pi * 0.5;
  return ctx->polar_sense == 1 ? zero + 2 * ctx->pi - f : zero + f;
}

// A count of steps from or_ to e (or back to a), or -1 when it is not a
// number or exceeds the cap.
long long step_count(double from, double to, double step, double slack, long long cap) {
  const double n = std::trunc((to - from) / step + slack);
  if (!(n == n) || std::fabs(n) > static_cast<double>(cap)) return -1;
  return static_cast<long long>(n);
}

// The circular systems are square: W and H are the area the user gave, the
// drawing uses L = min(W, H) for both lengths. The centre follows axsorg or
// axspos; the square sits in the middle of the area.
struct Square {
  std::int32_t w, h, l, x0, y0;
};

Square centre_square(PlotContext* ctx) {
  Square q;
  q.w = ctx->axis_length[0];
  q.h = ctx->axis_length[1];
  q.l = std::min(q.w, q.h);
  if (ctx->origin_given == 1) {
    ctx->axis_pos_x = qqsatint(static_cast<double>(ctx->axis_origin_x) - q.w / 2);
    ctx->axis_pos_y = qqsatint(static_cast<double>(ctx->axis_origin_y) + q.h / 2);
  } else {
    ctx->axis_origin_x = qqsatint(static_cast<double>(ctx->axis_pos_x) + q.w / 2);
    ctx->axis_origin_y = qqsatint(static_cast<double>(ctx->axis_pos_y) - q.h / 2);
  }
  q.x0 = qqsatint(static_cast<double>(ctx->axis_pos_x) + (q.w - q.l) / 2);
  q.y0 = qqsatint(static_cast<double>(ctx->axis_pos_y) - (q.h - q.l) / 2);
  return q;
}

// Places the system on the page like graf: the origin, centring with the
// area's own lengths, then the clip window of the area.
void place_square(PlotContext* ctx, const Square& q) {
  ctx->plot_origin_x = static_cast<float>(q.x0);
  ctx->plot_origin_y = static_cast<float>(q.y0);
  ctx->axis_length[0] = q.w;
  ctx->axis_length[1] = q.h;
  if (ctx->axis_centred == 1 && ctx->plane_projection != 1) {
    qqaxmarg(ctx);
    ctx->axis_centred = 2;
  }
  qqclpwin(ctx, q.w, q.h);
  ctx->axis_length[0] = ctx->axis_length[1] = q.l;
}

// Scales the system on the square of the shorter axis length, then
// centres and places the square.
Square square_system(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
                     float ystep) {
  const std::int32_t w = ctx->axis_length[0], h = ctx->axis_length[1];
  ctx->axis_length[0] = ctx->axis_length[1] = std::min(w, h);
  qqsetscl(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
  ctx->axis_length[0] = w, ctx->axis_length[1] = h;
  const Square q = centre_square(ctx);
  place_square(ctx, q);
  return q;
}

void circle(PlotContext* ctx, int cx, int cy, int r) {
  if (r <= 0) return;
  qqellarc(ctx, cx, cy, r, r, 0, 360, 0, 1, 0);
}

}  // namespace

// The circle of an angle axis, in the Y line colour, never filled.
void qqpolcir(PlotContext* ctx, int cx, int cy, int r) {
  if (ctx->line_on[1] == 0) return;
  const std::int32_t pattern = ctx->shading_pattern;
  {
    PartColour colour(ctx, ctx->axis_part_colour[1][0]);
    qqshdpat(ctx, 0);
    circle(ctx, cx, cy, r);
  }
  qqshdpat(ctx, pattern);
}

// One radial tick of length len at the page angle t on the circle r.
void qqpoltic(PlotContext* ctx, int len, int r, int cx, int cy, double t) {
  double inner = r, outer = static_cast<double>(r) + len;
  if (ctx->tick_pos[1] == 1) {
    inner = static_cast<double>(r) - len, outer = r;
  } else if (ctx->tick_pos[1] == 2) {
    inner = r - len / 2.0, outer = r + len / 2.0;
  }
  const double c = std::cos(t), s = std::sin(t);
  qqtick(ctx, qqsatint(cx + c * inner + 0.5), qqsatint(cy - s * inner + 0.5), qqsatint(cx + c * outer + 0.5),
         qqsatint(cy - s * outer + 0.5));
}

// One label of an angle axis beside the circle r at page angle t; the
// result is the label's width.
int qqpollab(PlotContext* ctx, int cx, int cy, int r, int index, float value, double t) {
  const double d = static_cast<double>(ctx->label_spacing[1]) + tick_room(ctx, 1);
  char text[81];
  qqlabstr(ctx, value, index, 0, 2, text, sizeof text);
  const int w = qqtxtlen(ctx, text);
  const int h = ctx->text_height;
  // The angle in degrees on the page, within one turn.
  double g = std::fmod(t * 180 / ctx->pi, 360.0);
  if (g < 0) g += 360;
  const double c = std::cos(t), s = std::sin(t);
  int x, y, angle = 0;
  if (ctx->polar_labels_flat == 1) {
    const double p = r + d;
    x = qqsatint(c * p + cx + 0.5);
    y = qqsatint(cy - s * p + 0.5);
    if (g < 80 || g > 280) {
      y = qqsatint(static_cast<double>(y) - h / 2);
    } else if (g <= 100) {
      x = qqsatint(static_cast<double>(x) - w / 2);
      y = qqsatint(static_cast<double>(y) - h);
    } else if (g < 260) {
      y = qqsatint(static_cast<double>(y) - h / 2);
      x = qqsatint(static_cast<double>(x) - w);
    } else {
      x = qqsatint(static_cast<double>(x) - w / 2);
    }
  } else if (ctx->label_orient[1] != 0) {
    angle = qqsatint(g - 90);
    const double p = h + d + r;
    x = qqsatint(p * c + cx - w * s / 2 + 0.5);
    y = qqsatint(cy - p * s - w * c / 2 + 0.5);
  } else if (g > 90.001 && g <= 270.001) {
    angle = qqsatint(g - 180);
    const double p = w + d + r;
    x = qqsatint(h * s / 2 + p * c + cx + 0.5);
    y = qqsatint(cy - p * s + h * c / 2 + 0.5);
  } else {
    angle = qqsatint(g);
    const double p = d + r;
    x = qqsatint(p * c + cx - h * s / 2 + 0.5);
    y = qqsatint(cy - p * s - h * c / 2 + 0.5);
  }
  qqtextat(ctx, text, x, y, angle, h);
  return w;
}

// The name of an angle axis, centred below the circle and its labels.
void qqpolnam(PlotContext* ctx, int cx, int cy, int r, int extent, const char* name) {
  if (!name || qqtrmlen(name) == 0) return;
  PartColour colour(ctx, ctx->axis_part_colour[1][3]);
  const int w = qqtxtlen(ctx, name);
  double k = 0;
  if (ctx->label_kind[1] != kLabelNone) {
    const bool tangential = ctx->label_orient[1] == 0 && ctx->polar_labels_flat == 0;
    k = static_cast<double>(ctx->label_spacing[1]) + (tangential ? extent : ctx->text_height);
  }
  const double y = static_cast<double>(cy) + r + ctx->name_spacing[1] + tick_room(ctx, 1) + k;
  qqtextat(ctx, name, qqsatint(cx - w / 2.0), qqsatint(y), 0, ctx->text_height);
}

// The angle axis from a to e degrees with first label or_ and label step,
// on the circle r about (cx, cy). Ticks and labels share one mapping of
// a..e onto the full turn.
void qqpolaxs(PlotContext* ctx, float a, float e, float or_, float step, int cx, int cy, int r,
              const char* name) {
  qqpolcir(ctx, cx, cy, r);
  const double span = static_cast<double>(e) - a;
  if (!(std::fabs(span) >= kEps) || !(std::fabs(step) >= kEps) || !std::isfinite(span)) return;
  const double turn = 2 * ctx->pi / span;
  const int count = ctx->tick_count[1];
  if (count > 0) {
    PartColour colour(ctx, ctx->axis_part_colour[1][1]);
    const double s = static_cast<double>(step) / count;
    const long long j1 = step_count(a, or_, s, 0.001, kMaxTicks);
    const long long j2 = step_count(or_, e, s, 0.001, kMaxTicks);
    if (j1 < 0 || j2 < 0 || j1 + j2 > kMaxTicks) {
      qqwarn(ctx, 2, "Too many ticks: none drawn");
    } else {
      const int major = std::abs(ctx->major_tick), minor = std::abs(ctx->minor_tick);
      for (long long j = -j1; j <= j2; ++j) {
        const double v = static_cast<double>(j) * s + or_;
        qqpoltic(ctx, j % count == 0 ? major : minor, r, cx, cy, page_angle(ctx, (v - a) * turn));
      }
    }
  }
  int widest = 0;
  if (ctx->label_kind[1] != kLabelNone) {
    PartColour colour(ctx, ctx->axis_part_colour[1][2]);
    LabelText modes(ctx, 2);
    if (ctx->auto_digits[1] == 1 && ctx->auto_set[1] == 0)
      ctx->label_digits[1] = std::max(qqndigit(or_), qqndigit(step));
    const long long n = step_count(or_, e, step, 0.001, kMaxLabels);
    if (n < 0) {
      qqwarn(ctx, 2, "Too many labels: limited to 2000");
    } else {
      const double f0 = (static_cast<double>(or_) - a) * turn;
      for (long long i = 0; i <= n; ++i) {
        const double v = static_cast<double>(i) * step + or_;
        const double f = (v - a) * turn;
        // The last label is left out where it meets the first (360 is 0).
        if (i == n && n > 0 && std::fabs(f - f0) >= 2 * ctx->pi - 0.001) break;
        widest = std::max(widest, qqpollab(ctx, cx, cy, r, static_cast<int>(i), static_cast<float>(v),
                                           page_angle(ctx, f)));
      }
    }
  }
  qqpolnam(ctx, cx, cy, r, widest, name);
}

// The frame rings of a circular system, outward from r (inward for a
// negative thickness). A single ring is the angle axis's own circle.
void qqpolfrm(PlotContext* ctx, int r) {
  const int t = std::min(std::abs(ctx->frame_thickness), 10000);
  if (!(t > 1 || (t == 1 && ctx->line_on[1] == 0))) return;
  const std::int32_t pattern = ctx->shading_pattern;
  {
    PartColour colour(ctx, ctx->frame_colour);
    qqshdpat(ctx, 0);
    for (int k = 0; k < t; ++k)
      circle(ctx, ctx->axis_origin_x, ctx->axis_origin_y, ctx->frame_thickness < 0 ? r - k : r + k);
  }
  qqshdpat(ctx, pattern);
}

// The real axis of a Smith chart: a line through the centre with ticks and
// labels at the given resistances.
void qqsmraxs(PlotContext* ctx, const char* name, const float* zre, int nre, int x0, int y0, int length) {
  if (ctx->line_on[0] != 0) {
    PartColour colour(ctx, ctx->axis_part_colour[0][0]);
    qqsegmnt(ctx, x0, y0, qqsatint(static_cast<double>(x0) + length - 1), y0);
  }
  const int major = std::abs(ctx->major_tick);
  if (ctx->tick_count[0] != 0) {
    PartColour colour(ctx, ctx->axis_part_colour[0][1]);
    int above = 0, below = major;
    if (ctx->tick_pos[0] == 1) above = major, below = 0;
    if (ctx->tick_pos[0] == 2) above = major / 2, below = major / 2;
    for (int i = 0; i < nre; ++i) {
      float px, py;
      qqu2plot(ctx, zre[i], 0, &px, &py);
      const int x = qqsatrnd(px), y = qqsatrnd(py);
      qqtick(ctx, x, qqsatint(static_cast<double>(y) - above), x, qqsatint(static_cast<double>(y) + below));
    }
  }
  const int h = ctx->text_height;
  int extent = 0;
  if (ctx->label_kind[0] != kLabelNone) {
    PartColour colour(ctx, ctx->axis_part_colour[0][2]);
    const double d = static_cast<double>(ctx->label_spacing[0]) + tick_room(ctx, 0);
    const bool horizontal = ctx->label_orient[0] == 0;
    extent = horizontal ? h : 0;
    char text[81];
    for (int i = 0; i < nre; ++i) {
      float px, py;
      qqu2plot(ctx, zre[i], 0, &px, &py);
      const int x = qqsatrnd(px), y = qqsatrnd(py);
      qqlabstr(ctx, zre[i], i, 0, 2, text, sizeof text);
      const int w = qqtxtlen(ctx, text);
      if (horizontal) {
        qqtextat(ctx, text, qqsatint(x - w / 2.0), qqsatint(y + d), 0, h);
      } else {
        qqtextat(ctx, text, qqsatint(x - h / 2.0), qqsatint(y + d + w), 90, h);
        extent = std::max(extent, w);
      }
    }
  }
  PartColour colour(ctx, ctx->axis_part_colour[0][3]);
  qqaxname(ctx, name, length, 0, x0, y0, extent, 1);
}

// The circle axis of a Smith chart: ticks and labels where the lines of
// the given reactances meet the unit circle.
void qqsmiaxs(PlotContext* ctx, const float* zimg, int nimg, int cx, int cy, int r, const char* name) {
  qqpolcir(ctx, cx, cy, r);
  auto angle_of = [ctx](float x) {
    float u, v;
    qqrefco(ctx, 0, x, &u, &v);
    return std::atan2(static_cast<double>(v), static_cast<double>(u));
  };
  if (ctx->tick_count[1] != 0) {
    PartColour colour(ctx, ctx->axis_part_colour[1][1]);
    for (int i = 0; i < nimg; ++i) qqpoltic(ctx, std::abs(ctx->major_tick), r, cx, cy, angle_of(zimg[i]));
  }
  int widest = 0;
  if (ctx->label_kind[1] != kLabelNone) {
    PartColour colour(ctx, ctx->axis_part_colour[1][2]);
    LabelText modes(ctx, 2);
    if (ctx->auto_digits[1] == 1) {
      int digits = -1;
      for (int i = 0; i < nimg; ++i) digits = std::max(digits, qqndigit(zimg[i]));
      ctx->label_digits[1] = digits;
    }
    for (int i = 0; i < nimg; ++i)
      widest = std::max(widest, qqpollab(ctx, cx, cy, r, i, zimg[i], angle_of(zimg[i])));
  }
  qqpolnam(ctx, cx, cy, r, widest, name);
}

}  // namespace vk

using namespace vk;

extern "C" {

void grafp(float xe, float xor_, float xstep, float yor, float ystep) {
  PlotContext* ctx = qqgetctx(1, 1, "grafp");
  if (!ctx) return;
  if (ctx->axis_log[0] == 1 || ctx->axis_log[1] == 1) {
    qqwarn(ctx, 132, "Polar axis systems must have linear scaling");
    return;
  }
  ctx->level = 2;
  ctx->axis_system_type = 1;
  float xa = 0;
  if (ctx->auto_set[0] == 1) {
    const float kept = ctx->auto_min[0];
    ctx->auto_min[0] = 0;
    qqautscl(ctx, &xa, &xe, &xor_, &xstep, 1);
    ctx->auto_min[0] = kept;
  }
  if (ctx->auto_set[1] == 1) {
    yor = 0;
    ctx->label_digits[1] = -1;
    ystep = 30;
  }
  const int px = 1 - ctx->page_origin_x, py = 1 - ctx->page_origin_y;
  const int r1 = qqaxschk(ctx, 0, xe, xor_, xstep, 2, px, py);
  const int r2 = qqaxschk(ctx, 0, 360, yor, ystep, 2, px, py);
  if (r1 + r2 != 0) {
    ctx->level = 1;
    return;
  }
  const std::int32_t w = ctx->axis_length[0], h = ctx->axis_length[1];
  const Square q = square_system(ctx, -xe, xe, xor_, xstep, 0, 360, yor, ystep);
  if (ctx->no_axis_draw == 0) {
    if (ctx->axis_background != -1) qqaxsbgd(ctx);
    qqaxside(ctx, 1, 0);
    qqaxdraw(ctx, -xe, xe, xor_, xstep, q.l, ctx->axis_name[0], 0, q.x0, ctx->axis_origin_y, ctx->axis_log[0], 1);
    qqaxside(ctx, 1, 1);
    qqaxside(ctx, 3, 0);
    qqaxswap(ctx, 1, 2);
    qqaxdraw(ctx, -xe, xe, xor_, xstep, q.l, ctx->axis_name[0], 1, ctx->axis_origin_x, q.y0, ctx->axis_log[1], 2);
    qqaxswap(ctx, 1, 2);
    qqaxside(ctx, 3, 1);
    qqpolaxs(ctx, 0, 360, yor, ystep, ctx->axis_origin_x, ctx->axis_origin_y, q.l / 2, ctx->axis_name[1]);
    qqpolfrm(ctx, q.l / 2);
  }
  ctx->axis_length[0] = w, ctx->axis_length[1] = h;
}

void polar(float xe, float xor_, float xstep, float yor, float ystep) {
  if (!qqgetctx(1, 1, "polar")) return;
  grafp(xe, xor_, xstep, yor, ystep);
}

void ypolar(float a, float e, float or_, float step, const char* cname, int ndist) {
  PlotContext* ctx = qqgetctx(2, 3, "ypolar");
  if (!ctx) return;
  const Square q = centre_square(ctx);
  const int r = q.w < q.h ? q.w / 2 : q.h / 2;
  qqpolaxs(ctx, a, e, or_, step, ctx->axis_origin_x, ctx->axis_origin_y, qqsatint(static_cast<double>(r) + ndist),
           cname);
  qqflush(ctx);
}

void grafr(const float* zre, int nre, const float* zimg, int nimg) {
  PlotContext* ctx = qqgetctx(1, 1, "grafr");
  if (!ctx) return;
  if (ctx->axis_log[0] == 1 || ctx->axis_log[1] == 1) {
    qqwarn(ctx, 132, "Axis systems must have linear scaling");
    return;
  }
  if (nre < 0 || nimg < 0 || (nre > 0 && !zre) || (nimg > 0 && !zimg)) {
    qqwarnc(ctx, 2);
    return;
  }
  for (int i = 0; i < nre; ++i) {
    if (!(zre[i] >= 0)) {
      qqwarnc(ctx, 2);
      return;
    }
  }
  ctx->level = 2;
  ctx->axis_system_type = 4;
  const std::int32_t w = ctx->axis_length[0], h = ctx->axis_length[1];
  const Square q = square_system(ctx, -1, 1, -1, 0.5f, -1, 1, -1, 0.5f);
  if (ctx->no_axis_draw == 0) {
    if (ctx->axis_background != -1) qqaxsbgd(ctx);
    qqaxside(ctx, 1, 0);
    qqsmraxs(ctx, ctx->axis_name[0], zre, nre, q.x0, ctx->axis_origin_y, q.l);
    qqaxside(ctx, 1, 1);
    qqsmiaxs(ctx, zimg, nimg, ctx->axis_origin_x, ctx->axis_origin_y, q.l / 2, ctx->axis_name[1]);
    qqpolfrm(ctx, q.l / 2);
  }
  ctx->axis_length[0] = w, ctx->axis_length[1] = h;
}

void getrco(float xr, float xi, float* xu, float* xv) {
  PlotContext* ctx = qqgetctx(1, 3, "getrco");
  if (!ctx) return;
  float u, v;
  qqrefco(ctx, xr, xi, &u, &v);
  if (xu) *xu = u;
  if (xv) *xv = v;
}

void getico(float xu, float xv, float* xr, float* xi) {
  PlotContext* ctx = qqgetctx(1, 3, "getico");
  if (!ctx) return;
  constexpr float eps = 1e-35f, pole = 1e35f;
  float r = pole, i = 0;
  const float d = (1 - xu) * (1 - xu) + xv * xv;
  if (d >= eps) {
    r = ((1 - xu) * (xu + 1) - xv * xv) / d;
    i = (xv * (1 - xu) + xv * (xu + 1)) / d;
  }
  if (ctx->smith_kind == 1) {
    const float s = r * r + i * i;
    if (s >= eps) {
      r = r / s, i = -i / s;
    } else {
      r = pole, i = 0;
    }
  }
  if (xr) *xr = r;
  if (xi) *xi = i;
}

}  // extern "C"

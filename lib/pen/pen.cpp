// pen.cpp: the pen layer: the 100-point polyline buffer, the dash walk with
// its colour cycle, parallel offsets, the flush pipeline and `line`.
#include "pen/pen.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/context.h"
#include "core/kernel.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "pen/pen_hooks.h"
#include "velorc.h"

namespace vk {

namespace {

// A dash walk stops cutting after this many pattern entries in one qqdraw
// and draws the rest of the segment as it is: a segment of astronomical
// length against a pattern of a few plot units must not hang the caller.
constexpr int kMaxDashSteps = 1 << 20;
// Outside the clip window, stretches longer than this many rounds of the
// pattern are skipped arithmetically instead of walked.
constexpr double kSkipRounds = 1000;

bool finite2(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// A point that is not a number lifts the pen: what is buffered is drawn,
// nothing new starts until a finite point comes.
void lift(PlotContext* ctx) {
  qqflush(ctx);
  ctx->pen_x = NAN;
  ctx->pen_y = NAN;
}

bool colour_cycle_on(const PlotContext* ctx) {
  return ctx->dash_count > 1 && ctx->line_colour_count > 0;
}

void select_cycle_colour(PlotContext* ctx) {
  if (!colour_cycle_on(ctx)) return;
  int k = ctx->dash_colour_pos;
  if (k < 1 || k > ctx->line_colour_count) k = 1;
  qqdcolour(ctx, ctx->line_colour_seq[k - 1]);
}

// Stores an already transformed point; a full buffer restarts with its last
// point so that the polyline goes on without a gap.
inline void put(PlotContext* ctx, float x, float y) {
  int n = ctx->poly_count;
  if (n == 0) qqpenhooks(ctx);  // the devices flush a buffer that holds points
  ctx->poly_x[n] = x;
  ctx->poly_y[n] = y;
  ctx->poly_count = ++n;
  if (n == kPolylineCapacity) {
    const float lx = ctx->poly_x[n - 1], ly = ctx->poly_y[n - 1];
    qqflush(ctx);
    ctx->poly_x[0] = lx;
    ctx->poly_y[0] = ly;
    ctx->poly_count = 1;
  }
}

inline void store(PlotContext* ctx, float x, float y) {
  qqpentrf(ctx, &x, &y);
  put(ctx, x, y);
}

// Pattern entries are 1-based; a context that was never given a pattern
// (dash_count 0) draws solid.
bool dashed(const PlotContext* ctx) {
  if (ctx->dash_count <= 1) return false;
  for (int i = 1; i <= ctx->dash_count && i <= kDashEntries; ++i)
    if (ctx->dash_lengths[i] > 0) return true;
  return false;  // a pattern of zero lengths has nothing to walk
}

// Steps to the next pattern entry: dash and gap alternate, and each new gap
// moves the colour cycle on.
void next_entry(PlotContext* ctx, int count) {
  ctx->dash_pos = ctx->dash_pos >= count ? 1 : ctx->dash_pos + 1;
  ctx->dash_gap = 1 - ctx->dash_gap;
  if (ctx->dash_gap == 1 && ctx->line_colour_count > 0)
    ctx->dash_colour_pos = ctx->dash_colour_pos >= ctx->line_colour_count ? 1 : ctx->dash_colour_pos + 1;
  ctx->dash_remaining = static_cast<float>(ctx->dash_lengths[ctx->dash_pos]);
}

void dash_walk_all(PlotContext* ctx, float ex, float ey, float c, float s, float len) {
  const int count = ctx->dash_count > kDashEntries ? kDashEntries : ctx->dash_count;
  if (ctx->dash_pos < 1 || ctx->dash_pos > count) ctx->dash_pos = 1;
  int steps = 0;
  while (ctx->dash_remaining <= len && steps++ < kMaxDashSteps) {
    const float r = ctx->dash_remaining;
    ctx->pen_x += c * r;
    ctx->pen_y -= s * r;
    if (ctx->dash_gap == 0) {
      qqaddpt(ctx, ctx->pen_x, ctx->pen_y);
    } else {
      select_cycle_colour(ctx);
      qqnewpl(ctx, ctx->pen_x, ctx->pen_y);
    }
    next_entry(ctx, count);
    len -= r;
  }
  if (ctx->dash_gap == 0)
    qqaddpt(ctx, ex, ey);
  else
    qqnewpl(ctx, ex, ey);
  if (steps > kMaxDashSteps) return;  // cut short: the entry starts afresh
  ctx->dash_remaining -= len;
}

// Moves the pattern on by a length without drawing: whole rounds of the
// pattern (after which entry, gap and colour cycle stand as before) are
// taken off arithmetically, the rest entry by entry.
void dash_skip(PlotContext* ctx, double length) {
  const int count = ctx->dash_count > kDashEntries ? kDashEntries : ctx->dash_count;
  if (ctx->dash_pos < 1 || ctx->dash_pos > count) ctx->dash_pos = 1;
  double period = 0;
  for (int i = 1; i <= count; ++i) period += std::max(ctx->dash_lengths[i], 0);
  period *= 2.0 * std::max(ctx->line_colour_count, 1);
  if (length > ctx->dash_remaining + period) {
    const double rest = length - ctx->dash_remaining;
    length = ctx->dash_remaining + (rest - period * std::floor(rest / period));
  }
  while (ctx->dash_remaining <= length) {
    length -= ctx->dash_remaining;
    next_entry(ctx, count);
  }
  ctx->dash_remaining -= static_cast<float>(length);
}

// The part [t0, t1] of the segment from the pen (length len, direction
// c, -s) that can reach the clip window: the window grown by the line
// width, in the pen's own coordinates. False when the part cannot be
// told (a projection or transformation stands between pen and clip).
bool visible_part(const PlotContext* ctx, float c, float s, double len, double* t0, double* t1) {
  if (ctx->plane_projection != 0 || ctx->transform_on) return false;
  const double margin = 2.0 + 2.0 * std::fabs(static_cast<double>(ctx->line_width)) * ctx->units_factor;
  double lo[2], hi[2];
  if (ctx->circle_clip == 1) {
    lo[0] = ctx->circle_x - ctx->circle_radius, hi[0] = ctx->circle_x + ctx->circle_radius;
    lo[1] = ctx->circle_y - ctx->circle_radius, hi[1] = ctx->circle_y + ctx->circle_radius;
  } else {
    lo[0] = ctx->clip_x1, hi[0] = ctx->clip_x2, lo[1] = ctx->clip_y1, hi[1] = ctx->clip_y2;
  }
  const double p[2] = {ctx->pen_x, ctx->pen_y}, d[2] = {c, -s};
  *t0 = 0, *t1 = len;
  for (int k = 0; k < 2; ++k) {
    const double a = lo[k] - margin, b = hi[k] + margin;
    if (std::fabs(d[k]) < 1e-12) {
      if (p[k] < a || p[k] > b) *t0 = *t1 = len;  // parallel and outside
      continue;
    }
    double ta = (a - p[k]) / d[k], tb = (b - p[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    *t0 = std::max(*t0, ta);
    *t1 = std::min(*t1, tb);
  }
  if (*t0 > *t1) *t0 = *t1 = len;  // misses the window
  return true;
}

// The dash walk of one segment. Only the part near the clip window is
// walked dash by dash; before and after it the pattern moves on
// arithmetically, so that the work is bounded by what can be seen and a
// segment far longer than the page costs no more than one across it.
void dash_walk(PlotContext* ctx, float ex, float ey, float c, float s, float len_given) {
  // Far from the page the single-precision length of the caller is off by
  // more than a dash: measure in double.
  const double len = std::hypot(static_cast<double>(ex) - ctx->pen_x, static_cast<double>(ey) - ctx->pen_y);
  double t0, t1;
  if (!visible_part(ctx, c, s, len, &t0, &t1)) {
    dash_walk_all(ctx, ex, ey, c, s, len_given);
    return;
  }
  // Ordinary lines are walked whole: only long stretches outside the
  // window are skipped.
  const int count = ctx->dash_count > kDashEntries ? kDashEntries : ctx->dash_count;
  double round = 0;
  for (int i = 1; i <= count; ++i) round += std::max(ctx->dash_lengths[i], 0);
  const double worth = kSkipRounds * round;
  if (t0 < worth) t0 = 0;
  if (len - t1 < worth) t1 = len;
  if (t0 <= 0 && t1 >= len) {
    dash_walk_all(ctx, ex, ey, c, s, len_given);
    return;
  }
  const double x0 = ctx->pen_x, y0 = ctx->pen_y;
  if (t0 > 0) {
    dash_skip(ctx, t0);
    ctx->pen_x = static_cast<float>(x0 + c * t0);
    ctx->pen_y = static_cast<float>(y0 - s * t0);
    if (ctx->dash_gap == 0) select_cycle_colour(ctx);
    qqnewpl(ctx, ctx->pen_x, ctx->pen_y);
  }
  if (t1 > t0) {
    const float vx = t1 >= len ? ex : static_cast<float>(x0 + c * t1);
    const float vy = t1 >= len ? ey : static_cast<float>(y0 - s * t1);
    dash_walk_all(ctx, vx, vy, c, s, static_cast<float>(t1 - t0));
    ctx->pen_x = vx;
    ctx->pen_y = vy;
  }
  if (t1 < len) {
    dash_skip(ctx, len - std::max(t0, t1));
    qqnewpl(ctx, ex, ey);
  }
}

}  // namespace

float qqatan2(float dy, float dx) {
  if (std::fabs(dx) <= 1e-6f) return dy < 0 ? -1.570796f : 1.570796f;
  return std::atan2(dy, dx);
}

float qqxaty(float x1, float y1, float x2, float y2, float y) {
  if (std::fabs(y1 - y2) < 1e-35f) return x1;
  return x1 + (y - y1) * (x2 - x1) / (y2 - y1);
}

float qqyatx(float x1, float y1, float x2, float y2, float x) {
  if (std::fabs(x2 - x1) < 1e-35f) return y1;
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

void qqdshrst(PlotContext* ctx) {
  ctx->dash_gap = 0;
  ctx->dash_pos = 1;
  ctx->dash_colour_pos = 1;
  ctx->dash_remaining = static_cast<float>(ctx->dash_lengths[1]);
}

void qqmove(PlotContext* ctx, float x, float y) {
  ctx->pen_x = x + static_cast<float>(ctx->page_origin_x);
  ctx->pen_y = y + static_cast<float>(ctx->page_origin_y);
  if (!finite2(ctx->pen_x, ctx->pen_y)) {
    lift(ctx);
    return;
  }
  if (ctx->parallel_offset != 0) {
    ctx->offset_pending = 1;
    return;
  }
  select_cycle_colour(ctx);
  qqflush(ctx);
  store(ctx, ctx->pen_x, ctx->pen_y);
}

void qqdraw(PlotContext* ctx, float x, float y) {
  const float nx = x + static_cast<float>(ctx->page_origin_x);
  const float ny = y + static_cast<float>(ctx->page_origin_y);
  if (!finite2(nx, ny)) {
    lift(ctx);
    return;
  }
  if (!finite2(ctx->pen_x, ctx->pen_y)) {  // first point after a lift
    qqmove(ctx, x, y);
    return;
  }
  const float o = ctx->parallel_offset;
  const bool walk = dashed(ctx);
  if (!walk && o == 0) {
    ctx->pen_x = nx;
    ctx->pen_y = ny;
    store(ctx, nx, ny);
    return;
  }
  const float a = qqatan2(ctx->pen_y - ny, nx - ctx->pen_x);
  const float s = std::sin(a), c = std::cos(a);
  const float len = ny == ctx->pen_y ? std::fabs(nx - ctx->pen_x) : std::fabs((ctx->pen_y - ny) / s);
  float ex = nx, ey = ny;
  if (o != 0) {
    ex -= s * o;
    ey -= c * o;
    ctx->pen_x -= s * o;
    ctx->pen_y -= c * o;
    if (ctx->offset_pending == 1) {
      select_cycle_colour(ctx);
      qqnewpl(ctx, ctx->pen_x, ctx->pen_y);
      ctx->offset_pending = 0;
    } else if (ctx->dash_gap == 0 || !walk) {
      qqaddpt(ctx, ctx->pen_x, ctx->pen_y);
    } else {
      qqnewpl(ctx, ctx->pen_x, ctx->pen_y);
    }
    if (!walk) {
      qqaddpt(ctx, ex, ey);
      ctx->pen_x = nx;
      ctx->pen_y = ny;
      return;
    }
  }
  dash_walk(ctx, ex, ey, c, s, len);
  ctx->pen_x = nx;
  ctx->pen_y = ny;
}

void qqdrawn(PlotContext* ctx, const float* x, const float* y, int n) {
  const bool plain = ctx->plane_projection != 1 && !ctx->transform_on;  // qqpentrf leaves points as they are
  if (!plain || dashed(ctx) || ctx->parallel_offset != 0) {
    for (int i = 0; i < n; ++i) qqdraw(ctx, x[i], y[i]);
    return;
  }
  // A solid line without offset: qqdraw's first branch, the pen moving on
  // from point to point, the finite points put straight into the buffer
  // as far as it has room.
  const float ox = static_cast<float>(ctx->page_origin_x), oy = static_cast<float>(ctx->page_origin_y);
  int i = 0;
  while (i < n) {
    int count = ctx->poly_count;
    int k = 0;
    if (finite2(ctx->pen_x, ctx->pen_y)) {
      if (count == 0) qqpenhooks(ctx);
      float* bx = ctx->poly_x + count;
      float* by = ctx->poly_y + count;
      const int room = std::min(kPolylineCapacity - count, n - i);
      // All points in one vector pass; only a block with a point that is
      // not finite is walked again to find where the run ends (what lies
      // beyond the count is not part of the buffer).
      int bad = 0;
      for (int j = 0; j < room; ++j) {
        const float nx = x[i + j] + ox, ny = y[i + j] + oy;
        bx[j] = nx;
        by[j] = ny;
        // Both tests in every pass (no branch): the loop stays one vector pass.
        bad |= static_cast<int>(!(std::fabs(nx) <= FLT_MAX)) | static_cast<int>(!(std::fabs(ny) <= FLT_MAX));
      }
      k = room;
      if (bad)
        for (k = 0; k < room && finite2(bx[k], by[k]);) ++k;
    }
    if (k == 0) {  // the pen or the point is not finite
      qqdraw(ctx, x[i], y[i]);
      ++i;
      continue;
    }
    i += k;
    count += k;
    ctx->poly_count = count;
    ctx->pen_x = ctx->poly_x[count - 1];
    ctx->pen_y = ctx->poly_y[count - 1];
    if (count == kPolylineCapacity) {  // as put restarts a full buffer
      const float lx = ctx->pen_x, ly = ctx->pen_y;
      qqflush(ctx);
      ctx->poly_x[0] = lx;
      ctx->poly_y[0] = ly;
      ctx->poly_count = 1;
    }
  }
}

void qqaddpt(PlotContext* ctx, float x, float y) {
  if (!finite2(x, y)) {
    lift(ctx);
    return;
  }
  qqpentrf(ctx, &x, &y);
  int n = ctx->poly_count;
  if (n == 2 && ctx->poly_x[0] == ctx->poly_x[1] && ctx->poly_y[0] == ctx->poly_y[1])
    n = 1;
  else if (n > 2 && ctx->poly_x[n - 1] == x && ctx->poly_y[n - 1] == y)
    n -= 1;
  ctx->poly_count = n;
  put(ctx, x, y);
}

void qqxdrawpt(PlotContext* ctx, float x, float y) {
  if (!finite2(x, y)) {
    lift(ctx);
    return;
  }
  store(ctx, x, y);
}

void qqnewpl(PlotContext* ctx, float x, float y) {
  qqflush(ctx);
  if (!finite2(x, y)) return;
  store(ctx, x, y);
}

void qqpenhooks(PlotContext* ctx) {
  ctx->hooks.flush_pen = qqflush;
}

void qqflush(PlotContext* ctx) {
  const int n = ctx->poly_count;
  if (n <= 0) return;
  ctx->flush_active = 1;
  const float* px = ctx->poly_x;
  const float* py = ctx->poly_y;
  int out = qqinclip(ctx, px[0], py[0]);
  if (!out) qqdline(ctx, px[0], py[0], 3);
  int i = 1;
  if (!out && ctx->hidden_lines != 1 && ctx->shield_count <= 0) {
    // The points inside the window, up to the first outside, are drawn
    // straight by the device in one run.
    const int inside = qqinsiden(ctx, px + 1, py + 1, n - 1);
    qqdlines(ctx, px + 1, py + 1, inside);
    i += inside;
  }
  for (; i < n; ++i) {
    if (!out) out = qqinclip(ctx, px[i], py[i]);
    if (out)
      qqclpcir(ctx, px[i - 1], py[i - 1], px[i], py[i]);
    else if (ctx->hidden_lines == 1) {
      qqhorizn(ctx, px[i - 1], py[i - 1], 3);
      qqhorizn(ctx, px[i], py[i], 2);
    } else if (ctx->shield_count > 0)
      qqshline(ctx, px[i - 1], py[i - 1], px[i], py[i]);
    else
      qqdline(ctx, px[i], py[i], 2);
  }
  if (ctx->line_width > 1) {
    const float wf = static_cast<float>(ctx->line_width) * ctx->units_factor + 0.5f;
    const int w = wf < 32767.0f ? static_cast<int>(wf) : 32767;
    if (w > 1) qqthklin(ctx, px, py, n, w);
  }
  ctx->poly_count = 0;
  ctx->flush_active = 0;
}

void qqsegmnt(PlotContext* ctx, int x1, int y1, int x2, int y2) {
  const std::int32_t before = ctx->current_colour;
  qqmove(ctx, static_cast<float>(x1), static_cast<float>(y1));
  qqdraw(ctx, static_cast<float>(x2), static_cast<float>(y2));
  if (ctx->current_colour != before) qqdcolour(ctx, before);
}

void qqpolyln(PlotContext* ctx, const float* x, const float* y, int n) {
  if (n < 1) return;
  const std::int32_t before = ctx->current_colour;
  qqmove(ctx, x[0], y[0]);
  for (int i = 1; i < n; ++i) qqdraw(ctx, x[i], y[i]);
  qqdraw(ctx, x[0], y[0]);
  if (ctx->current_colour != before) qqdcolour(ctx, before);
}

void qqhatlin(PlotContext* ctx, const float* x, const float* y) {
  if (ctx->hatch_skipping == 1) return;
  float hx[2] = {x[0], x[1]}, hy[2] = {y[0], y[1]};
  if (ctx->hatch_rotation != 0) qqrotxy(hx, hy, 2, -ctx->hatch_sin, ctx->hatch_cos);
  const std::int32_t before = ctx->current_colour;
  qqmove(ctx, hx[0], hy[0]);
  qqdraw(ctx, hx[1], hy[1]);
  if (ctx->current_colour != before) qqdcolour(ctx, before);
}

void qqrotseg(PlotContext* ctx, const float* x, const float* y) {
  float hx[2] = {x[0], x[1]}, hy[2] = {y[0], y[1]};
  qqrotxy(hx, hy, 2, -ctx->hatch_sin, ctx->hatch_cos);
  qqnewpl(ctx, hx[0], hy[0]);
  qqaddpt(ctx, hx[1], hy[1]);
}

}  // namespace vk

extern "C" void line(int nx1, int ny1, int nx2, int ny2) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "line");
  if (!ctx) return;
  vk::qqsegmnt(ctx, nx1, vk::qqyflip(ctx, ny1), nx2, vk::qqyflip(ctx, ny2));
}

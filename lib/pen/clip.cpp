// clip.cpp: the clip test, the segment clipper of the flush (a region-code
// loop for the rectangle, bisection and chords for the circle) and the
// line-against-rectangle and line-against-ellipse helpers.
#include "pen/clip.h"

#include <algorithm>
#include <cmath>

#include "core/context.h"
#include "device/primitives.h"
#include "pen/pen.h"

namespace vk {

namespace {

// A region-code loop settles in at most four moves (one per side); float
// rounding on huge coordinates may keep an end a hair outside, so a loop
// that has not settled after a few more rounds draws nothing.
constexpr int kMaxClipRounds = 12;
// Twenty halvings shrink the segment about a million times, so one 100000 units long ends in a
// bracket of about 0.1, the size of kCircleTolerance.
constexpr int kMaxHalvings = 20;

// Tested in clip_rect to drop a segment whose ends lie beyond opposite left and right sides of the
// window.
bool conical(const PlotContext* ctx) { return ctx->projection_code >= 20 && ctx->projection_code <= 29; }

// Moves the end (x, y) with codes (cx, cy) onto the rectangle's boundary
// along the segment to (ox, oy): x boundaries before y boundaries.
void to_boundary(float* x, float* y, int cx, int cy, float ox, float oy, int x1, int y1, int x2,
                 int y2) {
  // An end outside on both axes gets only its x fixed here; the caller's next round codes it again
  // and mends y if needed. Callers pass an end that is outside on at least one axis, so cx == 2
  // means cy is 1 or 3.
  if (cx != 2) {
    const float bx = static_cast<float>(cx == 1 ? x1 : x2);
    *y = qqyatx(*x, *y, ox, oy, bx);
    *x = bx;
  } else {
    const float by = static_cast<float>(cy == 1 ? y1 : y2);
    *x = qqxaty(*x, *y, ox, oy, by);
    *y = by;
  }
}

// Each round codes both ends afresh and moves one of them, the start first. With a window of 0 to
// 100 on both axes, (-50, 50) to (150, 50) becomes (0, 50) to (150, 50), then (0, 50) to (100,
// 50), and the third round draws it.
void clip_rect(PlotContext* ctx, float x1, float y1, float x2, float y2) {
  const int rx1 = ctx->clip_x1, ry1 = ctx->clip_y1, rx2 = ctx->clip_x2, ry2 = ctx->clip_y2;
  int mode = 0;
  for (int round = 0; round < kMaxClipRounds; ++round) {
    int ax, ay, bx, by;
    const int na = qqoutcod(x1, y1, &ax, &ay, rx1, ry1, rx2, ry2);
    const int nb = qqoutcod(x2, y2, &bx, &by, rx1, ry1, rx2, ry2);
    if (na == 0 && nb == 0) {
      qqvisseg(ctx, x1, y1, x2, y2, mode);
      return;
    }
    // Both ends beyond the same side: no part can cross the window. This also ends the loop for a
    // segment that passes a corner, once a move has brought its end level with the other.
    if ((ax == bx && ax != 2) || (ay == by && ay != 2)) return;
    if (conical(ctx) && ((ax == 1 && bx == 3) || (ax == 3 && bx == 1))) return;
    if (na > 0) {
      // The start no longer stands where the pen was left, so the visible piece must open with a
      // pen-up move to the entry point. Moving the far end needs no such change.
      mode = 1;
      to_boundary(&x1, &y1, ax, ay, x2, y2, rx1, ry1, rx2, ry2);
    } else {
      to_boundary(&x2, &y2, bx, by, x1, y1, rx1, ry1, rx2, ry2);
    }
  }
}

float dist(float x, float y) { return std::sqrt(x * x + y * y); }

// Works relative to the circle's centre and adds the centre back on output. Three cases follow:
// both ends inside, both outside with a possible chord, and one of each.
void clip_circle(PlotContext* ctx, float x1, float y1, float x2, float y2) {
  const float cx = ctx->circle_x, cy = ctx->circle_y, r = ctx->circle_radius;
  float ux = x1 - cx, uy = y1 - cy, vx = x2 - cx, vy = y2 - cy;
  const float r1 = dist(ux, uy), r2 = dist(vx, vy);
  if (r >= r1 && r >= r2) {
    qqvisseg(ctx, x1, y1, x2, y2, 0);
    return;
  }
  if (r < r1 && r < r2) {
    // For these projections a segment with both ends outside yields no chord, except while a scan
    // fill is active.
    if (ctx->projection_code >= 30 && ctx->projection_code <= 39 && ctx->map_circle == 1 &&
        ctx->scan_fill_active == 0)
      return;
    if (std::fabs(x1 - x2) + std::fabs(y1 - y2) < kCircleTolerance) return;
    float xi[2], yi[2];
    // A line that merely touches the circle gives one point and draws nothing.
    if (qqellint(r, r, ux, uy, vx, vy, xi, yi) < 2) return;
    const float lox = std::fmin(ux, vx), hix = std::fmax(ux, vx);
    const float loy = std::fmin(uy, vy), hiy = std::fmax(uy, vy);
    // qqellint solves for the endless line, so both crossings must also fall within the box
    // spanned by the segment's ends.
    for (int i = 0; i < 2; ++i)
      if (!(xi[i] >= lox && xi[i] <= hix && yi[i] >= loy && yi[i] <= hiy)) return;
    // The crossings come in the order of qqellint, larger x first, not in the direction of the
    // segment; mode 1 lifts the pen to the first of them.
    qqvisseg(ctx, xi[0] + cx, yi[0] + cy, xi[1] + cx, yi[1] + cy, 1);
    return;
  }
  // One end inside, one outside: halve towards the circle.
  const bool start_inside = r >= r1;
  float ix = start_inside ? ux : vx, iy = start_inside ? uy : vy;  // inside end
  float ox = start_inside ? vx : ux, oy = start_inside ? vy : uy;  // outside end
  float mx = ix, my = iy;
  for (int i = 0; i < kMaxHalvings; ++i) {
    mx = 0.5f * (ix + ox);
    my = 0.5f * (iy + oy);
    const float d = dist(mx, my);
    // A midpoint exactly on the circle counts as inside when the segment leaves and as outside
    // when it enters.
    const bool inside = start_inside ? d <= r : d < r;
    if (inside) {
      ix = mx;
      iy = my;
    } else {
      ox = mx;
      oy = my;
    }
    if (std::fabs(d - r) < kCircleTolerance) break;
  }
  // A leaving segment continues from the pen's present place; an entering one needs the pen moved
  // to the crossing first.
  if (start_inside)
    qqvisseg(ctx, x1, y1, mx + cx, my + cy, 0);
  else
    qqvisseg(ctx, mx + cx, my + cy, x2, y2, 1);
}

// Moves (x, y) along the segment to (ox, oy) until it lies in the rectangle;
// false when the segment misses it.
bool cut(float* x1, float* y1, float* x2, float* y2, int rx1, int ry1, int rx2, int ry2,
         bool* moved1, bool* moved2) {
  // The same loop as clip_rect, but it reports which ends moved instead of drawing.
  for (int round = 0; round < kMaxClipRounds; ++round) {
    int ax, ay, bx, by;
    const int na = qqoutcod(*x1, *y1, &ax, &ay, rx1, ry1, rx2, ry2);
    const int nb = qqoutcod(*x2, *y2, &bx, &by, rx1, ry1, rx2, ry2);
    if (na == 0 && nb == 0) return true;
    if ((ax == bx && ax != 2) || (ay == by && ay != 2)) return false;
    if (na > 0) {
      *moved1 = true;
      to_boundary(x1, y1, ax, ay, *x2, *y2, rx1, ry1, rx2, ry2);
    } else {
      *moved2 = true;
      to_boundary(x2, y2, bx, by, *x1, *y1, rx1, ry1, rx2, ry2);
    }
  }
  return false;
}

}  // namespace

// Returns 1 for a point outside the clip window and 0 for one inside. The rectangle has a margin
// of kRectTolerance, the circle none.
int qqinclip(PlotContext* ctx, float x, float y) {
  if (ctx->circle_clip == 1) {
    const float dx = x - ctx->circle_x, dy = y - ctx->circle_y;
    return dist(dx, dy) > ctx->circle_radius ? 1 : 0;
  }
  return x < static_cast<float>(ctx->clip_x1) - kRectTolerance ||
                 x > static_cast<float>(ctx->clip_x2) + kRectTolerance ||
                 y < static_cast<float>(ctx->clip_y1) - kRectTolerance ||
                 y > static_cast<float>(ctx->clip_y2) + kRectTolerance
             ? 1
             : 0;
}

// Returns how many leading points lie inside, which is also the index of the first one outside, or
// n if there is none. The bounds must match those of qqinclip.
int qqinsiden(PlotContext* ctx, const float* x, const float* y, int n) {
  if (ctx->circle_clip == 1) {
    int i = 0;
    while (i < n && qqinclip(ctx, x[i], y[i]) == 0) ++i;
    return i;
  }
  const float x1 = static_cast<float>(ctx->clip_x1) - kRectTolerance;
  const float x2 = static_cast<float>(ctx->clip_x2) + kRectTolerance;
  const float y1 = static_cast<float>(ctx->clip_y1) - kRectTolerance;
  const float y2 = static_cast<float>(ctx->clip_y2) + kRectTolerance;
  // Whole blocks inside are passed in vector steps; the block with the
  // first point outside is walked point by point.
  constexpr int kStep = 32;
  int i = 0;
  for (; i < n; i += kStep) {
    const int e = std::min(n, i + kStep);
    int out = 0;
    // The bitwise | evaluates all four tests without branching, which lets the loop run as vector
    // steps.
    for (int j = i; j < e; ++j) out |= (x[j] < x1) | (x[j] > x2) | (y[j] < y1) | (y[j] > y2);
    if (out) break;
  }
  // Whole steps can carry i past the end: n = 40 leaves it at 64, so n is returned. After a break,
  // i still marks the start of the failing block.
  if (i >= n) return n;
  while (i < n && !(x[i] < x1 || x[i] > x2 || y[i] < y1 || y[i] > y2)) ++i;
  return i;
}

int qqoutcod(float x, float y, int* cx, int* cy, int x1, int y1, int x2, int y2) {
  auto code = [](float v, int lo, int hi) {
    // The margin lets an end that to_boundary has just placed on a side code as within despite
    // small rounding, so the clipping loops can settle.
    if (v < static_cast<float>(lo) - kRectTolerance) return 1;
    if (v > static_cast<float>(hi) + kRectTolerance) return 3;
    return 2;
  };
  *cx = code(x, x1, x2);
  *cy = code(y, y1, y2);
  return (*cx != 2) + (*cy != 2);
}

void qqclpcir(PlotContext* ctx, float x1, float y1, float x2, float y2) {
  if (ctx->circle_clip == 1)
    clip_circle(ctx, x1, y1, x2, y2);
  else
    clip_rect(ctx, x1, y1, x2, y2);
}

// Pen code 3 moves and 2 draws. Hidden-line removal takes precedence over shields, and both
// receive the whole piece, while the plain device path needs only its far end.
void qqvisseg(PlotContext* ctx, float x1, float y1, float x2, float y2, int mode) {
  if (mode == -1) return;
  if (mode == 1) qqdline(ctx, x1, y1, 3);
  if (ctx->hidden_lines == 1) {
    qqhorizn(ctx, x1, y1, 3);
    qqhorizn(ctx, x2, y2, 2);
  } else if (ctx->shield_count > 0) {
    qqshline(ctx, x1, y1, x2, y2);
  } else {
    qqdline(ctx, x2, y2, 2);
  }
}

int qqellint(float a, float b, float x1, float y1, float x2, float y2, float* xi, float* yi) {
  // A nearly vertical line has no usable slope, so y is solved directly at x1.
  if (std::fabs(x1 - x2) < kCircleTolerance) {
    const float t = (1.0f - x1 * x1 / (a * a)) * b * b;
    // Written as a negated test so that NaN is rejected along with negative values before the root
    // is taken.
    if (!(t >= 0)) return 0;
    const float root = std::sqrt(t);
    xi[0] = x1;
    yi[0] = root;
    xi[1] = x1;
    yi[1] = -root;
    return t == 0 ? 1 : 2;
  }
  // Putting y = m*x + c into the ellipse gives x^2 + 2*p*x + q = 0, with roots -p ± sqrt(p^2 - q).
  // For a = b = 5 and the line y = 3, p = 0 and q = -16, so the crossings are (4, 3) and (-4, 3).
  const float m = (y2 - y1) / (x2 - x1);
  const float c = y1 - x1 * m;
  const float aa = a * a, bb = b * b;
  const float big_a = aa * m * m + bb;
  const float p = aa * m * c / big_a;
  const float q = (aa * c * c - aa * bb) / big_a;
  const float d = p * p - q;
  if (!(d >= 0)) return 0;
  const float root = std::sqrt(d);
  xi[0] = -p + root;
  xi[1] = -p - root;
  yi[0] = m * xi[0] + c;
  yi[1] = m * xi[1] + c;
  return d == 0 ? 1 : 2;
}

void qqclplin(float* x1, float* y1, float* x2, float* y2, int rx1, int ry1, int rx2, int ry2,
              int* count, int* status) {
  float ax = *x1, ay = *y1, bx = *x2, by = *y2;
  bool moved1 = false, moved2 = false;
  // The cut runs on copies, so a miss leaves the caller's ends, count and status as they were.
  if (!cut(&ax, &ay, &bx, &by, rx1, ry1, rx2, ry2, &moved1, &moved2)) return;
  if (!moved1 && !moved2) {
    *status = 3;
    return;
  }
  if (moved1 && moved2) {
    *x1 = ax, *y1 = ay, *x2 = bx, *y2 = by;
    *count += 2;
  } else if (moved1) {
    *x1 = ax, *y1 = ay;
    *count += 1;
  } else {
    *x1 = *x2 = bx;
    *y1 = *y2 = by;
    *count += 1;
  }
}

void qqclpell(int cx, int cy, float a, float b, float* x, float* y, int* count, int* status) {
  const float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
  auto inside = [&](float px, float py) {
    const float u = px - fx, v = py - fy;
    return u * u / (a * a) + v * v / (b * b) <= 1.0f;
  };
  if (inside(x[0], y[0]) && inside(x[1], y[1])) {
    *status = 3;
    return;
  }
  float xi[2], yi[2];
  const int k = qqellint(a, b, x[0] - fx, y[0] - fy, x[1] - fx, y[1] - fy, xi, yi);
  // With no crossing the arrays keep the segment's ends; with one, only the first entry is
  // replaced.
  for (int i = 0; i < k; ++i) {
    x[i] = xi[i] + fx;
    y[i] = yi[i] + fy;
  }
  *count += k;
}

// The clip window of the current axis system (mode 0) or the one before it
// (mode 1), handed to a device that clips itself.
void qqclip(PlotContext* ctx, int mode) {
  // Lines still pending must be clipped against the old window, so they go out before any clip
  // field changes.
  qqflush(ctx);
  if (ctx->clip_border == 2 || ctx->plane_projection != 0) return;
  const bool none = ctx->clip_mode == 1 || ctx->no_clipping == 1;
  if (mode == 0) {
    // Saved even when clipping is off, before the window is narrowed, so that mode 1 can bring
    // these bounds back.
    ctx->saved_clip[0] = ctx->clip_x1;
    ctx->saved_clip[1] = ctx->clip_y1;
    ctx->saved_clip[2] = ctx->clip_x2;
    ctx->saved_clip[3] = ctx->clip_y2;
    if (none) return;
    if (ctx->clip_mode == 2 || ctx->axis_system_type == 1) {
      ctx->circle_clip = 1;
    } else if (ctx->projection_code >= 30 && ctx->projection_code <= 39 && ctx->map_circle == 1 &&
               ctx->clip_mode == 0) {
      ctx->circle_clip = 1;
    } else {
      ctx->circle_clip = 0;
      // The new window is the overlap of the two: 100 to 900 with axis bounds 200 to 1000 gives
      // 200 to 900.
      ctx->clip_x1 = std::max(ctx->clip_x1, ctx->axis_clip_x1);
      ctx->clip_y1 = std::max(ctx->clip_y1, ctx->axis_clip_y1);
      ctx->clip_x2 = std::min(ctx->clip_x2, ctx->axis_clip_x2);
      ctx->clip_y2 = std::min(ctx->clip_y2, ctx->axis_clip_y2);
    }
  } else {
    if (none) return;
    ctx->clip_x1 = ctx->saved_clip[0];
    ctx->clip_y1 = ctx->saved_clip[1];
    ctx->clip_x2 = ctx->saved_clip[2];
    ctx->clip_y2 = ctx->saved_clip[3];
    // Only the rectangle's bounds are saved; the circle flag is simply cleared.
    ctx->circle_clip = 0;
  }
  // Pixel devices keep a pixel inside a window that has no grace margin.
  const int e = (mode == 0 && ctx->grace_in_force == -1) ? 1 : 0;
  qqdevclip(ctx, ctx->clip_x1, ctx->clip_y1, ctx->clip_x2, ctx->clip_y2, mode, e);
}

}  // namespace vk

// thick.cpp: the parallel outlines of a wide line. Outline k of a width of
// w tenths of a millimetre lies at the half-width 1.5 k, the last at w / 2;
// a single segment becomes a closed box (or stadium with round caps), a
// polyline an outline of two passes, one along each side, and a closed
// polyline two rings.
#include "pen/thick.h"

#include <cmath>

#include "core/context.h"
#include "pen/scanfill.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/pen.h"

namespace vk {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.28319f;
constexpr float kArcStep = 2.5f;  // plot units between arc points

// The outline path: every piece runs from the current point through the
// clipper, so the visible outline is one continuous path.
struct Outline {
  PlotContext* ctx;
  float x = 0, y = 0;

  void start(float px, float py) {
    x = px;
    y = py;
    if (qqinclip(ctx, px, py) == 0) qqdline(ctx, px, py, 3);
  }
  void to(float px, float py) {
    qqclpcir(ctx, x, y, px, py);
    x = px;
    y = py;
  }
};

// A segment moved sideways by d to its left (y pointing up).
struct Offset {
  float x1, y1, x2, y2;
};

float direction(float x1, float y1, float x2, float y2) { return qqatan2(y1 - y2, x2 - x1); }

Offset offset(float x1, float y1, float x2, float y2, float a, float d) {
  const float s = std::sin(a), c = std::cos(a);
  return {x1 - d * s, y1 - d * c, x2 - d * s, y2 - d * c};
}

// The points of one pass, forwards or backwards over the buffer.
struct Points {
  const float* x;
  const float* y;
  int n;
  bool reverse;
  float px(int i) const { return x[reverse ? n - 1 - i : i]; }
  float py(int i) const { return y[reverse ? n - 1 - i : i]; }
};

// The join between the offset segments prev (direction a) and next
// (direction a2): the mitre point when the join is sharp and the mitre is
// within the limit, else nothing (*mitre false).
bool mitre_point(const PlotContext* ctx, const Offset& prev, float a, const Offset& next, float a2,
                 float* mx, float* my) {
  if (ctx->line_join != 0) return false;
  float phi = kPi - a + a2;
  if (phi < 0) phi += kTwoPi;
  if (phi > kTwoPi) phi -= kTwoPi;
  const float h = phi <= kPi ? phi / 2 : kPi - phi / 2;
  const float lw = static_cast<float>(ctx->line_width);
  const float m = h == 0 ? lw : lw / std::sin(h);
  if (!(m <= lw * ctx->miter_limit)) return false;
  const float xa[2] = {prev.x1, prev.x2}, ya[2] = {prev.y1, prev.y2};
  const float xb[2] = {next.x1, next.x2}, yb[2] = {next.y1, next.y2};
  if (qqlinint(xa, ya, xb, yb, mx, my) == 0) {
    *mx = next.x1;
    *my = next.y1;
  }
  return true;
}

// The corner where two offset edges meet: their mitre point, else the end
// of the one and the start of the other (a bevel).
void corner(const PlotContext* ctx, Outline& o, const Offset& prev, float a, const Offset& next, float a2) {
  float mx, my;
  if (mitre_point(ctx, prev, a, next, a2, &mx, &my)) {
    o.to(mx, my);
  } else {
    o.to(prev.x2, prev.y2);
    o.to(next.x1, next.y1);
  }
}

void single_segment(PlotContext* ctx, const float* x, const float* y, float d, float e, bool round) {
  const float a = direction(x[0], y[0], x[1], y[1]);
  const float a2 = direction(x[1], y[1], x[0], y[0]);
  const float s = std::sin(a), c = std::cos(a);
  const float ax = x[0] - e * c - d * s, ay = y[0] + e * s - d * c;
  const float bx = x[1] + e * c - d * s, by = y[1] - e * s - d * c;
  const float cx = x[1] + e * c + d * s, cy = y[1] - e * s + d * c;
  const float dx = x[0] - e * c + d * s, dy = y[0] + e * s + d * c;
  Outline o{ctx};
  o.start(ax, ay);
  o.to(bx, by);
  if (round) qqarc(ctx, x[1], y[1], d, a, &o.x, &o.y);
  o.to(cx, cy);
  o.to(dx, dy);
  if (round) qqarc(ctx, x[0], y[0], d, a2, &o.x, &o.y);
  o.to(ax, ay);
}

// One pass of an open polyline along the left side of its direction.
void open_pass(PlotContext* ctx, Outline& o, const Points& p, float d, float e, bool round, bool first,
               float* fx, float* fy) {
  float a = direction(p.px(0), p.py(0), p.px(1), p.py(1));
  Offset prev = offset(p.px(0), p.py(0), p.px(1), p.py(1), a, d);
  prev.x1 -= e * std::cos(a);
  prev.y1 += e * std::sin(a);
  if (first) {
    *fx = prev.x1;
    *fy = prev.y1;
    o.start(prev.x1, prev.y1);
  } else {
    o.to(prev.x1, prev.y1);
  }
  for (int i = 1; i + 1 < p.n; ++i) {
    const float a2 = direction(p.px(i), p.py(i), p.px(i + 1), p.py(i + 1));
    const Offset next = offset(p.px(i), p.py(i), p.px(i + 1), p.py(i + 1), a2, d);
    corner(ctx, o, prev, a, next, a2);
    prev = next;
    a = a2;
  }
  const float s = std::sin(a), c = std::cos(a);
  const float lx = p.px(p.n - 1), ly = p.py(p.n - 1);
  o.to(lx + e * c - d * s, ly - e * s - d * c);
  if (round) qqarc(ctx, lx, ly, d, a, &o.x, &o.y);
}

// One ring of a closed polyline.
void closed_pass(PlotContext* ctx, const Points& p, float d) {
  Outline o{ctx};
  const int n = p.n;
  float a = direction(p.px(n - 2), p.py(n - 2), p.px(0), p.py(0));
  Offset prev = offset(p.px(n - 2), p.py(n - 2), p.px(0), p.py(0), a, d);
  float fx = 0, fy = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const float a2 = direction(p.px(i), p.py(i), p.px(i + 1), p.py(i + 1));
    const Offset next = offset(p.px(i), p.py(i), p.px(i + 1), p.py(i + 1), a2, d);
    if (i == 0) {
      float mx, my;
      const bool mitre = mitre_point(ctx, prev, a, next, a2, &mx, &my);
      fx = mitre ? mx : prev.x2;
      fy = mitre ? my : prev.y2;
      o.start(fx, fy);
      if (!mitre) o.to(next.x1, next.y1);
    } else {
      corner(ctx, o, prev, a, next, a2);
    }
    prev = next;
    a = a2;
  }
  o.to(fx, fy);
}

}  // namespace

void qqarc(PlotContext* ctx, float xc, float yc, float r, float a, float* px, float* py) {
  const float count = std::trunc(r * kPi / kArcStep);
  if (!(count >= 3)) return;
  const int m = static_cast<int>(count);
  const float step = kPi / static_cast<float>(m + 1);
  for (int i = 1; i <= m; ++i) {
    const float t = a + kPi / 2 - static_cast<float>(i) * step;
    const float x = xc + r * std::cos(t), y = yc - r * std::sin(t);
    qqclpcir(ctx, *px, *py, x, y);
    *px = x;
    *py = y;
  }
}

void qqthklin(PlotContext* ctx, const float* x, const float* y, int n, int width) {
  if (n < 2 || width <= 1) return;
  const float units = ctx->units_factor > 0 ? ctx->units_factor : 1.0f;
  const bool square = ctx->line_cap == 2, round = ctx->line_cap == 1;
  const bool closed = n >= 3 && std::fabs(x[0] - x[n - 1]) < 0.5f && std::fabs(y[0] - y[n - 1]) < 0.5f;
  const int outlines = (width + 1) / 3;
  for (int k = 1; k <= outlines; ++k) {
    const float half = k == outlines ? static_cast<float>(width) / 2 : 1.5f * static_cast<float>(k);
    const float d = half / units;
    if (n == 2) {
      single_segment(ctx, x, y, d, square ? d : 0, round);
    } else if (closed) {
      closed_pass(ctx, Points{x, y, n, false}, d);
      closed_pass(ctx, Points{x, y, n, true}, d);
    } else {
      const float e = square ? d : 0;
      Outline o{ctx};
      float fx = 0, fy = 0;
      open_pass(ctx, o, Points{x, y, n, false}, d, e, round, true, &fx, &fy);
      open_pass(ctx, o, Points{x, y, n, true}, d, e, round, false, &fx, &fy);
      o.to(fx, fy);
    }
  }
}

}  // namespace vk

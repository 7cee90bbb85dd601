// shield_shapes.cpp: the routines that define shielded regions, each
// drawing the region's outline first when a frame is set.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "pen/plane.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/scanfill.h"
#include "pen/shield.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr float kPi = 3.14159265358979f;
// The limit applies to the count the caller passes to shlpol, before repeated points are dropped.
constexpr int kMaxPolygonPoints = 2000;
constexpr int kMaxRadius = 10000;

// The distances of the outlines: 0, 1, ..., f - 1 outwards for f > 0, and
// 0, -1, ..., f + 1 inwards for f < 0 (bounded by the page).
template <typename Draw>
void each_distance(PlotContext* ctx, Draw draw) {
  const int f = ctx->frame_thickness;
  const int limit = ctx->page_width + ctx->page_height + 2;
  // A thickness of 0 gives a count of 0, so nothing is drawn. The limit keeps a huge thickness
  // from looping far beyond the page: with a page of 2970 by 2100 at most 5072 outlines are drawn.
  const int count = std::min(f < 0 ? -f : f, limit);
  for (int i = 0; i < count; ++i) draw(f > 0 ? i : -i);
}

bool outlined(const PlotContext* ctx) {
  return ctx->frame_thickness != 0 && ctx->shield_source == kShieldByProgram;
}

// The origin is added only to the values handed to qqshladd. The outlines are drawn with
// coordinates that do not contain it, so adding it earlier would shift them.
float origin_x(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_x); }
float origin_y(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_y); }

// Angles of the records: radians normalised, in thousandths.
float stored_angle(float radians) { return qqangnrm(radians) * 1000.0f; }

// The closed polygon moved by d to the left of each edge (y pointing up):
// each vertex where its two moved edges meet.
void qqpoloff(PlotContext* ctx, const float* x, const float* y, int n, float d) {
  // The y difference is taken backwards because page y grows downwards. An edge from (0, 0) to (0,
  // -10) gives atan2(10, 0), a quarter turn, which is up.
  const auto angle = [&](int a, int b) { return std::atan2(y[a] - y[b], x[b] - x[a]); };
  const auto vertex = [&](int i, float* vx, float* vy) {
    const int p = (i + n - 1) % n, s = (i + 1) % n;
    // These are the directions of the edges arriving at and leaving vertex i. For an edge running
    // right the angle is 0, so with d = 2 its normal is (0, -2) and the edge moves up the page by
    // 2.
    const float a1 = angle(p, i), a2 = angle(i, s);
    // The left normal of a direction a is (-sin a, cos a) with y up, so
    // (-sin a, -cos a) on the page.
    const float n1x = -std::sin(a1) * d, n1y = -std::cos(a1) * d;
    const float n2x = -std::sin(a2) * d, n2y = -std::cos(a2) * d;
    *vx = x[i] + n1x, *vy = y[i] + n1y;
    // Three cases follow. A path that turns straight back has its moved edges on opposite sides,
    // so the vertex stays where it was. A straight continuation needs only the shift along the
    // first normal. Any other corner uses the crossing of the two moved edges, and keeps the
    // shifted point if qqlinint returns 0.
    const float turn = std::fabs(a1 - a2);
    if (std::fabs(turn - kPi) < 0.001f) {
      *vx = x[i], *vy = y[i];
    } else if (turn >= 0.001f) {
      const float xa[2] = {x[p] + n1x, x[i] + n1x}, ya[2] = {y[p] + n1y, y[i] + n1y};
      const float xb[2] = {x[i] + n2x, x[s] + n2x}, yb[2] = {y[i] + n2y, y[s] + n2y};
      float ix, iy;
      if (qqlinint(xa, ya, xb, yb, &ix, &iy) != 0) *vx = ix, *vy = iy;
    }
  };
  // The loop runs to n inclusive, and i % n brings the last step back to vertex 0, which closes
  // the outline.
  for (int i = 0; i <= n; ++i) {
    float vx, vy;
    vertex(i % n, &vx, &vy);
    if (i == 0)
      qqmove(ctx, vx, vy);
    else
      qqdraw(ctx, vx, vy);
  }
  qqflush(ctx);
}

void add_circle(PlotContext* ctx, int nx, int ny, int nr) {
  // The same order holds for the other shapes: flush, draw the outline between the qqshlsav calls
  // 1 and 2, then add the region. The region is added last, so it is not yet in place while its
  // own outline is drawn.
  qqflush(ctx);
  const int y = qqyflip(ctx, ny);
  if (outlined(ctx)) {
    qqshlsav(ctx, 1);
    each_distance(ctx, [&](int i) {
      // An inward frame can be thicker than the radius. With nr = 3 and a thickness of -5 the
      // radii 3, 2 and 1 are drawn and the distances -3 and -4 are skipped.
      if (nr + i >= 1) qqellarc(ctx, nx, y, nr + i, nr + i, 0, 360, 0, 1, 0);
    });
    qqshlsav(ctx, 2);
  }
  // The record holds the nominal radius; the frame thickness does not change the shielded area.
  const float v[3] = {nx + origin_x(ctx), y + origin_y(ctx), static_cast<float>(nr)};
  qqshladd(ctx, kShieldCircle, v, nullptr, 3);
}

void add_rect(PlotContext* ctx, int nx, int ny, int nw, int nh, float degrees, bool flip) {
  if (nw < 1 || nh < 1) return qqwarni(ctx, 2, std::min(nw, nh));
  qqflush(ctx);
  // The flag decides two things: whether y goes through qqyflip, and whether the record is a
  // rotated rectangle with the angle as fifth value or a plain one with four values.
  const int y = flip ? qqyflip(ctx, ny) : ny;
  if (outlined(ctx)) {
    qqshlsav(ctx, 1);
    qqdrect(ctx, nx, y, nw, nh, ctx->frame_thickness, degrees);
    qqshlsav(ctx, 2);
  }
  const float x1 = nx + origin_x(ctx), y1 = y + origin_y(ctx);
  // The second corner is the last point inside the rectangle, so x1 = 100 with nw = 50 gives 149.
  const float v[5] = {x1, y1, x1 + static_cast<float>(nw) - 1, y1 + static_cast<float>(nh) - 1,
                      stored_angle(degrees * kPi / 180.0f)};
  qqshladd(ctx, flip ? kShieldRotRect : kShieldRect, v, nullptr, flip ? 5 : 4);
}

// Intersection of the line through (x1, y1) at angle a1 with the line
// through (x2, y2) at angle a2 (radians, y pointing up); 0 when parallel.
int qqangint(float x1, float y1, float x2, float y2, float a1, float a2, float* xi, float* yi) {
  if (std::fabs(a1 - a2) < 0.001f) return 0;
  // The tangent grows without bound near the vertical, so a nearly vertical line is handled as a
  // constant x instead of by its slope.
  const bool v1 = std::fabs(std::cos(a1)) <= 0.001f, v2 = std::fabs(std::cos(a2)) <= 0.001f;
  if (v1 && v2) return 0;
  // On the page a line at angle a (y up) has the slope -tan a.
  const float m1 = -std::tan(a1), m2 = -std::tan(a2);
  if (v1) {
    *xi = x1;
    *yi = y2 + m2 * (x1 - x2);
  } else if (v2) {
    *xi = x2;
    *yi = y1 + m1 * (x2 - x1);
  } else {
    // Equal slopes would divide by zero below. As an example, lines through (0, 0) at 45 degrees
    // and (10, 0) at 135 degrees have slopes -1 and 1 and meet at (5, -5), which is above both
    // points on the page.
    if (m1 == m2) return 0;
    *xi = (y2 - y1 + m1 * x1 - m2 * x2) / (m1 - m2);
    *yi = y1 + m1 * (*xi - x1);
  }
  return 1;
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void shlrec(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqgetctx(1, 3, "shlrec");
  if (!ctx) return;
  add_rect(ctx, nx, ny, nw, nh, 0, false);
}

void shlrct(int nx, int ny, int nw, int nh, float angle) {
  PlotContext* ctx = qqgetctx(1, 3, "shlrct");
  if (!ctx) return;
  // A NaN would fail the comparison below and end up in the record, so it is rejected first.
  if (!std::isfinite(angle)) return qqwarnc(ctx, 2);
  if (std::fabs(angle) < 0.001f) return add_rect(ctx, nx, ny, nw, nh, 0, false);
  add_rect(ctx, nx, ny, nw, nh, angle, true);
}

void shlcir(int nx, int ny, int nr) {
  PlotContext* ctx = qqgetctx(1, 3, "shlcir");
  if (!ctx || qqchkrng(ctx, nr, 1, kMaxRadius) != 0) return;
  add_circle(ctx, nx, ny, nr);
}

void shlell(int nx, int ny, int na, int nb, float angle) {
  PlotContext* ctx = qqgetctx(1, 3, "shlell");
  if (!ctx) return;
  if (na < 1 || nb < 1) return qqwarni(ctx, 2, std::min(na, nb));
  if (!std::isfinite(angle)) return qqwarnc(ctx, 2);
  qqflush(ctx);
  const int y = qqyflip(ctx, ny);
  if (outlined(ctx)) {
    qqshlsav(ctx, 1);
    each_distance(ctx, [&](int i) {
      // Both half axes must stay at least 1. With na = 10, nb = 3 and a thickness of -5 only the
      // distances 0, -1 and -2 are drawn.
      if (na + i >= 1 && nb + i >= 1) qqellarc(ctx, nx, y, na + i, nb + i, 0, 360, angle, 1, 0);
    });
    qqshlsav(ctx, 2);
  }
  const float v[5] = {nx + origin_x(ctx), y + origin_y(ctx), static_cast<float>(na), static_cast<float>(nb),
                      stored_angle(angle * kPi / 180.0f)};
  qqshladd(ctx, kShieldEllipse, v, nullptr, 5);
}

void shlpie(int nx, int ny, int nr, float a1, float a2) {
  PlotContext* ctx = qqgetctx(1, 3, "shlpie");
  if (!ctx || qqchkrng(ctx, nr, 1, kMaxRadius) != 0) return;
  if (!std::isfinite(a1) || !std::isfinite(a2)) return qqwarnc(ctx, 2);
  if (std::fabs(a1 - a2) > 360) return add_circle(ctx, nx, ny, nr);
  qqflush(ctx);
  const int y = qqyflip(ctx, ny);
  const float r1 = qqangnrm(a1 * kPi / 180.0f);
  float r2 = qqangnrm(a2 * kPi / 180.0f);
  // The end angle must not lie before the start. Angles normalised to 300 and 60 degrees become
  // 300 and 420, stored as about 5236 and 7330 thousandths.
  if (r2 < r1) r2 += 2 * kPi;
  if (outlined(ctx)) {
    qqshlsav(ctx, 1);
    const float cx = static_cast<float>(nx), cy = static_cast<float>(y);
    each_distance(ctx, [&](int i) {
      const int r = nr + i;
      if (r < 1) return;
      // The arc is lengthened at both ends by the angle that spans i units at radius nr. For nr =
      // 100 and i = 5 that is about 2.86 degrees.
      const float delta = static_cast<float>(i) * 180.0f / (kPi * static_cast<float>(nr));
      const float from = (a1 - delta) * kPi / 180.0f, to = (a2 + delta) * kPi / 180.0f;
      qqellarc(ctx, nx, y, r, r, a1 - delta, a2 + delta, 0, 1, 0);
      const float sx = cx + r * std::cos(from), sy = cy - r * std::sin(from);
      const float ex = cx + r * std::cos(to), ey = cy - r * std::sin(to);
      float ax, ay;
      // The moved sides keep the directions a1 and a2 and pass through the ends of the lengthened
      // arc; their crossing is the moved tip. When there is none, the middle of the two arc ends
      // is used.
      if (qqangint(sx, sy, ex, ey, a1 * kPi / 180.0f, a2 * kPi / 180.0f, &ax, &ay) == 0)
        ax = 0.5f * (sx + ex), ay = 0.5f * (sy + ey);
      qqmove(ctx, ex, ey);
      qqdraw(ctx, ax, ay);
      qqdraw(ctx, sx, sy);
    });
    qqshlsav(ctx, 2);
  }
  const float v[5] = {nx + origin_x(ctx), y + origin_y(ctx), static_cast<float>(nr), r1 * 1000.0f, r2 * 1000.0f};
  qqshladd(ctx, kShieldPie, v, nullptr, 5);
}

void shlpol(const int* nxray, const int* nyray, int n) {
  PlotContext* ctx = qqgetctx(1, 3, "shlpol");
  if (!ctx || qqchkrng(ctx, n, 3, kMaxPolygonPoints) != 0 || !nxray || !nyray) return;
  // One block holds both coordinates, x in the first half and y in the second. It does not throw,
  // so a failed allocation becomes a warning.
  std::unique_ptr<float[]> work(new (std::nothrow) float[2 * static_cast<std::size_t>(n)]);
  if (!work) return qqwarnc(ctx, 53);
  float* x = work.get();
  float* y = x + n;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    // Comparing with the previous input point is enough, because in a run of equal points the
    // first one was kept. A zero-length edge would have no direction for qqpoloff.
    if (m > 0 && nxray[i] == nxray[i - 1] && nyray[i] == nyray[i - 1]) continue;
    x[m] = static_cast<float>(nxray[i]);
    y[m++] = static_cast<float>(qqyflip(ctx, nyray[i]));
  }
  // The polygon is closed implicitly, so a repeated first point at the end is dropped: a square
  // given with 5 points keeps 4.
  if (m > 1 && x[m - 1] == x[0] && y[m - 1] == y[0]) --m;
  if (m < 3) return qqwarni(ctx, 30, m);
  qqflush(ctx);
  if (outlined(ctx)) {
    // The outline keeps the plane projection; only the user
    // transformation is suspended.
    const std::uint8_t kept = ctx->transform_on;
    ctx->transform_on = 0;
    each_distance(ctx, [&](int i) { qqpoloff(ctx, x, y, m, static_cast<float>(i)); });
    ctx->transform_on = kept;
  }
  // The points are changed in place, so this must come after the outline, which needs them without
  // origin and projection.
  for (int i = 0; i < m; ++i) {
    x[i] += origin_x(ctx);
    y[i] += origin_y(ctx);
    if (ctx->plane_projection == 1) qqgrfprj(ctx, &x[i], &y[i]);
  }
  qqshladd(ctx, kShieldPolygon, x, y, m);
}

}  // extern "C"

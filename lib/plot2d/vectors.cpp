// vectors.cpp: single arrows in plot coordinates, fields of arrows in user
// coordinates (scattered, on a grid, or given by start and end points),
// optionally coloured by their length, and the arrow settings vecclr and
// vecopt. The arrows themselves are drawn by qqarrow (arrow.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr int kMaxStyle = 9999;
constexpr int kAxis3d = 3;
constexpr char kOptions[] = "ANGL+SCAL+LENG+SIZE";

bool style_ok(PlotContext* ctx, int style) {
  if (style >= -1 && style <= kMaxStyle) return true;
  qqwarni(ctx, 2, style);
  return false;
}

struct Point {
  double x, y;
};

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Closest pair of the points a[0..n) sorted by x: returns the smallest
// distance below best and leaves the range sorted by y (divide and
// conquer, n log n).
double closest(Point* a, int n, std::vector<Point>& strip, double best) {
  const auto by_y = [](const Point& p, const Point& q) { return p.y < q.y; };
  if (n <= 3) {
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) best = std::min(best, distance(a[i], a[j]));
    std::sort(a, a + n, by_y);
    return best;
  }
  const int m = n / 2;
  const double mid = a[m].x;
  best = closest(a, m, strip, best);
  best = closest(a + m, n - m, strip, best);
  std::inplace_merge(a, a + m, a + n, by_y);
  strip.clear();
  for (int i = 0; i < n; ++i) {
    if (std::fabs(a[i].x - mid) >= best) continue;
    for (auto k = strip.rbegin(); k != strip.rend() && a[i].y - k->y < best; ++k)
      best = std::min(best, distance(a[i], *k));
    strip.push_back(a[i]);
  }
  return best;
}

// The smallest distance between two different points; 0 when there is
// no such pair.
double smallest_distance(std::vector<Point>& pts) {
  const auto by_x = [](const Point& p, const Point& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
  std::sort(pts.begin(), pts.end(), by_x);
  pts.erase(std::unique(pts.begin(), pts.end(), [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; }),
            pts.end());
  if (pts.size() < 2) return 0;
  std::vector<Point> strip;
  strip.reserve(pts.size());
  const double d = closest(pts.data(), static_cast<int>(pts.size()), strip, std::numeric_limits<double>::infinity());
  return std::isfinite(d) ? d : 0;
}

bool inside_scaling(const PlotContext* ctx, float x, float y) {
  const float* r = ctx->user_range;
  return x >= r[0] && x <= r[1] && y >= r[2] && y <= r[3];
}

// One arrow of a field: position (x, y), vector (u, v).
struct Arrow {
  float x, y, u, v;
};

// The field's scale: the set factor, or the one that makes the longest
// vector among the points inside the scaling as long as the smallest
// distance between two of them.
float scale_factor(PlotContext* ctx, const std::vector<Arrow>& arrows) {
  if (ctx->vector_scale > 1e-35f) return ctx->vector_scale;
  double vmax = 0;
  std::vector<Point> pts;
  pts.reserve(arrows.size());
  for (const Arrow& a : arrows) {
    if (!inside_scaling(ctx, a.x, a.y)) continue;
    const double len = std::hypot(static_cast<double>(a.u), static_cast<double>(a.v));
    if (len > vmax) vmax = len;
    pts.push_back({a.x, a.y});
  }
  const double dmin = smallest_distance(pts);
  if (!(vmax > 1e-35) || !(dmin > 1e-35) || !std::isfinite(vmax)) return 1;
  return static_cast<float>(dmin / vmax);
}

bool finite(float a, float b, float c, float d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Draws the arrows of a field in user coordinates: start (x, y), end
// (x + f u, y + f v); by length coloured when vecclr asked for it.
void draw_field(PlotContext* ctx, const std::vector<Arrow>& arrows, float f, int style) {
  const bool by_length = ctx->vector_colour == -2;
  const std::int32_t kept = ctx->current_colour;
  if (by_length && ctx->level == 2) {
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (const Arrow& a : arrows) {
      const float len = std::hypot(a.u, a.v);
      if (len < lo) lo = len;
      if (len > hi) hi = len;
    }
    if (lo <= hi) qqzscale(ctx, lo, hi);
  }
  qqclip(ctx, 0);
  for (const Arrow& a : arrows) {
    float x1, y1, x2, y2;
    qqpos2pt(ctx, a.x, a.y, &x1, &y1);
    qqpos2pt(ctx, a.x + f * a.u, a.y + f * a.v, &x2, &y2);
    if (!finite(x1, y1, x2, y2)) continue;
    if (by_length) qqdcolour(ctx, qqzcolor(ctx, std::hypot(a.u, a.v)));
    qqarrow(ctx, x1, y1, x2, y2, style, 1, 0);
  }
  qqclip(ctx, 1);
  if (by_length) qqdcolour(ctx, kept);
}

// Common checks of the field routines: levels 2..3 and no 3-D axis system.
PlotContext* field_context(const char* name) {
  PlotContext* ctx = qqgetctx(2, 3, name);
  if (ctx && ctx->level == 3 && ctx->axis_system_type == kAxis3d) {
    qqwarnc(ctx, 35);
    return nullptr;
  }
  return ctx;
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void vecclr(int nclr) {
  PlotContext* ctx = qqctxany("vecclr");
  if (nclr < -2) return qqwarni(ctx, 2, nclr);
  ctx->vector_colour = nclr;
}

void vecopt(float x, const char* copt) {
  PlotContext* ctx = qqctxany("vecopt");
  const int k = qqkeyidx(ctx, kOptions, 4, copt);
  if (k == 0) return;
  // NaN fails every range test.
  const bool ok = k == 1 ? (x >= 0 && x <= 90) : k == 2 ? x >= 0 : k == 3 ? (x >= 0 && x <= 1) : x > 0;
  if (!ok || !std::isfinite(x)) return qqwarnc(ctx, 2);
  switch (k) {
    case 1: ctx->head_angle = static_cast<std::int32_t>(x + 0.5f); break;
    case 2: ctx->vector_scale = x; break;
    case 3: ctx->head_length = x; break;
    default: ctx->head_size = x; break;
  }
}

void vector(int nx1, int ny1, int nx2, int ny2, int ivec) {
  PlotContext* ctx = qqgetctx(1, 3, "vector");
  if (!ctx || !style_ok(ctx, ivec)) return;
  qqarrow(ctx, static_cast<float>(nx1), static_cast<float>(qqyflip(ctx, ny1)), static_cast<float>(nx2),
          static_cast<float>(qqyflip(ctx, ny2)), ivec, 0, 0);
}

void vecfld(const float* xv, const float* yv, const float* xp, const float* yp, int n, int ivec) {
  PlotContext* ctx = field_context("vecfld");
  if (!ctx || !style_ok(ctx, ivec)) return;
  if (n < 1) return qqwarni(ctx, 2, n);
  if (!xv || !yv || !xp || !yp || qqlogck2(ctx, xp, yp, n) != 0) return;
  qqchkpts(ctx, xp, yp, n);
  std::vector<Arrow> arrows;
  arrows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) arrows.push_back({xp[i], yp[i], xv[i], yv[i]});
  draw_field(ctx, arrows, scale_factor(ctx, arrows), ivec);
}

void vecmat(const float* xmat, const float* ymat, int nx, int ny, const float* xp, const float* yp, int ivec) {
  PlotContext* ctx = field_context("vecmat");
  if (!ctx || !style_ok(ctx, ivec)) return;
  if (nx < 1) return qqwarni(ctx, 2, nx);
  if (ny < 1) return qqwarni(ctx, 2, ny);
  if (!xmat || !ymat || !xp || !yp) return;
  if (qqlogchk(ctx, xp, nx, 1) != 0 || qqlogchk(ctx, yp, ny, 2) != 0) return;
  std::vector<Arrow> arrows;
  arrows.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(j);
      arrows.push_back({xp[i], yp[j], xmat[k], ymat[k]});
    }
  draw_field(ctx, arrows, scale_factor(ctx, arrows), ivec);
}

void field(const float* x1ray, const float* y1ray, const float* x2ray, const float* y2ray, int n, int ivec) {
  PlotContext* ctx = field_context("field");
  if (!ctx) return;
  if (n < 1) return qqwarni(ctx, 2, n);
  if (!style_ok(ctx, ivec) || !x1ray || !y1ray || !x2ray || !y2ray) return;
  const bool by_length = ctx->vector_colour == -2;
  const std::int32_t kept = ctx->current_colour;
  const auto length = [&](int i) {
    return std::hypot(x2ray[i] - x1ray[i], y2ray[i] - y1ray[i]);
  };
  if (by_length && ctx->level == 2) {
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int i = 0; i < n; ++i) {
      const float len = length(i);
      if (len < lo) lo = len;
      if (len > hi) hi = len;
    }
    if (lo <= hi) qqzscale(ctx, lo, hi);
  }
  qqclip(ctx, 0);
  for (int i = 0; i < n; ++i) {
    const float x[2] = {x1ray[i], x2ray[i]}, y[2] = {y1ray[i], y2ray[i]};
    if (qqlogck2(ctx, x, y, 2) != 0) continue;
    qqchkpts(ctx, x, y, 2);
    float px1, py1, px2, py2;
    qqpos2pt(ctx, x[0], y[0], &px1, &py1);
    qqpos2pt(ctx, x[1], y[1], &px2, &py2);
    if (!finite(px1, py1, px2, py2)) continue;
    if (by_length) qqdcolour(ctx, qqzcolor(ctx, length(i)));
    qqarrow(ctx, px1, py1, px2, py2, ivec, 1, 0);
  }
  qqclip(ctx, 1);
  if (by_length) qqdcolour(ctx, kept);
}

}  // extern "C"

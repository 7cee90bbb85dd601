// ellipse.cpp: every circular and elliptic figure of the library is made by
// one worker, qqellarc: an arc of an ellipse becomes a polygon of segments
// of the circle segment length, outlined through the pen layer and filled
// through the device layer. Also sector, the filled ring sector.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "pen/group.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

namespace {

bool fill_on(const PlotContext* ctx) { return ctx->pattern_type != 0; }

// Start angles of sector within this many turns of zero are kept as given.
constexpr double kSectorTurnsKept = 1000.0;

}  // namespace

// The outline is built around (0, 0) with y pointing down, then rotated by theta and finally moved
// to (xm, ym); the closing through the centre relies on that order. Angles are in degrees and run
// anticlockwise on the page. The dash count and colour found on entry are put back before a normal
// return.
void qqellarc(PlotContext* ctx, int xm, int ym, int a, int b, float alpha, float beta, float theta, int dashed,
              int pie) {
  if (qqchkrng(ctx, a, 1, 0) != 0 || qqchkrng(ctx, b, 1, 0) != 0) return;
  if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(theta)) {
    qqwarnc(ctx, 2);
    return;
  }
  const float rad = ctx->deg_to_rad;
  float al = qqangnrm(alpha * rad), be = qqangnrm(beta * rad);
  // An end at or before the start gets one more turn, so equal angles draw the full figure and 300
  // to 60 degrees runs through 0 as an arc of 120 degrees.
  if (al >= be) be += 6.283185005187988f;
  const float span = be - al;
  const std::int32_t kept_colour = ctx->current_colour;
  const std::int32_t kept_dashes = ctx->dash_count;
  if (dashed == 0) ctx->dash_count = 1;
  const float s = ctx->circle_step > 0 ? ctx->circle_step : 10.0f;
  // Segment count is the arc length on the larger radius over the step: radius 100, a full turn
  // and step 10 give about 62. The cap of 1000 is applied before the conversion to int. A count of
  // zero draws nothing, while 1 to 4 are raised to 5.
  const double nd = std::max(a, b) * static_cast<double>(span) / s;
  int n = nd >= 1000 ? 1000 : qqsatint(nd);
  if (n > 0) {
    n = std::clamp(n, 5, 1000);
    const float step = span / static_cast<float>(n);
    std::vector<float> x, y;
    x.reserve(2 * static_cast<std::size_t>(n) + 4);
    y.reserve(2 * static_cast<std::size_t>(n) + 4);
    // A circle or full ellipse may use t as the curve parameter. On a partial ellipse t must be
    // the true angle seen from the centre, so the radius is solved from the ellipse equation: with
    // a = 200, b = 100 and t = 45 degrees the point is about (89, -89), where the parameter form
    // would give (141, -71).
    const bool round = a == b || span > 6.28f;
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    const auto point = [&](float t) {
      const float c = std::cos(t), sn = std::sin(t);
      if (round) {
        x.push_back(fa * c);
        y.push_back(-fb * sn);
      } else {
        const float r = 1.0f / std::sqrt(c * c / (fa * fa) + sn * sn / (fb * fb));
        x.push_back(r * c);
        y.push_back(-r * sn);
      }
    };
    for (int k = 0; k <= n; ++k) {
      const float t = al + step * static_cast<float>(k);
      if (t > be) break;
      point(t);
    }
    // Rounding can make the loop stop short of be or pass it, so the exact end point is added
    // here; it may repeat the last one.
    point(be);
    const bool filled = fill_on(ctx);
    // A filled partial arc is closed through the centre even when pie is 0, and its outline then
    // shows both radii too.
    if (span < 6.28f && (pie == 1 || filled)) {
      x.push_back(0), y.push_back(0);
      x.push_back(x[0]), y.push_back(y[0]);
    }
    if (std::fabs(theta) > 0.001f) {
      const float c = std::cos(theta * rad), sn = std::sin(theta * rad);
      for (std::size_t k = 0; k < x.size(); ++k) {
        const float px = x[k], py = y[k];
        x[k] = px * c + py * sn;
        y[k] = -px * sn + py * c;
      }
    }
    for (std::size_t k = 0; k < x.size(); ++k) x[k] += static_cast<float>(xm), y[k] += static_cast<float>(ym);
    if (ctx->area_outline == 1) {
      qqmove(ctx, x[0], y[0]);
      for (std::size_t k = 1; k < x.size(); ++k) qqdraw(ctx, x[k], y[k]);
    }
    if (filled) {
      // qqdfill adds the page origin itself.
      qqflush(ctx);
      qqdfill(ctx, x.data(), y.data(), static_cast<int>(x.size()));
    }
  }
  if (dashed == 0) {
    // Pending line work has to go out while the temporary dash count is still in force.
    qqflush(ctx);
    ctx->dash_count = kept_dashes;
  }
  if (ctx->current_colour != kept_colour) qqdcolour(ctx, kept_colour);
}

}  // namespace vk

using namespace vk;

namespace {

// Flips y for the caller's page origin and passes dashed = 1, so the current dash setting applies.
// The group calls must stay paired around the drawing.
void figure(const char* name, int xm, int ym, int a, int b, float alpha, float beta, float theta, int pie = 0) {
  PlotContext* ctx = qqgetctx(1, 3, name);
  if (!ctx) return;
  const bool group = ctx->transparency_auto == 1 && ctx->transparency_alpha != 255;
  if (group) qqgroup(ctx, 1);
  qqellarc(ctx, xm, qqyflip(ctx, ym), a, b, alpha, beta, theta, 1, pie);
  if (group) qqgroup(ctx, 2);
}

}  // namespace

extern "C" {

void circle(int nx, int ny, int nr) { figure("circle", nx, ny, nr, nr, 0, 360, 0); }
void pie(int nx, int ny, int nr, float alpha, float beta) { figure("pie", nx, ny, nr, nr, alpha, beta, 0, 1); }
void ellips(int nx, int ny, int na, int nb) { figure("ellips", nx, ny, na, nb, 0, 360, 0); }
void arcell(int nx, int ny, int na, int nb, float alpha, float beta, float theta) {
  figure("arcell", nx, ny, na, nb, alpha, beta, theta);
}

void sector(int nx, int ny, int nr1, int nr2, float alpha, float beta, int ncol) {
  PlotContext* ctx = qqgetctx(1, 3, "sector");
  if (!ctx) return;
  bool bad = false;
  if (nr2 <= 0) qqwarni(ctx, 51, nr2), bad = true;
  if (nr1 < 0) qqwarni(ctx, 1, nr1), bad = true;
  if (bad) return;
  // NaN angles end here as well, since the comparison fails and NaN differs from everything. Equal
  // angles pass, and infinite ones that pass are caught by the finite test below.
  if (!(beta - alpha > 1e-35f) && beta != alpha) {
    qqwarnc(ctx, 8);
    return;
  }
  if (nr1 > nr2) {
    qqwarnc(ctx, 7);
    return;
  }
  if (!std::isfinite(alpha) || !std::isfinite(beta)) {
    qqwarnc(ctx, 2);
    return;
  }
  // A ring sector shows at most one turn; angles many turns from zero
  // lose their whole turns (in double precision, the span kept), so that
  // every writer gets numbers it can take.
  {
    double a = alpha;
    const double span = std::min(static_cast<double>(beta) - a, 360.0);
    // For example 720000 to 720090 degrees becomes 0 to 90.
    if (std::fabs(a) > kSectorTurnsKept * 360.0) a -= 360.0 * std::floor(a / 360.0);
    alpha = static_cast<float>(a);
    beta = static_cast<float>(a + span);
  }
  const float cx = static_cast<float>(nx + ctx->page_origin_x);
  const float cy = static_cast<float>(qqyflip(ctx, ny) + ctx->page_origin_y);
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->sector) return d->sector(ctx, cx, cy, nr1, nr2, alpha, beta, ncol);
  // The two angles were rounded to float separately, so their difference may come out slightly
  // over 360.
  const float end = beta - alpha > 360 ? alpha + 360 : beta;
  // The polygon goes to qqdfill, which adds the page origin itself.
  const float ox = static_cast<float>(nx), oy = static_cast<float>(qqyflip(ctx, ny));
  const float rad = ctx->deg_to_rad;
  std::vector<float> x, y;
  x.reserve(810), y.reserve(810);
  // One point per degree, then the exact end: 10 to 12.5 gives 10, 11, 12 and 12.5. The size
  // limits here and below keep both arcs within the reserved 810 points.
  for (float t = alpha; t <= end && x.size() < 398; t += 1)
    x.push_back(ox + nr2 * std::cos(t * rad)), y.push_back(oy - nr2 * std::sin(t * rad));
  x.push_back(ox + nr2 * std::cos(end * rad)), y.push_back(oy - nr2 * std::sin(end * rad));
  if (nr1 > 0) {
    // The inner arc runs backwards so that the polygon goes round the ring without crossing
    // itself.
    for (float t = end; t >= alpha && x.size() < 798; t -= 1)
      x.push_back(ox + nr1 * std::cos(t * rad)), y.push_back(oy - nr1 * std::sin(t * rad));
    x.push_back(ox + nr1 * std::cos(alpha * rad)), y.push_back(oy - nr1 * std::sin(alpha * rad));
  } else {
    x.push_back(ox), y.push_back(oy);
  }
  const std::int32_t kept_pattern = ctx->shading_pattern, kept_colour = ctx->current_colour;
  qqflush(ctx);
  qqshdpat(ctx, 16);
  qqdcolour(ctx, ncol);
  qqdfill(ctx, x.data(), y.data(), static_cast<int>(x.size()));
  qqshdpat(ctx, kept_pattern);
  qqdcolour(ctx, kept_colour);
}

void xmove(float x, float y) {
  PlotContext* ctx = qqgetctx(1, 3, "xmove");
  if (!ctx) return;
  // The flip is left out while a user primitive is active; xdraw has to follow the same rule, or
  // the two ends of a line would disagree.
  if (ctx->page_origin_bottom == 1 && ctx->user_primitive_active == 0) y = ctx->page_height - y;
  qqnewpl(ctx, x, y);
}

void xdraw(float x, float y) {
  PlotContext* ctx = qqgetctx(1, 3, "xdraw");
  if (!ctx) return;
  if (ctx->page_origin_bottom == 1 && ctx->user_primitive_active == 0) y = ctx->page_height - y;
  qqxdrawpt(ctx, x, y);
}

}  // extern "C"

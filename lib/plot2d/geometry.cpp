// geometry.cpp: geometry for the caller that draws nothing: points of a
// Bezier curve, the circle through three points and one step of polygon
// clipping at an axis-parallel line. Allowed at every level.
#include <cmath>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

namespace {

// Also the size of the work arrays in bezier, so the range test there guards them.
constexpr int kMaxControlPoints = 21;
constexpr int kMaxBezierPoints = 32000;
// The order of the keys must match the values of Edge, because the index found by qqkeyidx is
// compared with them directly; 0 means no match.
constexpr char kEdges[] = "TOP +LEFT+BOTT+RIGH";
enum Edge : int { kTop = 1, kLeft = 2, kBottom = 3, kRight = 4 };

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

// Writes n points at equal parameter steps 1 / (n - 1). The control points are read again for each
// inner point after output has begun, so the output arrays must not overlap them.
void bezier(const float* xray, const float* yray, int nray, float* x, float* y, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "bezier");
  if (!ctx) return;
  if (nray < 2 || nray > kMaxControlPoints) return qqwarni(ctx, 2, nray);
  if (n < 2 || n > kMaxBezierPoints) return qqwarni(ctx, 2, n);
  if (!xray || !yray || !x || !y) return;
  x[0] = xray[0], y[0] = yray[0];
  x[n - 1] = xray[nray - 1], y[n - 1] = yray[nray - 1];
  const double step = 1.0 / (n - 1);
  double px[kMaxControlPoints], py[kMaxControlPoints];
  for (int j = 1; j < n - 1; ++j) {
    // de Casteljau: repeated interpolation between neighbours.
    const double t = j * step;
    for (int k = 0; k < nray; ++k) px[k] = xray[k], py[k] = yray[k];
    // Working upwards in place is sound because px[k + 1] still holds the value of the previous
    // pass. Values 0, 1, 0 at t = 0.5 become 0.5, 0.5 and then 0.5.
    for (int m = nray - 1; m > 0; --m)
      for (int k = 0; k < m; ++k) {
        px[k] += t * (px[k + 1] - px[k]);
        py[k] += t * (py[k + 1] - py[k]);
      }
    x[j] = static_cast<float>(px[0]);
    y[j] = static_cast<float>(py[0]);
  }
}

// Works relative to the first point, so the radius is simply the distance of the centre from zero.
// Points (0, 0), (2, 0) and (0, 2) give d = 4, centre (1, 1) and radius 1.414. On collinear points
// the outputs stay untouched, and null outputs are skipped.
void circ3p(float x1, float y1, float x2, float y2, float x3, float y3, float* xm, float* ym, float* r) {
  PlotContext* ctx = qqgetctx(0, 3, "circ3p");
  if (!ctx) return;
  const double dx1 = static_cast<double>(x2) - x1, dy1 = static_cast<double>(y2) - y1;
  const double dx2 = static_cast<double>(x3) - x1, dy2 = static_cast<double>(y3) - y1;
  const double d = dy2 * dx1 - dx2 * dy1;
  // NaN fails the test too: no circle is reported for it.
  if (!(std::fabs(d) >= 1e-35)) return qqwarn(ctx, 102, "Points are collinear");
  const double q1 = dx1 * dx1 + dy1 * dy1, q2 = dx2 * dx2 + dy2 * dy2, f = 0.5 / d;
  const double cx = (dy2 * q1 - dy1 * q2) * f, cy = (dx1 * q2 - dx2 * q1) * f;
  if (xm) *xm = static_cast<float>(cx + x1);
  if (ym) *ym = static_cast<float>(cy + y1);
  if (r) *r = static_cast<float>(std::sqrt(cx * cx + cy * cy));
}

int polclp(const float* xray, const float* yray, int n, float* xout, float* yout, int nmax, float xv,
           const char* cedge) {
  PlotContext* ctx = qqgetctx(0, 3, "polclp");
  if (!ctx) return 0;
  const int edge = qqkeyidx(ctx, kEdges, 4, cedge);
  if (edge == 0) return 0;
  if (n < 1 || nmax < 1) {
    qqwarni(ctx, 2, n < 1 ? n : nmax);
    return 0;
  }
  if (!xray || !yray || !xout || !yout) return 0;
  const bool horizontal = edge == kTop || edge == kBottom;
  // Points exactly on the line count as inside for all four edges.
  const auto in = [&](int i) {
    switch (edge) {
      case kTop: return yray[i] <= xv;
      case kBottom: return yray[i] >= xv;
      case kLeft: return xray[i] >= xv;
      default: return xray[i] <= xv;
    }
  };
  int m = 0;
  const auto put = [&](float px, float py) {
    if (m >= nmax) return false;
    xout[m] = px, yout[m++] = py;
    return true;
  };
  // Called only when one end is inside and the other outside, so the two differ in the clipped
  // coordinate and the line is really crossed.
  const auto crossing = [&](int p, int i) {
    return horizontal ? put(qqxaty(xray[p], yray[p], xray[i], yray[i], xv), xv)
                      : put(xv, qqyatx(xray[p], yray[p], xray[i], yray[i], xv));
  };
  // Starts with the closing edge from the last point to the first. Clipping the square (0,0),
  // (10,0), (10,10), (0,10) with RIGH at 5 yields (0,0), (5,0), (5,10), (0,10).
  for (int i = 0, p = n - 1; i < n; p = i++) {
    const bool now = in(i), before = in(p);
    bool ok = true;
    if (now && before) {
      ok = put(xray[i], yray[i]);
    } else if (now) {
      ok = crossing(p, i) && put(xray[i], yray[i]);
    } else if (before) {
      ok = crossing(p, i);
    }
    if (!ok) {
      qqwarn(ctx, 112, "Too many points");
      // Points already stored stay in the output arrays, but the count of 0 tells the caller to
      // ignore them.
      return 0;
    }
  }
  return m;
}

}  // extern "C"

// regression.cpp: error bars at data points and the least-squares
// regression line with its correlation coefficient.
#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/clip.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

using namespace vk;

extern "C" {

// Draws point by point: the symbol first, then the bar and its two caps. e1ray holds the distances
// down or left of the point, e2ray those up or right, both in user units.
void errbar(const float* xray, const float* yray, const float* e1ray, const float* e2ray, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "errbar");
  if (!ctx) return;
  if (n < 1 || !xray || !yray || !e1ray || !e2ray) return qqwarni(ctx, 2, n);
  // A nonzero result ends the call before anything is drawn.
  if (qqlogck2(ctx, xray, yray, n) != 0) return;
  qqchkpts(ctx, xray, yray, n);
  // Paired with the call that passes 1 after the loop. A return added in between would skip that
  // second call.
  qqclip(ctx, 0);
  // Half the length of a cap, in whole plot units: a symbol size of 20 gives 6, so the cap runs
  // from 6 before the bar to 6 after it.
  const int cap = ctx->symbol_size / 3;
  const bool vertical = ctx->bar_kind == 0;
  for (int i = 0; i < n; ++i) {
    // Points are left out as NaN only when nan_mode is 1; see qqisnan.
    if (qqisnan(ctx, xray[i]) || qqisnan(ctx, yray[i])) continue;
    float px, py;
    qqu2plot(ctx, xray[i], yray[i], &px, &py);
    const int ix = qqsatrnd(px), iy = qqsatrnd(py);
    const int symbol = ctx->marker_symbol;
    // A negative symbol number means no marker, and the bar is drawn alone.
    if (symbol >= 0) {
      const std::int32_t kept = ctx->current_colour;
      // A marker colour of -1 means the current colour. Any other is set for the symbol only and
      // then put back, so the bar keeps the colour in force at the call.
      const bool own = ctx->marker_colour != -1;
      if (own) qqdcolour(ctx, ctx->marker_colour);
      qqdcirc(ctx, symbol, ix, iy);
      if (own) qqdcolour(ctx, kept);
    }
    float lx, ly, hx, hy;
    // Both coordinates are shifted at once and only one is used below. On rectangular axes each
    // plot coordinate depends on its own user coordinate alone, so one pair of calls serves both
    // bar directions.
    qqu2plot(ctx, xray[i] - e1ray[i], yray[i] - e1ray[i], &lx, &ly);
    qqu2plot(ctx, xray[i] + e2ray[i], yray[i] + e2ray[i], &hx, &hy);
    if (vertical) {
      const int yl = qqsatrnd(ly), yh = qqsatrnd(hy);
      qqsegmnt(ctx, ix, yl, ix, yh);
      qqsegmnt(ctx, ix - cap, yl, ix + cap, yl);
      qqsegmnt(ctx, ix - cap, yh, ix + cap, yh);
    } else {
      const int xl = qqsatrnd(lx), xh = qqsatrnd(hx);
      qqsegmnt(ctx, xl, iy, xh, iy);
      qqsegmnt(ctx, xl, iy - cap, xl, iy + cap);
      qqsegmnt(ctx, xh, iy - cap, xh, iy + cap);
    }
  }
  qqflush(ctx);
  qqclip(ctx, 1);
}

// The sums are taken in double precision: single-precision sums of many
// points lose the digits that the fit is made of.
void linfit(const float* xray, const float* yray, int n, float* a, float* b, float* r, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "linfit");
  if (!ctx) return;
  // NONE is 1 and only computes, ALL is 2 and draws points and line, LINE is 3 and draws the line
  // alone.
  const int mode = qqkeyidx(ctx, "NONE+ALL +LINE", 3, copt);
  if (mode == 0) return;
  if (n < 2 || !xray || !yray) return qqwarni(ctx, 2, n);
  // Computing alone gets by with the wider range asked for above; drawing makes this second,
  // narrower request.
  if (mode != 1 && !qqgetctx(2, 3, "linfit")) return;
  // Equality is tested on the input itself, because a rounded mean can leave tiny nonzero
  // deviations even when all values are the same.
  bool x_equal = true, y_equal = true;
  double sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    sx += xray[i];
    sy += yray[i];
    x_equal = x_equal && xray[i] == xray[0];
    y_equal = y_equal && yray[i] == yray[0];
  }
  // Equal x values would make sxx zero and the slope a division by zero. The results a, b and r
  // are left unwritten.
  if (x_equal) return qqwarn(ctx, 2, "All x values are equal: no regression line");
  const double mx = sx / n, my = sy / n;
  // Sums of deviations from the means. For x 1, 2, 3 and y 2, 4, 6 they are 2, 8 and 4, which
  // gives slope 2, intercept 0 and correlation 1.
  double sxx = 0, syy = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    const double dx = xray[i] - mx, dy = yray[i] - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  double slope, intercept, corr;
  if (y_equal) {
    // Every point lies on the horizontal line through them: a perfect fit.
    slope = 0, intercept = yray[0], corr = 1;
  } else {
    slope = sxy / sxx;
    intercept = my - slope * mx;
    // Taking the roots separately keeps the product of two very large or very small sums from
    // overflowing or vanishing.
    corr = sxy / (std::sqrt(sxx) * std::sqrt(syy));
  }
  if (a) *a = static_cast<float>(slope);
  if (b) *b = static_cast<float>(intercept);
  if (r) *r = static_cast<float>(corr);
  if (mode == 1) return;
  // marker_step is changed for the curve calls below and must be put back at the end, since it is
  // the user's own setting.
  const std::int32_t step = ctx->marker_step;
  if (mode == 2) {
    ctx->marker_step = -1;
    curve(xray, yray, n);
  }
  const float lx[2] = {xray[0], xray[n - 1]};
  const float ly[2] = {static_cast<float>(slope * lx[0] + intercept), static_cast<float>(slope * lx[1] + intercept)};
  ctx->marker_step = 0;
  curve(lx, ly, 2);
  ctx->marker_step = step;
}

}  // extern "C"

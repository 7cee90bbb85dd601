// spline.cpp: interpolating B-splines by de Boor's method (knots, the
// collocation band system, evaluation), the spline curve modes of curve and
// the public spline that returns the interpolated points.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "plot2d/plot2d.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr int kMaxOrder = 11;  // degree 10

// Values of the K B-splines that are non-zero at x in the knot interval
// left (1-based), by the recurrence of de Boor's BSPLVB.
void basis(const float* t, int k, float x, int left, float* values) {
  float dl[kMaxOrder], dr[kMaxOrder];
  values[0] = 1;
  for (int j = 1; j < k; ++j) {
    // With left counted from 1 and t from 0, dr[j - 1] is the distance from x to the j-th knot on
    // the right and dl[j - 1] that to the j-th on the left.
    dr[j - 1] = t[left + j - 1] - x;
    dl[j - 1] = x - t[left - j];
    float saved = 0;
    // Each pass raises the order by one: every old value is split between two neighbours and saved
    // carries the share of the next one. The values keep the sum 1; halfway between evenly spaced
    // knots order 2 gives 0.5 and 0.5. The interval at left must not be empty, or the first
    // division is by zero.
    for (int i = 1; i <= j; ++i) {
      const float term = values[i - 1] / (dr[i - 1] + dl[j - i]);
      values[i - 1] = saved + dr[i - 1] * term;
      saved = dl[j - i] * term;
    }
    values[j] = saved;
  }
}

// The drawing and the public routine share the samples: the first and the
// last data point exactly, m - 1 evenly spaced samples between them.
struct Samples {
  // t holds the knots and c the coefficients. For a parametric curve c belongs to x, d to y, and s
  // holds the parameter of each data point; otherwise c belongs to y and d stays empty.
  std::vector<float> t, c, d, s;
  int n = 0, k = 0;
  bool parametric = false;
};

// Knots and coefficients; 0 or the warning code (32, 38, 53).
int prepare(PlotContext* ctx, const float* x, const float* y, int n, int k, bool parametric, Samples* out) {
  try {
    out->t.assign(static_cast<std::size_t>(n) + k + 20, 0);
    out->c.assign(static_cast<std::size_t>(n), 0);
    out->s.assign(static_cast<std::size_t>(n), 0);
    if (parametric) out->d.assign(static_cast<std::size_t>(n), 0);
    // Work space for the band matrix, 2k - 1 rows for each of the n columns, needed only while the
    // coefficients are computed.
    std::vector<float> q(static_cast<std::size_t>(2 * k - 1) * n);
    out->n = n, out->k = k, out->parametric = parametric;
    if (!parametric) {
      // The x values must rise strictly. The negated comparison also catches NaN.
      for (int i = 0; i + 1 < n; ++i)
        if (!(x[i] < x[i + 1])) return 32;
      qqknots(x, n, k, out->t.data());
      if (qqbspcoe(x, y, out->t.data(), n, k, q.data(), out->c.data()) != 1) return 38;
      return 0;
    }
    // The parameter is the length of the straight path so far: the points (0, 0), (3, 4) and (3,
    // 10) get 0, 5 and 11. This lets x run backwards.
    out->s[0] = 0;
    for (int i = 1; i < n; ++i) {
      const double dx = x[i] - x[i - 1], dy = y[i] - y[i - 1];
      out->s[i] = out->s[i - 1] + static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
    qqknots(out->s.data(), n, k, out->t.data());
    if (qqbspcoe(out->s.data(), x, out->t.data(), n, k, q.data(), out->c.data()) != 1) return 38;
    // The matrix is built again for y, because the call before left its factors in q.
    if (qqbspcoe(out->s.data(), y, out->t.data(), n, k, q.data(), out->d.data()) != 1) return 38;
  } catch (const std::bad_alloc&) {
    return 53;
  }
  (void)ctx;
  return 0;
}

void warn(PlotContext* ctx, int code) {
  if (code == 53 || code == 32 || code == 38) qqwarnc(ctx, code);
}

// Sample j of m (1 .. m-1) into (u, v).
void sample(const PlotContext* ctx, const Samples& sp, const float* x, int j, int m, int* hint, float* u,
            float* v) {
  const int n = sp.n, k = sp.k;
  if (!sp.parametric) {
    const bool logx = ctx->axis_log[0] == 1;
    // On a logarithmic x axis the samples are evenly spaced in the exponent: from 1 to 100 with m
    // = 2 the middle sample is at 10.
    const double a = logx ? std::log10(x[0]) : x[0];
    const double h = ((logx ? std::log10(x[n - 1]) : x[n - 1]) - a) / m;
    double uu = a + h * j;
    if (logx) uu = std::pow(10.0, uu);
    *u = static_cast<float>(uu);
    *v = qqbspval(sp.t.data(), sp.c.data(), n, k, *u, 0, hint);
  } else {
    const double h = (static_cast<double>(sp.s[n - 1]) - sp.s[0]) / m;
    const float r = static_cast<float>(sp.s[0] + h * j);
    *u = qqbspval(sp.t.data(), sp.c.data(), n, k, r, 0, hint);
    *v = qqbspval(sp.t.data(), sp.d.data(), n, k, r, 0, hint);
  }
}

}  // namespace

// Fills n + k knots and needs n >= k. The first k equal the first site. An even order puts the
// inner knots on sites, an odd one halfway between two: for k = 4, t[4] is tau[2], and for k = 3,
// t[3] is the mean of tau[1] and tau[2].
void qqknots(const float* tau, int n, int k, float* t) {
  for (int i = 0; i < k; ++i) t[i] = tau[0];
  for (int i = k; i < n; ++i) {
    if (k % 2 == 0)
      t[i] = tau[i - k / 2];
    else
      t[i] = (tau[i - (k + 1) / 2] + tau[i - (k - 1) / 2]) / 2;
  }
  // The end knots lie just beyond the last site, so that it falls inside
  // the last interval; where 1e-7 is lost to rounding, the next float.
  float end = tau[n - 1] + 1e-7f;
  if (!(end > tau[n - 1])) end = std::nextafter(tau[n - 1], HUGE_VALF);
  for (int i = n; i < n + k; ++i) t[i] = end;
}

// Factors a band matrix in place without exchanging rows. Element (r, c) of the full matrix is
// kept in column c at row middle + r - c, so the diagonal lies in row middle. Returns 1, or 2 when
// a pivot is zero.
int qqbandlu(float* q, int rows, int n, int below, int above) {
  const auto w = [&](int r, int c) -> float& { return q[static_cast<std::size_t>(c - 1) * rows + (r - 1)]; };
  const int middle = above + 1;
  for (int i = 1; i < n; ++i) {
    const float pivot = w(middle, i);
    if (pivot == 0) return 2;
    const int jmax = std::min(below, n - i);
    // The multipliers replace the elements they eliminate; qqbandsol needs them there.
    for (int j = 1; j <= jmax; ++j) w(middle + j, i) /= pivot;
    const int kmax = std::min(above, n - i);
    for (int k = 1; k <= kmax; ++k) {
      const int midmk = middle - k;
      const float factor = w(midmk, i + k);
      // This is the usual elimination step, A(i+j, i+k) less A(i+j, i) times A(i, i+k), written in
      // band positions.
      for (int j = 1; j <= jmax; ++j) w(midmk + j, i + k) -= w(middle + j, i) * factor;
    }
  }
  return n >= 1 && w(middle, n) != 0 ? 1 : 2;
}

// Solves with the factors left by qqbandlu, which must have returned 1, and with the same sizes.
// The right side b is replaced by the solution: first forward with the multipliers, then backward
// with the upper part.
void qqbandsol(const float* q, int rows, int n, int below, int above, float* b) {
  const auto w = [&](int r, int c) { return q[static_cast<std::size_t>(c - 1) * rows + (r - 1)]; };
  const int middle = above + 1;
  for (int i = 1; i < n; ++i) {
    const int jmax = std::min(below, n - i);
    for (int j = 1; j <= jmax; ++j) b[i + j - 1] -= b[i - 1] * w(middle + j, i);
  }
  for (int i = n; i >= 2; --i) {
    b[i - 1] /= w(middle, i);
    const int jmax = std::min(above, i - 1);
    for (int j = 1; j <= jmax; ++j) b[i - j - 1] -= b[i - 1] * w(middle - j, i);
  }
  if (n >= 1) b[0] /= w(middle, 1);
}

// Finds the coefficients c for which the spline passes through g at the sites tau. It returns 1 on
// success and 2 otherwise; q needs (2k - 1) * n elements and ends up holding the factors.
int qqbspcoe(const float* tau, const float* g, const float* t, int n, int k, float* q, float* c) {
  if (n < 1 || k < 1 || k > kMaxOrder) return 2;
  const int rows = 2 * k - 1;
  std::fill(q, q + static_cast<std::size_t>(rows) * n, 0.0f);
  // 1-based knots and sites as in the classical formulation.
  const auto tk = [&](int m) { return t[m - 1]; };
  // The sites rise, so the knot interval only moves forward from one row to the next.
  int left = k;
  float values[kMaxOrder];
  for (int i = 1; i <= n; ++i) {
    const float taui = tau[i - 1];
    const int bound = std::min(i + k, n + 1);
    left = std::max(left, i);
    if (taui < tk(left)) return 2;
    // Site i must lie where B-spline i is non-zero, or the system has no unique solution. At the
    // bound the step is taken back, and a site exactly on the upper knot is still accepted.
    while (taui >= tk(left + 1)) {
      ++left;
      if (left < bound) continue;
      --left;
      if (taui > tk(left + 1)) return 2;
      break;
    }
    basis(t, k, taui, left, values);
    for (int m = 0; m < k; ++m) {
      const int col = left - k + m;  // 0-based column of B_{left-k+1+m}
      // The diagonal is at row k - 1 counted from 0, matching the middle row of qqbandlu; for k =
      // 4 that is row 3 of 7.
      const int row = (k - 1) + (i - 1) - col;
      if (row < 0 || row >= rows || col < 0 || col >= n) continue;
      q[static_cast<std::size_t>(col) * rows + row] = values[m];
    }
  }
  if (qqbandlu(q, rows, n, k - 1, k - 1) != 1) return 2;
  std::copy(g, g + n, c);
  qqbandsol(q, rows, n, k - 1, k - 1, c);
  return 1;
}

int qqknotidx(const float* t, int count, float x, int* left, int hint) {
  // 1-based: the largest l in 1 .. count-1 with t(l) <= x.
  if (!(x >= t[0])) {
    *left = 1;
    return -1;
  }
  // An x equal to the last knot already counts as outside, which is why qqknots places the end
  // knots beyond the last site.
  if (x >= t[count - 1]) {
    *left = count - 1;
    return 1;
  }
  // The search starts at the hint and doubles its step until x is enclosed, so nearby queries in
  // succession stay cheap.
  int lo = std::clamp(hint, 1, count - 1), hi;
  if (t[lo - 1] <= x) {
    int step = 1;
    hi = lo + step;
    while (hi < count && t[hi - 1] <= x) {
      lo = hi;
      step *= 2;
      hi = lo + step;
    }
    hi = std::min(hi, count);
  } else {
    hi = lo;
    int step = 1;
    lo = hi - step;
    while (lo > 1 && t[lo - 1] > x) {
      hi = lo;
      step *= 2;
      lo = hi - step;
    }
    lo = std::max(lo, 1);
  }
  // Here t(lo) <= x < t(hi) holds, and halving keeps it until the two are neighbours.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (t[mid - 1] <= x)
      lo = mid;
    else
      hi = mid;
  }
  *left = lo;
  return 0;
}

// Returns the d-th derivative at x, with d = 0 for the value itself, and 0 outside the knots. The
// interval found is written to hint for the next call.
float qqbspval(const float* t, const float* c, int n, int k, float x, int d, int* hint) {
  if (d >= k || k < 1 || k > kMaxOrder || n < 1) return 0;
  int i = 1;
  const int flag = qqknotidx(t, n + k, x, &i, hint ? *hint : 1);
  if (hint) *hint = std::max(i, 1);
  if (flag != 0) return 0;
  if (k == 1) return (i >= 1 && i <= n) ? c[i - 1] : 0;
  const auto tk = [&](int m) { return t[m - 1]; };
  float aj[kMaxOrder + 1], dm[kMaxOrder + 1], dp[kMaxOrder + 1];
  const int km1 = k - 1;
  int jcmin = 1;
  const int imk = i - k;
  // Near the left end fewer than k coefficients exist. The missing ones count as zero and the last
  // valid distance is repeated: for k = 4 and i = 2, aj[1] and aj[2] are zero and the copy starts
  // at 3.
  if (imk < 0) {
    jcmin = 1 - imk;
    for (int j = 1; j <= i; ++j) dm[j] = x - tk(i + 1 - j);
    for (int j = i; j <= km1; ++j) aj[k - j] = 0, dm[j] = dm[i];
  } else {
    for (int j = 1; j <= km1; ++j) dm[j] = x - tk(i + 1 - j);
  }
  int jcmax = k;
  const int nmi = n - i;
  // The right end is treated in the same way, with the missing coefficients behind jcmax.
  if (nmi < 0) {
    jcmax = k + nmi;
    for (int j = 1; j <= jcmax; ++j) dp[j] = tk(i + j) - x;
    for (int j = jcmax; j <= km1; ++j) aj[j + 1] = 0, dp[j] = dp[jcmax];
  } else {
    for (int j = 1; j <= km1; ++j) dp[j] = tk(i + j) - x;
  }
  for (int jc = jcmin; jc <= jcmax; ++jc) aj[jc] = c[imk + jc - 1];
  // Each pass replaces the coefficients by scaled differences, giving those of the next derivative
  // with one fewer element.
  for (int j = 1; j <= d; ++j) {
    const int kmj = k - j;
    int ilo = kmj;
    for (int jj = 1; jj <= kmj; ++jj, --ilo)
      aj[jj] = ((aj[jj + 1] - aj[jj]) / (dm[ilo] + dp[jj])) * static_cast<float>(kmj);
  }
  // The remaining passes blend neighbouring coefficients by their knot distances until a single
  // value is left in aj[1].
  for (int j = d + 1; j <= km1; ++j) {
    const int kmj = k - j;
    int ilo = kmj;
    for (int jj = 1; jj <= kmj; ++jj, --ilo)
      aj[jj] = (aj[jj + 1] * dm[ilo] + aj[jj] * dp[jj]) / (dm[ilo] + dp[jj]);
  }
  return aj[1];
}

void qqcrvspl(PlotContext* ctx, const float* x, const float* y, int n) {
  const int k = ctx->spline_degree + 1, m = ctx->spline_points;
  if (n < k) {
    qqwarni(ctx, 31, n);
    return;
  }
  Samples sp;
  const int code = prepare(ctx, x, y, n, k, ctx->curve_mode == 4, &sp);
  if (code != 0) {
    warn(ctx, code);
    return;
  }
  const bool logy = !sp.parametric && ctx->axis_log[1] == 1;
  const auto to_plot = [&](float u, float v, bool first) {
    float px, py;
    qqu2plot(ctx, u, v, &px, &py);
    if (first)
      qqmove(ctx, px, py);
    else
      qqdraw(ctx, px, py);
  };
  // The ends are drawn from the data itself, so rounding in the evaluation cannot move them.
  to_plot(x[0], y[0], true);
  int hint = 1;
  for (int j = 1; j < m; ++j) {
    float u, v;
    sample(ctx, sp, x, j, m, &hint, &u, &v);
    // A spline can dip to zero or below between positive points, where a logarithmic axis has no
    // position, so a small positive value is used.
    if (logy && v <= 0) v = 1e-6f;
    to_plot(u, v, false);
  }
  to_plot(x[n - 1], y[n - 1], false);
}

}  // namespace vk

using namespace vk;

extern "C" void splmod(int k, int n) {
  PlotContext* ctx = qqctxany("splmod");
  // Both checks run before the test, so two bad arguments are both examined and neither setting is
  // changed.
  const int bad_n = qqchkrng(ctx, n, 5, 30000);
  const int bad_k = qqchkrng(ctx, k, 2, 10);
  if (bad_n + bad_k != 0) return;
  ctx->spline_degree = k;
  ctx->spline_points = n;
}

extern "C" void spline(const float* xray, const float* yray, int n, float* xsray, float* ysray, int* nspl) {
  PlotContext* ctx = qqgetctx(1, 3, "spline");
  if (!ctx || !xray || !yray || !xsray || !ysray) return;
  const int k = ctx->spline_degree + 1, m = ctx->spline_points;
  // The work space for the band matrix is limited to 1000 elements here: a cubic has 7 rows, so
  // 142 points pass and 143 do not.
  if (n < k || static_cast<long long>(2 * k - 1) * n > 1000) {
    qqwarni(ctx, 31, n);
    return;
  }
  // Samples spaced on a logarithmic x axis need positive x values.
  if (ctx->curve_mode != 4 && ctx->axis_log[0] == 1 && std::any_of(xray, xray + n, [](float v) { return !(v > 0); })) {
    qqwarnc(ctx, 27);
    return;
  }
  Samples sp;
  const int code = prepare(ctx, xray, yray, n, k, ctx->curve_mode == 4, &sp);
  if (code != 0) {
    warn(ctx, code);
    return;
  }
  // The caller's arrays need room for spline_points + 1 values, since both end points are stored
  // besides the m - 1 samples between them.
  xsray[0] = xray[0], ysray[0] = yray[0];
  int hint = 1;
  for (int j = 1; j < m; ++j) sample(ctx, sp, xray, j, m, &hint, &xsray[j], &ysray[j]);
  xsray[m] = xray[n - 1], ysray[m] = yray[n - 1];
  if (nspl) *nspl = m + 1;
}

// numeric.cpp: computing routines on the caller's arrays: sortr1, moment,
// histog, txture and the byte swaps, with the monotony check of coordinate
// arrays.
#include "core/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "velorc.h"

namespace vk {

// Sorts, summarises and rewrites arrays that the caller owns, keeping no state between calls. The
// sort at the top serves both sortr1 and histog, which needs equal values side by side before it
// can count them. sortr1, moment and histog fetch the context first and stop when it is null,
// while txture and the byte swaps work without one and return quietly on a null array.
void qqsortr(float* x, int n, int descending) {
  if (!x || n < 2) return;
  // NaNs compare false with everything, which no sort may be given: they
  // are moved behind the numbers first and the numbers sorted alone.
  float* end = std::stable_partition(x, x + n, [](float v) { return !std::isnan(v); });
  if (descending)
    std::sort(x, end, [](float a, float b) { return a > b; });
  else
    std::sort(x, end);
}

// Equal ends count as falling, so 1, 2, 1 fails at its first step. The negated comparisons make a
// NaN fail as well, and the scan stops at the first bad step, giving one warning.
int qqmonchk(PlotContext* ctx, const float* a, int n) {
  if (!a || n < 2) return 0;
  const bool falling = a[n - 1] <= a[0];
  for (int i = 1; i < n; ++i) {
    if (falling ? !(a[i] < a[i - 1]) : !(a[i] > a[i - 1])) {
      qqwarn(ctx, 124, "Arrays must be monoton");
      return 1;
    }
  }
  return 0;
}

}  // namespace vk

using namespace vk;

extern "C" {

void sortr1(float* xray, int n, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "sortr1");
  if (!ctx) return;
  // Only the first letter decides; a null option becomes a zero character and so ends in the
  // warning.
  const char c = copt ? copt[0] : '\0';
  if (c != 'A' && c != 'a' && c != 'D' && c != 'd') {
    qqwarns(ctx, 2, copt ? copt : "");
    return;
  }
  qqsortr(xray, n, c == 'D' || c == 'd');
}

float moment(const float* xray, int n, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "moment");
  if (!ctx) return 0;
  if (n < 2) {
    qqwarn(ctx, 106, "n must be greater than 1");
    return 0;
  }
  const int k = qqkeyidx(ctx, "MEAN+AVER+VARI+STAN+THIR+FOUR", 6, copt);
  if (k == 0 || !xray) return 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += xray[i];
  const double m = sum / n;
  if (k == 1) return static_cast<float>(m);
  if (k == 2) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += std::fabs(xray[i] - m);
    return static_cast<float>(s / n);
  }
  double v = 0;
  for (int i = 0; i < n; ++i) v += (xray[i] - m) * (xray[i] - m);
  // The variance divides by n - 1, the other means by n: for 1, 2, 3, 4 the mean is 2.5, AVER
  // gives 1 and VARI gives 5 / 3.
  v /= n - 1;
  if (k == 3) return static_cast<float>(v);
  const double s = std::sqrt(v);
  if (k == 4) return static_cast<float>(s);
  // Equal values make s zero, and the standardised moments below divide by it.
  if (s == 0) {
    qqwarn(ctx, 107, "Variance = 0. Value cannot be calculated");
    return 0;
  }
  double r = 0;
  for (int i = 0; i < n; ++i) {
    const double z = (xray[i] - m) / s;
    r += k == 5 ? z * z * z : z * z * z * z;
  }
  r /= n;
  return static_cast<float>(k == 5 ? r : r - 3);
}

void histog(const float* xray, int n, float* xhray, float* yhray, int* nh) {
  PlotContext* ctx = qqgetctx(0, 3, "histog");
  if (!ctx) return;
  if (n < 1) {
    qqwarni(ctx, 2, n);
    return;
  }
  if (!xray || !xhray || !yhray) return;
  std::copy(xray, xray + n, xhray);
  qqsortr(xhray, n, 0);
  int m = 0;
  yhray[0] = 1;
  // Since m never passes i, the sorted copy can be compacted in place: 3, 1, 3 sorts to 1, 3, 3
  // and leaves xhray 1, 3, yhray 1, 2 and nh 2.
  for (int i = 1; i < n; ++i) {
    if (xhray[i] == xhray[m]) {
      yhray[m] += 1;
    } else {
      xhray[++m] = xhray[i];
      yhray[m] = 1;
    }
  }
  if (nh) *nh = m + 1;
}

void txture(int* imat, int nx, int ny) {
  if (!imat || nx < 1 || ny < 1) return;
  // The minimal standard generator, restarted at every call so that the
  // same matrix results each time.
  std::uint64_t s = 1;
  const std::size_t count = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  for (std::size_t i = 0; i < count; ++i) {
    // The product needs 64 bits. The second state, 282475249, scales to about 0.1315 and is stored
    // as 34.
    s = s * 16807 % 2147483647;
    const float f = static_cast<float>(static_cast<double>(s) * 4.656612875245797e-10);
    imat[i] = static_cast<int>(f * 255.0f + 0.5f);
  }
}

void swapi2(short* iray, int n) {
  if (!iray) return;
  for (int i = 0; i < n; ++i) {
    // Going through the unsigned type keeps sign bits out of the right shift: 0x1234 becomes
    // 0x3412.
    const auto v = static_cast<std::uint16_t>(iray[i]);
    iray[i] = static_cast<short>(static_cast<std::uint16_t>((v >> 8) | (v << 8)));
  }
}

void swapi4(int* iray, int n) {
  if (!iray) return;
  for (int i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint32_t>(iray[i]);
    iray[i] = static_cast<int>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
  }
}

}  // extern "C"

// kernel.cpp: shading patterns and the small helpers of the core.
#include "core/kernel.h"

#include <cmath>

#include "core/context.h"

namespace vk {
namespace {

// Turns a shading pattern into the hatch settings of the context and supplies conversions and text
// helpers to other code. qqshdpat splits a packed code into its parts and passes them to qqsetpat,
// which stores them and derives line groups and spacing. Of the helpers, qqunits and qqyflip read
// context settings; the others work from their arguments alone.
constexpr std::int32_t kPatternCodes[18] = {0,     45150, 150450, 135150, 45450, 45151,
                                            135210, 45451, 30140,  45211,  151,   45310,
                                            70470,  45311, 451,    45210,  100,   550};

}  // namespace

void qqsetpat(PlotContext* ctx, std::int32_t angle, std::int32_t type, std::int32_t density,
              std::int32_t cross) {
  ctx->hatch_angle = angle;
  ctx->pattern_type = type;
  ctx->pattern_density = density;
  ctx->hatch_cross = cross;
  ctx->shading_pattern = angle * 1000 + type * 100 + density * 10 + cross;
  const float d = static_cast<float>(density);
  float spacing;
  switch (type) {
    case 2:
      spacing = 20.0f;
      ctx->hatch_drawn_lines = 2;
      // For a whole density the fraction is cut off again, so 3 gives 3 skipped lines and 0 gives
      // none.
      ctx->hatch_skipped_lines = static_cast<std::int32_t>(d + 0.9999f);
      break;
    case 3:
      spacing = 15.0f;
      ctx->hatch_drawn_lines = 3;
      ctx->hatch_skipped_lines = static_cast<std::int32_t>(d + 0.9999f);
      break;
    case 4:
      spacing = 1.0f;
      ctx->hatch_drawn_lines = 8;
      // Density 2 gives 14.9999, cut to 14 skipped lines; density 0 still leaves 4.
      ctx->hatch_skipped_lines = static_cast<std::int32_t>(5.0f * d + 4.9999f);
      break;
    default:
      if (density > 0)
        spacing = 5.0f * d + 1.9999f;
      else
        spacing = ctx->fine_solid_fill ? 0.39999f : 0.99999f;
      break;
  }
  const float factor = ctx->shading_factor > 0.0f ? ctx->shading_factor : 1.0f;
  const float units = ctx->units_factor > 0.0f ? ctx->units_factor : 1.0f;
  // With type 0, density 3, factor 2 and units 1, the spacing is 2 * 16.9999 = 33.9998. Factors
  // that are not positive count as 1, which also keeps the division from meeting zero.
  ctx->hatch_spacing = factor * spacing / units;
}

void qqshdpat(PlotContext* ctx, std::int32_t pattern) {
  const std::int32_t code = pattern >= 0 && pattern < 18 ? kPatternCodes[pattern] : pattern;
  // Code 45150 splits into angle 45, type 1, density 5 and cross 0. The remainder by 2 reduces the
  // last digit to 0 or 1.
  qqsetpat(ctx, code / 1000, (code % 1000) / 100, (code % 100) / 10, code % 2);
  // This must follow qqsetpat, which has just stored the rebuilt code in the same field; the
  // context is to keep the pattern number.
  ctx->shading_pattern = pattern;
}

// The first element is read before n is looked at, so the array needs at least one even when n is
// 0.
std::int32_t qqimax(const std::int32_t* a, int n) {
  std::int32_t m = a[0];
  for (int i = 1; i < n; ++i)
    if (a[i] > m) m = a[i];
  return m;
}

std::int32_t qqimin(const std::int32_t* a, int n) {
  std::int32_t m = a[0];
  for (int i = 1; i < n; ++i)
    if (a[i] < m) m = a[i];
  return m;
}

std::int32_t qqnint(float x) {
  // A value that is not a number, or one beyond the integer range, gives the
  // range's end rather than an undefined conversion.
  const double r = x >= 0.0f ? std::trunc(static_cast<double>(x) + 0.5)
                             : std::trunc(static_cast<double>(x) - 0.5);
  // The negated comparison also catches NaN, which therefore gives INT32_MIN here but 0 in
  // qqsatint.
  if (!(r > -2147483648.0)) return INT32_MIN;
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(r);
}

namespace {
// Angles within this many turns of zero are brought into range by single
// steps of 2 pi alone.
constexpr float kTurnsStepped = 1024.0f;
}  // namespace

std::int32_t qqsatint(double x) {
  if (std::isnan(x)) return 0;
  if (x <= -2147483648.0) return INT32_MIN;
  if (x >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(x);
}

float qqdeg2rd(float degrees) { return degrees * 0.017453292f; }

float qqangnrm(float radians) {
  constexpr float kTwoPi = 6.2831855f;
  // An infinite angle would never leave the loops below, since adding or subtracting 2 pi does not
  // change it.
  if (!std::isfinite(radians)) return radians;
  float a = radians;
  // Far from zero a single-precision step of 2 pi no longer changes the
  // angle: such angles lose their whole turns in double precision first,
  // and the steps below keep their rule for every ordinary angle.
  if (std::fabs(a) > kTurnsStepped * kTwoPi) a = static_cast<float>(std::fmod(static_cast<double>(a), 2.0 * M_PI));
  while (a < -0.00001f) a += kTwoPi;
  while (a > 6.2831955f) a -= kTwoPi;
  return a;
}

std::int32_t qqunits(PlotContext* ctx, float length) {
  const float units = ctx->units_factor > 0.0f ? ctx->units_factor : 1.0f;
  // Adding 0.5 before the cut rounds lengths that are not negative: 25 with a factor of 2 gives
  // 13.
  return static_cast<std::int32_t>(length / units + 0.5f);
}

std::int32_t qqyflip(PlotContext* ctx, std::int32_t y) {
  if (ctx->page_origin_bottom == 1 && !ctx->user_primitive_active)
    return qqsatint(static_cast<double>(ctx->page_height) - y);
  return y;
}

int qqchrpos(const char* text, char c) {
  if (!text) return 0;
  for (int i = 0; text[i]; ++i)
    if (text[i] == c) return i + 1;
  return 0;
}

// Scales x by its power of ten, then looks for the first of up to five further decimal shifts that
// makes it whole. For 0.05, e is -1 and m is 0.5; one shift gives 5, so the result is 1 + 1 = 2.
// For 1500, e is 3 and one shift suffices, so 1 - 3 ends as -1.
int qqndigit(float x) {
  const double a = std::fabs(static_cast<double>(x));
  if (!std::isfinite(a)) return -1;
  int e = a > 0.0 ? static_cast<int>(std::trunc(std::log10(a))) : 0;
  double p = 1.0;
  for (int k = 0; k < (e < 0 ? -e : e); ++k) p *= 10.0;
  const double m = e >= 0 ? a / p : a * p;
  int i = 0;
  double scale = 1.0, tolerance = 0.00001;
  for (; i < 5; ++i) {
    const double t = scale * m;
    if (std::fabs(t - std::trunc(t + 0.5)) < tolerance) break;
    scale *= 10.0;
    // The tolerance grows with the scale, so it stays the same relative to m.
    tolerance *= 10.0;
  }
  const int d = i - e;
  return d >= 1 ? d : -1;
}

// "XZ" gives 1 + 4 = 5; repeated letters change nothing, and a null text gives 0.
int qqaxsmask(const char* axes) {
  int mask = 0;
  for (int i = 0; axes && i < 3 && axes[i]; ++i) {
    const char c = axes[i];
    if (c == 'X' || c == 'x') mask |= 1;
    if (c == 'Y' || c == 'y') mask |= 2;
    if (c == 'Z' || c == 'z') mask |= 4;
  }
  return mask;
}

void qqaxslet(const char* axes, std::int32_t value, std::int32_t* x, std::int32_t* y,
              std::int32_t* z) {
  const int mask = qqaxsmask(axes);
  if ((mask & 1) && x) *x = value;
  if ((mask & 2) && y) *y = value;
  if ((mask & 4) && z) *z = value;
}

}  // namespace vk

// Shading patterns and the kernel helpers.
#include <cmath>

#include "core/kernel.h"
#include "settings/settings_support.h"

namespace vk {
namespace {

using test::FreshContext;

class Kernel : public FreshContext {};

TEST_F(Kernel, BuiltInPatterns) {
  PlotContext* c = test::plot_started();
  struct {
    // The columns are the pattern number followed by the four values derived from it. The patterns
    // are set one after another in the same context, so a value left over from the row before
    // would show as a failure.
    int n, angle, type, density, cross;
  } table[] = {{0, 0, 0, 0, 0},    {1, 45, 1, 5, 0},  {2, 150, 4, 5, 0}, {3, 135, 1, 5, 0},
               {4, 45, 4, 5, 0},   {5, 45, 1, 5, 1},  {6, 135, 2, 1, 0}, {7, 45, 4, 5, 1},
               {8, 30, 1, 4, 0},   {9, 45, 2, 1, 1},  {10, 0, 1, 5, 1},  {11, 45, 3, 1, 0},
               {12, 70, 4, 7, 0},  {13, 45, 3, 1, 1}, {14, 0, 4, 5, 1},  {15, 45, 2, 1, 0},
               {16, 0, 1, 0, 0},   {17, 0, 5, 5, 0}};
  for (const auto& p : table) {
    qqshdpat(c, p.n);
    EXPECT_EQ(c->hatch_angle, p.angle) << p.n;
    EXPECT_EQ(c->pattern_type, p.type) << p.n;
    EXPECT_EQ(c->pattern_density, p.density) << p.n;
    EXPECT_EQ(c->hatch_cross, p.cross) << p.n;
    EXPECT_EQ(c->shading_pattern, p.n);
  }
}

TEST_F(Kernel, SpacingAndLineGroups) {
  PlotContext* c = test::plot_started();
  // The spacing is a base value times the shading factor divided by the units factor. With both at
  // 1 the checks below see the base values themselves.
  c->shading_factor = 1.0f;
  qqshdpat(c, 16);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 0.99999f);
  qqshdpat(c, 12);
  // Pattern 12 repeats groups of lines: 8 drawn, then 39 skipped, at a spacing of 1. Pattern 6
  // draws 2 and skips 1 at a spacing of 20.
  EXPECT_EQ(c->hatch_drawn_lines, 8);
  EXPECT_EQ(c->hatch_skipped_lines, 39);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 1.0f);
  qqshdpat(c, 6);
  EXPECT_EQ(c->hatch_drawn_lines, 2);
  EXPECT_EQ(c->hatch_skipped_lines, 1);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 20.0f);
  qqshdpat(c, 11);
  EXPECT_EQ(c->hatch_drawn_lines, 3);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 15.0f);
  qqshdpat(c, 1);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 26.9999f);
  // With factor 2 and 2.54 units the spacing is 53.9998 / 2.54, about 21.26.
  c->shading_factor = 2.0f;
  c->units_factor = 2.54f;
  qqshdpat(c, 1);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 2.0f * 26.9999f / 2.54f);
  // Both factors go back to 1 so that the change from 0.99999 to 0.39999 is due to fine_solid_fill
  // alone.
  c->shading_factor = 1.0f;
  c->units_factor = 1.0f;
  c->fine_solid_fill = 1;  // as metafl sets it for WMF
  qqshdpat(c, 16);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 0.39999f);
}

TEST_F(Kernel, PatternCodes) {
  PlotContext* c = test::plot_started();
  // A code is read by digits: 45|4|5|1 is angle 45, type 4, density 5, crossed. The last digit 2
  // in the next code gives no crossing.
  qqshdpat(c, 45451);
  EXPECT_EQ(c->hatch_angle, 45);
  EXPECT_EQ(c->pattern_type, 4);
  EXPECT_EQ(c->pattern_density, 5);
  EXPECT_EQ(c->hatch_cross, 1);
  EXPECT_EQ(c->shading_pattern, 45451);
  qqshdpat(c, 45152);
  EXPECT_EQ(c->hatch_cross, 0);
  // The reverse direction: 170 * 1000 + 2 * 100 + 3 * 10 + 1 = 170231.
  qqsetpat(c, 170, 2, 3, 1);
  EXPECT_EQ(c->shading_pattern, 170231);
}

TEST(KernelHelpers, Ndigit) {
  struct {
    float x;
    // The result is the number of decimals needed: 0.25 gives 2. Whole numbers and NaN give -1,
    // and 0.123456 stops at 5.
    int want;
  } cases[] = {{0.5f, 1}, {0.05f, 2}, {0.25f, 2}, {2.5f, 1}, {3.0f, -1},
               {250.0f, -1}, {0.0f, -1}, {0.123456f, 5}, {-0.5f, 1}};
  for (const auto& k : cases) EXPECT_EQ(qqndigit(k.x), k.want) << k.x;
  EXPECT_EQ(qqndigit(NAN), -1);
}

TEST(KernelHelpers, AxisLetters) {
  struct {
    const char* axes;
    int x, y, z;
  } cases[] = {{"yx", 1, 1, 0}, {"XYZ", 1, 1, 1}, {"abcZ", 0, 0, 0}, {"z", 0, 0, 1}, {"", 0, 0, 0}};
  for (const auto& k : cases) {
    std::int32_t x = 0, y = 0, z = 0;
    qqaxslet(k.axes, 1, &x, &y, &z);
    EXPECT_EQ(x, k.x) << k.axes;
    EXPECT_EQ(y, k.y) << k.axes;
    EXPECT_EQ(z, k.z) << k.axes;
  }
}

TEST(KernelHelpers, Numbers) {
  // Halves are rounded away from zero, so -2.5 gives -3 and not -2.
  EXPECT_EQ(qqnint(-2.5f), -3);
  EXPECT_EQ(qqnint(2.5f), 3);
  EXPECT_EQ(qqnint(2.4999f), 2);
  // Angles just outside 0 to 2 pi are left as they are, so rounding errors do not move them by a
  // full turn; -pi becomes pi.
  EXPECT_FLOAT_EQ(qqangnrm(-0.000005f), -0.000005f);
  EXPECT_FLOAT_EQ(qqangnrm(6.28319f), 6.28319f);
  EXPECT_NEAR(qqangnrm(-3.1415927f), 3.1415927f, 1e-6);
  const std::int32_t a[] = {3, 9, 9, -1};
  EXPECT_EQ(qqimax(a, 4), 9);
  EXPECT_EQ(qqimin(a, 4), -1);
  EXPECT_EQ(qqimax(a, 1), 3);
  // Positions count from 1, which leaves 0 free for "not found".
  EXPECT_EQ(qqchrpos("abc", 'c'), 3);
  EXPECT_EQ(qqchrpos("abc", 'x'), 0);
}

TEST_F(Kernel, PageFlipAndUnits) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(qqyflip(c, 100), 100);
  c->page_origin_bottom = 1;
  // Measured from the bottom, 100 becomes 2099 - 100 = 1999. An active user primitive switches the
  // flip off again.
  EXPECT_EQ(qqyflip(c, 100), 1999);
  c->user_primitive_active = 1;
  EXPECT_EQ(qqyflip(c, 100), 100);
  c->units_factor = 2.54f;
  // 36 / 2.54 is about 14.17, which gives 14.
  EXPECT_EQ(qqunits(c, 36.0f), 14);
}

}  // namespace
}  // namespace vk

// Primitives at user coordinates, read back from a recording device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "user_fixture.h"

namespace vk::test {
namespace {

using UserPrimitives = UserPlot;

TEST_F(UserPrimitives, CirclesTakeTheirRadiusFromTheAxis) {
  system();
  // The radius is the converted length of one unit, rounded.
  const double unit = std::trunc(xposn(1) - xposn(0) + 0.5);
  rlcirc(5, 5, 1);
  auto [lo, hi] = radii(std::round(xposn(5)), std::round(yposn(5)));
  EXPECT_NEAR(lo, unit, 0.5);
  EXPECT_NEAR(hi, unit, 0.5);
  RecordingDevice::log.clear();
  rlell(5, 5, 2, 1);  // semi-axes of two units and one
  std::tie(lo, hi) = radii(std::round(xposn(5)), std::round(yposn(5)));
  EXPECT_NEAR(lo, std::trunc(yposn(5) - yposn(6) + 0.5), 0.5);
  EXPECT_NEAR(hi, std::trunc(xposn(7) - xposn(5) + 0.5), 0.5);
  endgrf();

  // A logarithmic x axis from 1 to 100 over 1000 units: the radius of
  // rlcirc(10, 1, 5) is the length from x = 10 to x = 15.
  system("LOG");
  rlcirc(10, 2, 5);
  std::tie(lo, hi) = radii(std::round(xposn(10)), std::round(yposn(2)));
  const double want = std::trunc(xposn(15) - xposn(10) + 0.5);
  // Half a decade of the axis, not five linear units.
  EXPECT_NEAR(want, 999 / 2.0 * std::log10(1.5), 2);
  EXPECT_NEAR(lo, want, 0.5);
  EXPECT_NEAR(hi, want, 0.5);
  // Non-positive values on the logarithmic axis: warning 27, nothing drawn.
  RecordingDevice::log.clear();
  const int before = warnings();
  stdout_of([] { rlcirc(-1, 1, 1); });
  EXPECT_EQ(warnings(), before + 1);
  EXPECT_TRUE(path().empty());
}

TEST_F(UserPrimitives, RectangleFromItsUpperLeftCorner) {
  // The axis system stands at the same place of the page for either page
  // origin; so must the shapes.
  std::vector<float> boxes[2];
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    pagorg(pass == 0 ? "TOP" : "BOTT");
    system();
    rlrec(2, 8, 5, 5);  // corners (2, 8) and (7, 3)
    float x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (const auto& [x, y] : path()) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    // Relative to the axis system's origin, which may lie a unit apart.
    const float ox = ctx->plot_origin_x, oy = ctx->plot_origin_y;
    boxes[pass] = {x1 - ox, y1 - oy, x2 - ox, y2 - oy};
    RecordingDevice::install(ctx, true);
    rlsec(5, 5, 0, 1, 0, 90, 3);
    for (const Primitive& p : RecordingDevice::log)
      if (p.kind == Primitive::kFill)
        for (const auto& [x, y] : p.points) boxes[pass].push_back(x - ox), boxes[pass].push_back(y - oy);
    if (pass == 0) {
      EXPECT_NEAR(x1, std::round(xposn(2)), 0.01);
      EXPECT_NEAR(y1, std::round(yposn(8)), 0.01);
      EXPECT_NEAR(x2, std::round(xposn(2)) + std::trunc(xposn(7) - xposn(2) + 0.5) - 1, 0.01);
      EXPECT_NEAR(y2, std::round(yposn(8)) + std::trunc(yposn(3) - yposn(8) + 0.5) - 1, 0.01);
      // The sector reaches one unit right of its centre.
      bool found = false;
      for (std::size_t i = 4; i + 1 < boxes[0].size(); i += 2)
        found = found || (std::fabs(boxes[0][i] + ctx->plot_origin_x - xposn(6)) < 1.5 &&
                          std::fabs(boxes[0][i + 1] + ctx->plot_origin_y - yposn(5)) < 1.5);
      EXPECT_TRUE(found);
    }
    RecordingDevice::install(ctx);
    endgrf();
  }
  EXPECT_GT(boxes[0].size(), 10u);
  EXPECT_EQ(boxes[0], boxes[1]);
}

TEST_F(UserPrimitives, LinesAreasPointsAndTexts) {
  system();
  rline(1, 1, 9, 9);
  auto s = drawn();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(s[0].x1, xposn(1), 0.01);
  EXPECT_NEAR(s[0].y1, yposn(1), 0.01);
  EXPECT_NEAR(s[0].x2, xposn(9), 0.01);
  EXPECT_NEAR(s[0].y2, yposn(9), 0.01);

  RecordingDevice::log.clear();
  rlstrt(1, 1);
  rlconn(2, 1);
  rlconn(2, 2);
  s = drawn();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[1].x2, xposn(2), 0.01);
  EXPECT_NEAR(s[1].y2, yposn(2), 0.01);

  // Three equal points: a dot instead of a polygon.
  RecordingDevice::log.clear();
  const float ax[3] = {4, 4, 4}, ay[3] = {4, 4, 4};
  rlarea(ax, ay, 3);
  s = drawn();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].x1, s[0].x2);
  EXPECT_EQ(s[0].y1, s[0].y2);

  // A point at NaN with NaN handling on: counted, nothing drawn.
  nancrv("ON");
  RecordingDevice::log.clear();
  const int nan_before = ctx->nan_count;
  rlpoin(std::numeric_limits<float>::quiet_NaN(), 5, 10, 10, 3);
  EXPECT_EQ(ctx->nan_count, nan_before + 1);
  EXPECT_TRUE(RecordingDevice::log.empty());
  rlpoin(5, 5, 10, 20, 3);
  const auto fill = std::find_if(RecordingDevice::log.begin(), RecordingDevice::log.end(),
                                 [](const Primitive& p) { return p.kind == Primitive::kRectFill; });
  ASSERT_NE(fill, RecordingDevice::log.end());
  EXPECT_NEAR(fill->x, xposn(5) - 5, 0.01);
  EXPECT_NEAR(fill->y, yposn(5) - 10, 0.01);
  EXPECT_EQ(fill->value, 3);

  // rlnumb checks its digits first.
  const int before = warnings();
  stdout_of([] { rlnumb(1.5f, 101, 5, 5); });
  EXPECT_EQ(warnings(), before + 1);
}

TEST_F(UserPrimitives, TextsContinueAt999) {
  system();
  height(40);
  rlmess("ab", 5, 5);
  float ab_right = -1e9;
  for (const auto& [x, y] : path()) ab_right = std::max(ab_right, x);
  RecordingDevice::log.clear();
  rlmess("cd", 999, 999);  // continues where "ab" ended
  float cd_left = 1e9;
  for (const auto& [x, y] : path()) cd_left = std::min(cd_left, x);
  EXPECT_GT(cd_left, ab_right - 2);
  EXPECT_LT(cd_left, ab_right + 40);
}

}  // namespace
}  // namespace vk::test

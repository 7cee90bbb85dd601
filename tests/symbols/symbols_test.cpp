// Symbols, wind barbs and shading between curves read back from the
// recording device and compared with the coordinates their definitions give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "numeric/axes_fixture.h"
#include "pen/pen.h"

namespace vk::test {
namespace {

using Point = std::pair<float, float>;
using Line = std::vector<Point>;

class Marks : public AxesTest {
 protected:
  void SetUp() override {
    AxesTest::SetUp();
    hsymbl(36);
    RecordingDevice::log.clear();
  }
  static std::vector<std::vector<Point>> fills() {
    std::vector<std::vector<Point>> out;
    for (const Primitive& p : RecordingDevice::log)
      if (p.kind == Primitive::kFill) out.push_back(p.points);
    return out;
  }
  // The polylines drawn, flushed first.
  std::vector<Line> lines() {
    qqflush(ctx);
    return RecordingDevice::polylines();
  }
};

void expect_line(const Line& got, const Line& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-3) << what << " point " << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-3) << what << " point " << i;
  }
}

// A barb at (1000, 1000), staff 200 upwards, symbol size 36: h/3 = 12.
TEST_F(Marks, BarbsCountPennantsFullAndHalfBarbs) {
  windbr(65, 1000, 1000, 200, 0);  // one pennant, one full barb, one half barb
  auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  expect_line(l[0], {{1000, 1000}, {1000, 800}}, "staff");
  auto f = fills();
  ASSERT_EQ(f.size(), 1u);
  expect_line(f[0], {{1000, 800}, {1036, 800}, {1000, 812}}, "pennant");
  // d after the pennant: 12 + 6, and 6 more after the last pennant.
  expect_line(l[1], {{1000, 824}, {1036, 812}}, "full barb");
  expect_line(l[2], {{1000, 836}, {1018, 830}}, "half barb");

  RecordingDevice::log.clear();
  windbr(5, 1000, 1000, 200, 0);  // a lone half barb is set in from the end
  l = lines();
  ASSERT_EQ(l.size(), 2u);
  expect_line(l[1], {{1000, 818}, {1018, 800}}, "half barb set in");
  EXPECT_TRUE(fills().empty());

  RecordingDevice::log.clear();
  windbr(15, 1000, 1000, -200, 0);  // a full and a half barb on the other side
  l = lines();
  ASSERT_EQ(l.size(), 3u);
  expect_line(l[1], {{1000, 800}, {964, 788}}, "full barb, left");
  expect_line(l[2], {{1000, 812}, {982, 806}}, "half barb, left");

  RecordingDevice::log.clear();
  windbr(120, 1000, 1000, 200, 0);  // two pennants, two full barbs
  EXPECT_EQ(fills().size(), 2u);
  EXPECT_EQ(lines().size(), 3u);

  RecordingDevice::log.clear();
  windbr(0.5f, 1000, 1000, 200, 0);  // not calm: a bare staff
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(fills().empty());
}

TEST_F(Marks, BarbsTurnWithTheAngleAndCalmIsTwoCircles) {
  windbr(10, 1000, 1000, 200, 90);  // the outer end to the right of the station
  auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  expect_line(l[0], {{1000, 1000}, {1200, 1000}}, "staff at 90");
  // The full barb (0, -200) -> (36, -212) turned a quarter clockwise on the page.
  expect_line(l[1], {{1200, 1000}, {1212, 1036}}, "barb at 90");

  RecordingDevice::log.clear();
  windbr(0.4f, 1000, 1000, 200, 0);
  l = lines();
  ASSERT_EQ(l.size(), 2u);
  std::vector<float> radius;
  for (const Line& c : l) {
    float r = 0;
    for (auto [x, y] : c) r = std::max(r, std::hypot(x - 1000, y - 1000));
    radius.push_back(r);
  }
  EXPECT_NEAR(radius[0], 0.49f * 36, 0.5);
  EXPECT_NEAR(radius[1], 0.49f * (36 - 36 / 5), 0.5);
  EXPECT_EQ(ctx->symbol_size, 36);
}

TEST_F(Marks, BarbsRefuseSpeedsTheyCannotDraw) {
  const std::int32_t pattern = ctx->shading_pattern;
  for (float v : {NAN, INFINITY, 1e9f}) {
    RecordingDevice::log.clear();
    EXPECT_NE(stdout_of([&] { windbr(v, 1000, 1000, 200, 0); }).find("Warning 2:"), std::string::npos) << v;
    EXPECT_TRUE(lines().empty());
  }
  windbr(65, 1000, 1000, 200, 0);
  EXPECT_EQ(ctx->shading_pattern, pattern);
}

TEST_F(Marks, BarbsAndSymbolsInUserCoordinates) {
  system(0, 10, 1, 0, 10, 1);
  float px = 5, py = 5;
  trfrel(&px, &py, 1);
  RecordingDevice::log.clear();
  rlwind(10, 5, 5, 100, 0);
  auto l = lines();
  ASSERT_FALSE(l.empty());
  EXPECT_NEAR(l[0][0].first, std::floor(px + 0.5f), 1e-3);
  EXPECT_NEAR(l[0][0].second, std::floor(py + 0.5f), 1e-3);
  EXPECT_EQ(ctx->user_primitive_active, 0);

  RecordingDevice::log.clear();
  rlsymb(0, 5, 5);  // a square of side 36 around the point
  l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_NEAR(l[0][0].first, std::floor(px + 0.5f) - 18, 1e-3);
  EXPECT_NEAR(l[0][0].second, std::floor(py + 0.5f) - 18, 1e-3);

  // A point unfit for a logarithmic axis draws nothing.
  endgrf();
  system(0, 10, 1, 0, 1, 1);
  ctx->axis_log[1] = 1;
  RecordingDevice::log.clear();
  stdout_of([] {
    rlwind(10, 5, 0, 100, 0);
    rlsymb(3, 5, 0);
  });
  EXPECT_TRUE(lines().empty());
}

TEST_F(Marks, SymbolChecksAndUserSymbols) {
  EXPECT_NE(stdout_of([] { symbol(24, 500, 500); }).find("Warning 2:"), std::string::npos);
  const float sx[] = {-1, 1, 0, 1.5f}, sy[] = {-1, -1, 1, 0};
  EXPECT_NE(stdout_of([&] { mysymb(sx, sy, 4, 24, 1); }).find("values out of range"), std::string::npos);
  EXPECT_EQ(ctx->user_symbol_count, 4);
  RecordingDevice::log.clear();
  EXPECT_EQ(stdout_of([] { symbol(24, 500, 500); }), "");
  auto l = lines();
  ASSERT_FALSE(l.empty());
  // Points scaled by half the size, y turned upwards.
  EXPECT_NEAR(l[0][0].first, 500 - 18, 1e-3);
  EXPECT_NEAR(l[0][0].second, 500 + 18, 1e-3);
  EXPECT_FALSE(fills().empty());  // filled
  marker(24);
  EXPECT_EQ(ctx->marker_symbol, 24);
  marker(-1);
  EXPECT_EQ(ctx->marker_symbol, -1);
  EXPECT_NE(stdout_of([] { marker(-2); }).find("Warning 2:"), std::string::npos);
  EXPECT_EQ(ctx->marker_symbol, -1);
  for (auto [n, flag, num] : {std::tuple{0, 0, 3}, {2, 2, 3}, {2, 0, -1}})
    EXPECT_NE(stdout_of([&] { mysymb(sx, sy, n, num, flag); }).find("Warning 2:"), std::string::npos);
  EXPECT_EQ(ctx->user_symbol_number, 24);

  // One warning for a symbol partly off the page; it is drawn all the same.
  RecordingDevice::log.clear();
  const std::string out = stdout_of([] { symbol(3, -5, 700); });
  EXPECT_NE(out.find("Warning 193: (-5/700) out of page"), std::string::npos) << out;
  EXPECT_FALSE(lines().empty());
  symrot(45);
  RecordingDevice::log.clear();
  symbol(3, 1000, 1000);  // the plus turned into a cross
  l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_NEAR(std::fabs(l[0][0].first - 1000), 18 * std::sqrt(0.5f), 1e-2);
  EXPECT_NEAR(std::fabs(l[0][0].second - 1000), 18 * std::sqrt(0.5f), 1e-2);
}

TEST_F(Marks, ShadingBetweenCurves) {
  system(0, 10, 1, 0, 10, 1);
  const float xa[] = {1, 5, 9}, ya[] = {2, 3, 2}, xb[] = {1, 9}, yb[] = {6, 8};
  patcyc(2, 7);
  shdpat(16);
  RecordingDevice::log.clear();
  shdcrv(xa, ya, 3, xb, yb, 2);
  // The polygon: the first curve in order, then the second backwards.
  const float px[] = {1, 5, 9, 9, 1}, py[] = {2, 3, 2, 8, 6};
  Line want;
  for (int i = 0; i < 5; ++i) {
    float x = px[i], y = py[i];
    trfrel(&x, &y, 1);
    want.emplace_back(x, y);
  }
  auto f = fills();
  ASSERT_EQ(f.size(), 1u);
  expect_line(f[0], want, "shaded area");
  auto l = lines();
  ASSERT_FALSE(l.empty());  // the outline
  want.push_back(want.front());
  expect_line(l[0], want, "outline");
  EXPECT_EQ(ctx->shading_pattern, 7);  // the next area's pattern from the cycle

  noarln();
  shdpat(16);
  RecordingDevice::log.clear();
  shdcrv(xa, ya, 3, xb, yb, 2);
  EXPECT_EQ(fills().size(), 1u);
  EXPECT_TRUE(lines().empty());

  shdpat(0);  // no fill, no outline
  RecordingDevice::log.clear();
  shdcrv(xa, ya, 3, xb, yb, 2);
  EXPECT_TRUE(fills().empty());

  RecordingDevice::log.clear();
  EXPECT_NE(stdout_of([&] { shdcrv(xa, ya, 0, xb, yb, 2); }).find("Warning 2:"), std::string::npos);
  EXPECT_TRUE(RecordingDevice::log.empty());

  endgrf();
  system(0, 10, 1, 0, 1, 1);
  ctx->axis_log[1] = 1;
  const float yz[] = {0, 3, 2};
  shdpat(16);
  RecordingDevice::log.clear();
  EXPECT_NE(stdout_of([&] { shdcrv(xa, yz, 3, xb, yb, 2); }).find("Warning 27"), std::string::npos);
  EXPECT_TRUE(RecordingDevice::log.empty());
}

TEST_F(Marks, ArrowsInUserCoordinates) {
  system(0, 10, 1, 0, 10, 1);
  float x1 = 1, y1 = 5, x2 = 9, y2 = 5;
  trfrel(&x1, &y1, 1);
  trfrel(&x2, &y2, 1);
  const float len = x2 - x1;
  rlvec(1, 5, 9, 5, -1);  // an open head a quarter of the length long, 20 degrees wide
  auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  expect_line(l[0], {{x1, y1}, {x2, y2}}, "shaft");
  const float hl = 0.25f * len, w = std::tan(20 * 3.1415927f / 180) * hl;
  expect_line(l[1], {{x2 - hl, y2 - w}, {x2, y2}, {x2 - hl, y2 + w}}, "open head");

  // Style 1401: width digit 1, length (10 * 4 + 10) plot units, filled
  // triangle, one head; 1421 the same head open in two strokes.
  const float h = 50, hw = h * 1.5f / 4.5f;
  RecordingDevice::log.clear();
  rlvec(1, 5, 9, 5, 1401);
  ASSERT_EQ(fills().size(), 1u);
  expect_line(fills()[0], {{x2 - h, y2 - hw}, {x2, y2}, {x2 - h, y2 + hw}}, "filled head");
  RecordingDevice::log.clear();
  rlvec(1, 5, 9, 5, 1421);
  l = lines();
  EXPECT_TRUE(fills().empty());
  ASSERT_EQ(l.size(), 2u);
  expect_line(l[1], {{x2 - h, y2 - hw}, {x2, y2}, {x2 - h, y2 + hw}}, "open head");
  // Two heads, the second pointing back at the tail; the shaft runs between them.
  RecordingDevice::log.clear();
  rlvec(1, 5, 9, 5, 1412);
  l = lines();
  ASSERT_EQ(l.size(), 3u);
  expect_line(l[0], {{x1 + h, y1}, {x2 - h, y2}}, "shaft between the heads");
  EXPECT_NEAR(l[2][1].first, x1, 1e-3);

  for (int bad : {1461, 1414, 10000, -2}) {
    RecordingDevice::log.clear();
    EXPECT_NE(stdout_of([&] { rlvec(1, 5, 9, 5, bad); }).find("Warning 2:"), std::string::npos) << bad;
    if (bad > 9999 || bad < -1) {
      EXPECT_TRUE(RecordingDevice::log.empty());
    }
  }
  // A point unfit for a logarithmic axis draws nothing.
  ctx->axis_log[0] = 1;
  RecordingDevice::log.clear();
  stdout_of([] { rlvec(0, 5, 9, 5, 1401); });
  EXPECT_TRUE(lines().empty());
  ctx->axis_log[0] = 0;
}

TEST_F(Marks, PatternSettings) {
  shdpat(5);
  EXPECT_EQ(ctx->shading_pattern, 5);
  EXPECT_NE(stdout_of([] { shdpat(-1); }).find("( -1)"), std::string::npos);
  EXPECT_EQ(ctx->shading_pattern, 5);
  mypat(45, 1, 5, 1);
  EXPECT_EQ(ctx->shading_pattern, 45151);
  EXPECT_NE(stdout_of([] { mypat(180, 1, 5, 1); }).find("( 180)"), std::string::npos);
  EXPECT_EQ(ctx->shading_pattern, 45151);
  for (auto [i, p] : {std::pair{31, 1}, {0, 1}, {1, 180001}, {1, -1}})
    EXPECT_NE(stdout_of([&] { patcyc(i, p); }).find("Warning 2:"), std::string::npos) << i << " " << p;
  EXPECT_EQ(ctx->cycle_patterns[0], 0);
  EXPECT_EQ(ctx->cycle_patterns[17], 17);
  EXPECT_EQ(ctx->cycle_patterns[29], 11);
  shdfac(2.5f);
  EXPECT_EQ(ctx->shading_factor, 2.5f);
  EXPECT_NE(stdout_of([] { shdfac(0); }).find("Warning 2:"), std::string::npos);
  EXPECT_EQ(ctx->shading_factor, 2.5f);
  shdcha();
  EXPECT_EQ(ctx->shaded_characters, 1);
}

}  // namespace
}  // namespace vk::test

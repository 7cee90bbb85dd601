// Software thick lines: the number and distance of the outlines for several
// widths and unit systems, square and round caps, mitre against bevel at
// the limit, closed polylines as two rings, and clipping of the outlines.
#include <algorithm>
#include <cmath>

#include "lines_fixture.h"
#include "pen/pen.h"
#include "pen/thick.h"

namespace vk::test {
namespace {

class ThickTest : public LinesTest {
 protected:
  void width(int w, int cap = 0, int join = 2, float units = 1) {
    ctx->line_width = w;
    ctx->line_cap = cap;
    ctx->line_join = join;
    ctx->units_factor = units;
  }
  void polyline(std::initializer_list<std::pair<float, float>> pts) {
    bool first = true;
    for (auto [x, y] : pts) {
      if (first) qqnewpl(ctx, x, y);
      else qqaddpt(ctx, x, y);
      first = false;
    }
    qqflush(ctx);
  }
  // The outlines: every path after the centre line.
  static std::vector<Path> outlines() {
    auto p = paths();
    if (!p.empty()) p.erase(p.begin());
    return p;
  }
  static bool has(const Path& p, float x, float y) {
    return std::any_of(p.begin(), p.end(), [&](auto q) {
      return std::fabs(q.first - x) < 1e-3 && std::fabs(q.second - y) < 1e-3;
    });
  }
  static void expect_path(const Path& got, const Path& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-3) << "point " << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-3) << "point " << i;
    }
  }
};

TEST_F(ThickTest, OutlineCountAndHalfWidths) {
  struct Case {
    int width;
    float units;
    std::vector<float> half;  // plot units, innermost first
  } cases[] = {
      {1, 1, {}},
      {2, 1, {1}},
      {8, 1, {1.5f, 3, 4}},
      {2, 2.54f, {1.5f / 2.54f, 2.5f / 2.54f}},  // w = 5 tenths of a millimetre
      {3, 0.5f, {2}},  // w = trunc(1.5 + 0.5) = 2: one outline at 1 tenth
  };
  for (const Case& c : cases) {
    width(c.width, 0, 2, c.units);
    RecordingDevice::log.clear();
    polyline({{100, 100}, {200, 100}});
    const auto o = outlines();
    ASSERT_EQ(o.size(), c.half.size()) << "width " << c.width;
    for (std::size_t k = 0; k < o.size(); ++k) {
      // A horizontal segment: the box runs d above and below the line.
      ASSERT_EQ(o[k].size(), 5u);
      EXPECT_NEAR(o[k][0].second, 100 - c.half[k], 1e-4) << "width " << c.width << " outline " << k;
      EXPECT_NEAR(o[k][2].second, 100 + c.half[k], 1e-4);
      EXPECT_EQ(o[k].front(), o[k].back());
    }
  }
}

TEST_F(ThickTest, ButtAndSquareCaps) {
  width(2, 0);
  polyline({{100, 100}, {200, 100}});
  const Path butt{{100, 99}, {200, 99}, {200, 101}, {100, 101}, {100, 99}};
  expect_path(outlines().at(0), butt);
  RecordingDevice::log.clear();
  width(2, 2);
  polyline({{100, 100}, {200, 100}});
  const Path square{{99, 99}, {201, 99}, {201, 101}, {99, 101}, {99, 99}};
  expect_path(outlines().at(0), square);
}

TEST_F(ThickTest, RoundCapIsAStadium) {
  width(20, 1);  // last outline at d = 10: trunc(10 pi / 2.5) = 12 arc points a cap
  polyline({{100, 100}, {200, 100}});
  const Path o = outlines().back();
  ASSERT_EQ(o.size(), 1u + 1 + 12 + 1 + 1 + 12 + 1);
  for (int i = 2; i < 14; ++i) {
    EXPECT_NEAR(std::hypot(o[i].first - 200, o[i].second - 100), 10, 1e-3);
    EXPECT_GT(o[i].first, 200);  // round the front of the end
  }
  for (int i = 16; i < 28; ++i) {
    EXPECT_NEAR(std::hypot(o[i].first - 100, o[i].second - 100), 10, 1e-3);
    EXPECT_LT(o[i].first, 100);
  }
  EXPECT_EQ(o.front(), o.back());
}

TEST_F(ThickTest, SmallRoundCapStaysFlat) {
  width(4, 1);  // d = 2: trunc(2 pi / 2.5) = 2 arc points, fewer than three
  polyline({{100, 100}, {200, 100}});
  EXPECT_EQ(outlines().at(0).size(), 5u);
}

TEST_F(ThickTest, MitreWithinTheLimitBevelBeyond) {
  // Right, then down the page: a right angle, mitre length sqrt(2) widths.
  width(2, 0, 0);
  ctx->miter_limit = 2;
  polyline({{100, 100}, {200, 100}, {200, 200}});
  Path o = outlines().at(0);
  const Path mitred{{100, 99}, {201, 99}, {201, 200}, {199, 200}, {199, 101}, {100, 101}, {100, 99}};
  expect_path(o, mitred);

  RecordingDevice::log.clear();
  ctx->miter_limit = 1.4f;
  polyline({{100, 100}, {200, 100}, {200, 200}});
  o = outlines().at(0);
  EXPECT_FALSE(has(o, 201, 99));
  EXPECT_TRUE(has(o, 200, 99));
  EXPECT_TRUE(has(o, 201, 100));

  RecordingDevice::log.clear();
  width(2, 0, 1);  // round joins are bevelled too
  ctx->miter_limit = 2;
  polyline({{100, 100}, {200, 100}, {200, 200}});
  EXPECT_FALSE(has(outlines().at(0), 201, 99));
}

TEST_F(ThickTest, ClosedPolylineGivesTwoRings) {
  width(2, 2, 0);  // square caps do not apply to a closed line
  ctx->miter_limit = 2;
  polyline({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}});
  const auto o = outlines();
  ASSERT_EQ(o.size(), 2u);
  for (const Path& ring : o) EXPECT_EQ(ring.front(), ring.back());
  for (auto [x, y] : {std::pair{99.f, 99.f}, {201.f, 99.f}, {201.f, 201.f}})
    EXPECT_TRUE(has(o[0], x, y) || has(o[1], x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{101.f, 101.f}, {199.f, 101.f}, {199.f, 199.f}})
    EXPECT_TRUE(has(o[0], x, y) || has(o[1], x, y)) << x << "," << y;

  // Less than half a unit off in x and in y: still closed. Half a unit off:
  // open, one outline with caps.
  RecordingDevice::log.clear();
  polyline({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100.3f, 100.2f}});
  EXPECT_EQ(outlines().size(), 2u);
  RecordingDevice::log.clear();
  polyline({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100.6f, 100}});
  EXPECT_EQ(outlines().size(), 1u);
}

TEST_F(ThickTest, OutlinesAreClipped) {
  rect(0, 0, 150, 150);
  width(10, 1, 0);
  polyline({{-50, 60}, {120, 60}, {300, 300}});
  const auto o = lines();
  ASSERT_GT(o.size(), 10u);
  for (const Primitive& p : o) {
    EXPECT_GE(p.x, -0.001f);
    EXPECT_LE(p.x, 150.001f);
    EXPECT_GE(p.y, -0.001f);
    EXPECT_LE(p.y, 150.001f);
  }
}

TEST_F(ThickTest, NegativeWidthIsLeftToTheDevice) {
  width(-5);
  polyline({{100, 100}, {200, 100}});
  EXPECT_EQ(paths().size(), 1u);
}

}  // namespace
}  // namespace vk::test

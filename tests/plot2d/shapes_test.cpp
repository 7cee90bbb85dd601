// Shapes in plot coordinates, single axes and their helpers, and the
// ellipse figures, read back from a recording device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "plot2d/plot2d.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "pen/pen.h"

namespace vk::test {
namespace {

class Shapes : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  void system(float xa, float xe, float xs, float ya, float ye, float ys) {
    axspos(300, 1800);
    axslen(1000, 600);
    nograf();
    graf(xa, xe, xa, xs, ya, ye, ya, ys);
    ASSERT_EQ(ctx->level, 2);
  }
  std::vector<std::pair<float, float>> path() {
    qqflush(ctx);
    std::vector<std::pair<float, float>> out;
    for (const auto& line : RecordingDevice::polylines())
      for (const auto& p : line)
        if (out.empty() || out.back() != p) out.push_back(p);
    return out;
  }
  struct Box { float x1, y1, x2, y2; };
  Box box() {
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const auto& [x, y] : path())
      b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
    return b;
  }
  std::vector<Primitive> rect_fills() {
    std::vector<Primitive> out;
    for (const Primitive& p : RecordingDevice::log)
      if (p.kind == Primitive::kRectFill) out.push_back(p);
    return out;
  }
};

TEST_F(Shapes, RectanglesSharpAndRounded) {
  struct Case { int x, y, w, h, iopt; Box expect; std::size_t min_points, max_points; } cases[] = {
      {100, 100, 1, 1, -1, {100, 100, 100, 100}, 1, 2},        // one plot unit: all corners equal
      {100, 200, 50, 20, -1, {100, 200, 149, 219}, 5, 5},      // a plain outline
      {0, 0, 900, 300, 9, {0, 0, 899, 299}, 90, 110},          // R 150, 23 points a quarter
      {500, 500, 60, 60, 1, {500, 500, 559, 559}, 5, 5},       // m 0 < 4: a plain rectangle
  };
  for (const Case& c : cases) {
    RecordingDevice::log.clear();
    if (c.iopt < 0)
      rectan(c.x, c.y, c.w, c.h);
    else
      rndrec(c.x, c.y, c.w, c.h, c.iopt);
    const auto p = path();
    SCOPED_TRACE(c.iopt);
    EXPECT_GE(p.size(), c.min_points);
    EXPECT_LE(p.size(), c.max_points);
    const Box b = box();
    EXPECT_NEAR(b.x1, c.expect.x1, 0.01);
    EXPECT_NEAR(b.y1, c.expect.y1, 0.01);
    EXPECT_NEAR(b.x2, c.expect.x2, 0.01);
    EXPECT_NEAR(b.y2, c.expect.y2, 0.01);
  }
  // The rounded outline starts at (x, y + R) and every point keeps inside.
  RecordingDevice::log.clear();
  rndrec(0, 0, 900, 300, 9);
  const auto p = path();
  EXPECT_NEAR(p.front().first, 0, 0.01);
  EXPECT_NEAR(p.front().second, 150, 0.01);
  EXPECT_EQ(p.front(), p.back());
  // Corners cut: no point near the sharp corner (0, 0).
  for (const auto& [x, y] : p) EXPECT_GT(x + y, 40);
}

TEST_F(Shapes, RectangleRefusals) {
  struct Case { int w, h, iopt; bool rounded; } cases[] = {
      {0, 10, 0, false}, {10, 0, 0, false}, {0, 10, 3, true}, {32001, 10, 3, true}, {10, 10, 10, true},
      {10, 10, -1, true},
  };
  for (const Case& c : cases) {
    RecordingDevice::log.clear();
    const int before = ctx->warning_count;
    if (c.rounded)
      rndrec(10, 10, c.w, c.h, c.iopt);
    else
      rectan(10, 10, c.w, c.h);
    EXPECT_EQ(ctx->warning_count, before + 1) << c.w << " " << c.h << " " << c.iopt;
    EXPECT_TRUE(path().empty());
  }
}

TEST_F(Shapes, FilledRectanglesAndPoints) {
  recfll(10, 20, 30, 40, 5);
  point(100, 100, 10, 20, 7);
  recfll(50, 50, -10, -10, 3);  // spans the other way
  const auto f = rect_fills();
  ASSERT_EQ(f.size(), 3u);
  const float expect[3][4] = {{10, 20, 39, 59}, {95, 90, 105, 110}, {39, 39, 50, 50}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f[k].x, expect[k][0]) << k;
    EXPECT_EQ(f[k].y, expect[k][1]) << k;
    EXPECT_EQ(f[k].x2, expect[k][2]) << k;
    EXPECT_EQ(f[k].y2, expect[k][3]) << k;
  }
  EXPECT_EQ(f[0].value, 5);
  // The current colour is set again after each fill.
  ASSERT_EQ(RecordingDevice::log.back().kind, Primitive::kColour);

  // With the page origin at the bottom the corner (0, 10) is 10 units
  // above the lower page edge.
  RecordingDevice::log.clear();
  pagorg("BOTT");
  recfll(0, 10, 10, 10, 1);
  const auto g = rect_fills();
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].y, ctx->page_height - 10);
  EXPECT_EQ(g[0].y2, ctx->page_height - 1);
}

TEST_F(Shapes, ConnptAndRevscr) {
  xmove(10, 10);
  connpt(110, 10);
  connpt(110, 60);
  const auto p = path();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2], std::make_pair(110.0f, 60.0f));

  const std::int32_t first = ctx->colour_table[0], last = ctx->colour_table[255];
  revscr();
  EXPECT_EQ(ctx->colour_table[0], last);
  EXPECT_EQ(ctx->colour_table[255], first);
  revscr();
  EXPECT_EQ(ctx->colour_table[0], first);
  EXPECT_EQ(ctx->colour_table[255], last);
}

TEST_F(Shapes, SingleAxisAndPageOrigin) {
  RecordingDevice::log.clear();
  xaxis(0, 10, 0, 2, 1000, "t", 0, 300, 1900);
  auto lines = RecordingDevice::polylines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].front(), std::make_pair(300.0f, 1900.0f));
  EXPECT_EQ(lines[0].back(), std::make_pair(1299.0f, 1900.0f));

  qqflush(ctx);
  RecordingDevice::log.clear();
  pagorg("BOTT");
  xaxis(0, 10, 0, 2, 1000, "t", 0, 300, 1900);
  lines = RecordingDevice::polylines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].front().second, static_cast<float>(ctx->page_height - 1900));

  // A refused axis draws nothing.
  qqflush(ctx);
  RecordingDevice::log.clear();
  const int before = ctx->warning_count;
  yaxis(0, 0, 0, 1, 500, "", 1, 300, 1900);
  EXPECT_GT(ctx->warning_count, before);
  EXPECT_TRUE(RecordingDevice::log.empty());
}

// The background of axsbgd fills exactly the rectangle of the axis system,
// wherever origin puts the page origin: the lower-left corner is at
// axspos plus the origin, the rectangle spans axslen.
TEST_F(Shapes, AxisBackgroundUnderTheAxisSystem) {
  struct Case { int ox, oy; } cases[] = {{0, 0}, {100, 50}, {-200, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ox << "," << c.oy);
    origin(c.ox, c.oy);
    axsbgd(5);
    RecordingDevice::log.clear();
    axspos(300, 1800);
    axslen(1000, 600);
    graf(0, 10, 0, 2, 0, 5, 0, 1);
    ASSERT_EQ(ctx->level, 2);
    qqflush(ctx);
    const auto fills = rect_fills();
    ASSERT_EQ(fills.size(), 1u);
    const float left = c.ox + 300.0f, bottom = c.oy + 1800.0f;
    EXPECT_EQ(fills[0].x, left);
    EXPECT_EQ(fills[0].y, bottom - 600 + 1);
    EXPECT_EQ(fills[0].x2, left + 1000 - 1);
    EXPECT_EQ(fills[0].y2, bottom);
    EXPECT_EQ(fills[0].value, 5);
    // The X axis line runs along the lower edge of the background.
    const auto lines = RecordingDevice::polylines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].front(), std::make_pair(left, bottom));
    EXPECT_EQ(lines[0].back(), std::make_pair(left + 1000 - 1, bottom));
    endgrf();
  }
}

TEST_F(Shapes, ConversionsOfSingleCoordinates) {
  system(0, 10, 2, -5, 5, 1);
  struct Case { float user, plot_x; } xs[] = {{0, 300}, {10, 1299}, {5, 799.5f}};
  for (const Case& c : xs) {
    EXPECT_NEAR(xposn(c.user), c.plot_x, 0.01) << c.user;
    EXPECT_NEAR(xinvrs(static_cast<int>(c.plot_x)), std::trunc(c.plot_x - 300) / 99.9f, 0.01);
  }
  EXPECT_NEAR(yposn(-5), 1800, 0.01);
  EXPECT_NEAR(yposn(5), 1201, 0.01);
  EXPECT_NEAR(yinvrs(1201), 5, 0.01);
  EXPECT_NEAR(yinvrs(1800), -5, 0.01);
  endgrf();
  // Outside an axis system the functions refuse with 0.
  const int before = ctx->warning_count;
  EXPECT_EQ(xposn(3), 0.0f);
  EXPECT_EQ(ctx->warning_count, before + 1);
}

TEST_F(Shapes, OriginLinesAndCrossingAxes) {
  system(1, 10, 1, 1, 10, 1);  // neither range holds 0
  RecordingDevice::log.clear();
  axgit();
  cross();
  EXPECT_TRUE(path().empty());
  endgrf();

  system(-1, 1, 0.5f, -2, 2, 1);
  RecordingDevice::log.clear();
  xaxgit();
  auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].front(), std::make_pair(300.0f, 1800.0f - 299.5f));
  EXPECT_EQ(lines[0].back(), std::make_pair(1299.0f, 1800.0f - 299.5f));
  RecordingDevice::log.clear();
  yaxgit();
  lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].front(), std::make_pair(799.5f, 1800.0f));
  EXPECT_EQ(lines[0].back(), std::make_pair(799.5f, 1201.0f));
  // The crossing X axis: its line at the rounded origin, ticks, no labels.
  RecordingDevice::log.clear();
  xcross();
  lines = RecordingDevice::polylines();
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0].front().second, 1501.0f);
  EXPECT_EQ(ctx->label_kind[0], 1);  // label kind given back
}

TEST_F(Shapes, YposnInPolarSystemWarns) {
  system(0, 10, 2, 0, 10, 2);
  ctx->axis_system_type = 1;  // as a polar system leaves it
  const int before = ctx->warning_count;
  EXPECT_EQ(yposn(1), 0.0f);
  EXPECT_EQ(ctx->warning_count, before + 1);
}

TEST_F(Shapes, ExtraLabelWithTick) {
  system(0, 10, 2, 0, 5, 1);
  ticlen(20, 10);
  RecordingDevice::log.clear();
  addlab("peak", 3.5f, 1, "XTOP");
  const auto lines = RecordingDevice::polylines();
  ASSERT_FALSE(lines.empty());
  // The minor tick stands on the top edge at x = 3.5, pointing up.
  const float x = 300 + 3.5f * 99.9f, top = 1201;
  bool found = false;
  for (const auto& l : lines)
    if (l.size() == 2 && std::fabs(l[0].first - x) < 1 && std::fabs(l[1].first - x) < 1) {
      const float lo = std::min(l[0].second, l[1].second), hi = std::max(l[0].second, l[1].second);
      EXPECT_EQ(hi, top);
      EXPECT_EQ(lo, top - 10);
      found = true;
    }
  EXPECT_TRUE(found);
  EXPECT_GT(lines.size(), 1u);  // the text strokes follow
  EXPECT_GE(ctx->major_tick, 0);
  EXPECT_GE(ctx->label_spacing[0], 0);

  const int before = ctx->warning_count;
  addlab("x", 1, 0, "Q");
  EXPECT_EQ(ctx->warning_count, before + 1);
}

TEST_F(Shapes, AxisParameters) {
  axslen(1000, 600);
  struct Case {
    float a1, a2; const char* opt;
    float a, e, or_, step; int digits;
  } cases[] = {
      {0.13f, 0.87f, "NOEX", 0.13f, 0.87f, 0.2f, 0.2f, 1},
      {0.13f, 0.87f, "EXTE", 0, 1, 0, 0.2f, 1},
  };
  for (const Case& c : cases) {
    float a, e, o, s;
    int d = -9;
    gaxpar(c.a1, c.a2, c.opt, "X", &a, &e, &o, &s, &d);
    SCOPED_TRACE(c.opt);
    EXPECT_NEAR(a, c.a, 1e-5);
    EXPECT_NEAR(e, c.e, 1e-5);
    EXPECT_NEAR(o, c.or_, 1e-5);
    EXPECT_NEAR(s, c.step, 1e-5);
    EXPECT_EQ(d, c.digits);
  }
  float a, e, o, s;
  int d;
  gaxpar(5, 1, "NOEX", "X", &a, &e, &o, &s, &d);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(e, 1);
  EXPECT_LT(s, 0);
  EXPECT_LE(o, 5);
  // Settings of the axis are given back.
  EXPECT_EQ(ctx->auto_set[0], 0);
  const int before = ctx->warning_count;
  gaxpar(1, 1, "NOEX", "Y", &a, &e, &o, &s, &d);
  EXPECT_EQ(ctx->warning_count, before + 1);
  EXPECT_NEAR(a, 0, 1e-5);
  EXPECT_NEAR(e, 2, 1e-5);
  gaxpar(1, 2, "NOEX", "W", &a, &e, &o, &s, &d);
  EXPECT_EQ(ctx->warning_count, before + 2);
}

TEST_F(Shapes, EllipseFigures) {
  // Every point of an arc lies on its ellipse; a pie closes through the centre.
  struct Case { int a, b; float alpha, beta, theta; } cases[] = {
      {200, 100, 0, 360, 0}, {100, 100, 0, 90, 0}, {300, 150, 45, 135, 0}, {200, 100, 0, 180, 90},
  };
  for (const Case& c : cases) {
    RecordingDevice::log.clear();
    if (c.alpha == 0 && c.beta == 360)
      ellips(1000, 1000, c.a, c.b);
    else
      arcell(1000, 1000, c.a, c.b, c.alpha, c.beta, c.theta);
    const auto p = path();
    ASSERT_GT(p.size(), 5u);
    const float t = c.theta * 3.14159265f / 180;
    for (const auto& [x, y] : p) {
      const float dx = x - 1000, dy = -(y - 1000);
      const float u = dx * std::cos(t) + dy * std::sin(t), v = -dx * std::sin(t) + dy * std::cos(t);
      EXPECT_NEAR(u * u / (c.a * c.a) + v * v / (c.b * c.b), 1, 0.02) << c.alpha << " " << c.theta;
    }
  }
  // A quarter arc from 0 to 90 degrees ends at the top of the circle.
  RecordingDevice::log.clear();
  arcell(1000, 1000, 100, 100, 0, 90, 0);
  const auto q = path();
  EXPECT_NEAR(q.front().first, 1100, 0.1);
  EXPECT_NEAR(q.back().second, 900, 0.1);

  // A ring sector is one filled polygon; its refusals warn.
  RecordingDevice::install(ctx, true);
  sector(1000, 1000, 50, 100, 0, 90, 4);
  int fills = 0;
  for (const Primitive& p : RecordingDevice::log) fills += p.kind == Primitive::kFill;
  EXPECT_EQ(fills, 1);
  // The page origin is added once.
  RecordingDevice::log.clear();
  origin(100, 50);
  sector(1000, 1000, 50, 100, 0, 90, 4);
  float first_x = 0;
  for (const Primitive& p : RecordingDevice::log)
    if (p.kind == Primitive::kFill) first_x = p.x;
  EXPECT_NEAR(first_x, 1200, 0.01);
  origin(0, 0);
  struct Bad { int r1, r2; float a, b; } bad[] = {{0, 0, 0, 90}, {-1, 10, 0, 90}, {20, 10, 0, 90}, {0, 10, 90, 0}};
  for (const Bad& b : bad) {
    RecordingDevice::log.clear();
    const int before = ctx->warning_count;
    sector(1000, 1000, b.r1, b.r2, b.a, b.b, 4);
    EXPECT_GT(ctx->warning_count, before);
    EXPECT_TRUE(RecordingDevice::log.empty());
  }
}

}  // namespace
}  // namespace vk::test

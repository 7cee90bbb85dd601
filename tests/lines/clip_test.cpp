// Clipping of pen-layer lines: the rectangle with its tolerance, the
// conical-projection rule, the circle (chords, bisection, tangents), the
// flush without an initial move, and the intersection helpers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lines_fixture.h"
#include "pen/clip.h"
#include "pen/pen.h"

namespace vk::test {
namespace {

// The log as "M x,y D x,y ..." with coordinates rounded to 0.01.
std::string trace() {
  std::string s;
  for (const Primitive& p : LinesTest::lines()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s%g,%g", s.empty() ? "" : " ", p.kind == Primitive::kMove ? "M" : "D",
                  std::round(p.x * 100) / 100 + 0.0, std::round(p.y * 100) / 100 + 0.0);
    s += buf;
  }
  return s;
}

struct SegmentCase {
  const char* what;
  float x1, y1, x2, y2;
  const char* expected;
};

class ClipTest : public LinesTest {};

TEST_F(ClipTest, RectangleSegments) {
  const SegmentCase cases[] = {
      {"inside", 10, 10, 90, 90, "D90,90"},
      {"crossing both sides", -10, 50, 110, 50, "M0,50 D100,50"},
      {"beyond one side", -10, -5, -20, 50, ""},
      {"beyond the top", 10, -5, 90, -1, ""},
      {"along the left edge", 0, 10, 0, 90, "D0,90"},
      {"within the tolerance", -0.0005f, 10, -0.0005f, 90, "D0,90"},
      {"just beyond the tolerance", -0.002f, 10, -0.002f, 90, ""},
      {"leaving", 50, 50, 150, 50, "D100,50"},
      {"entering", 150, 50, 50, 50, "M100,50 D50,50"},
      {"diagonal through two corners", -10, -10, 110, 110, "M0,0 D100,100"},
      {"cutting a corner", -10, 20, 20, -10, "M0,10 D10,0"},
      {"missing a corner", -10, 5, 5, -10, ""},
      {"entering and leaving in y", 50, -50, 50, 150, "M50,0 D50,100"},
  };
  for (const SegmentCase& c : cases) {
    rect(0, 0, 100, 100);
    RecordingDevice::log.clear();
    qqclpcir(ctx, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(trace(), c.expected) << c.what;
  }
}

TEST_F(ClipTest, ConicalProjectionDropsSegmentsSpanningTheWindow) {
  rect(0, 0, 100, 100);
  ctx->projection_code = 25;
  qqclpcir(ctx, -10, 50, 110, 50);
  qqclpcir(ctx, 110, 60, -10, 60);
  EXPECT_EQ(trace(), "");
  qqclpcir(ctx, -10, 50, 50, 50);  // one side only: clipped as usual
  EXPECT_EQ(trace(), "M0,50 D50,50");
  ctx->projection_code = 0;
}

TEST_F(ClipTest, CircleSegments) {
  const SegmentCase cases[] = {
      {"inside", 190, 190, 250, 210, "D250,210"},
      {"vertical chord", 200, 0, 200, 400, "M200,300 D200,100"},
      {"outside on one side although its line crosses", 350, 200, 450, 200, ""},
      {"tangent", 0, 300, 400, 300, ""},
      {"missing", 0, 0, 50, 10, ""},
      {"shorter than the tolerance", 0, 0, 0.04f, 0.05f, ""},
  };
  for (const SegmentCase& c : cases) {
    circle(200, 200, 100);
    RecordingDevice::log.clear();
    qqclpcir(ctx, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(trace(), c.expected) << c.what;
  }
}

TEST_F(ClipTest, CircleBisectionEndsNearTheCircle) {
  circle(200, 200, 100);
  qqclpcir(ctx, 200, 200, 400, 230);  // leaving: no move
  qqclpcir(ctx, 420, 150, 210, 190);  // entering: move to the crossing first
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].kind, Primitive::kDraw);
  EXPECT_EQ(l[1].kind, Primitive::kMove);
  EXPECT_EQ(l[2].kind, Primitive::kDraw);
  EXPECT_FLOAT_EQ(l[2].x, 210);
  for (int i : {0, 1}) EXPECT_NEAR(std::hypot(l[i].x - 200, l[i].y - 200), 100, 0.1) << i;
  EXPECT_GT(l[0].x, 290);  // on the far side towards (400, 230)
}

TEST_F(ClipTest, RoundMapOutlineDropsChordsExceptWhileScanFilling) {
  circle(200, 200, 100);
  ctx->projection_code = 35;
  ctx->map_circle = 1;
  qqclpcir(ctx, 200, 0, 200, 400);
  EXPECT_EQ(trace(), "");
  ctx->scan_fill_active = 1;
  qqclpcir(ctx, 200, 0, 200, 400);
  EXPECT_EQ(trace(), "M200,300 D200,100");
  ctx->scan_fill_active = 0;
  ctx->projection_code = 0;
  ctx->map_circle = 0;
}

TEST_F(ClipTest, PointTest) {
  rect(0, 0, 100, 100);
  EXPECT_EQ(qqinclip(ctx, 100.0005f, 50), 0);
  EXPECT_EQ(qqinclip(ctx, 100.01f, 50), 1);
  EXPECT_EQ(qqinclip(ctx, 50, -0.01f), 1);
  circle(0, 0, 10);
  EXPECT_EQ(qqinclip(ctx, 6, 8), 0);  // exactly on the circle
  EXPECT_EQ(qqinclip(ctx, 6, 8.01f), 1);
}

// The run test stops at the first point outside wherever it lies in the
// run (block ends included); points that are not numbers count as inside,
// as in the point test.
TEST_F(ClipTest, RunInsideEndsAtTheFirstPointOutside) {
  rect(0, 0, 100, 100);
  constexpr int n = 100;
  for (int first : {0, 1, 31, 32, 33, 63, 64, 98, 99, n}) {
    std::vector<float> x(n, 50.0f), y(n, 100.0005f);
    x[5] = NAN;
    y[40] = NAN;
    if (first < n) (first % 2 ? x : y)[first] = first % 3 ? -0.01f : 100.01f;
    int expected = 0;
    while (expected < n && qqinclip(ctx, x[expected], y[expected]) == 0) ++expected;
    ASSERT_EQ(expected, first);
    EXPECT_EQ(qqinsiden(ctx, x.data(), y.data(), n), first) << first;
    EXPECT_EQ(qqinsiden(ctx, x.data(), y.data(), 33), std::min(first, 33)) << first;
  }
}

TEST_F(ClipTest, FlushStartingOutsideIssuesNoInitialMove) {
  rect(0, 0, 100, 100);
  qqnewpl(ctx, -10, 50);
  qqaddpt(ctx, 50, 50);
  qqaddpt(ctx, 50, 80);
  qqaddpt(ctx, 150, 80);
  qqaddpt(ctx, 150, 90);
  qqaddpt(ctx, 60, 90);
  qqflush(ctx);
  EXPECT_EQ(trace(), "M0,50 D50,50 D50,80 D100,80 M100,90 D60,90");
}

// A run of draws handed to the pen at once must reach the device as the
// same draws one by one do: through the flushes of full buffers, in and out
// of the window, across points that are not numbers, dashed and offset.
TEST_F(ClipTest, RunOfDrawsMatchesSingleDraws) {
  std::vector<float> x, y;
  for (int i = 0; i < 700; ++i) {
    x.push_back(-40.0f + 0.3f * i);
    y.push_back(50.0f + 70.0f * std::sin(0.05f * i));  // leaves the window at the top and bottom
  }
  x[260] = NAN;
  y[400] = INFINITY;
  x[401] = NAN;
  struct Case {
    const char* what;
    bool circular;
    int dash;
    float offset;
  };
  const Case cases[] = {
      {"solid", false, 0, 0},
      {"solid in a circle", true, 0, 0},
      {"dashed", false, 7, 0},
      {"offset", false, 0, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> traces;
    for (int run = 0; run < 2; ++run) {
      if (c.circular)
        circle(60, 50, 45);
      else
        rect(0, 0, 100, 100);
      ctx->dash_count = c.dash ? 2 : 1;
      ctx->dash_lengths[1] = c.dash, ctx->dash_lengths[2] = c.dash;
      qqdshrst(ctx);
      ctx->parallel_offset = c.offset;
      RecordingDevice::log.clear();
      const int before = ctx->vector_count;
      qqmove(ctx, x[0], y[0]);
      if (run == 0)
        for (std::size_t i = 1; i < x.size(); ++i) qqdraw(ctx, x[i], y[i]);
      else
        qqdrawn(ctx, x.data() + 1, y.data() + 1, static_cast<int>(x.size()) - 1);
      qqflush(ctx);
      ctx->parallel_offset = 0;
      traces.push_back(trace() + " vectors " + std::to_string(ctx->vector_count - before));
    }
    EXPECT_GT(traces[0].size(), 1000u) << c.what;
    EXPECT_EQ(traces[1], traces[0]) << c.what;
  }
}

TEST(ClipHelpers, OutCodes) {
  int cx, cy;
  EXPECT_EQ(qqoutcod(-1, 50, &cx, &cy, 0, 0, 100, 100), 1);
  EXPECT_EQ(cx, 1);
  EXPECT_EQ(cy, 2);
  EXPECT_EQ(qqoutcod(101, 101, &cx, &cy, 0, 0, 100, 100), 2);
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(cy, 3);
  EXPECT_EQ(qqoutcod(100.0009f, 0, &cx, &cy, 0, 0, 100, 100), 0);
}

TEST(ClipHelpers, EllipseIntersections) {
  float x[2], y[2];
  ASSERT_EQ(qqellint(10, 5, 0, -20, 0, 20, x, y), 2);  // vertical through the centre
  EXPECT_FLOAT_EQ(y[0], 5);
  EXPECT_FLOAT_EQ(y[1], -5);
  ASSERT_EQ(qqellint(10, 5, -20, 0, 20, 0, x, y), 2);  // horizontal: +x first
  EXPECT_FLOAT_EQ(x[0], 10);
  EXPECT_FLOAT_EQ(x[1], -10);
  EXPECT_EQ(qqellint(10, 5, 10, -20, 10, 20, x, y), 1);  // touching at x = a
  EXPECT_EQ(qqellint(10, 5, -20, 6, 20, 6, x, y), 0);
  ASSERT_EQ(qqellint(10, 10, -20, -20, 20, 20, x, y), 2);  // the diagonal
  EXPECT_NEAR(x[0], 7.0711f, 1e-3);
  EXPECT_NEAR(y[0], 7.0711f, 1e-3);
}

TEST(ClipHelpers, SegmentAgainstRectangle) {
  struct Case {
    float x1, y1, x2, y2;
    int count, status;
    float ex1, ey1, ex2, ey2;
  } cases[] = {
      {10, 10, 20, 20, 0, 3, 10, 10, 20, 20},     // wholly inside
      {-10, 50, 50, 50, 1, 0, 0, 50, 50, 50},     // entry only
      {50, 50, 150, 50, 1, 0, 100, 50, 100, 50},  // exit only: both ends hold it
      {-10, 50, 150, 50, 2, 0, 0, 50, 100, 50},   // through
      {-10, -10, -5, 50, 0, 0, -10, -10, -5, 50}, // missing: unchanged
  };
  for (const Case& c : cases) {
    float x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    int count = 0, status = 0;
    qqclplin(&x1, &y1, &x2, &y2, 0, 0, 100, 100, &count, &status);
    EXPECT_EQ(count, c.count) << c.x1 << "," << c.y1;
    EXPECT_EQ(status, c.status) << c.x1 << "," << c.y1;
    EXPECT_FLOAT_EQ(x1, c.ex1);
    EXPECT_FLOAT_EQ(y1, c.ey1);
    EXPECT_FLOAT_EQ(x2, c.ex2);
    EXPECT_FLOAT_EQ(y2, c.ey2);
  }
}

TEST(ClipHelpers, SegmentAgainstEllipse) {
  float x[2] = {95, 105}, y[2] = {50, 50};
  int count = 0, status = 0;
  qqclpell(100, 50, 10, 5, x, y, &count, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(count, 0);
  float u[2] = {80, 120}, v[2] = {50, 50};
  qqclpell(100, 50, 10, 5, u, v, &count, &status);
  EXPECT_EQ(count, 2);
  EXPECT_FLOAT_EQ(u[0], 110);
  EXPECT_FLOAT_EQ(u[1], 90);
  EXPECT_FLOAT_EQ(v[0], 50);
}

}  // namespace
}  // namespace vk::test

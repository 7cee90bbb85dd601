// Shielded regions: the buffer of records, the routines that fill, switch
// and empty it, the outlines they draw, and lines drawn around the regions,
// read back from a recording device; sortr2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pen/pen.h"
#include "pen/shield.h"
#include "support/fresh_context.h"
#include "support/recording_device.h"

namespace vk::test {
namespace {

class Shield : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  std::string dir;
  void SetUp() override {
    FreshContext::SetUp();
    char buf[] = "/tmp/velkor_shield_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
    ASSERT_EQ(chdir(buf), 0);
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
    frame(0);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    FreshContext::TearDown();
    if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);
  }

  // The pieces drawn (pen down) as segments.
  struct Seg {
    float x1, y1, x2, y2;
  };
  std::vector<Seg> drawn() {
    qqflush(ctx);
    std::vector<Seg> out;
    float px = 0, py = 0;
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kDraw) out.push_back({px, py, p.x, p.y});
      if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) px = p.x, py = p.y;
    }
    return out;
  }
  std::vector<Seg> line(float x1, float y1, float x2, float y2) {
    RecordingDevice::log.clear();
    xmove(x1, y1);
    xdraw(x2, y2);
    return drawn();
  }
  // Total drawn length.
  static double length(const std::vector<Seg>& s) {
    double sum = 0;
    for (const Seg& g : s) sum += std::hypot(g.x2 - g.x1, g.y2 - g.y1);
    return sum;
  }
  int warnings() const { return ctx->warning_count; }
};

TEST_F(Shield, HorizontalLineGoesAroundARectangle) {
  shlrec(100, 100, 101, 51);  // x 100..200, y 100..150
  const auto s = line(0, 120, 300, 120);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[0].x1, 0, 0.01);
  EXPECT_NEAR(s[0].x2, 100, 0.01);
  EXPECT_NEAR(s[1].x1, 200, 0.01);
  EXPECT_NEAR(s[1].x2, 300, 0.01);
  // The pen ends at the end of the line.
  EXPECT_NEAR(RecordingDevice::log.back().x, 300, 0.01);
}

TEST_F(Shield, RegionsHideWhatLiesInsideThem) {
  struct Case {
    const char* name;
    void (*define)();
    float x1, y1, x2, y2;
    double visible;  // drawn length
  } cases[] = {
      // A segment wholly inside a circle only moves the pen.
      {"inside circle", [] { shlcir(500, 500, 100); }, 450, 500, 550, 500, 0},
      {"across circle", [] { shlcir(500, 500, 100); }, 300, 500, 700, 500, 200},
      {"ellipse", [] { shlell(500, 500, 200, 50, 0); }, 200, 500, 800, 500, 200},
      {"turned ellipse", [] { shlell(500, 500, 200, 50, 90); }, 200, 500, 800, 500, 500},
      {"turned rectangle", [] { shlrct(500, 500, 100, 100, 45); }, 400, 500, 600, 500, 100},
      // Quarter pie from 0 to 90 degrees: right and up from the centre.
      {"pie hides its quarter", [] { shlpie(500, 500, 100, 0, 90); }, 400, 450, 600, 450, 200 - std::sqrt(7500.0)},
      {"pie leaves the rest", [] { shlpie(500, 500, 100, 0, 90); }, 400, 550, 600, 550, 200},
      {"polygon", [] {
         const int x[4] = {400, 600, 600, 400}, y[4] = {400, 400, 600, 600};
         shlpol(x, y, 4);
       }, 300, 450, 700, 450, 200},
      // A segment ending on the edge: the split point is its end.
      {"ends on edge", [] { shlrec(100, 100, 101, 101); }, 0, 150, 100, 150, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shldel(0);
    c.define();
    EXPECT_NEAR(length(line(c.x1, c.y1, c.x2, c.y2)), c.visible, 1.5);
  }
}

TEST_F(Shield, LineThroughAPolygonVertex) {
  // A diamond with integer vertices; the line y = 500 runs through two of
  // them. The ray of the inside test is moved off the whole number, so each
  // vertex counts once and the inside is hidden.
  const int x[4] = {500, 600, 500, 400}, y[4] = {400, 500, 600, 500};
  shlpol(x, y, 4);
  EXPECT_NEAR(length(line(300, 500, 700, 500)), 200, 0.5);
  // A diagonal line through the vertex (500, 400) and the polygon's inside:
  // its crossing points are found on the segment, not on its copy.
  const auto s = line(500, 300, 500, 700);
  EXPECT_NEAR(length(s), 200, 0.5);
  for (const Seg& g : s) EXPECT_FALSE(std::fmin(g.y1, g.y2) > 400.5 && std::fmax(g.y1, g.y2) < 599.5);
}

TEST_F(Shield, PolygonWithManyVerticesStillHidesItsInside) {
  // 480 vertices: more edges than split points a segment can hold.
  constexpr int kN = 480;
  std::vector<int> x(kN), y(kN);
  for (int i = 0; i < kN; ++i) {
    const double a = 2 * M_PI * i / kN;
    x[i] = static_cast<int>(std::lround(1000 + 300 * std::cos(a)));
    y[i] = static_cast<int>(std::lround(1000 + 300 * std::sin(a)));
  }
  shlpol(x.data(), y.data(), kN);
  ASSERT_EQ(shlind(), 1);
  const int before = warnings();
  EXPECT_NEAR(length(line(500, 1000, 1500, 1000)), 400, 2);
  EXPECT_EQ(warnings(), before);
}

TEST_F(Shield, SwitchedOffRegionsNeitherSplitNorHide) {
  shlcir(500, 500, 100);
  shlvis(0, "OFF");
  EXPECT_EQ(shlind(), 1);
  auto s = line(300, 500, 700, 500);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(length(s), 400, 0.01);
  shlvis(1, "ON");
  EXPECT_NEAR(length(line(300, 500, 700, 500)), 200, 1);
}

TEST_F(Shield, BufferRecords) {
  // 166 rectangles of six words fit in 996 words; the next one does not.
  for (int i = 0; i < 166; ++i) shlrec(i, 0, 1, 1);
  EXPECT_EQ(shlind(), 166);
  EXPECT_EQ(ctx->shield_used, 996);
  int before = warnings();
  std::string out = stdout_of([] { shlrec(0, 0, 1, 1); });
  EXPECT_EQ(warnings(), before + 1);
  EXPECT_NE(out.find("Blanking buffer overflow"), std::string::npos) << out;
  EXPECT_EQ(shlind(), 166);

  // After removing every record identifiers start again at 1.
  shldel(0);
  EXPECT_EQ(shlind(), 0);
  shlcir(10, 10, 5);
  EXPECT_EQ(ctx->shield_words[1], 1);
  EXPECT_EQ(ctx->shield_words[0], 300);

  // Values beyond a 16-bit word refuse the region.
  before = warnings();
  stdout_of([] { shlcir(40000, 10, 5); });
  EXPECT_EQ(warnings(), before + 1);
  EXPECT_EQ(shlind(), 1);
}

TEST_F(Shield, RemovalKeepsTheOtherSources) {
  shlrec(0, 0, 10, 10);
  shield("MESS", "ON");
  messag("text", 500, 500);  // its box becomes a shielded region
  shield("MESS", "OFF");
  messag("text", 500, 800);
  shlcir(100, 100, 10);
  EXPECT_EQ(shlind(), 3);
  shldel(0);
  ASSERT_EQ(shlind(), 1);
  EXPECT_EQ(ctx->shield_words[0] / 10 % 10, kShieldByText);

  // shlres counts the program's records anew after a removal.
  shlrec(0, 0, 10, 10);
  shlrec(0, 0, 20, 20);
  shlres(1);
  EXPECT_EQ(shlind(), 2);
  shield("MESS", "DELE");
  EXPECT_EQ(shlind(), 1);
  shldel(ctx->shield_words[1]);
  EXPECT_EQ(shlind(), 0);
}

TEST_F(Shield, DefinitionChecks) {
  struct Case {
    const char* name;
    void (*call)();
    int records;  // records after the call
  } cases[] = {
      {"rectangle without width", [] { shlrec(0, 0, 0, 5); }, 0},
      {"radius 0", [] { shlcir(0, 0, 0); }, 0},
      {"radius 10001", [] { shlcir(0, 0, 10001); }, 0},
      {"ellipse axis 0", [] { shlell(0, 0, 5, 0, 0); }, 0},
      {"two polygon points", [] {
         const int x[3] = {0, 0, 5}, y[3] = {0, 0, 5};
         shlpol(x, y, 3);
       }, 0},
      {"negative id", [] { shldel(-1); }, 0},
      {"bad category", [] { shield("XXXX", "ON"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = warnings();
    stdout_of(c.call);
    EXPECT_EQ(warnings(), before + 1);
    EXPECT_EQ(shlind(), c.records);
  }
  // Four points of which the last repeats the first: a triangle.
  const int x[4] = {0, 100, 0, 0}, y[4] = {0, 0, 100, 0};
  shlpol(x, y, 4);
  EXPECT_EQ(ctx->shield_words[2], 3);
  // A pie of more than a turn is a circle; a full turn stays a pie.
  shlpie(500, 500, 50, 0, 400);
  shlpie(500, 500, 50, 0, 360);
  EXPECT_EQ(ctx->shield_words[9] / 100, 3);
  EXPECT_EQ(ctx->shield_words[14] / 100, 5);
  EXPECT_EQ(ctx->shield_words[14 + 5], 0);
  EXPECT_EQ(ctx->shield_words[14 + 6], 6283);
}

TEST_F(Shield, FramedCircleDrawsConcentricOutlines) {
  frame(3);
  RecordingDevice::log.clear();
  shlcir(1000, 1000, 200);
  const auto s = drawn();
  ASSERT_FALSE(s.empty());
  std::vector<int> radii;
  for (const Seg& g : s) {
    const int r = static_cast<int>(std::lround(std::hypot(g.x2 - 1000, g.y2 - 1000)));
    if (std::find(radii.begin(), radii.end(), r) == radii.end()) radii.push_back(r);
  }
  std::sort(radii.begin(), radii.end());
  EXPECT_EQ(radii, (std::vector<int>{200, 201, 202}));
  // frame(0): nothing drawn.
  frame(0);
  RecordingDevice::log.clear();
  shlcir(1000, 1000, 100);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Shield, ResetEmptiesTheBuffer) {
  shlcir(100, 100, 10);
  shield("MESS", "ON");
  reset("SHIELD");
  EXPECT_EQ(shlind(), 0);
  EXPECT_EQ(ctx->shield_auto[0], 0);
}

// A region of one plot, never deleted, is gone in the next plot of the
// same context: the defaults of velini empty the buffer.
TEST_F(Shield, NextPlotStartsWithoutRegions) {
  shlcir(150, 120, 30);
  shield("MESS", "ON");
  ASSERT_EQ(line(0, 120, 300, 120).size(), 2u);
  ctx->device_driver = nullptr;
  stdout_of([] {
    velfin();
    velini();
  });
  ASSERT_EQ(qqcurctx(), ctx);
  RecordingDevice::install(ctx);
  frame(0);
  EXPECT_EQ(shlind(), 0);
  EXPECT_EQ(ctx->shield_auto[0], 0);
  const auto s = line(0, 120, 300, 120);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(length(s), 300, 0.01);
}

TEST(SortR2, OrdersAndCarries) {
  struct Case {
    const char* order;
    std::vector<float> x, y, want_x, want_y;
  } cases[] = {
      {"A", {3, 1, 2, 5, 4}, {30, 10, 20, 50, 40}, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}},
      {"d", {3, 1, 2, 5, 4}, {30, 10, 20, 50, 40}, {5, 4, 3, 2, 1}, {50, 40, 30, 20, 10}},
      // Equal values are not in strict order: they are swapped too.
      {"a", {2, 2, 1}, {1, 2, 3}, {1, 2, 2}, {3, 2, 1}},
      {"X", {3, 1}, {1, 2}, {3, 1}, {1, 2}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.order);
    const std::string out = stdout_of([&] { sortr2(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), c.order); });
    EXPECT_EQ(c.x, c.want_x);
    EXPECT_EQ(c.y, c.want_y);
    if (c.order[0] == 'X') {
      EXPECT_NE(out.find('X'), std::string::npos) << out;
    }
  }
  drop_context();
}

}  // namespace
}  // namespace vk::test

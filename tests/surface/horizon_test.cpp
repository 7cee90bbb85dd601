// The floating horizon of hidden lines, through the pen layer and a
// recording device: which parts of later lines reach the device, in which
// side's colour, and what happens to points that lie off the page.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/context.h"
#include "pen/pen.h"
#include "pen/pen_hooks.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "velorc.h"

namespace vk::test {
namespace {

using Polyline = std::vector<std::pair<float, float>>;

class Horizon : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
    hidlin("ON");
  }
  void TearDown() override {
    RecordingDevice::log.clear();
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  // One polyline through the pen layer; returns the runs that reached the
  // device (each from its move), in plot coordinates without the origin.
  std::vector<Polyline> line(std::vector<std::pair<float, float>> pts) {
    RecordingDevice::log.clear();
    qqmove(ctx, pts[0].first, pts[0].second);
    for (std::size_t i = 1; i < pts.size(); ++i) qqdraw(ctx, pts[i].first, pts[i].second);
    qqflush(ctx);
    std::vector<Polyline> runs;
    // Runs of a single point (the end point, whose column the walk leaves
    // for the next segment) draw no ink.
    for (const Polyline& p : RecordingDevice::polylines())
      if (p.size() > 1 && (p.front() != p.back() || p.size() > 2)) runs.push_back(p);
    for (Polyline& p : runs)
      for (auto& q : p) q.first -= static_cast<float>(ctx->page_origin_x), q.second -= static_cast<float>(ctx->page_origin_y);
    return runs;
  }
  static float ink_length(const std::vector<Polyline>& runs) {
    float sum = 0;
    for (const Polyline& p : runs)
      for (std::size_t i = 1; i < p.size(); ++i)
        sum += std::abs(p[i].first - p[i - 1].first) + std::abs(p[i].second - p[i - 1].second);
    return sum;
  }
};

TEST_F(Horizon, LinesBehindEarlierOnesAreHidden) {
  // The first line is wholly visible; the same line again is hidden.
  EXPECT_FLOAT_EQ(ink_length(line({{100, 500}, {300, 500}})), 200);
  EXPECT_TRUE(line({{100, 500}, {300, 500}}).empty());
  // A line higher on the page (smaller y) passes above: visible.
  EXPECT_FLOAT_EQ(ink_length(line({{100, 400}, {300, 400}})), 200);
  // Between the two drawn ones it lies behind them: hidden.
  EXPECT_TRUE(line({{120, 450}, {280, 450}}).empty());
  // Below the lowest one it shows, and only where it leaves the band.
  const auto runs = line({{0, 520}, {400, 520}});
  EXPECT_FLOAT_EQ(ink_length(runs), 400);
  // A line crossing the band is cut where it enters and leaves it.
  const auto cut = line({{50, 450}, {350, 450}});
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_NEAR(cut[0].front().first, 50, 1);
  EXPECT_NEAR(cut[0].back().first, 99, 1);
  EXPECT_NEAR(cut[1].front().first, 301, 1);
  EXPECT_NEAR(cut[1].back().first, 350, 1);
}

TEST_F(Horizon, SidesShownFollowSurvis) {
  struct Case {
    const char* vis;
    bool below_shows, above_shows;
  } cases[] = {{"AUTO", true, true}, {"BOTH", true, true}, {"TOP", false, true}, {"BOTTOM", true, false}};
  for (const Case& c : cases) {
    survis(c.vis);
    hidlin("ON");  // a fresh horizon
    line({{100, 500}, {300, 500}});
    EXPECT_EQ(!line({{100, 510}, {300, 510}}).empty(), c.below_shows) << c.vis;
    EXPECT_EQ(!line({{100, 490}, {300, 490}}).empty(), c.above_shows) << c.vis;
  }
}

TEST_F(Horizon, RaisingWithoutDrawing) {
  ctx->hidden_lines_init = 2;
  EXPECT_TRUE(line({{100, 500}, {300, 500}}).empty());
  ctx->hidden_lines_init = 1;
  EXPECT_TRUE(line({{100, 500}, {300, 500}}).empty());
  // Mode 0 draws what is visible without raising the horizon.
  ctx->hidden_lines_init = 0;
  EXPECT_FLOAT_EQ(ink_length(line({{100, 400}, {300, 400}})), 200);
  EXPECT_FLOAT_EQ(ink_length(line({{100, 400}, {300, 400}})), 200);
}

TEST_F(Horizon, SteepLinesRecordWhereTheyLeaveAColumn) {
  // A vertical line raises no column of its own; a steep one only the
  // columns it leaves, at the y where it leaves them.
  line({{200, 300}, {200, 700}});
  EXPECT_FLOAT_EQ(ink_length(line({{190, 500}, {210, 500}})), 20);
  hidlin("ON");
  line({{200, 300}, {202, 700}});
  const std::int16_t* upper = ctx->horizon_upper;
  const std::int16_t* lower = upper + ctx->horizon_columns;
  EXPECT_EQ(upper[199], -1);
  for (int column : {200, 201}) {
    EXPECT_EQ(upper[column], lower[column]) << column;
    EXPECT_GT(upper[column], 300) << column;
    EXPECT_LT(upper[column], 700) << column;
  }
  EXPECT_LT(upper[200], upper[201]);
  EXPECT_EQ(upper[202], -1);  // the end point's column waits for the next segment
}

TEST_F(Horizon, ColourChangesOnlyWhereTheSideChanges) {
  surclr(3, 5);
  ctx->surf_colour = ctx->current_colour;
  ctx->horizon_side = 0;
  line({{100, 500}, {300, 500}});  // its top side shows: colour 3
  // A line that starts left of the band (top side), runs below it (bottom
  // side) and crosses it to pass above (top side): the colour changes
  // twice, each time after the run of the other side is drawn.
  RecordingDevice::log.clear();
  qqmove(ctx, 50, 520);
  qqdraw(ctx, 350, 480);
  qqflush(ctx);
  std::vector<int> colours;
  std::vector<int> draws_between(1, 0);
  for (const Primitive& p : RecordingDevice::log) {
    if (p.kind == Primitive::kColour) {
      colours.push_back(p.value);
      draws_between.push_back(0);
    }
    if (p.kind == Primitive::kDraw) ++draws_between.back();
  }
  EXPECT_EQ(colours, (std::vector<int>{5, 3}));
  for (int d : draws_between) EXPECT_GT(d, 0);
}

// Each visible line takes the colour of the side it shows, whatever the
// line before it showed and whatever colour the program set between them:
// above the horizon the top colour, below it the bottom colour.
TEST_F(Horizon, EachLineTakesTheColourOfItsSide) {
  surclr(3, 5);
  ctx->surf_colour = ctx->current_colour;
  ctx->horizon_side = 0;
  const struct {
    float y;
    int colour;
  } lines[] = {{500, 3}, {520, 5}, {400, 3}, {540, 5}, {530, -1}, {380, 3}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.y);
    setclr(7);  // the program's own colour between the lines
    RecordingDevice::log.clear();
    qqmove(ctx, 100, l.y);
    qqdraw(ctx, 300, l.y);
    qqflush(ctx);
    // The colours of the strokes across the middle of the line (its end
    // column waits for the next segment, which may show the other side).
    int colour = ctx->current_colour;
    float at_x = 0;
    std::vector<int> inked;
    const float middle = 200 + static_cast<float>(ctx->page_origin_x);
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kColour) colour = p.value;
      if (p.kind == Primitive::kDraw && std::min(p.x, at_x) <= middle && middle <= std::max(p.x, at_x) && p.x != at_x)
        inked.push_back(colour);
      if (p.kind == Primitive::kDraw || p.kind == Primitive::kMove) at_x = p.x;
    }
    if (l.colour == -1)
      EXPECT_TRUE(inked.empty()) << "hidden between the horizons";
    else
      EXPECT_EQ(inked, std::vector<int>{l.colour});
  }
}

TEST_F(Horizon, PointsOffThePageAreHiddenAndTheWalkBounded) {
  // With clipping off the pen may hand on any coordinates: columns beyond
  // the page are neither read nor written, rows beyond the 16-bit range do
  // not wrap, and a segment of a billion units ends at once.
  const int w = ctx->page_width;
  qqhorizn(ctx, -1e9f, 500, 3);
  RecordingDevice::log.clear();
  qqhorizn(ctx, 1e9f, 500, 2);
  float drawn = 0;
  for (const Primitive& p : RecordingDevice::log)
    if (p.kind == Primitive::kDraw) drawn = p.x - static_cast<float>(ctx->page_origin_x);
  EXPECT_NEAR(drawn, static_cast<float>(w), 1);
  const std::int16_t* upper = ctx->horizon_upper;
  EXPECT_EQ(upper[0], 500);
  EXPECT_EQ(upper[w - 1], 500);
  // A line far below the page, beyond the 16-bit range, raises nothing: a
  // value wrapped to -25536 would hide a later line above the page.
  qqhorizn(ctx, 10, 40000, 3);
  qqhorizn(ctx, 20, 40000, 2);
  RecordingDevice::log.clear();
  qqhorizn(ctx, 10, -100, 3);
  qqhorizn(ctx, 20, -100, 2);
  ASSERT_FALSE(RecordingDevice::log.empty());
  EXPECT_EQ(RecordingDevice::log.back().kind, Primitive::kDraw);
}

}  // namespace
}  // namespace vk::test

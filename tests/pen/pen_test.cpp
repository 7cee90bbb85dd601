// Pen layer: buffer splits, dash boundaries, the colour cycle, pen lifts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "device/primitives.h"
#include "pen/pen.h"

namespace vk::test {
namespace {

class PenTest : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->level, 1);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  void dashes(std::initializer_list<int> lengths) {
    ctx->dash_count = static_cast<int>(lengths.size());
    int i = 1;
    for (int v : lengths) ctx->dash_lengths[i++] = v;
    qqdshrst(ctx);
  }
};

TEST_F(PenTest, LongPolylineReachesDeviceInFlushesOf100Points) {
  qqmove(ctx, 10, 10);
  for (int i = 1; i < 250; ++i) qqdraw(ctx, 10.0f + i, 10.0f + (i % 7));
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 100u);
  EXPECT_EQ(lines[1].size(), 100u);
  EXPECT_EQ(lines[2].size(), 52u);
  EXPECT_EQ(lines[1].front(), lines[0].back());
  EXPECT_EQ(lines[2].front(), lines[1].back());
}

TEST_F(PenTest, DashEndingOnSegmentEndStartsNextEntryThere) {
  dashes({10, 5});
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 130, 100);  // dash 100-110, gap, dash 115-125, gap ends exactly at 130
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FLOAT_EQ(lines[0].front().first, 100);
  EXPECT_FLOAT_EQ(lines[0].back().first, 110);
  EXPECT_FLOAT_EQ(lines[1].front().first, 115);
  EXPECT_FLOAT_EQ(lines[1].back().first, 125);
  EXPECT_FLOAT_EQ(lines[2].front().first, 130);
  EXPECT_FLOAT_EQ(ctx->dash_remaining, 10);
  EXPECT_EQ(ctx->dash_gap, 0);
}

TEST_F(PenTest, DrawToPenPositionKeepsRemainingLength) {
  dashes({10, 5});
  qqmove(ctx, 50, 50);
  qqdraw(ctx, 53, 50);
  const float before = ctx->dash_remaining;
  qqdraw(ctx, 53, 50);
  EXPECT_FLOAT_EQ(ctx->dash_remaining, before);
}

TEST_F(PenTest, DashesTakeTheColoursOfTheCycleInTurn) {
  dashes({10, 5});
  ctx->line_colour_count = 3;
  ctx->line_colour_seq[0] = 11;
  ctx->line_colour_seq[1] = 22;
  ctx->line_colour_seq[2] = 33;
  qqmove(ctx, 0, 200);
  qqdraw(ctx, 58, 200);  // dashes start at 0, 15, 30, 45
  qqflush(ctx);
  std::vector<int> colours;
  for (const auto& p : RecordingDevice::log)
    if (p.kind == Primitive::kColour) colours.push_back(p.value);
  EXPECT_EQ(colours, (std::vector<int>{11, 22, 33, 11}));
}

TEST_F(PenTest, SegmentRestoresColourChangedByCycle) {
  dashes({10, 5});
  ctx->line_colour_count = 2;
  ctx->line_colour_seq[0] = 5;
  ctx->line_colour_seq[1] = 6;
  qqdcolour(ctx, 40);
  qqsegmnt(ctx, 0, 300, 40, 300);
  EXPECT_EQ(ctx->current_colour, 40);
}

TEST_F(PenTest, NonFiniteLiftsPenAndNeverReachesDevice) {
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 10, 10);
  qqdraw(ctx, NAN, 5);
  qqdraw(ctx, 20, 20);
  qqdraw(ctx, INFINITY, 30);
  qqaddpt(ctx, 40, NAN);
  qqdraw(ctx, 30, 30);
  qqflush(ctx);
  for (const auto& p : RecordingDevice::log) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  const auto lines = RecordingDevice::polylines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].back(), std::make_pair(10.0f, 10.0f));
}

// A segment far longer than the page is dashed where it can be seen: the
// device gets at most one dash per round of the pattern across the page,
// each inside the page, however many rounds the whole segment holds.
TEST_F(PenTest, DashWalkOverHugeSegmentIsBounded) {
  dashes({1, 1});
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 3e9f, 0);
  qqflush(ctx);
  // A dash is a move and a draw; the pattern's round is 2 units.
  EXPECT_LE(RecordingDevice::log.size(), static_cast<std::size_t>(ctx->page_width + 4));
  const auto lines = RecordingDevice::polylines();
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), static_cast<std::size_t>(ctx->page_width / 2 + 2));
  for (const auto& line : lines)
    for (const auto& point : line) EXPECT_LE(point.first, ctx->page_width + 1.0f);
}

TEST_F(PenTest, RepeatedPointsCollapse) {
  qqnewpl(ctx, 5, 5);
  qqaddpt(ctx, 5, 5);
  qqaddpt(ctx, 5, 5);
  EXPECT_EQ(ctx->poly_count, 2);
  qqaddpt(ctx, 9, 9);
  EXPECT_EQ(ctx->poly_count, 2);
  EXPECT_FLOAT_EQ(ctx->poly_x[1], 9);
  qqaddpt(ctx, 9, 9);  // two different points: the repeat is kept
  EXPECT_EQ(ctx->poly_count, 3);
  qqaddpt(ctx, 9, 9);  // more than two: replaces the last
  EXPECT_EQ(ctx->poly_count, 3);
}

TEST_F(PenTest, OffsetMoveDoesNotFlush) {
  qqmove(ctx, 0, 100);
  qqdraw(ctx, 50, 100);
  ctx->parallel_offset = 3;
  qqmove(ctx, 60, 100);
  EXPECT_EQ(ctx->poly_count, 2);
  qqdraw(ctx, 80, 100);  // travelling right: offset 3 to the left is y - 3 on the page
  ctx->parallel_offset = 0;
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[1].front().first, 60);
  EXPECT_NEAR(lines[1].front().second, 97, 1e-4);
}

TEST_F(PenTest, FlushStartingOutsideClipIssuesNoInitialMove) {
  qqmove(ctx, -50, 100);
  qqdraw(ctx, 50, 100);
  qqflush(ctx);
  ASSERT_FALSE(RecordingDevice::log.empty());
  EXPECT_EQ(RecordingDevice::log[0].kind, Primitive::kMove);
  EXPECT_FLOAT_EQ(RecordingDevice::log[0].x, 0);
}

TEST(PenLevel, LineAtLevelZeroWarns) {
  drop_context();
  const std::string out = stdout_of([] { line(0, 0, 10, 10); });
  EXPECT_NE(out.find("Warning 3"), std::string::npos) << out;
}

}  // namespace
}  // namespace vk::test

// Quick plots: the call sequences seen in the scaling they leave behind,
// the ranges fixed by qplscl across plots, the curves added one by one and
// the warnings of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "support/plot_fixture.h"

namespace vk::test {
namespace {

class QuickPlots : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    metafl("gksv");
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    if (ctx && ctx->level > 0) stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
};

const std::vector<float> kX = {1, 2, 3, 4};
const std::vector<float> kY = {2, 8, 4, 6};

TEST_F(QuickPlots, CurveAndScatterOpenAndEndThePlot) {
  for (auto plot : {&qplot, &qplsca}) {
    std::string out = stdout_of([&] { plot(kX.data(), kY.data(), 4); });
    EXPECT_EQ(out.find(" <<<< Warning"), std::string::npos) << out;
    EXPECT_EQ(ctx->level, 0);
    // The data range went to the automatic scaling of both axes.
    EXPECT_EQ(ctx->auto_min[0], 1.0f);
    EXPECT_EQ(ctx->auto_max[0], 4.0f);
    EXPECT_EQ(ctx->auto_min[1], 2.0f);
    EXPECT_EQ(ctx->auto_max[1], 8.0f);
  }
  // Opened by the caller: drawn on the open page and ended all the same.
  stdout_of([] { velini(); });
  stdout_of([&] { qplot(kX.data(), kY.data(), 4); });
  EXPECT_EQ(ctx->level, 0);
}

TEST_F(QuickPlots, FixedRangesLastUntilFreed) {
  qplscl(0, 10, 0, 2, "x");
  for (int plot = 0; plot < 2; ++plot) {  // also after velfin and velini
    stdout_of([&] { qplot(kX.data(), kY.data(), 4); });
    EXPECT_EQ(ctx->x_start, 0.0f);
    EXPECT_EQ(ctx->x_end, 10.0f);
    EXPECT_EQ(ctx->x_label_step, 2.0f);
    EXPECT_EQ(ctx->auto_max[1], 8.0f);  // Y still from the data
  }
  struct Case {
    const char* option;
    int x, y, z;
  };
  const Case cases[] = {
      {"XYZ", 1, 1, 1}, {"xreset", 0, 1, 1}, {"Yres", 0, 0, 1}, {"ABC", 0, 0, 1},
      {"zy", 0, 1, 1},  {"RESET", 0, 0, 0}, {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string out = stdout_of([&] { qplscl(1, 5, 1, 1, c.option); });
    EXPECT_EQ(out, "") << c.option;
    const auto& given = ctx->quick_plot_scaling.range_given;
    EXPECT_EQ(given[0], c.x) << c.option;
    EXPECT_EQ(given[1], c.y) << c.option;
    EXPECT_EQ(given[2], c.z) << c.option;
  }
  stdout_of([&] { qplot(kX.data(), kY.data(), 4); });
  EXPECT_EQ(ctx->auto_max[0], 4.0f);
}

TEST_F(QuickPlots, CurvesAddedOneByOne) {
  std::string out = stdout_of([&] { qplcrv(kX.data(), kY.data(), 4, "NEXT"); });
  EXPECT_NE(out.find("Warning 3:"), std::string::npos) << out;
  EXPECT_EQ(ctx->level, 0);
  out = stdout_of([&] { qplcrv(kX.data(), kY.data(), 4, "MIDD"); });
  EXPECT_NE(out.find("Warning 2:"), std::string::npos) << out;

  const std::vector<float> small = {0, 1}, large = {0, 5};
  stdout_of([&] { qplcrv(small.data(), small.data(), 2, "first"); });
  EXPECT_EQ(ctx->level, 2);
  const float x_end = ctx->x_end, y_end = ctx->y_end;
  stdout_of([&] { qplcrv(large.data(), large.data(), 2, "NEXT"); });
  EXPECT_EQ(ctx->level, 2);
  EXPECT_EQ(ctx->x_end, x_end);
  EXPECT_EQ(ctx->y_end, y_end);
  out = stdout_of([&] { qplcrv(large.data(), large.data(), 2, "LAST"); });
  EXPECT_EQ(ctx->level, 0);
  EXPECT_EQ(out.find(" <<<< Warning"), std::string::npos) << out;
}

TEST_F(QuickPlots, BarsScaleFromTheirCountAndLargestValue) {
  std::vector<float> many(150, 2.0f);
  std::string out = stdout_of([&] { qplbar(many.data(), 150); });
  EXPECT_NE(out.find("Warning 112: Too many points in qplbar!"), std::string::npos) << out;
  EXPECT_EQ(ctx->level, 0);
  EXPECT_EQ(ctx->auto_min[0], 0.5f);
  EXPECT_EQ(ctx->auto_max[0], 100.5f);
  EXPECT_EQ(ctx->auto_min[1], 0.0f);
  EXPECT_EQ(ctx->auto_max[1], 3.0f);

  const std::vector<float> negative = {-1, -3};
  out = stdout_of([&] { qplbar(negative.data(), 2); });
  EXPECT_EQ(out.find("Warning 112"), std::string::npos) << out;
  EXPECT_EQ(ctx->auto_max[0], 2.5f);
  // Scaled from 0 and 0 (which setscl widens around 0): -3 does not count.
  EXPECT_EQ(ctx->auto_min[1], -ctx->auto_max[1]);
  EXPECT_GT(ctx->auto_min[1], -3.0f);
}

TEST_F(QuickPlots, PieDrawsTwiceAndEndsThePlot) {
  const std::vector<float> values = {1, 2, 3};
  std::string out = stdout_of([&] { qplpie(values.data(), 3); });
  EXPECT_EQ(out.find(" <<<< Warning"), std::string::npos) << out;
  EXPECT_EQ(ctx->level, 0);
  EXPECT_EQ(ctx->pie_change, 0);  // left at NONE
}

}  // namespace
}  // namespace vk::test

// Drawing groups: nesting, the device switch on the screen, the z-buffer
// codes, failing layers and velfin's unwinding.
#include <vector>

#include "device/records.h"
#include "lines_fixture.h"
#include "pen/group.h"
#include "pen/pen.h"

namespace vk::test {
namespace {

// Drives qqgroup with a fake layer callback that logs the code of each call here and reports an
// error on one chosen code. The tests then check that log against the context's group depth,
// device number and count of buffered points. The log and the failing code are globals shared by
// the tests, so SetUp resets both before each one.
std::vector<int> g_codes;
// 0 matches none of the codes expected here (1 to 4), so the layer succeeds until a test sets
// another.
int g_fail_code = 0;

void layer(PlotContext*, int code, int* error) {
  g_codes.push_back(code);
  *error = code == g_fail_code ? 1 : 0;
}

class GroupTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    g_codes.clear();
    g_fail_code = 0;
  }
  void TearDown() override {
    // Has to run before the base TearDown, which then sees the saved device number; 0 counts as
    // nothing saved.
    if (ctx && ctx->group_depth == 0 && ctx->group_saved_device) ctx->device_number = ctx->group_saved_device;
    LinesTest::TearDown();
  }
  // Leaves two points buffered without a flush, so poly_count stays 2 until something flushes
  // them.
  void pending_line() {
    qqnewpl(ctx, 10, 10);
    qqaddpt(ctx, 20, 10);
  }
};

TEST_F(GroupTest, OnlyOutermostPairActs) {
  pending_line();
  qqgroup(ctx, kGroupBegin, layer);
  EXPECT_EQ(ctx->poly_count, 0);  // flushed
  pending_line();
  qqgroup(ctx, kGroupBegin, layer);
  EXPECT_EQ(ctx->poly_count, 2);  // the inner begin does nothing
  qqgroup(ctx, kGroupEnd, layer);
  EXPECT_EQ(ctx->poly_count, 2);
  EXPECT_EQ(ctx->group_depth, 1);
  qqgroup(ctx, kGroupEnd, layer);
  EXPECT_EQ(ctx->poly_count, 0);
  EXPECT_EQ(ctx->group_depth, 0);
  // Four calls leave two codes: 1 from the outer begin, 2 from the outer end.
  EXPECT_EQ(g_codes, (std::vector<int>{1, 2}));
}

TEST_F(GroupTest, ScreenDrawsIntoTheRasterInsideAGroup) {
  const int file_device = ctx->device_number;
  ctx->device_number = 80;
  qqgroup(ctx, kGroupBegin, layer);
  EXPECT_EQ(ctx->device_number, 601);
  EXPECT_EQ(ctx->group_saved_device, 80);
  qqgroup(ctx, kGroupEnd, layer);
  EXPECT_EQ(ctx->device_number, 80);
  ctx->device_number = file_device;

  qqgroup(ctx, kGroupBegin, layer);  // a file device stays as it is
  EXPECT_EQ(ctx->device_number, file_device);
  qqgroup(ctx, kGroupEnd, layer);
}

TEST_F(GroupTest, ZBufferSwitchesBlendingNotTheDevice) {
  DeviceRecord* r = qqwalloc(ctx);
  ASSERT_NE(r, nullptr);
  r->zbuffer_on = 1;
  ctx->device_number = 81;
  qqgroup(ctx, kGroupBegin, layer);
  EXPECT_EQ(ctx->device_number, 81);
  qqgroup(ctx, kGroupEnd, layer);
  r->zbuffer_on = 0;
  EXPECT_EQ(g_codes, (std::vector<int>{3, 4}));
  // Both fields are set because TearDown copies a nonzero saved number back over device_number.
  ctx->device_number = ctx->group_saved_device = 201;
}

TEST_F(GroupTest, FailingLayerWarnsAndLeavesTheGroupClosed) {
  ctx->device_number = 80;
  // 1 is the begin code, so the group fails while opening.
  g_fail_code = 1;
  EXPECT_TRUE(contains(stdout_of([&] { qqgroup(ctx, kGroupBegin, layer); }), "Warning 53"));
  EXPECT_EQ(ctx->group_depth, 0);
  EXPECT_EQ(ctx->device_number, 80);

  // A failing blend still closes the group and gives the screen back.
  g_fail_code = 2;
  qqgroup(ctx, kGroupBegin, layer);
  EXPECT_EQ(ctx->device_number, 601);
  EXPECT_TRUE(contains(stdout_of([&] { qqgroup(ctx, kGroupEnd, layer); }), "Warning 53"));
  EXPECT_EQ(ctx->group_depth, 0);
  EXPECT_EQ(ctx->device_number, 80);
  ctx->device_number = ctx->group_saved_device = 201;
}

TEST_F(GroupTest, EndAtDepthZeroOnlyCallsTheLayer) {
  // With no begin before it, the depth must stay 0 and not drop to -1.
  qqgroup(ctx, kGroupEnd, layer);
  EXPECT_EQ(ctx->group_depth, 0);
  EXPECT_EQ(g_codes, (std::vector<int>{2}));
}

TEST_F(GroupTest, FinishUnwindsEveryLevel) {
  ctx->device_number = 80;
  for (int i = 0; i < 3; ++i) qqgroup(ctx, kGroupBegin);
  EXPECT_EQ(ctx->group_depth, 3);
  qqgrpfin(ctx);
  EXPECT_EQ(ctx->group_depth, 0);
  EXPECT_EQ(ctx->device_number, 80);
  ctx->device_number = ctx->group_saved_device = 201;
}

TEST_F(GroupTest, AutomaticGroupsNeedAutoModeAndAlpha) {
  ctx->transparency_auto = 1;
  ctx->transparency_alpha = 255;
  EXPECT_FALSE(qqgrpauto(ctx));
  ctx->transparency_alpha = 128;
  EXPECT_TRUE(qqgrpauto(ctx));
  // Alpha is still 128, so the mode flag alone turns the answer to false.
  ctx->transparency_auto = 0;
  EXPECT_FALSE(qqgrpauto(ctx));
}

}  // namespace
}  // namespace vk::test

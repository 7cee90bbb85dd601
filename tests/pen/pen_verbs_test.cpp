// The pen-state verbs as the pen layer calls them: what reaches a driver for
// linwid, penwid, lncap, lnjoin and lnmlt, and what the pen layer keeps when
// a driver has no such verb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "device/driver.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

struct PenLog {
  static inline std::vector<std::string> calls;
  static void width(PlotContext*, float w, bool own) {
    calls.push_back("width " + std::to_string(w) + (own ? " own" : " thin"));
  }
  static void cap(PlotContext*, int v) { calls.push_back("cap " + std::to_string(v)); }
  static void join(PlotContext*, int v) { calls.push_back("join " + std::to_string(v)); }
  static void miter(PlotContext*, float v) { calls.push_back("miter " + std::to_string(v)); }
  static constexpr DeviceDriver kDriver = {
      .name = "pen log", .line_width = width, .line_cap = cap, .line_join = join, .miter_limit = miter};
  static constexpr DeviceDriver kWithout = {.name = "no pen verbs"};
};

class PenVerbs : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    PenLog::calls.clear();
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
};

TEST_F(PenVerbs, WidthGoesToTheDriverOwnOnlyWithHardwareLines) {
  ctx->device_driver = &PenLog::kDriver;
  struct {
    bool hardware;
    void (*set)();
    const char* call;
    int stored;  // line_width afterwards
  } cases[] = {
      {true, [] { linwid(3); }, "width 3.000000 own", -3},
      {true, [] { penwid(2.6f); }, "width 2.600000 own", -3},
      {true, [] { penwid(0.4f); }, "width 0.400000 own", -1},  // rounds to 0: one unit
      {false, [] { linwid(3); }, "width 3.000000 thin", 3},
      {false, [] { penwid(0.4f); }, "width 0.400000 thin", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    hwmode(c.hardware ? "ON" : "OFF", "LINE");
    PenLog::calls.clear();
    c.set();
    ASSERT_EQ(PenLog::calls.size(), 1u);
    EXPECT_EQ(PenLog::calls[0], c.call);
    EXPECT_EQ(ctx->line_width, c.stored);
  }
}

TEST_F(PenVerbs, ASharpJoinSendsTheMiterLimitAfterIt) {
  ctx->device_driver = &PenLog::kDriver;
  lnmlt(4.0f);
  lnjoin("SHARP");
  lnjoin("ROUND");
  lncap("ROUND");
  const std::vector<std::string> expected = {"miter 4.000000", "join 0", "miter 4.000000", "join 1", "cap 1"};
  EXPECT_EQ(PenLog::calls, expected);
}

// Without pen verbs the pen layer keeps the width (it draws wide lines
// itself), whatever the hardware-line switch says.
TEST_F(PenVerbs, WithoutVerbsThePenLayerKeepsTheWidth) {
  ctx->device_driver = &PenLog::kWithout;
  hwmode("ON", "LINE");
  linwid(5);
  EXPECT_EQ(ctx->line_width, 5);
  penwid(2.6f);
  EXPECT_EQ(ctx->line_width, 3);
  lnjoin("SHARP");
  lnmlt(3.0f);
  EXPECT_FLOAT_EQ(ctx->miter_limit, 3.0f);
}

}  // namespace
}  // namespace vk::test

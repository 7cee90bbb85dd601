// plot_fixture.h: a test that plots into files: a fresh context, its own
// temporary folder as working folder, and a fixed clock so that dated file
// headers and protocols compare byte for byte.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/fresh_context.h"

namespace vk::test {

inline platform::LocalTime fixed_clock() { return {2026, 3, 4, 5, 6, 7}; }

class PlotFileTest : public FreshContext {
 protected:
  std::string dir;
  void SetUp() override {
    FreshContext::SetUp();
    char buf[] = "/tmp/velkor_plot_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
    ASSERT_EQ(chdir(buf), 0);
    platform::set_clock(fixed_clock);
  }
  void TearDown() override {
    platform::set_clock(nullptr);
    FreshContext::TearDown();
    if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);
  }
  // metafl and velini with the protocol kept off the test's output.
  PlotContext* open(const char* device) {
    metafl(device);
    stdout_of([] { velini(); });
    PlotContext* ctx = qqcurctx();
    EXPECT_EQ(ctx->level, 1);
    return ctx;
  }
  static void finish() { stdout_of([] { velfin(); }); }
};

}  // namespace vk::test

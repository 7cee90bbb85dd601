// plot_fixture.h: tests in a temporary folder of their own, and tests that
// plot into files there with a fixed clock, so that dated file headers and
// protocols compare byte for byte.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/fresh_context.h"

namespace vk::test {

inline platform::LocalTime fixed_clock() { return {2026, 3, 4, 5, 6, 7}; }

// Keeps what a test wrote in its folder: with VELKOR_KEEP_OUTPUTS set, the
// folder is copied to $VELKOR_KEEP_OUTPUTS/<binary>/<suite>.<test>/ before it
// is removed, so that the reference-output script can compare two builds.
inline void keep_outputs(const std::string& dir) {
  const char* keep = std::getenv("VELKOR_KEEP_OUTPUTS");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!keep || !*keep || !info) return;
  std::error_code ignored;
  std::filesystem::path to = std::filesystem::path(keep) / (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::create_directories(to, ignored);
  std::filesystem::copy(dir, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        ignored);
}

// A fresh context whose working folder is a temporary folder of its own,
// removed after the test.
class TempFolderTest : public FreshContext {
 protected:
  std::string dir;
  void SetUp() override {
    FreshContext::SetUp();
    char buf[] = "/tmp/velkor_test_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
    ASSERT_EQ(chdir(buf), 0);
  }
  void TearDown() override {
    FreshContext::TearDown();
    keep_outputs(dir);
    if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);
  }
};

class PlotFileTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    platform::set_clock(fixed_clock);
  }
  void TearDown() override {
    platform::set_clock(nullptr);
    TempFolderTest::TearDown();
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

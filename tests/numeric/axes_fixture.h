// axes_fixture.h: an open plot in a temporary folder with a recording
// device, and a 1000 x 600 axis system at (300, 1800) drawn without axes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/fresh_context.h"
#include "support/recording_device.h"

namespace vk::test {

class AxesTest : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  std::string dir;
  void SetUp() override {
    FreshContext::SetUp();
    char buf[] = "/tmp/velkor_axes_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
    ASSERT_EQ(chdir(buf), 0);
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx, true);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    FreshContext::TearDown();
    if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);
  }
  void system(float xa, float xe, float xs, float ya, float ye, float ys) {
    axspos(300, 1800);
    axslen(1000, 600);
    nograf();
    graf(xa, xe, xa, xs, ya, ye, ya, ys);
    ASSERT_EQ(ctx->level, 2);
  }
};

}  // namespace vk::test

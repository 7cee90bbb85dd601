// axes_fixture.h: an open plot in a temporary folder with a recording
// device, and a 1000 x 600 axis system at (300, 1800) drawn without axes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/plot_fixture.h"
#include "support/recording_device.h"

namespace vk::test {

class AxesTest : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx, true);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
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

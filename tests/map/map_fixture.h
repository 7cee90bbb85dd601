// map_fixture.h: a plot at level 1 on the recording device, in a temporary
// folder of its own, for the tests of projections and map axis systems.
#pragma once

#include "support/plot_fixture.h"
#include "support/recording_device.h"

namespace vk::test {

class MapPlot : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
};

}  // namespace vk::test

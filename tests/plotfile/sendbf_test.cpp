// sendbf and winupd: the pen layer's buffer reaches the device on demand.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "pen/pen.h"

namespace vk {
namespace {

using test::TempFolderTest;
using test::RecordingDevice;
using test::stdout_of;
using Kind = test::Primitive::Kind;

// A line drawn on an open plot waits in the pen layer until sendbf passes it to the device, and at
// level 0 both sendbf and winupd print nothing. The recording device takes the driver's place, and
// its log shows how many draws have arrived.
class SendBuffer : public TempFolderTest {
 protected:
  void TearDown() override {
    TempFolderTest::TearDown();
  }
  static int draws() {
    int n = 0;
    for (const auto& p : RecordingDevice::log) n += p.kind == Kind::kDraw;
    return n;
  }
};

TEST_F(SendBuffer, FlushesThePenLayerOfAnOpenPlot) {
  stdout_of([] { velini(); });
  PlotContext* c = qqcurctx();
  ASSERT_EQ(c->level, 1);
  RecordingDevice::install(c);
  qqmove(c, 10, 10);
  qqdraw(c, 200, 300);
  winupd();  // nothing on a file device
  EXPECT_EQ(draws(), 0);
  EXPECT_EQ(stdout_of([] { sendbf(); }), "");
  EXPECT_EQ(draws(), 1);
  // The recording device is detached first, so velfin closes the plot without calling it.
  c->device_driver = nullptr;
  stdout_of([] { velfin(); });
}

TEST_F(SendBuffer, AtLevelZeroNothingHappens) {
  for (const char* device : {"GKSV", "XWIN"}) {
    stdout_of([&] { metafl(device); });
    EXPECT_EQ(stdout_of([] {
                sendbf();
                winupd();
              }),
              "")
        << device;
  }
  EXPECT_EQ(qqcurctx()->level, 0);
}

}  // namespace
}  // namespace vk

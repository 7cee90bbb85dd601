// Growing formula brackets set in a device's own font: on a device that
// spaces them evenly (PDF) the opening bracket gets no extra space after it
// and the closing one 0.2 heights before it; elsewhere the opening one gets
// the 0.2 heights after it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device/driver.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "text/text.h"

namespace vk::test {
namespace {

class FormulaBrackets : public TempFolderTest {};

// x of each glyph code drawn in the runs (the last one of a code).
std::map<int, float> glyph_x() {
  std::map<int, float> at;
  for (const RecordedRun& r : RecordingDevice::runs)
    for (std::size_t i = 0; i < r.codes.size(); ++i) at[r.codes[i]] = r.at[i].first;
  return at;
}

TEST_F(FormulaBrackets, EvenSpacingOnDevicesThatAskForIt) {
  stdout_of([] {
    metafl("PDF");
    velini();
  });
  PlotContext* ctx = qqcurctx();
  EXPECT_EQ(qqcurdrv(ctx)->brackets, BracketSpacing::kEven);
  height(100);
  texmod("ON");
  float inside[2], before_close[2];
  for (int even = 0; even < 2; ++even) {
    if (even)
      RecordingDevice::install_even_brackets(ctx);
    else
      RecordingDevice::install_fonts(ctx, true);
    psfont("Helvetica");
    messag("$\\left(1\\right)$", 500, 500);
    const auto at = glyph_x();
    ASSERT_EQ(at.count('('), 1u);
    ASSERT_EQ(at.count('1'), 1u);
    ASSERT_EQ(at.count(')'), 1u);
    inside[even] = at.at('1') - at.at('(');
    before_close[even] = at.at(')') - at.at('1');
  }
  EXPECT_NEAR(inside[0] - inside[1], 20.0f, 0.01f);
  EXPECT_NEAR(before_close[1] - before_close[0], 20.0f, 0.01f);
  ctx->device_driver = nullptr;
  stdout_of([] { velfin(); });
}

}  // namespace
}  // namespace vk::test

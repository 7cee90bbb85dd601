// The chart gallery (examples/charts.c) on PNG, PDF and SVG: every file is
// accepted by its independent reader, and the vector files, drawn by their
// own renderers, have their ink where the PNG has it (tests/charts/
// ink_grid.py compares coarse grids of the pictures cut to their ink). A
// legend, bar or pie segment missing or misplaced on one device shows as
// ink on one side only.
#include <cstdio>
#include <string>

#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

class ChartGallery : public TempFolderTest {};

TEST_F(ChartGallery, DevicesAgreeWhereTheInkLies) {
  expect_devices_agree(quoted(VELKOR_BINARY_DIR "/examples/charts"), {"velkor"});
}

// The quick plots (examples/quickplots.c), one page per call and device.
TEST_F(ChartGallery, QuickPlotsAgreeAcrossDevices) {
  expect_devices_agree(quoted(VELKOR_BINARY_DIR "/examples/quickplots"),
                       {"qplot", "qplsca", "qplbar", "qplpie", "qplclr"});
}

}  // namespace
}  // namespace vk::test

// The contour example (examples/contours.c) on PNG, PDF and SVG: every file
// is accepted by its independent reader, and the vector files, drawn by
// their own renderers, have their ink where the PNG has it (coarse grids of
// the pictures compared by tests/charts/ink_grid.py): a band left out or
// filled twice on one device shows as ink on one side only.
#include <cstdio>
#include <string>

#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

class ContourGallery : public TempFolderTest {};

TEST_F(ContourGallery, DevicesAgreeWhereTheInkLies) {
  expect_devices_agree(quoted(VELKOR_BINARY_DIR "/examples/contours"), {"velkor"});
}

}  // namespace
}  // namespace vk::test

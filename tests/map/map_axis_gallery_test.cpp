// The map gallery (examples/maps.c: the grid of every projection with a
// great-circle route) on PNG, PDF and SVG: every file is accepted by its
// independent reader, and the vector files, drawn by their own renderers,
// have their ink where the PNG has it (tests/charts/ink_grid.py). A grid
// line or outline lost, leaked past its clip or misplaced on one device
// shows as ink on one side only.
#include <cstdio>
#include <string>

#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

class MapGallery : public TempFolderTest {};

TEST_F(MapGallery, DevicesAgreeWhereTheInkLies) {
  expect_devices_agree(quoted(VELKOR_BINARY_DIR "/examples/maps"), {"velkor"});
}

}  // namespace
}  // namespace vk::test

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
  const CommandResult run = run_command(quoted(VELKOR_BINARY_DIR "/examples/maps"), Stderr::merged);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(" <<<< Warning"), std::string::npos) << run.output;
  for (const char* file : {"velkor.png", "velkor.pdf", "velkor.svg"}) EXPECT_EQ(reader_check(file), "") << file;
  for (const char* file : {"velkor.png", "velkor.pdf", "velkor.svg"})
    ASSERT_EQ(reader_render(file, std::string(file) + ".pgm", 100), "") << file;
  for (const char* file : {"velkor.pdf.pgm", "velkor.svg.pgm"}) {
    const std::string out = output_of("/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/charts/ink_grid.py") +
                                      " velkor.png.pgm " + quoted(file));
    double lost = 1, extra = 1;
    ASSERT_EQ(std::sscanf(out.c_str(), "unmatched %lf %lf", &lost, &extra), 2) << out;
    EXPECT_LT(lost, 0.02) << file << ": " << out;
    EXPECT_LT(extra, 0.02) << file << ": " << out;
  }
}

}  // namespace
}  // namespace vk::test

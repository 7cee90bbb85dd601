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
  const CommandResult run = run_command(quoted(VELKOR_BINARY_DIR "/examples/charts"), Stderr::merged);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(" <<<< Warning"), std::string::npos) << run.output;
  for (const char* file : {"velkor.png", "velkor.pdf", "velkor.svg"}) EXPECT_EQ(reader_check(file), "") << file;
  for (const char* file : {"velkor.png", "velkor.pdf", "velkor.svg"})
    ASSERT_EQ(reader_render(file, std::string(file) + ".pgm", 100), "") << file;
  for (const char* file : {"velkor.pdf.pgm", "velkor.svg.pgm"}) {
    double lost = 1, extra = 1;
    std::string out;
    ASSERT_TRUE(ink_unmatched("velkor.png.pgm", file, &lost, &extra, &out)) << out;
    EXPECT_LT(lost, 0.02) << file << ": " << out;   // the PNG's ink in the render
    EXPECT_LT(extra, 0.02) << file << ": " << out;  // the render's ink in the PNG
  }
}

// The quick plots (examples/quickplots.c), one page per call and device.
TEST_F(ChartGallery, QuickPlotsAgreeAcrossDevices) {
  const CommandResult run = run_command(quoted(VELKOR_BINARY_DIR "/examples/quickplots"), Stderr::merged);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(" <<<< Warning"), std::string::npos) << run.output;
  for (const std::string name : {"qplot", "qplsca", "qplbar", "qplpie", "qplclr"}) {
    for (const char* device : {".png", ".pdf", ".svg"}) {
      const std::string file = name + device;
      EXPECT_EQ(reader_check(file), "") << file;
      ASSERT_EQ(reader_render(file, file + ".pgm", 100), "") << file;
    }
    for (const char* device : {".pdf", ".svg"}) {
      double lost = 1, extra = 1;
      std::string out;
      ASSERT_TRUE(ink_unmatched(name + ".png.pgm", name + device + ".pgm", &lost, &extra, &out)) << out;
      EXPECT_LT(lost, 0.02) << name << device << ": " << out;
      EXPECT_LT(extra, 0.02) << name << device << ": " << out;
    }
  }
}

}  // namespace
}  // namespace vk::test

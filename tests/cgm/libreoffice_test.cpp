// libreoffice_test.cpp: an independent reader opens our CGM files.
// LibreOffice imports the file and exports it as PDF; where its ink lies
// is compared with the PNG of the same plot (ink_compare.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/plot_fixture.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {
namespace {

// Lines in three colours on a page of the slide's shape (16:9), which
// LibreOffice shows whole.
void plot(const char* device) {
  metafl(device);
  page(3201, 1801);
  stdout_of([] { velini(); });
  line(100, 100, 3100, 100);
  line(3100, 100, 3100, 1700);
  line(3100, 1700, 100, 1700);
  line(100, 1700, 100, 100);
  line(100, 100, 3100, 1700);
  color("red");
  line(500, 1500, 2000, 300);
  color("blue");
  rectan(1000, 1000, 600, 400);
  stdout_of([] { velfin(); });
}

class CgmLibreOffice : public PlotFileTest {};

TEST_F(CgmLibreOffice, ImportedDrawingLiesWhereThePngHasItsInk) {
  plot("CGM");
  plot("PNG");
  const std::string out =
      output_of("/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/cgm/ink_compare.py") + " velkor.cgm velkor.png .");
  double found = 0, extra = 0;
  ASSERT_EQ(std::sscanf(out.c_str(), "covered %lf %lf", &found, &extra), 2) << out;
  EXPECT_GT(found, 0.97) << out;  // our ink in LibreOffice's picture
  EXPECT_GT(extra, 0.97) << out;  // and LibreOffice's ink in ours
}

}  // namespace
}  // namespace vk::test

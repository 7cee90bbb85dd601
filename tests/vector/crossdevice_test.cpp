// One plot on every page device must put its ink where the PNG of the same
// plot has it. The vector files are drawn by independent renderers
// (poppler, librsvg, Ghostscript; IPE through ipetoipe and poppler, WMF and
// EMF through libwmf and emf2svg, then librsvg) through tests/readers.sh; the PNG is
// decoded by netpbm. Each picture is cut to its ink (no page border: lines
// on the paper's edge are half outside it, and renderers differ there),
// turned when the device put the landscape page on portrait paper, and
// reduced to a coarse grid; the grids must agree up to one cell. A curve lost to a misplaced clip path, a shape drawn in the
// wrong place or a missing title all show up as ink on one side only.
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/ink_mask.h"
#include "vector_support.h"

namespace vk::test {
namespace {

Mask rendered(const std::string& file) {
  const std::string pgm = file + ".pgm";
  const std::string report = reader_render(file, pgm, 72);
  EXPECT_EQ(report, "") << file;
  int width = 0, height = 0;
  std::vector<std::uint8_t> grey;
  if (!report.empty() || !read_pgm(pgm, &width, &height, &grey)) {
    ADD_FAILURE() << "no picture of " << file;
    return {};
  }
  return ink_of(width, height, grey);
}

// Axes with labels and a title, a curve with symbols, and after the axis
// system a filled rectangle and an outlined triangle outside its window.
void plot(const char* device) {
  float x[60], y[60];
  for (int i = 0; i < 60; ++i) {
    x[i] = static_cast<float>(i) * 6.0f;
    y[i] = std::sin(x[i] * 3.14159265f / 180.0f);
  }
  metafl(device);
  wmfmod("PLAC", "FORM");  // a WMF picture that says its size
  stdout_of([&] {
    velini();
    complx();
    titlin("Ink across devices", 1);
    name("X-axis", "X");
    name("Y-axis", "Y");
    graf(0, 360, 0, 90, -1, 1, -1, 0.5);
    title();
    incmrk(5);
    marker(3);
    curve(x, y, 60);
    endgrf();
    // In the colour of the lines: the page colour differs by device.
    point(2750, 1200, 250, 300, getclr());
    int tx[3] = {2500, 2800, 2800}, ty[3] = {150, 150, 350};
    areaf(tx, ty, 3);
    velfin();
  });
}

using CrossDevice = VectorTest;

TEST_F(CrossDevice, VectorFilesPutTheirInkWhereThePngHasIt) {
  plot("PNG");
  const Mask png = rendered("velkor.png");
  ASSERT_GT(png.width, 100);
  constexpr int kGridWidth = 200;
  const int grid_height = kGridWidth * png.height / png.width;
  const Mask reference = reduced(png, kGridWidth, grid_height);
  for (const char* device : {"PDF", "SVG", "EPS", "PS", "IPE", "WMF", "EMF"}) {
    SCOPED_TRACE(device);
    plot(device);
    std::string file = std::string("velkor.") + device;
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Mask m = rendered(file);
    ASSERT_GT(m.width, 0);
    // A landscape page on portrait paper is drawn turned: either way round.
    std::vector<Mask> candidates;
    if ((m.width > m.height) == (png.width > png.height)) {
      candidates.push_back(m);
    } else {
      candidates.push_back(turned(m, true));
      candidates.push_back(turned(m, false));
    }
    double best_lost = 2, best_extra = 2;
    for (const Mask& c : candidates) {
      const Mask grid = reduced(c, kGridWidth, grid_height);
      const double lost = unmatched(reference, grid), extra = unmatched(grid, reference);
      if (lost + extra < best_lost + best_extra) best_lost = lost, best_extra = extra;
    }
    EXPECT_LT(best_lost, 0.02) << "ink of the PNG missing from " << file;
    EXPECT_LT(best_extra, 0.02) << "ink of " << file << " not in the PNG";
  }
}

}  // namespace
}  // namespace vk::test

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

#include "vector_support.h"

namespace vk::test {
namespace {

struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> ink;  // rows from the top
  bool at(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

// A binary PGM (P5, 8 bits) as written by the renderers.
bool read_pgm(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* grey) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  if (magic != "P5") return false;
  int values[3], n = 0;
  while (n < 3 && in) {
    in >> std::ws;
    if (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      continue;
    }
    in >> values[n++];
  }
  if (n < 3 || values[0] < 1 || values[1] < 1 || values[2] != 255) return false;
  in.get();
  *width = values[0];
  *height = values[1];
  grey->resize(static_cast<std::size_t>(*width) * *height);
  in.read(reinterpret_cast<char*>(grey->data()), static_cast<std::streamsize>(grey->size()));
  return static_cast<std::size_t>(in.gcount()) == grey->size();
}

// Ink: pixels far from the most common grey (the background), cut to the
// smallest rectangle that holds them.
Mask ink_of(int width, int height, const std::vector<std::uint8_t>& grey) {
  std::vector<long> histogram(256);
  for (std::uint8_t v : grey) ++histogram[v];
  int background = 0;
  for (int v = 1; v < 256; ++v)
    if (histogram[v] > histogram[background]) background = v;
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  auto inked = [&](int x, int y) { return std::abs(grey[static_cast<std::size_t>(y) * width + x] - background) > 64; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inked(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  Mask m;
  if (x1 < 0) return m;
  m.width = x1 - x0 + 1;
  m.height = y1 - y0 + 1;
  m.ink.resize(static_cast<std::size_t>(m.width) * m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) m.ink[static_cast<std::size_t>(y) * m.width + x] = inked(x0 + x, y0 + y);
  return m;
}

// The mask turned a quarter: clockwise or counter-clockwise.
Mask turned(const Mask& m, bool clockwise) {
  Mask t;
  t.width = m.height;
  t.height = m.width;
  t.ink.resize(m.ink.size());
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      t.ink[static_cast<std::size_t>(y) * t.width + x] =
          clockwise ? m.at(y, m.height - 1 - x) : m.at(m.width - 1 - y, x);
  return t;
}

// A cell of the grid has ink when any pixel in it has.
Mask reduced(const Mask& m, int width, int height) {
  Mask g;
  g.width = width;
  g.height = height;
  g.ink.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.at(x, y))
        g.ink[static_cast<std::size_t>(static_cast<long long>(y) * height / m.height) * width +
              static_cast<long long>(x) * width / m.width] = 1;
  return g;
}

// The share of a's ink cells with no ink of b within one cell.
double unmatched(const Mask& a, const Mask& b) {
  long cells = 0, lost = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.at(x, y)) continue;
      ++cells;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < b.width && v < b.height && b.at(u, v);
        }
      lost += !near;
    }
  return cells ? static_cast<double>(lost) / cells : 1.0;
}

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

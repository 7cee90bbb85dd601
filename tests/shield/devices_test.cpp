// Shielded regions on real devices: lines drawn over a shielded region
// leave its inside free of ink on the PNG (its outline drawn when a frame
// is set), and a figure of shields, primitives in user coordinates and
// arrows puts its ink on PDF and SVG where the PNG has it
// (tests/symbols/ink_compare.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/plot_fixture.h"
#include "support/run_command.h"
#include "support/readers.h"

namespace vk::test {
namespace {

const std::filesystem::path kCompare =
    std::filesystem::path(VELKOR_SOURCE_DIR) / "tests" / "symbols" / "ink_compare.py";

struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  // Ink differs from the page's colour (that of the corner).
  bool ink(int x, int y) const { return std::abs(px[static_cast<std::size_t>(y) * width + x] - px[0]) > 64; }
};

// The PNG decoded by netpbm (tests/readers.sh) into a binary PGM.
Grey decoded(const std::string& png) {
  Grey g;
  const std::string report = reader_render(png, png + ".pgm", 72);
  EXPECT_EQ(report, "");
  std::ifstream in(png + ".pgm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  EXPECT_EQ(magic, "P5");
  EXPECT_EQ(maxval, 255);
  g.px.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.px.data()), static_cast<std::streamsize>(g.px.size()));
  EXPECT_EQ(static_cast<std::size_t>(in.gcount()), g.px.size());
  return g;
}

using ShieldDevices = PlotFileTest;

// Horizontal lines every 20 plot units over a circle of radius 300 around
// (1000, 1000) and a rectangle (1800, 700)..(2299, 1099), both shielded.
void hatched(int frame_thickness) {
  metafl("PNG");
  stdout_of([&] {
    velini();
    frame(frame_thickness);
    shlcir(1000, 1000, 300);
    shlrec(1800, 700, 500, 400);
    for (int y = 500; y <= 1500; y += 20) {
      xmove(500, static_cast<float>(y));
      xdraw(2500, static_cast<float>(y));
    }
    velfin();
  });
}

TEST_F(ShieldDevices, ShieldedInsideStaysFreeOfInk) {
  for (int f : {0, 3}) {
    SCOPED_TRACE(f);
    std::filesystem::remove("velkor.png");
    hatched(f);
    const Grey g = decoded("velkor.png");
    ASSERT_GT(g.width, 100);
    const double k = g.width / 2970.0;  // pixels per plot unit (landscape A4 page)
    long inside_ink = 0, outside_ink = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const double px = (x + 0.5) / k, py = (y + 0.5) / k;
        const double r = std::hypot(px - 1000, py - 1000);
        const bool in_rect = px > 1800 + 3 / k && px < 2299 - 3 / k && py > 700 + 3 / k && py < 1099 - 3 / k;
        if (r < 300 - 3 / k || in_rect) inside_ink += g.ink(x, y);
        if (r > 320 && r < 600 && py > 520 && py < 1480) outside_ink += g.ink(x, y);
      }
    // Points of the circle's flatter parts midway between two hatch lines:
    // only an outline inks them.
    int ring = 0, ring_ink = 0;
    for (int i = 0; i < 720; ++i) {
      const double a = i * M_PI / 360, px = 1000 + 301 * std::cos(a), py = 1000 + 301 * std::sin(a);
      if (std::fabs(std::fmod(py, 20.0) - 10) > 2 || std::fabs(std::sin(a)) < 0.7) continue;
      const int cx = static_cast<int>(px * k), cy = static_cast<int>(py * k);
      bool inked = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) inked = inked || g.ink(cx + dx, cy + dy);
      ++ring;
      ring_ink += inked;
    }
    EXPECT_EQ(inside_ink, 0);
    EXPECT_GT(outside_ink, 1000);
    ASSERT_GT(ring, 20);
    if (f == 0)
      EXPECT_LT(ring_ink, ring / 10);
    else
      EXPECT_GT(ring_ink, ring * 9 / 10);
  }
}

// Shields of every kind with framed outlines, hatch lines around them,
// primitives in user coordinates and arrows.
void scene(const char* device) {
  metafl(device);
  stdout_of([] {
    velini();
    axspos(400, 1900);
    axslen(2200, 1600);
    nograf();
    graf(0, 11, 0, 1, 0, 8, 0, 1);
    frame(2);
    shlcir(700, 600, 120);
    shlell(1200, 600, 200, 80, 30);
    shlrct(1600, 500, 250, 120, 20);
    shlpie(2300, 600, 150, 30, 240);
    const int px[5] = {600, 900, 1000, 800, 550}, py[5] = {1000, 950, 1200, 1350, 1250};
    shlpol(px, py, 5);
    shlrec(1500, 1000, 300, 250);
    frame(1);
    for (float y = 0.13f; y < 8; y += 0.27f) rline(0, y, 11, y);
    shldel(0);
    rlcirc(6, 3, 0.6f);
    rlell(8, 3, 1, 0.5f);
    rlarc(10, 3, 0.7f, 0.4f, 20, 250, 15);
    shdpat(16);
    rlpie(6, 1.2f, 0.7f, 10, 130);
    rlsec(8.2f, 1.2f, 0.3f, 0.8f, 40, 300, 50);
    shdpat(0);
    rlrec(9.2f, 2, 1.2f, 1);
    const float ax[4] = {1, 3, 2.5f, 1.2f}, ay[4] = {0.5f, 0.8f, 2, 1.6f};
    rlarea(ax, ay, 4);
    rlpoin(4, 1, 40, 40, 200);
    height(40);
    rlmess("user text", 3.5f, 2.5f);
    rlnumb(3.25f, 2, 3.5f, 2.0f);
    const float fx[6] = {1, 2, 3, 4, 5, 6}, fy[6] = {4.5f, 4.5f, 4.5f, 4.5f, 4.5f, 4.5f};
    const float fu[6] = {1, 0.5f, 0, -0.5f, -1, 0.7f}, fv[6] = {0, 0.5f, 1, 0.5f, 0, -0.7f};
    vecfld(fu, fv, fx, fy, 6, 1301);
    const float gx[3] = {7, 8, 9}, gy[2] = {4.3f, 5};
    const float mu[6] = {1, 0, -1, 1, 0, 1}, mv[6] = {0, 1, 0, 1, -1, -1};
    vecmat(mu, mv, 3, 2, gx, gy, -1);
    const float x1[2] = {1, 4}, y1[2] = {6, 6}, x2[2] = {3, 5}, y2[2] = {7, 7.5f};
    field(x1, y1, x2, y2, 2, 2301);
    endgrf();
    vector(2750, 300, 2900, 600, 1012);
    velfin();
  });
}

TEST_F(ShieldDevices, FigureInkLiesWhereThePngHasIt) {
  scene("PNG");
  scene("PDF");
  scene("SVG");
  const CommandResult compare =
      run_command("/usr/bin/python3 " + quoted(kCompare) + " velkor.png velkor.pdf velkor.svg", Stderr::merged);
  EXPECT_EQ(compare.status, 0) << compare.output;
}

}  // namespace
}  // namespace vk::test

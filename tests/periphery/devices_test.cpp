// The polar system, the Smith chart and graf3 with its colour bar drawn on
// PNG, PDF and SVG: the vector files, drawn by independent renderers, must
// put their ink where the PNG has it (tests/symbols/ink_compare.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

// Plays each of three scenes on the PNG, PDF and SVG devices and lets a Python script judge
// whether the ink agrees. render wraps a scene in one complete plot, and the files pass to the
// script by their fixed names in the working folder. A scene therefore has to close its own axis
// systems before it returns.
const std::filesystem::path kCompare =
    std::filesystem::path(VELKOR_SOURCE_DIR) / "tests" / "symbols" / "ink_compare.py";

void polar_scene() {
  axspos(450, 1850);
  axslen(1400, 1400);
  name("Radius", "X");
  name("Angle", "Y");
  labdig(-1, "X");
  polmod("TOP", "CLOC");
  grafp(10, 0, 2, 0, 30);
  grid(2, 1);
  ypolar(0, 360, 0, 90, "Outer", 150);
  float r[50], a[50];
  // The radius ends at 0.2 * 49 = 9.8, just inside the axis limit of 10.
  for (int i = 0; i < 50; ++i) r[i] = 0.2f * static_cast<float>(i), a[i] = 0.15f * static_cast<float>(i);
  curve(r, a, 50);
  endgrf();
  axspos(2000, 1850);
  axslen(800, 800);
  grafp(1, 0, 0.5f, 0, 45);
  grdpol(4, 8);
  endgrf();
}

void smith_scene() {
  axspos(800, 1900);
  axslen(1500, 1500);
  // grafr refuses negative values in the first list, while the second may run through both signs.
  const float zre[] = {0, 0.2f, 0.5f, 1, 2, 5}, zim[] = {-5, -2, -1, -0.5f, 0, 0.5f, 1, 2, 5};
  grafr(zre, 6, zim, 9);
  for (float v : {0.2f, 0.5f, 1.f, 2.f, 5.f}) gridre(v, -20, 20, 200);
  for (float v : {-2.f, -1.f, -0.5f, 0.5f, 1.f, 2.f}) gridim(v, 0, 20, 200);
  const float x[] = {0.3f, 0.8f, 1.5f, 3.f}, y[] = {-1.f, 0.2f, 0.9f, -0.4f};
  marker(21);
  incmrk(1);
  curve(x, y, 4);
  endgrf();
}

void graf3_scene() {
  axspos(400, 1800);
  axslen(1800, 1200);
  ax3len(1800, 1200, 1200);
  name("X", "X");
  name("Y", "Y");
  name("Z", "Z");
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 100, 0, 20);
  grid(2, 2);
  const float x[] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, y[] = {1.2f, 2.1f, 2.8f, 4.3f, 4.9f, 6.2f, 6.8f, 8.1f, 9.0f};
  const float e[] = {0.3f, 0.5f, 0.2f, 0.4f, 0.3f, 0.6f, 0.2f, 0.3f, 0.4f};
  marker(21);
  hsymbl(30);
  errbar(x, y, e, e, 9);
  float a, b, r;
  linfit(x, y, 9, &a, &b, &r, "LINE");
  // The Z axis can be labelled only at level 3, so this stays between graf3 and endgrf.
  addlab("mid", 50, 2, "Z");
  endgrf();
}

void render(const char* device, const std::function<void()>& scene) {
  metafl(device);
  stdout_of([&] {
    setpag("DA4L");
    velini();
    scene();
    velfin();
  });
}

using PeripheryDevices = PlotFileTest;

TEST_F(PeripheryDevices, InkLiesWhereThePngHasIt) {
  const std::pair<const char*, std::function<void()>> scenes[] = {
      {"polar", polar_scene}, {"smith", smith_scene}, {"graf3", graf3_scene}};
  for (const auto& [label, scene] : scenes) {
    SCOPED_TRACE(label);
    // The scenes share these file names; without the removal, a device that wrote nothing would be
    // compared using the previous scene's file.
    std::filesystem::remove("velkor.png");
    std::filesystem::remove("velkor.pdf");
    std::filesystem::remove("velkor.svg");
    for (const char* device : {"PNG", "PDF", "SVG"}) render(device, scene);
    // Error output is merged in so that a failure message also shows what Python itself reported.
    const CommandResult compare =
        run_command("/usr/bin/python3 " + quoted(kCompare) + " velkor.png velkor.pdf velkor.svg", Stderr::merged);
    EXPECT_EQ(compare.status, 0) << compare.output;
  }
}

}  // namespace
}  // namespace vk::test

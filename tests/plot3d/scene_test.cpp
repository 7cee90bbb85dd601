// A small 3-D scene (triangles cut by the box, closed outlines, a pen line
// leaving the box, point markers) on PNG, PDF, PostScript and SVG: every
// file is accepted by its independent reader, and the vector files, drawn
// by their own renderers, have their ink where the PNG has it (tests/charts/
// ink_grid.py compares coarse grids of the pictures cut to their ink). The
// PostScript file draws each triangle with the prologue's " tri ".
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "plot3d/plot3d.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {
namespace {

class Scene3d : public PlotFileTest {
 protected:
  void draw(const char* device, bool device_shading = true) {
    metafl(device);
    setpag("da4p");
    scrmod("REVERS");
    PlotContext* ctx = open(device);
    if (!device_shading) hwmode("OFF", "SHAD");
    axspos(300, 2400);
    axslen(1500, 1500);
    stdout_of([] { graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1); });
    shdpat(16);
    // The floor and a wall of the box, and a triangle poking out of the top
    // that the box cuts into a quadrilateral.
    // Colours that every renderer's grey tells from the white page.
    struct Tri {
      float x[3], y[3], z[3];
      float red, green, blue;
    } tris[] = {
        {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, 0, 0, 1},
        {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, -1}, 0, 0, 1},
        {{-1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, 0, 0.4f, 0},
        {{-0.5f, 0.5f, 0}, {0, 0, 0}, {-0.5f, -0.5f, 1.8f}, 1, 0, 0},
    };
    for (const Tri& t : tris) {
      float x[kTri3dRoom], y[kTri3dRoom], z[kTri3dRoom], r[kTri3dRoom] = {}, g[kTri3dRoom] = {}, b[kTri3dRoom] = {};
      for (int i = 0; i < 3; ++i) x[i] = t.x[i], y[i] = t.y[i], z[i] = t.z[i];
      setrgb(t.red, t.green, t.blue);
      qqtri3d(ctx, x, y, z, r, g, b, 3, ctx->current_colour);
    }
    color("fore");
    const float ex[4] = {-1, 1, 1, -1}, ey[4] = {-1, -1, 1, 1}, ez[4] = {1, 1, 1, 1};
    qqlin3d(ctx, ex, ey, ez, 4, ctx->current_colour);
    qqmove3d(ctx, 0.5f, -0.5f, -1);
    qqdraw3d(ctx, 0.5f, -0.5f, 3);  // cut at the top of the box
    hsymbl(40);
    const float px[3] = {0.5f, 0.6f, 0.7f}, py[3] = {0.5f, 0.5f, 0.5f}, pz[3] = {0, 0, 0};
    const std::int32_t colours[3] = {ctx->current_colour, ctx->current_colour, ctx->current_colour};
    qqpts3d(ctx, px, py, pz, 3, colours);
    endgrf();
    finish();
  }
};

TEST_F(Scene3d, DevicesAgreeWhereTheInkLies) {
  for (const char* device : {"png", "pdf", "ps", "svg"}) draw(device);
  for (const char* file : {"velkor.png", "velkor.pdf", "velkor.ps", "velkor.svg"}) {
    EXPECT_EQ(reader_check(file), "") << file;
    ASSERT_EQ(reader_render(file, std::string(file) + ".pgm", 100), "") << file;
  }
  for (const char* file : {"velkor.pdf.pgm", "velkor.ps.pgm", "velkor.svg.pgm"}) {
    const std::string out = output_of("/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/charts/ink_grid.py") +
                                      " velkor.png.pgm " + quoted(file));
    double lost = 1, extra = 1;
    ASSERT_EQ(std::sscanf(out.c_str(), "unmatched %lf %lf", &lost, &extra), 2) << out;
    EXPECT_LT(lost, 0.02) << file << ": " << out;   // the PNG's ink in the render
    EXPECT_LT(extra, 0.02) << file << ": " << out;  // the render's ink in the PNG
  }
  // Three whole triangles and the two of the cut one, each six integers and
  // "tri" (the writer breaks its lines anywhere between words).
  std::ifstream in("velkor.ps");
  std::string word;
  std::vector<std::string> words;
  while (in >> word) words.push_back(word);
  int count = 0;
  for (std::size_t i = 6; i < words.size(); ++i) {
    if (words[i] != "tri") continue;
    ++count;
    for (std::size_t k = i - 6; k < i; ++k)
      EXPECT_EQ(words[k].find_first_not_of("-0123456789"), std::string::npos) << words[k];
  }
  EXPECT_EQ(count, 5);
}

// With hwmode SHAD off (and on PDF always) the triangles are filled
// polygons.
TEST_F(Scene3d, WithoutDeviceShadingTrianglesAreFilledPolygons) {
  draw("ps", false);
  std::ifstream in("velkor.ps");
  std::string word;
  int count = 0;
  while (in >> word) count += word == "tri";
  EXPECT_EQ(count, 0);
  EXPECT_EQ(reader_check("velkor.ps"), "");
}

}  // namespace
}  // namespace vk::test

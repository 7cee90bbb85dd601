// Images through a projection: mapimg's cells on a Mercator map where PROJ
// puts them (PNG and PDF), grfimg's pixels on the plane of grfini where the
// 3-D view puts the plane's points (one page pixel for each image pixel),
// and the refusals of both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/ink_mask.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {
namespace {

// A 24-bit BMP of w x h greys, pixel (i, j) from the top of grey 20 + 3 (j w + i).
void write_grey_bmp(const std::string& path, int w, int h) {
  const int stride = (3 * w + 3) / 4 * 4;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride * h);
  std::vector<std::uint8_t> b(size, 0);
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) b[static_cast<std::size_t>(at + k)] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, static_cast<std::uint32_t>(w), 4);
  put(22, static_cast<std::uint32_t>(h), 4), put(26, 1, 2), put(28, 24, 2);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      for (int c = 0; c < 3; ++c)
        b[static_cast<std::size_t>(54 + (h - 1 - j) * stride + 3 * i + c)] = static_cast<std::uint8_t>(20 + 3 * (j * w + i));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(size));
}

class ImagePlanes : public TempFolderTest {};

// An 8 x 6 image over longitudes -180 .. 180 and latitudes 75 .. -75 in
// cells of 45 by 25 degrees on a Mercator map: every cell's centre shows the
// cell's grey where PROJ's Mercator puts it, on PNG and on PDF.
TEST_F(ImagePlanes, MapCellsWhereProjPutsThem) {
  write_grey_bmp("cells.bmp", 8, 6);
  for (const char* device : {"PNG", "PDF"}) {
    SCOPED_TRACE(device);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, scale = 0;
    const std::string said = stdout_of([&] {
      metafl(device);
      setfil(device[1] == 'N' ? "map.png" : "map.pdf");
      scrmod("REVERS");
      imgfmt("RGB");
      velini();
      noclip();
      frame(0);
      projct("MERC");
      grafmp(-180, 180, -180, 90, -80, 80, -80, 40);
      pos2pt(-180, -80, &x0, &y0);
      pos2pt(180, 80, &x1, &y1);
      mapimg("cells.bmp", 45, 0, 0, -25, -157.5f, 62.5f);
      scale = qqcurctx()->device_scale;
      endgrf();
      velfin();
    });
    EXPECT_EQ(said.find("<<<< Warning"), std::string::npos) << said;
    const std::string file = std::string("map.") + (device[1] == 'N' ? "png" : "pdf");
    const int resolution = 150;
    ASSERT_EQ(reader_render(file, "map.pgm", resolution), "");
    // PDF pages are in points; PNG pixels are the device's own.
    const float pixels = device[1] == 'N' ? scale : scale * resolution / 72.0f;
    char args[512];
    std::snprintf(args, sizeof args, "%g %g %g %g %g -180 -80 180 80 45 0 0 -25 -157.5 62.5 8 6", pixels, x0, y0,
                  x1, y1);
    const std::string out =
        output_of("/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/plot3d/map_cells.py") + " map.pgm " + args);
    EXPECT_EQ(out, "bad 0 of 48\n");
  }
}

// grfimg on a PNG: every image pixel sets the page pixel of its plane point
// (the plane point projected as abs3pt projects box points), and no other
// pixel takes one of the image's greys.
TEST_F(ImagePlanes, PlanePixelsWhereTheViewPutsThem) {
  constexpr int w = 10, h = 7;
  write_grey_bmp("plane.bmp", w, h);
  std::vector<std::pair<int, int>> expected;
  const std::string said = stdout_of([&] {
    metafl("PNG");
    setfil("plane.png");
    scrmod("REVERS");
    imgfmt("RGB");
    velini();
    graf3d(-1, 1, -1, 0.5f, -1, 1, -1, 0.5f, -1, 1, -1, 0.5f);
    // The plane z = -1 of the box: first edge along x, second along y.
    const float p1[3] = {-1, -1, -1}, p2[3] = {1, -1, -1}, p3[3] = {1, 1, -1};
    grfini(p1[0], p1[1], p1[2], p2[0], p2[1], p2[2], p3[0], p3[1], p3[2]);
    PlotContext* ctx = qqcurctx();
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const float u = static_cast<float>(i) / (w - 1), v = static_cast<float>(j) / (h - 1);
        float px, py;
        abs3pt(p1[0] + u * (p2[0] - p1[0]) + v * (p3[0] - p2[0]), p1[1] + u * (p2[1] - p1[1]) + v * (p3[1] - p2[1]),
               -1, &px, &py);
        expected.emplace_back(static_cast<int>((px + ctx->page_origin_x) * ctx->device_scale + 0.5f),
                              static_cast<int>((py + ctx->page_origin_y) * ctx->device_scale + 0.5f));
      }
    grfimg("plane.bmp");
    grffin();
    endgrf();
    velfin();
  });
  EXPECT_EQ(said.find("<<<< Warning"), std::string::npos) << said;
  ASSERT_EQ(reader_render("plane.png", "plane.pgm", 72), "");
  int pw = 0, ph = 0;
  std::vector<std::uint8_t> grey;
  ASSERT_TRUE(read_pgm("plane.pgm", &pw, &ph, &grey));
  int wrong = 0;
  for (int k = 0; k < w * h; ++k) {
    const auto [x, y] = expected[static_cast<std::size_t>(k)];
    // Within a pixel of the projected point (the two roundings may differ).
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
      for (int dx = -1; dx <= 1 && !found; ++dx) {
        const int xx = x + dx, yy = y + dy;
        if (xx >= 0 && yy >= 0 && xx < pw && yy < ph && grey[static_cast<std::size_t>(yy * pw + xx)] == 20 + 3 * k)
          found = true;
      }
    wrong += !found;
  }
  EXPECT_EQ(wrong, 0);
  int image_pixels = 0;
  for (const std::uint8_t g : grey)
    if (g >= 20 && g <= 20 + 3 * (w * h - 1) && (g - 20) % 3 == 0) ++image_pixels;
  EXPECT_EQ(image_pixels, w * h);
}

// Refusals: grfimg without grfini (34) and off the pixel devices (40);
// files that cannot be read (36), of another type (56), or damaged (123).
TEST_F(ImagePlanes, Refusals) {
  write_grey_bmp("ok.bmp", 2, 2);
  std::ofstream("text.txt") << "not an image\n";
  {
    std::ifstream in("ok.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream("cut.bmp", std::ios::binary) << bytes.substr(0, 60);
  }
  const struct {
    const char* device;
    const char* call;
    const char* warning;
  } cases[] = {
      {"PNG", "grfimg-no-plane", "Warning 34:"}, {"PDF", "grfimg", "Warning 40:"},
      {"PNG", "missing.bmp", "Warning 36:"},     {"PNG", "text.txt", "Warning 56:"},
      {"PNG", "cut.bmp", "Warning 123:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string said = stdout_of([&] {
      metafl(c.device);
      filmod("DELETE");
      velini();
      const std::string call = c.call;
      if (call.rfind("grfimg", 0) == 0) {
        graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
        if (call == "grfimg") grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1);
        grfimg("ok.bmp");
        if (call == "grfimg") grffin();
      } else {
        projct("MERC");
        grafmp(-180, 180, -180, 90, -80, 80, -80, 40);
        mapimg(c.call, 1, 0, 0, -1, 0, 0);
      }
      endgrf();
      velfin();
    });
    EXPECT_NE(said.find(c.warning), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace vk::test

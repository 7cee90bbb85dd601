// Lit and z-buffered 3-D output through the files: a lit box with its axes
// on PNG, PDF and SVG with the ink where the PNG has it; triangles of
// qqtri3d through the z-buffer (PNG, and PDF as an image) and the depth
// store, read back by independent readers; a z-buffered line hidden behind
// a triangle; the PLY collection of qqtri3d read by meshio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "plot3d/light.h"
#include "plot3d/plot3d.h"
#include "raster/device_record.h"
#include "raster/raster.h"
#include "support/ink_mask.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "velorc.h"

namespace vk::test {
namespace {

// A P6 PPM as an independent reader wrote it.
struct Ppm {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  std::vector<int> at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Ppm pixels_of(const std::string& file) {
  Ppm p;
  std::string report;
  const std::string out = file + ".ppm";
  EXPECT_EQ(run_readers("pixels " + quoted(file) + " " + quoted(out), &report), 0) << report;
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.w >> p.h >> maxval;
  in.get();
  p.rgb.resize(static_cast<std::size_t>(p.w) * p.h * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  return p;
}

// Two triangles in box units: a red one in front (nearer the default view
// point at (4, -5, 4)) and a blue one behind it, larger.
struct Tri {
  float x[3], y[3], z[3];
  float r, g, b;
};
const Tri kNear = {{-0.5f, 0.5f, 0.0f}, {-0.2f, -0.2f, -0.2f}, {-0.5f, -0.5f, 0.5f}, 1, 0, 0};
const Tri kFar = {{-0.9f, 0.9f, 0.0f}, {0.6f, 0.6f, 0.6f}, {-0.9f, -0.9f, 0.9f}, 0, 0, 1};

class LitOutput : public PlotFileTest {
 protected:
  PlotContext* ctx = nullptr;
  void begin(const char* device) {
    ctx = open(device);
    stdout_of([] { graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1); });
  }
  void triangle(const Tri& t) {
    float x[kTri3dRoom], y[kTri3dRoom], z[kTri3dRoom], r[kTri3dRoom], g[kTri3dRoom], b[kTri3dRoom];
    for (int i = 0; i < 3; ++i) x[i] = t.x[i], y[i] = t.y[i], z[i] = t.z[i], r[i] = t.r, g[i] = t.g, b[i] = t.b;
    qqtri3d(ctx, x, y, z, r, g, b, 3, intrgb(t.r, t.g, t.b));
  }
  // The plot point of a box point.
  static void plot_of(float x, float y, float z, float* px, float* py) { abs3pt(x, y, z, px, py); }
};

// Where only the far triangle shows, where the near one covers it, and the
// background outside both (box points projected to plot units).
struct Sample {
  float x, y, z;
  std::vector<int> rgb;
};
const Sample kSamples[] = {
    {-0.1f, -0.2f, 0.0f, {255, 0, 0}},  // the near triangle's middle
    {0.3f, 0.6f, -0.6f, {0, 0, 255}},   // inside the far one, beside the near one
};

void expect_samples(const Ppm& p, double f, int x0, int y0, const char* what) {
  for (const Sample& s : kSamples) {
    float px, py;
    abs3pt(s.x, s.y, s.z, &px, &py);
    const int ix = static_cast<int>(px * f + 0.5) - x0, iy = static_cast<int>(py * f + 0.5) - y0;
    EXPECT_EQ(p.at(ix, iy), s.rgb) << what << " at " << s.x << "," << s.y << "," << s.z;
  }
}

TEST_F(LitOutput, ZbufferedAndDepthStoredTrianglesAgreeOnPngAndPdf) {
  imgfmt("RGB");
  // z-buffer on PNG, the far triangle drawn last.
  begin("PNG");
  const double f_png = ctx->device_scale;
  ASSERT_EQ(zbfini(), 0);
  triangle(kNear);
  triangle(kFar);
  zbffin();
  finish();
  expect_samples(pixels_of(dir + "/velkor.png"), f_png, 0, 0, "z-buffer PNG");

  // The depth store on PNG paints the far one first.
  std::rename((dir + "/velkor.png").c_str(), (dir + "/zbuffer.png").c_str());
  begin("PNG");
  ASSERT_EQ(dbfini(), 0);
  triangle(kNear);
  triangle(kFar);
  dbffin();
  finish();
  expect_samples(pixels_of(dir + "/velkor.png"), f_png, 0, 0, "depth store PNG");

  // The z-buffer of a PDF page becomes an image.
  begin("PDF");
  ASSERT_EQ(zbfini(), 0);
  const double f_pdf = ctx->device_scale * ctx->zbuffer_raster_scale;
  triangle(kFar);
  triangle(kNear);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  qqrbbox(ctx, &x0, &y0, &x1, &y1);
  zbffin();
  finish();
  EXPECT_EQ(reader_check(dir + "/velkor.pdf"), "");
  expect_samples(pixels_of(dir + "/velkor.pdf"), f_pdf, x0, y0, "z-buffer PDF");
}

// A z-buffered line from behind the near triangle to beside it: hidden
// where the triangle covers it, drawn where it does not.
TEST_F(LitOutput, ZbufferedLineHidesBehindATriangle) {
  imgfmt("RGB");
  begin("PNG");
  const double f = ctx->device_scale;
  ASSERT_EQ(zbfini(), 0);
  triangle(kNear);
  setrgb(0, 1, 0);
  // From behind the near triangle's middle away to the right, farther
  // from the view point all the way.
  const float from[3] = {-0.3f, 0.1f, 0.0f}, to[3] = {0.8f, 0.4f, -0.6f};
  zbflin(from[0], from[1], from[2], to[0], to[1], to[2]);
  zbffin();
  const std::string refused = stdout_of([] { zbflin(0, 0, 0, 1, 1, 1); });
  EXPECT_NE(refused.find("115"), std::string::npos) << refused;
  finish();
  const Ppm p = pixels_of(dir + "/velkor.png");
  float px, py;
  abs3pt(from[0], from[1], from[2], &px, &py);
  EXPECT_EQ(p.at(static_cast<int>(px * f + 0.5), static_cast<int>(py * f + 0.5)), (std::vector<int>{255, 0, 0}));
  abs3pt(to[0], to[1], to[2], &px, &py);
  bool green = false;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      green = green || p.at(static_cast<int>(px * f + 0.5) + dx, static_cast<int>(py * f + 0.5) + dy) ==
                           std::vector<int>{0, 255, 0};
  EXPECT_TRUE(green);
}

// qqtri3d hands every triangle to the PLY collection in user units, before
// clipping, beside drawing it.
TEST_F(LitOutput, PlyTakesTrianglesInUserUnits) {
  ctx = open("PNG");
  stdout_of([] { graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2); });
  plyini("STAN");
  triangle(kNear);
  // Partly outside the box: captured whole.
  triangle({{0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}, 0, 1, 0});
  plyfin("tri.ply", "tri");
  finish();
  bool ok = false;
  const std::string json = reader_mesh(dir + "/tri.ply", &ok);
  ASSERT_TRUE(ok) << json;
  EXPECT_NE(json.find("\"points\": 6"), std::string::npos) << json;
  EXPECT_NE(json.find("[\"triangle\", 2, 3]"), std::string::npos) << json;
  // The vertices as the file gives them: box (-0.5, -0.2, -0.5) is user
  // (2.5, 4, 2.5), box x 2 is user 15.
  std::ifstream in(dir + "/tri.ply");
  std::string line;
  while (std::getline(in, line) && line != "end_header") {
  }
  std::vector<std::vector<float>> v;
  for (int k = 0; k < 6 && std::getline(in, line); ++k) {
    std::istringstream s(line);
    float a, b, c;
    s >> a >> b >> c;
    v.push_back({a, b, c});
  }
  auto has = [&](float a, float b, float c) {
    for (const auto& p : v)
      if (std::abs(p[0] - a) < 1e-3 && std::abs(p[1] - b) < 1e-3 && std::abs(p[2] - c) < 1e-3) return true;
    return false;
  };
  EXPECT_TRUE(has(2.5f, 4, 2.5f));
  EXPECT_TRUE(has(15, 5, 5));
}

// A lit box: the standard axes and facets coloured by the lights, on PNG,
// PDF and SVG; the vector files, drawn by their renderers, have their ink
// where the PNG has it.
TEST_F(LitOutput, LitBoxWithAxesAgreesAcrossDevices) {
  for (const char* device : {"png", "pdf", "svg"}) {
    metafl(device);
    setpag("da4p");
    scrmod("REVERS");
    begin(device);
    light("ON");
    litpos(1, 4, -5, 6, "ABS");
    // The two visible walls and the floor, each of two facets with the
    // normal outwards.
    const float walls[][4][3] = {
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
    };
    for (const auto& q : walls)
      for (int half = 0; half < 2; ++half) {
        const int k[3] = {0, half == 0 ? 1 : 2, half == 0 ? 2 : 3};
        float x[kTri3dRoom], y[kTri3dRoom], z[kTri3dRoom], r[kTri3dRoom], g[kTri3dRoom], b[kTri3dRoom];
        for (int i = 0; i < 3; ++i) x[i] = q[k[i]][0], y[i] = q[k[i]][1], z[i] = q[k[i]][2];
        std::int32_t colour = 0;
        qqlitfac(ctx, x, y, z, r, g, b, 3, &colour, 0);
        qqtri3d(ctx, x, y, z, r, g, b, 3, colour);
      }
    finish();
  }
  for (const char* file : {"velkor.png", "velkor.pdf", "velkor.svg"}) {
    EXPECT_EQ(reader_check(file), "") << file;
    ASSERT_EQ(reader_render(file, std::string(file) + ".pgm", 100), "") << file;
  }
  for (const char* file : {"velkor.pdf.pgm", "velkor.svg.pgm"}) {
    double lost = 1, extra = 1;
    std::string out;
    ASSERT_TRUE(ink_unmatched("velkor.png.pgm", file, &lost, &extra, &out)) << out;
    EXPECT_LT(lost, 0.02) << file << ": " << out;
    EXPECT_LT(extra, 0.02) << file << ": " << out;
  }
}

// On a reversed page a fully lit white facet (no attenuation of the light)
// is white whether the z-buffer draws it or the raster fills it directly:
// the pixels of the two pictures agree.
TEST_F(LitOutput, FullyLitWhiteFacetIsWhiteThroughTheZbufferToo) {
  std::vector<std::uint8_t> pictures[2];
  for (int zbuffer = 0; zbuffer < 2; ++zbuffer) {
    metafl("png");
    scrmod("REVERS");
    imgfmt("RGB");
    begin("png");
    light("ON");
    litpos(1, 4, -5, 6, "ABS");
    litopt(1, 0, "CONS");
    if (zbuffer) {
      ASSERT_EQ(zbfini(), 0);
    }
    const float wall[4][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    for (int half = 0; half < 2; ++half) {
      const int k[3] = {0, half == 0 ? 1 : 2, half == 0 ? 2 : 3};
      float x[kTri3dRoom], y[kTri3dRoom], z[kTri3dRoom], r[kTri3dRoom], g[kTri3dRoom], b[kTri3dRoom];
      for (int i = 0; i < 3; ++i) x[i] = wall[k[i]][0], y[i] = wall[k[i]][1], z[i] = wall[k[i]][2];
      std::int32_t colour = 0;
      qqlitfac(ctx, x, y, z, r, g, b, 3, &colour, 0);
      qqtri3d(ctx, x, y, z, r, g, b, 3, colour);
    }
    if (zbuffer) zbffin();
    const int w = ctx->device_record->area_width, h = ctx->device_record->area_height;
    pictures[zbuffer].resize(static_cast<std::size_t>(w) * h * 3);
    qqrget(ctx, pictures[zbuffer].data(), 0, 0, w, h, 1);
    finish();
  }
  ASSERT_EQ(pictures[0].size(), pictures[1].size());
  long black = 0, differing = 0;
  for (std::size_t i = 0; i < pictures[0].size(); i += 3) {
    black += pictures[1][i] == 0 && pictures[1][i + 1] == 0 && pictures[1][i + 2] == 0;
    differing += pictures[0][i] != pictures[1][i] || pictures[0][i + 1] != pictures[1][i + 1] ||
                 pictures[0][i + 2] != pictures[1][i + 2];
  }
  EXPECT_LT(differing, 500) << black << " black pixels through the z-buffer";
}

// A z-buffered picture on a PDF page leaves what was drawn before it
// visible where it drew nothing: the axes of the box under the picture's
// empty corners show as on the PNG.
TEST_F(LitOutput, ZbufferPictureOnPdfKeepsTheAxesUnderIt) {
  for (const char* device : {"png", "pdf"}) {
    metafl(device);
    setpag("da4p");
    scrmod("REVERS");
    begin(device);
    // Lines through the picture's place, drawn before it.
    float cx, cy;
    plot_of(0, 0, 0, &cx, &cy);
    for (int k = -8; k <= 8; ++k) {
      line(static_cast<int>(cx) - 900, static_cast<int>(cy) + 60 * k, static_cast<int>(cx) + 900,
           static_cast<int>(cy) + 60 * k);
    }
    ASSERT_EQ(zbfini(), 0);
    triangle(kNear);
    triangle(kFar);
    zbffin();
    finish();
  }
  for (const char* file : {"velkor.png", "velkor.pdf"}) {
    EXPECT_EQ(reader_check(file), "") << file;
    ASSERT_EQ(reader_render(file, std::string(file) + ".pgm", 100), "") << file;
  }
  double lost = 1, extra = 1;
  std::string out;
  ASSERT_TRUE(ink_unmatched("velkor.png.pgm", "velkor.pdf.pgm", &lost, &extra, &out)) << out;
  EXPECT_LT(lost, 0.02) << out;
  EXPECT_LT(extra, 0.02) << out;
}

// Two facets of one colour sharing an edge show no seam on a PDF page drawn
// by an anti-aliasing renderer: along the shared diagonal the square has
// the grey of its middle.
TEST_F(LitOutput, NeighbouringFacetsOnPdfShowNoSeam) {
  metafl("pdf");
  setpag("da4p");
  scrmod("REVERS");
  begin("pdf");
  shdpat(16);
  const Tri halves[2] = {{{-0.8f, 0.8f, 0.8f}, {-0.8f, -0.8f, 0.8f}, {0, 0, 0}, 1, 0, 0},
                         {{-0.8f, 0.8f, -0.8f}, {-0.8f, 0.8f, 0.8f}, {0, 0, 0}, 1, 0, 0}};
  for (const Tri& t : halves) triangle(t);
  float corner[4][2];
  const float cx[4] = {-0.8f, 0.8f, 0.8f, -0.8f}, cy[4] = {-0.8f, -0.8f, 0.8f, 0.8f};
  for (int k = 0; k < 4; ++k) plot_of(cx[k], cy[k], 0, &corner[k][0], &corner[k][1]);
  const float page_w = static_cast<float>(ctx->page_width), page_h = static_cast<float>(ctx->page_height);
  finish();
  ASSERT_EQ(reader_render("velkor.pdf", "velkor.pdf.pgm", 150), "");
  int w = 0, h = 0;
  std::vector<std::uint8_t> grey;
  ASSERT_TRUE(read_pgm("velkor.pdf.pgm", &w, &h, &grey));
  // Plot units to pixels of the upright page.
  auto pixel = [&](float x, float y) {
    const int u = static_cast<int>(x / page_w * static_cast<float>(w));
    const int v = static_cast<int>(y / page_h * static_cast<float>(h));
    return static_cast<int>(grey[static_cast<std::size_t>(v) * w + u]);
  };
  const int inside = pixel((corner[0][0] + corner[2][0]) / 2 + 5, (corner[0][1] + corner[2][1]) / 2 + 20);
  int seam = 0, samples = 0;
  for (int k = 10; k <= 90; ++k) {
    const float f = static_cast<float>(k) / 100;
    const float x = corner[0][0] + f * (corner[2][0] - corner[0][0]), y = corner[0][1] + f * (corner[2][1] - corner[0][1]);
    ++samples;
    seam += std::abs(pixel(x, y) - inside) > 6;
  }
  EXPECT_LT(inside, 200) << "the square is drawn";
  EXPECT_EQ(seam, 0) << "of " << samples << " pixels on the shared edge";
}

// A box with its axes drawn in space, in each label mode, on PNG and PDF:
// the PDF, drawn by its renderer, has its ink where the PNG has it.
TEST_F(LitOutput, AxesInSpaceAgreeOnPngAndPdf) {
  for (const char* mode : {"HORI", "PARA", "OTHE"}) {
    SCOPED_TRACE(mode);
    for (const char* device : {"png", "pdf"}) {
      metafl(device);
      setpag("da4p");
      scrmod("REVERS");
      ctx = open(device);
      labl3d(mode);
      name("X-axis", "X");
      name("Y-axis", "Y");
      name("Z-axis", "Z");
      stdout_of([] { graf3d(-3, 3, -3, 1, -3, 3, -3, 1, -3, 3, -3, 2); });
      finish();
    }
    for (const char* file : {"velkor.png", "velkor.pdf"}) {
      EXPECT_EQ(reader_check(file), "") << file;
      ASSERT_EQ(reader_render(file, std::string(file) + ".pgm", 100), "") << file;
    }
    double lost = 1, extra = 1;
    std::string out;
    ASSERT_TRUE(ink_unmatched("velkor.png.pgm", "velkor.pdf.pgm", &lost, &extra, &out)) << out;
    EXPECT_LT(lost, 0.02) << out;
    EXPECT_LT(extra, 0.02) << out;
  }
}

}  // namespace
}  // namespace vk::test

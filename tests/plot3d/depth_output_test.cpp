// The z-buffer, the depth store's routines and transparency through the
// public routines: their refusals, a z-buffer too big for memory, the
// blended colour of a half-transparent figure on a PNG file and a screen,
// and z-buffered pictures on PNG, PDF (the z-buffer as an image) and the
// OpenGL window, read back by independent readers where they are files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/depth.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "platform/window.h"
#include "plot3d/hidden_surface.h"
#include "raster/device_record.h"
#include "raster/raster.h"
#include "support/plot_fixture.h"
#include "support/readers.h"

namespace vk {
namespace {

using test::PlotFileTest;
using test::stdout_of;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A P6 PPM as an independent reader wrote it.
struct Ppm {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
};

Ppm pixels_of(const std::string& file) {
  Ppm p;
  std::string report;
  const std::string out = file + ".ppm";
  EXPECT_EQ(test::run_readers("pixels " + test::quoted(file) + " " + test::quoted(out), &report), 0) << report;
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.w >> p.h >> maxval;
  in.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(maxval, 255);
  p.rgb.resize(static_cast<std::size_t>(p.w) * p.h * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  EXPECT_TRUE(in.good()) << out;
  return p;
}

class DepthOutput : public PlotFileTest {};

TEST_F(DepthOutput, StartsEndsAndScalesAreChecked) {
  PlotContext* ctx = open("PNG");
  EXPECT_EQ(zbfini(), 0);
  std::string out = stdout_of([] { EXPECT_EQ(zbfini(), 1); });
  EXPECT_EQ(count_of(out, "Warning 120"), 1) << out;
  zbffin();
  out = stdout_of([] {
    zbffin();
    zbfres();
    zbfers();
  });
  EXPECT_EQ(count_of(out, "Warning 115"), 3) << out;
  out = stdout_of([] {
    zbfscl(0.5f);
    zbfscl(11.0f);
  });
  EXPECT_EQ(count_of(out, "Warning 2:"), 2) << out;
  EXPECT_FLOAT_EQ(ctx->zbuf_scale, 1.5f);
  zbfscl(3.0f);
  EXPECT_FLOAT_EQ(ctx->zbuf_scale, 3.0f);
  // A z-buffer left open is closed by velfin; the depth buffer goes with it.
  EXPECT_EQ(zbfini(), 0);
  EXPECT_TRUE(ctx->device_record->depth_on);
  finish();
  EXPECT_EQ(ctx->zbuf_on, 0);

  open("SVG");
  out = stdout_of([] { EXPECT_EQ(zbfini(), 1); });
  EXPECT_EQ(count_of(out, "Warning 40"), 1) << out;
  finish();
}

// A z-buffer raster that would pass 2 GB with its depths is refused with a
// warning instead of being sized in a wrapped integer.
TEST_F(DepthOutput, HugeZbufferIsRefused) {
  metafl("PDF");
  hwpage(30000, 30000);
  page(30000, 30000);
  PlotContext* ctx = open("PDF");
  zbfscl(10.0f);
  const std::string out = stdout_of([] { EXPECT_EQ(zbfini(), 1); });
  EXPECT_EQ(count_of(out, "Warning 53"), 1) << out;
  EXPECT_EQ(ctx->zbuf_on, 0);
  EXPECT_EQ(ctx->image_open, 0);
  finish();
  EXPECT_EQ(test::reader_check(dir + "/velkor.pdf"), "");
}

// Three flat triangles at disjoint depths, in pixel positions of a page
// whose pixel factor is f (pixels per plot unit).
struct Flat {
  float x[3], y[3], z;
  float r, g, b;
};
const Flat kScene[] = {
    {{300, 1500, 900}, {300, 500, 1700}, 0.6f, 1.0f, 0.0f, 0.0f},
    {{800, 2600, 1200}, {400, 900, 1900}, 0.4f, 0.0f, 0.8f, 0.0f},
    {{1000, 2000, 2400}, {1200, 200, 1600}, 0.2f, 0.0f, 0.0f, 1.0f},
};
// Points of the page (plot units) at least 60 units from every edge, with
// the nearest triangle that covers them (two lie where two triangles
// overlap).
const struct {
  float x, y;
  int shown;
} kSamples[] = {{650, 600, 0}, {1100, 700, 1}, {1300, 1500, 1}, {1750, 1050, 2}, {2200, 1400, 2}};

void draw_scene(PlotContext* ctx, float f, bool shuffled) {
  const int order[3] = {shuffled ? 2 : 0, 1, shuffled ? 0 : 2};
  for (int k : order) {
    const Flat& t = kScene[k];
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = t.x[i] * f, y[i] = t.y[i] * f;
    const float z[3] = {t.z, t.z + 0.05f, t.z + 0.1f};
    const float r[3] = {t.r, t.r, t.r}, g[3] = {t.g, t.g, t.g}, b[3] = {t.b, t.b, t.b};
    qqztri(ctx, x, y, z, r, g, b, ctx->device_number);
  }
}

void expect_scene(const Ppm& p, double f, int x0, int y0, const char* what) {
  for (const auto& s : kSamples) {
    const int px = static_cast<int>(s.x * f + 0.5) - x0, py = static_cast<int>(s.y * f + 0.5) - y0;
    ASSERT_TRUE(px >= 0 && py >= 0 && px < p.w && py < p.h) << what;
    const Flat& t = kScene[s.shown];
    const std::uint8_t* c = p.at(px, py);
    EXPECT_EQ(c[0], static_cast<int>(t.r * 255 + 0.5)) << what << " at " << s.x << "," << s.y;
    EXPECT_EQ(c[1], static_cast<int>(t.g * 255 + 0.5)) << what << " at " << s.x << "," << s.y;
    EXPECT_EQ(c[2], static_cast<int>(t.b * 255 + 0.5)) << what << " at " << s.x << "," << s.y;
  }
}

// The same scene on a PNG raster and as the z-buffer image of a PDF page:
// every sample shows the nearest triangle, whatever the drawing order.
TEST_F(DepthOutput, ZbufferPictureOnPngAndPdf) {
  imgfmt("RGB");
  PlotContext* ctx = open("PNG");
  ASSERT_EQ(zbfini(), 0);
  const float f_png = ctx->device_scale;
  draw_scene(ctx, f_png, false);
  zbffin();
  finish();
  expect_scene(pixels_of(dir + "/velkor.png"), f_png, 0, 0, "PNG");

  ctx = open("PDF");
  ASSERT_EQ(zbfini(), 0);
  const float f_pdf = ctx->device_scale * ctx->zbuffer_raster_scale;
  EXPECT_EQ(ctx->plot_window_width, static_cast<int>(2969 * ctx->device_scale * 1.5 + 0.5));
  draw_scene(ctx, f_pdf, true);
  // The image holds the drawn box of the raster.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  qqrbbox(ctx, &x0, &y0, &x1, &y1);
  zbffin();
  EXPECT_FLOAT_EQ(ctx->zbuffer_raster_scale, 1.0f);
  finish();
  EXPECT_EQ(test::reader_check(dir + "/velkor.pdf"), "");
  const Ppm image = pixels_of(dir + "/velkor.pdf");
  EXPECT_EQ(image.w, x1 - x0 + 1);
  EXPECT_EQ(image.h, y1 - y0 + 1);
  expect_scene(image, f_pdf, x0, y0, "PDF image");
}

// The depth store painted from the farthest gives the z-buffer's picture
// for objects of disjoint depth ranges: every sample agrees, and all but
// the edge pixels (the store fills by the raster's polygon rule, the
// z-buffer by pixel centres): at most 3 % of the drawn pixels differ.
TEST_F(DepthOutput, DepthStorePaintsWhatTheZbufferShows) {
  imgfmt("RGB");
  PlotContext* ctx = open("PNG");
  const float f = ctx->device_scale;
  const int w = ctx->device_record->area_width, h = ctx->device_record->area_height;
  ASSERT_EQ(zbfini(), 0);
  draw_scene(ctx, f, false);
  zbffin();
  std::vector<std::uint8_t> zbuffer(static_cast<std::size_t>(w) * h * 3);
  qqrget(ctx, zbuffer.data(), 0, 0, w, h, 1);
  erase();

  ASSERT_EQ(dbfini(), 0);
  std::string out = stdout_of([] { EXPECT_EQ(dbfini(), 1); });
  EXPECT_EQ(count_of(out, "Warning 120"), 1) << out;
  for (int k : {2, 0, 1}) {
    const Flat& t = kScene[k];
    int status = 0;
    qqdsadd(ctx, t.x, t.y, 3, t.z + 0.05f, intrgb(t.r, t.g, t.b), 0, &status);
    ASSERT_EQ(status, 0);
  }
  // A pattern the program sets before dbffin leaves the facets solid.
  shdpat(5);
  dbffin();
  EXPECT_EQ(ctx->shading_pattern, 5);
  EXPECT_EQ(ctx->dstore, nullptr);
  out = stdout_of([] { dbffin(); });
  EXPECT_EQ(count_of(out, "Warning 115"), 1) << out;
  std::vector<std::uint8_t> store(zbuffer.size());
  qqrget(ctx, store.data(), 0, 0, w, h, 1);
  finish();

  long drawn = 0, differing = 0;
  for (std::size_t i = 0; i < store.size(); i += 3) {
    const bool a = zbuffer[i] | zbuffer[i + 1] | zbuffer[i + 2], b = store[i] | store[i + 1] | store[i + 2];
    if (a || b) ++drawn;
    if (zbuffer[i] != store[i] || zbuffer[i + 1] != store[i + 1] || zbuffer[i + 2] != store[i + 2]) ++differing;
  }
  EXPECT_GT(drawn, 10000);
  EXPECT_LE(differing, drawn * 3 / 100) << differing << " of " << drawn;
  expect_scene(Ppm{w, h, zbuffer}, f, 0, 0, "z-buffer");
  expect_scene(Ppm{w, h, store}, f, 0, 0, "depth store");
}

// The facets of a program's dbfini ... dbffin are solid on a file device
// too, whatever pattern is current at dbffin: the SVG has the same solid
// polygons as without the pattern, and no hatch lines.
TEST_F(DepthOutput, DepthStoreFacetsStaySolidUnderAPattern) {
  std::string files[2];
  for (int pattern : {16, 5}) {
    PlotContext* ctx = open("SVG");
    ASSERT_EQ(dbfini(), 0);
    for (int k : {2, 0, 1}) {
      const Flat& t = kScene[k];
      int status = 0;
      qqdsadd(ctx, t.x, t.y, 3, t.z + 0.05f, intrgb(t.r, t.g, t.b), 0, &status);
      ASSERT_EQ(status, 0);
    }
    shdpat(pattern);
    dbffin();
    finish();
    std::ifstream in("velkor.svg");
    files[pattern == 5].assign(std::istreambuf_iterator<char>(in), {});
    std::remove("velkor.svg");
  }
  EXPECT_EQ(count_of(files[1], "<polygon"), count_of(files[0], "<polygon"));
  EXPECT_GE(count_of(files[0], "<polygon"), 3);
  EXPECT_EQ(count_of(files[1], "<line"), count_of(files[0], "<line"));
}

// With zbfmod "OFF" the z-buffer route draws in the order given: the far
// triangle drawn last covers the near one.
TEST_F(DepthOutput, WithoutDepthTestLaterOutputCovers) {
  imgfmt("RGB");
  PlotContext* ctx = open("PNG");
  zbfmod("OFF");
  ASSERT_EQ(zbfini(), 0);
  EXPECT_FALSE(ctx->device_record->depth_on);
  const float f = ctx->device_scale;
  draw_scene(ctx, f, true);  // the farthest (red) last
  zbffin();
  // Red (the farthest) over green where they overlap.
  const int px = static_cast<int>(1100 * f + 0.5), py = static_cast<int>(700 * f + 0.5);
  EXPECT_EQ(qqrgetpx(ctx, px, py, 1), 0x010000FF);
  finish();
}

// Device 81 draws through the same canvas as the raster: the scene agrees
// with the PNG raster at every sample, and in all but a sliver of edge
// pixels overall (the window's pixel factor differs a little).
TEST_F(DepthOutput, OpenGlWindowAgreesWithTheRaster) {
  platform::set_headless(true);
  platform::headless_reset();
  imgfmt("RGB");
  winsiz(600, 425);
  PlotContext* ctx = open("PNG");
  ASSERT_EQ(zbfini(), 0);
  const float f_png = ctx->device_scale;
  draw_scene(ctx, f_png, false);
  const int w = ctx->device_record->area_width, h = ctx->device_record->area_height;
  std::vector<std::uint8_t> raster(static_cast<std::size_t>(w) * h * 3);
  qqrget(ctx, raster.data(), 0, 0, w, h, 1);
  zbffin();
  finish();

  window(0, 0, 600, 425);
  ctx = open("GL");
  winmod("NONE");
  ASSERT_EQ(ctx->device_record->opengl, 1);
  ASSERT_EQ(zbfini(), 0);
  draw_scene(ctx, ctx->device_scale, true);
  const int gw = ctx->device_record->area_width, gh = ctx->device_record->area_height;
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(gw) * gh * 3);
  qqwgetrw(ctx, screen.data(), 0, 0, gw, gh, 1);
  zbffin();
  finish();
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  long differing = 0;
  for (std::size_t i = 0; i < raster.size(); i += 3)
    if (raster[i] != screen[i] || raster[i + 1] != screen[i + 1] || raster[i + 2] != screen[i + 2]) ++differing;
  // At most 1 % of the pixels, all on triangle edges.
  EXPECT_LE(differing, static_cast<long>(raster.size() / 3 / 100)) << differing;
  Ppm as_ppm{w, h, raster};
  expect_scene(as_ppm, f_png, 0, 0, "raster");
  Ppm gl{gw, gh, screen};
  expect_scene(gl, ctx->device_scale, 0, 0, "GL window");
}

// A half-transparent blue rectangle over an opaque red one: where they
// overlap each channel becomes t + ((l - t) (a + 1)) >> 8 with a = 128
// (tprval 0.5), over the white page the same with t = 255.
TEST_F(DepthOutput, HalfTransparentRectangleBlendsOnPngAndScreen) {
  platform::set_headless(true);
  platform::headless_reset();
  auto blend = [](int t, int l) { return t + (((l - t) * 129) >> 8); };
  for (const char* device : {"PNG", "XWIN"}) {
    SCOPED_TRACE(device);
    imgfmt("RGB");
    scrmod("REVERS");
    PlotContext* ctx = open(device);
    winmod("NONE");
    const int red = intrgb(1, 0, 0), blue = intrgb(0, 0, 1);
    recfll(200, 200, 1200, 900, red);
    tprini();
    tprval(0.5f);
    recfll(800, 600, 1200, 900, blue);
    tprfin();
    const float f = ctx->device_scale;
    auto colour_at = [&](float x, float y) {
      std::uint8_t c[3];
      const int px = static_cast<int>(x * f + 0.5f), py = static_cast<int>(y * f + 0.5f);
      if (device_caps(ctx->device_number) & kCapScreen)
        qqwgetrw(ctx, c, px, py, 1, 1, 1);
      else
        qqrget(ctx, c, px, py, 1, 1, 1);
      return std::vector<int>{c[0], c[1], c[2]};
    };
    EXPECT_EQ(colour_at(400, 400), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(colour_at(1100, 900), (std::vector<int>{blend(255, 0), 0, blend(0, 255)}));
    EXPECT_EQ(colour_at(1800, 1300), (std::vector<int>{blend(255, 0), blend(255, 0), 255}));
    finish();
  }
  const Ppm png = pixels_of(dir + "/velkor.png");
  int x = -1;
  for (int i = 0; i < png.w; ++i)
    if (png.at(i, png.h / 2)[2] == 255 && png.at(i, png.h / 2)[0] != 255) x = i;
  ASSERT_GE(x, 0) << "no blended pixel on the middle row";
  EXPECT_EQ(png.at(x, png.h / 2)[0], blend(255, 0));
}

}  // namespace
}  // namespace vk

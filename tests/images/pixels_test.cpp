// pixels_test.cpp: open images and the pixel routines on a raster device,
// and the image that imgfin writes into PostScript and PDF files, rendered
// by Ghostscript and poppler and compared with where the raster puts it.
#include <cctype>
#include <cstring>

#include "pen/pixels.h"
#include "raster/device_record.h"
#include "images/images_support.h"
#include "raster/raster.h"
#include "support/plot_fixture.h"

namespace vk::test {
namespace {

class Pixels : public PlotFileTest {
 protected:
  // The plot file of the given extension that the plot wrote.
  std::string plot_file(const char* ext) {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ext) return e.path().string();
    ADD_FAILURE() << "no " << ext << " file";
    return {};
  }
  PlotContext* ctx = nullptr;
  void start(const char* device = "VIRT") {
    imgfmt("RGB");
    ctx = open(device);
    imgini();
  }
};

TEST_F(Pixels, RefusalsAndWarnings) {
  ctx = open("VIRT");
  int v = 0;
  std::string out = stdout_of([&] {
    wpixel(0, 0, 1);
    imgfin();
    imgini();
    imgini();
  });
  EXPECT_NE(out.find("Warning 55: No call to imgini in wpixel"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 55: No call to imgini in imgfin"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 54: No call to imgfin in imgini"), std::string::npos) << out;
  EXPECT_EQ(ctx->image_open, 1);  // the first image stays open
  out = stdout_of([&] { rpixel(853, 0, &v); });
  EXPECT_NE(out.find("Warning 58"), std::string::npos) << out;
  imgfin();
  finish();
  metafl("GKSV");
  stdout_of([] { velini(); });
  out = stdout_of([] { imgini(); });
  EXPECT_NE(out.find("Warning 40"), std::string::npos) << out;
  finish();
}

TEST_F(Pixels, SinglePixelsByKind) {
  start();
  wpixel(3, 4, 0x01000000 | 30 << 16 | 20 << 8 | 10);
  imgmod("RGB");
  int v = 0;
  rpixel(3, 4, &v);
  EXPECT_EQ(v, 0x01000000 | 30 << 16 | 20 << 8 | 10);
  wpixel(-1, 0, 5);  // outside: nothing, no warning
  imgfin();
  finish();
}

// A row reaching one pixel past the right edge: rpxrow refuses it and reads
// nothing, wpxrow writes all but the last value.
TEST_F(Pixels, RowsAtTheRightEdge) {
  start();
  imgmod("RGB");
  std::uint8_t row[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  wpxrow(row, 851, 0, 3);
  std::uint8_t back[9];
  std::memset(back, 0xEE, sizeof back);
  const std::string out = stdout_of([&] { rpxrow(back, 851, 0, 3); });
  EXPECT_NE(out.find("Warning 58"), std::string::npos);
  EXPECT_EQ(back[0], 0xEE);
  rpxrow(back, 851, 0, 2);
  EXPECT_EQ(std::memcmp(back, row, 6), 0);
  // A negative x skips the first values.
  wpxrow(row, -2, 1, 3);
  rpxrow(back, 0, 1, 1);
  EXPECT_EQ(std::memcmp(back, row + 6, 3), 0);
  imgfin();
  finish();
}

TEST_F(Pixels, BlocksTopAndBottomOrder) {
  start();
  imgmod("RGB");
  // A 3 x 3 block half left of the page: only its visible columns, from
  // the right offset in each buffer row.
  std::uint8_t block[27];
  for (int i = 0; i < 27; ++i) block[i] = static_cast<std::uint8_t>(i + 1);
  wpixls(block, -1, 0, 3, 3);
  std::uint8_t back[18];
  rpixls(back, 0, 0, 2, 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(std::memcmp(back + 6 * r, block + 9 * r + 3, 6), 0) << r;
  // "BOT": rows y, y - 1, y - 2 for buffer rows 0, 1, 2, both ways.
  imgmod("BOT");
  wpixls(block, 20, 10, 3, 3);
  imgmod("TOP");
  std::uint8_t row[9];
  rpxrow(row, 20, 8, 3);
  EXPECT_EQ(std::memcmp(row, block + 18, 9), 0);
  rpxrow(row, 20, 10, 3);
  EXPECT_EQ(std::memcmp(row, block, 9), 0);
  imgmod("BOT");
  std::uint8_t rows[27];
  rpixls(rows, 20, 10, 3, 3);
  EXPECT_EQ(std::memcmp(rows, block, 27), 0);
  const std::string out = stdout_of([&] { rpixls(rows, 20, 1, 3, 3); });  // rows 1, 0, -1
  EXPECT_NE(out.find("Warning 58"), std::string::npos);
  imgfin();
  finish();
}

TEST_F(Pixels, IndexModeOnAnIndexRaster) {
  ctx = open("VIRT");
  imgini();
  const std::uint8_t idx[4] = {1, 2, 3, 200};
  wpxrow(idx, 5, 5, 4);
  std::uint8_t back[4] = {};
  rpxrow(back, 5, 5, 4);
  EXPECT_EQ(std::memcmp(back, idx, 4), 0);
  int v = -1;
  rpixel(8, 5, &v);
  EXPECT_EQ(v, 200);
  imgfin();
  finish();
}

// On a screen the window's bitmap is the page image: rows written between
// imgini and imgfin read back, and stay in the window afterwards.
TEST_F(Pixels, ScreenWindowPixels) {
  ctx = open("CONS");
  imgini();
  ASSERT_EQ(ctx->image_open, 1);
  imgmod("RGB");
  const std::uint8_t row[6] = {200, 10, 20, 30, 40, 250};
  wpxrow(row, 10, 12, 2);
  std::uint8_t back[6] = {};
  rpxrow(back, 10, 12, 2);
  EXPECT_EQ(std::memcmp(back, row, 6), 0);
  int v = 0;
  rpixel(11, 12, &v);
  EXPECT_EQ(v, 0x01000000 | 250 << 16 | 40 << 8 | 30);
  imgfin();
  imgini();
  rpixel(10, 12, &v);
  EXPECT_EQ(v, 0x01000000 | 20 << 16 | 10 << 8 | 200);
  imgfin();
  finish();
}

// ---- the image in PostScript and PDF files ----

// The bounding box of the pixels of colour (r, g, b) in a PPM (P6) picture,
// as fractions of its size: left, top, right, bottom.
struct Box {
  double l = 2, t = 2, r = -1, b = -1;
};

Box ink_box(const Bytes& ppm, int red, int green, int blue) {
  // The header: P6, width, height and maximum, with # comments between.
  std::size_t at = 2;
  int fields[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    while (at < ppm.size() && (std::isspace(ppm[at]) || ppm[at] == '#')) {
      if (ppm[at] == '#')
        while (at < ppm.size() && ppm[at] != '\n') ++at;
      else
        ++at;
    }
    while (at < ppm.size() && std::isdigit(ppm[at])) fields[k] = fields[k] * 10 + (ppm[at++] - '0');
  }
  const int w = fields[0], h = fields[1];
  const std::uint8_t* p = ppm.data() + at + 1;
  if (ppm.size() < at + 1 + 3 * static_cast<std::size_t>(w) * h) return {};
  Box box;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* q = p + 3 * (static_cast<std::size_t>(y) * w + x);
      if (std::abs(q[0] - red) < 40 && std::abs(q[1] - green) < 40 && std::abs(q[2] - blue) < 40) {
        box.l = std::min(box.l, static_cast<double>(x) / w);
        box.r = std::max(box.r, static_cast<double>(x + 1) / w);
        box.t = std::min(box.t, static_cast<double>(y) / h);
        box.b = std::max(box.b, static_cast<double>(y + 1) / h);
      }
    }
  return box;
}

// Draws a red block into an open image and, after imgfin, a blue vector
// rectangle inside the block's place on the page: rendered, the vector ink
// must lie centred in the image's block, whatever the page's orientation.
class PaperImage : public Pixels {
 protected:
  static constexpr int kX = 200, kY = 150, kW = 120, kH = 90;
  void draw() {
    imgmod("RGB");
    std::vector<std::uint8_t> block(3 * kW * kH);
    for (int i = 0; i < kW * kH; ++i) block[3 * i] = 255, block[3 * i + 1] = 0, block[3 * i + 2] = 0;
    wpixls(block.data(), kX, kY, kW, kH);
    imgfin();
    // The page image spans the page: pixel i covers plot units from
    // i (page + 1) / pixels on.
    const double fx = (ctx->page_width + 1) / 853.0, fy = (ctx->page_height + 1) / 603.0;
    recfll(static_cast<int>((kX + kW / 4) * fx), static_cast<int>((kY + kH / 4) * fy), static_cast<int>(kW / 2 * fx),
           static_cast<int>(kH / 2 * fy), intrgb(0, 0, 1));
    finish();
  }
  // Where the block lies on an 853 x 603 page image, as fractions.
  static Box raster_box() { return {kX / 853.0, kY / 603.0, (kX + kW) / 853.0, (kY + kH) / 603.0}; }
  static void expect_near(const Box& got, const Box& want) {
    EXPECT_NEAR(got.l, want.l, 0.01);
    EXPECT_NEAR(got.t, want.t, 0.01);
    EXPECT_NEAR(got.r, want.r, 0.01);
    EXPECT_NEAR(got.b, want.b, 0.01);
  }
  static void expect_centred(const Bytes& ppm) {
    const Box red = ink_box(ppm, 255, 0, 0), blue = ink_box(ppm, 0, 0, 255);
    ASSERT_LT(red.l, red.r);
    ASSERT_LT(blue.l, blue.r);
    EXPECT_NEAR((red.l + red.r) / 2, (blue.l + blue.r) / 2, 0.01);
    EXPECT_NEAR((red.t + red.b) / 2, (blue.t + blue.b) / 2, 0.01);
    EXPECT_NEAR((red.r - red.l) / 2, blue.r - blue.l, 0.01);
    EXPECT_NEAR((red.b - red.t) / 2, blue.b - blue.t, 0.01);
  }
};

TEST_F(PaperImage, PdfPlacesTheRasterOnThePage) {
  start("PDF");
  draw();
  const std::string pdf = plot_file(".pdf");
  EXPECT_EQ(run_command("qpdf --check " + quoted(pdf) + " > /dev/null 2>&1").status, 0);
  ASSERT_EQ(run_command("pdftoppm -r 36 " + quoted(pdf) + " page").status, 0);
  const Bytes ppm = read_bytes(dir + "/page-1.ppm");
  ASSERT_FALSE(ppm.empty());
  expect_near(ink_box(ppm, 255, 0, 0), raster_box());
  expect_centred(ppm);
}

TEST_F(PaperImage, PostScriptPlacesTheRasterOnThePage) {
  start("POST");
  draw();
  const std::string name = plot_file(".psc");
  const Bytes bytes = read_bytes(name);
  const std::string ps(bytes.begin(), bytes.end());
  EXPECT_NE(ps.find("/ImageType 1"), std::string::npos);
  EXPECT_NE(ps.find("/Width 853"), std::string::npos);
  EXPECT_NE(ps.find("/ImageMatrix [853 0 0 -603 0 603] "), std::string::npos);
  const CommandResult gs =
      run_command("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r36 -sOutputFile=page.ppm " + quoted(name),
                  Stderr::merged);
  ASSERT_EQ(gs.status, 0) << gs.output;
  expect_centred(read_bytes(dir + "/page.ppm"));
}

// velfin ends an image that imgfin did not: its pixels reach the file and
// the next plot opens an image of its own.
TEST_F(PaperImage, VelfinEndsAnImageLeftOpen) {
  start("PDF");
  imgmod("RGB");
  std::vector<std::uint8_t> block(3 * kW * kH);
  for (int i = 0; i < kW * kH; ++i) block[3 * i] = 255;
  wpixls(block.data(), kX, kY, kW, kH);
  finish();
  EXPECT_EQ(ctx->image_open, 0);
  ASSERT_EQ(run_command("pdftoppm -r 36 " + quoted(plot_file(".pdf")) + " page").status, 0);
  expect_near(ink_box(read_bytes(dir + "/page-1.ppm"), 255, 0, 0), raster_box());
  metafl("VIRT");
  stdout_of([] { velini(); });
  EXPECT_EQ(stdout_of([] { imgini(); }), "");
  EXPECT_EQ(ctx->image_open, 1);
  imgfin();
  finish();
}

// An image file placed into a box of a PDF page lands in that box.
TEST_F(PaperImage, FilePlacedIntoABoxOnPdf) {
  // A solid red BMP of 4 x 2 pixels.
  Bytes bmp = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
  bmp.resize(54, 0);
  for (int i = 0; i < 8; ++i) bmp.insert(bmp.end(), {0, 0, 255});
  write_bytes(dir + "/red.bmp", bmp);
  ctx = open("PDF");
  const int pw = ctx->page_width, ph = ctx->page_height;
  EXPECT_EQ(qqincimg(ctx, (dir + "/red.bmp").c_str(), 3, 500, 400, 600, 300, 4, 2), 0);
  EXPECT_EQ(ctx->image_open, 0);
  finish();
  ASSERT_EQ(run_command("pdftoppm -r 36 " + quoted(plot_file(".pdf")) + " page").status, 0);
  expect_near(ink_box(read_bytes(dir + "/page-1.ppm"), 255, 0, 0),
              {500.0 / (pw + 1), 400.0 / (ph + 1), 1100.0 / (pw + 1), 700.0 / (ph + 1)});
}

// An open image in which nothing is drawn still writes a full-page image
// of the background.
TEST_F(PaperImage, EmptyImageStillWritesThePage) {
  start("POST");
  imgfin();
  finish();
  const Bytes b = read_bytes(plot_file(".psc"));
  const std::string ps(b.begin(), b.end());
  EXPECT_NE(ps.find(">> image"), std::string::npos);
  EXPECT_NE(ps.find("> grestore"), std::string::npos);
}

}  // namespace
}  // namespace vk::test

// memory_test.cpp: the image memory's operations (resampling, window cut,
// row output, placement), ldimg and the image path of incfil.
#include <cstring>

#include "pen/pixels.h"
#include "device/records.h"
#include "raster/device_record.h"
#include "device/filetype.h"
#include "images/images_support.h"
#include "raster/raster.h"
#include "support/plot_fixture.h"

namespace vk::test {
namespace {

using ImageMemory = FreshContext;

// Checks image memory from the bottom up: resampling and window cuts on small hand-made buffers,
// rows and placement on a 10 x 4 raster, then ldimg and incfil on whole files. Buffers that stay
// with a test are deleted there with qqimgdel; one passed to qqimgset belongs to the context from
// then on, and placing it leaves the context's image memory null. Expected values are worked out
// by hand for the tiny images and come from PIL for the corpus files, whose pixels are compared
// with the raster or the array.
ImageBuffer* image_of(std::initializer_list<int> rgb, int w, int h) {
  ImageBuffer* b = qqimgnew(w, h, false, w, h);
  // The list runs red, green, blue, pixel by pixel and row by row. Its length is not checked, so
  // it must not exceed 3 * w * h.
  int i = 0;
  for (int v : rgb) b->rgb[i++] = static_cast<std::uint8_t>(v);
  return b;
}

TEST_F(ImageMemory, OnePixelScaledFillsEveryPixel) {
  ImageBuffer* src = image_of({10, 20, 30}, 1, 1);
  ImageBuffer* dst = qqimgnew(3, 2, false, 3, 2);
  qqimgscl(*src, *dst);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(dst->rgb[3 * i], 10);
    EXPECT_EQ(dst->rgb[3 * i + 1], 20);
    EXPECT_EQ(dst->rgb[3 * i + 2], 30);
  }
  qqimgdel(src);
  qqimgdel(dst);
}

TEST_F(ImageMemory, BilinearCornersAndTruncatedCentre) {
  ImageBuffer* src = image_of({0, 0, 0, 11, 0, 0, 100, 0, 0, 2, 0, 255}, 2, 2);
  ImageBuffer* dst = qqimgnew(3, 3, false, 3, 3);
  qqimgscl(*src, *dst);
  auto red = [&](int x, int y) { return dst->rgb[3 * (3 * y + x)]; };
  EXPECT_EQ(red(0, 0), 0);
  EXPECT_EQ(red(2, 0), 11);
  EXPECT_EQ(red(0, 2), 100);
  EXPECT_EQ(red(2, 2), 2);
  EXPECT_EQ(red(1, 1), (0 + 11 + 100 + 2) / 4);  // 28.25 truncated
  EXPECT_EQ(red(1, 0), 5);                       // 5.5 truncated
  EXPECT_EQ(dst->rgb[3 * 8 + 2], 255);
  EXPECT_EQ(dst->rgb[3 * 4 + 2], 63);  // 63.75
  qqimgdel(src);
  qqimgdel(dst);
}

// Targets of one row or column divide nothing by zero: they take the first
// source row or column.
TEST_F(ImageMemory, TargetsOfOneRowOrColumn) {
  ImageBuffer* src = image_of({7, 0, 0, 9, 0, 0, 50, 0, 0, 60, 0, 0}, 2, 2);
  // The four source reds all differ, so a 7 can only come from the first row and column.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1}}) {
    ImageBuffer* dst = qqimgnew(w, h, false, w, h);
    qqimgscl(*src, *dst);
    EXPECT_EQ(dst->rgb[0], 7) << w << "x" << h;
    qqimgdel(dst);
  }
  qqimgdel(src);
}

TEST_F(ImageMemory, WindowCutInsideOnly) {
  PlotContext* ctx = reader_context();
  qqimgset(ctx, image_of({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}, 3, 2));
  // The arguments are x, y, width and height: 1 + 3 = 4 exceeds the width of 3. The refused cut
  // must leave the image as it was, which the next line checks.
  EXPECT_EQ(qqimgcut(ctx, 1, 0, 3, 1), -13);  // one column past the edge
  EXPECT_EQ(qqimgmem(ctx)->width, 3);
  EXPECT_EQ(qqimgcut(ctx, 0, 2, 1, 1), -13);
  EXPECT_EQ(qqimgcut(ctx, 1, 1, 2, 1), 0);  // x + w equal to the width
  // Fetched again after the cut, since the context's image is now the 2 x 1 window holding pixels
  // 5 and 6.
  const ImageBuffer* b = qqimgmem(ctx);
  ASSERT_EQ(b->width, 2);
  ASSERT_EQ(b->height, 1);
  EXPECT_EQ(b->rgb[0], 5);
  EXPECT_EQ(b->rgb[3], 6);
  qqimgget(ctx, nullptr, 0, 0, -1);
}

class RowOutput : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  // The base class prepares the context first, because the raster is set up on it. If that fails,
  // the ASSERT keeps the test body from running, but TearDown still runs and so checks ctx for
  // null.
  void SetUp() override {
    FreshContext::SetUp();
    ctx = raster_context(10, 4);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    // The raster goes before the base class takes down the context it hangs on.
    if (ctx) qqrfree(ctx);
    FreshContext::TearDown();
  }
  int red(int x, int y) {
    std::uint8_t px[3];
    qqrget(ctx, px, x, y, 1, 1, 1);
    return px[0];
  }
};

TEST_F(RowOutput, NegativeXDropsPixelsAndRowsBelowAreNotWritten) {
  std::uint8_t row[3 * 8];
  for (int i = 0; i < 8; ++i) row[3 * i] = static_cast<std::uint8_t>(10 + i), row[3 * i + 1] = row[3 * i + 2] = 0;
  // Starting at x = -5, pixels 0 to 4 fall off the left edge. Pixel 5 (red 15) lands at x = 0 and
  // pixel 7 (red 17) at x = 2, so x = 3 keeps its 0.
  qqrowput(10, ctx, row, nullptr, nullptr, -5, 1, 8, 4);
  EXPECT_EQ(red(0, 1), 15);
  EXPECT_EQ(red(2, 1), 17);
  EXPECT_EQ(red(3, 1), 0);
  qqrowput(10, ctx, row, nullptr, nullptr, 0, 4, 8, 4);  // below the last row
  qqrowput(10, ctx, row, nullptr, nullptr, 0, -1, 8, 4);
  // Rows 0 and 3 lie next to the refused rows -1 and 4. Reds are not negative, so a sum of 0 means
  // both are untouched.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(red(x, 3) + red(x, 0), 0);
  // The output width of 6 is less than the raster's 10: only pixels 0 and 1 fit, at x = 4 and 5.
  qqrowput(6, ctx, row, nullptr, nullptr, 4, 2, 8, 4);  // cut at the output width
  EXPECT_EQ(red(5, 2), 11);
  EXPECT_EQ(red(6, 2), 0);
}

// An image with alpha placed at its natural size blends with the raster.
TEST_F(RowOutput, PlacementBlendsAlpha) {
  qqrrfill(ctx, 0, 0, 9, 3, 0x01000000 | 100);  // red 100
  ImageBuffer* b = qqimgnew(2, 1, true, 10, 4);
  b->rgb[0] = 200, b->alpha[0] = 128;
  b->rgb[3] = 0, b->alpha[1] = 0;
  qqimgset(ctx, b);
  // Width 2 and height 1 come before the position (3, 2).
  EXPECT_EQ(qqimgplc(ctx, 604, 2, 1, 3, 2), 0);
  EXPECT_EQ(ctx->image_memory, nullptr);
  // 200 at alpha 128 gives 100.39, the raster's 100 adds 49.80, and the rounded sum is 150.
  EXPECT_EQ(red(3, 2), static_cast<int>(200 * 128 / 255.0 + 100 * (1 - 128 / 255.0) + 0.5));
  // Alpha 0 leaves the raster's own red, although the image's pixel is 0 there.
  EXPECT_EQ(red(4, 2), 100);
}

TEST_F(RowOutput, PlacementScalesToTheTarget) {
  ImageBuffer* b = image_of({40, 0, 0}, 1, 1);
  b->out_width = 10, b->out_height = 4;  // the device's limits
  qqimgset(ctx, b);
  EXPECT_EQ(qqimgplc(ctx, 604, 3, 2, 1, 1), 0);
  // The single pixel is stretched to 3 x 2 from (1, 1); everything outside columns 1 to 3 and rows
  // 1 to 2 must stay 0.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(red(x, y), x >= 1 && x <= 3 && y >= 1 && y <= 2 ? 40 : 0) << x << y;
}

// ---- ldimg ----

class LoadImage : public PlotFileTest {};

// With no array, ldimg returns the number of shorts needed: 2553 for three planes, 851 for one.
// Mode -1 packs two bytes into each short, so the odd 2553 bytes round up to 1277.
TEST_F(LoadImage, SizeQueryByMode) {
  const std::string f = (kCorpus / "png/rgb8_37x23.png").string();
  stdout_of([&] {
    EXPECT_EQ(ldimg(f.c_str(), nullptr, 0, 0), 3 * 37 * 23);
    EXPECT_EQ(ldimg(f.c_str(), nullptr, 0, 2), 37 * 23);
    EXPECT_EQ(ldimg(f.c_str(), nullptr, 0, -1), (3 * 37 * 23 + 1) / 2);
  });
}

TEST_F(LoadImage, PlanesOfATwoByTwoImage) {
  const std::string f = dir + "/two.bmp";
  // 24-bit, 2 x 2, bottom-up: bottom row first.
  Bytes bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
  bmp.resize(54, 0);
  // A row of 6 bytes is padded to 8, as BMP rows end on multiples of four. The bottom row comes
  // first, so the top-left pixel is (7, 8, 9) in red, green, blue.
  const Bytes rows = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};  // blue, green, red
  bmp.insert(bmp.end(), rows.begin(), rows.end());
  write_bytes(f, bmp);
  short a[12];
  std::fill(std::begin(a), std::end(a), -1);
  EXPECT_EQ(ldimg(f.c_str(), a, 12, 0), 12);
  // Mode 0 gives whole planes, top row first: four reds, four greens, four blues.
  const short want[12] = {7, 10, 1, 4, 8, 11, 2, 5, 9, 12, 3, 6};
  EXPECT_TRUE(std::equal(a, a + 12, want));
  EXPECT_EQ(ldimg(f.c_str(), a, 4, 3), 4);
  const short blue[4] = {9, 12, 3, 6};
  EXPECT_TRUE(std::equal(a, a + 4, blue));
  short packed[6];
  EXPECT_EQ(ldimg(f.c_str(), packed, 6, -1), 6);
  // Packed mode keeps the three colours of a pixel together. Comparing memory rather than shorts
  // makes the check independent of the machine's byte order.
  const std::uint8_t bytes[12] = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::memcmp(packed, bytes, 12), 0);
}

// An OS/2 header holds 16-bit sizes: the count and the values follow the
// image, as PIL reads it.
TEST_F(LoadImage, Os2HeaderGivesItsOwnSize) {
  const std::string f = (kCorpus / "bmp/os2_rgb24_33x5.bmp").string();
  const Expected e = pil_pixels(f);
  ASSERT_EQ(e.width * e.height, 33 * 5);
  // -1 is no pixel value, so an entry that ldimg skipped would show.
  std::vector<short> red(33 * 5, -1);
  stdout_of([&] {
    EXPECT_EQ(ldimg(f.c_str(), nullptr, 0, 1), 33 * 5);
    EXPECT_EQ(ldimg(f.c_str(), red.data(), 33 * 5, 1), 33 * 5);
  });
  for (int k = 0; k < 33 * 5; ++k) ASSERT_EQ(red[k], e.rgb[3 * k]) << k;
}

// Each refusal returns 0 and must not write to the array, which is why it is filled with -7, a
// value no pixel has.
TEST_F(LoadImage, RefusalsLeaveTheArray) {
  short a[4] = {-7, -7, -7, -7};
  const std::string png = (kCorpus / "png/rgb8_37x23.png").string();
  const std::string out = stdout_of([&] {
    EXPECT_EQ(ldimg(png.c_str(), a, 4, 1), 0);          // too small
    EXPECT_EQ(ldimg("/nonexistent.png", a, 4, 1), 0);   // no file
    EXPECT_EQ(ldimg(png.c_str(), a, -1, 1), 0);         // negative nmax
    EXPECT_EQ(ldimg(png.c_str(), a, 4, 4), 0);          // mode out of range
  });
  EXPECT_NE(out.find("Not enough space in array"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 36"), std::string::npos) << out;
  EXPECT_EQ(std::count(a, a + 4, -7), 4);
  write_bytes(dir + "/text.txt", Bytes{'h', 'i', '\n'});
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(ldimg((dir + "/text.txt").c_str(), a, 4, 1), 0); }).find("Warning 56"),
            std::string::npos);
  Bytes bad = read_bytes(kCorpus / "png/rgb8_37x23.png");
  // Half the file still has its header, so the size fits the array and the error comes from the
  // missing data.
  bad.resize(bad.size() / 2);
  write_bytes(dir + "/cut.png", bad);
  std::vector<short> big(37 * 23);
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(ldimg((dir + "/cut.png").c_str(), big.data(), 37 * 23, 1), 0); })
                .find("Syntax error in image file"),
            std::string::npos);
}

// ---- the image path of incfil ----

class PlaceFile : public PlotFileTest {
 protected:
  int red(int x, int y) {
    std::uint8_t px[3];
    qqrget(qqcurctx(), px, x, y, 1, 1, 1);
    return px[0];
  }
};

TEST_F(PlaceFile, NaturalScaledAndWindowed) {
  const std::string f = (kCorpus / "bmp/rgb24_37x23.bmp").string();
  const Expected e = pil_pixels(f);
  imgfmt("RGB");
  PlotContext* ctx = open("VIRT");
  const float s = ctx->device_scale;
  // At its own size at the box corner.
  EXPECT_EQ(qqincimg(ctx, f.c_str(), 3, 100, 200, 500, 400, 37, 23), 0);
  // Plot coordinates become pixels by the device scale, rounded to nearest.
  const int xp = static_cast<int>(100 * s + 0.5f), yp = static_cast<int>(200 * s + 0.5f);
  EXPECT_EQ(red(xp, yp), e.rgb[0]);
  EXPECT_EQ(red(xp + 36, yp + 22), e.rgb[3 * (37 * 23 - 1)]);
  EXPECT_EQ(ctx->image_open, 0);
  EXPECT_EQ(ctx->image_memory, nullptr);
  // A window one pixel too wide is refused and draws nothing.
  filwin(30, 0, 8, 5);
  // 30 + 8 = 38 passes the width of 37, while the window of 7 further down ends exactly on the
  // edge.
  const std::string out = stdout_of([&] { EXPECT_EQ(qqincimg(ctx, f.c_str(), 3, 0, 0, 10, 10, 37, 23), -13); });
  EXPECT_NE(out.find("clipping window is outside of image"), std::string::npos) << out;
  EXPECT_EQ(red(0, 0), 0);
  // The window's pixels, scaled to the box.
  filwin(30, 0, 7, 5);
  filopt("PAGE", "SCAL");
  EXPECT_EQ(qqincimg(ctx, f.c_str(), 3, 0, 1000, 70, 50, 37, 23), 0);
  const int y0 = static_cast<int>(1000 * s + 0.5f);
  // The box's first pixel is the window's first: column 30 of the image's top row.
  EXPECT_EQ(red(0, y0), e.rgb[3 * 30]);
  EXPECT_EQ(ctx->image_transfer, 0);  // the settings are restored
  EXPECT_EQ(ctx->image_box_set, 0);
  finish();
}

// incfil places an image file at the filbox corner through the readers.
TEST_F(PlaceFile, IncfilDrawsAnImage) {
  const std::string f = (kCorpus / "png/rgb8_37x23.png").string();
  const Expected e = pil_pixels(f);
  imgfmt("RGB");
  PlotContext* ctx = open("VIRT");
  filbox(300, 200, 400, 300);
  const std::string out = stdout_of([&] { incfil(f.c_str()); });
  // Empty output means that no warning was printed.
  EXPECT_EQ(out, "");
  const float s = ctx->device_scale;
  const int xp = static_cast<int>(300 * s + 0.5f), yp = static_cast<int>(200 * s + 0.5f);
  // The box's frame is drawn over the image's edge: inner pixels compare.
  EXPECT_EQ(red(xp + 5, yp + 5), e.rgb[3 * (5 * 37 + 5)]);
  // The last pixel sits 36 columns and 22 rows from the corner, so the image kept its own size in
  // the box.
  EXPECT_EQ(red(xp + 36, yp + 22), e.rgb[3 * (37 * 23 - 1)]);
  EXPECT_EQ(ctx->image_memory, nullptr);
  finish();
}

}  // namespace
}  // namespace vk::test

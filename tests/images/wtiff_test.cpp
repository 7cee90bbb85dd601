// wtiff_test.cpp: TIFF files of the library's own writer (palette, RGB and
// bilevel) copied into the page at the tiforg position and cut to the
// tifwin window; the page written again as TIFF is read by libtiff and PIL.
#include <cstring>

#include "raster/device_record.h"
#include "images/images_support.h"
#include "raster/raster.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

class Wtiff : public PlotFileTest {
 protected:
  // A page of 160 x 120 pixels on the device.
  PlotContext* page(const char* device, const char* file = nullptr) {
    metafl(device);
    if (file) setfil(file);
    PlotContext* ctx = nullptr;
    stdout_of([&] { ctx = qqctxany("test"); });
    ctx->window_mode = 2;
    ctx->window_width = 160;
    ctx->window_height = 120;
    imgfmt("RGB");
    stdout_of([] { velini(); });
    EXPECT_EQ(ctx->device_record->area_width, 160);
    return ctx;
  }
  static Bytes pixel(PlotContext* ctx, int x, int y) {
    std::uint8_t px[3];
    qqrget(ctx, px, x, y, 1, 1, 1);
    return Bytes(px, px + 3);
  }
};

// Each kind lands at the tiforg position with PIL's colours; the page
// written as TIFF holds them too.
TEST_F(Wtiff, KindsAtTheOriginRoundTrip) {
  for (const char* name : {"bilevel.tif", "palette.tif", "rgb.tif"}) {
    SCOPED_TRACE(name);
    const fs::path source = kCorpus / "wtiff" / name;
    const Expected e = pil_pixels(source);
    ASSERT_EQ(e.width, 40);
    const std::string written = std::string("page_") + name;
    PlotContext* ctx = page("TIFF", written.c_str());
    tiforg(7, 11);
    const int transfer = ctx->image_transfer;
    EXPECT_EQ(stdout_of([&] { wtiff(source.c_str()); }), "");
    EXPECT_EQ(ctx->image_transfer, transfer);  // imgmod as it was
    EXPECT_EQ(ctx->image_open, 0);
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x)
        ASSERT_EQ(pixel(ctx, 7 + x, 11 + y), Bytes(&e.rgb[3 * (y * 40 + x)], &e.rgb[3 * (y * 40 + x) + 3]))
            << x << "," << y;
    finish();
    // libtiff reads the page without a word; PIL finds the picture in it.
    const CommandResult info = run_command("tiffinfo -D " + quoted(dir + "/" + written) + " 2>&1 >/dev/null");
    EXPECT_EQ(info.output, "");
    EXPECT_EQ(info.status, 0);
    const Expected out = pil_pixels(dir + "/" + written);
    ASSERT_EQ(out.width, 160);
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x)
        ASSERT_EQ(std::memcmp(&out.rgb[3 * ((11 + y) * 160 + 7 + x)], &e.rgb[3 * (y * 40 + x)], 3), 0)
            << x << "," << y;
    drop_context();
  }
}

// tifwin takes a window of the file's rows and columns, cut to the file.
TEST_F(Wtiff, WindowOfTheFile) {
  const fs::path source = kCorpus / "wtiff/rgb.tif";
  const Expected e = pil_pixels(source);
  PlotContext* ctx = page("VIRT");
  const Bytes background = pixel(ctx, 0, 0);
  tifwin(30, 25, 20, 10);  // 10 columns and 5 rows lie in the file
  wtiff(source.c_str());
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 22; ++x) {
      const bool inside = x < 10 && y < 5;
      const Bytes want = inside ? Bytes(&e.rgb[3 * ((25 + y) * 40 + 30 + x)], &e.rgb[3 * ((25 + y) * 40 + 30 + x) + 3])
                                : background;
      ASSERT_EQ(pixel(ctx, x, y), want) << x << "," << y;
    }
  finish();
}

// Refusals: devices without images, files of other writers, no file.
TEST_F(Wtiff, Refusals) {
  const std::string foreign = (kCorpus / "tiff/rgb8_37x23.tif").string();
  const std::string ours = (kCorpus / "wtiff/rgb.tif").string();
  page("VIRT");
  std::string out = stdout_of([&] {
    wtiff(foreign.c_str());
    wtiff("/nonexistent.tif");
    wtiff((kCorpus / "png/rgb8_37x23.png").c_str());
  });
  EXPECT_EQ(out,
            " <<<< Warning 56: Incorrect file format in wtiff!\n"
            " <<<< Warning 36: File error in wtiff!\n"
            " <<<< Warning 56: Incorrect file format in wtiff!\n");
  finish();
  drop_context();
  metafl("CGM");
  stdout_of([] { velini(); });
  out = stdout_of([&] { wtiff(ours.c_str()); });
  EXPECT_NE(out.find("Warning 40"), std::string::npos) << out;
  finish();
}

}  // namespace
}  // namespace vk::test

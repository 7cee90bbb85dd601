// A whole plot on the raster devices: metafl, velini, drawing through the
// device primitives, velfin writing (or not writing) the image file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/device_record.h"
#include "device/devtable.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "raster/raster.h"
#include "pen/marks.h"
#include "support/fresh_context.h"
#include "support/readers.h"
#include "velorc.h"

namespace vk {
extern const DeviceDriver kRasterDriver;
namespace {

namespace fs = std::filesystem;

class RasterDevice : public test::FreshContext {
 protected:
  fs::path dir, home;
  void SetUp() override {
    FreshContext::SetUp();
    ASSERT_EQ(qqdriver(dev::kPng), &kRasterDriver);
    home = fs::current_path();
    dir = fs::temp_directory_path() / ("velkor_rdev_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  void TearDown() override {
    if (!home.empty()) {
      fs::current_path(home);
      fs::remove_all(dir);
    }
    FreshContext::TearDown();
  }
};

TEST_F(RasterDevice, PngIsWrittenAtVelfinAndVirtWritesNothing) {
  metafl("PNG");
  test::stdout_of([] { velini(); });
  PlotContext* ctx = qqcurctx();
  ASSERT_EQ(ctx->level, 1);
  ASSERT_NE(ctx->device_record, nullptr);
  EXPECT_EQ(ctx->device_record->area_width, 853);
  EXPECT_EQ(ctx->device_record->area_height, 603);
  qqdcolour(ctx, intrgb(1, 0, 0));
  qqdrfill(ctx, 100, 100, 600, 400, intrgb(0, 0, 1));
  qqdline(ctx, 0, 0, 3);
  qqdline(ctx, 2000, 1500, 2);
  test::stdout_of([] { velfin(); });
  const fs::path png = dir / "velkor.png";
  ASSERT_TRUE(fs::exists(png));
  std::ifstream in(png, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 853 & 255);  // IHDR width, low byte
  EXPECT_EQ(bytes[25], 3);                                      // indexed
  EXPECT_EQ(test::reader_check(png.string()), "");

  fs::remove(png);
  metafl("VIRT");
  test::stdout_of([] { velini(); });
  test::stdout_of([] { velfin(); });
  for (const auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << "VIRT wrote " << e.path();
}

// The raster's run of draws paints the pixels that the same draws one by
// one paint, on a landscape and a portrait page and with smoothed lines:
// repeated pixels, more than a buffer of them, points far off the page and
// one that is not a number.
TEST_F(RasterDevice, RunOfDrawsPaintsAsSingleDraws) {
  std::vector<float> x, y;
  for (int i = 0; i < 450; ++i) {
    x.push_back(100.0f + 4.5f * i);
    y.push_back(1000.0f + 600.0f * std::sin(0.02f * i));
  }
  x[90] = 1e9f, y[91] = -3e9f, x[300] = NAN;
  for (int i = 200; i < 230; ++i) x[i] = x[199], y[i] = y[199] + 0.1f * (i - 199);  // one pixel again and again
  struct Case {
    const char* what;
    const char* page;
    bool smooth;
  };
  const Case cases[] = {{"landscape", "DA4L", false}, {"portrait", "DA4P", false}, {"smoothed", "DA4L", true}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels[2];
    int vectors[2] = {};
    for (int run = 0; run < 2; ++run) {
      metafl("VIRT");
      setpag(c.page);
      imgfmt(c.smooth ? "RGB" : "INDEX");
      test::stdout_of([] { velini(); });
      PlotContext* ctx = qqcurctx();
      ASSERT_NE(ctx->device_record, nullptr) << c.what;
      if (c.smooth) linmod("ON", "SMOOTH");
      qqdline(ctx, x[0], y[0], 3);
      if (run == 0)
        for (std::size_t i = 1; i < x.size(); ++i) qqdline(ctx, x[i], y[i], 2);
      else
        qqdlines(ctx, x.data() + 1, y.data() + 1, static_cast<int>(x.size()) - 1);
      qqdline(ctx, x[0], y[0], 3);  // the raster draws what it holds
      const int w = ctx->device_record->area_width, h = ctx->device_record->area_height;
      pixels[run].resize(static_cast<std::size_t>(w) * h * 3);
      qqrget(ctx, pixels[run].data(), 0, 0, w, h, 1);
      vectors[run] = ctx->vector_count;
      test::stdout_of([] { velfin(); });
    }
    EXPECT_EQ(vectors[1], vectors[0]) << c.what;
    EXPECT_NE(std::count(pixels[0].begin(), pixels[0].end(), 0), 0) << c.what;  // something was drawn
    EXPECT_TRUE(pixels[1] == pixels[0]) << c.what;
  }
}

TEST_F(RasterDevice, PageExportsAsASingleImagePdf) {
  metafl("VIRT");
  test::stdout_of([] { velini(); });
  PlotContext* ctx = qqcurctx();
  qqdrfill(ctx, 100, 100, 600, 400, intrgb(0, 0, 1));
  EXPECT_EQ(test::stdout_of([] { expimg("page.pdf", "PDF"); }), "");
  test::stdout_of([] { velfin(); });
  const fs::path pdf = dir / "page.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes.rfind("%PDF-1.3\n", 0), 0u);
  EXPECT_EQ(test::reader_check(pdf.string()), "");
}

}  // namespace
}  // namespace vk

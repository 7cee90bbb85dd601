// A whole plot on the raster devices: metafl, velini, drawing through the
// device primitives, velfin writing (or not writing) the image file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "raster/device_record.h"
#include "device/devtable.h"
#include "device/driver.h"
#include "device/primitives.h"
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

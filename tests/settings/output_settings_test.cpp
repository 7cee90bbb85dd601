// Output settings that act on the open plot (imgclp, imgtpr, hwmode "LINE",
// axsers) and the file-type queries filtyp and filsiz.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "raster/device_record.h"
#include "device/filetype.h"
#include "settings/settings_support.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"

namespace vk {
namespace {

using test::TempFolderTest;
using test::RecordingDevice;
using test::stdout_of;
using Kind = test::Primitive::Kind;

// Plots are opened by start on a raster or a file device, the setting under test is called, and
// its effect is read back from the context, the device record or the primitives that
// RecordingDevice logs. Warnings are compared as whole text captured from standard output.
// TearDown closes a plot that is still open. The file-type tests open no plot: they write small
// files and check the type, the size and the warning that come back.
const std::string kLevel3 = " <<<< Warning 3: Incorrect level in ";

// A plot opened by velini on the device given, in a folder of its own.
class OpenPlot : public TempFolderTest {
 protected:
  // At level 0, or with no context, velfin is skipped. The driver pointer is emptied first, so a
  // driver that a test put in is no longer there when velfin closes the plot; the base class comes
  // last, after the close.
  void TearDown() override {
    if (PlotContext* c = qqcurctx(); c && c->level > 0) {
      c->device_driver = nullptr;
      stdout_of([] { velfin(); });
    }
    TempFolderTest::TearDown();
  }
  // metafl comes before velini, which opens the plot on the device chosen; the messages of both
  // are captured and dropped. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  PlotContext* start(const char* device) {
    stdout_of([&] {
      metafl(device);
      velini();
    });
    PlotContext* c = qqcurctx();
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(c->level, 1);
    return c;
  }
  void write(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
};

TEST_F(OpenPlot, ImageClipMustLieInTheRaster) {
  PlotContext* c = start("VIRT");
  ASSERT_NE(c->device_record, nullptr);
  DeviceRecord* r = c->device_record;
  if (r->area_width == 0) r->area_width = 200, r->area_height = 100;  // no raster family yet
  const int w = r->area_width, h = r->area_height;
  const std::string bad = " <<<< Warning 2: Incorrect parameter in imgclp!\n";
  // One pixel too far in x, then in y: with an area of 200 by 100, 190 + 11 is 201 and 96 + 5 is
  // 101. In the third call 2147483000 + 2000 would pass the largest int, 2147483647.
  EXPECT_EQ(stdout_of([&] { imgclp(w - 10, 0, 11, 5); }), bad);
  EXPECT_EQ(stdout_of([&] { imgclp(0, h - 4, 5, 5); }), bad);
  EXPECT_EQ(stdout_of([&] { imgclp(2147483000, 0, 2000, 5); }), bad);  // no overflow of the sum
  EXPECT_EQ(c->image_clip_set, 0);
  EXPECT_EQ(stdout_of([] { imgclp(-1, 3, 5, 5); }), " <<<< Warning 2: Incorrect parameter in imgclp!   ( -1)\n");
  EXPECT_EQ(stdout_of([] { imgclp(3, 3, 0, 5); }), " <<<< Warning 2: Incorrect parameter in imgclp!   ( 0)\n");
  EXPECT_EQ(stdout_of([&] { imgclp(w - 10, h - 20, 10, 20); }), "");
  EXPECT_EQ(c->image_clip_set, 1);
  EXPECT_EQ(c->image_clip[0], w - 10);
  EXPECT_EQ(c->image_clip[1], h - 20);  // pixels: not flipped
  EXPECT_EQ(c->image_clip[3], 20);
}

TEST_F(OpenPlot, ImageClipAtLevelZeroIsStoredAndClearedByVelini) {
  PlotContext* c = test::level0();
  EXPECT_EQ(stdout_of([] { imgclp(5000, 5000, 10, 10); }), kLevel3 + "imgclp!   ( 0)\n");
  EXPECT_EQ(c->image_clip_set, 1);
  c = start("VIRT");
  EXPECT_EQ(c->image_clip_set, 0);
}

TEST_F(OpenPlot, TransparentColourReachesTheRasterDevice) {
  PlotContext* c = start("VIRT");
  imgtpr(7);
  EXPECT_EQ(c->image_transparency, 7);
  EXPECT_EQ(c->device_record->transparent_colour, 7);
  imgtpr(-1);
  EXPECT_EQ(c->device_record->transparent_colour, -1);
}

TEST_F(OpenPlot, TransparentColourStaysOffTheDeviceOfAFile) {
  PlotContext* c = start("GKSV");
  // The device may have no record; 0 then stands on both sides and the comparison still holds.
  const int before = c->device_record ? c->device_record->transparent_colour : 0;
  imgtpr(3);
  EXPECT_EQ(c->image_transparency, 3);
  EXPECT_EQ(c->device_record ? c->device_record->transparent_colour : 0, before);
}

TEST_F(OpenPlot, HardwareLinesOffGivesTheWidthBackToThePenLayer) {
  PlotContext* c = start("GKSV");
  c->line_width = -4;  // a width that a device had taken
  hwmode("OFF", "LINE");
  EXPECT_EQ(c->hw_lines, 0);
  EXPECT_EQ(c->line_width, 4);
  hwmode("ON", "LINE");
  EXPECT_EQ(c->line_width, 4);  // GKSVEL draws no wide lines itself
}

// Rows of the Algorithm: d = trunc(1 / s + 0.5), at least 1, 1 on GKSVEL;
// the rectangle (px + d, py - ly + d + 1) of lx - 2d by ly - 2d.
TEST_F(OpenPlot, AxsersFillsInsideTheFrame) {
  PlotContext* c = start("GKSV");
  EXPECT_EQ(stdout_of([] { axsers(); }), kLevel3 + "axsers!   ( 1)\n");
  RecordingDevice::install(c);
  // The level and the axis geometry are set by hand, so no axis system has to be drawn before
  // axsers is called.
  c->level = 2;
  c->axis_pos_x = 100;
  c->axis_pos_y = 800;
  c->axis_length[0] = 600;
  c->axis_length[1] = 400;
  struct {
    int device;
    float scale;
    int background;
    int d, colour;
  } cases[] = {
      {201, 0.25f, 5, 1, 5},    // GKSVEL: always one unit
      {511, 1.0f / 3, 5, 3, 5},  // 3.5 truncated
      {511, 2.0f, -1, 1, -2},    // at least one; -2: the table's background
  };
  // For the second row d is 3: the fill starts at x = 103 and y = 404, is 594 by 394 and ends at
  // 696 and 797. The first row's scale would give 4, but device number 201 holds d at 1.
  for (const auto& k : cases) {
    RecordingDevice::log.clear();
    c->device_number = k.device;
    c->device_scale = k.scale;
    c->axis_background = k.background;
    // 9, 2 and 5 differ, so the colour of the fill shows where it came from: axis_background, or
    // background_colour when that is -1.
    c->background_colour = 9;
    c->current_colour = 2;
    axsers();
    const int colour = k.colour == -2 ? 9 : k.colour;
    int fills = 0;
    for (const auto& p : RecordingDevice::log) {
      if (p.kind != Kind::kRectFill) continue;
      ++fills;
      EXPECT_FLOAT_EQ(p.x, 100 + k.d) << k.device << " " << k.scale;
      EXPECT_FLOAT_EQ(p.y, 800 - 400 + k.d + 1);
      EXPECT_FLOAT_EQ(p.x2, 100 + k.d + (600 - 2 * k.d) - 1);
      EXPECT_FLOAT_EQ(p.y2, 800 - 400 + k.d + 1 + (400 - 2 * k.d) - 1);
      EXPECT_EQ(p.value, colour);
    }
    EXPECT_EQ(fills, 1);
    ASSERT_FALSE(RecordingDevice::log.empty());
    EXPECT_EQ(RecordingDevice::log.back().kind, Kind::kColour);  // the current colour again
    EXPECT_EQ(c->current_colour, 2);
  }
  // Device number and level go back to those of the opened plot before TearDown calls velfin.
  c->device_number = 201;
  c->level = 1;
}

std::string le16(int v) { return {char(v & 255), char(v >> 8 & 255)}; }
// Works for negative values too: -480 gives the bytes 20 FE FF FF, the height that the top-down
// bitmap below carries.
std::string le32(long v) { return le16(int(v & 0xffff)) + le16(int(v >> 16 & 0xffff)); }
std::string be16(int v) { return {char(v >> 8 & 255), char(v & 255)}; }
std::string be32(long v) { return be16(int(v >> 16 & 0xffff)) + be16(int(v & 0xffff)); }

// A TIFF with one directory of SHORT entries (tag, value) in either order.
std::string tiff(bool big, std::initializer_list<std::pair<int, int>> entries) {
  // The directory starts at offset 8, right behind the header of 2 + 2 + 4 bytes. An entry takes
  // 12 bytes; its SHORT value fills the first two of the last four in either byte order, hence the
  // zero u16 behind it.
  auto u16 = big ? be16 : le16;
  auto u32 = big ? be32 : le32;
  std::string s = std::string(big ? "MM" : "II") + u16(42) + u32(8) + u16(static_cast<int>(entries.size()));
  for (auto [tag, value] : entries) s += u16(tag) + u16(3) + u32(1) + u16(value) + u16(0);
  return s + u32(0);
}

TEST_F(OpenPlot, FileTypesAndSizes) {
  test::level0();
  std::string raw = "!Bitmap VELKOR WIN    640   480    1  640    8    0    0    0    0";
  raw.resize(80, ' ');
  struct {
    const char* name;
    std::string bytes;
    int type, size_code, w, h;
  } cases[] = {
      {"a.bmp", "BM" + std::string(16, '\0') + le32(640) + le32(-480), 1, 1, 640, 480},  // top-down
      {"a.gif", "GIF89a" + le16(320) + le16(200) + std::string(4, '\0'), 2, 2, 320, 200},
      {"a.tif", tiff(false, {{256, 33}, {257, 44}}), 3, 3, 33, 44},
      {"b.tif", tiff(true, {{256, 7}, {257, 9}, {259, 1}, {262, 1}, {277, 5}}), 3, 3, 7, 9},
      {"a.png", "\x89PNG\r\n\x1a\n" + be32(13) + "IHDR" + be32(1000) + be32(2) + "\x08\x02", 4, 4, 1000, 2},
      {"a.raw", raw, 5, 5, 640, 480},
      {"a.gks", "any text line\n", 6, 0, 0, 0},
      {"a.cgm", be16(0x0020 | 5) + "hello", 7, 0, 0, 0},
      {"a.wmf", std::string("\x01\x00\x09\x00\x00\x03", 6) + "xx", 8, 0, 0, 0},
      {"a.plt", " SP1;PU0,0;\n", 9, 0, 0, 0},
      {"a.ps", "%!PS-Adobe-3.0\n", 10, 0, 0, 0},
      {"a.pdf", "%PDF-1.4\n", 11, 0, 0, 0},
      {"b.wmf", "\xD7\xCD\xC6\x9A", 12, 0, 0, 0},
      // Truncated or damaged headers: the type, no size, nothing read past the end.
      {"short.png", "\x89PNG\r\n\x1a\n", 4, 4, 0, 0},
      {"short.bmp", "BM\x01", 1, 1, 0, 0},
      {"far.tif", std::string("II") + le16(42) + le32(0x7ffffff0), 3, 3, 0, 0},
      {"cut.tif", std::string("II") + le16(42) + le32(8) + le16(60000) + le16(256), 3, 3, 0, 0},
      // Signature and 42 are a TIFF, even without room for the directory offset.
      {"six.tif", std::string("II") + le16(42) + "\x08\x00", 3, 3, 0, 0},
      {"four.tif", std::string("MM") + be16(42), 3, 3, 0, 0},
  };
  for (const auto& k : cases) {
    write(k.name, k.bytes);
    // -5 is no possible size, so an output left unwritten would show: files without a readable
    // size must give 0 for both.
    int w = -5, h = -5;
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(filtyp(k.name), k.type) << k.name; }), "");
    EXPECT_EQ(filsiz(k.name, &w, &h), k.size_code) << k.name;
    EXPECT_EQ(w, k.w) << k.name;
    EXPECT_EQ(h, k.h) << k.name;
  }
  int w = 0, h = 0;
  // filtyp gives 3 for both files, while qqftype tells plain TIFF from the special kind. The files
  // are those written in the loop above.
  EXPECT_EQ(qqftype(nullptr, "a.tif", &w, &h), kFileTiff);
  EXPECT_EQ(qqftype(nullptr, "b.tif", &w, &h), kFileTiffSpecial);
}

TEST_F(OpenPlot, FileShorterThanTwoBytesIsNoKindAndTheProgramGoesOn) {
  test::level0();
  // The empty file and the one-byte file end in the same warning, which carries the name of the
  // routine called.
  for (const std::string& bytes : {std::string(), std::string("B")}) {
    write("short", bytes);
    int w = 1, h = 1;
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(filtyp("short"), -1); }),
              " <<<< Warning 194: Unexpected end of CGM file in filtyp!\n");
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(filsiz("short", &w, &h), -1); }),
              " <<<< Warning 194: Unexpected end of CGM file in filsiz!\n");
    EXPECT_EQ(w + h, 0);
  }
}

TEST_F(OpenPlot, FileThatCannotBeReadGivesFileError) {
  test::level0();
  ASSERT_EQ(mkdir("folder", 0700), 0);
  ASSERT_EQ(mkfifo("pipe", 0600), 0);  // would block an ordinary open
  for (const char* name : {"missing.png", "folder", "pipe", ""}) {
    int w = 1, h = 1;
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(filtyp(name), -1) << name; }),
              " <<<< Warning 36: File error in filtyp!\n");
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(filsiz(name, &w, &h), -1) << name; }),
              " <<<< Warning 36: File error in filsiz!\n");
    EXPECT_EQ(w + h, 0);
  }
}

}  // namespace
}  // namespace vk

// BDF bitmap fonts: the twelve fonts of the distribution, the choice by
// family and size and its cache, glyph pixels equal to the file's bitmap
// rows (on a PNG read back by netpbm, and turned by 90 degrees), and the
// warnings of missing and damaged fonts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "device/driver.h"
#include "raster/device_record.h"
#include "support/ink_mask.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"
#include "text/bdf.h"

namespace vk::test {
namespace {

const std::string kFontFolder = VELKOR_SOURCE_DIR "/fonts";

// A device that keeps the pixels set through its point verb.
struct PixelLog {
  static inline std::set<std::pair<int, int>> pixels;
  static void point(PlotContext*, int x, int y, std::int32_t) { pixels.insert({x, y}); }
  static constexpr DeviceDriver kDriver = {.name = "pixels", .point = point};
};

// The set bits of a glyph's bitmap rows: (column, row from the top).
std::set<std::pair<int, int>> bits_of(const BdfGlyph& g) {
  std::set<std::pair<int, int>> bits;
  std::istringstream rows(g.bitmap);
  std::string row;
  for (int v = 0; std::getline(rows, row); ++v) {
    int u = 0;
    for (char c : row) {
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) continue;
      for (int b = 3; b >= 0; --b, ++u)
        if ((d >> b) & 1) bits.insert({u, v});
    }
  }
  return bits;
}

BdfFont read_font(const std::string& path) {
  BdfFont font;
  EXPECT_EQ(qqbdfrd(&font, path.c_str()), 0) << path;
  return font;
}

// Every font of the distribution reads whole, holds the printable ASCII
// characters, and its glyph bitmaps have the rows and columns of their BBX.
TEST(BdfFonts, TheTwelveFontsOfTheDistribution) {
  for (const char* name : kBdfFontNames) {
    SCOPED_TRACE(name);
    const BdfFont font = read_font(kFontFolder + "/" + name + ".bdf");
    ASSERT_GT(font.glyph_total, 94);
    EXPECT_EQ(static_cast<int>(font.glyphs.size()), font.glyph_total);
    EXPECT_GT(font.box_height, 0);
    for (int c = 33; c < 127; ++c) {
      const BdfGlyph* g = qqbdfglyph(font, c);
      ASSERT_NE(g, nullptr);
      ASSERT_EQ(g->encoding, c);
      int rows = 0;
      for (char ch : g->bitmap) rows += ch == '\n';
      EXPECT_EQ(rows, g->height) << c;
      for (const auto& [u, v] : bits_of(*g)) EXPECT_LT(u, g->width) << c;
    }
  }
}

// Sizes choose the font number by the family's table.
TEST(BdfFonts, FontNumberByFamilyAndSize) {
  const int cases[][3] = {{1, 10, 0}, {1, 11, 1}, {1, 13, 2}, {1, 16, 2}, {1, 17, 3}, {2, 8, 4}, {2, 9, 5},
                          {2, 11, 6}, {2, 13, 7}, {2, 40, 7}, {3, 1, 8}, {3, 12, 9}, {3, 16, 10}, {3, 17, 11}};
  for (const auto& c : cases) EXPECT_EQ(qqbdfnum(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

class BdfText : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    std::filesystem::create_directory("fonts");
    for (const char* name : kBdfFontNames)
      std::filesystem::copy_file(kFontFolder + "/" + name + ".bdf", std::string("fonts/") + name + ".bdf");
    setenv("VELKOR", dir.c_str(), 1);
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    ctx->device_driver = &PixelLog::kDriver;
    PixelLog::pixels.clear();
  }
  void TearDown() override {
    stdout_of([] { velfin(); });
    unsetenv("VELKOR");
    TempFolderTest::TearDown();
  }
  std::string write_font(const std::string& body) {
    const std::string path = dir + "/fonts/simplx8.bdf";
    std::ofstream(path) << "STARTFONT 2.1\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\n" << body;
    return path;
  }
};

// Family 2 at size 8 loads simplx8.bdf, once: the second choice does not
// read the file again (it is gone by then). The widths are ten times the
// pixel advances.
TEST_F(BdfText, ChoosingLoadsOnceAndFillsTheWidths) {
  std::int16_t widths[256] = {};
  ASSERT_EQ(qqbdfsel(ctx, 2, 8, widths), 0);
  const BdfFont font = read_font(dir + "/fonts/simplx8.bdf");
  EXPECT_EQ(widths['A' - 32], 10 * qqbdfglyph(font, 'A')->dwidth_x);
  EXPECT_EQ(ctx->device_record->hardware_font_kind, 11);
  const void* first = ctx->device_record->bdf_current;
  std::filesystem::remove("fonts/simplx8.bdf");
  EXPECT_EQ(qqbdfsel(ctx, 2, 8, widths), 0);
  EXPECT_EQ(ctx->device_record->bdf_current, first);
  EXPECT_EQ(qqbdfsel(ctx, 3, 8, widths), 0);
  EXPECT_NE(ctx->device_record->bdf_current, first);
}

// The pixels of a glyph are its bitmap's set bits, the first row on top at
// 0 degrees and running upwards on the left at 90; lower-case hexadecimal
// digits are digits like upper-case ones.
TEST_F(BdfText, PixelsAreTheBitmapRowsTurnedWithTheAngle) {
  write_font(
      "CHARS 2\nSTARTCHAR A\nENCODING 65\nDWIDTH 6 0\nBBX 4 3 0 0\nBITMAP\nC0\n60\nF0\nENDCHAR\n"
      "STARTCHAR B\nENCODING 66\nDWIDTH 6 0\nBBX 8 2 0 0\nBITMAP\nc3\nF0\nENDCHAR\nENDFONT\n");
  std::int16_t widths[256];
  ASSERT_EQ(qqbdfsel(ctx, 2, 8, widths), 0);
  qqbdfchr(ctx, 'A', 100, 200, 0);
  // Rows from the top: 1100, 0110, 1111; the bottom row on the baseline.
  const std::set<std::pair<int, int>> upright = {{100, 198}, {101, 198}, {101, 199}, {102, 199},
                                                 {100, 200}, {101, 200}, {102, 200}, {103, 200}};
  EXPECT_EQ(PixelLog::pixels, upright);
  PixelLog::pixels.clear();
  qqbdfchr(ctx, 'A', 100, 200, 90);
  // The first row (v = 2) runs upwards in the column 2 to the left.
  const std::set<std::pair<int, int>> turned = {{98, 200}, {98, 199}, {99, 199}, {99, 198},
                                                {100, 200}, {100, 199}, {100, 198}, {100, 197}};
  EXPECT_EQ(PixelLog::pixels, turned);
  PixelLog::pixels.clear();
  qqbdfchr(ctx, 'B', 0, 50, 0);
  // Rows 11000011 and 11110000: a lower-case digit moves the row on by four.
  const std::set<std::pair<int, int>> mixed = {{0, 49}, {1, 49}, {6, 49}, {7, 49},
                                               {0, 50}, {1, 50}, {2, 50}, {3, 50}};
  EXPECT_EQ(PixelLog::pixels, mixed);
}

// A font that claims more glyphs than it holds, glyphs before CHARS, lines
// far beyond 511 characters and a bitmap beyond 1023 characters read
// without harm: the glyphs present are kept.
TEST_F(BdfText, DamagedFontsReadWhatIsThere) {
  const std::string long_line(5000, 'F');
  std::string rows;
  for (int i = 0; i < 400; ++i) rows += "FF\n";
  const std::string path = write_font("STARTCHAR early\nENCODING 40\nBITMAP\nFF\nENDCHAR\nCHARS 2000000000\nCOMMENT " +
                                      long_line + "\nSTARTCHAR A\nENCODING 65\nDWIDTH 99999 0\nBBX 4 3 0 0\nBITMAP\n" +
                                      long_line + "\n" + rows + "ENDCHAR\n");
  BdfFont font;
  ASSERT_EQ(qqbdfrd(&font, path.c_str()), 0);
  ASSERT_EQ(font.glyphs.size(), 1u);
  EXPECT_EQ(font.glyphs[0].encoding, 65);
  EXPECT_LE(font.glyphs[0].bitmap.size(), 1023u);
  std::int16_t widths[256];
  ASSERT_EQ(qqbdfsel(ctx, 2, 8, widths), 0);
  EXPECT_EQ(widths['A' - 32], 32767);  // 10 * 99999 clamped to the table
  qqbdfchr(ctx, 'A', 10, 10, 30);
  qqbdfchr(ctx, 'Q', 10, 10, 0);  // no glyph and fewer than 33: nothing
}

class BdfPlot : public TempFolderTest {};

// bmpfnt on a PNG: the glyph drawn is the file's bitmap, pixel for pixel,
// as netpbm reads the PNG back; on a PDF it gives warning 157; without the
// font files warning 159, and the stroke font stays.
TEST_F(BdfPlot, BmpfntDrawsTheBitmapOnImagesOnly) {
  setenv("VELKOR", VELKOR_SOURCE_DIR, 1);
  int size = 0;
  const std::string said = stdout_of([&] {
    metafl("PNG");
    setfil("bdf.png");
    scrmod("REVERS");
    velini();
    height(40);
    PlotContext* ctx = qqcurctx();
    const float pixels = 40 * ctx->device_scale * (ctx->device_scale < 0.3f ? 1.2f : 1.0f);
    size = static_cast<int>(pixels);
    bmpfnt("HELV");
    EXPECT_EQ(ctx->font_kind, 3);
    messag("R", 500, 500);
    velfin();
  });
  EXPECT_EQ(said.find("<<<< Warning"), std::string::npos) << said;
  ASSERT_EQ(reader_render("bdf.png", "bdf.pgm", 72), "");
  int w = 0, h = 0;
  std::vector<std::uint8_t> grey;
  ASSERT_TRUE(read_pgm("bdf.pgm", &w, &h, &grey));
  const Mask ink = ink_of(w, h, grey);
  const BdfFont font = read_font(std::string(VELKOR_SOURCE_DIR "/fonts/") + kBdfFontNames[qqbdfnum(3, size)] + ".bdf");
  const auto bits = bits_of(*qqbdfglyph(font, 'R'));
  int u0 = 1 << 30, v0 = 1 << 30;
  for (const auto& [u, v] : bits) u0 = std::min(u0, u), v0 = std::min(v0, v);
  std::set<std::pair<int, int>> drawn, expected;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.at(x, y)) drawn.insert({x, y});
  for (const auto& [u, v] : bits) expected.insert({u - u0, v - v0});
  EXPECT_EQ(drawn, expected);

  const std::string on_pdf = stdout_of([] {
    metafl("PDF");
    setfil("bdf.pdf");
    velini();
    bmpfnt("HELV");
    velfin();
  });
  EXPECT_NE(on_pdf.find("Warning 157: Bitmat fonts can only be used for raster output"), std::string::npos) << on_pdf;
  setenv("VELKOR", dir.c_str(), 1);
  const std::string missing = stdout_of([] {
    metafl("PNG");
    setfil("none.png");
    velini();
    bmpfnt("COMP");
    EXPECT_EQ(qqcurctx()->font_kind, 0);
    velfin();
  });
  EXPECT_NE(missing.find("Warning 159: Open error for bitmap font"), std::string::npos) << missing;
  unsetenv("VELKOR");
}

// Scripts reach bmpfnt.
TEST_F(BdfPlot, ScriptsChooseBitmapFonts) {
  std::ofstream("b.vsl") << "%VSL\nMETAFL('PNG')\nSETFIL('b.png')\nVELINI()\nBMPFNT('SIMP')\nMESSAG('Bitmap', 300, 300)\n"
                            "VELFIN()\n";
  const CommandResult run = run_command("VELKOR=" + quoted(VELKOR_SOURCE_DIR) + " " +
                                            quoted(VELKOR_BINARY_DIR "/vsl/velvsl") + " b.vsl",
                                        Stderr::merged);
  EXPECT_EQ(run.status, 0) << run.text();
  EXPECT_EQ(run.text().find("<<<< Warning"), std::string::npos) << run.text();
}

}  // namespace
}  // namespace vk::test

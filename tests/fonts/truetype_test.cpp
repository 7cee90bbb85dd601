// TrueType fonts: every glyph outline and the character map of real fonts
// against FreeType's (unscaled, unhinted, points before flattening), the
// rendered glyphs against FreeType's rendering, the flattening and
// placement rules, and the faults of damaged fonts.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "font_support.h"
#include "support/ink_mask.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/recording_device.h"
#include "support/run_command.h"
#include "text/text_hooks.h"
#include "text/truetype.h"

namespace vk::test {
namespace {

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FreeTypeFace(const char* path) {
    if (FT_Init_FreeType(&library) == 0) FT_New_Face(library, path, 0, &face);
  }
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Every glyph: the same contours, on-curve flags and points, compared after
// the scaling to a text height of 36 (within half a font unit: FreeType
// rounds the points of scaled components to whole units, ours keep their
// fractions; FreeType moves a glyph whose left side bearing in hmtx differs
// from its xMin by the difference, which our placing from xMin leaves out:
// all points of a glyph share one horizontal shift); and every character of the map's
// Basic Multilingual Plane gives FreeType's glyph.
TEST(TrueTypeFont, EveryGlyphAndCharacterAsFreeTypeReadsThem) {
  for (const char* path : {kDejaVuSans, kDejaVuSerifBold, kDejaVuMono, kLiberationSerif}) {
    SCOPED_TRACE(path);
    const std::vector<std::uint8_t> bytes = file_bytes(path);
    ASSERT_FALSE(bytes.empty());
    TrueTypeFont font;
    ASSERT_EQ(qqttparse(bytes.data(), bytes.size(), &font), kTtOk);
    FreeTypeFace ft(path);
    ASSERT_NE(ft.face, nullptr);
    ASSERT_EQ(FT_Select_Charmap(ft.face, FT_ENCODING_UNICODE), 0);
    ASSERT_EQ(font.glyph_count, ft.face->num_glyphs);
    const float scale = 36.0f / static_cast<float>(font.cap_height);
    const float tolerance = 0.5f * scale + 1e-4f;
    int composites = 0, shifted = 0;
    for (int gid = 0; gid < font.glyph_count; ++gid) {
      ASSERT_EQ(FT_Load_Glyph(ft.face, static_cast<FT_UInt>(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
      const FT_Outline& o = ft.face->glyph->outline;
      GlyphOutline ours;
      ASSERT_EQ(qqttoutline(font, gid, &ours), kTtOk) << gid;
      const std::uint32_t at = font.loca[gid];
      composites += font.loca[gid + 1] > at && font.glyf[at] == 0xFF && font.glyf[at + 1] == 0xFF;
      ASSERT_EQ(static_cast<int>(ours.x.size()), o.n_points) << gid;
      ASSERT_EQ(static_cast<int>(ours.contour_ends.size()), o.n_contours) << gid;
      for (int k = 0; k < o.n_contours; ++k) ASSERT_EQ(ours.contour_ends[k], o.contours[k]) << gid;
      const float shift = o.n_points > 0 ? static_cast<float>(o.points[0].x) - ours.x[0] : 0.0f;
      shifted += std::fabs(shift) > 0.5f;
      for (int i = 0; i < o.n_points; ++i) {
        ASSERT_EQ(ours.on_curve[i] != 0, (FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON)) << gid << " " << i;
        ASSERT_NEAR((ours.x[i] + shift) * scale, static_cast<float>(o.points[i].x) * scale, tolerance) << gid << " " << i;
        ASSERT_NEAR(ours.y[i] * scale, static_cast<float>(o.points[i].y) * scale, tolerance) << gid << " " << i;
      }
    }
    EXPECT_GT(composites, 0);
    EXPECT_LT(shifted, font.glyph_count / 20);
    FT_UInt index = 0;
    int characters = 0;
    for (FT_ULong c = FT_Get_First_Char(ft.face, &index); index != 0; c = FT_Get_Next_Char(ft.face, c, &index)) {
      if (c > 0xFFFF) break;
      int glyph = -1;
      ASSERT_EQ(qqttglyph(font, static_cast<int>(c), &glyph), kTtOk);
      ASSERT_EQ(glyph, static_cast<int>(index)) << c;
      ++characters;
    }
    EXPECT_GT(characters, 200);
  }
}

// The font built in the tests: glyph 1 a square with one curved side, 2 the
// "A" (cap height 700), 3 glyph 1 at half size, 4 empty, 5 a composite
// naming itself.
FontBuilder test_font() {
  FontBuilder b;
  b.glyphs.push_back({});
  b.glyphs.push_back(FontBuilder::simple({{{0, 0, 1}, {400, 0, 1}, {600, 200, 0}, {400, 400, 1}, {0, 400, 1}}}, 400));
  b.glyphs.push_back(FontBuilder::simple({{{0, 0, 1}, {300, 700, 1}, {600, 0, 1}}}, 700));
  b.glyphs.push_back(FontBuilder::composite({{1, 100, 50, 0.5f, 0.5f}}));
  b.glyphs.push_back({});
  b.glyphs.push_back(FontBuilder::composite({{5, 0, 0, 1, 1}}));
  b.map = {{'A', 2}, {'B', 1}, {'C', 3}, {'D', 4}, {'E', 5}, {'F', 6}};
  return b;
}

// A curve segment adds m - 1 points with m = max(trunc(height / 5), 5); a
// composite with an x and y scale of 0.5 is the glyph at half size, moved
// by its offsets; the flattened curve passes through the Bezier's middle.
TEST(TrueTypeFont, FlatteningAndCompositeScale) {
  const std::vector<std::uint8_t> bytes = test_font().bytes();
  TrueTypeFont font;
  ASSERT_EQ(qqttparse(bytes.data(), bytes.size(), &font), kTtOk);
  EXPECT_EQ(font.cap_height, 700);
  GlyphOutline square, half;
  ASSERT_EQ(qqttoutline(font, 1, &square), kTtOk);
  ASSERT_EQ(qqttoutline(font, 3, &half), kTtOk);
  for (auto [height, per_curve] : {std::pair{36.0f, 6}, {20.0f, 4}, {700.0f, 63}}) {
    SCOPED_TRACE(height);
    std::vector<float> x, y;
    std::vector<int> sizes;
    qqttflatten(font, square, height, &x, &y, &sizes);
    // Start, one curve, two corners, the repeated start.
    ASSERT_EQ(sizes, std::vector<int>{1 + per_curve + 2 + 1});
    const float s = height / 700.0f;
    EXPECT_FLOAT_EQ(x.front(), x.back());
    EXPECT_FLOAT_EQ(y.front(), y.back());
    EXPECT_NEAR(x[1 + per_curve], 400 * s, 1e-3f);  // the curve ends on its on-curve point
    EXPECT_NEAR(y[1 + per_curve], 400 * s, 1e-3f);
    if (per_curve % 2 == 0) {
      EXPECT_NEAR(x[1 + per_curve / 2], 500 * s, 1e-3f);  // t = 1/2: (400 + 2 * 600 + 400) / 4
      EXPECT_NEAR(y[1 + per_curve / 2], 200 * s, 1e-3f);
    }
  }
  ASSERT_EQ(half.x.size(), square.x.size());
  for (std::size_t i = 0; i < square.x.size(); ++i) {
    EXPECT_FLOAT_EQ(half.x[i], square.x[i] * 0.5f + 100);
    EXPECT_FLOAT_EQ(half.y[i], square.y[i] * 0.5f + 50);
  }
  GlyphOutline empty, looped;
  EXPECT_EQ(qqttoutline(font, 4, &empty), kTtOk);
  EXPECT_TRUE(empty.x.empty());
  EXPECT_EQ(qqttoutline(font, 5, &looped), kTtContours);  // a component naming itself ends
  int glyph = 0;
  EXPECT_EQ(qqttglyph(font, 'F', &glyph), kTtGlyphIndex);  // glyph 6 of 6
  EXPECT_EQ(glyph, 6);
  EXPECT_EQ(qqttglyph(font, 'Z', &glyph), kTtOk);  // in no segment: glyph 0
  EXPECT_EQ(glyph, 0);
}

class TrueTypeText : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  std::string font_file;
  void SetUp() override {
    TempFolderTest::SetUp();
    font_file = dir + "/test.ttf";
    write_bytes(font_file, test_font().bytes());
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
};

// A blank advances by a quarter of the height and draws nothing; a glyph
// advances by its width and is drawn as its closed contour, turned with the
// text angle about the text position; with shaded characters it is filled.
TEST_F(TrueTypeText, GlyphsArePlacedTurnedAndFilled) {
  EXPECT_EQ(stdout_of([&] { tffont(font_file.c_str()); }), "");
  ASSERT_EQ(ctx->font_kind, 4);
  height(70);
  EXPECT_FLOAT_EQ(qqttglyf(ctx, 32, 500, 500), 17.0f);  // 70 / 4 in whole units
  EXPECT_TRUE(RecordingDevice::log.empty());
  for (int a : {0, 90}) {
    SCOPED_TRACE(a);
    angle(a);
    RecordingDevice::log.clear();
    const float w = qqttglyf(ctx, 'B', 500, 500);
    // From x 0 to the curve's farthest flattened point, 499.4 of 700 units
    // (t = 6/13 of the curve's 13 steps at this height).
    EXPECT_NEAR(w, 70.0f * (400 + 400.0f * 6 / 13 * 7 / 13) / 700, 0.01f);
    const auto lines = RecordingDevice::polylines();
    ASSERT_EQ(lines.size(), 1u);
    // The corner (0, 400) of the font: 40 plot units above the baseline,
    // turned with the angle (up is -y on the page).
    const auto [cx, cy] = lines[0][lines[0].size() - 2];
    if (a == 0) {
      EXPECT_NEAR(cx, 500, 0.01f);
      EXPECT_NEAR(cy, 460, 0.01f);
    } else {
      EXPECT_NEAR(cx, 460, 0.01f);
      EXPECT_NEAR(cy, 500, 0.01f);
    }
  }
  angle(0);
  RecordingDevice::log.clear();
  shdcha();
  qqttglyf(ctx, 'B', 500, 500);
  EXPECT_GT(RecordingDevice::polylines().size(), 30u);  // the outline and a hatch line per unit of its 40
}

// The damaged fonts give the warnings of the reader, and the font in use
// stays: a later text is drawn in it.
TEST_F(TrueTypeText, DamagedFontsWarnAndKeepTheFontInUse) {
  ASSERT_EQ(stdout_of([&] { tffont(font_file.c_str()); }), "");
  struct Case {
    const char* expected;
    FontBuilder font;
  };
  std::vector<Case> cases;
  FontBuilder b = test_font();
  b.with_glyf = false;
  cases.push_back({"Warning 185: Missing table glyf", b});
  b = test_font();
  b.head_length = 50;
  cases.push_back({"Warning 186: Bad size in table head", b});
  b.maxp_length = 6;
  cases.push_back({"Warning 186: Bad size in table maxp", b});
  b = test_font();
  b.glyphs[2] = FontBuilder::simple({{{0, 0, 1}, {300, 0, 1}, {600, 0, 1}}}, 0);
  cases.push_back({"Warning 186: Bad size in table glyf", b});
  b = test_font();
  b.declared_glyphs = 900;  // loca holds 7 entries
  cases.push_back({"Warning 119", b});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string path = dir + "/damaged.ttf";
    write_bytes(path, c.font.bytes());
    const std::string said = stdout_of([&] { tffont(path.c_str()); });
    EXPECT_NE(said.find(c.expected), std::string::npos) << said;
    EXPECT_EQ(ctx->font_kind, 4);
    ASSERT_NE(ctx->truetype_state, nullptr);
    EXPECT_EQ(ctx->truetype_state->glyph_count, 6);
  }
  std::vector<std::uint8_t> no_ms = test_font().bytes();
  const std::size_t cmap = (static_cast<std::size_t>(no_ms[12 + 8]) << 24 | no_ms[12 + 9] << 16 | no_ms[12 + 10] << 8 | no_ms[12 + 11]);
  no_ms[cmap + 5] = 9;  // platform 9 in place of 3
  write_bytes(dir + "/noms.ttf", no_ms);
  EXPECT_NE(stdout_of([&] { tffont((dir + "/noms.ttf").c_str()); }).find("Warning 183: No Microsoft encoding found in table cmap"),
            std::string::npos);
  EXPECT_NE(stdout_of([&] { tffont("no-such-font-anywhere.ttf"); }).find("Warning 36"), std::string::npos);
  EXPECT_NE(stdout_of([&] { tffont(dir.c_str()); }).find("Warning 36"), std::string::npos);  // a folder
  // A glyph past the glyph count warns and draws nothing.
  RecordingDevice::log.clear();
  EXPECT_NE(stdout_of([&] { qqttglyf(ctx, 'F', 500, 500); }).find("Warning 189: Bad glyph index"), std::string::npos);
  EXPECT_TRUE(RecordingDevice::log.empty());
  RecordingDevice::log.clear();
  messag("B", 500, 500);
  EXPECT_FALSE(RecordingDevice::polylines().empty());
}

// A glyph drawn in a PNG, against FreeType's rendering of the same glyph at
// the same capital height: the ink rectangles agree within two pixels and
// the ink overlaps (shared over joined) by more than 85 per cent.
TEST_F(TempFolderTest, RenderedGlyphsOverlapFreeTypes) {
  FreeTypeFace ft(kDejaVuSans);
  ASSERT_NE(ft.face, nullptr);
  const std::vector<std::uint8_t> bytes = file_bytes(kDejaVuSans);
  TrueTypeFont font;
  ASSERT_EQ(qqttparse(bytes.data(), bytes.size(), &font), kTtOk);
  const int cap_units = font.cap_height;
  for (const char* glyph : {"g", "&", "Q", "@", "8"}) {
    SCOPED_TRACE(glyph);
    const std::string png = std::string("glyph_") + std::to_string(static_cast<int>(glyph[0])) + ".png";
    float scale = 0;
    stdout_of([&] {
      metafl("PNG");
      setfil(png.c_str());
      scrmod("REVERS");
      velini();
      scale = qqcurctx()->device_scale;
      tffont(kDejaVuSans);
      shdcha();
      height(1200);
      messag(glyph, 600, 300);
      velfin();
    });
    const std::string pgm = png + ".pgm";
    ASSERT_EQ(reader_render(png, pgm, 72), "");
    int w = 0, h = 0;
    std::vector<std::uint8_t> grey;
    ASSERT_TRUE(read_pgm(pgm, &w, &h, &grey));
    const Mask ours = ink_of(w, h, grey);
    const double cap_pixels = 1200.0 * scale;
    ASSERT_EQ(FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(std::lround(cap_pixels * 2048 / cap_units))), 0);
    ASSERT_EQ(FT_Load_Char(ft.face, static_cast<FT_ULong>(glyph[0]), FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
    const FT_Bitmap& bm = ft.face->glyph->bitmap;
    std::vector<std::uint8_t> theirs_grey(bm.width * bm.rows);
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x) theirs_grey[y * bm.width + x] = static_cast<std::uint8_t>(255 - bm.buffer[y * bm.pitch + x]);
    // A white border, so that the background is the most common grey.
    const int bw = static_cast<int>(bm.width) + 40, bh = static_cast<int>(bm.rows) + 40;
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(bw) * bh, 255);
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x) framed[(y + 20) * bw + x + 20] = theirs_grey[y * bm.width + x];
    const Mask theirs = ink_of(bw, bh, framed);
    ASSERT_GT(theirs.width, 20);
    EXPECT_NEAR(ours.width, theirs.width, 2);
    EXPECT_NEAR(ours.height, theirs.height, 2);
    long both = 0, either = 0;
    for (int y = 0; y < std::max(ours.height, theirs.height); ++y)
      for (int x = 0; x < std::max(ours.width, theirs.width); ++x) {
        const bool a = x < ours.width && y < ours.height && ours.at(x, y);
        const bool b = x < theirs.width && y < theirs.height && theirs.at(x, y);
        both += a && b;
        either += a || b;
      }
    EXPECT_GT(static_cast<double>(both) / static_cast<double>(either), 0.85);
  }
}

// A font name that is no path is looked for among the installed fonts by
// its file name (with or without ".ttf") or its family, the regular style
// first; a name no installed font has is not replaced by another font.
TEST_F(TrueTypeText, InstalledFontsByFileNameOrFamily) {
  const std::pair<const char*, const char*> cases[] = {{"LiberationSerif-Regular.ttf", kLiberationSerif},
                                                       {"liberationserif-regular", kLiberationSerif},
                                                       {"Liberation Serif", kLiberationSerif},
                                                       {"DejaVu Sans Mono", kDejaVuMono}};
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(stdout_of([&] { tffont(name); }), "");
    EXPECT_STREQ(ctx->font_name, path);
  }
  EXPECT_NE(stdout_of([] { tffont("Liberation Nonexistent"); }).find("Warning 36"), std::string::npos);
  EXPECT_STREQ(ctx->font_name, kDejaVuMono);
}

// Scripts reach the font through the statement TTFONT.
TEST_F(TempFolderTest, ScriptsSetTextInTrueTypeFonts) {
  std::ofstream("tt.vsl") << "%VSL\nMETAFL('PNG')\nSETFIL('tt.png')\nVELINI()\nTTFONT('" << kDejaVuSans
                          << "')\nSHDCHA()\nHEIGHT(200)\nMESSAG('Type', 300, 300)\nVELFIN()\n";
  const CommandResult run = run_command(quoted(VELKOR_BINARY_DIR "/vsl/velvsl") + " tt.vsl", Stderr::merged);
  EXPECT_EQ(run.status, 0) << run.text();
  EXPECT_EQ(run.text().find("<<<< Warning"), std::string::npos) << run.text();
  ASSERT_EQ(reader_render("tt.png", "tt.pgm", 72), "");
  int w = 0, h = 0;
  std::vector<std::uint8_t> grey;
  ASSERT_TRUE(read_pgm("tt.pgm", &w, &h, &grey));
  const Mask ink = ink_of(w, h, grey);
  EXPECT_GT(ink.width, 100);
}

}  // namespace
}  // namespace vk::test

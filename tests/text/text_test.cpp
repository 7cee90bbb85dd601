// Text core, fonts and character codes.
#include <gtest/gtest.h>

#include <iconv.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "text/codes.h"
#include "text/font.h"
#include "pen/pen.h"
#include "text/strokefont.h"
#include "text/text.h"

namespace vk::test {
namespace {

using fontdata::StrokeSet;

struct SetCase {
  const char* name;
  const StrokeSet* set;
  int records, glyph_count, x_min, x_max, y_min, y_max;
};

// Every set: record count and glyph count as the fonts need them, every
// record length and stroke inside the tables, every point inside its grid
// (the base-alphabet font on its 6 by 7 grid with descenders to -3).
TEST(FontTables, RecordsAndPointsStayInsideTheirTables) {
  const SetCase cases[] = {
      {"velalf", &fontdata::kVelalfStandard, 101, 132, 0, 5, -3, 7},
      {"velalf greek", &fontdata::kVelalfGreek, 52, 95, 0, 5, -3, 7},
      {"simplx", &fontdata::kSimplxStandard, 101, 132, 0, 32, -12, 33},
      {"simplx greek", &fontdata::kSimplxGreek, 52, 95, 0, 32, -12, 33},
      {"complx", &fontdata::kComplxStandard, 232, 233, 0, 32, -12, 33},
      {"greek", &fontdata::kGreek, 73, 116, 0, 32, -12, 33},
      {"italic", &fontdata::kComplxItalic, 29, 102, 0, 32, -12, 33},
      {"math", &fontdata::kMath, 88, 131, 0, 32, -12, 33},
      {"script", &fontdata::kScript, 59, 102, 0, 32, -12, 33},
      {"cyrillic", &fontdata::kCyrillic, 66, 95, 0, 32, -12, 33},
      {"duplx", &fontdata::kDuplxStandard, 101, 132, 0, 32, -12, 33},
      {"triplx", &fontdata::kTriplxStandard, 101, 132, 0, 32, -12, 33},
      {"gothic", &fontdata::kGothicStandard, 94, 95, 0, 32, -12, 33},
      {"gothic italic", &fontdata::kGothicItalic, 52, 95, 0, 32, -12, 33},
      {"gothic script", &fontdata::kGothicScript, 59, 102, 0, 32, -12, 33},
      {"helve", &fontdata::kHelveOutline, 101, 132, 0, 320, -70, 290},
      {"helves", &fontdata::kHelvesOutline, 101, 132, 0, 320, -70, 290},
      {"helvet", &fontdata::kHelvetOutline, 101, 132, 0, 320, -70, 290},
      {"serif", &fontdata::kSerifOutline, 101, 132, 0, 320, -70, 290},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StrokeSet& s = *c.set;
    EXPECT_EQ(s.record_count, c.records);
    EXPECT_EQ(s.glyph_count, c.glyph_count);
    const int ncoords = s.ncoords > 0 ? s.ncoords : -s.ncoords;
    const float factor = s.ncoords > 0 ? 0.5f : 2.0f;
    int p = 0, records = 0, outline_max = 0;
    while (p < s.record_words) {
      const int len = s.records[p];
      ASSERT_GE(len, 1);
      ASSERT_LE(p + len, s.record_words);
      int q = p + 1, points = 0, contours = 0;
      while (q < p + len) {
        int n = s.records[q];
        const int start = s.records[q + 1];
        float dx = 0, dy = 0;
        q += 2;
        if (n < 0) {
          dx = static_cast<std::int8_t>(s.records[q] & 0xFF) * factor;
          dy = static_cast<std::int8_t>(s.records[q] >> 8) * factor;
          ++q;
          n = -n;
        }
        ASSERT_LE(q, p + len);
        ASSERT_GE(start, 1);
        ASSERT_LE(start - 1 + n, ncoords);
        for (int i = start - 1; i < start - 1 + n; ++i) {
          const float x = (s.ncoords > 0 ? static_cast<std::int8_t>(s.coords_a[i] & 0xFF) : s.coords_a[i]) + dx;
          const float y = (s.ncoords > 0 ? static_cast<std::int8_t>(s.coords_a[i] >> 8) : s.coords_b[i]) + dy;
          EXPECT_TRUE(x >= c.x_min && x <= c.x_max && y >= c.y_min && y <= c.y_max) << x << "," << y;
        }
        points += n;
        ++contours;
      }
      outline_max = std::max(outline_max, points + contours - 1);
      p += len;
      ++records;
    }
    EXPECT_EQ(records, c.records);
    if (s.ncoords < 0) {
      EXPECT_LE(outline_max, kContourCapacity);
    }
  }
}

// Lowest and highest y of the glyph of an ASCII code in a set (records run
// in code order from 33).
std::pair<float, float> glyph_rise(const StrokeSet& s, int code) {
  const float factor = s.ncoords > 0 ? 0.5f : 2.0f;
  int p = 0;
  for (int r = 33; r < code; ++r) p += s.records[p];
  float lo = 1e9f, hi = -1e9f;
  for (int q = p + 1; q < p + s.records[p];) {
    int n = s.records[q];
    const int start = s.records[q + 1];
    float dy = 0;
    q += 2;
    if (n < 0) {
      dy = static_cast<std::int8_t>(s.records[q++] >> 8) * factor;
      n = -n;
    }
    for (int i = start - 1; i < start - 1 + n; ++i) {
      const float y = (s.ncoords > 0 ? static_cast<std::int8_t>(s.coords_a[i] >> 8) : s.coords_b[i]) + dy;
      lo = std::min(lo, y), hi = std::max(hi, y);
    }
  }
  return {lo, hi};
}

// Full stop, comma, colon and semicolon stand where the digits and small
// letters of their own set put them: the dots on the baseline (the digits'
// foot); in the stroke sets the colon's upper dot level with the top of "x".
TEST(FontTables, PunctuationSitsOnTheBaselineOfItsSet) {
  const std::pair<const char*, const StrokeSet*> sets[] = {
      {"simplx", &fontdata::kSimplxStandard}, {"complx", &fontdata::kComplxStandard},
      {"duplx", &fontdata::kDuplxStandard},   {"triplx", &fontdata::kTriplxStandard},
      {"gothic", &fontdata::kGothicStandard}, {"helve", &fontdata::kHelveOutline},
      {"serif", &fontdata::kSerifOutline},
  };
  for (const auto& [name, set] : sets) {
    SCOPED_TRACE(name);
    const auto digit = glyph_rise(*set, '0');
    const float tol = (digit.second - digit.first) / 20;  // a twentieth of the digit height
    const float x_top = glyph_rise(*set, 'x').second;
    for (int code : {'.', ':'}) EXPECT_NEAR(glyph_rise(*set, code).first, digit.first, tol) << char(code);
    for (int code : {',', ';'}) {
      const auto r = glyph_rise(*set, code);
      EXPECT_LE(r.first, digit.first + tol) << char(code);
      EXPECT_NEAR(r.second - glyph_rise(*set, code == ',' ? '.' : ':').second, 0, 2 * tol) << char(code);
    }
    if (set->ncoords > 0) {
      EXPECT_NEAR(glyph_rise(*set, ':').second, x_top, 2 * tol);
    }
  }
}

class TextTest : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  std::vector<std::vector<std::pair<float, float>>> drawn(const char* text, int x, int y) {
    RecordingDevice::log.clear();
    messag(text, x, y);
    qqflush(ctx);
    return RecordingDevice::polylines();
  }
};

TEST_F(TextTest, VelalfGlyphsAreSixUnitsWide) {
  EXPECT_EQ(ctx->font_number, 1);
  height(37);  // scale 6 plot units a font unit
  EXPECT_EQ(nlmess("A"), 36);
  EXPECT_EQ(nlmess("Mi.W"), 4 * 36);
  EXPECT_EQ(nlmess("   "), 0);
  EXPECT_EQ(nlmess("ab   "), nlmess("ab"));
}

TEST_F(TextTest, ContinuationStartsWhereThePreviousTextEnded) {
  complx();
  const auto whole = drawn("AB", 500, 500);
  RecordingDevice::log.clear();
  messag("A", 500, 500);
  messag("B", 999, 999);
  qqflush(ctx);
  const auto parts = RecordingDevice::polylines();
  ASSERT_EQ(parts.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i)
    for (size_t k = 0; k < whole[i].size(); ++k) {
      EXPECT_NEAR(parts[i][k].first, whole[i][k].first, 0.01);
      EXPECT_NEAR(parts[i][k].second, whole[i][k].second, 0.01);
    }
}

TEST_F(TextTest, RightJustifiedTextEndsAtTheGivenPointForAnyAngle) {
  txtjus("RIGH");
  for (int a : {0, 30, 90, 135}) {
    SCOPED_TRACE(a);
    angle(a);
    messag("Text", 1000, 1000);
    const float ex = ctx->text_pos_x - ctx->char_gap * ctx->text_cos;
    const float ey = ctx->text_pos_y + ctx->char_gap * ctx->text_sin;
    // The baseline end lies h - 1 below the corner line through (1000, 1000).
    const float h1 = static_cast<float>(ctx->text_height - 1);
    EXPECT_NEAR(ex - h1 * ctx->text_sin, 1000.0f, 1.5f);
    EXPECT_NEAR(ey - h1 * ctx->text_cos, 1000.0f, 1.5f);
  }
}

TEST_F(TextTest, FirstGlyphHangsFromTheCornerAlongTheAngle) {
  angle(90);
  const auto lines = drawn("I", 1000, 1000);
  ASSERT_FALSE(lines.empty());
  float min_x = 1e9f;
  for (const auto& l : lines)
    for (const auto& p : l) min_x = std::min(min_x, p.first);
  // At 90 degrees the glyph stands on a baseline h - 1 to the right.
  EXPECT_NEAR(min_x, 1000.0f, 0.5f);
  EXPECT_NEAR(ctx->text_start_x, 1000.0f + ctx->text_height - 1, 0.01f);
}

TEST_F(TextTest, WarningsOfTheTextCore) {
  EXPECT_NE(stdout_of([] { height(0); }).find("Warning 2"), std::string::npos);
  EXPECT_NE(stdout_of([] { messag("x", -50, 100); }).find("Startpoint (  -50/  100) out of page"),
            std::string::npos);
  chacod("UTF8");
  const std::string out = stdout_of([] { messag("a\xC0\xAF", 100, 100); });
  EXPECT_NE(out.find("Syntax error in UTF string"), std::string::npos);
}

TEST_F(TextTest, Utf8DecoderRefusesMalformedInput) {
  struct Case {
    const char* text;
    int result;
    std::int32_t first;
  } cases[] = {
      {"\xC3\xA4", 1, 0xE4},      {"\xE2\x82\xAC", 1, 0x20AC}, {"\xF0\x9F\x98\x80", 1, 0x1F600},
      {"\xC3", -1, 0},             {"\xC0\x80", -1, 0},         {"\xE0\x80\xAF", -1, 0},
      {"\xED\xA0\x80", -1, 0},     {"\xF4\x90\x80\x80", -1, 0}, {"\x80", -1, 0},
      {"\xF8\x88\x80\x80\x80", -1, 0}, {"ab  ", 2, 'a'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t codes[8] = {};
    int r = 0;
    stdout_of([&] { r = qqutfdec(ctx, c.text, codes, 8, kCodingUtf8); });
    EXPECT_EQ(r, c.result);
    if (r > 0) {
      EXPECT_EQ(codes[0], c.first);
    }
  }
  std::int32_t few[2];
  int r = 0;
  stdout_of([&] { r = qqutfdec(ctx, "abc", few, 2, 0); });
  EXPECT_EQ(r, -2);
}

// The code pages agree with the C library's converter: every byte of the
// upper half maps to the internal code of the same character, or a blank.
TEST_F(TextTest, CodePagesAgreeWithIconv) {
  struct Page {
    const char* name;
    int coding;
  } pages[] = {{"ISO-8859-1", 1}, {"ISO-8859-2", 2}, {"ISO-8859-3", 3}};
  for (const Page& pg : pages) {
    iconv_t cd = iconv_open("UTF-32LE", pg.name);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    ctx->char_coding = pg.coding;
    for (int b = 160; b < 256; ++b) {
      char in[1] = {static_cast<char>(b)};
      std::uint32_t u = 0;
      char* ip = in;
      char* op = reinterpret_cast<char*>(&u);
      size_t il = 1, ol = 4;
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) u = 0;
      int alphabet = 1;
      const int code = qqcodmap(ctx, b, &alphabet);
      int want = u ? qquniint(static_cast<int>(u)) : 0;
      if (pg.coding != 1 && u == 0xA4) want = 0;
      if (u == 0x110) want = 187;
      if (u == 0x111) want = 188;
      EXPECT_EQ(code, want ? want : 32) << pg.name << " byte " << b;
    }
    iconv_close(cd);
  }
}

TEST_F(TextTest, CyrillicAndGreekCodingsSwitchTheAlphabetForOneCharacter) {
  iconv_t cd = iconv_open("UTF-32LE", "KOI8-R");
  ctx->char_coding = 5;
  for (int b = 192; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    std::uint32_t u = 0;
    char* ip = in;
    char* op = reinterpret_cast<char*>(&u);
    size_t il = 1, ol = 4;
    iconv(cd, &ip, &il, &op, &ol);
    int a1 = 1, a2 = 1;
    const int koi = qqcodmap(ctx, b, &a1);
    ctx->char_coding = 6;
    const int utf = qqcodmap(ctx, static_cast<int>(u), &a2);
    ctx->char_coding = 5;
    EXPECT_EQ(koi, utf) << b;
    EXPECT_EQ(a1, 6);
    EXPECT_EQ(a2, 6);
  }
  iconv_close(cd);
  ctx->char_coding = 7;
  int a = 1;
  EXPECT_EQ(qqcodmap(ctx, 193, &a), 'A');  // Alpha
  EXPECT_EQ(a, 2);
  a = 1;
  EXPECT_EQ(qqcodmap(ctx, 242, &a), 147);  // final sigma
}

TEST_F(TextTest, AccentEscapes) {
  eushft("GERM", "!");
  std::string out = stdout_of([] { eushft("SPAN", "!"); });
  EXPECT_NE(out.find("Warning 57"), std::string::npos);
  std::int32_t codes[8];
  int n = qqutfdec(ctx, "!a!!!q!", codes, 8, 0);
  out = stdout_of([&] { qqeushft(ctx, codes, &n); });
  ASSERT_EQ(n, 5);
  EXPECT_EQ(codes[0], 130);  // ä
  EXPECT_EQ(codes[1], '!');
  EXPECT_EQ(codes[2], '!');  // kept after warning 18
  EXPECT_EQ(codes[3], 'q');
  EXPECT_EQ(codes[4], '!');  // last code: drawn as it is
  EXPECT_NE(out.find("Warning 18"), std::string::npos);
}

TEST_F(TextTest, InstructionCodesRaiseAndAdvance) {
  smxalf("INST", "{", "}", 1);
  height(40);
  RecordingDevice::log.clear();
  messag("I", 500, 500);
  qqflush(ctx);
  const auto plain = RecordingDevice::polylines();
  RecordingDevice::log.clear();
  messag("{U0.5A1}I{UX}", 500, 500);
  qqflush(ctx);
  const auto raised = RecordingDevice::polylines();
  ASSERT_EQ(plain.size(), raised.size());
  // Advanced by one height, raised by half the starting height.
  EXPECT_NEAR(raised[0][0].first - plain[0][0].first, 40.0f, 0.01f);
  EXPECT_NEAR(plain[0][0].second - raised[0][0].second, 20.0f, 0.01f);
  const std::string out = stdout_of([] { messag("{Q}{G25}{C1.5}", 500, 500); });
  EXPECT_NE(out.find("unknown command"), std::string::npos);
  EXPECT_NE(out.find("incorrect tabulator index"), std::string::npos);
  EXPECT_NE(out.find("no integer value"), std::string::npos);
}

TEST_F(TextTest, ExponentAndIndexReturnToTheBaseline) {
  mixalf();
  height(50);
  messag("x[2]3$y", 500, 500);
  EXPECT_EQ(ctx->text_height, 50);
  EXPECT_NEAR(ctx->text_pos_y, ctx->text_start_y, 0.01f);
}

TEST_F(TextTest, NumberFormats) {
  height(37);
  const int plain = nlmess("3.14");
  EXPECT_EQ(nlnumb(3.14159f, 2), plain);
  numode("COMM", "NONE", "PLUS", "NOEQ");
  EXPECT_EQ(nlnumb(3.14159f, 2), nlmess("+3,14"));
  EXPECT_EQ(nlnumb(2.6f, -1), nlmess("+3"));
  int len = -1;
  EXPECT_NE(stdout_of([&] { len = nlnumb(1.0f, 101); }).find("Warning 2"), std::string::npos);
  EXPECT_EQ(len, 0);
  numfmt("FEXP");
  numode("POIN", "NONE", "NONE", "NOEQ");
  EXPECT_EQ(nlnumb(1234.0f, 1), nlmess("1.2E3"));
  EXPECT_EQ(ctx->mix_alphabets_on, 0);
}

TEST_F(TextTest, OutlineGlyphsAreFilledWhenShaded) {
  helve();
  ctx->shaded_characters = 1;
  ctx->shading_factor = 2;
  const auto lines = drawn("O", 500, 500);
  // Two outline contours and many fill spans.
  EXPECT_GT(lines.size(), 20u);
  ctx->shaded_characters = 0;
  EXPECT_LE(drawn("O", 500, 500).size(), 2u);
}

TEST_F(TextTest, GlyphIndexBeyondTheSetIsABlank) {
  simplx();
  height(22);
  // Code 150 lies beyond the 101 records of the simplex set (count 132).
  EXPECT_EQ(drawn("\x96", 500, 500).size(), 0u);
  EXPECT_GT(nlmess("A\x96"), nlmess("A"));
}

// A device that sets the PostScript fonts itself receives the glyphs as
// runs: codes, text positions along the angle, advance widths of the font's
// metrics (Helvetica: A 667, i 222, x 500 thousandths of the font size,
// whose capital height of 718 is the text height; within 2% for the font's
// width table in 1/140 and the text core's scale).
TEST_F(TextTest, DeviceFontTextReachesTheDeviceAsGlyphRuns) {
  for (int a : {0, 90}) {
    SCOPED_TRACE(a);
    RecordingDevice::install_fonts(ctx, true);
    psfont("Helvetica");
    height(40);
    angle(a);
    messag("Aix", 1000, 800);
    ASSERT_EQ(RecordingDevice::runs.size(), 1u);
    const RecordedRun& r = RecordingDevice::runs[0];
    EXPECT_EQ(r.font, 4);
    EXPECT_EQ(r.codes, (std::vector<int>{'A', 'i', 'x'}));
    EXPECT_EQ(r.height, 40.0f);
    EXPECT_EQ(r.angle, static_cast<float>(a));
    ASSERT_EQ(r.at.size(), 3u);
    const float expected[3] = {667, 222, 500};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.width[i], expected[i] * 40 / 718, 0.02f * r.width[i]) << i;
    // The first glyph's base line hangs h - 1 from the corner; each glyph
    // follows the one before by its width and one same gap.
    const float sin_a = a == 90 ? 1.0f : 0.0f, cos_a = a == 90 ? 0.0f : 1.0f;
    EXPECT_NEAR(r.at[0].first, 1000.0f + ctx->page_origin_x + 39 * sin_a, 0.01f);
    EXPECT_NEAR(r.at[0].second, 800.0f + ctx->page_origin_y + 39 * cos_a, 0.01f);
    float gap[2];
    for (int i = 0; i < 2; ++i) {
      const float along = (r.at[i + 1].first - r.at[i].first) * cos_a - (r.at[i + 1].second - r.at[i].second) * sin_a;
      const float across = (r.at[i + 1].first - r.at[i].first) * sin_a + (r.at[i + 1].second - r.at[i].second) * cos_a;
      gap[i] = along - r.width[i];
      EXPECT_NEAR(across, 0.0f, 0.01f);
      EXPECT_GT(gap[i], 0.0f);
    }
    EXPECT_NEAR(gap[0], gap[1], 0.01f);
    EXPECT_TRUE(RecordingDevice::polylines().empty());
  }
}

// A run holds one font and one height: a Greek stretch in the Symbol font
// and an exponent each make runs of their own, handed over in text order.
TEST_F(TextTest, GlyphRunsEndWhereTheFontOrTheHeightChanges) {
  RecordingDevice::install_fonts(ctx, true);
  psmode("GREE");
  psfont("Helvetica");
  smxalf("GREE", "{", "}", 1);
  height(40);
  messag("ab{ab}c", 500, 500);
  ASSERT_EQ(RecordingDevice::runs.size(), 3u);
  EXPECT_EQ(RecordingDevice::runs[0].codes, (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(RecordingDevice::runs[0].font, 4);
  EXPECT_EQ(RecordingDevice::runs[1].codes, (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(RecordingDevice::runs[1].font, 34);  // Symbol
  EXPECT_EQ(RecordingDevice::runs[2].codes, (std::vector<int>{'c'}));
  EXPECT_EQ(RecordingDevice::runs[2].font, 4);
  EXPECT_GT(RecordingDevice::runs[1].at[0].first, RecordingDevice::runs[0].at[1].first);
  EXPECT_GT(RecordingDevice::runs[2].at[0].first, RecordingDevice::runs[1].at[1].first);

  RecordingDevice::runs.clear();
  mixalf();
  messag("x[2$y", 500, 500);
  ASSERT_EQ(RecordingDevice::runs.size(), 3u);
  EXPECT_EQ(RecordingDevice::runs[0].height, 40.0f);
  EXPECT_LT(RecordingDevice::runs[1].height, 40.0f);
  EXPECT_EQ(RecordingDevice::runs[1].codes, (std::vector<int>{'2'}));
  EXPECT_EQ(RecordingDevice::runs[2].height, 40.0f);
  EXPECT_LT(RecordingDevice::runs[1].at[0].second, RecordingDevice::runs[0].at[0].second);  // raised
}

// Without a glyph verb the text is drawn in strokes: those of the stroke
// font that a PostScript font leaves behind it.
TEST_F(TextTest, WithoutAGlyphVerbDeviceFontTextIsDrawnAsStrokes) {
  complx();
  height(40);
  const auto strokes = drawn("Aix", 500, 500);
  ASSERT_FALSE(strokes.empty());
  RecordingDevice::install_fonts(ctx, false);
  psfont("Helvetica");
  height(40);
  EXPECT_EQ(ctx->font_kind, 1);
  const auto drawn_for_font = drawn("Aix", 500, 500);
  EXPECT_TRUE(RecordingDevice::runs.empty());
  ASSERT_EQ(drawn_for_font.size(), strokes.size());
  for (size_t i = 0; i < strokes.size(); ++i) {
    ASSERT_EQ(drawn_for_font[i].size(), strokes[i].size()) << i;
    for (size_t k = 0; k < strokes[i].size(); ++k) {
      EXPECT_NEAR(drawn_for_font[i][k].first, strokes[i][k].first, 0.01f);
      EXPECT_NEAR(drawn_for_font[i][k].second, strokes[i][k].second, 0.01f);
    }
  }
}

}  // namespace
}  // namespace vk::test

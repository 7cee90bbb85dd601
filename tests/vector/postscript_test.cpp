// PostScript and EPS files: header, background, polylines, pages, trailer,
// glyphs and the font settings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "device/devtable.h"
#include "device/driver.h"
#include "device/pdf.h"
#include "device/primitives.h"
#include "device/ps.h"
#include "device/psfont.h"
#include "text/text_hooks.h"
#include "vector_support.h"

namespace vk::test {
namespace {

using PostScript = VectorTest;

// Lines of a text.
std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(PostScript, HeaderBackgroundAndTrailerPerDevice) {
  struct Case {
    const char* keyword;
    const char* file;
    bool eps;
    bool background;  // black page (the screen mode AUTO reverses EPS and PS)
  };
  const Case cases[] = {
      {"POST", "velkor.psc", false, false},
      {"PSCL", "velkor.psc", false, true},
      {"EPS", "velkor.eps", true, false},
      {"PS", "velkor.ps", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    std::filesystem::remove(c.file);
    PlotContext* ctx = open(c.keyword);
    EXPECT_NEAR(ctx->device_scale, 3900.0 / 2099, 1e-4);
    line(100, 100, 2000, 1500);
    finish();
    const std::string text = slurp(c.file);
    const auto l = lines_of(text);
    ASSERT_GT(l.size(), 90u);
    EXPECT_EQ(l[0], c.eps ? "%!PS-Adobe-3.0 EPSF-3.0" : "%!PS-Adobe-2.0");
    EXPECT_EQ(l[1], "%%BoundingBox:  21 28 575 811");
    EXPECT_EQ(l[2], "%%Creator: VELKOR  11.5 L");
    EXPECT_EQ(l[3], "%%CreationDate: 04.03.2026 , 05:06:07");
    EXPECT_EQ(text.find("%%Pages: (atend)") != std::string::npos, !c.eps);
    EXPECT_EQ(text.find("0 0 3900 5516 0 0 0 e \n") != std::string::npos, c.background);
    EXPECT_EQ(text.find("erasepage") != std::string::npos, !c.background && !c.eps);
    EXPECT_NE(text.find("  150 cm   200 cm translate  1.000000  1.000000 scale\n"), std::string::npos);
    if (c.eps) {
      // The line buffer may break the closing words over two lines.
      const std::string tail = l[l.size() - 2] + l.back();
      ASSERT_GE(tail.size(), 24u);
      EXPECT_EQ(tail.substr(tail.size() - 24), "gsave showpage grestore ");
      EXPECT_EQ(text.find("%%Trailer"), std::string::npos);
      EXPECT_LT(text.find("scale\n"), text.find("%%EndProlog"));
    } else {
      EXPECT_EQ(l.back(), "%%EOF ");
      EXPECT_NE(text.find("%%Trailer \n%%Pages: 1 \n"), std::string::npos);
      EXPECT_GT(text.find("scale\n"), text.find("%%EndProlog"));
    }
    validate(c.file);
  }
}

// The page transformation with the origin of hworig (written twice) and the
// scale factor of hwscal.
TEST_F(PostScript, PageTransformationOfHworigAndHwscal) {
  const struct {
    int nx, ny;
    float scale;
    const char* line;
  } cases[] = {
      {0, 0, 0, "  150 cm   200 cm translate  1.000000  1.000000 scale\n"},
      {75, 100, 0, "  150 cm   200 cm translate   1.000000  1.000000 scale\n"},
      {300, 12, 0.5f, "  600 cm    24 cm translate   0.500000  0.500000 scale\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    drop_context();
    std::filesystem::remove("velkor.psc");
    if (c.nx) hworig(c.nx, c.ny);
    if (c.scale > 0) hwscal(c.scale);
    open("POST");
    finish();
    EXPECT_NE(slurp("velkor.psc").find(c.line), std::string::npos);
  }
}

TEST_F(PostScript, ProcedureSetIsWholeAndDefinesEveryOperator) {
  open("POST");
  finish();
  const std::string text = slurp("velkor.psc");
  const std::size_t from = text.find("/cm {0.1417322835 mul}");
  const std::size_t to = text.find("8#271 /exclamdown 8#272 /questiondown ] def\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(std::count(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to), '\n'), 82);
  for (const char* op : {"/u ", "/d ", "/p ", "/e ", "/f ", "/clp ", "/text ", "/font ", "/font2 ", "/c ", "/sec ", "/tri "})
    EXPECT_NE(text.find(op), std::string::npos) << op;
}

TEST_F(PostScript, PolylinesDotsDuplicatesAndLongLines) {
  PlotContext* ctx = open("POST");
  ctx->line_pos = 0;
  // A move and a draw to the same point: a dot 4 units wide.
  qqpsline(ctx, 10, 20, kPathMove);
  qqpsline(ctx, 10, 20, kPathDraw);
  qqpsline(ctx, 0, 0, kPathBreak);
  // A repeated draw after the first is dropped.
  qqpsline(ctx, 100, 100, kPathMove);
  qqpsline(ctx, 200, 100, kPathDraw);
  qqpsline(ctx, 200, 100, kPathDraw);
  qqpsline(ctx, 200.4f, 300, kPathDraw);
  qqpsline(ctx, 0, 0, kPathBreak);
  // A clip rectangle set and lifted through the clip verb, a line width
  // between. The landscape page lies turned: PostScript x is plot y.
  ASSERT_GT(ctx->page_width, ctx->page_height);
  qqcurdrv(ctx)->clip(ctx, 10, 20, 300, 400, 0, 0);
  qqpswidth(ctx, 12.5f);
  qqcurdrv(ctx)->clip(ctx, 0, 0, 0, 0, 1, 0);
  const float k = ctx->device_scale;
  auto unit = [k](int v) { return std::to_string(static_cast<long>(static_cast<float>(v) * k + 0.5f)); };
  const std::string clip = "initclip " + unit(20) + " " + unit(10) + " " + unit(400) + " " + unit(300) + " clp ";
  // 250 points: three pieces, each starting where the last ended.
  qqpsline(ctx, 0, 0, kPathMove);
  for (int i = 1; i < 250; ++i) qqpsline(ctx, static_cast<float>(i), static_cast<float>(i % 7), kPathDraw);
  qqpsline(ctx, 0, 0, kPathBreak);
  finish();
  std::string text = slurp("velkor.psc");
  const std::size_t body = text.find("2 setlinecap 2 setlinejoin\n", text.find("%%Page: 1 1"));
  const std::string b = joined(text.substr(body));
  EXPECT_NE(b.find("8 20 u 12 20 d p "), std::string::npos);
  EXPECT_NE(b.find("100 100 u 200 100 d 200 300 d p " + clip + "12.50 cm setlinewidth initclip "),
            std::string::npos);
  std::size_t pieces = 0;
  for (std::size_t at = b.find(" u ", b.find("200 300 d p ")); at != std::string::npos; at = b.find(" u ", at + 1)) ++pieces;
  EXPECT_EQ(pieces, 3u);
  EXPECT_NE(b.find("99 1 d p 99 1 u "), std::string::npos);   // point 99 = (99, 99 % 7)
  EXPECT_NE(b.find("198 2 d p 198 2 u "), std::string::npos);
  validate("velkor.psc");
}

TEST_F(PostScript, NewPageSingleModeAndInfoLine) {
  // Multi-page file: a page record per newpag.
  PlotContext* ctx = open("PS");
  line(0, 0, 100, 100);
  ctx->page_count = 2;
  qqpspage(ctx);
  line(0, 0, 300, 100);
  finish();
  std::string text = slurp("velkor.ps");
  EXPECT_NE(text.find("copypage \n%%Page: 1 2 \nerasepage \n"), std::string::npos);
  validate("velkor.ps");

  // Single-page mode and an info line that tries to leave the comments.
  psmode("SING");
  psmeta("showpage\n%%EOF\n", "INFO");
  open("POST");
  line(0, 0, 100, 100);
  finish();
  text = slurp("velkor.psc");
  const auto l = lines_of(text);
  EXPECT_EQ(l[4], "%showpage%%EOF");
  EXPECT_EQ(text.find("%%Pages: (atend)"), std::string::npos);
  EXPECT_NE(text.find("%%EndComments\n%%Page: 1 1\n2 setlinecap 2 setlinejoin\n/cm "), std::string::npos);
  EXPECT_EQ(l.back().substr(l.back().size() - 9), "showpage ");
  EXPECT_EQ(l.back().find("gsave"), std::string::npos);
  EXPECT_EQ(text.find("%%Trailer"), std::string::npos);
  validate("velkor.psc");
}

TEST_F(PostScript, GlyphsAreRotatedOnTurnedPagesAndFontsNamedFromTheTable) {
  PlotContext* ctx = open("POST");
  psfont("helvetica-bold ");
  EXPECT_EQ(ps_fonts_in_force(ctx).ps_font_index, 5);
  EXPECT_STREQ(ctx->font_name, "Helvetica-Bold-German");
  EXPECT_EQ(ctx->font_kind, 1);
  ctx->text_angle = 30;
  ctx->text_sin = 0.5f;
  ctx->text_cos = std::sqrt(3.0f) / 2;
  ctx->glyph_raise = ctx->glyph_offset = 0;
  ctx->work_fixed_on = 0;
  qqpschr(ctx, 'A', 100, 200, 0);
  qqpschr(ctx, 999, 100, 200, 0);  // no such byte: a blank
  finish();
  const std::string text = joined(slurp("velkor.psc"));
  EXPECT_NE(text.find("(Helvetica-Bold) (Helvetica-Bold-German) GermanVec ReEncodeSmall (Helvetica-Bold-German) "),
            std::string::npos);
  // Each glyph is the record "code x y angle c" behind the font selection:
  // the letter, then the code that stands for no byte written as a blank,
  // both at the point turned with the page (x and y swapped, 90 degrees
  // added).
  const float s = 3900.0f / 2099;
  char expect[96];
  std::snprintf(expect, sizeof expect, "65 %ld %ld 120 c 32 %ld %ld 120 c ", std::lround(s * 200),
                std::lround(s * 100), std::lround(s * 200), std::lround(s * 100));
  EXPECT_NE(text.find(std::string(" font ") + expect), std::string::npos) << expect << "\n" << text;
  validate("velkor.psc");
}

TEST_F(PostScript, FontSelectionWarningsAndWidths) {
  PlotContext* ctx = open("PSCL");
  std::string out = stdout_of([] { psfont("Arial"); });
  EXPECT_NE(out.find("Warning 192: Not a standard PostScript font"), std::string::npos) << out;
  EXPECT_EQ(ps_fonts_in_force(ctx).ps_font_index, 0);
  // Times-Roman widths in 1/140 of the size: blank ! " # $ % & '
  const std::int16_t times[] = {35, 47, 57, 70, 70, 117, 109, 47};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ctx->width_table[i], times[i]) << i;
  // Accented letters: Ä like A; code 136 (Æ) = A/2 + E; 187 (©) = 5 C / 4.
  EXPECT_EQ(ctx->width_table[134 - 32], ctx->width_table['A' - 32]);
  EXPECT_EQ(ctx->width_table[136 - 32], ctx->width_table['A' - 32] / 2 + ctx->width_table['E' - 32]);
  EXPECT_EQ(ctx->width_table[187 - 32], 5 * ctx->width_table['C' - 32] / 4);
  psfont("Courier");
  for (int i = 0; i < kPsTableCodes; ++i) ASSERT_EQ(ctx->width_table[i], 84) << i;
  out = stdout_of([] { psmode("SING"); });
  EXPECT_NE(out.find("Warning 3"), std::string::npos);
  EXPECT_EQ(ps_fonts_in_force(ctx).ps_page_mode, 0);
  finish();
  validate("velkor.psc");

  open("GKSV");
  out = stdout_of([] { psfont("Helvetica"); });
  EXPECT_NE(out.find("Warning 49"), std::string::npos) << out;
  finish();
}

TEST_F(PostScript, EveryWidthSetIsPlausible) {
  for (int set = 0; set < kPsWidthSetCount; ++set) {
    for (int i = 0; i < kPsWidthCodes; ++i) {
      EXPECT_GT(kPsWidthSets[set][i], 0) << set << " " << i;
      EXPECT_LT(kPsWidthSets[set][i], 200) << set << " " << i;
    }
  }
  EXPECT_EQ(qqpsfidx("TIMES-ROMAN"), 0);
  EXPECT_EQ(qqpsfidx("Symbol   "), 34);
  EXPECT_EQ(qqpsfidx("Symbo"), -1);
  EXPECT_EQ(qqpsfidx(""), -1);
}

// The PostScript, SVG and PDF drivers take runs of draws; a run must write
// what the same draws one by one write: points repeated (dropped or kept by
// each writer's rule), runs longer than the writers' blocks and buffers.
TEST_F(PostScript, RunsOfDrawsWriteWhatSingleDrawsWrite) {
  constexpr int n = 1500;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = 100.0f + static_cast<float>((i * 37) % 2500) * 0.97f;
    y[i] = 100.0f + static_cast<float>((i / 3 * 11) % 1800) * 1.03f;
    if (i % 5 == 0 && i > 0) x[i] = x[i - 1], y[i] = y[i - 1];
  }
  for (const auto& [keyword, file] : {std::pair{"POST", "velkor.psc"}, std::pair{"SVG", "velkor.svg"},
                                      std::pair{"PDF", "velkor.pdf"}}) {
    SCOPED_TRACE(keyword);
    auto plot = [&, keyword = keyword, file = file](bool runs) {
      std::filesystem::remove(file);
      PlotContext* ctx = open(keyword);
      const DeviceDriver* d = qqcurdrv(ctx);
      EXPECT_NE(d->lines, nullptr);
      d->line(ctx, x[0], y[0], kPenMove);
      if (runs) {
        d->lines(ctx, x.data(), y.data(), n);
      } else {
        for (int i = 0; i < n; ++i) d->line(ctx, x[i], y[i], kPenDraw);
      }
      finish();
      return slurp(file);
    };
    const std::string single = plot(false);
    EXPECT_GT(single.size(), 5000u);
    EXPECT_TRUE(plot(true) == single);
  }
}

}  // namespace
}  // namespace vk::test

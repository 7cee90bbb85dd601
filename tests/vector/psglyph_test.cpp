// PostScript fonts inside texts: the Symbol font for Greek, the italic
// companion for italic text, the way back to the text's own font, and the
// font following a new text height.
#include <string>

#include "device/pdf.h"
#include "vector_support.h"

namespace vk::test {
namespace {

using PsGlyphs = VectorTest;

// Builds the exact words that make a font current, to be searched for in the file. The closing
// bracket after the name keeps Helvetica from matching inside Helvetica-Oblique.
std::string selection(const std::string& font) {
  return "(" + font + ") (" + font + "-German) GermanVec ReEncodeSmall (" + font + "-German) ";
}

// Greek between "{" and "}", italic between "<" and ">".
void mixed_alphabets() {
  smxalf("GREE", "{", "}", 1);
  smxalf("ITAL", "<", ">", 2);
}

TEST_F(PsGlyphs, GreekAndItalicSwitchTheFontInThePostScriptFile) {
  struct Case {
    const char* mode;
    bool symbol, italic;
  };
  // Both strings and fonts stay the same across the cases, so only the mode decides which of the
  // two switches may appear in the file.
  for (const Case& c : {Case{"BOTH", true, true}, Case{"GREE", true, false}, Case{"ITAL", false, true},
                        Case{"NONE", false, false}}) {
    SCOPED_TRACE(c.mode);
    std::filesystem::remove("velkor.psc");
    PlotContext* ctx = open("POST");
    psmode(c.mode);
    psfont("Helvetica");
    mixed_alphabets();
    messag("x{abg}y<it>z", 200, 300);
    // By the end of the text the context must be back on the font chosen with psfont, whichever
    // stretches were switched in between.
    EXPECT_EQ(ctx->ps_font_switched, 0);
    EXPECT_STREQ(ctx->font_name, "Helvetica-German");
    EXPECT_EQ(ps_fonts_in_force(ctx).ps_font_index, 4);
    finish();
    const std::string text = joined(slurp("velkor.psc"));
    const std::size_t first = text.find(selection("Helvetica"));
    ASSERT_NE(first, std::string::npos);
    const std::size_t symbol = text.find(selection("Symbol"));
    const std::size_t italic = text.find(selection("Helvetica-Oblique"));
    EXPECT_EQ(symbol != std::string::npos, c.symbol);
    EXPECT_EQ(italic != std::string::npos, c.italic);
    // Each stretch is followed by the text's own font again.
    std::size_t back = text.find(selection("Helvetica"), first + 1);
    if (c.symbol) {
      // Greek letters go through the Symbol letter swap: g becomes c (99).
      EXPECT_NE(text.find(" 99 ", symbol), std::string::npos);
      EXPECT_LT(symbol, back);
    }
    if (c.italic) {
      ASSERT_NE(back, std::string::npos);
      // With BOTH the selections run Helvetica, Symbol, Helvetica, Helvetica-Oblique, Helvetica,
      // so the first return belongs to the Greek stretch. The return from italic needs its own
      // search, starting at the italic selection.
      EXPECT_NE(text.find(selection("Helvetica"), italic), std::string::npos);
    }
    if (!c.symbol && !c.italic) {
      EXPECT_EQ(back, std::string::npos);
    }
    validate("velkor.psc");
  }
}

TEST_F(PsGlyphs, MeasuringSwitchesNothingInTheFile) {
  PlotContext* ctx = open("POST");
  psmode("BOTH");
  psfont("Times-Roman");
  mixed_alphabets();
  // The string has a Greek stretch, so measuring it passes through the switch, yet no Symbol
  // selection may reach the file.
  EXPECT_GT(nlmess("a{abc}"), 0);
  EXPECT_STREQ(ctx->font_name, "Times-Roman-German");
  finish();
  EXPECT_EQ(joined(slurp("velkor.psc")).find("(Symbol)"), std::string::npos);
}

TEST_F(PsGlyphs, ANewHeightSelectsTheFontSizeAgain) {
  PlotContext* ctx = open("POST");
  psfont("Times-Roman");
  height(50);
  EXPECT_STREQ(ctx->font_name, "Times-Roman-German");
  finish();
  const std::string text = joined(slurp("velkor.psc"));
  // 50 plot units at the device scale, in points, over the capital height.
  char size[32];
  // With a scale of 3900 / 2099 this gives 50 * 1.858 = 92.9, then 26.33 after 72 / 254, 38.56
  // after 1000 / 683 and 19.28 after the half, so the file must hold "19.3".
  std::snprintf(size, sizeof size, "%.1f", 50 * ctx->device_scale * 72.0 / 254.0 * 1000.0 / 683 * 0.5);
  EXPECT_NE(text.find(std::string("(Times-Roman-German) ") + size + " font "), std::string::npos) << size;
  validate("velkor.psc");
}

TEST_F(PsGlyphs, GreekInPdfIsSetInTheSymbolFont) {
  open("PDF");
  psmode("GREE");
  psfont("Times-Roman");
  mixed_alphabets();
  height(60);
  messag("Rho {abc} end", 200, 300);
  finish();
  const std::string pdf = slurp("velkor.pdf");
  EXPECT_NE(pdf.find("/BaseFont /Symbol"), std::string::npos);
  EXPECT_NE(pdf.find("/BaseFont /Times-Roman"), std::string::npos);
  validate("velkor.pdf");
  if (installed("pdftotext")) {
    const std::string out = run_command("pdftotext velkor.pdf -").output;
    // The Symbol font keeps chi at c and gamma at g, so reading back gamma for the c shows that
    // the letter swap also works in PDF.
    EXPECT_NE(out.find("\u03b1\u03b2\u03b3"), std::string::npos) << out;
    EXPECT_NE(out.find("end"), std::string::npos) << out;
  }
}

TEST_F(PsGlyphs, SvgTextOfANewHeightOpensANewGroup) {
  open("SVG");
  psfont("Helvetica");
  height(40);
  messag("A", 100, 100);
  height(80);
  messag("B", 100, 300);
  finish();
  const std::string svg = slurp("velkor.svg");
  const std::size_t a = svg.find("font-size=\"");
  ASSERT_NE(a, std::string::npos);
  const std::size_t b = svg.find("font-size=\"", a + 1);
  ASSERT_NE(b, std::string::npos);
  // The searched text takes 11 of the 16 characters, so the comparison covers the first five
  // characters of each size value.
  EXPECT_NE(svg.substr(a, 16), svg.substr(b, 16));
  validate("velkor.svg");
}

}  // namespace
}  // namespace vk::test

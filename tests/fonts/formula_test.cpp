// The formula typesetter: the layout numbers through the recording device
// (an exponent's raise and size, a fraction's centring, the width nlmess
// gives), scripts in either order, the syntax errors and limits with their
// warnings, and formulas drawn on PNG and PDF put their ink in the same
// places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/ink_mask.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/recording_device.h"
#include "pen/pen.h"
#include "text/text.h"

namespace vk::test {
namespace {

using Lines = std::vector<std::vector<std::pair<float, float>>>;

class FormulaTest : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
    height(100);
    texmod("ON");
  }
  void TearDown() override {
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  Lines drawn(const char* text, int x = 500, int y = 500) {
    qqflush(ctx);
    RecordingDevice::log.clear();
    messag(text, x, y);
    qqflush(ctx);
    return RecordingDevice::polylines();
  }
  // The lines of b moved by (dx, dy) are those of a.
  static void expect_moved(const Lines& a, const Lines& b, float dx, float dy) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].size(), b[i].size());
      for (std::size_t k = 0; k < a[i].size(); ++k) {
        EXPECT_NEAR(a[i][k].first, b[i][k].first + dx, 0.02f);
        EXPECT_NEAR(a[i][k].second, b[i][k].second + dy, 0.02f);
      }
    }
  }
};

// Display style goes straight to script for an exponent: the 2 is drawn at
// nint(100 * 0.6 + 0.5) = 61 and raised by 1.1 times that, right after the
// x; the same 2 set alone at 61 shows the shape.
TEST_F(FormulaTest, ExponentIsRaisedAtTheScriptSize) {
  const Lines x = drawn("$x$");
  const int x_width = nlmess("$x$");
  const Lines both = drawn("$x^2$");
  ASSERT_GT(both.size(), x.size());
  const Lines exponent(both.begin() + static_cast<long>(x.size()), both.end());
  texmod("OFF");
  height(61);
  // The plain 2 with its baseline at 500 + 60; the formula's at 599 - 67.1.
  const Lines alone = drawn("2", 500, 500);
  expect_moved(exponent, alone, static_cast<float>(x_width), (599 - 1.1f * 61) - 560);
}

// An index and an exponent on one base give the same lines in either
// order, and the formula goes on after the wider of the two.
TEST_F(FormulaTest, ScriptsInEitherOrder) {
  Lines a = drawn("$x_i^{22}y$"), b = drawn("$x^{22}_iy$");
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  EXPECT_EQ(nlmess("$x_i^{22}$"), nlmess("$x^{22}$"));
  EXPECT_GT(nlmess("$x_{iii}^2$"), nlmess("$x^2$"));
}

// A fraction with the numerator 1 and the denominator x+y: the bar runs
// along the denominator, 0.42 of the height above the baseline; the 1 is
// centred over it; nlmess gives the denominator's width and two gaps.
TEST_F(FormulaTest, FractionCentresTheShorterPart) {
  const float one = static_cast<float>(nlmess("$1$"));
  const float gap = ctx->char_gap;
  const float sum = static_cast<float>(nlmess("$x+y$"));
  EXPECT_NEAR(static_cast<float>(nlmess("$\\frac{1}{x+y}$")), sum - gap + 2 * gap, 1.0f);
  const Lines f = drawn("$\\frac{1}{x+y}$");
  // The bar: the longest two-point horizontal line.
  auto bar = f.end();
  for (auto l = f.begin(); l != f.end(); ++l)
    if (l->size() == 2 && (*l)[0].second == (*l)[1].second &&
        (bar == f.end() || (*l)[1].first - (*l)[0].first > (*bar)[1].first - (*bar)[0].first))
      bar = l;
  ASSERT_NE(bar, f.end());
  EXPECT_NEAR((*bar)[0].first, 500, 0.02f);
  EXPECT_NEAR((*bar)[1].first - (*bar)[0].first, sum - gap, 1.0f);
  EXPECT_NEAR((*bar)[0].second, 599 - 0.42f * 100, 0.02f);
  // The numerator's first line against a 1 set alone.
  const Lines alone = drawn("$1$");
  const float shift = ((sum - gap) - (one - gap)) / 2;
  EXPECT_NEAR(f[0][0].first, alone[0][0].first + shift, 0.5f);
  EXPECT_LT(f[0][0].second, (*bar)[0].second - 0.3f * 100 + 0.5f);
}

// Outside math mode "^" is a character; a \left( closed by \right. draws
// only the opening bracket; the style of one formula does not carry into
// the next (both passes and every formula start in display style).
TEST_F(FormulaTest, TextModeBracketsAndStyleReset) {
  const Lines caret = drawn("a^b");
  texmod("OFF");
  EXPECT_EQ(drawn("a^b"), caret);
  texmod("ON");
  const std::size_t with_both = drawn("$\\left(x\\right)$").size();
  const std::size_t open_only = drawn("$\\left(x\\right.$").size();
  const std::size_t none = drawn("$\\left.x\\right.$").size();
  EXPECT_GT(open_only, none);
  EXPECT_GT(with_both, open_only);
  const Lines fresh = drawn("$x^2$");
  drawn("$\\scriptstyle y$");
  EXPECT_EQ(drawn("$x^2$"), fresh);
}

// A colour command colours the rest of its group when the formula is drawn,
// and reaches the device not at all when it is only measured.
TEST_F(FormulaTest, ColoursOnlyWhenDrawn) {
  auto colours = [] {
    int n = 0;
    for (const Primitive& p : RecordingDevice::log) n += p.kind == Primitive::kColour;
    return n;
  };
  RecordingDevice::log.clear();
  nlmess("${\\red x} y$");
  EXPECT_EQ(colours(), 0);
  drawn("${\\red x} y$");
  EXPECT_GE(colours(), 2);  // red, and back for y
}

// Each syntax error and exceeded limit: its warning in messag, nothing of
// the formula drawn.
TEST_F(FormulaTest, ErrorsAndLimitsWarnAndDrawNothing) {
  std::string twenty_one_sums = "$";
  for (int i = 0; i < 21; ++i) twenty_one_sums += "\\sum_{i}^{n}";
  twenty_one_sums += "$";
  std::string many_fractions = "$";
  for (int i = 0; i < 21; ++i) many_fractions += "\\frac{1}{2}";
  many_fractions += "$";
  const std::pair<std::string, const char*> cases[] = {
      {"$\\foo x$", "Warning 142: Unknown TeX command in messag!   (\\foo)"},
      {"${{{{{{{{{x}}}}}}}}}$", "Warning 146: Too many nested parenthesis"},
      {"$x}$", "Warning 147: Unbalanced parenthesis"},
      {"${x$", "Warning 147: Unbalanced parenthesis"},
      {"$x^2^3$", "Warning 144: Syntax error for Indices/Exponents"},
      {"$\\frac 12$", "Warning 137: Syntax error for fractions"},
      {"$\\frac{1}$", "Warning 148: Missing denominator for fractions"},
      {many_fractions, "Warning 138: Too many fractions"},
      {twenty_one_sums, "Warning 138: Too many limits"},
      {"$\\sqrt{\\sqrt{\\sqrt{\\sqrt{\\sqrt{\\sqrt{\\sqrt{\\sqrt{\\sqrt{x}}}}}}}}}$", "Warning 136: Too many nested roots"},
      {"$\\left x \\right)$", "Warning 176: Not allowed bracket symbol"},
      {"$x \\right)$", "Warning 176: Missing left bracket symbol"},
      {"$\\hat x$", "Warning 139: Syntax error for hat"},
      {"$\\vec x$", "Warning 140: Syntax error for vec"},
      {"$\\underline x$", "Warning 141: Syntax error for understrike"},
  };
  for (const auto& [text, warning] : cases) {
    SCOPED_TRACE(text);
    qqflush(ctx);
    RecordingDevice::log.clear();
    const std::string said = stdout_of([&] { messag(text.c_str(), 500, 500); });
    qqflush(ctx);
    EXPECT_NE(said.find(warning), std::string::npos) << said;
    EXPECT_NE(said.find("in messag"), std::string::npos) << said;
    EXPECT_TRUE(RecordingDevice::polylines().empty());
  }
  // The warning names the routine the text went to.
  EXPECT_NE(stdout_of([] { nlmess("$\\foo x$"); }).find("Unknown TeX command in nlmess!   (\\foo)"), std::string::npos);
}

// Formulas of every kind, in a PNG and in a PDF: the PDF drawn by poppler
// puts its ink where the PNG has it (grids of 48 by 32 cells agree up to a
// cell for all but a few per cent).
TEST_F(TempFolderTest, FormulasLookAlikeOnPngAndPdf) {
  Mask masks[2];
  const char* devices[2] = {"PNG", "PDF"};
  for (int d = 0; d < 2; ++d) {
    const std::string file = std::string("formula.") + (d == 0 ? "png" : "pdf");
    stdout_of([&] {
      metafl(devices[d]);
      setfil(file.c_str());
      scrmod("REVERS");
      velini();
      texmod("ON");
      height(80);
      messag("$x^2 + y_i^3 = \\frac{1}{x+y}$", 200, 200);
      messag("$\\sqrt{a^2+b^2} \\quad \\sqrt[3]{x}$", 200, 550);
      messag("$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$", 200, 900);
      messag("$\\int_0^\\infty e^{-x} dx = 1 \\quad \\alpha\\beta\\Gamma$", 200, 1250);
      messag("$\\left( \\frac{a}{b} \\right) \\overline{xy} \\hat{a} \\sin x$", 200, 1600);
      velfin();
    });
    const std::string pgm = file + ".pgm";
    ASSERT_EQ(reader_check(file), "");
    ASSERT_EQ(reader_render(file, pgm, 72), "");
    int w = 0, h = 0;
    std::vector<std::uint8_t> grey;
    ASSERT_TRUE(read_pgm(pgm, &w, &h, &grey));
    masks[d] = reduced(ink_of(w, h, grey), 48, 32);
  }
  EXPECT_LT(unmatched(masks[0], masks[1]), 0.05);
  EXPECT_LT(unmatched(masks[1], masks[0]), 0.05);
}

}  // namespace
}  // namespace vk::test

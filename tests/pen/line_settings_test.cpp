// Line, curve and clipping settings: checks, defaults, reset, and the device
// steps of linwid, lncap, lnjoin and lnmlt on PostScript and SVG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/context.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

// Checks the line, curve and clipping settings in three places: the fields of the plot context,
// the exact warning text on standard output, and the words in the PostScript or SVG file. The
// fixture's open picks a device and starts a plot; finish ends it and returns the file as one
// searchable string. A plot has to be ended before its file is read or a level-0 setting is
// changed. A negative stored width means the device draws the line, a positive one leaves it to
// the pen layer.
std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened adds nothing here, so the caller gets an empty string and its
  // searches fail.
  s << f.rdbuf();
  return s.str();
}

// The file's text with line breaks as blanks (the PostScript writer fills
// its lines word by word).
std::string joined(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Blanks are copied as they come; only a line break is dropped after a blank. A break between
    // "cm" and "setlinewidth" becomes one blank, and so do several breaks in a row.
    if (c != '\n') out += c;
    else if (out.empty() || out.back() != ' ') out += ' ';
  }
  return out;
}

class LineSettings : public TempFolderTest {
 protected:
  void TearDown() override {
    // A failed ASSERT leaves the test body with its plot still open. After finish the level is 0
    // and velfin is not called again.
    if (qqcurctx() && qqcurctx()->level > 0) stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  PlotContext* open(const char* device) {
    metafl(device);
    stdout_of([] { velini(); });
    PlotContext* ctx = qqcurctx();
    // ASSERT macros work only in functions returning void, so a wrong level is recorded here and
    // the caller carries on.
    EXPECT_EQ(ctx->level, 1);
    return ctx;
  }
  // Ends the plot and returns the plot file.
  std::string finish(const char* name) {
    stdout_of([] { velfin(); });
    return joined(slurp(name));
  }
};

TEST_F(LineSettings, WidthOnPostScriptIsTakenByTheDeviceUnlessHardwareLinesAreOff) {
  PlotContext* ctx = open("PS");
  linwid(3);
  EXPECT_EQ(ctx->line_width, -3);  // the device draws it; the pen layer leaves it
  hwmode("OFF", "LINE");
  linwid(3);
  EXPECT_EQ(ctx->line_width, 3);
  const std::string ps = finish("velkor.ps");
  const auto first = ps.find("6.00 cm setlinewidth");
  ASSERT_NE(first, std::string::npos);
  // Width 3 gives 6.00 while the device draws it, and 5.00 once hardware lines are off. Searching
  // from the first match ignores any 5.00 written earlier.
  EXPECT_NE(ps.find("5.00 cm setlinewidth", first), std::string::npos);
}

TEST_F(LineSettings, CapJoinAndMiterStepsOnPostScript) {
  PlotContext* ctx = open("PS");
  std::string out = stdout_of([] { lncap("ROUND"); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ctx->line_cap, 1);
  // An unknown keyword keeps the value but still repeats the device step.
  out = stdout_of([] { lncap("WIDE"); });
  EXPECT_EQ(out, " <<<< Warning 2: Incorrect parameter in lncap!   (WIDE)\n");
  EXPECT_EQ(ctx->line_cap, 1);
  // A sharp join applies the miter limit again: max(2 * 1, 5) * 2 = 10.
  lnjoin("SHARP");
  EXPECT_EQ(ctx->line_join, 0);
  EXPECT_EQ(stdout_of([] { lnmlt(0.5f); }), " <<<< Warning 2: Incorrect parameter in lnmlt!\n");
  EXPECT_FLOAT_EQ(ctx->miter_limit, 2.0f);
  lnmlt(3.0f);
  EXPECT_FLOAT_EQ(ctx->miter_limit, 3.0f);
  const std::string ps = finish("velkor.ps");
  // The two adjacent steps come from ROUND and from the refused WIDE, which sends the kept value 1
  // again.
  const auto a = ps.find("1 setlinecap 1 setlinecap");
  ASSERT_NE(a, std::string::npos) << ps;
  const auto b = ps.find("0 setlinejoin 10 cm setmiterlimit", a);
  ASSERT_NE(b, std::string::npos);
  // The width is still 1, so the new limit gives max(2 * 1, 5) * 3 = 15.
  EXPECT_NE(ps.find("15 cm setmiterlimit", b), std::string::npos);
}

TEST_F(LineSettings, WidthOnSvgAndOnAPenDevice) {
  PlotContext* ctx = open("SVG");
  linwid(4);
  EXPECT_EQ(ctx->line_width, -4);
  line(100, 100, 900, 900);
  const std::string svg = finish("velkor.svg");
  // The closing quote is left out so that 4 and 4.00 both match.
  EXPECT_NE(svg.find("stroke-width=\"4"), std::string::npos) << svg;

  ctx = open("GKSV");
  linwid(4);
  EXPECT_EQ(ctx->line_width, 4);  // the pen layer draws it
  stdout_of([] { velfin(); });
}

TEST_F(LineSettings, RangeChecksChangeNothing) {
  PlotContext* ctx = open("GKSV");
  struct Case {
    // A plain function pointer accepts only lambdas without captures, so the cases that need an
    // array build it in their own body.
    void (*call)();
    const char* line;
  };
  // The number or word in brackets is the refused argument: linclr names -4, the first bad colour,
  // and not the -5 after it.
  const Case cases[] = {
      {[] { linwid(0); }, " <<<< Warning 2: Incorrect parameter in linwid!   ( 0)\n"},
      {[] { linwid(32001); }, " <<<< Warning 2: Incorrect parameter in linwid!   ( 32001)\n"},
      {[] { const int c[11] = {}; linclr(c, 11); }, " <<<< Warning 2: Incorrect parameter in linclr!   ( 11)\n"},
      {[] { const int c[3] = {1, -4, -5}; linclr(c, 3); }, " <<<< Warning 2: Incorrect parameter in linclr!   ( -4)\n"},
      {[] { lincyc(31, 1); }, " <<<< Warning 2: Incorrect parameter in lincyc!   ( 31)\n"},
      {[] { lincyc(1, 8); }, " <<<< Warning 2: Incorrect parameter in lincyc!   ( 8)\n"},
      {[] { clrcyc(2, -1); }, " <<<< Warning 2: Incorrect parameter in clrcyc!   ( -1)\n"},
      {[] { inccrv(0); }, " <<<< Warning 2: Incorrect parameter in inccrv!   ( 0)\n"},
      {[] { circsp(10001); }, " <<<< Warning 2: Incorrect parameter in circsp!   ( 10001)\n"},
      {[] { linmod("ON", "FAST"); }, " <<<< Warning 2: Incorrect parameter in linmod!   (FAST)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(stdout_of(c.call), c.line);
  EXPECT_EQ(ctx->line_width, 1);
  EXPECT_EQ(ctx->line_colour_count, 0);
  // The verbs count slots from 1 and the array from 0. The last slot keeps its default, (30 - 1) %
  // 8 = 5.
  EXPECT_EQ(ctx->style_cycle[30 - 1], 5);
  EXPECT_EQ(ctx->curves_per_step, 1);
  // Level-0 settings refuse inside a plot.
  EXPECT_EQ(stdout_of([] { clrmod("FULL"); }), " <<<< Warning 3: Incorrect level in clrmod!   ( 1)\n");
}

TEST_F(LineSettings, DefaultsCyclesGapsAndReset) {
  // The unit is chosen before the plot starts, and the default circle step is then compared with
  // 10 divided by that unit's factor.
  units("POINTS");
  PlotContext* ctx = open("GKSV");
  EXPECT_EQ(ctx->line_cap, 2);
  EXPECT_EQ(ctx->line_join, 2);
  EXPECT_FLOAT_EQ(ctx->miter_limit, 2.0f);
  EXPECT_FLOAT_EQ(ctx->line_spacing, 1.5f);
  EXPECT_FLOAT_EQ(ctx->circle_step, 10.0f / ctx->units_factor);
  for (int i = 1; i <= 30; ++i) {
    EXPECT_EQ(ctx->style_cycle[i - 1], (i - 1) % 8) << i;
    EXPECT_EQ(ctx->colour_cycle[i - 1], ctx->named_colours[(i - 1) % 8]) << i;
  }
  lincyc(30, 2);
  clrcyc(9, 77);
  // One keyword restores both cycles: slot 30 returns to style 29 % 8 = 5 and slot 9 to named
  // colour 8 % 8 = 0.
  reset("LINC");
  EXPECT_EQ(ctx->style_cycle[29], 5);
  EXPECT_EQ(ctx->colour_cycle[8], ctx->named_colours[0]);

  gapcrv(1.5f);
  // Lower-case axis letters are accepted, and the gap set by gapcrv in entry 0 has to survive this
  // call.
  gapsiz(2.0f, "yz");
  EXPECT_EQ(ctx->curve_gap_on[0], 1);
  EXPECT_FLOAT_EQ(ctx->curve_gap[0], 1.5f);
  EXPECT_EQ(ctx->curve_gap_on[1], 1);
  EXPECT_EQ(ctx->curve_gap_on[2], 1);
  EXPECT_FLOAT_EQ(ctx->curve_gap[2], 2.0f);
  gapsiz(0, "reset");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ctx->curve_gap_on[i], 0);

  hidlin("ON");
  EXPECT_EQ(ctx->hidden_lines, 1);
  EXPECT_EQ(ctx->hidden_lines_init, 1);
  reset("NOHI");
  EXPECT_EQ(ctx->hidden_lines, 0);
  EXPECT_EQ(ctx->hidden_lines_init, 0);

  clpmod("RECT");
  EXPECT_EQ(ctx->clip_mode, 3);
  reset("CLPM");
  EXPECT_EQ(ctx->clip_mode, 0);

  const int colours[3] = {3, 0, 5};
  linclr(colours, 3);
  EXPECT_EQ(ctx->line_colour_count, 3);
  EXPECT_EQ(ctx->line_colour_seq[2], 5);
  licmod("ON", "SCALE");
  EXPECT_EQ(ctx->lic_scaled, 1);
  EXPECT_EQ(ctx->lic_fast, 1);
}

TEST_F(LineSettings, PlotSettingsReturnToTheirDefaultsAtVelini) {
  PlotContext* ctx = open("GKSV");
  linwid(7);
  lncap("CUT");
  lnmlt(4.0f);
  chncrv("BOTH");
  stdout_of([] { velfin(); });
  // clrmod is refused at level 1, so it has to wait until velfin has ended the plot.
  clrmod("FULL");
  lsechk("OFF");
  // The checks below still read through the pointer from the first open, so they rely on the
  // context outliving velfin.
  open("GKSV");
  EXPECT_EQ(ctx->line_width, 1);
  EXPECT_EQ(ctx->line_cap, 2);
  EXPECT_FLOAT_EQ(ctx->miter_limit, 2.0f);
  EXPECT_EQ(ctx->curve_change, 0);
  EXPECT_EQ(ctx->screen_colour_mode, 1);  // level-0 settings stay
  // OFF is stored as 1, so a nonzero value does not mean that the check is on.
  EXPECT_EQ(ctx->line_segment_check, 1);
}

}  // namespace
}  // namespace vk::test

// Defaults of a new context and of every plot, and reset with its keywords.
#include <cctype>
#include <cstring>
#include <string>

#include "core/kernel.h"
#include "settings/settings_support.h"

namespace vk {
namespace {

using test::FreshContext;
using test::stdout_of;

class Defaults : public FreshContext {};

TEST_F(Defaults, NewContextHasTheLevelZeroValues) {
  // At this point no page has been computed and qqdeflt has not run, so the values come from the
  // creation of the context alone.
  PlotContext* c = test::level0();
  EXPECT_EQ(c->file_mode, 0);
  EXPECT_EQ(c->file_name_separator, 0);
  EXPECT_EQ(c->file_number_form, 0);
  EXPECT_EQ(c->file_number_digits, 4);
  EXPECT_EQ(c->file_scale_mode, 0);
  EXPECT_EQ(c->cgm_version, 1);
  EXPECT_EQ(c->bmp_resolution, 2500);
  EXPECT_EQ(c->hpgl_mode, 0);
  EXPECT_EQ(c->gif_transparent, 0);
  EXPECT_EQ(c->image_format, 0);
  EXPECT_FLOAT_EQ(c->hw_scale_factor, 1.0f);
  EXPECT_EQ(c->scale_mode, 0);
  EXPECT_EQ(c->page_rotation, 0);
  // The page name and the two sizes belong together: a changed default page has to change all
  // three.
  EXPECT_STREQ(c->page_name, "DA4L");
  EXPECT_FLOAT_EQ(c->page_size_x, 2969.0f);
  EXPECT_FLOAT_EQ(c->page_size_y, 2099.0f);
}

// Values from the tables of the setting routines, not from the rows.
TEST_F(Defaults, EveryPlotStartsFromTheSameSettings) {
  PlotContext* c = test::plot_started();
  struct {
    const char* what;
    // Integer and float fields share one table as doubles. A 32-bit integer and a float both
    // convert to double without loss, so the exact comparison in the loop is valid.
    double got, want;
  } cases[] = {
      {"two_axes_only", double(c->two_axes_only), 0},
      {"axis_background", double(c->axis_background), -1},
      {"axis_centred", double(c->axis_centred), 0},
      {"frame_thickness", double(c->frame_thickness), 1},
      {"frame_colour", double(c->frame_colour), -1},
      {"grace_margin", double(c->grace_margin), -1},
      {"title_height", double(c->title_height), 0},
      {"axis_style", double(c->axis_style), 0},
      {"smith_kind", double(c->smith_kind), 0},
      {"origin_given", double(c->origin_given), 0},
      {"axis length x", double(c->axis_length[0]), 1980},
      {"axis length y", double(c->axis_length[1]), 1400},
      {"axis length z", double(c->axis_length[2]), 1400},
      {"axis x", double(c->axis_pos_x), 494},
      {"axis y", double(c->axis_pos_y), 1799},
      {"include_colours", double(c->include_colours), 0},
      {"image_transfer", double(c->image_transfer), 0},
      {"image_row_order", double(c->image_row_order), 0},
      {"image_size_set", double(c->image_size_set), 0},
      {"image_transparency", double(c->image_transparency), -1},
      {"hw_lines", double(c->hw_lines), 1},
      {"hw_shading", double(c->hw_shading), 1},
      {"screen_buffering", double(c->screen_buffering), 1},
      {"page_origin_bottom", double(c->page_origin_bottom), 0},
      {"page_origin_x", double(c->page_origin_x), 0},
      {"clip x2", double(c->clip_x2), 2969},
      {"clip y2", double(c->clip_y2), 2099},
      {"shading_pattern", double(c->shading_pattern), 0},
      {"protocol_mode", double(c->protocol_mode), 1},
      {"warnings_on", double(c->warnings_on), 1},
      {"check_notes", double(c->check_notes), 1},
      {"message_unit", double(c->message_unit), 6},
  };
  // The name is added to the message because the comparison by itself would print just two
  // numbers.
  for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
  // Covers the three axes with their four parts each, twelve colours in all, which must start at
  // -1.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(c->axis_ends[axis], 0);
    for (int part = 0; part < 4; ++part) EXPECT_EQ(c->axis_part_colour[axis][part], -1);
  }
}

TEST_F(Defaults, SettingsMadeBeforeVeliniAreReplaced) {
  PlotContext* c = test::level0();
  stdout_of([] {
    frame(5);
    htitle(50);
    errmod("PROT", "OFF");
  });
  // Shows that frame was accepted at level 0. Without this check, the 1 found after qqdeflt could
  // simply be a value that never changed.
  EXPECT_EQ(c->frame_thickness, 5);
  // The same three steps as for any started plot in these tests: page, level, defaults. The
  // settings above must come before them, or qqdeflt would have nothing to replace.
  test::compute_page(c);
  c->level = 1;
  qqdeflt(c);
  EXPECT_EQ(c->frame_thickness, 1);
  EXPECT_EQ(c->title_height, 0);
  EXPECT_EQ(c->protocol_mode, 1);
}

// The counterpart of the test above: qqdeflt must leave the file mode, the hardware scale and the
// image format alone. Adding one of these fields to its defaults would undo choices made before
// the plot begins.
TEST_F(Defaults, LevelZeroSettingsSurviveTheDefaults) {
  PlotContext* c = test::level0();
  filmod("VERS");
  hwscal(2.0f);
  imgfmt("RGB");
  test::compute_page(c);
  c->level = 1;
  qqdeflt(c);
  EXPECT_EQ(c->file_mode, 3);
  EXPECT_FLOAT_EQ(c->hw_scale_factor, 2.0f);
  EXPECT_EQ(c->image_format, 1);
}

TEST_F(Defaults, NaNModeMinusOneIsKept) {
  PlotContext* c = test::plot_started();
  // With 1 the mode is put back to 0, but -1 has to survive the same call. qqdeflt must therefore
  // look at the old value and cannot simply assign the default.
  c->nan_mode = 1;
  qqdeflt(c);
  EXPECT_EQ(c->nan_mode, 0);
  c->nan_mode = -1;
  qqdeflt(c);
  EXPECT_EQ(c->nan_mode, -1);
}

// The shading factor and shaded characters of one plot do not reach the
// next: pattern 16 is hatched 0.99999 x factor / units apart.
TEST_F(Defaults, ShadingFactorAndShadedCharactersLastOnePlot) {
  PlotContext* c = test::plot_started();
  EXPECT_FLOAT_EQ(c->shading_factor, 1.0f);
  // The factor must be set before shdpat, which works out the spacing when it is called. With
  // factor 3 the spacing is 2.99997 divided by the units factor.
  shdfac(3.0f);
  shdcha();
  shdpat(16);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 3.0f * 0.99999f / c->units_factor);
  EXPECT_EQ(c->shaded_characters, 1);
  qqdeflt(c);  // the next plot
  EXPECT_FLOAT_EQ(c->shading_factor, 1.0f);
  EXPECT_EQ(c->shaded_characters, 0);
  // The pattern is chosen again because the spacing is computed in that call; it must now be a
  // third of the earlier one.
  shdpat(16);
  EXPECT_FLOAT_EQ(c->hatch_spacing, 0.99999f / c->units_factor);
  // Sets the switch once more, since qqdeflt has just cleared it, so that reset with its own
  // keyword has something to undo.
  shdcha();
  reset("SHDC");
  EXPECT_EQ(c->shaded_characters, 0);
}

class Reset : public FreshContext {};

TEST_F(Reset, EveryKeywordIsAccepted) {
  test::plot_started();
  const char* keys[] = {
      "ALL",  "ANGL", "AUTR", "AX3L", "AXCL", "AXEN", "AXIS", "AXSL", "AXSP", "BARD", "BARG", "BARP",
      "BART", "BARW", "BASA", "CENT", "CHAA", "CHAS", "CHAW", "CHNC", "CHNP", "CIRC", "CLPB", "CLPM",
      "CLPW", "CLRC", "COLK", "COLO", "COLR", "CONC", "CONG", "CONM", "DIGI", "EUSH", "EXPZ", "FILB",
      "FILC", "FIXS", "FLAB", "FRAM", "FRME", "GAPC", "GRAC", "HEIG", "HNAM", "HTIT", "IANG", "IMGC",
      "INTA", "LABC", "LABD", "LABE", "LABJ", "LABP", "LABT", "LEGC", "LEGE", "LFTT", "LINC", "LINS",
      "LOGT", "MAPD", "MAPM", "MAPP", "MAPR", "MAPS", "MDFM", "MIXA", "MIXL", "KRLA", "KRLC", "KRLS",
      "MYLA", "NAMD", "NAME", "NEGL", "NEWM", "NOAR", "NOBA", "NOBG", "NOCH", "NOCL", "NOFI", "NOGR",
      "NOHI", "NOLI", "NUMF", "NUMO", "ORIG", "PATC", "PIEC", "PIEE", "PIEL", "PIEV", "POLC", "PROJ",
      "PSME", "RGTL", "RVYN", "SCAL", "SETB", "SETC", "SETE", "SETG", "SETM", "SETR", "SETS", "SHDC",
      "SHDP", "SHIE", "SHLS", "SMXA", "SPLM", "SURC", "SURS", "SURV", "SYMR", "THKC", "TICK", "TICL",
      "TICP", "TIMO", "TITL", "UNIT", "VIEW", "VKXB", "VKYB", "VKYT", "WIDB", "WIND", "WINM", "WINS",
      "ZSCA"};
  // Guards the list itself: a keyword dropped or added by accident stops the test here. A new
  // keyword in reset needs a new entry and a higher number.
  ASSERT_EQ(sizeof keys / sizeof keys[0], 133u);
  for (const char* k : keys) {
    std::string lower = k;
    // tolower is defined for values of unsigned char and EOF, hence the inner cast. Passing the
    // keywords in lower case also shows that reset ignores case.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(stdout_of([&] { reset(lower.c_str()); }), "") << k;
  }
}

TEST_F(Reset, UnknownKeywordsAreCutAndReported) {
  test::plot_started();
  // The argument is turned to upper case and cut to four characters before it is looked up and
  // reported. "ALLOW" becomes "ALLO", which is not "ALL"; "TIT" is too short to match "TITL"; and
  // the trailing blank in "all " counts as a character.
  struct {
    const char* arg;
    const char* line;
  } cases[] = {
      {"ALLOW", " <<<< Warning 2: Incorrect parameter in reset!   (ALLO)\n"},
      {"TIT", " <<<< Warning 2: Incorrect parameter in reset!   (TIT)\n"},
      {"all ", " <<<< Warning 2: Incorrect parameter in reset!   (ALL )\n"},
  };
  for (const auto& k : cases) EXPECT_EQ(stdout_of([&] { reset(k.arg); }), k.line) << k.arg;
}

TEST_F(Reset, KeywordRestoresOnlyItsRoutine) {
  PlotContext* c = test::plot_started();
  // Five settings are changed first and then restored one at a time. After "FRAM" the title height
  // must still be 70, which shows that the keyword left the other routine's value alone.
  frame(4);
  htitle(70);
  axends("NOLA", "XY");
  grace(5);
  axslen(800, 600);
  reset("FRAM");
  EXPECT_EQ(c->frame_thickness, 1);
  EXPECT_EQ(c->title_height, 70);
  reset("axen");
  EXPECT_EQ(c->axis_ends[0], 0);
  EXPECT_EQ(c->axis_ends[1], 0);
  reset("GRAC");
  EXPECT_EQ(c->grace_margin, -1);
  // The lengths return to 1980 and 1400, the same values that a started plot has.
  reset("AXSL");
  EXPECT_EQ(c->axis_length[0], 1980);
  EXPECT_EQ(c->axis_length[1], 1400);
  reset("HTIT");
  EXPECT_EQ(c->title_height, 0);
}

TEST_F(Reset, AllRunsTheDefaultsRoutine) {
  PlotContext* c = test::plot_started();
  frame(3);
  // Calls the kernel routine directly, so the pattern to be undone does not depend on the checks
  // in shdpat.
  qqshdpat(c, 5);
  reset("all");
  EXPECT_EQ(c->frame_thickness, 1);
  EXPECT_EQ(c->shading_pattern, 0);
}

TEST_F(Reset, ShadingPatternAndClipWindow) {
  PlotContext* c = test::plot_started();
  // Pattern 12 has type 4, so reset must restore the values derived from the pattern as well as
  // its number.
  qqshdpat(c, 12);
  reset("SHDP");
  EXPECT_EQ(c->shading_pattern, 0);
  EXPECT_EQ(c->pattern_type, 0);
  // The window is written straight into the context. reset must open it to the full page, 2969 by
  // 2099, and also clear the border.
  c->clip_x1 = 10;
  c->clip_x2 = 100;
  c->clip_border = 1;
  reset("CLPW");
  EXPECT_EQ(c->clip_x1, 0);
  EXPECT_EQ(c->clip_x2, 2969);
  EXPECT_EQ(c->clip_y2, 2099);
  EXPECT_EQ(c->clip_border, 0);
}

}  // namespace
}  // namespace vk

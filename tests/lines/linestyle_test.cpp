// Line styles, colour keywords, the page border, areaf and the clip window
// routines.
#include <string>

#include "raster/device_record.h"
#include "lines_fixture.h"
#include "raster/colour.h"
#include "pen/pen.h"

namespace vk::test {
namespace {

// Each test sets state through a public style, colour, fill or clip routine, then checks the plot
// context's fields, the paths replayed from the recording device's log, or both. Setup gives every
// test a newly started plot at level 1, so they don't depend on each other's order. Lines drawn
// with qqmove and qqdraw are flushed before the log is read. Refused calls are checked by their
// printed warning and, in several tests, by state that must stay as it was.
class StyleTest : public LinesTest {
 protected:
  // The lengths start at index 1 of dash_lengths, which is why a restarted pattern has dash_pos 1.
  // With dash_count 4 this copies entries 1 to 4.
  std::vector<int> pattern() const {
    return std::vector<int>(ctx->dash_lengths + 1, ctx->dash_lengths + 1 + ctx->dash_count);
  }
};

TEST_F(StyleTest, StylesInPlotUnits) {
  struct Case {
    int style;
    float units;
    std::vector<int> lengths;
  } cases[] = {
      {0, 1, {1}},
      {1, 1, {1, 10}},
      {2, 1, {10, 10}},
      {3, 1, {30, 15, 10, 15}},
      {4, 1, {1, 15, 15, 15}},
      {5, 1, {20, 15}},
      {6, 1, {1, 20}},
      {7, 1, {30, 20}},
      {1, 2.54f, {1, 4}},               // inch: trunc(1/2.54 + 0.5), trunc(10/2.54 + 0.5)
      {3, 2.54f, {12, 6, 4, 6}},
      {1, 3, {1, 3}},                   // 1/3 rounds to 0 and becomes 1
  };
  for (const Case& c : cases) {
    // The factor must be set before lintyp, which stores lengths already converted to plot units.
    // Style 3 at 2.54 turns 30, 15, 10 into trunc(12.31), trunc(6.41), trunc(4.44): 12, 6, 4.
    ctx->units_factor = c.units;
    lintyp(c.style);
    EXPECT_EQ(pattern(), c.lengths) << "style " << c.style << " units " << c.units;
    EXPECT_EQ(ctx->line_style, c.style);
    EXPECT_EQ(ctx->dash_pos, 1);
    EXPECT_EQ(ctx->dash_gap, 0);
    EXPECT_FLOAT_EQ(ctx->dash_remaining, static_cast<float>(c.lengths[0]));
  }
}

TEST_F(StyleTest, PresetsSelectTheirStyle) {
  void (*const presets[])() = {solid, dot, dash, chndsh, chndot, dashm, dotl, dashl};
  // A preset's index in the array is the style number it must select, so the array order matters.
  for (int i = 7; i >= 0; --i) {
    presets[i]();
    EXPECT_EQ(ctx->line_style, i);
  }
}

TEST_F(StyleTest, RefusedPatternsChangeNothing) {
  lintyp(2);
  const auto before = pattern();
  EXPECT_TRUE(contains(stdout_of([] { lintyp(8); }), "Warning 2: Incorrect parameter in lintyp"));
  // One zero spoils the whole pattern, although 5 and 3 are valid.
  const int with_zero[] = {5, 0, 3};
  EXPECT_TRUE(contains(stdout_of([&] { myline(with_zero, 3); }), "in myline!   ( 0)"));
  // Every length here is valid, so only the count of eleven can cause the refusal, and the warning
  // prints that count.
  const int eleven[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_TRUE(contains(stdout_of([&] { myline(eleven, 11); }), "in myline!   ( 11)"));
  EXPECT_EQ(pattern(), before);
  EXPECT_EQ(ctx->line_style, 2);
}

TEST_F(StyleTest, UserPatternRestartsButKeepsColourCycle) {
  // These values differ from the restart state, so the checks below can tell a reset from a field
  // left alone.
  ctx->line_colour_count = 2;
  ctx->dash_pos = 2;
  ctx->dash_gap = 1;
  const int lengths[] = {7, 3, 2};
  myline(lengths, 3);
  EXPECT_EQ(pattern(), (std::vector<int>{7, 3, 2}));
  EXPECT_EQ(ctx->dash_pos, 1);
  EXPECT_EQ(ctx->dash_gap, 0);
  EXPECT_EQ(ctx->line_colour_count, 2);
  ctx->line_colour_count = 0;
}

TEST_F(StyleTest, DashesInInchUnits) {
  ctx->units_factor = 2.54f;
  lintyp(2);  // 10, 10 tenths of a millimetre: 4, 4 plot units
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 18, 0);
  qqflush(ctx);
  const auto p = paths();
  // Dashes and gaps of 4 alternate from 0, and the third dash is cut at the line's end, 2 units
  // into its 4.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], (Path{{0, 0}, {4, 0}}));
  EXPECT_EQ(p[1], (Path{{8, 0}, {12, 0}}));
  EXPECT_EQ(p[2], (Path{{16, 0}, {18, 0}}));
}

TEST_F(StyleTest, ColourKeywords) {
  ctx->named_colours[1] = explicit_colour(255, 0, 0);
  color("red");
  ASSERT_FALSE(RecordingDevice::log.empty());
  EXPECT_EQ(ctx->current_colour, explicit_colour(255, 0, 0));
  color("GRAY");
  EXPECT_EQ(ctx->current_colour, explicit_colour(128, 128, 128));
  ctx->background_colour = explicit_colour(255, 255, 255);
  color("BLACK");
  // Written directly, so HALF starts from known black and the 128 left by GRAY can't pass for its
  // result. Halfway to the white background is 127.5, expected as 128.
  ctx->current_colour = explicit_colour(0, 0, 0);
  color("HALF");
  EXPECT_EQ(ctx->current_colour, explicit_colour(128, 128, 128));
  const std::int32_t before = ctx->current_colour;
  EXPECT_TRUE(contains(stdout_of([] { color("PURPLE"); }), "Warning 2"));
  EXPECT_EQ(ctx->current_colour, before);
}

TEST_F(StyleTest, PageBorderIgnoresOriginAndPattern) {
  ctx->page_origin_x = 100;
  ctx->page_origin_y = 50;
  lintyp(2);
  pagera();
  qqflush(ctx);
  const float w = static_cast<float>(ctx->page_width), h = static_cast<float>(ctx->page_height);
  const auto p = paths();
  // A dashed border would give many paths, and an applied origin would start it at (100, 50).
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0], (Path{{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}}));
  ctx->page_origin_x = ctx->page_origin_y = 0;
}

TEST_F(StyleTest, AreafOutlineThenFill) {
  RecordingDevice::install(ctx, true);
  ctx->area_outline = 1;
  ctx->pattern_type = 1;
  ctx->shading_pattern = 16;
  ctx->hw_shading = 1;
  const int xs[] = {10, 100, 100, 10}, ys[] = {10, 10, 80, 80};
  areaf(xs, ys, 4);
  const auto& log = RecordingDevice::log;
  const auto fill = std::find_if(log.begin(), log.end(), [](auto& p) { return p.kind == Primitive::kFill; });
  ASSERT_NE(fill, log.end());
  // The fill counts the four corners as passed, while the outline path below has a fifth point
  // that closes it.
  EXPECT_EQ(fill->value, 4);
  const auto p = paths();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], (Path{{10, 10}, {100, 10}, {100, 80}, {10, 80}, {10, 10}}));
  const auto first_move = std::find_if(log.begin(), log.end(), [](auto& q) { return q.kind == Primitive::kMove; });
  // Both iterators point into the same log, so the smaller offset means the outline was sent
  // first.
  EXPECT_LT(first_move - log.begin(), fill - log.begin());

  // Outline off: the fill alone.
  RecordingDevice::log.clear();
  ctx->area_outline = 0;
  areaf(xs, ys, 4);
  EXPECT_TRUE(paths().empty());
  ASSERT_EQ(RecordingDevice::log.size(), 1u);
  ctx->area_outline = 1;
}

TEST_F(StyleTest, AreafOfOnePointAndBadCounts) {
  const int xs[] = {40, 40, 40}, ys[] = {30, 30, 30};
  ctx->area_outline = 1;
  ctx->pattern_type = 0;
  areaf(xs, ys, 3);
  qqflush(ctx);
  // Coinciding points still leave a mark, a line of zero length, but only while the outline is on.
  EXPECT_EQ(paths(), (std::vector<Path>{{{40, 30}, {40, 30}}}));
  RecordingDevice::log.clear();
  ctx->area_outline = 0;
  areaf(xs, ys, 3);
  qqflush(ctx);
  EXPECT_TRUE(RecordingDevice::log.empty());
  ctx->area_outline = 1;
  EXPECT_TRUE(contains(stdout_of([&] { areaf(xs, ys, 0); }), "Warning 2"));
  // More points than the fixed storage holds.
  std::vector<int> bx, by;
  for (int i = 0; i < 20; ++i) {
    bx.push_back(100 + (i % 2) * 50);
    by.push_back(100 + i * 5);
  }
  areaf(bx.data(), by.data(), 20);
  qqflush(ctx);
  ASSERT_EQ(paths().size(), 1u);
  // Twenty points plus the closing one: none may be lost when the count outgrows the fixed
  // storage.
  EXPECT_EQ(paths()[0].size(), 21u);
}

TEST_F(StyleTest, ClipWindow) {
  const int x1 = ctx->clip_x1, x2 = ctx->clip_x2;
  EXPECT_TRUE(contains(stdout_of([] { clpwin(10, 10, 0, 50); }), "in clpwin!   ( 0)"));
  EXPECT_TRUE(contains(stdout_of([] { clpwin(-5, 10, 10, 50); }), "in clpwin!   ( -5)"));
  // The window would start 5 units before the right edge and be 10 wide, so it runs off the page.
  EXPECT_TRUE(contains(stdout_of([&] { clpwin(ctx->page_width - 5, 0, 10, 10); }), "Warning 2"));
  EXPECT_EQ(ctx->clip_x1, x1);
  EXPECT_EQ(ctx->clip_x2, x2);
  clpwin(10, 20, 100, 50);
  EXPECT_EQ(ctx->clip_x1, 10);
  EXPECT_EQ(ctx->clip_y1, 20);
  // Both edges belong to the window, so the far one is start plus size minus 1: 10 + 100 - 1 = 109
  // and 20 + 50 - 1 = 69.
  EXPECT_EQ(ctx->clip_x2, 109);
  EXPECT_EQ(ctx->clip_y2, 69);
  EXPECT_EQ(ctx->clip_border, 1);
  qqmove(ctx, 0, 30);
  qqdraw(ctx, 500, 30);
  qqflush(ctx);
  EXPECT_EQ(paths(), (std::vector<Path>{{{10, 30}, {109, 30}}}));

  // clpbor "PAGE" makes the whole page the window again.
  ctx->level = 2;
  clpbor("PAGE");
  EXPECT_EQ(ctx->clip_x1, 0);
  // Here the far edge is the page size itself, without the minus 1 of clpwin.
  EXPECT_EQ(ctx->clip_x2, ctx->page_width);
  EXPECT_EQ(ctx->clip_y2, ctx->page_height);
  EXPECT_EQ(ctx->clip_border, 0);
  ctx->level = 1;
  EXPECT_TRUE(contains(stdout_of([] { clpbor("PAGE"); }), "Warning 3"));
}

}  // namespace
}  // namespace vk::test

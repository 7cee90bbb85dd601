// Scan fill: span lists of small polygons, the hatch phases, the sorting
// helpers and the failure paths.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pen/scanfill.h"
#include "raster/depth_raster.h"
#include "support/fresh_context.h"

namespace vk {
namespace {

using test::FreshContext;
using test::stdout_of;

// Runs small polygons through the scan fill routines qqscnfil and qqhatch and compares the lines
// they hand to a callback with lists worked out by hand. The callbacks are plain functions without
// a user pointer, so they reach the collecting vector through a global, which the wrappers fill()
// and hatch() set before the call and clear after it. Tests that set hatch or axis state write it
// into the current context before filling. The sorting and intersection helpers are called
// directly at the end and need no context.
struct Span {
  float y, x_high, x_low;
  int skipping;
  bool operator==(const Span& o) const {
    return y == o.y && x_high == o.x_high && x_low == o.x_low && skipping == o.skipping;
  }
};

// Points at a local vector of fill() while the fill runs and is null otherwise; record() does not
// check it.
std::vector<Span>* g_spans = nullptr;

// Receives the two ends of one span, the high x first. The skip flag is read from the context
// during the call, because it belongs to the line being reported.
void record(PlotContext* ctx, const float* xs, const float* ys) {
  EXPECT_EQ(ys[0], ys[1]);
  g_spans->push_back({ys[0], xs[0], xs[1], ctx->hatch_skipping});
}

class ScanFill : public FreshContext {
 protected:
  // The text printed while a context is obtained is swallowed here, so it does not mix with the
  // test output.
  PlotContext* ctx() {
    if (PlotContext* c = qqcurctx()) return c;
    PlotContext* c = nullptr;
    stdout_of([&] { c = qqctxany("test"); });
    return c;
  }
  // Both chains get one entry more than they have items, since the sorted lists keep their head in
  // the extra last entry. cap limits the crossings one scan line may have.
  std::vector<Span> fill(std::vector<float> x, std::vector<float> y, float step, int cap = 100) {
    std::vector<Span> spans;
    g_spans = &spans;
    std::vector<std::uint32_t> vchain(x.size() + 1), cchain(cap + 1);
    std::vector<float> cross(cap);
    qqscnfil(ctx(), static_cast<int>(x.size()), x.data(), y.data(), step, static_cast<int>(vchain.size()),
             vchain.data(), cap, cross.data(), static_cast<int>(cchain.size()), cchain.data(), record);
    g_spans = nullptr;
    return spans;
  }
};

TEST_F(ScanFill, SquareGivesLinesZeroToNine) {
  const auto spans = fill({0, 10, 10, 0}, {0, 0, 10, 10}, 1);
  ASSERT_EQ(spans.size(), 10u);
  // The line on the bottom edge (y = 0) is filled and the one on the top edge (y = 10) is not, so
  // squares stacked on each other do not both draw the shared line.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(spans[i], (Span{float(i), 10, 0, 0})) << i;
  EXPECT_EQ(ctx()->scan_fill_active, 0);
}

TEST_F(ScanFill, NegativeCoordinates) {
  // ymin -3.5: the first line is trunc(-3.5 - 0.5) = -4, which has no crossing.
  const auto spans = fill({-6, -2, -2, -6}, {-3.5f, -3.5f, -1.5f, -1.5f}, 1);
  const std::vector<Span> want = {{-3, -2, -6, 0}, {-2, -2, -6, 0}};
  EXPECT_EQ(spans, want);
}

TEST_F(ScanFill, VertexOnAScanLineCountsOnce) {
  // A diamond: its top corner meets line 0 with two equal crossings (which
  // cancel), its side corners lie on line 5 and count once each.
  const auto spans = fill({5, 10, 5, 0}, {0, 5, 10, 5}, 5);
  const std::vector<Span> want = {{5, 10, 0, 0}};
  EXPECT_EQ(spans, want);
}

TEST_F(ScanFill, SpikeTouchingTheLineGivesNoZeroSpan) {
  // A square with a notch whose tip (5, 4) lies on line 4.
  const auto spans = fill({0, 10, 10, 5, 0}, {10, 10, 0, 4, 0}, 4);
  const std::vector<Span> want = {{4, 10, 0, 0}, {8, 10, 0, 0}};
  EXPECT_EQ(spans, want);
}

TEST_F(ScanFill, HatchPhaseOfTwoDrawnThreeSkipped) {
  PlotContext* c = ctx();
  c->pattern_type = 2;
  c->hatch_drawn_lines = 2;
  c->hatch_skipped_lines = 3;
  const auto spans = fill({0, 10, 10, 0}, {0, 0, 9, 9}, 1);
  ASSERT_EQ(spans.size(), 9u);
  // Skipped lines are still reported, with the flag set. The cycle is five lines long but starts
  // inside the drawn run: one drawn line, three skipped, then two drawn and three skipped.
  const int want[] = {0, 1, 1, 1, 0, 0, 1, 1, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(spans[i].skipping, want[i]) << i;
}

TEST_F(ScanFill, TooManyCrossingsStopsWithWarning26) {
  // A saw whose five low corners give ten crossings on line 1.
  std::vector<float> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 0};
  std::vector<float> y = {0, 10, 0, 10, 0, 10, 0, 10, 0, 20, 20};
  // The context is made beforehand, so that fill() does not create it, with a capture of its own,
  // inside the capture below.
  ctx();
  std::string out = stdout_of([&] { fill(x, y, 1, 4); });
  EXPECT_NE(out.find("Warning 26"), std::string::npos) << out;
  // One more than the four crossings there is room for.
  EXPECT_NE(out.find("( 5)"), std::string::npos) << out;
  EXPECT_EQ(ctx()->scan_fill_active, 0);
}

TEST_F(ScanFill, BadInputReturnsAtOnce) {
  EXPECT_TRUE(fill({0, 10, 10, 0}, {0, 0, 10, 10}, 0).empty());
  EXPECT_TRUE(fill({0, 10, 10, 0}, {0, 0, 10, 10}, -1).empty());
  EXPECT_TRUE(fill({0, NAN, 10, 0}, {0, 0, 10, 10}, 1).empty());
  EXPECT_TRUE(fill({0, 10, 10, 0}, {0, 0, INFINITY, 10}, 1).empty());
  EXPECT_TRUE(fill({}, {}, 1).empty());
  // Huge coordinates: the scan line stops advancing and the fill ends.
  const auto spans = fill({0, 10, 10, 0}, {1e30f, 1e30f, 2e30f, 2e30f}, 1);
  // Near 1e30 neighbouring floats are about 7.6e22 apart, so adding a step of 1 leaves the line
  // where it was.
  EXPECT_LE(spans.size(), 1u);
  EXPECT_EQ(ctx()->scan_fill_active, 0);
}

// qqhatch draws through a pen; the test pen records the segments.
struct Segment {
  float x1, x2, y;
  bool operator==(const Segment& o) const { return x1 == o.x1 && x2 == o.x2 && y == o.y; }
};
std::vector<Segment>* g_segments = nullptr;
// The x where the next segment starts; the y of a move is dropped, as the draw brings its own.
float g_pen_x = 0;
void pen_move(PlotContext*, float x, float) { g_pen_x = x; }
void pen_draw(PlotContext*, float x, float y) {
  g_segments->push_back({g_pen_x, x, y});
  g_pen_x = x;
}
constexpr HatchPen kRecorder = {pen_move, pen_draw};

// The polygons lie one after another in x and y, counts giving the vertices of each. Every polygon
// gets its own stretch of vchain, n + 20 entries long, and sizes tells qqhatch how long each is.
// Mode 0 fills inside the polygons, mode 1 outside them.
std::vector<Segment> hatch(PlotContext* c, int mode, std::vector<float> x, std::vector<float> y,
                           std::vector<int> counts, float step, const HatchOutline* outline = nullptr) {
  std::vector<Segment> segments;
  g_segments = &segments;
  std::vector<int> sizes;
  int links = 0;
  for (int n : counts) {
    sizes.push_back(n + 20);
    links += n + 20;
  }
  std::vector<std::uint32_t> vchain(links), cchain(110);
  std::vector<float> cross(100);
  qqhatch(c, mode, x.data(), y.data(), counts.data(), static_cast<int>(counts.size()), step, vchain.data(),
          sizes.data(), 100, cross.data(), 110, cchain.data(), &kRecorder, outline);
  g_segments = nullptr;
  return segments;
}

TEST_F(ScanFill, HatchSquareWithHoleFillsAFrame) {
  PlotContext* c = ctx();
  const auto segs = hatch(c, 0, {0, 10, 10, 0, 3, 7, 7, 3}, {0, 0, 10, 10, 3, 3, 7, 7}, {4, 4}, 2);
  // Lines at -1, 1, 3, ..., 9: lines 3 and 5 cross the hole.
  const std::vector<Segment> want = {{10, 0, 1}, {3, 0, 3}, {10, 7, 3}, {3, 0, 5},
                                     {10, 7, 5}, {10, 0, 7}, {10, 0, 9}};
  EXPECT_EQ(segs, want);
  EXPECT_EQ(c->scan_fill_active, 0);
}

TEST_F(ScanFill, HatchTwoSquaresSharingAnEdgeFillAsOne) {
  PlotContext* c = ctx();
  const auto segs = hatch(c, 0, {0, 5, 5, 0, 5, 10, 10, 5}, {0, 0, 4, 4, 0, 0, 4, 4}, {4, 4}, 2);
  // The shared edge gives two equal crossings at x = 5, which cancel and leave one unbroken
  // segment.
  const std::vector<Segment> want = {{10, 0, 1}, {10, 0, 3}};
  EXPECT_EQ(segs, want);
}

TEST_F(ScanFill, HatchStartsHalfAStepBelowTheLowestPoint) {
  PlotContext* c = ctx();
  const auto segs = hatch(c, 0, {0, 10, 10, 0}, {10.3f, 10.3f, 12, 12}, {4}, 1);
  ASSERT_FALSE(segs.empty());
  EXPECT_FLOAT_EQ(segs[0].y, 10.8f);  // 9.8 meets nothing; 10.8 is inside
}

TEST_F(ScanFill, HatchOutsideFillsTheAxisArea) {
  PlotContext* c = ctx();
  // The area extends from y = 10 towards smaller y, by 4 to y = 6; the lines start half a step
  // before it, at 5.
  c->axis_pos_x = 0;
  c->axis_pos_y = 10;
  c->axis_length[0] = 10;
  c->axis_length[1] = 4;
  const auto segs = hatch(c, 1, {4, 6, 6, 4}, {7, 7, 9, 9}, {4}, 2);
  // Lines 5, 7, 9, 11: 7 crosses the square.
  const std::vector<Segment> want = {{0, 10, 5}, {0, 4, 7}, {6, 10, 7}, {0, 10, 9}, {0, 10, 11}};
  EXPECT_EQ(segs, want);
}

TEST_F(ScanFill, HatchOutsideWithinAMapOutline) {
  PlotContext* c = ctx();
  c->axis_pos_x = 0;
  c->axis_pos_y = 20;
  c->axis_length[0] = 20;
  c->axis_length[1] = 20;
  // A diamond of a world map's outline round a square of land: the sea's
  // lines run from the diamond's left side to its right, leave out the
  // land, and lines that miss the diamond draw nothing.
  const float ox[] = {10, 20, 10, 0}, oy[] = {0, 10, 20, 10};
  const HatchOutline diamond = {ox, oy, 4};
  const auto segs = hatch(c, 1, {8, 12, 12, 8}, {8, 8, 12, 12}, {4}, 2, &diamond);
  // Lines -1, 1, ..., 21: -1 and 21 miss the diamond; 9 and 11 cross the land.
  const std::vector<Segment> want = {{9, 11, 1},  {7, 13, 3},   {5, 15, 5},  {3, 17, 7},  {1, 8, 9},  {12, 19, 9},
                                     {1, 8, 11}, {12, 19, 11}, {3, 17, 13}, {5, 15, 15}, {7, 13, 17}, {9, 11, 19}};
  ASSERT_EQ(segs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The x ends come from intersections with sloping edges and may be rounded; the y values are
    // whole numbers and must match exactly.
    EXPECT_NEAR(segs[i].x1, want[i].x1, 1e-4) << i;
    EXPECT_NEAR(segs[i].x2, want[i].x2, 1e-4) << i;
    EXPECT_EQ(segs[i].y, want[i].y) << i;
  }
}

TEST(SortHelpers, SortixIsStable) {
  const float v[] = {3, 1, 2, 1, 3, 0};
  std::uint32_t chain[7];
  qqsortix(v, 6, chain, 7);
  std::vector<int> order;
  // The chain is a linked list of 1-based indices: the last entry holds the first element, chain[e
  // - 1] the one after e, and 0 ends it. Equal values keep their input order, so 2 comes before 4
  // and 1 before 5.
  for (std::uint32_t e = chain[6]; e != 0; e = chain[e - 1]) order.push_back(static_cast<int>(e));
  EXPECT_EQ(order, (std::vector<int>{6, 2, 4, 3, 1, 5}));
  std::uint32_t two[3];
  const float pair[] = {2, 1};
  qqsortix(pair, 2, two, 3);
  EXPECT_EQ(two[2], 2u);
  EXPECT_EQ(two[1], 1u);
  EXPECT_EQ(two[0], 0u);
  std::uint32_t one[2];
  qqsortix(v, 1, one, 2);
  EXPECT_EQ(one[1], 1u);
  EXPECT_EQ(one[0], 0u);
}

TEST(SortHelpers, Sort3) {
  struct {
    std::int32_t y[3];
    // Expected indices of the lowest, middle and highest value. The cases cover three equal values
    // and all six orders of distinct ones; {3, 1, 2} gives 1, 2, 0.
    int l, m, h;
  } cases[] = {{{5, 5, 5}, 2, 1, 0}, {{1, 2, 3}, 0, 1, 2}, {{3, 1, 2}, 1, 2, 0}, {{3, 1, 5}, 1, 0, 2},
               {{3, 1, 0}, 2, 1, 0}, {{1, 3, 2}, 0, 2, 1}, {{1, 3, 0}, 2, 0, 1}};
  for (const auto& k : cases) {
    int l, m, h;
    qqsort3(k.y, &l, &m, &h);
    EXPECT_EQ(l, k.l);
    EXPECT_EQ(m, k.m);
    EXPECT_EQ(h, k.h);
  }
}

TEST(SortHelpers, LineIntersection) {
  float x, y;
  const float ax[] = {0, 10}, ay[] = {0, 10}, bx[] = {0, 10}, by[] = {10, 0};
  ASSERT_EQ(qqlinint(ax, ay, bx, by, &x, &y), 1);
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_FLOAT_EQ(y, 5);
  // The slopes 1 and 1.0005 count as parallel, although both lines pass through (0, 0).
  const float cx[] = {0, 1}, cy[] = {0, 1.0005f};
  EXPECT_EQ(qqlinint(ax, ay, cx, cy, &x, &y), 0);
  const float vx[] = {3, 3}, vy[] = {0, 1};
  ASSERT_EQ(qqlinint(ax, ay, vx, vy, &x, &y), 1);
  // The crossing at y = 3 lies beyond the second segment, which ends at y = 1: the points define
  // endless lines.
  EXPECT_FLOAT_EQ(y, 3);
  ASSERT_EQ(qqlinint(vx, vy, bx, by, &x, &y), 1);
  EXPECT_FLOAT_EQ(y, 7);
  EXPECT_EQ(qqlinint(vx, vy, vx, vy, &x, &y), 0);
}

}  // namespace
}  // namespace vk

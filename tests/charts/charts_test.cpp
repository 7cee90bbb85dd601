// Legends, bar graphs and pie charts drawn to the recording device: the
// legend's size and the place of its samples, the faces of bars, the
// angles, offsets and label gaps of pie segments, and the warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot2d/plot2d.h"
#include "plot2d/user_fixture.h"

namespace vk::test {
namespace {

using Points = std::vector<std::pair<float, float>>;

class Charts : public UserPlot {
 protected:
  void SetUp() override {
    UserPlot::SetUp();
    RecordingDevice::install(ctx, true);
    height(30);
    frame(0);
    linesp(1.5f);
  }
  // The device fills received, each as its polygon.
  std::vector<Points> fills() {
    qqflush(ctx);
    std::vector<Points> out;
    for (const Primitive& p : RecordingDevice::log)
      if (p.kind == Primitive::kFill) out.push_back(p.points);
    return out;
  }
  // Legend lines 1..7 recorded with the pen as it is (solid lines).
  void curve_like_entries() {
    for (int n = 1; n <= 7; ++n) qqlegrec(ctx, n);
  }
  float ox() const { return static_cast<float>(ctx->page_origin_x); }
  float oy() const { return static_cast<float>(ctx->page_origin_y); }
};

std::string warning(int code, const std::string& text, const char* routine, const std::string& param = "") {
  return " <<<< Warning " + std::to_string(code) + ": " + text + " in " + routine + "!" +
         (param.empty() ? "" : "   (" + param + ")") + "\n";
}

// ---- legends --------------------------------------------------------------

// The size of a legend worked out from the measures of the legend's
// layout, with the text widths measured by nlmess.
struct Expected {
  int w, h;
};

Expected expected_size(const std::vector<std::vector<std::string>>& columns, int h, float s, float patt, float marg,
                       float hspa, float dist, const char* title, int frame_t, bool half_sample = false) {
  // A factor in character heights, or minus a size in plot units.
  const auto size = [h](float f) { return f >= 0 ? static_cast<int>(h * f) : static_cast<int>(-f); };
  const int L = size(patt) / (half_sample ? 2 : 1);
  const int M = marg >= 0 ? static_cast<int>(s * marg * h) : static_cast<int>(-marg);
  const int G = size(dist), C = size(hspa), P = static_cast<int>(h * s);
  int block = 0;
  std::size_t rows = 0;
  for (const auto& col : columns) {
    int cw = 0;
    for (const auto& t : col) cw = std::max(cw, nlmess(t.c_str()));
    block += cw;
    rows = std::max(rows, col.size());
  }
  const int n = static_cast<int>(columns.size());
  block += (n - 1) * C + n * (G + L);
  int w = block + 2 * M;
  const int tw = title[0] ? nlmess(title) : 0;
  if (tw > w) w = 2 * M + tw;
  int hh = title[0] ? static_cast<int>(s * 1.5f * h) : 0;
  hh += static_cast<int>(rows - 1) * P + h + 2 * M;
  if (frame_t > 0) w += 2 * frame_t, hh += 2 * frame_t;
  return {w, hh};
}

TEST_F(Charts, LegendSizeFollowsLayoutAndFactors) {
  system();
  curve_like_entries();
  char buf[7 * 20];
  const std::vector<std::string> t = {"sine", "cosine wave", "x", "tangent", "a", "bb", "ccc"};
  const auto fill = [&] {
    for (int i = 0; i < 7; ++i) leglin(buf, t[i].c_str(), i + 1);
  };
  legini(buf, 7, 20);
  fill();
  Expected e = expected_size({t}, 30, 1.5f, 4, 0.5f, 2, 1, "Legende", 0);
  EXPECT_EQ(nxlegn(buf), e.w);
  EXPECT_EQ(nylegn(buf), e.h);
  EXPECT_EQ(ctx->legend_max_width, e.w);  // leglin saw the whole legend last

  // Absolute margin and gap, no title, a frame of 3.
  legval(-30, "MARG");
  legval(-7, "DIST");
  legtit("");
  frame(3);
  e = expected_size({t}, 30, 1.5f, 4, -30, 2, -7, "", 3);
  EXPECT_EQ(nxlegn(buf), e.w);
  EXPECT_EQ(nylegn(buf), e.h);
  frame(0);
}

TEST_F(Charts, TableLegendFillsColumnsFirst) {
  system();
  curve_like_entries();
  char buf[7 * 8];
  const std::vector<std::string> t = {"one", "two", "three", "four", "five", "six", "seven"};
  legtyp("TABL");
  legini(buf, 7, 8);
  for (int i = 0; i < 7; ++i) leglin(buf, t[i].c_str(), i + 1);
  // Three columns of three rows: 1-3, 4-6 and 7.
  const Expected by_columns =
      expected_size({{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, {t[6]}}, 30, 1.5f, 4, 0.5f, 2, 1, "Legende", 0);
  EXPECT_EQ(nxlegn(buf), by_columns.w);
  EXPECT_EQ(nylegn(buf), by_columns.h);
  legtbl(3, "HORI");
  const Expected by_rows =
      expected_size({{t[0], t[3], t[6]}, {t[1], t[4]}, {t[2], t[5]}}, 30, 1.5f, 4, 0.5f, 2, 1, "Legende", 0);
  EXPECT_EQ(nxlegn(buf), by_rows.w);
  EXPECT_EQ(nylegn(buf), by_rows.h);
}

TEST_F(Charts, LegendEntriesOnOneRowAndSubLines) {
  system();
  curve_like_entries();
  char buf[3 * 12];
  legtyp("HORI");
  legini(buf, 3, 12);
  leglin(buf, "left", 1);
  leglin(buf, "mid", 2);
  leglin(buf, "right", 3);
  Expected e = expected_size({{"left"}, {"mid"}, {"right"}}, 30, 1.5f, 4, 0.5f, 2, 1, "Legende", 0);
  EXPECT_EQ(nxlegn(buf), e.w);
  EXPECT_EQ(nylegn(buf), e.h);

  // One separator: two sub-lines, the row (2 - 1)·V + h high.
  mixleg();
  leglin(buf, "up/down", 2);
  const int V = static_cast<int>(30 * 1.0f * 1.5f);
  EXPECT_EQ(nylegn(buf), e.h + V);
  EXPECT_EQ(nxlegn(buf), expected_size({{"left"}, {"down"}, {"right"}}, 30, 1.5f, 4, 0.5f, 2, 1, "Legende", 0).w +
                             std::max(0, nlmess("up") - nlmess("down")));
}

TEST_F(Charts, SymbolOnlyEntriesHalveTheSample) {
  system();
  float x[3] = {1, 2, 3}, y[3] = {1, 2, 3};
  incmrk(-1);
  marker(3);
  curve(x, y, 3);
  char buf[10];
  legini(buf, 1, 10);
  leglin(buf, "dots", 1);
  const Expected e = expected_size({{"dots"}}, 30, 1.5f, 4, 0.5f, 2, 1, "Legende", 0, true);
  EXPECT_EQ(nxlegn(buf), e.w);
  // A wider title: the width is the title's and the block is centred.
  legtit("A rather long legend title");
  EXPECT_EQ(nxlegn(buf), 2 * static_cast<int>(1.5f * 0.5f * 30) + nlmess("A rather long legend title"));
  EXPECT_EQ(ctx->legend_title_wider, 1);
}

TEST_F(Charts, LegendDrawsSamplesWhereTheLayoutPutsThem) {
  system();
  float x[2] = {1, 9}, y[2] = {1, 9};
  curve(x, y, 2);
  // Line 2 shows a filled box, as a bar group or shaded area records it.
  shdpat(16);
  ctx->entry_fill = 1;
  qqlegrec(ctx, 2);
  shdpat(0);
  char buf[2 * 10];
  legini(buf, 2, 10);
  leglin(buf, "line", 1);
  leglin(buf, "bars", 2);
  legpos(100, 200);
  qqflush(ctx);
  RecordingDevice::log.clear();
  EXPECT_EQ(stdout_of([&] { legend(buf, 1); }), "");
  const int h = 30, M = 22, L = 120, P = 45, title = static_cast<int>(1.5f * 1.5f * 30);
  const float top = 200 + M + title;
  // The line sample: from the left edge, L long, half a character down.
  bool found = false;
  float px = 0, py = 0;
  for (const Primitive& p : RecordingDevice::log) {
    if (p.kind == Primitive::kDraw && py == p.y && px == 100 + M + ox() && p.x == px + L &&
        p.y == top + h / 2.0f + oy())
      found = true;
    if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) px = p.x, py = p.y;
  }
  EXPECT_TRUE(found);
  // The pattern sample: a box of L by h one row lower.
  const float bx = 100 + M + ox(), byy = top + P + oy();
  const Points box = {{bx, byy}, {bx + L, byy}, {bx + L, byy + h - 1}, {bx, byy + h - 1}};
  bool boxed = false;
  for (const Points& f : fills())
    if (f.size() >= 4 && std::equal(box.begin(), box.end(), f.begin())) boxed = true;
  EXPECT_TRUE(boxed);
}

TEST_F(Charts, LegendWarnings) {
  system();
  char buf[4 * 5];
  EXPECT_EQ(stdout_of([&] { legend(buf, 1); }), warning(15, "No call to legini before", "legend"));
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(nxlegn(buf), 0); }), warning(15, "No call to legini before", "nxlegn"));
  EXPECT_EQ(stdout_of([&] { legini(buf, 81, 5); }), warning(2, "Incorrect parameter", "legini", " 81"));
  legini(buf, 4, 5);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(stdout_of([&] { leglin(buf, "too long", 1); }),
            warning(16, "Too long string for legend line", "leglin", "too long"));
  EXPECT_EQ(stdout_of([&] { leglin(buf, "ok   ", 5); }), warning(2, "Incorrect parameter", "leglin", " 5"));
  EXPECT_EQ(stdout_of([&] { legend(buf, 11); }), warning(2, "Incorrect parameter", "legend", " 11"));
  // Four lines and one curve.
  float x[2] = {1, 2};
  curve(x, x, 2);
  std::string out = stdout_of([&] { legend(buf, 1); });
  EXPECT_EQ(out, warning(42, "More legend lines than calls to curve", "legend", " 3"));
  const int sel[] = {2, 6};
  legsel(sel, 2);
  out = stdout_of([&] { legend(buf, 1); });
  EXPECT_NE(out.find(warning(149, "Undefined legend line by legsel", "legend", " 6")), std::string::npos);
  legsel(nullptr, -1);
  legpat(0, 1, -1, -1, -1, 2);
  out = stdout_of([&] { legend(buf, 1); });
  EXPECT_EQ(out, warning(149, "Undefined legend line", "legend", " 1") +
                     warning(149, "Undefined legend line", "legend", " 3") +
                     warning(149, "Undefined legend line", "legend", " 4"));
}

TEST_F(Charts, CurveNumbersAboveEightyOnlyCount) {
  system();
  qqlegrec(ctx, 81);
  EXPECT_EQ(ctx->legend_curve_count, 81);
  ctx->current_colour = 44;
  ctx->entry_fill = 1;
  ctx->shading_pattern = 7;
  qqlegrec(ctx, 3);
  EXPECT_EQ(ctx->legend_lines[2].colour, 44);
  EXPECT_EQ(ctx->legend_lines[2].pattern, 7);
  EXPECT_EQ(ctx->legend_curve_count, 81);
  endgrf();
  EXPECT_EQ(ctx->legend_curve_count, 0);
}

// ---- bars ---------------------------------------------------------------

struct Face {
  float x0, y0, x1, y1;
};

class Bars : public Charts {
 protected:
  // The front face the bar at (x, start..end) should have: group place g
  // (1-based) of G bars of width b and gap.
  Face front(float x, float start, float end, float total, float b, float gap, int g) {
    float px, py0, py1, dummy;
    qqu2plot(ctx, x, start, &px, &py0);
    qqu2plot(ctx, x, end, &dummy, &py1);
    const float x0 = static_cast<float>(qqnint(px - total / 2 + (b + gap) * (g - 1)));
    return {x0 + ox(), static_cast<float>(qqnint(py0)) + oy(), x0 + static_cast<float>(qqnint(b)) + ox(),
            static_cast<float>(qqnint(py1)) + oy()};
  }
  // Plot distance of two positions on the x axis.
  float spacing(float a, float b) {
    float pa, pb, dummy;
    qqu2plot(ctx, a, 0, &pa, &dummy);
    qqu2plot(ctx, b, 0, &pb, &dummy);
    return std::fabs(pb - pa);
  }
  static bool is_face(const Points& p, const Face& f) {
    const Points want = {{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}};
    return p.size() >= 4 && std::equal(want.begin(), want.end(), p.begin());
  }
};

TEST_F(Bars, GroupsStandSideBySide) {
  system();
  shdpat(16);
  bargrp(3, 0.5f);
  float x[3] = {2, 4, 6}, y0[3] = {0, 0, 0}, y1[3] = {5, 3, 7};
  // W = 0.75 of the spacing; b = W / ((3 - 1)·0.5 + 3), g = b·0.5.
  const float total = std::fabs(spacing(2, 4) * 0.75f), b = total / 4, gap = b * 0.5f;
  for (int call = 1; call <= 4; ++call) {
    RecordingDevice::log.clear();
    shdpat(16);
    bars(x, y0, y1, 3);
    const std::vector<Points> f = fills();
    ASSERT_EQ(f.size(), 3u) << "call " << call;
    const int place = call == 4 ? 1 : call;  // the fourth call starts a new group
    for (int i = 0; i < 3; ++i) {
      const Face w = front(x[i], y0[i], y1[i], total, b, gap, place);
      EXPECT_TRUE(is_face(f[i], w)) << f[i][0].first << "," << f[i][0].second << " " << f[i][2].first << ","
                                    << f[i][2].second << " want " << w.x0 << "," << w.y0 << " " << w.x1 << "," << w.y1;
    }
  }
  EXPECT_EQ(ctx->bar_calls, 4);
  EXPECT_EQ(ctx->legend_curve_count, 4);
}

TEST_F(Bars, WidthsAbsoluteAndEqualEnds) {
  system();
  shdpat(16);
  barwth(-50);
  float x[2] = {3, 7}, y0[2] = {1, 2}, y1[2] = {4, 2};
  bars(x, y0, y1, 2);
  std::vector<Points> f = fills();
  // The second bar has equal ends: drawn as an outline with pattern 0.
  ASSERT_EQ(f.size(), 1u);
  EXPECT_TRUE(is_face(f[0], front(x[0], y0[0], y1[0], 50, 50, 0, 1)));
  EXPECT_EQ(f[0][1].first - f[0][0].first, 50);
}

TEST_F(Bars, ThreeDimensionalFacesAndHorizontalBars) {
  system();
  shdpat(16);
  bartyp("3DVE");
  baropt(20, 45);
  float x[1] = {5}, y0[1] = {1}, y1[1] = {6};
  bars(x, y0, y1, 1);
  std::vector<Points> f = fills();
  ASSERT_EQ(f.size(), 3u);  // front, side, top
  const float w1 = std::fabs(spacing(0, 1) * 0.75f);  // one bar: the label step
  const Face fr = front(5, 1, 6, w1, w1, 0, 1);
  EXPECT_TRUE(is_face(f[0], fr));
  const float c = std::trunc(std::cos(45 * 3.14159265f / 180) * 20), s = std::trunc(std::sin(45 * 3.14159265f / 180) * 20);
  const Points side = {{fr.x1, fr.y0}, {fr.x1 + c, fr.y0 - s}, {fr.x1 + c, fr.y1 - s}, {fr.x1, fr.y1}};
  EXPECT_TRUE(std::equal(side.begin(), side.end(), f[1].begin()));

  RecordingDevice::log.clear();
  shdpat(16);
  bartyp("HORI");
  float pos[2] = {3, 5}, from[2] = {0, 0}, to[2] = {8, 4};
  bars(pos, from, to, 2);
  f = fills();
  ASSERT_EQ(f.size(), 2u);
  float p0x, p0y, p1x, dummy;
  qqu2plot(ctx, 0, 3, &p0x, &p0y);
  qqu2plot(ctx, 8, 3, &p1x, &dummy);
  const float w2 = std::fabs(spacing(3, 5) * 0.75f);
  const float ys = static_cast<float>(qqnint(p0y - w2 / 2.0f)) + oy(), nb = static_cast<float>(qqnint(w2));
  const Points want = {{qqnint(p0x) + ox(), ys}, {qqnint(p0x) + ox(), ys + nb}, {qqnint(p1x) + ox(), ys + nb},
                       {qqnint(p1x) + ox(), ys}};
  EXPECT_TRUE(std::equal(want.begin(), want.end(), f[0].begin()));
}

TEST_F(Bars, TicksAxisAndWarnings) {
  system();
  float x[12], y0[12], y1[12];
  for (int i = 0; i < 12; ++i) x[i] = 0, y0[i] = 5, y1[i] = 1;
  barpos("BOTH");
  // The x axis 0..10 step 1 has the ticks 1..9 between its ends: nine bars.
  EXPECT_EQ(stdout_of([&] { bars(x, y0, y1, 12); }), warning(28, "Number of bars unequal number of main ticks", "bars"));
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(x[i], static_cast<float>(i + 1));
  EXPECT_EQ(x[9], 0);  // not written beyond the ticks
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(y0[i], 0);
  EXPECT_EQ(stdout_of([&] { bars(x, y0, y1, 0); }), warning(2, "Incorrect parameter", "bars", " 0"));
  endgrf();
  EXPECT_EQ(stdout_of([&] { bars(x, y0, y1, 1); }), warning(3, "Incorrect level", "bars", " 1"));
}

TEST_F(Bars, NegativeBarLabelGoesBelowItsLowerEnd) {
  system();
  labels("SECO", "BAR");
  labpos("OUTS", "BAR");
  float x[1] = {5}, y0[1] = {6}, y1[1] = {2};
  bars(x, y0, y1, 1);
  float dummy, lower;
  qqu2plot(ctx, 5, 2, &dummy, &lower);
  // Everything drawn after the bar's own outline is the label's text.
  int below = 0, above = 0;
  for (const auto& [px, py] : path()) (py > qqnint(lower) + oy() + 0.75f * 30 ? below : above)++;
  EXPECT_GT(below, 0);
  EXPECT_EQ(above, 5);  // the outline of the front face
}

TEST_F(Bars, CandlesHollowOrFilled) {
  system();
  barwth(-40);
  float x[1] = {5}, a[1] = {3}, hi[1] = {8}, lo[1] = {1}, d[1] = {3};
  fbars(x, a, hi, lo, d, 1);
  EXPECT_TRUE(fills().empty());  // colour 2 is -1: an outline
  RecordingDevice::log.clear();
  barclr(-1, 70, -1);
  fbars(x, a, hi, lo, d, 1);
  const std::vector<Points> f = fills();
  ASSERT_EQ(f.size(), 1u);
  float px, py;
  qqu2plot(ctx, 5, 3, &px, &py);
  EXPECT_FLOAT_EQ(f[0][1].first - f[0][0].first, 40);
  EXPECT_FLOAT_EQ(f[0][0].second, py + oy());
}

// ---- pies ---------------------------------------------------------------

class Pies : public Charts {
 protected:
  void SetUp() override {
    Charts::SetUp();
    chnpie("NONE");
    axspos(300, 1050);
    axslen(1000, 1000);
    shdpat(16);
  }
  float cx() const { return static_cast<float>(ctx->axis_pos_x + ctx->axis_length[0] / 2) + ox(); }
  float cy() const { return static_cast<float>(ctx->axis_pos_y - ctx->axis_length[1] / 2) + oy(); }
};

TEST_F(Pies, TwoEqualValuesSplitAtTheVertical) {
  labels("NONE", "PIE");
  float v[2] = {1, 1};
  EXPECT_EQ(stdout_of([&] { piegrf(" ", 0, v, 2); }), "");
  const std::vector<Points> f = fills();
  ASSERT_EQ(f.size(), 2u);
  // Segment 1 covers 270..90 through 0: the right half; segment 2 the left.
  for (const auto& [x, y] : f[0]) EXPECT_GE(x, cx() - 0.01f);
  for (const auto& [x, y] : f[1]) EXPECT_LE(x, cx() + 0.01f);
  const auto reach = [&](const Points& p) {
    float r = 0;
    for (const auto& [x, y] : p) r = std::max(r, std::hypot(x - cx(), y - cy()));
    return r;
  };
  EXPECT_NEAR(reach(f[0]), 500, 0.5f);
  EXPECT_EQ(ctx->level, 2);
  endgrf();
}

TEST_F(Pies, NegativeValueIsMovedOutward) {
  labels("NONE", "PIE");
  float v[2] = {1, -1};
  piegrf(" ", 0, v, 2);
  const std::vector<Points> f = fills();
  ASSERT_EQ(f.size(), 2u);
  // The sector's centre point closes its polygon: segment 2 (mid angle
  // 180) is moved left by 8 % of the radius, segment 1 stays.
  const auto has = [](const Points& p, float x, float y) {
    return std::any_of(p.begin(), p.end(), [&](const auto& q) { return q.first == x && q.second == y; });
  };
  EXPECT_TRUE(has(f[0], cx(), cy()));
  EXPECT_TRUE(has(f[1], cx() - 40, cy()));
}

TEST_F(Pies, LabelGapNarrowsNearTheHorizontal) {
  labpos("EXTE", "PIE");
  // One small segment centred on the rotation angle; its label's line
  // from the box to the anchor is as long as the gap.
  const struct {
    float angle;
    int gap;
  } cases[] = {{5, 40}, {20, 53}, {45, 80}};
  for (const auto& c : cases) {
    RecordingDevice::log.clear();
    pierot(c.angle);
    float v[2] = {1, 9};
    piegrf(" ", 0, v, 2);
    qqflush(ctx);
    bool found = false;
    float px = 0, py = 0;
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kDraw && p.y == py && px - p.x == c.gap) found = true;
      if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) px = p.x, py = p.y;
    }
    EXPECT_TRUE(found) << "angle " << c.angle;
    endgrf();
  }
}

TEST_F(Pies, ThreeDimensionalPieHasWalls) {
  labels("NONE", "PIE");
  pietyp("3D");
  float v[2] = {1, 1};
  piegrf(" ", 0, v, 2);
  const std::vector<Points> f = fills();
  // Two tops and the front walls of both segments.
  ASSERT_EQ(f.size(), 4u);
  const int ry = static_cast<int>((std::sqrt(0.5) + 45 / 500.0) * 500);
  float top = 1e9f, bottom = -1e9f;
  for (const Points& p : f)
    for (const auto& [x, y] : p) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_NEAR(top, cy() - ry, 0.5f);
  EXPECT_NEAR(bottom, cy() + ry + static_cast<int>(0.2f * 500), 0.5f);
}

int hidden_segment = 0;
void hide_segment(int k, float, float, int*, int*, float*, int*, int*, int* draw_segment, int*) {
  if (k == hidden_segment) *draw_segment = 0;
}

TEST_F(Pies, CallbackHidesASegmentButNotItsLabel) {
  labpos("EXTE", "PIE");  // inside labels shield their box, which takes the fill off the device
  hidden_segment = 2;
  piecbk(hide_segment);
  float v[3] = {1, 1, 1};
  piegrf(" ", 0, v, 3);
  // The sectors: the fills that reach the centre (the others are arrow heads).
  int sectors = 0;
  for (const Points& f : fills())
    sectors += std::any_of(f.begin(), f.end(), [&](const auto& p) { return p.first == cx() && p.second == cy(); });
  EXPECT_EQ(sectors, 2);
  EXPECT_GT(RecordingDevice::polylines().size(), 3u);  // the three labels' text
}

TEST_F(Pies, Warnings) {
  float v[2] = {0, 0};
  EXPECT_EQ(stdout_of([&] { piegrf(" ", 0, v, 2); }), warning(29, "Sum of data is zero", "piegrf"));
  EXPECT_EQ(ctx->level, 1);
  EXPECT_EQ(stdout_of([&] { piegrf(" ", 0, v, 0); }), warning(2, "Incorrect parameter", "piegrf", " 0"));
  system();
  v[0] = 1;
  EXPECT_EQ(stdout_of([&] { piegrf(" ", 0, v, 2); }), warning(3, "Incorrect level", "piegrf", " 2"));
}

}  // namespace
}  // namespace vk::test

// Contour lines and shaded contours drawn to a recording device: lines in
// plot coordinates, labels cut into them, band areas of the shaded
// contours against contourpy's filled contours, and the limits that a
// lesser implementation runs into (long label stretches, long fill
// outlines, many levels through one triangle, grids far beyond the axes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "contour/support.h"
#include "plot2d/user_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

class ContourDrawing : public UserPlot {
 protected:
  // The axis system: 0..10 on both axes over 1000 plot units, the lower
  // left corner at (300, 1050); plot x = 300 + 99.9 x, y = 1050 - 99.9 y.
  static constexpr double kScale = 99.9;
  void SetUp() override {
    UserPlot::SetUp();
    RecordingDevice::install(ctx, true);
    ctx->hw_shading = 1;
    system();
  }
  // Filled area per colour value in plot units^2, from the polygons and
  // rectangles the device received.
  std::map<int, double> areas() {
    qqflush(ctx);
    std::map<int, double> out;
    int colour = ctx->current_colour;
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kColour) colour = p.value;
      if (p.kind == Primitive::kRectFill) out[p.value] += std::fabs((p.x2 - p.x) * (p.y2 - p.y));
      if (p.kind == Primitive::kFill) {
        std::vector<std::pair<float, float>> poly(p.points.begin(), p.points.end());
        out[colour] += std::fabs(polygon_area(poly));
      }
    }
    return out;
  }
  int fills() const {
    int n = 0;
    for (const Primitive& p : RecordingDevice::log) n += p.kind == Primitive::kFill || p.kind == Primitive::kRectFill;
    return n;
  }
};

TEST_F(ContourDrawing, CircleDrawnWhereTheExactCurveLies) {
  const Grid g = make_grid(51, 51, 0, 10, 0, 10, [](float x, float y) { return (x - 5) * (x - 5) + (y - 5) * (y - 5); });
  contur(g.x.data(), g.nx(), g.y.data(), g.ny(), g.z.data(), 9.0f);
  const auto lines = RecordingDevice::polylines();
  ASSERT_FALSE(lines.empty());
  // Radius 3 user units; the pen layer adds the page origin (0 here).
  const double cx = 300 + 5 * kScale, cy = 1050 - 5 * kScale;
  for (const auto& line : lines)
    for (const auto& p : line) EXPECT_NEAR(std::hypot(p.first - cx, p.second - cy), 3 * kScale, 1.5);
}

TEST_F(ContourDrawing, SaddleFollowsTheCentreValue) {
  // Corners 1 0 / 0 1, the centre mean 0.5: at level 0.55 the centre is
  // below, the line keeps it with the low corners and cuts off each high
  // corner; at level 0.45 the centre is above and joins the high corners.
  const float x[2] = {0, 10}, y[2] = {0, 10};
  const float z[4] = {1, 0, 0, 1};  // (0,0)=1 (0,1)=0 (1,0)=0 (1,1)=1
  std::vector<float> px(64), py(64);
  int nray[8], nlines = 0;
  conpts(x, 2, y, 2, z, 0.55f, px.data(), py.data(), 64, nray, 8, &nlines);
  ASSERT_EQ(nlines, 2);
  // Each line cuts off one high corner: its points stay near that corner.
  for (int l = 0, at = 0; l < nlines; at += nray[l], ++l) {
    const bool near_origin = px[at] + py[at] < 10;
    for (int k = 0; k < nray[l]; ++k) EXPECT_EQ(px[at + k] + py[at + k] < 10, near_origin);
  }
  conpts(x, 2, y, 2, z, 0.45f, px.data(), py.data(), 64, nray, 8, &nlines);
  ASSERT_EQ(nlines, 2);
  // Now each line cuts off one low corner (x + y near 10 on both sides).
  for (int l = 0, at = 0; l < nlines; at += nray[l], ++l) {
    const bool upper_left = py[at] > px[at];
    for (int k = 0; k < nray[l]; ++k) EXPECT_EQ(py[at + k] > px[at + k], upper_left);
  }
}

TEST_F(ContourDrawing, LabelsWrittenOnceAcrossThickCopies) {
  RecordingDevice::install_fonts(ctx, true);
  psfont("Helvetica");
  height(30);
  labels("float", "contour");
  thkcrv(3);
  // A straight line across the axis system: y = 5.
  const Grid g = make_grid(11, 11, 0, 10, 0, 10, [](float, float y) { return y; });
  RecordingDevice::log.clear();
  RecordingDevice::runs.clear();
  contur(g.x.data(), g.nx(), g.y.data(), g.ny(), g.z.data(), 5.0f);
  qqflush(ctx);
  // Three copies, each with the same gaps: every copy is cut into the
  // same number of pieces, but the texts are written by the first only.
  const auto lines = RecordingDevice::polylines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines.size() % 3, 0u);
  ASSERT_FALSE(RecordingDevice::runs.empty());
  std::size_t labels_written = 0;
  for (const auto& r : RecordingDevice::runs) labels_written += r.codes.size() == 3;  // "5.0"
  EXPECT_EQ(labels_written * 3, lines.size() - 3) << "one label per gap of the first copy";
  EXPECT_EQ(ctx->text_angle, 0);
}

// A label stretch of more than 500 points: the whole stretch is kept, so
// every piece drawn follows the arc.
TEST_F(ContourDrawing, LongLabelStretchKeepsEveryPoint) {
  height(30);
  labels("conlab", "contour");
  conlab("A LONG LABEL TEXT XX");
  // An arc of radius 50 user units (4995 plot units) about (5, -45),
  // points 0.6 plot units apart across the axis system: a label stretch
  // of some 760 plot units holds more than 1200 points.
  std::vector<float> x, y;
  for (int k = 0; k < 1600; ++k) {
    const double a = 1.5707963 + (k - 800) * 0.6 / (50 * kScale);
    x.push_back(static_cast<float>(5 + 50 * std::cos(a)));
    y.push_back(static_cast<float>(-45 + 50 * std::sin(a)));
  }
  concrv(x.data(), y.data(), static_cast<int>(x.size()), 1.0f);
  const double cx = 300 + 5 * kScale, cy = 1050 + 45 * kScale, r = 50 * kScale;
  int gaps = 0;
  for (const Seg& s : drawn()) {
    const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
    EXPECT_NEAR(std::hypot(mx - cx, my - cy), r, 1.0) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
  }
  for (const auto& line : RecordingDevice::polylines()) gaps += line.size() > 1;
  EXPECT_GE(gaps, 2) << "a label gap was cut";
  EXPECT_EQ(ctx->text_angle, 0) << "concrv leaves the text angle at 0";
}

// Band areas of the cell method against contourpy's filled contours. No
// cell is crossed by two levels here, so every piece is cut exactly in the
// four-triangle model contourpy uses too: the areas agree to the rounding
// of plot coordinates in single precision (about 1e-4 plot units per
// coordinate), taken as 1e-4 of the axis area per band.
TEST_F(ContourDrawing, BandAreasMatchContourpy) {
  const Grid g = make_grid(21, 21, 0.5f, 9.5f, 0.5f, 9.5f, [](float x, float y) {
    return std::sin(x / 3) * 2 + std::cos(y / 2.5f) + 0.05f * x * y;
  });
  const std::vector<float> levels = {-0.5f, 1.0f, 2.6f, 4.0f};
  for (int i = 0; i + 1 < g.nx(); ++i)
    for (int j = 0; j + 1 < g.ny(); ++j) {
      const float c[4] = {g.z[i * 21 + j], g.z[(i + 1) * 21 + j], g.z[i * 21 + j + 1], g.z[(i + 1) * 21 + j + 1]};
      const float lo = *std::min_element(c, c + 4), hi = *std::max_element(c, c + 4);
      int crossing = 0;
      for (float l : levels) crossing += lo <= l && l < hi;
      ASSERT_LE(crossing, 1) << "the case needs cells crossed by one level at most";
    }
  const int colours[4] = {11, 22, 33, 44};
  conclr(colours, 4);
  RecordingDevice::log.clear();
  conshd(g.x.data(), g.nx(), g.y.data(), g.ny(), g.z.data(), levels.data(), 4);
  std::map<int, double> got = areas();
  const std::vector<double> want = oracle_areas(write_grid(g, dir + "/grid.txt"), levels);
  ASSERT_EQ(want.size(), 5u);
  const double s2 = kScale * kScale, tol = 1e-4 * 1000 * 1000;
  // Band k (1..4) takes the colour of level k, band 0 the colour below
  // the colour scale's range.
  double total = 0;
  for (const auto& [c, a] : got) total += a;
  EXPECT_NEAR(total, 81 * s2, 100 * tol) << "no gaps, no overlaps";
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(got[colours[k - 1]], want[k] * s2, tol) << "band " << k;
  EXPECT_NEAR(total - got[11] - got[22] - got[33] - got[44], want[0] * s2, tol) << "band 0";
}

// Cells crossed by several levels are filled in small rectangles: their
// error stays within the cells crossed by more than one level, and the
// bands still tile the grid.
TEST_F(ContourDrawing, SeveralLevelsInACellStayWithinTheirCells) {
  const Grid g = make_grid(6, 6, 0.5f, 9.5f, 0.5f, 9.5f, [](float x, float y) { return x * x + 3 * y; });
  std::vector<float> levels;
  for (int k = 1; k <= 12; ++k) levels.push_back(static_cast<float>(k) * 10.5f);
  std::vector<int> colours;
  for (int k = 1; k <= 12; ++k) colours.push_back(100 + k);
  conclr(colours.data(), 12);
  RecordingDevice::log.clear();
  conshd(g.x.data(), g.nx(), g.y.data(), g.ny(), g.z.data(), levels.data(), 12);
  std::map<int, double> got = areas();
  const std::vector<double> want = oracle_areas(write_grid(g, dir + "/grid.txt"), levels);
  double multi = 0;  // area of the cells crossed by two levels or more
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      const float c[4] = {g.z[i * 6 + j], g.z[(i + 1) * 6 + j], g.z[i * 6 + j + 1], g.z[(i + 1) * 6 + j + 1]};
      const float lo = *std::min_element(c, c + 4), hi = *std::max_element(c, c + 4);
      int crossing = 0;
      for (float l : levels) crossing += lo <= l && l < hi;
      if (crossing > 1) multi += 1.8 * 1.8;
    }
  const double s2 = kScale * kScale;
  double total = 0;
  for (const auto& [c, a] : got) total += a;
  EXPECT_NEAR(total, 81 * s2, 0.01 * s2);
  for (int k = 1; k <= 12; ++k) EXPECT_NEAR(got[100 + k], want[k] * s2, multi * s2) << "band " << k;
}

// The polygon method fills the area above each level, also where the
// level's lines run from border to border, and outlines of any length.
TEST_F(ContourDrawing, PolygonMethodFillsOpenAndLongLines) {
  shdmod("poly", "contour");
  const Grid plane = make_grid(11, 11, 0.5f, 9.5f, 0.5f, 9.5f, [](float x, float) { return x; });
  const float half = 5.0f;
  const int c1 = 77;
  conclr(&c1, 1);
  RecordingDevice::log.clear();
  conshd(plane.x.data(), plane.nx(), plane.y.data(), plane.ny(), plane.z.data(), &half, 1);
  EXPECT_NEAR(areas()[77], 4.5 * 9 * kScale * kScale, 5);

  // A wavy level line of tens of thousands of points from border to
  // border: the area above y = 4 sin(40 pi x / 9) + 5 is half the grid.
  const Grid wave = make_grid(1000, 400, 0.5f, 9.5f, 0.5f, 9.5f, [](float x, float y) {
    return y - 4 * std::sin(40 * 3.14159265f * (x - 0.5f) / 9);
  });
  RecordingDevice::log.clear();
  conshd(wave.x.data(), wave.nx(), wave.y.data(), wave.ny(), wave.z.data(), &half, 1);
  std::size_t longest = 0;
  for (const Primitive& p : RecordingDevice::log) longest = std::max(longest, p.points.size());
  EXPECT_GT(longest, 25000u);
  EXPECT_NEAR(areas()[77], 4.5 * 9 * kScale * kScale, 0.002 * 81 * kScale * kScale);
  // A ring around a low area inside stays empty.
  const Grid pit = make_grid(19, 19, 0.5f, 9.5f, 0.5f, 9.5f, [](float x, float y) { return (x - 5) * (x - 5) + (y - 5) * (y - 5); });
  const float four = 4.0f;
  RecordingDevice::log.clear();
  conshd(pit.x.data(), pit.nx(), pit.y.data(), pit.ny(), pit.z.data(), &four, 1);
  EXPECT_NEAR(areas()[77], (81 - 3.14159265 * 4) * kScale * kScale, 0.01 * 81 * kScale * kScale);
}

// Separate areas above a level are filled one by one: no fill of the
// polygon method reaches from one peak to the other, and the pit inside a
// plateau with an island in it leaves the pit empty and fills the island.
TEST_F(ContourDrawing, PolygonMethodFillsSeparateAreasApart) {
  shdmod("poly", "contour");
  const int c1 = 77;
  conclr(&c1, 1);
  const float level = 0.5f;
  const Grid peaks = make_grid(41, 41, 0.5f, 9.5f, 0.5f, 9.5f, [](float x, float y) {
    return std::exp(-((x - 3) * (x - 3) + (y - 3) * (y - 3))) + std::exp(-((x - 7) * (x - 7) + (y - 7) * (y - 7)));
  });
  RecordingDevice::log.clear();
  conshd(peaks.x.data(), peaks.nx(), peaks.y.data(), peaks.ny(), peaks.z.data(), &level, 1);
  // Plot x = 300 + 99.9 x: the peaks' areas lie left and right of x = 5.
  const double split = 300 + 5 * kScale;
  int fills_seen = 0;
  for (const Primitive& p : RecordingDevice::log) {
    if (p.kind != Primitive::kFill) continue;
    ++fills_seen;
    bool left = false, right = false;
    for (const auto& q : p.points) (q.first < split ? left : right) = true;
    EXPECT_FALSE(left && right) << "a fill joins the two peaks";
  }
  EXPECT_EQ(fills_seen, 2);
  // Both circles of radius sqrt(ln 2) (each peak alone is 0.5 there).
  EXPECT_NEAR(areas()[77], 2 * 3.14159265 * std::log(2.0) * kScale * kScale, 0.01 * 2 * 3.14159265 * kScale * kScale);

  // A plateau with a pit (r < 2 around (5, 5)) and an island (r < 1) in
  // the pit: the outer area with the pit as its hole, the island apart.
  const Grid pit = make_grid(37, 37, 0.5f, 9.5f, 0.5f, 9.5f, [](float x, float y) {
    const float r = std::hypot(x - 5, y - 5);
    return r < 1.5f ? 1.5f - r : r - 1.5f;
  });
  RecordingDevice::log.clear();
  conshd(pit.x.data(), pit.nx(), pit.y.data(), pit.ny(), pit.z.data(), &level, 1);
  const double pi = 3.14159265;
  EXPECT_NEAR(areas()[77], (81 - pi * 4 + pi * 1) * kScale * kScale, 0.01 * 81 * kScale * kScale);
}

// confll: a triangle crossed by 200 levels is cut into a piece per band,
// every one in the colour of its band, together the whole triangle.
TEST_F(ContourDrawing, TriangleCrossedByManyLevels) {
  const float x[3] = {1, 9, 5}, y[3] = {1, 2, 9}, z[3] = {0, 100, 50};
  std::vector<float> levels;
  std::vector<int> colours;
  for (int k = 1; k <= 200; ++k) levels.push_back(static_cast<float>(k) * 0.4995f), colours.push_back(k);
  conclr(colours.data(), 200);
  const int i1 = 1, i2 = 2, i3 = 3;
  RecordingDevice::log.clear();
  confll(x, y, z, 3, &i1, &i2, &i3, 1, levels.data(), 200);
  qqflush(ctx);
  // The linear function of the triangle at a plot point.
  auto value_at = [&](double px, double py) {
    const double ux = (px - 300) / kScale, uy = (1050 - py) / kScale;
    // z = a ux + b uy + c through the three corners.
    const double d = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double a = ((z[1] - z[0]) * (y[2] - y[0]) - (z[2] - z[0]) * (y[1] - y[0])) / d;
    const double b = ((x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0])) / d;
    return z[0] + a * (ux - x[0]) + b * (uy - y[0]);
  };
  int colour = -1, pieces = 0;
  double total = 0;
  for (const Primitive& p : RecordingDevice::log) {
    if (p.kind == Primitive::kColour) colour = p.value;
    if (p.kind != Primitive::kFill) continue;
    ++pieces;
    std::vector<std::pair<float, float>> poly(p.points.begin(), p.points.end());
    total += std::fabs(polygon_area(poly));
    double cx = 0, cy = 0;
    for (const auto& q : poly) cx += q.first / poly.size(), cy += q.second / poly.size();
    const double v = value_at(cx, cy);
    const int band = static_cast<int>(std::count_if(levels.begin(), levels.end(), [&](float l) { return l < v; }));
    if (band >= 1) {
      EXPECT_EQ(colour, band) << "piece at value " << v;
    }
  }
  EXPECT_GE(pieces, 200);
  const double want = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2 * kScale * kScale;
  EXPECT_NEAR(total, want, 0.001 * want);
}

// A grid far larger than the axis range: only the part inside the axis
// system is divided, so the call ends quickly with a bounded number of
// fills.
TEST_F(ContourDrawing, GridFarBeyondTheAxesIsCutBeforeItIsDivided) {
  const float x[3] = {-1e7f, 5, 1e7f}, y[3] = {-1e7f, 5, 1e7f};
  const float z[9] = {0, 50, 100, 20, 60, 80, 100, 10, 0};
  std::vector<float> levels;
  for (int k = 1; k <= 9; ++k) levels.push_back(static_cast<float>(k) * 10);
  conshd(x, 3, y, 3, z, levels.data(), 9);
  EXPECT_GT(fills(), 0);
  EXPECT_LT(fills(), 200000);
}

TEST_F(ContourDrawing, RefusedGridsAndTriangles) {
  const float x[2] = {0, 1}, y[1] = {0}, z[2] = {0, 1}, lev = 0.5f;
  std::string out = stdout_of([&] { contur(x, 2, y, 1, z, 0.5f); });
  EXPECT_NE(out.find("Warning"), std::string::npos) << "one point on a side";
  out = stdout_of([&] { conshd(x, 2, x, 2, z, &lev, 0); });
  EXPECT_NE(out.find("Warning"), std::string::npos) << "no level";
  const float tx[3] = {0, 1, 0}, ty[3] = {0, 0, 1}, tz[3] = {0, 1, 2};
  const int a = 1, b = 2, c = 4;
  RecordingDevice::log.clear();
  out = stdout_of([&] {
    contri(tx, ty, tz, 3, &a, &b, &c, 1, 0.5f);
    confll(tx, ty, tz, 3, &a, &b, &c, 1, &lev, 1);
  });
  EXPECT_NE(out.find("Warning"), std::string::npos) << "vertex 4 of 3";
  EXPECT_EQ(fills(), 0);
}

}  // namespace
}  // namespace vk::test

// Contour points returned to the caller: conpts on analytic fields against
// the exact curves, conpts and tripts against contourpy (quad_as_tri, the
// same corner-to-centre triangles), and the arrays' limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contour/support.h"
#include "support/fresh_context.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

class ContourPoints : public TempFolderTest {
 protected:
  struct Result {
    std::vector<Line> lines;
    std::string printed;
  };
  static Result conpts_of(const Grid& g, float level, int maxpts = 100000, int maxray = 1000) {
    std::vector<float> x(static_cast<std::size_t>(maxpts) + 1), y(x.size());
    std::vector<int> nray(static_cast<std::size_t>(maxray) + 1);
    int nlines = -1;
    Result r;
    r.printed = stdout_of([&] {
      conpts(g.x.data(), g.nx(), g.y.data(), g.ny(), g.z.data(), level, x.data(), y.data(), maxpts, nray.data(),
             maxray, &nlines);
    });
    std::size_t at = 0;
    for (int l = 0; l < nlines; ++l) {
      Line line;
      for (int k = 0; k < nray[static_cast<std::size_t>(l)]; ++k, ++at) line.emplace_back(x[at], y[at]);
      r.lines.push_back(line);
    }
    return r;
  }
};

TEST_F(ContourPoints, CirclesOfAParaboloid) {
  const Grid g = make_grid(41, 41, -1, 1, -1, 1, [](float x, float y) { return x * x + y * y; });
  for (float r : {0.3f, 0.5f, 0.7f, 0.9f}) {
    const Result res = conpts_of(g, r * r);
    ASSERT_EQ(res.lines.size(), 1u) << r;
    const Line& l = res.lines[0];
    EXPECT_EQ(l.front(), l.back()) << "a closed line repeats its first point";
    // Linear interpolation along the grid's and the centres' edges: at
    // most h^2 / 2 (h = 0.05) off in value, so r^2 +- 0.00125.
    for (const auto& p : l) {
      const double d = std::hypot(p.first, p.second);
      EXPECT_NEAR(d * d, r * r, 0.0013) << r;
    }
  }
}

TEST_F(ContourPoints, PlanesGiveStraightLinesStartingWhereTheBorderRises) {
  // x + 2y = 0.7 crosses the bottom at x = 0.7 and the left side at
  // y = 0.35; walking the border counter-clockwise, the values rise at the
  // bottom, so the line starts there; mirrored, it starts at the left.
  const Grid up = make_grid(11, 11, 0, 1, 0, 1, [](float x, float y) { return x + 2 * y; });
  const Grid down = make_grid(11, 11, 0, 1, 0, 1, [](float x, float y) { return -(x + 2 * y); });
  const Result a = conpts_of(up, 0.7f), b = conpts_of(down, -0.7f);
  ASSERT_EQ(a.lines.size(), 1u);
  ASSERT_EQ(b.lines.size(), 1u);
  for (const auto& p : a.lines[0]) EXPECT_NEAR(p.first + 2 * p.second, 0.7, 1e-5);
  EXPECT_NEAR(a.lines[0].front().first, 0.7, 1e-6);
  EXPECT_NEAR(a.lines[0].front().second, 0, 1e-6);
  EXPECT_NEAR(a.lines[0].back().first, 0, 1e-6);
  EXPECT_NEAR(a.lines[0].back().second, 0.35, 1e-6);
  EXPECT_NEAR(b.lines[0].front().second, 0.35, 1e-6);
  EXPECT_NEAR(b.lines[0].back().first, 0.7, 1e-6);
}

TEST_F(ContourPoints, EdgeCases) {
  const Grid flat = make_grid(5, 4, 0, 4, 0, 3, [](float, float) { return 2.0f; });
  EXPECT_TRUE(conpts_of(flat, 2.0f).lines.empty()) << "values equal to the level count as below";
  // One interior point above: one closed line around it through the four
  // cells that share it, its last point repeating its first.
  const Grid peak = make_grid(3, 3, 0, 2, 0, 2, [](float x, float y) { return x == 1 && y == 1 ? 1.0f : 0.0f; });
  const Result r = conpts_of(peak, 0.5f);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].size(), 9u);
  EXPECT_EQ(r.lines[0].front(), r.lines[0].back());
}

TEST_F(ContourPoints, SameLinesAsContourpy) {
  struct Case {
    Grid grid;
    std::vector<float> levels;
  } cases[] = {
      {random_grid(23, 17, 7), {0.2f, 0.5f, 0.83f}},
      {random_grid(9, 31, 99), {0.1f, 0.45f, 0.9f}},
      {make_grid(30, 25, 0, 6, -1, 4, [](float x, float y) { return std::sin(x) * std::cos(y) + 0.1f * x; }),
       {-0.5f, 0.0f, 0.3f, 0.7f}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = write_grid(c.grid, "grid" + std::to_string(n++) + ".txt");
    for (float level : c.levels) {
      const Result ours = conpts_of(c.grid, level);
      EXPECT_EQ(compare_lines(ours.lines, oracle_lines(file, level), 2e-5), "") << file << " level " << level;
    }
  }
}

// tripts over the corner-to-centre triangles of a grid traces the same
// lines as contourpy.
TEST_F(ContourPoints, TrianglesOfTheGridCellsGiveContourpysLines) {
  const Grid g = random_grid(12, 10, 3);
  std::vector<float> x, y, z;
  for (int i = 0; i < g.nx(); ++i)
    for (int j = 0; j < g.ny(); ++j) x.push_back(g.x[i]), y.push_back(g.y[j]), z.push_back(g.z[i * g.ny() + j]);
  std::vector<int> i1, i2, i3;
  for (int i = 0; i + 1 < g.nx(); ++i)
    for (int j = 0; j + 1 < g.ny(); ++j) {
      const int c[4] = {i * g.ny() + j, (i + 1) * g.ny() + j, (i + 1) * g.ny() + j + 1, i * g.ny() + j + 1};
      const float zm = (z[c[0]] + z[c[1]] + z[c[2]] + z[c[3]]) / 4;
      x.push_back((x[c[0]] + x[c[2]]) / 2), y.push_back((y[c[0]] + y[c[2]]) / 2), z.push_back(zm);
      const int m = static_cast<int>(x.size());
      for (int k = 0; k < 4; ++k) i1.push_back(c[k] + 1), i2.push_back(c[(k + 1) % 4] + 1), i3.push_back(m);
    }
  const std::string file = write_grid(g, "grid.txt");
  for (float level : {0.25f, 0.6f}) {
    std::vector<float> px(5000), py(5000);
    std::vector<int> nray(500);
    int nlines = 0;
    tripts(x.data(), y.data(), z.data(), static_cast<int>(x.size()), i1.data(), i2.data(), i3.data(),
           static_cast<int>(i1.size()), level, px.data(), py.data(), 5000, nray.data(), 500, &nlines);
    std::vector<Line> ours;
    std::size_t at = 0;
    for (int l = 0; l < nlines; ++l) {
      ours.emplace_back();
      for (int k = 0; k < nray[l]; ++k, ++at) ours.back().emplace_back(px[at], py[at]);
    }
    EXPECT_EQ(compare_lines(ours, oracle_lines(file, level), 2e-5), "") << level;
  }
}

// A cell with a corner whose value is not finite gives no crossing: on
// z = x + y, level 3.5, a value left out at (2, 2) takes the four cells
// around it away, and the line stops where it meets them, at (2.5, 1) and
// (1, 2.5), every point still on x + y = 3.5. Triangles with such a vertex
// give no segment either.
TEST_F(ContourPoints, ValuesThatAreNotFiniteLeaveTheirCellsOut) {
  for (const float bad : {std::nanf(""), INFINITY, -INFINITY}) {
    SCOPED_TRACE(bad);
    Grid g = make_grid(5, 5, 0, 4, 0, 4, [](float x, float y) { return x + y; });
    g.z[2 * 5 + 2] = bad;
    const Result r = conpts_of(g, 3.5f);
    ASSERT_EQ(r.lines.size(), 2u);
    for (const Line& l : r.lines)
      for (const auto& p : l) {
        EXPECT_NEAR(p.first + p.second, 3.5, 1e-6) << p.first << "," << p.second;
        EXPECT_FALSE(p.first > 1 && p.first < 3 && p.second > 1 && p.second < 3) << p.first << "," << p.second;
      }
    std::vector<std::pair<double, double>> ends;
    for (const Line& l : r.lines) ends.push_back(l.front()), ends.push_back(l.back());
    for (const auto& want : {std::pair<double, double>{2.5, 1}, {1, 2.5}, {3.5, 0}, {0, 3.5}})
      EXPECT_NE(std::find(ends.begin(), ends.end(), want), ends.end()) << want.first << "," << want.second;

    // The same grid as triangles (two a cell): only the triangles without
    // the point (2, 2) give segments, all on the line.
    std::vector<int> i1, i2, i3;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const int a = i * 5 + j + 1, b = (i + 1) * 5 + j + 1;
        i1.insert(i1.end(), {a, a + 1}), i2.insert(i2.end(), {b, b}), i3.insert(i3.end(), {b + 1, b + 1});
      }
    std::vector<float> x, y;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) x.push_back(static_cast<float>(i)), y.push_back(static_cast<float>(j));
    std::vector<float> px(200), py(200);
    std::vector<int> nray(50);
    int nlines = 0;
    tripts(x.data(), y.data(), g.z.data(), 25, i1.data(), i2.data(), i3.data(), static_cast<int>(i1.size()), 3.5f,
           px.data(), py.data(), 200, nray.data(), 50, &nlines);
    int points = 0;
    for (int l = 0; l < nlines; ++l) points += nray[l];
    ASSERT_GT(points, 0);
    for (int k = 0; k < points; ++k) EXPECT_NEAR(px[k] + py[k], 3.5, 1e-6) << px[k] << "," << py[k];
  }
}

// Too small arrays: no line without room is counted, points that do not
// fit are lost (never added to the last line), and room for no line at all
// is refused before anything is written.
TEST_F(ContourPoints, ArraysTooSmall) {
  // Two separate peaks: two closed lines.
  const Grid g = make_grid(9, 5, 0, 8, 0, 4, [](float x, float y) { return (x == 2 || x == 6) && y == 2 ? 1.0f : 0.0f; });
  const Result full = conpts_of(g, 0.5f);
  ASSERT_EQ(full.lines.size(), 2u);
  const Result one = conpts_of(g, 0.5f, 1000, 1);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_EQ(one.lines[0], full.lines[0]);
  EXPECT_NE(one.printed.find("Warning 117"), std::string::npos) << one.printed;

  const Result few = conpts_of(g, 0.5f, 12, 10);
  std::size_t stored = 0;
  for (const Line& l : few.lines) stored += l.size();
  EXPECT_EQ(stored, 12u);
  std::string::size_type first = few.printed.find("Warning 116");
  ASSERT_NE(first, std::string::npos) << few.printed;
  EXPECT_EQ(few.printed.find("Warning 116", first + 1), std::string::npos) << "once";

  float x[4] = {-1, -1, -1, -1}, y[4] = {-1, -1, -1, -1};
  int nray[2] = {-7, -7}, nlines = -1;
  const std::string out = stdout_of([&] {
    conpts(g.x.data(), g.nx(), g.y.data(), g.ny(), g.z.data(), 0.5f, x + 1, y + 1, 3, nray + 1, 0, &nlines);
  });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_EQ(nlines, 0);
  EXPECT_EQ(nray[0], -7);
  EXPECT_EQ(nray[1], -7);
  EXPECT_EQ(x[0], -1);
}

TEST_F(ContourPoints, TriangleLimits) {
  // Two triangles sharing the edge 1-2, whose both vertices lie on the level.
  const float x[4] = {0, 1, 0, 1}, y[4] = {0, 0, 1, -1}, z[4] = {5, 5, 7, 3};
  const int i1[2] = {1, 1}, i2[2] = {2, 2}, i3[2] = {3, 4};
  float px[10], py[10];
  int nray[4] = {0, 0, 0, 0}, nlines = 0;
  tripts(x, y, z, 4, i1, i2, i3, 2, 5.0f, px, py, 10, nray, 4, &nlines);
  ASSERT_EQ(nlines, 1) << "the shared edge gives one segment";
  EXPECT_EQ(nray[0], 2);

  tripts(x, y, z, 4, i1, i2, i3, 2, 100.0f, px, py, 10, nray, 4, &nlines);
  EXPECT_EQ(nlines, 0);

  // A line of three points into room for two: nray says two.
  const float zl[4] = {0, 2, 2, 2};
  const float xl[4] = {0, 1, 0, 1}, yl[4] = {0, 0, 1, 1};
  const int a[2] = {1, 1}, b[2] = {2, 4}, c[2] = {4, 3};
  const std::string out = stdout_of([&] { tripts(xl, yl, zl, 4, a, b, c, 2, 1.0f, px, py, 2, nray, 4, &nlines); });
  ASSERT_EQ(nlines, 1);
  EXPECT_EQ(nray[0], 2) << "never more than stored";
  EXPECT_NE(out.find("Warning 116"), std::string::npos) << out;

  // Vertex numbers outside 1..n are refused with a warning, not read.
  const int bad1[2] = {1, 0}, bad2[2] = {2, 5}, bad3[2] = {3, 3};
  const std::string warned =
      stdout_of([&] { tripts(x, y, z, 4, bad1, bad2, bad3, 2, 6.0f, px, py, 10, nray, 4, &nlines); });
  EXPECT_NE(warned.find("Warning"), std::string::npos);
  EXPECT_EQ(nlines, 1) << "the good triangle still counts";
}

}  // namespace
}  // namespace vk::test

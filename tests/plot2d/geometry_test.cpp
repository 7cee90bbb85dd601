// Bezier points against the Bernstein form, the circle through three points
// against circles built from their centre and radius, and polygon clipping
// against an independent area integral.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/fresh_context.h"

namespace vk::test {
namespace {

// Checks bezier, circ3p and polclp by working out the same results a second way and comparing
// within a tolerance. Curves are held against a weighted sum built with binomial, circles against
// the centre and radius their points came from, and clipped outlines, measured by shoelace,
// against the strip sum of kept_area. Random inputs come from generators with fixed seeds, so a
// failing case comes back on the next run. For refused input stdout_of captures the printed
// message, and in the bezier and circ3p tests preset output values show that nothing was written.
class Geometry : public FreshContext {
 protected:
  static int warnings() { return qqcurctx() ? qqcurctx()->warning_count : 0; }
};

// Multiplies before dividing: after step i the product is itself a binomial coefficient, so the
// division leaves no remainder. For n = 4, k = 2 it goes 1, 3, 6; k = 0 skips the loop and gives
// 1.
double binomial(int n, int k) {
  double c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

TEST_F(Geometry, BezierFollowsTheBernsteinForm) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-50, 50);
  struct Case {
    std::vector<float> x, y;
    int n;
  };
  std::vector<Case> cases = {{{0, 4}, {0, 2}, 5}, {{0, 1, 2}, {0, 2, 0}, 3}};
  for (int np : {4, 7, 21}) {
    Case c{{}, {}, np == 21 ? 1001 : 50};
    for (int k = 0; k < np; ++k) c.x.push_back(u(rng)), c.y.push_back(u(rng));
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    const int np = static_cast<int>(c.x.size());
    SCOPED_TRACE(np);
    std::vector<float> x(c.n), y(c.n);
    bezier(c.x.data(), c.y.data(), np, x.data(), y.data(), c.n);
    for (int j = 0; j < c.n; ++j) {
      // The n outputs span 0 to 1 with both ends included, so n = 5 gives steps of 0.25. A case
      // needs n of at least 2, or this divides by zero.
      const double t = static_cast<double>(j) / (c.n - 1);
      double bx = 0, by = 0;
      for (int k = 0; k < np; ++k) {
        // At t = 0 the k = 0 term relies on pow(0, 0) being 1, which makes the curve start exactly
        // at the first control point; the last point works the same way at t = 1.
        const double w = binomial(np - 1, k) * std::pow(t, k) * std::pow(1 - t, np - 1 - k);
        bx += w * c.x[k];
        by += w * c.y[k];
      }
      ASSERT_NEAR(x[j], bx, 1e-3) << j;
      ASSERT_NEAR(y[j], by, 1e-3) << j;
    }
  }
  // Three control points, three outputs: the middle point is (1, 1).
  float x[3], y[3];
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.5 + 0.5 and y = 0.5 * 2.
  const float cx[3] = {0, 1, 2}, cy[3] = {0, 2, 0};
  bezier(cx, cy, 3, x, y, 3);
  EXPECT_FLOAT_EQ(x[1], 1);
  EXPECT_FLOAT_EQ(y[1], 1);
}

TEST_F(Geometry, BezierRefusesBadCounts) {
  const float cx[22] = {}, cy[22] = {};
  struct Case { int np, n; } cases[] = {{1, 10}, {22, 10}, {3, 1}, {3, 32001}};
  for (const Case& c : cases) {
    std::vector<float> x(40, 7), y(40, 7);
    // The count 32001 is cut to 40 here to stay inside the arrays, which turns it into an ordinary
    // call; the condition below therefore skips it, and the real count is tried after the loop.
    const std::string out = stdout_of([&] { bezier(cx, cy, c.np, x.data(), y.data(), std::min(c.n, 40)); });
    if (c.n <= 40) {
      EXPECT_NE(out.find("Incorrect parameter"), std::string::npos) << c.np << " " << c.n;
      EXPECT_EQ(x[0], 7);
    }
  }
  // nout above the limit with a large enough array.
  std::vector<float> x(32001, 7), y(32001, 7);
  const std::string out = stdout_of([&] { bezier(cx, cy, 3, x.data(), y.data(), 32001); });
  EXPECT_NE(out.find("32001"), std::string::npos) << out;
  EXPECT_EQ(x[0], 7);
}

TEST_F(Geometry, CircleThroughThreePoints) {
  float xm = -1, ym = -1, r = -1;
  // A right angle at the origin makes the side from (2, 0) to (0, 2) a diameter: centre (1, 1),
  // radius half of sqrt(8).
  circ3p(0, 0, 2, 0, 0, 2, &xm, &ym, &r);
  EXPECT_FLOAT_EQ(xm, 1);
  EXPECT_FLOAT_EQ(ym, 1);
  EXPECT_FLOAT_EQ(r, std::sqrt(2.0f));
  // Circles of every size and place, through points at random angles.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(-1000, 1000), rad(0.01, 500), ang(0, 2 * M_PI);
  for (int i = 0; i < 200; ++i) {
    const double cx = pos(rng), cy = pos(rng), cr = rad(rng);
    double a[3] = {ang(rng), ang(rng), ang(rng)};
    std::sort(a, a + 3);
    // Points close together fix a circle poorly once rounded to float, so such triples are
    // skipped. The third test is the gap across the 0 angle and needs the sorted order: 0.1, 3 and
    // 6.2 leave only 0.18 there.
    if (a[1] - a[0] < 0.3 || a[2] - a[1] < 0.3 || 2 * M_PI - (a[2] - a[0]) < 0.3) continue;
    float p[6];
    for (int k = 0; k < 3; ++k) {
      p[2 * k] = static_cast<float>(cx + cr * std::cos(a[k]));
      p[2 * k + 1] = static_cast<float>(cy + cr * std::sin(a[k]));
    }
    circ3p(p[0], p[1], p[2], p[3], p[4], p[5], &xm, &ym, &r);
    // Float rounding grows with the size of the coordinates, so the tolerance does too: centre
    // (1000, 1000) with radius 500 gives 0.2501, used tenfold below.
    const double tol = 1e-4 * (std::fabs(cx) + std::fabs(cy) + cr) + 1e-4;
    EXPECT_NEAR(xm, cx, tol * 10) << i;
    EXPECT_NEAR(ym, cy, tol * 10) << i;
    EXPECT_NEAR(r, cr, tol * 10) << i;
  }
  // Points on one line: a warning and the outputs as they were.
  xm = ym = r = 5;
  const std::string out = stdout_of([&] { circ3p(0, 0, 1, 1, 2, 2, &xm, &ym, &r); });
  EXPECT_NE(out.find("Points are collinear"), std::string::npos) << out;
  EXPECT_EQ(xm, 5);
  EXPECT_EQ(ym, 5);
  EXPECT_EQ(r, 5);
}

// Area of the polygon on the kept side of the line, by integrating the
// length of its cross-sections: between two vertex positions the length
// is linear, so the midpoint rule is exact there.
double kept_area(const std::vector<float>& x, const std::vector<float>& y, const char* edge, float c) {
  // Map every edge to "keep u <= c", v the other coordinate.
  const bool vertical = edge[0] == 'L' || edge[0] == 'R';
  // LEFT and BOTT keep the larger coordinates, and negating turns x >= c into u <= -c. For the
  // square from 0 to 2 with LEFT at 1, u runs from -2 to 0 and the strip from -2 to -1 gives area
  // 2.
  const double sign = (edge[0] == 'L' || edge[0] == 'B') ? -1 : 1;
  const std::size_t n = x.size();
  std::vector<double> u(n), v(n);
  for (std::size_t i = 0; i < n; ++i) {
    u[i] = sign * (vertical ? x[i] : y[i]);
    v[i] = vertical ? y[i] : x[i];
  }
  const double limit = sign * c;
  std::vector<double> breaks(u.begin(), u.end());
  breaks.push_back(limit);
  std::sort(breaks.begin(), breaks.end());
  double area = 0;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    const double lo = breaks[k], hi = std::min(breaks[k + 1], limit);
    // Drops strips of no width from equal vertex positions as well as those beyond the limit.
    if (hi <= lo) continue;
    const double m = 0.5 * (lo + hi);
    std::vector<double> cuts;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      // The midpoint m lies strictly between neighbouring breaks, so no vertex sits on it. An edge
      // that passes this test has ends on both sides of m, which keeps the divisor below from
      // being zero.
      if ((u[i] > m) == (u[j] > m)) continue;
      cuts.push_back(v[j] + (m - u[j]) * (v[i] - v[j]) / (u[i] - u[j]));
    }
    std::sort(cuts.begin(), cuts.end());
    double len = 0;
    // Sorted crossings pair up as entry and exit, so notched shapes work: the comb cut at y = 3
    // has crossings 0, 1, 2, 3, 4, 5 and length 3.
    for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) len += cuts[i + 1] - cuts[i];
    area += len * (hi - lo);
  }
  return area;
}

double shoelace(const float* x, const float* y, int n) {
  double s = 0;
  // Starting j at the last vertex includes the closing edge. Stretches run through in both
  // directions cancel, so one outline joining several pieces along the cut still measures their
  // total area.
  for (int i = 0, j = n - 1; i < n; j = i++) s += static_cast<double>(x[j]) * y[i] - static_cast<double>(x[i]) * y[j];
  return std::fabs(s) / 2;
}

TEST_F(Geometry, PolygonClippingKeepsTheExactArea) {
  struct Shape {
    const char* name;
    std::vector<float> x, y;
  };
  std::vector<Shape> shapes = {
      {"square", {0, 2, 2, 0}, {0, 0, 2, 2}},
      {"triangle", {-3, 4, 1}, {-1, -2, 5}},
      {"comb", {0, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0}, {0, 0, 5, 5, 1, 1, 5, 5, 1, 1, 5, 5}},
      {"arrow", {0, 6, 3, 6}, {0, 3, 3, 6}},
  };
  // Star-shaped polygons with deep notches.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> radius(0.2f, 4.0f);
  for (int s = 0; s < 20; ++s) {
    Shape star{"star", {}, {}};
    const int n = 5 + s;
    for (int k = 0; k < n; ++k) {
      const float a = static_cast<float>(2 * M_PI * k / n), r = radius(rng);
      star.x.push_back(r * std::cos(a));
      star.y.push_back(r * std::sin(a));
    }
    shapes.push_back(star);
  }
  for (const Shape& s : shapes) {
    const int n = static_cast<int>(s.x.size());
    for (const char* edge : {"TOP", "LEFT", "BOTT", "RIGH"})
      for (float c : {-2.5f, -0.5f, 0.25f, 1.0f, 3.5f}) {
        SCOPED_TRACE(std::string(s.name) + " " + edge + " " + std::to_string(c));
        std::vector<float> xo(4 * n), yo(4 * n);
        const int m = polclp(s.x.data(), s.y.data(), n, xo.data(), yo.data(), 4 * n, c, edge);
        const double want = kept_area(s.x, s.y, edge, c);
        // Fewer than three points count as area 0, which is what kept_area gives when the polygon
        // lies wholly on the cut-off side.
        EXPECT_NEAR(m >= 3 ? shoelace(xo.data(), yo.data(), m) : 0.0, want, 1e-4 * (1 + want));
      }
  }
}

TEST_F(Geometry, PolygonClippingResults) {
  const float x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 2, 2};
  float xo[8], yo[8];
  ASSERT_EQ(polclp(x, y, 4, xo, yo, 8, 1, "RIGH"), 4);
  // Pairs of x and y in the expected order: the outline starts at the first input vertex and keeps
  // its direction, with (1, 0) and (1, 2) as the new corners.
  const float want[8] = {0, 0, 1, 0, 1, 2, 0, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(xo[i], want[2 * i]) << i;
    EXPECT_FLOAT_EQ(yo[i], want[2 * i + 1]) << i;
  }
  // Wholly outside: no points, no warning.
  std::string out = stdout_of([&] { EXPECT_EQ(polclp(x, y, 4, xo, yo, 8, 5, "LEFT"), 0); });
  EXPECT_EQ(out, "");
  struct Case {
    int n, nmax;
    const char* edge;
    const char* message;
  } cases[] = {
      {4, 3, "RIGH", "Too many points"},
      {0, 8, "RIGH", "Incorrect parameter"},
      {4, 0, "RIGH", "Incorrect parameter"},
      {4, 8, "MIDD", "Incorrect parameter"},
  };
  for (const Case& c : cases) {
    out = stdout_of([&] { EXPECT_EQ(polclp(x, y, c.n, xo, yo, c.nmax, 1, c.edge), 0); });
    EXPECT_NE(out.find(c.message), std::string::npos) << c.edge << " " << c.n << " " << c.nmax << ": " << out;
  }
}

}  // namespace
}  // namespace vk::test

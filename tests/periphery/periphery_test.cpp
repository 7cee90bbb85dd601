// Polar and Smith-chart systems, the z-colour scale and colour bar of
// graf3, grids, error bars and regression lines, read back from a
// recording device or from the conversions themselves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "support/fresh_context.h"
#include "support/recording_device.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

using Point = std::pair<float, float>;
using Line = std::vector<Point>;

class Periphery : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  std::string dir;
  void SetUp() override {
    FreshContext::SetUp();
    char buf[] = "/tmp/velkor_periphery_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
    ASSERT_EQ(chdir(buf), 0);
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    FreshContext::TearDown();
    if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);
  }
  Point plot(float x, float y) {
    float px, py;
    qqu2plot(ctx, x, y, &px, &py);
    return {px, py};
  }
  // The polylines drawn by fn, repeated points dropped.
  template <class Fn>
  std::vector<Line> drawn(Fn&& fn) {
    RecordingDevice::log.clear();
    fn();
    qqflush(ctx);
    std::vector<Line> out;
    for (const Line& l : RecordingDevice::polylines()) {
      Line c;
      for (const Point& p : l)
        if (c.empty() || c.back() != p) c.push_back(p);
      if (c.size() > 1) out.push_back(c);
    }
    return out;
  }
};

// Impedance to reflection coefficient and back, against complex arithmetic.
TEST_F(Periphery, SmithConversions) {
  struct Case {
    float xr, xi, u, v;
    int admittance;
  } cases[] = {
      {1, 0, 0, 0, 0},   {0, 0, -1, 0, 0}, {0, 0, 1, 0, 1},  {-1, 0, -1, 0, 0},  // poles
      {0, 1, 0, 1, 0},   {2, 0, 1.f / 3, 0, 0}, {0.5f, 0, -1.f / 3, 0, 0},
  };
  for (const Case& c : cases) {
    ctx->smith_kind = c.admittance;
    float u = 9, v = 9;
    getrco(c.xr, c.xi, &u, &v);
    EXPECT_NEAR(u, c.u, 1e-6) << c.xr << " " << c.xi << " " << c.admittance;
    EXPECT_NEAR(v, c.v, 1e-6) << c.xr << " " << c.xi << " " << c.admittance;
  }
  for (int kind = 0; kind <= 1; ++kind) {
    ctx->smith_kind = kind;
    for (float xr : {0.1f, 0.7f, 1.f, 3.f, 20.f})
      for (float xi : {-4.f, -0.3f, 0.f, 0.9f, 6.f}) {
        std::complex<double> z(xr, xi);
        if (kind == 1) z = 1.0 / z;
        const std::complex<double> g = (z - 1.0) / (z + 1.0);
        float u, v, br, bi;
        getrco(xr, xi, &u, &v);
        EXPECT_NEAR(u, g.real(), 1e-5) << xr << " " << xi;
        EXPECT_NEAR(v, g.imag(), 1e-5) << xr << " " << xi;
        getico(u, v, &br, &bi);
        EXPECT_NEAR(br, xr, 1e-3 * std::max(1.f, xr)) << xr << " " << xi;
        EXPECT_NEAR(bi, xi, 1e-3 * std::max(1.f, std::fabs(xi))) << xr << " " << xi;
      }
  }
  ctx->smith_kind = 0;
  float r = 0, i = 7;
  getico(1, 0, &r, &i);
  EXPECT_FLOAT_EQ(r, 1e35f);
  EXPECT_FLOAT_EQ(i, 0);
}

TEST_F(Periphery, PolarSystemIsTheCircleInTheMiddle) {
  axspos(300, 1800);
  axslen(1200, 800);
  const auto lines = drawn([] { grafp(10, 0, 2, 0, 30); });
  ASSERT_EQ(ctx->level, 2);
  EXPECT_EQ(ctx->axis_system_type, 1);
  EXPECT_EQ(ctx->axis_origin_x, 900);
  EXPECT_EQ(ctx->axis_origin_y, 1400);
  EXPECT_EQ(qqradius(ctx, 10), 400);
  EXPECT_EQ(qqradius(ctx, 5), 200);
  // The axis lengths the user set are kept.
  EXPECT_EQ(ctx->axis_length[0], 1200);
  EXPECT_EQ(ctx->axis_length[1], 800);
  // All ink lies in the 800 x 800 square about the centre, its labels
  // and the names below it aside.
  float x0 = 1e9, x1 = -1e9, y0 = 1e9;
  for (const Line& l : lines)
    for (const Point& p : l) x0 = std::min(x0, p.first), x1 = std::max(x1, p.first), y0 = std::min(y0, p.second);
  EXPECT_GT(x0, 900 - 400 - 300);
  EXPECT_LT(x1, 900 + 400 + 300);
  EXPECT_LT(y0, 1000);
  endgrf();
  // Logarithmic axes are refused before the level changes.
  scale("LOG", "X");
  const std::string out = stdout_of([] { grafp(10, 0, 2, 0, 30); });
  EXPECT_NE(out.find("132"), std::string::npos);
  EXPECT_EQ(ctx->level, 1);
  scale("LIN", "X");
  stdout_of([] { polar(10, 0, 0, 0, 30); });  // a zero step
  EXPECT_EQ(ctx->level, 1);
}

TEST_F(Periphery, SmithChartRealAxisAndRadius) {
  axspos(300, 1800);
  axslen(901, 901);
  const float zre[] = {0, 0.5f, 1, 2, 5}, zim[] = {-1, 0, 1};
  nograf();
  grafr(zre, 5, zim, 3);
  ASSERT_EQ(ctx->level, 2);
  const float cx = static_cast<float>(ctx->axis_origin_x), cy = static_cast<float>(ctx->axis_origin_y);
  const float expect[] = {-1, -1.f / 3, 0, 1.f / 3, 2.f / 3};
  for (int i = 0; i < 5; ++i) {
    const Point p = plot(zre[i], 0);
    EXPECT_NEAR((p.first - cx) / 450, expect[i], 2e-3) << zre[i];
    EXPECT_NEAR(p.second, cy, 1) << zre[i];
  }
  EXPECT_EQ(qqradius(ctx, 1), 450);
  // Resistance 1 is the circle through the centre and the right edge:
  // every point of gridre lies on it.
  const auto lines = drawn([] { gridre(1, -5, 5, 101); });
  std::size_t points = 0;
  for (const Line& l : lines)
    for (const Point& p : l) {
      ++points;
      EXPECT_NEAR(std::hypot(p.first - (cx + 225), p.second - cy), 225, 1.5);
    }
  EXPECT_GE(points, 100u);
  endgrf();
  const float bad[] = {0, -1};
  const std::string out = stdout_of([&] { grafr(bad, 2, zim, 3); });
  EXPECT_NE(out.find("Warning 2"), std::string::npos);
  EXPECT_EQ(ctx->level, 1);
}

// Distances from the centre of the circles drawn and the number of radial
// lines, with the circles told apart from the lines by their point count.
struct PolarGrid {
  std::map<int, int> radii;
  int radial = 0;
};

PolarGrid polar_grid(const std::vector<Line>& lines, float cx, float cy) {
  PolarGrid g;
  for (const Line& l : lines) {
    if (l.size() == 2 && std::hypot(l[0].first - cx, l[0].second - cy) < 1) {
      ++g.radial;
      continue;
    }
    for (const Point& p : l) ++g.radii[static_cast<int>(std::lround(std::hypot(p.first - cx, p.second - cy) / 10))];
  }
  return g;
}

TEST_F(Periphery, PolarGridIsCirclesAndSpokesInEveryDirection) {
  axspos(300, 1800);
  axslen(1001, 1001);
  nograf();
  for (const char* zero : {"RIGH", "TOP", "LEFT", "BOTT"}) {
    SCOPED_TRACE(zero);
    polmod(zero, "ANTI");
    grafp(5, 0, 1, 0, 30);
    ASSERT_EQ(ctx->level, 2);
    const auto lines = drawn([] { grid(2, 1); });
    const PolarGrid g = polar_grid(lines, static_cast<float>(ctx->axis_origin_x), static_cast<float>(ctx->axis_origin_y));
    // Ten circles of radius 0.5 .. 5 (50 .. 500 plot units) and 12 spokes.
    std::vector<int> radii;
    for (const auto& [r, n] : g.radii)
      if (n > 20) radii.push_back(r * 10);
    EXPECT_EQ(radii, (std::vector<int>{50, 100, 150, 200, 250, 300, 350, 400, 450, 500}));
    EXPECT_EQ(g.radial, 12);
    endgrf();
  }
  polmod("RIGH", "ANTI");
}

TEST_F(Periphery, GridRefusalsAndRectangularLines) {
  axspos(300, 1800);
  axslen(1001, 601);
  nograf();
  graf(1, 10, 1, 1, 0, 6, 0, 1);
  EXPECT_NE(stdout_of([] { grdpol(1, 4); }).find("104"), std::string::npos);
  // grid(2, 0): X lines at the labels and half-way between, no Y lines.
  const auto lines = drawn([] { grid(2, 0); });
  std::vector<float> xs;
  for (const Line& l : lines) {
    ASSERT_EQ(l.size(), 2u);
    EXPECT_FLOAT_EQ(l[0].first, l[1].first);
    EXPECT_NEAR(std::fabs(l[0].second - l[1].second), 599, 2);  // cut to the clip window
    xs.push_back(l[0].first);
  }
  std::sort(xs.begin(), xs.end());
  // Lines on the frame itself lie outside the clip window, one unit inside.
  ASSERT_EQ(xs.size(), 17u);
  for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], 300 + (k + 1) * 1000.0 / 18, 1);
  EXPECT_NE(stdout_of([] { gridre(1, -1, 1, 10); }).find("No call to GRAFR before"), std::string::npos);
  EXPECT_NE(stdout_of([] { grid(-1, 1); }).find("Warning 2"), std::string::npos);
  endgrf();
  const float zre[] = {0, 1}, zim[] = {1};
  nograf();
  grafr(zre, 2, zim, 1);
  EXPECT_NE(stdout_of([] { grid(1, 1); }).find("Routine does not work for GRAFR"), std::string::npos);
  EXPECT_NE(stdout_of([] { gridim(1, -1, 1, 1); }).find("Warning 2"), std::string::npos);
  // Huge counts end in a warning, not in an endless loop.
  EXPECT_NE(stdout_of([] { grdpol(0, 2000000000); }).find("Warning"), std::string::npos);
  endgrf();
}

TEST_F(Periphery, ErrorBarsWithCaps) {
  axspos(300, 1800);
  axslen(1001, 1001);
  nograf();
  graf(0, 10, 0, 1, 0, 20, 0, 2);
  marker(-1);
  hsymbl(30);
  const float x[] = {5}, y[] = {10}, e1[] = {1}, e2[] = {2};
  struct Case {
    const char* kind;
    Point from, to;
  } cases[] = {{"VERT", plot(5, 9), plot(5, 12)}, {"HORI", plot(4, 10), plot(7, 10)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    bartyp(c.kind);
    const auto lines = drawn([&] { errbar(x, y, e1, e2, 1); });
    ASSERT_EQ(lines.size(), 3u);
    const bool vertical = c.kind[0] == 'V';
    EXPECT_NEAR(lines[0].front().first, std::round(c.from.first), 0.5);
    EXPECT_NEAR(lines[0].front().second, std::round(c.from.second), 0.5);
    EXPECT_NEAR(lines[0].back().first, std::round(c.to.first), 0.5);
    EXPECT_NEAR(lines[0].back().second, std::round(c.to.second), 0.5);
    for (int k = 1; k <= 2; ++k) {
      const Point a = lines[k].front(), b = lines[k].back();
      const Point end = k == 1 ? c.from : c.to;
      EXPECT_FLOAT_EQ(std::fabs(vertical ? a.first - b.first : a.second - b.second), 20);  // 2 * (30 div 3)
      EXPECT_NEAR(vertical ? a.second : a.first, std::round(vertical ? end.second : end.first), 0.5);
    }
  }
  bartyp("VERT");
  EXPECT_NE(stdout_of([&] { errbar(x, y, e1, e2, 0); }).find("Warning 2"), std::string::npos);
  endgrf();
}

// slope, intercept and correlation from Python's statistics module.
std::vector<double> oracle_fit(const std::vector<float>& x, const std::vector<float>& y) {
  std::ostringstream cmd;
  cmd.precision(9);
  cmd << "/usr/bin/python3 -c 'import statistics as s; x=[";
  for (float v : x) cmd << v << ",";
  cmd << "]; y=[";
  for (float v : y) cmd << v << ",";
  cmd << "]; f=s.linear_regression(x, y); print(f.slope, f.intercept, s.correlation(x, y))'";
  std::istringstream printed(run_command(cmd.str()).output);
  std::vector<double> out;
  double a, b, r;
  if (printed >> a >> b >> r) out = {a, b, r};
  return out;
}

TEST_F(Periphery, LinfitAgainstLeastSquares) {
  std::vector<float> big_x, big_y;
  for (int i = 0; i < 200; ++i) {
    big_x.push_back(10000.0f + 0.25f * i);
    big_y.push_back(3.5f - 0.002f * i + 0.01f * static_cast<float>((i * 37) % 11));
  }
  const std::vector<std::pair<std::vector<float>, std::vector<float>>> cases = {
      {{0, 1, 2}, {1, 3, 5}},
      {{1, 2}, {4, -2}},
      {{1, 2, 3, 4, 5, 6}, {2.1f, 3.9f, 6.2f, 7.8f, 10.1f, 12.2f}},
      {{-3, 0.5f, 2, 7, 7.5f}, {5, 1, -0.5f, 3, -4}},
      {big_x, big_y},
  };
  for (const auto& [x, y] : cases) {
    const std::vector<double> want = oracle_fit(x, y);
    ASSERT_EQ(want.size(), 3u);
    float a = 0, b = 0, r = 0;
    linfit(x.data(), y.data(), static_cast<int>(x.size()), &a, &b, &r, "NONE");
    const double tol = 1e-5;
    EXPECT_NEAR(a, want[0], tol * std::max(1.0, std::fabs(want[0]))) << x.size();
    EXPECT_NEAR(b, want[1], tol * std::max(1.0, std::fabs(want[1]))) << x.size();
    EXPECT_NEAR(r, want[2], tol) << x.size();
  }
}

TEST_F(Periphery, LinfitDegenerateDataAndDrawing) {
  axspos(300, 1800);
  axslen(1001, 1001);
  nograf();
  graf(-1, 10, -1, 1, 0, 10, 0, 1);
  // All x equal: a warning, nothing drawn, the outputs as they were.
  const float vx[] = {2, 2, 2}, vy[] = {1, 5, 3};
  float a = 7, b = 7, r = 7;
  std::string out;
  const auto none = drawn([&] { out = stdout_of([&] { linfit(vx, vy, 3, &a, &b, &r, "ALL"); }); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(r, 7);
  // All y equal: the horizontal line through them, a perfect fit.
  const float hx[] = {1, 4, 9}, hy[] = {3.3f, 3.3f, 3.3f};
  const auto flat = drawn([&] { linfit(hx, hy, 3, &a, &b, &r, "LINE"); });
  EXPECT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, 3.3f);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_FLOAT_EQ(flat[0].front().second, flat[0].back().second);
  // "LINE": one straight curve from the first to the last x.
  const float x[] = {0, 1, 2}, y[] = {1, 3, 5};
  const auto line = drawn([&] { linfit(x, y, 3, &a, &b, &r, "LINE"); });
  ASSERT_EQ(line.size(), 1u);
  ASSERT_EQ(line[0].size(), 2u);
  EXPECT_NEAR(line[0][0].first, plot(0, 1).first, 0.5);
  EXPECT_NEAR(line[0][0].second, plot(0, 1).second, 0.5);
  EXPECT_NEAR(line[0][1].first, plot(2, 5).first, 0.5);
  EXPECT_NEAR(line[0][1].second, plot(2, 5).second, 0.5);
  EXPECT_NE(stdout_of([&] { linfit(x, y, 3, &a, &b, &r, "SOME"); }).find("Warning 2"), std::string::npos);
  endgrf();
  // A drawing mode needs an axis system; "NONE" does not.
  a = b = r = 7;
  EXPECT_NE(stdout_of([&] { linfit(x, y, 3, &a, &b, &r, "ALL"); }).find("Warning 3"), std::string::npos);
  EXPECT_EQ(a, 7);
  ctx->device_driver = nullptr;
  stdout_of([] { velfin(); });
  linfit(x, y, 3, &a, &b, &r, "NONE");
  EXPECT_FLOAT_EQ(a, 2);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FLOAT_EQ(r, 1);
  stdout_of([] { velini(); });
  ctx = qqcurctx();
  RecordingDevice::install(ctx);
}

TEST_F(Periphery, ZColoursOfTheScale) {
  colran(1, 254);
  ctx->lowest_colour = 0, ctx->highest_colour = 255;
  struct Case {
    float za, ze;
    int log;
    float z;
    int colour;
  } cases[] = {
      {0, 100, 0, 0, 1},     {0, 100, 0, 100, 254}, {0, 100, 0, -1, 0},  {0, 100, 0, 101, 255},
      {0, 100, 0, 25, 64},  {100, 0, 0, 100, 1},   {100, 0, 0, 0, 254}, {100, 0, 0, 150, 0},
      {0, 3, 1, 10, 85},     {0, 3, 1, 1000, 254},  {0, 3, 1, 0.5f, 0},
  };
  for (const Case& c : cases) {
    ctx->axis_log[2] = c.log;
    qqzscale(ctx, c.za, c.ze);
    EXPECT_EQ(qqzcolor(ctx, c.z), c.colour) << c.za << ".." << c.ze << " z " << c.z;
  }
  ctx->axis_log[2] = 0;
  qqzscale(ctx, 5, 5);
  EXPECT_EQ(ctx->colours_per_unit, 0);
  EXPECT_EQ(qqzcolor(ctx, 5), 1);
}

// Every whole z of 0..100 in the colours 1..254, band boundaries among
// them (z = 50: 50 x 2.54f + 1 = 128), against trunc((z - za) x cpu +
// first) taken in single precision, cpu = 254 / 100 as a float.
TEST_F(Periphery, ZColoursOnBandBoundaries) {
  colran(1, 254);
  ctx->axis_log[2] = 0;
  qqzscale(ctx, 0, 100);
  volatile float cpu = 254.0f / 100.0f;
  for (int z = 0; z <= 100; ++z) {
    volatile float product = static_cast<float>(z) * cpu;
    volatile float sum = product + 1.0f;
    int want = static_cast<int>(std::trunc(sum));
    if (want == 255) want = 254;
    EXPECT_EQ(qqzcolor(ctx, static_cast<float>(z)), want) << "z " << z;
  }
  EXPECT_EQ(qqzcolor(ctx, 50), 128);
}

TEST_F(Periphery, BarRangeRoundsOutwardKeepingWholeNumbers) {
  struct Case {
    float a, e;
    int mode;
    float ra, re;
  } cases[] = {
      {-1.5f, 2.5f, 2, -2, 3}, {-2, 3, 2, -2, 3},    {0, 2, 2, 0, 2},          {2.5f, -1.5f, 2, 3, -2},
      {0.5f, 4.2f, 1, 0, 4.2f}, {-1.5f, 2.5f, 0, -1.5f, 2.5f}, {-3, -0.5f, 2, -3, 0},
  };
  for (const Case& c : cases) {
    float a = c.a, e = c.e, o = 99;
    qqbarrng(ctx, &a, &e, &o, c.mode);
    EXPECT_EQ(a, c.ra) << c.a << " " << c.e << " mode " << c.mode;
    EXPECT_EQ(e, c.re) << c.a << " " << c.e << " mode " << c.mode;
    EXPECT_EQ(o, c.mode == 0 ? 99 : c.ra);
  }
}

// Bounds of the colour bands a drawing filled.
struct Bands {
  float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  int count = 0;
};

Bands bands() {
  Bands b;
  for (const Primitive& p : RecordingDevice::log)
    if (p.kind == Primitive::kRectFill) {
      ++b.count;
      b.x0 = std::min(b.x0, std::min(p.x, p.x2)), b.x1 = std::max(b.x1, std::max(p.x, p.x2));
      b.y0 = std::min(b.y0, std::min(p.y, p.y2)), b.y1 = std::max(b.y1, std::max(p.y, p.y2));
    }
  return b;
}

TEST_F(Periphery, ExpandedLogarithmicBarColoursOnlyItsRange) {
  colran(1, 254);
  RecordingDevice::log.clear();
  expzlb("BOTH");
  qqclrbar(ctx, -1.5f, 2.5f, -1.5f, 1, 501, 1, 0, "", 0, 1000, 1500);
  const Bands b = bands();
  EXPECT_EQ(b.count, 254);
  // The axis runs from -2 to 3 over 501 units; the colours cover -1.5 .. 2.5.
  EXPECT_NEAR(b.y1, 1500 - 50, 1);
  EXPECT_NEAR(b.y0, 1500 - 50 - 400, 1.5);
  EXPECT_FLOAT_EQ(b.x0, 1000);
  EXPECT_FLOAT_EQ(b.x1, 1000 + ctx->colour_bar_width - 1);
  expzlb("NONE");
}

TEST_F(Periphery, Graf3DrawsTheBarAndAddlabFindsIt) {
  axspos(300, 1500);
  axslen(1200, 1000);
  axslen(1200, 1000);
  colran(1, 254);
  // The z length is the y length here: the bar stands beside the system.
  ctx->axis_length[2] = 1000;
  RecordingDevice::log.clear();
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 100, 0, 20);
  ASSERT_EQ(ctx->level, 3);
  const Bands b = bands();
  EXPECT_EQ(b.count, 254);
  EXPECT_NEAR(b.y1, 1500, 1);
  EXPECT_NEAR(b.y0, 501, 1.5);
  EXPECT_NEAR(b.x0, 300 + 1200 + ctx->bar_spacing, 1);
  // addlab "Z": a major tick on the right edge of the bar at z = 0, 50, 100.
  for (float z : {0.f, 50.f, 100.f}) {
    const auto lines = drawn([&] { addlab("", z, 2, "Z"); });
    ASSERT_EQ(lines.size(), 1u) << z;
    const Line& t = lines[0];
    EXPECT_FLOAT_EQ(t.front().second, t.back().second);
    EXPECT_NEAR(std::min(t.front().first, t.back().first), b.x1, 1) << z;
    EXPECT_NEAR(t.front().second, b.y1 - z / 100 * 999, 1) << z;
  }
  endgrf();
  EXPECT_EQ(ctx->colour_bar_on, 0);
  // Equal z ends or a refused 2-D system: level 1 and no bar.
  RecordingDevice::log.clear();
  EXPECT_NE(stdout_of([] { graf3(0, 10, 0, 2, 0, 10, 0, 2, 5, 5, 5, 1); }).find("Warning 10"), std::string::npos);
  EXPECT_EQ(ctx->level, 1);
  stdout_of([] { graf3(0, 0, 0, 2, 0, 10, 0, 2, 0, 100, 0, 20); });
  EXPECT_EQ(ctx->level, 1);
  EXPECT_EQ(ctx->colour_bar_on, 0);
  EXPECT_EQ(bands().count, 0);
  // At level 2 the colour bar does not exist.
  nograf();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_NE(stdout_of([] { addlab("x", 1, 0, "Z"); }).find("Warning 3"), std::string::npos);
  endgrf();
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// Not-a-number, infinities and huge counts return with a warning or a
// defined result; the sanitizer build catches overflows on the way.
TEST_F(Periphery, HostileArgumentsReturn) {
  const float nan = std::nanf(""), inf = INFINITY;
  const float x[] = {1, nan, 3}, y[] = {2, 4, inf}, e[] = {nan, 1, -inf};
  axspos(300, 1800);
  axslen(1000, 1000);
  stdout_of([&] {
    grafp(nan, 0, 1, 0, 30);
    endgrf();
    grafp(1e30f, 0, 1e-30f, 0, 1e-30f);
    endgrf();
    grafp(10, 0, 2, 0, 30);
    ypolar(0, 1e30f, 0, 1e-20f, "A", 2000000000);
    ypolar(nan, 360, 0, 30, "B", 10);
    grid(INT_MAX, INT_MAX);
    grdpol(INT_MAX, INT_MAX);
    grdpol(-5, -5);
    errbar(x, y, e, e, 3);
    endgrf();
    const float zre[] = {0, 1e30f}, zim[] = {nan, inf, -inf};
    grafr(zre, 2, zim, 3);
    gridre(inf, -inf, inf, 10);
    gridim(nan, 0, 1, 5);
    endgrf();
    graf3(0, 10, 0, 1e-30f, 0, 10, 0, 2, 0, 1e30f, 0, 1e-30f);
    endgrf();
    graf3(0, 10, 0, 2, 0, 10, 0, 2, nan, 5, 0, 1);
    endgrf();
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    float a, b, r;
    linfit(x, y, 3, &a, &b, &r, "LINE");
    linfit(y, x, 3, &a, &b, &r, "ALL");
    linfit(x, y, INT_MIN, &a, &b, &r, "NONE");
    endgrf();
  });
  float u, v;
  getrco(inf, nan, &u, &v);
  getico(nan, inf, &u, &v);
  EXPECT_EQ(ctx->level, 1);
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// The point check of colour-coded plots and the coloured points and
// rectangles that rely on it.
TEST_F(Periphery, ColouredPointsAndRectangles) {
  axspos(300, 1800);
  axslen(1001, 1001);
  nograf();
  graf(0, 10, 0, 1, 0, 10, 0, 1);
  colran(1, 254);
  ctx->axis_log[2] = 0;
  qqzscale(ctx, 0, 100);
  const float nan = std::nanf("");
  struct Case {
    float x, y;
    int nan_mode, result, nan_count;
  } cases[] = {
      {5, 5, 0, 0, 0}, {-1, 5, 0, 1, 0}, {5, 11, 0, 2, 0}, {11, 11, 0, 1, 0},
      {nan, 5, 1, 1, 1}, {5, nan, 1, 2, 1}, {nan, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ctx->nan_mode = c.nan_mode;
    ctx->nan_count = 0;
    EXPECT_EQ(qqchkpt(ctx, c.x, c.y), c.result) << c.x << " " << c.y;
    EXPECT_EQ(ctx->nan_count, c.nan_count) << c.x << " " << c.y;
  }
  ctx->nan_mode = 0;
  // A point outside the scaling is not drawn; one inside is a w x h block
  // about its position in the colour of z.
  RecordingDevice::log.clear();
  stdout_of([&] { qqclrpnt(ctx, 11, 5, 50, 10, 20); });
  EXPECT_EQ(bands().count, 0);
  qqclrpnt(ctx, 5, 5, 25, 10, 20);
  Bands b = bands();
  ASSERT_EQ(b.count, 1);
  const Point p = plot(5, 5);
  EXPECT_FLOAT_EQ(b.x0, p.first - 5);
  EXPECT_FLOAT_EQ(b.x1, p.first + 5);
  EXPECT_FLOAT_EQ(b.y0, p.second - 10);
  EXPECT_FLOAT_EQ(b.y1, p.second + 10);
  EXPECT_EQ(RecordingDevice::log.back().value, qqzcolor(ctx, 25));
  // Rectangles take their corners in any order; under nobgd values below
  // the range are left out.
  RecordingDevice::log.clear();
  qqclrrec(ctx, 4, 6, 2, 1, 60);
  b = bands();
  ASSERT_EQ(b.count, 1);
  EXPECT_FLOAT_EQ(b.x0, plot(2, 1).first);
  EXPECT_FLOAT_EQ(b.x1, plot(4, 6).first);
  EXPECT_FLOAT_EQ(b.y0, plot(4, 6).second);
  EXPECT_FLOAT_EQ(b.y1, plot(2, 1).second);
  nobgd();
  RecordingDevice::log.clear();
  qqclrrec(ctx, 1, 1, 2, 2, -5);
  qqclrpnt(ctx, 5, 5, -5, 10, 10);
  EXPECT_EQ(bands().count, 0);
  endgrf();
}

}  // namespace
}  // namespace vk::test

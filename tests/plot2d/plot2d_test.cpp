// Axis systems and curves: conversions, automatic scaling, label texts,
// ticks read back from a recording device, curve paths, splines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "plot2d/plot2d.h"
#include "spline_fixture.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "pen/clip.h"
#include "pen/pen.h"

namespace vk::test {
namespace {

// Drives axis systems, labels and curves through the library's calls and compares context fields,
// returned values or the lines that reach a recording device with numbers worked out by hand.
// SetUp opens the library with velini, takes the current context and installs the recorder in it;
// TearDown undoes this in reverse. Tests that draw usually call system for a known axis system,
// clear the shared log, draw, and read the result through polylines or path. Code that uses the
// pen below the level of curve has to call qqflush before reading, or the last points may still be
// buffered.
class Plot2d : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    // The recorder is detached while the context is still open, before velfin ends it.
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  // A 1000 x 600 system at (300, 1800), nothing drawn.
  void system(float xa, float xe, float xs, float ya, float ye, float ys) {
    axspos(300, 1800);
    axslen(1000, 600);
    nograf();
    graf(xa, xe, xa, xs, ya, ye, ya, ys);
    // A failed ASSERT leaves this helper only; the calling test carries on with its next
    // statement.
    ASSERT_EQ(ctx->level, 2);
  }
  // The points received, a point repeated where a buffer restarts counted once.
  std::vector<std::pair<float, float>> path() {
    // Joins the polylines into one list, so pen lifts no longer show. Tests about breaks in a
    // curve have to look at polylines instead.
    std::vector<std::pair<float, float>> out;
    for (const auto& line : RecordingDevice::polylines())
      for (const auto& p : line)
        if (out.empty() || out.back() != p) out.push_back(p);
    return out;
  }
  // Expected positions go through the same conversion as the drawing, so tests built on this check
  // the shape of a path; the conversion itself is pinned by the fixed numbers in ConversionTable.
  std::pair<float, float> plot(float x, float y) {
    float px, py;
    qqu2plot(ctx, x, y, &px, &py);
    return {px, py};
  }
};

TEST_F(Plot2d, ConversionTable) {
  system(10, 0, -2, 0, 5, 1);  // descending x
  EXPECT_LT(ctx->x_factor, 0);
  EXPECT_FLOAT_EQ(ctx->user_range[0], 0);
  EXPECT_FLOAT_EQ(ctx->user_range[1], 10);
  // A length of 1000 counts both end units, so x runs from 300 to 1299. Page y grows downwards,
  // which puts the top of the 600 long axis at 1800 - 599 = 1201.
  EXPECT_FLOAT_EQ(plot(10, 0).first, 300);
  EXPECT_FLOAT_EQ(plot(0, 5).first, 1299);
  EXPECT_FLOAT_EQ(plot(0, 5).second, 1201);
  // With the default margin the window lies one unit inside the axes.
  EXPECT_EQ(ctx->axis_clip_x1, 301);
  EXPECT_EQ(ctx->axis_clip_x2, 1298);
  EXPECT_EQ(ctx->axis_clip_y1, 1202);
  EXPECT_EQ(ctx->axis_clip_y2, 1799);
}

// scale and axsscl set one and the same scaling kind.
TEST_F(Plot2d, LogarithmicAxisAndNeglog) {
  for (auto set : {scale, axsscl}) {
    set("LOG", "Y");
    const std::string notes = stdout_of([&] {
      // For the logarithmic axis the limits 0 and 3 are exponents, while curve and plot take the
      // plain values such as 100.
      system(0, 10, 2, 0, 3, 1);
      const float xs[] = {1, 2}, ys[] = {100, 1000};
      curve(xs, ys, 2);
    });
    EXPECT_EQ(notes, "");  // inside a logarithmic 1 to 1000
    // The exponent of 100 is 2, two thirds of the way up a three decade axis.
    EXPECT_NEAR(plot(1, 100).second, 1800 - 599.0f * 2 / 3, 1e-3);
    // Zero has no logarithm and is sent to a position far off the page.
    EXPECT_FLOAT_EQ(plot(1, 0).second, 1000000);
    neglog(0.01f);
    // With neglog, 0 is treated as 0.01, whose exponent -2 lies two decades below the start of the
    // axis, hence the plus sign.
    EXPECT_NEAR(plot(1, 0).second, 1800 + 599.0f * 2 / 3, 1e-3);
    endgrf();
    // Both settings outlast endgrf and must be undone, or the linear check and the second pass
    // would start from a changed state.
    reset("NEGL");
    set("LIN", "Y");
    system(0, 10, 2, 0, 3, 1);
    EXPECT_NEAR(plot(1, 1).second, 1800 - 599.0f / 3, 1e-3);
    endgrf();
  }
}

TEST_F(Plot2d, PolarTopClockwise) {
  ctx->axis_system_type = 1;
  // The polar fields are set directly, without graf: 100 page units per unit of radius around
  // (1000, 1000). With TOP and CLOC, angle 0 points up, towards smaller page y, and a quarter turn
  // points right.
  ctx->x_factor = 100;
  ctx->axis_origin_x = 1000, ctx->axis_origin_y = 1000;
  polmod("TOP", "CLOC");
  const auto up = plot(1, 0);
  EXPECT_NEAR(up.first, 1000, 1e-3);
  EXPECT_NEAR(up.second, 900, 1e-3);
  const auto right = plot(1, ctx->pi / 2);
  EXPECT_NEAR(right.first, 1100, 1e-3);
  EXPECT_NEAR(right.second, 1000, 1e-3);
}

TEST_F(Plot2d, GrafRefusalsKeepLevelOne) {
  stdout_of([] { graf(5, 5, 5, 1, 0, 1, 0, 1); });
  EXPECT_EQ(ctx->level, 1);
  axstyp("CROS");
  const std::string out = stdout_of([] { graf(1, 10, 1, 1, 0, 1, 0, 1); });
  EXPECT_NE(out.find("151"), std::string::npos);
  EXPECT_EQ(ctx->level, 1);
}

TEST_F(Plot2d, AutomaticScalingOfNumbersAndTimes) {
  const float data[] = {0.13f, 0.87f};
  axslen(1000, 600);
  setscl(data, 2, "X");
  float a = 0, e = 1, o = 0, s = 1;
  // The limits stay at the data ends, and the first label is the first multiple of the step inside
  // them: 0.2 for data starting at 0.13. One decimal is enough for labels 0.2 apart.
  qqautscl(ctx, &a, &e, &o, &s, 1);
  EXPECT_FLOAT_EQ(a, 0.13f);
  EXPECT_FLOAT_EQ(e, 0.87f);
  EXPECT_NEAR(s, 0.2f, 1e-6);
  EXPECT_NEAR(o, 0.2f, 1e-6);
  EXPECT_EQ(ctx->label_digits[0], 1);

  // Spans and steps are in seconds. Three hours are 10800, and a step of 1800 labels the half
  // hours, where a decimal step such as 2000 would fall between minutes.
  struct Case { float span, step; } cases[] = {{90, 20}, {3 * 3600, 1800}};
  labels("TIME", "Y");
  for (const Case& c : cases) {
    const float t[] = {0, c.span};
    setscl(t, 2, "Y");
    qqautscl(ctx, &a, &e, &o, &s, 2);
    EXPECT_FLOAT_EQ(s, c.step) << c.span;
  }
}

TEST_F(Plot2d, AutomaticScalingOfDatesGoesByQuarters) {
  labels("DATE", "X");
  const float start = static_cast<float>(qqdat2day(ctx, 15, 2, 2021));
  // 200 days from 15 February 2021 reach 3 September; the first start of a quarter in that range
  // is 1 April, which the origin must hit.
  const float data[] = {start, start + 200};
  setscl(data, 2, "X");
  float a, e, o, s;
  qqautscl(ctx, &a, &e, &o, &s, 1);
  EXPECT_EQ(ctx->date_step[0], 2);
  int d, m, y;
  qqday2dat(ctx, static_cast<int>(o), &d, &m, &y);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 4);
  EXPECT_EQ(y, 2021);
}

// One call of qqlabstr: kind goes to labels, digits to labdig, and log is passed on as the flag
// for a logarithmic axis. In the texts, [ and $ enclose an exponent or the degree sign.
struct LabelCase {
  const char* kind;
  int digits;
  int log;
  float value;
  const char* text;
};

TEST_F(Plot2d, LabelTexts) {
  // Rounding can carry over: 9.996 with two digits becomes 10.00 and is written as 1.00 times 10
  // to the 1, and 86399 seconds, one short of midnight, round to 0000. 3725 seconds are 1 h 2 min
  // 5 s. A longitude of 190 passes the half circle and becomes 360 - 190 = 170 W, while 0 gets no
  // letter.
  const LabelCase cases[] = {
      {"FLOA", 2, 0, 1.5f, "1.50"},      {"FLOA", -1, 0, 3.7f, "4"},
      {"LOG", -1, 1, 3, "10[3$"},        {"EXP", 2, 0, 12345, "1.23*10[4$"},
      {"EXP", 2, 0, 9.996f, "1.00*10[1$"}, {"FEXP", 1, 0, 0.05f, "5.0E-2"},
      {"TIME", 1, 0, 3725, "0102"},      {"TIME", 1, 0, 86399, "0000"},
      {"SECO", 1, 0, 3725, "010205"},    {"MAP", -1, 0, 190, "170[o$ W"},
      {"MAP", -1, 0, 0, "0[o$"},         {"LMAP", -1, 0, 45, "45[o$ e"},
  };
  char text[81];
  for (const LabelCase& c : cases) {
    labels(c.kind, "X");
    labdig(c.digits, "X");
    qqlabstr(ctx, c.value, 0, c.log, 1, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.kind << " " << c.value;
  }
  labels("TIME", "X");
  timopt();
  qqlabstr(ctx, 3725, 0, 0, 1, text, sizeof text);
  EXPECT_STREQ(text, "01:02");
}

TEST_F(Plot2d, DateLabelsInThreeLanguages) {
  labels("DATE", "X");
  const float day = static_cast<float>(qqdat2day(ctx, 5, 3, 2021));
  // The umlaut in the German month is written as ! before the plain letter.
  struct Case { const char* lang; const char* month; const char* text; } cases[] = {
      {"ENGL", "NAME", "5-Mar-2021"},
      {"GERM", "NAME", "5-M!ar-2021"},
      {"SPAN", "FULL", "5-Marzo-2021"},
  };
  char text[81];
  for (const Case& c : cases) {
    labmod("LAN", c.lang, "X");
    labmod("MON", c.month, "X");
    qqlabstr(ctx, day, 0, 0, 1, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  labmod("LAN", "GERM", "X");
  labmod("DAY", "NAME", "X");
  labmod("MON", "NONE", "X");
  labmod("YEA", "NONE", "X");
  qqlabstr(ctx, day + 1, 0, 0, 1, text, sizeof text);  // 6 March 2021, a Saturday
  EXPECT_STREQ(text, "Sa");
  // Label options add up: the month and year are still NONE from the step before, so the day name
  // stands alone. 5 March 2021 was a Friday.
  labmod("CAS", "UPPE", "X");
  labmod("LAN", "ENGL", "X");
  labmod("DAY", "FULL", "X");
  qqlabstr(ctx, day, 0, 0, 1, text, sizeof text);
  EXPECT_STREQ(text, "FRIDAY");
}

TEST_F(Plot2d, MonthSteps) {
  const float jan15 = static_cast<float>(qqdat2day(ctx, 15, 1, 2021));
  const float mar20 = static_cast<float>(qqdat2day(ctx, 20, 3, 2021));
  EXPECT_EQ(qqmonstp(ctx, jan15, mar20, 1), 2);
  const float jan31 = static_cast<float>(qqdat2day(ctx, 31, 1, 2021));
  float days;
  // One month after 31 January would be 31 February; with 28 days in that month the surplus of 3
  // runs on to 3 March.
  const float v = qqdatstp(ctx, jan31, jan31 + 400, &days, 1, 1);
  int d, m, y;
  qqday2dat(ctx, static_cast<int>(v), &d, &m, &y);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(m, 3);
  // A huge range ends instead of looping on.
  EXPECT_GE(qqmonstp(ctx, 0, 3e30f, 1), 0);
}

TEST_F(Plot2d, LabelSelection) {
  int f, l, s;
  // Steps of 2, 3 or 4 from 0 would miss position 5 and a step of 1 gives six labels, so 5 is
  // left, labelling both ends.
  qqlabsel(5, 4, &f, &l, &s);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(l, 5);
  EXPECT_EQ(s, 5);
  // The step must not be 0 here, or a loop advancing by it would not end.
  qqlabsel(0, 4, &f, &l, &s);  // one label position: labelled once
  EXPECT_EQ(s, 1);
}

TEST_F(Plot2d, TicksOfABottomAxis) {
  ticks(3, "X");
  labels("NONE", "X");
  RecordingDevice::log.clear();
  // The axis covers 0 to 6 in steps of 2 over 600 units, so major ticks stand 200 apart at 0, 200,
  // 400 and 600. ticks(3) splits these three intervals into nine, bounded by ten ticks; the first
  // recorded line is the axis itself.
  qqaxdraw(ctx, 0, 6, 0, 2, 601, "", 0, 100, 500, 0, 1);
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 1u + 10u);  // the line and 3 x 3 + 1 ticks
  int major = 0;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const auto& t = lines[k];
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].first, t[1].first);
    const float len = std::fabs(t[1].second - t[0].second);
    const float xs = t[0].first - 100;
    if (len == 24) {
      ++major;
      EXPECT_NEAR(std::fmod(xs, 200.0f), 0, 1e-3);
    } else {
      EXPECT_EQ(len, 16);
    }
    EXPECT_GE(std::max(t[0].second, t[1].second), 500);  // downwards
  }
  EXPECT_EQ(major, 4);
}

TEST_F(Plot2d, CurveStepPath) {
  system(-2, 6, 1, 0, 4, 1);
  polcrv("STEP");
  const float x[] = {0, 2, 4}, y[] = {1, 3, 2};
  RecordingDevice::log.clear();
  curve(x, y, 3);
  // The level changes halfway between neighbours, at x = 1 and 3, and the first and last levels
  // reach half an interval past the data, to -1 and 5. The axis from -2 to 6 leaves room for them.
  const float ex[][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {4, 2}, {5, 2}};
  const auto p = path();
  ASSERT_EQ(p.size(), 9u);
  for (int k = 0; k < 9; ++k) {
    const auto e = plot(ex[k][0], ex[k][1]);
    EXPECT_NEAR(p[k].first, e.first, 1e-3) << k;
    EXPECT_NEAR(p[k].second, e.second, 1e-3) << k;
  }
}

TEST_F(Plot2d, CurveGapsAndNaN) {
  system(0, 5, 1, 0, 5, 1);
  nancrv("ON");
  const float nan = std::nanf("");
  // The point before the NaN has no neighbour to join, so only the line from x = 2 to 3 is drawn,
  // with two points.
  const float x[] = {0, 1, 2, 3}, y[] = {1, nan, 3, 4};
  RecordingDevice::log.clear();
  curve(x, y, 4);
  auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(ctx->nan_count, 1);

  // The step from 1 to 3 exceeds 1.5 and splits the curve in two.
  gapcrv(1.5f);
  const float gx[] = {0, 1, 3, 4}, gy[] = {1, 1, 1, 1};
  RecordingDevice::log.clear();
  curve(gx, gy, 4);
  lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 2u);
  const float ex[] = {0, 1, 2.5f, 4}, ey[] = {1, 1, 1, 1};
  RecordingDevice::log.clear();
  curve(ex, ey, 4);
  EXPECT_EQ(RecordingDevice::polylines().size(), 1u);  // a step of exactly 1.5 joins
}

// A long curve goes to the pen in runs of points: the device receives what
// the points drawn one by one give, the curve broken where a point is not
// a number (with and without the NaN test) or a gap separates neighbours.
TEST_F(Plot2d, LongCurveMatchesItsPointsDrawnOneByOne) {
  system(0, 1000, 100, -2, 2, 1);
  const int n = 1500;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) x[i] = 0.6f * i, y[i] = 1.5f * std::sin(0.01f * i);
  y[333] = std::nanf("");
  x[700] = std::nanf("");
  for (int i = 1100; i < n; ++i) x[i] += 30;  // a gap of 30.6 before point 1100
  for (int i = 1300; i < n; ++i) y[i] += 3;   // the rest leaves the window
  struct Case {
    const char* what;
    bool nan_test, gaps;
  };
  const Case cases[] = {{"plain", false, false}, {"NaN test", true, false}, {"NaN test and gaps", true, true}};
  for (const Case& c : cases) {
    // The NaN and gap settings are given anew in each pass, so that no case depends on the one
    // before it.
    nancrv(c.nan_test ? "ON" : "OFF");
    if (c.gaps)
      gapcrv(20);
    else
      ctx->curve_gap_on[0] = ctx->curve_gap_on[1] = 0;
    RecordingDevice::log.clear();
    curve(x.data(), y.data(), n);
    const auto runs = RecordingDevice::polylines();

    RecordingDevice::log.clear();
    // The points from 1300 on lie above the window, so the results can match only if this pass
    // clips as curve does; qqclip has to be called by hand around the pen calls.
    qqclip(ctx, 0);
    bool broken = true;
    for (int i = 0; i < n; ++i) {
      if (c.nan_test && (std::isnan(x[i]) || std::isnan(y[i]))) {
        broken = true;
        continue;
      }
      const auto p = plot(x[i], y[i]);
      // broken is tested first: at i = 0 this keeps x[i - 1] from being read, and after a skipped
      // NaN it keeps the gap test from seeing that value.
      if (broken || qqcrvgap(ctx, x[i], x[i - 1], y[i], y[i - 1]) == 1)
        qqmove(ctx, p.first, p.second);
      else
        qqdraw(ctx, p.first, p.second);
      broken = false;
    }
    qqflush(ctx);
    qqclip(ctx, 1);
    const auto single = RecordingDevice::polylines();
    // Two NaN points leave at least three runs. This also stops two empty recordings from passing
    // as equal.
    EXPECT_GE(single.size(), 3u) << c.what;
    EXPECT_EQ(runs, single) << c.what;
  }
}

TEST_F(Plot2d, CurveRefusalsAndSymbols) {
  system(0, 5, 1, 0, 5, 1);
  const float x[] = {1}, y[] = {1};
  std::string out = stdout_of([&] { curve(x, y, 1); });
  EXPECT_NE(out.find("Warning"), std::string::npos);
  scale("LOG", "Y");
  const float lx[] = {1, 2, 3}, ly[] = {1, 0, 5};
  stdout_of([] { endgrf(); });
  system(0, 5, 1, 0, 2, 1);
  // Counted after the axis system is set up, so the one extra warning comes from the curve, whose
  // second y is 0 on a logarithmic axis.
  const int before = ctx->warning_count;
  stdout_of([&] { curve(lx, ly, 3); });
  EXPECT_EQ(ctx->warning_count, before + 1);
}

TEST_F(Plot2d, AttributeCycle) {
  system(0, 5, 1, 0, 5, 1);
  chncrv("COLO");
  inccrv(2);
  const float x[] = {0, 1}, y[] = {0, 1};
  std::vector<int> entries;
  for (int k = 0; k < 3; ++k) {
    // The index is read before each curve; with inccrv(2) it moves on after two curves, giving 1,
    // 1, 2.
    entries.push_back(ctx->cycle_index);
    curve(x, y, 2);
  }
  EXPECT_EQ(entries, (std::vector<int>{1, 1, 2}));
}

TEST_F(Plot2d, ThickCurvePasses) {
  system(0, 5, 1, 0, 5, 1);
  thkcrv(3);
  const float x[] = {0, 5}, y[] = {2, 2};
  RecordingDevice::log.clear();
  curve(x, y, 2);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 3u);
  // On a horizontal curve the three passes differ in y alone. Sorting makes the check independent
  // of the order in which they are drawn.
  std::vector<float> ys;
  for (const auto& l : lines) ys.push_back(l[0].second);
  std::sort(ys.begin(), ys.end());
  EXPECT_NEAR(ys[1] - ys[0], 1, 1e-3);
  EXPECT_NEAR(ys[2] - ys[1], 1, 1e-3);
}

TEST_F(Plot2d, NotAKnotSplineMatchesFixture) {
  constexpr int n = 6, k = 4;
  // A spline of order k with n coefficients needs n + k knots, here 10; q is work space of 2k - 1
  // values per coefficient.
  float t[n + k], q[(2 * k - 1) * n], c[n];
  qqknots(kSplineX, n, k, t);
  ASSERT_EQ(qqbspcoe(kSplineX, kSplineY, t, n, k, q, c), 1);
  int hint = 1;
  for (std::size_t i = 0; i < std::size(kSplineAt); ++i)
    EXPECT_NEAR(qqbspval(t, c, n, k, kSplineAt[i], 0, &hint), kSplineExpected[i], 2e-5) << kSplineAt[i];
  // The last data point still returns its own value, but at the last knot the result is 0.
  EXPECT_NEAR(qqbspval(t, c, n, k, kSplineX[n - 1], 0, &hint), kSplineY[n - 1], 1e-5);
  EXPECT_EQ(qqbspval(t, c, n, k, t[n + k - 1], 0, &hint), 0);
}

TEST_F(Plot2d, SplineCurveEndsAndRefusals) {
  system(0, 10, 1, 0, 10, 1);
  polcrv("SPLI");
  const float x[] = {1, 2, 3, 4}, y[] = {1, 3, 5, 7};
  RecordingDevice::log.clear();
  curve(x, y, 4);
  const auto p = path();
  // 201 points are 200 equal steps, with both ends on the data.
  ASSERT_EQ(p.size(), 201u);
  EXPECT_EQ(p.front(), plot(1, 1));
  EXPECT_EQ(p.back(), plot(4, 7));
  for (const auto& pt : p) {  // a straight line stays straight
    // Undoes the conversion without an offset because both axes start at 0; the data follow y = 2x
    // - 1.
    const float ux = (pt.first - 300) / ctx->x_factor;
    EXPECT_NEAR((1800 - pt.second) / ctx->y_factor, 2 * ux - 1, 1e-2);
  }
  // The x value 1 occurs twice, and a spline needs increasing positions. The call after it offers
  // three points, one fewer than the cubic needs.
  const float bad[] = {0, 1, 1, 2};
  EXPECT_NE(stdout_of([&] { curve(bad, y, 4); }).find("32"), std::string::npos);
  EXPECT_NE(stdout_of([&] { curve(x, y, 3); }).find("31"), std::string::npos);
  const int before = ctx->spline_points;
  stdout_of([] { splmod(3, 4); });
  EXPECT_EQ(ctx->spline_points, before);
}

TEST_F(Plot2d, CircleSegments) {
  RecordingDevice::log.clear();
  circle(1000, 1000, 100);
  qqflush(ctx);
  auto p = path();
  // 63 points make 62 steps of about 628.3 / 62 = 10.1 units, ending back at angle 0. Radius 1 has
  // a circumference of 6.28, less than one such step, and draws nothing.
  ASSERT_EQ(p.size(), 63u);
  EXPECT_NEAR(p.back().first, 1100, 1e-2);
  RecordingDevice::log.clear();
  circle(1000, 1000, 1);
  qqflush(ctx);
  EXPECT_TRUE(path().empty());
}

TEST_F(Plot2d, EndgrfAndXdrawBuffers) {
  system(0, 5, 1, 0, 5, 1);
  endgrf();
  EXPECT_EQ(ctx->level, 1);
  RecordingDevice::log.clear();
  xmove(0, 0);
  // With the move this makes 251 points, more than the buffer takes at once; they arrive as three
  // polylines, the last one sent by qqflush.
  for (int i = 1; i <= 250; ++i) xdraw(static_cast<float>(i), 10);
  qqflush(ctx);
  EXPECT_EQ(RecordingDevice::polylines().size(), 3u);
}

}  // namespace
}  // namespace vk::test

// Numerical routines against independent oracles: std::sort for sortr1,
// std::minstd_rand0 for txture, polynomial reproduction for spline, direct
// sums for moment; histog, the monotony check and the byte swaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "axes_fixture.h"
#include "core/numeric.h"

namespace vk::test {
namespace {

using Numeric = FreshContext;

// Runs the array routines on small inputs and compares them with results computed a second way in
// the test, or with values worked out by hand. The routines write into the caller's buffers, so
// refusals are checked by values planted there beforehand that must survive. The spline tests also
// depend on state outside the arguments: splmod sets the order and number of samples for later
// calls, and the axis scaling in the context decides how the samples are spaced.
TEST_F(Numeric, SortAgreesWithStdSort) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1e6f, 1e6f);
  for (int n : {1, 2, 3, 17, 1000, 100000}) {
    std::vector<float> x(n);
    // Odd sizes get spread-out values. Even sizes are rounded to whole numbers from -10 to 10, so
    // 100000 elements share at most 21 values.
    for (float& v : x) v = (n % 2) ? u(rng) : std::round(u(rng) / 1e5f);  // with many ties
    std::vector<float> up = x, down = x, expect = x;
    sortr1(up.data(), n, "a");
    sortr1(down.data(), n, "dec");
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(up, expect) << n;
    std::sort(expect.begin(), expect.end(), std::greater<float>());
    EXPECT_EQ(down, expect) << n;
  }
  float x[] = {3, 1, 2};
  const std::string out = stdout_of([&] { sortr1(x, 3, "up"); });
  EXPECT_NE(out.find("Warning 2:"), std::string::npos);
  EXPECT_NE(out.find("(up)"), std::string::npos);
  EXPECT_EQ(x[0], 3);
  // Values that are not numbers go behind the numbers.
  float nan[] = {2, NAN, 1, NAN, 0};
  // In descending order the result is 2, 1, 0 and then the two NANs, so they stay last whichever
  // way the numbers run.
  sortr1(nan, 5, "D");
  EXPECT_EQ(nan[0], 2);
  EXPECT_EQ(nan[2], 0);
  EXPECT_TRUE(std::isnan(nan[3]) && std::isnan(nan[4]));
}

TEST_F(Numeric, Moments) {
  const float x[] = {2, 4, 4, 4, 5, 5, 7, 9};
  // The expected values are summed in double. The mean is 5, the absolute deviations add up to 12
  // and the squares to 32.
  double m = 0, v = 0, a = 0, t = 0, f = 0;
  for (float e : x) m += e;
  m /= 8;
  for (float e : x) v += (e - m) * (e - m), a += std::fabs(e - m);
  // The variance divides by n - 1, giving 32 / 7, while the mean deviation and the third and
  // fourth moments divide by n = 8. The higher moments still scale by the root of this n - 1
  // variance.
  v /= 7;
  for (float e : x) t += std::pow((e - m) / std::sqrt(v), 3), f += std::pow((e - m) / std::sqrt(v), 4);
  EXPECT_FLOAT_EQ(moment(x, 8, "MEAN"), 5);
  EXPECT_FLOAT_EQ(moment(x, 8, "AVER"), a / 8);
  EXPECT_FLOAT_EQ(moment(x, 8, "VARI"), v);
  EXPECT_FLOAT_EQ(moment(x, 8, "STAN"), std::sqrt(v));
  EXPECT_FLOAT_EQ(moment(x, 8, "THIR"), t / 8);
  // Subtracting 3 makes the fourth moment of a normal distribution 0.
  EXPECT_FLOAT_EQ(moment(x, 8, "FOUR"), f / 8 - 3);
  const float ones[] = {1, 1, 1};
  // The third moment divides by the standard deviation, so equal values have none and give 0 with
  // a warning. Asking for the variance itself is valid and stays silent.
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(moment(ones, 3, "THIR"), 0); }).find("Warning 107: Variance = 0"),
            std::string::npos);
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(moment(ones, 3, "VARI"), 0); }), "");
  // One value is refused even for the mean, which would not need a second.
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(moment(ones, 1, "MEAN"), 0); }).find("Warning 106: n must be greater than 1"),
            std::string::npos);
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(moment(ones, 3, "MEDI"), 0); }).find("Warning 2:"), std::string::npos);
}

TEST_F(Numeric, TextureFollowsTheMinimalStandardGenerator) {
  constexpr int nx = 37, ny = 53;
  // The different fills, -1 and -2, make the arrays equal only if both calls write every element,
  // and equal content shows that each call restarts the sequence.
  std::vector<int> m(nx * ny, -1), again(nx * ny, -2);
  txture(m.data(), nx, ny);
  txture(again.data(), nx, ny);
  EXPECT_EQ(m, again);
  std::minstd_rand0 gen(1);
  for (int i = 0; i < nx * ny; ++i) {
    // The factor brings the generator's output into 0 to 1. The second draw, 282475249, gives
    // about 0.1315, times 255 is 33.54, and adding 0.5 before the cut yields 34.
    const float f = static_cast<float>(gen() * 4.656612875245797e-10);
    ASSERT_EQ(m[i], static_cast<int>(f * 255.0f + 0.5f)) << i;
    ASSERT_TRUE(m[i] >= 0 && m[i] <= 255);
  }
  int untouched[2] = {7, 7};
  txture(untouched, 0, 2);
  EXPECT_EQ(untouched[0], 7);
}

TEST_F(Numeric, ByteSwaps) {
  short s[] = {0x1234, static_cast<short>(0xABCD)};
  swapi2(s, 2);
  // Comparing as unsigned avoids sign extension: a short holding 0xCDAB is negative and would not
  // equal the positive int literal.
  EXPECT_EQ(static_cast<std::uint16_t>(s[0]), 0x3412);
  EXPECT_EQ(static_cast<std::uint16_t>(s[1]), 0xCDAB);
  int w[] = {0x12345678, static_cast<int>(0x80FF0001u)};
  swapi4(w, 2);
  EXPECT_EQ(static_cast<std::uint32_t>(w[0]), 0x78563412u);
  EXPECT_EQ(static_cast<std::uint32_t>(w[1]), 0x0100FF80u);
  // A count of 0 must leave the word as the previous call swapped it.
  swapi4(w, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(w[0]), 0x78563412u);
}

TEST_F(Numeric, HistogramAndMonotony) {
  const float x[] = {3, 1, 3, 2, 3};
  // Room for five entries covers the worst case, in which all values differ. Here the distinct
  // values come out ascending, each with its count.
  float xh[5], yh[5];
  int nh = 0;
  histog(x, 5, xh, yh, &nh);
  ASSERT_EQ(nh, 3);
  EXPECT_EQ(std::vector<float>(xh, xh + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(yh, yh + 3), (std::vector<float>{1, 1, 3}));
  histog(x, 1, xh, yh, &nh);
  EXPECT_EQ(nh, 1);
  EXPECT_EQ(yh[0], 1);
  // The planted -7 shows that a refused call does not write the count.
  nh = -7;
  EXPECT_NE(stdout_of([&] { histog(x, 0, xh, yh, &nh); }).find("( 0)"), std::string::npos);
  EXPECT_EQ(nh, -7);

  PlotContext* ctx = qqgetctx(0, 3, "test");
  // Monotony is strict: the equal neighbours 2, 2 in flat fail, while either direction passes, as
  // does a single value.
  const float up[] = {1, 2, 3}, down[] = {3, 2, 1}, flat[] = {1, 2, 2};
  EXPECT_EQ(qqmonchk(ctx, up, 3), 0);
  EXPECT_EQ(qqmonchk(ctx, down, 3), 0);
  EXPECT_EQ(qqmonchk(ctx, up, 1), 0);
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(qqmonchk(ctx, flat, 3), 1); }).find("Warning 124: Arrays must be monoton"),
            std::string::npos);
}

class Splines : public AxesTest {};

TEST_F(Splines, CubicSplinesReproduceCubics) {
  // A spline of order k reproduces every polynomial of degree k exactly.
  const auto p = [](double x) { return 0.5 * x * x * x - 2 * x * x + x - 3; };
  std::vector<float> x, y;
  // The uneven spacing makes sure that the spline works from the real x values and not from an
  // assumed equal step.
  for (float v : {-3.0f, -2.2f, -1.0f, 0.0f, 0.4f, 1.5f, 2.0f, 3.7f, 5.0f}) x.push_back(v), y.push_back(p(v));
  std::vector<float> xs(201), ys(201);
  int ns = 0;
  spline(x.data(), y.data(), 9, xs.data(), ys.data(), &ns);
  // 200 intervals give 201 samples including both ends, which must match the data exactly; the
  // inner step is 8 / 200 = 0.04.
  ASSERT_EQ(ns, 201);
  EXPECT_EQ(xs[0], x.front());
  EXPECT_EQ(xs[200], x.back());
  for (int i = 0; i < 201; ++i) {
    if (i > 0 && i < 200) {
      ASSERT_NEAR(xs[i], -3 + i * 8.0 / 200, 1e-5) << i;
    }
    ASSERT_NEAR(ys[i], p(xs[i]), 2e-3) << i;
  }
  // Order 5 reproduces a quintic; 11 points between 0 and 2.
  splmod(5, 50);
  const auto q = [](double x) { return x * x * x * x * x - x * x + 1; };
  x.clear(), y.clear();
  for (int i = 0; i <= 10; ++i) x.push_back(0.2f * i), y.push_back(q(0.2 * i));
  spline(x.data(), y.data(), 11, xs.data(), ys.data(), &ns);
  // The 50 passed to splmod counts intervals, so 51 points come back.
  ASSERT_EQ(ns, 51);
  for (int i = 0; i < 51; ++i) ASSERT_NEAR(ys[i], q(xs[i]), 1e-3) << i;
}

TEST_F(Splines, LimitsAndRefusals) {
  std::vector<float> x(143), y(143), xs(201, -1), ys(201, -1);
  for (int i = 0; i < 143; ++i) x[i] = i, y[i] = std::sin(0.1f * i);
  int ns = -1;
  // 142 points are the most that spline accepts; the next call passes one more and must leave ns
  // at -1.
  spline(x.data(), y.data(), 142, xs.data(), ys.data(), &ns);
  EXPECT_EQ(ns, 201);
  ns = -1;
  EXPECT_NE(stdout_of([&] { spline(x.data(), y.data(), 143, xs.data(), ys.data(), &ns); }).find("Warning 31:"),
            std::string::npos);
  EXPECT_EQ(ns, -1);
  const float bad[] = {1, 2, 2, 3};
  EXPECT_NE(stdout_of([&] { spline(bad, y.data(), 4, xs.data(), ys.data(), &ns); }).find("Warning 32:"),
            std::string::npos);
  EXPECT_EQ(ns, -1);
  // On a logarithmic x axis the samples are spaced by powers of ten, and
  // x <= 0 is refused instead of giving points that are not numbers.
  system(0, 3, 1, 0, 10, 1);
  ctx->axis_log[0] = 1;  // x from 1 to 1000
  const float lx[] = {1, 10, 100, 1000}, ly[] = {0.01f, 0.1f, 1, 10};  // y = x / 100
  spline(lx, ly, 4, xs.data(), ys.data(), &ns);
  ASSERT_EQ(ns, 201);
  // Sample 100 is the middle of the exponents 0 to 3, so x is 10 to the power 1.5, about 31.62.
  EXPECT_NEAR(xs[100], std::pow(10.0, 1.5), 1e-2);
  // The expected value is about 0.316. A cubic through these y values over the exponents would
  // give about -0.007, so the logarithm spaces the samples but the fit runs in x itself.
  EXPECT_NEAR(ys[100], xs[100] / 100, 1e-3);
  const float zx[] = {0, 10, 100, 1000};
  ns = -1;
  EXPECT_NE(stdout_of([&] { spline(zx, ly, 4, xs.data(), ys.data(), &ns); }).find("Warning 27:"), std::string::npos);
  EXPECT_EQ(ns, -1);
}

}  // namespace
}  // namespace vk::test

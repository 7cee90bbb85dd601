// The fixed-point numbers of the vector writers: the text of OpText::fix
// compared with the C library's "%.*f" (exact decimal rounding, halfway
// cases to even) on millions of values, with the writers' own rules on
// top: no sign on a value that rounds to zero, non-finite values as 0,
// magnitudes held at 1e12.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "device/pathemit.h"

namespace vk::test {
namespace {

std::string expected(double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  v = std::fmax(-1e12, std::fmin(1e12, v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return s;
}

std::string ours(double v, int decimals) {
  OpText t;
  t.fix(v, decimals);
  return std::string(t.data(), static_cast<std::size_t>(t.size()));
}

// Counts the mismatches and keeps the first for the message.
struct Compare {
  long mismatches = 0;
  std::string first;
  void check(double v, int decimals) {
    const std::string want = expected(v, decimals), got = ours(v, decimals);
    if (want == got) return;
    if (mismatches++ == 0) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "%a with %d decimals: %s, expected %s", v, decimals, got.c_str(), want.c_str());
      first = buf;
    }
  }
};

TEST(NumberText, EdgeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {0.0, 2, "0.00"},        {-0.0, 2, "0.00"},         {-0.004, 2, "0.00"},    {-0.005, 2, "-0.01"},
      {0.125, 2, "0.12"},      {0.375, 2, "0.38"},        {-2.5, 0, "-2"},        {3.5, 0, "4"},
      {1.0, 3, "1.000"},       {0.0005, 3, "0.001"},      {1e12, 2, "1000000000000.00"},
      {-5e13, 2, "-1000000000000.00"}, {inf, 2, "0.00"}, {-inf, 1, "0.0"},      {std::nan(""), 3, "0.000"},
      {1.0 / 3, 6, "0.333333"}, {12345.678, 1, "12345.7"}, {4.0e-320, 2, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
}

// Floats as the writers pass them: random bit patterns over the whole
// range of page coordinates, and every float in stretches around numbers
// with halfway cases.
TEST(NumberText, MatchesTheLibraryOnMillionsOfValues) {
  Compare cmp;
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 3000000; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!(std::fabs(f) < 1e13f)) f = std::ldexp(static_cast<float>(bits & 0xffffff), -int(bits >> 27));
    cmp.check(f, 1 + i % 3);
  }
  // Halfway cases: multiples of 1/8, 1/16 and 1/2000 around page sizes.
  for (int k = -200000; k <= 200000; ++k) {
    cmp.check(k / 8.0, 2);
    cmp.check(k / 16.0, 3);
    cmp.check(k / 2000.0, 2);
    cmp.check(static_cast<float>(k / 2000.0), 2);
    cmp.check(k / 2.0, 0);
    cmp.check(k * 0.05, 1);
  }
  // Every float next to a few chosen values.
  for (float base : {0.005f, 0.015f, 1.125f, 841.995f, 595.275f, 10.0005f, 1234.5f}) {
    float f = base;
    for (int i = 0; i < 50000; ++i) {
      cmp.check(f, 2);
      cmp.check(-f, 3);
      f = std::nextafter(f, 0.0f);
    }
  }
  // Doubles of every magnitude up to the limit, with 6 decimals as well.
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 1000000; ++i) {
    const double v = unit(rng) * std::pow(10.0, (i % 16) - 3);
    cmp.check(v, i % 4 == 3 ? 6 : 1 + i % 3);
  }
  EXPECT_EQ(cmp.mismatches, 0) << cmp.first;
}

// The forms the writers' inner loops write in place: a float with two
// decimals and a 32-bit integer, against the same oracle.
std::string direct(float v) {
  char buf[32];
  return std::string(buf, static_cast<std::size_t>(qqputfix2(buf, v)));
}

TEST(NumberText, InPlaceFloatsMatchTheLibrary) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, "0.00"}, {-0.0f, "0.00"}, {-0.004f, "0.00"}, {0.125f, "0.12"}, {0.375f, "0.38"}, {-0.625f, "-0.62"},
      {9999999.0f, "9999999.00"}, {10000000.0f, "10000000.00"}, {-123456.875f, "-123456.88"},
      {1e13f, "1000000000000.00"}, {-inf, "0.00"}, {std::nanf(""), "0.00"}, {1e-40f, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(direct(c.v), c.text) << c.v;

  long mismatches = 0;
  std::string first;
  auto check = [&](float v) {
    const std::string want = expected(v, 2), got = direct(v);
    if (want != got && mismatches++ == 0) first = want + " written as " + got;
  };
  std::mt19937_64 rng(4321);
  for (int i = 0; i < 3000000; ++i) {
    const auto bits = static_cast<std::uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    check(f);
    check(std::ldexp(static_cast<float>(bits & 0xffffff), -static_cast<int>(bits >> 27)));
  }
  // Every float near halfway cases and near the edges of the fast range.
  for (float base : {0.005f, 0.015f, 1.125f, 99.995f, 841.995f, 9999.995f, 9999999.0f, 16777216.0f}) {
    float f = base, g = base;
    for (int i = 0; i < 50000; ++i) {
      check(f);
      check(-g);
      f = std::nextafter(f, 0.0f);
      g = std::nextafter(g, inf);
    }
  }
  EXPECT_EQ(mismatches, 0) << first;
}

TEST(NumberText, InPlaceIntegersMatchTheLibrary) {
  std::vector<std::int32_t> values = {0, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t p = 1; p <= 1000000000; p *= 10) {
    for (std::int32_t v : {p - 1, p, p + 1}) values.insert(values.end(), {v, -v});
    if (p == 1000000000) break;
  }
  for (std::int32_t v = -20000; v <= 20000; ++v) values.push_back(v);
  std::mt19937 rng(99);
  for (int i = 0; i < 200000; ++i) values.push_back(static_cast<std::int32_t>(rng()) >> (i % 32));
  for (std::int32_t v : values) {
    char buf[32];
    ASSERT_EQ(std::string(buf, static_cast<std::size_t>(qqputint(buf, v))), std::to_string(v));
  }
}

// Integers: every power of ten and its neighbours, both signs, the ends of
// the range and random values, against std::to_string.
TEST(NumberText, IntegersMatchTheLibrary) {
  std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  std::int64_t p = 1;
  for (int e = 0; e <= 18; ++e) {
    for (std::int64_t v : {p - 1, p, p + 1}) values.insert(values.end(), {v, -v});
    if (e < 18) p *= 10;
  }
  std::mt19937_64 rng(77);
  for (int i = 0; i < 200000; ++i) values.push_back(static_cast<std::int64_t>(rng()) >> (i % 64));
  for (std::int64_t v : values) {
    OpText t;
    t.put("a").num(v);
    std::string want = "a";
    want += std::to_string(v);
    ASSERT_EQ(std::string(t.data(), static_cast<std::size_t>(t.size())), want);
  }
}

}  // namespace
}  // namespace vk::test

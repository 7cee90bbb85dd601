// Arrows and fields of arrows in user coordinates: their scale, their
// checks and the arrow settings, read back from a recording device.
#include <random>

#include "user_fixture.h"

namespace vk::test {
namespace {

class Arrows : public UserPlot {
 protected:
  std::vector<double> shafts() {
    qqflush(ctx);
    std::vector<double> out;
    const double unit = xposn(1) - xposn(0);  // the same on both axes
    for (const Seg& s : drawn()) out.push_back(s.length() / unit);  // user units
    return out;
  }
};

TEST_F(Arrows, LongestArrowSpansTheSmallestDistance) {
  system();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(0.5f, 9.5f), vec(-1, 1);
  std::vector<float> xp, yp, xv, yv;
  for (int i = 0; i < 1500; ++i) {
    xp.push_back(pos(rng)), yp.push_back(pos(rng));
    xv.push_back(vec(rng)), yv.push_back(vec(rng));
  }
  // A repeated point and one outside the scaling do not count.
  xp.push_back(xp[0]), yp.push_back(yp[0]), xv.push_back(0.1f), yv.push_back(0);
  xp.push_back(20), yp.push_back(5), xv.push_back(50), yv.push_back(0);
  const int n = static_cast<int>(xp.size());
  double dmin = 1e30, vmax = 0;
  for (int i = 0; i < n; ++i) {
    if (xp[i] > 10) continue;
    vmax = std::max(vmax, std::hypot(static_cast<double>(xv[i]), static_cast<double>(yv[i])));
    for (int j = i + 1; j < n; ++j) {
      const double d = std::hypot(static_cast<double>(xp[i]) - xp[j], static_cast<double>(yp[i]) - yp[j]);
      if (d > 1e-35 && xp[j] <= 10) dmin = std::min(dmin, d);
    }
  }
  vecfld(xv.data(), yv.data(), xp.data(), yp.data(), n, 0);
  const auto lengths = shafts();
  ASSERT_FALSE(lengths.empty());
  EXPECT_NEAR(*std::max_element(lengths.begin(), lengths.end()), dmin, 1e-3);

  // A set scale: user units per vector unit.
  RecordingDevice::log.clear();
  vecopt(0.5f, "SCAL");
  const float x1[1] = {5}, y1[1] = {5}, u[1] = {2}, v[1] = {0};
  vecfld(u, v, x1, y1, 1, 0);
  auto one = shafts();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0], 1, 1e-3);
  vecopt(0, "SCAL");

  // On a grid spaced 1 in x and 2 in y the longest vector spans 1.
  RecordingDevice::log.clear();
  const float gx[3] = {1, 2, 3}, gy[2] = {2, 4};
  const float mu[6] = {1, 2, 3, 4, 5, 6}, mv[6] = {0, 0, 0, 0, 0, 0};
  vecmat(mu, mv, 3, 2, gx, gy, 0);
  one = shafts();
  ASSERT_EQ(one.size(), 6u);
  EXPECT_NEAR(*std::max_element(one.begin(), one.end()), 1, 1e-3);
  EXPECT_NEAR(one[0], 1.0 / 6, 1e-3);
}

TEST_F(Arrows, FieldDrawsFromStartToEnd) {
  system();
  const float x1[2] = {1, 5}, y1[2] = {1, 5}, x2[2] = {2, 5}, y2[2] = {1, 8};
  field(x1, y1, x2, y2, 2, 0);
  const auto lengths = shafts();
  ASSERT_EQ(lengths.size(), 2u);
  EXPECT_NEAR(lengths[0], 1, 1e-3);
  EXPECT_NEAR(lengths[1], 3, 1e-3);
}

TEST_F(Arrows, Refusals) {
  system();
  const float a[1] = {1};
  struct Case {
    const char* name;
    void (*call)(const float*);
  } cases[] = {
      {"field n 0", [](const float* p) { field(p, p, p, p, 0, 0); }},
      {"field style 10000", [](const float* p) { field(p, p, p, p, 1, 10000); }},
      {"vecfld n 0", [](const float* p) { vecfld(p, p, p, p, 0, 0); }},
      {"vecfld style -2", [](const float* p) { vecfld(p, p, p, p, 1, -2); }},
      {"vecmat ny 0", [](const float* p) { vecmat(p, p, 1, 0, p, p, 0); }},
      {"vector style", [](const float*) { vector(0, 0, 10, 10, 10000); }},
      {"vecclr -3", [](const float*) { vecclr(-3); }},
      {"vecopt angle", [](const float*) { vecopt(91, "ANGL"); }},
      {"vecopt length", [](const float*) { vecopt(1.5f, "LENG"); }},
      {"vecopt size", [](const float*) { vecopt(0, "SIZE"); }},
      {"vecopt keyword", [](const float*) { vecopt(1, "WIDE"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice::log.clear();
    const int before = warnings();
    stdout_of([&] { c.call(a); });
    EXPECT_EQ(warnings(), before + 1);
    EXPECT_TRUE(drawn().empty());
  }
  EXPECT_EQ(ctx->head_angle, 20);
  EXPECT_FLOAT_EQ(ctx->head_length, 0.25f);
}

TEST_F(Arrows, OpenHeadFollowsTheSettings) {
  system();
  vector(100, 100, 500, 100, -1);
  EXPECT_EQ(drawn().size(), 3u);  // shaft and two strokes of the head
  vecopt(0, "ANGL");
  RecordingDevice::log.clear();
  vector(100, 100, 500, 100, -1);
  EXPECT_EQ(drawn().size(), 1u);  // the shaft alone
}

TEST_F(Arrows, FieldColouredByLength) {
  system();
  vecclr(-2);
  // Lengths 1, 2 and 4: the shortest takes the first colour of the
  // range, the longest the last; the colour in force comes back after.
  const float x1[3] = {1, 1, 1}, y1[3] = {1, 3, 5}, x2[3] = {2, 3, 5}, y2[3] = {1, 3, 5};
  const std::int32_t kept = ctx->current_colour;
  field(x1, y1, x2, y2, 3, 0);
  qqflush(ctx);
  std::vector<std::int32_t> colours;
  for (const Primitive& p : RecordingDevice::log)
    if (p.kind == Primitive::kColour) colours.push_back(p.value);
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[0], ctx->colour_range_first);
  const int per_unit_third = (ctx->colour_range_last - ctx->colour_range_first + 1) / 3;
  EXPECT_NEAR(colours[1], ctx->colour_range_first + per_unit_third, 1);
  EXPECT_EQ(colours[2], ctx->colour_range_last);
  EXPECT_EQ(colours[3], kept);
  vecclr(-1);
}

}  // namespace
}  // namespace vk::test

// Mesh surfaces and the gridding of scattered points, through a recording
// device: the lines drawn for each count and step, the refusals and caps of
// bad counts and steps, and getmat's values at and between data points.
#include <cmath>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "velorc.h"

namespace vk::test {
namespace {

class Mesh : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
    stdout_of([] { graf3d(0, 9, 0, 1, 0, 4, 0, 1, -1, 1, -1, 1); });
    ASSERT_EQ(ctx->level, 3);
    RecordingDevice::log.clear();
  }
  void TearDown() override {
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  static int moves() {
    int n = 0;
    for (const Primitive& p : RecordingDevice::log) n += p.kind == Primitive::kMove;
    return n;
  }
  static float ink() {
    float sum = 0;
    for (const auto& p : RecordingDevice::polylines())
      for (std::size_t i = 1; i < p.size(); ++i) sum += std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
    return sum;
  }
};

std::vector<float> wave(int nx, int ny) {
  std::vector<float> z;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) z.push_back(std::sin(0.7f * static_cast<float>(i)) * std::cos(0.9f * static_cast<float>(j)));
  return z;
}

TEST_F(Mesh, SurmatCountsAndStrides) {
  // Without hidden lines every line reaches the device with one move.
  nohide();
  struct Case {
    int nx, ny, ixpts, iypts, lines;
  } cases[] = {
      {10, 5, -3, 0, 4},  // lines of constant x at 1, 4, 7, 10
      {9, 5, -3, 0, 3},   // at 1, 4, 7
      {10, 5, 0, 2, 9},   // lines of constant y only, two per cell: 4 cells
      {10, 5, 1, 1, 15},  // every grid line
      {10, 5, 0, 0, 0},   // nothing
  };
  for (const Case& c : cases) {
    const std::vector<float> z = wave(c.nx, c.ny);
    RecordingDevice::log.clear();
    surmat(z.data(), c.nx, c.ny, c.ixpts, c.iypts);
    EXPECT_EQ(moves(), c.lines) << c.nx << " " << c.ixpts << " " << c.iypts;
  }
}

TEST_F(Mesh, HiddenLinesRemoveInk) {
  const std::vector<float> z = wave(10, 5);
  surmat(z.data(), 10, 5, 1, 1);
  const float hidden = ink();
  ASSERT_GT(hidden, 0);
  RecordingDevice::log.clear();
  nohide();
  surmat(z.data(), 10, 5, 1, 1);
  EXPECT_GT(ink(), hidden * 1.05f);
  // The horizon is off again after the surface unless shlsur asked.
  EXPECT_EQ(ctx->hidden_lines, 0);
}

TEST_F(Mesh, SurfceModesAndBars) {
  const std::vector<float> x = {0, 3, 6, 9}, y = {0, 2, 4};
  std::vector<float> z = {-0.5f, 0.5f, 0.8f, 0.2f, 0.5f, 0.1f, 0.3f, 0.9f, 0.4f, 0.6f, 0.7f, -0.9f};
  nohide();
  suropt("XISO");
  surfce(x.data(), 4, y.data(), 3, z.data());
  EXPECT_EQ(moves(), 3);
  RecordingDevice::log.clear();
  suropt("YISO");
  surfce(x.data(), 4, y.data(), 3, z.data());
  EXPECT_EQ(moves(), 4);
  // Bars: a box per grid point whose z is not below the start of the z
  // axis (-1), each one path and a post, drawn twice (unseen, then raising
  // the horizon): an inner point moved below the axis loses its four moves.
  suropt("BOTH");
  polcrv("BARS");
  RecordingDevice::log.clear();
  surfce(x.data(), 4, y.data(), 3, z.data());
  const int all = moves();
  z[4] = -2;  // the grid point (x 3, y 2)
  RecordingDevice::log.clear();
  surfce(x.data(), 4, y.data(), 3, z.data());
  EXPECT_EQ(all - moves(), 4);
  polcrv("LINE");
}

TEST_F(Mesh, RefusedCountsAndSteps) {
  const std::vector<float> z = wave(4, 4);
  const float one[1] = {0};
  const std::string w2 = "Warning 2: Incorrect parameter";
  EXPECT_NE(stdout_of([&] { surfce(one, 1, one, 1, z.data()); }).find(w2), std::string::npos);
  EXPECT_NE(stdout_of([&] { surmat(z.data(), 1, 4, 1, 1); }).find(w2), std::string::npos);
  auto f = [](float x, float y) { return x * y / 36; };
  EXPECT_NE(stdout_of([&] { surfun(f, 1, -0.5f, 1, 0.5f); }).find(w2), std::string::npos);
  EXPECT_NE(stdout_of([&] { surfun(f, 1, 0.0f, 1, 0.5f); }).find(w2), std::string::npos);
  EXPECT_NE(stdout_of([&] { surfun(f, -1, 0.5f, 1, 0.5f); }).find(w2), std::string::npos);
  EXPECT_TRUE(RecordingDevice::log.empty());
}

int g_calls = 0;
float counted(float x, float y) {
  ++g_calls;
  return (x - 4.5f) * (y - 2) / 20;
}

TEST_F(Mesh, SurfunStepsByIndexAndCapped) {
  // Lines 0.5 apart over 0..9 and 0..4: 19 and 9 lines; with ixpts = 0 only
  // the lines of constant x, each with a point every 0.25 (17 points).
  nohide();
  g_calls = 0;
  surfun(counted, 0, 0.5f, 2, 0.5f);
  EXPECT_EQ(moves(), 19);
  EXPECT_EQ(g_calls, 19 * 17);
  // A step of 1e-30 would mean 1e31 calls: capped, with a warning.
  g_calls = 0;
  const std::string out = stdout_of([] { surfun(counted, 0, 1e-30f, 1, 1e-30f); });
  EXPECT_NE(out.find("Warning 112: Too many points"), std::string::npos) << out;
  EXPECT_GT(g_calls, 0);
  EXPECT_LT(g_calls, 20000000);
}

TEST_F(Mesh, OutsideGraf3dIsRefused) {
  endgrf();
  stdout_of([] { graf(0, 1, 0, 1, 0, 1, 0, 1); });
  const std::vector<float> z = wave(4, 4);
  RecordingDevice::log.clear();
  EXPECT_NE(stdout_of([&] { surmat(z.data(), 4, 4, 1, 1); }).find("Warning 3:"), std::string::npos);
  EXPECT_TRUE(RecordingDevice::log.empty());
}

TEST_F(Mesh, GetmatIsExactAtDataPoints) {
  // Grid 0..9 by 0..4 (10 x 5 points). Points on grid points give their
  // own value there whatever lies near; a point between grid points is
  // spread by inverse distance; grid points no window reaches get zval.
  const float xs[] = {3, 3.4f, 6, 6.5f, 7};
  const float ys[] = {2, 2.2f, 1, 1, 1};
  const float zs[] = {5, 100, -2, 8, 4};
  std::vector<float> zmat(50), wmat(50);
  std::vector<int> imat(50);
  mdfmat(1, 1, 2);
  getmat(xs, ys, zs, 5, zmat.data(), 10, 5, -99, imat.data(), wmat.data());
  const auto at = [&](int i, int j) { return zmat[static_cast<std::size_t>(i * 5 + j)]; };
  EXPECT_EQ(at(3, 2), 5);
  EXPECT_EQ(at(6, 1), -2);
  EXPECT_EQ(at(7, 1), 4);
  EXPECT_EQ(at(0, 0), -99);
  EXPECT_EQ(at(9, 4), -99);
  // Grid point (4, 2) is reached by (3, 2) at distance 1 (weight 1) and by
  // (3.4, 2.2) at distance sqrt(0.4) (weight 1 / 0.4 with exponent 2).
  EXPECT_FLOAT_EQ(at(4, 2), (5 * 1 + 100 * 2.5f) / 3.5f);
  EXPECT_EQ(imat[static_cast<std::size_t>(4 * 5 + 2)], 2);
  EXPECT_EQ(imat[static_cast<std::size_t>(6 * 5 + 1)], -1);
  // Counts and weights: a point 0.5 from two grid points weighs 2 at each.
  const float x2[] = {2.5f}, y2[] = {0}, z2[] = {7};
  getmat(x2, y2, z2, 1, zmat.data(), 10, 5, 0, imat.data(), wmat.data());
  EXPECT_FLOAT_EQ(at(2, 0), 7);
  EXPECT_FLOAT_EQ(at(3, 0), 7);
  EXPECT_FLOAT_EQ(wmat[static_cast<std::size_t>(2 * 5)], 4);
  EXPECT_EQ(at(4, 0), 0);
}

}  // namespace
}  // namespace vk::test

// Shaded surfaces and shaded contours in space: the passes and facets that
// reach a recording device for each visibility and culling setting, the
// refusals of bad steps and vertex numbers, and renders of the classic
// surfaces (a saddle, sin(r) / r) in each shading mode on PNG, PDF and SVG,
// whose ink must lie in the same places (tests/charts/ink_grid.py compares
// coarse grids of the pictures cut to their ink).
#include <cmath>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/recording_device.h"
#include "velorc.h"

namespace vk::test {
namespace {

constexpr int kN = 24;

std::vector<float> axis_values() {
  std::vector<float> v;
  for (int i = 0; i < kN; ++i) v.push_back(-1 + 2 * static_cast<float>(i) / (kN - 1));
  return v;
}

std::vector<float> saddle() {
  const std::vector<float> a = axis_values();
  std::vector<float> z;
  for (float x : a)
    for (float y : a) z.push_back(x * x - y * y);
  return z;
}

std::vector<float> sinc() {
  const std::vector<float> a = axis_values();
  std::vector<float> z;
  for (float x : a) {
    for (float y : a) {
      const float r = 10 * std::sqrt(x * x + y * y);
      z.push_back(r < 1e-6f ? 1 : std::sin(r) / r);
    }
  }
  return z;
}

class Shaded : public PlotFileTest {
 protected:
  PlotContext* start(const char* device) {
    metafl(device);
    scrmod("REVERS");
    PlotContext* ctx = open(device);
    stdout_of([] { graf3d(-1, 1, -1, 0.5f, -1, 1, -1, 0.5f, -1, 1, -1, 0.5f); });
    return ctx;
  }
  static int fills() {
    int n = 0;
    for (const Primitive& p : RecordingDevice::log) n += p.kind == Primitive::kFill;
    return n;
  }
};

// On SVG (no image open) with the depth store off, facets go straight to
// the device in their order.
TEST_F(Shaded, PassesFollowSurvisAndCulling) {
  PlotContext* ctx = start("svg");
  RecordingDevice::install(ctx, true);
  dbfmod("OFF");
  const std::vector<float> a = axis_values(), z = saddle();
  const int per_pass = (kN - 1) * (kN - 1) * 2;  // each quadrilateral as two triangles
  struct Case {
    const char* vis;
    const char* cull;
    int fills;
  } cases[] = {
      {"TOP", "OFF", per_pass}, {"BOTTOM", "OFF", per_pass}, {"BOTH", "OFF", 2 * per_pass},
      {"AUTO", "OFF", 2 * per_pass}, {"AUTO", "ON", per_pass},
  };
  for (const Case& c : cases) {
    survis(c.vis);
    shdmod(c.cull, "CULL");
    RecordingDevice::log.clear();
    surshd(a.data(), kN, a.data(), kN, z.data());
    EXPECT_EQ(fills(), c.fills) << c.vis << " " << c.cull;
  }
  stdout_of([] { velfin(); });
}

TEST_F(Shaded, RefusedStepsAndVertexNumbers) {
  PlotContext* ctx = start("png");
  RecordingDevice::install(ctx, true);
  auto f = [](float u, float v, int k) { return k == 1 ? u : k == 2 ? v : u * v; };
  EXPECT_NE(stdout_of([&] { surfcp(f, 0, 1, 0, 0, 1, 0.1f); }).find("Warning 9: Step equal zero"), std::string::npos);
  EXPECT_NE(stdout_of([&] { surfcp(f, 0, 1, -0.1f, 0, 1, 0.1f); }).find("Warning 50: Incorrect sign for step"), std::string::npos);
  EXPECT_NE(stdout_of([&] { surfcp(f, 1, 0, 0.1f, 0, 1, 0.1f); }).find("Warning 50: Incorrect sign for step"), std::string::npos);
  // A tiny step is capped with a warning, and the call ends.
  EXPECT_NE(stdout_of([&] { surfcp(f, 0, 1, 1e-30f, 0, 1, 0.5f); }).find("Warning 112:"), std::string::npos);
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1}, z[3] = {0, 0, 0};
  const int i1[2] = {1, 1}, i2[2] = {2, 4}, i3[2] = {3, 3};
  RecordingDevice::log.clear();
  EXPECT_NE(stdout_of([&] { surtri(x, y, z, 3, i1, i2, i3, 2); }).find("Warning 2:"), std::string::npos);
  EXPECT_EQ(fills(), 0);
  const std::vector<float> a = axis_values(), s = saddle();
  EXPECT_NE(stdout_of([&] { surshd(a.data(), 1, a.data(), kN, s.data()); }).find("Warning 2:"), std::string::npos);
  // Shaded contours: identical levels and too few points are refused.
  const float same[2] = {0.5f, 0.5f};
  EXPECT_NE(stdout_of([&] { conshd3d(a.data(), kN, a.data(), kN, s.data(), same, 2); }).find("Warning 124:"),
            std::string::npos);
  EXPECT_NE(stdout_of([&] { conshd3d(a.data(), 1, a.data(), kN, s.data(), same, 1); }).find("Warning 2:"),
            std::string::npos);
  EXPECT_EQ(fills(), 0);
  stdout_of([] { velfin(); });
}

TEST_F(Shaded, ShadedContoursCutFacetsAtTheLevels) {
  PlotContext* ctx = start("svg");
  RecordingDevice::install(ctx, true);
  dbfmod("OFF");
  survis("TOP");
  // One cell of two triangles over values 0 .. 3 and two levels: the
  // triangles are cut into pieces, one band each; more pieces than the
  // two triangles reach the device, none without a colour of its own band.
  const float x[2] = {-1, 1}, y[2] = {-1, 1}, z[4] = {0, 1, 2, 3};
  const float levels[2] = {1.5f, 2.5f};
  conshd3d(x, 2, y, 2, z, levels, 2);
  EXPECT_GT(fills(), 2);
  EXPECT_EQ(ctx->mesh_edge, 0);
  stdout_of([] { velfin(); });
}

// The classic surfaces in flat shading (all three devices, through the
// depth-sorted store) and smooth shading (PNG and PDF, through the
// z-buffer), unlit by z and lit.
class ShadedRender : public Shaded {
 protected:
  void draw(const char* device, const std::vector<float>& z, bool smooth, bool lit) {
    start(device);
    setpag("da4l");
    if (smooth) shdmod("SMOOTH", "SURFACE");
    if (lit) light("ON");
    const std::vector<float> a = axis_values();
    stdout_of([&] { surshd(a.data(), kN, a.data(), kN, z.data()); });
    finish();
  }
};

TEST_F(ShadedRender, DevicesAgreeWhereTheInkLies) {
  struct Mode {
    std::vector<float> z;
    bool smooth, lit;
  } modes[] = {{saddle(), false, false}, {saddle(), false, true}, {saddle(), true, false}, {saddle(), true, true},
               {sinc(), false, false}, {sinc(), true, true}};
  {
    for (const Mode& m : modes) {
      const std::vector<float>& surface = m.z;
      std::vector<std::string> files = {"velkor.png", "velkor.pdf"};
      if (!m.smooth) files.push_back("velkor.svg");
      for (const std::string& f : files) draw(f.substr(7).c_str(), surface, m.smooth, m.lit);
      for (const std::string& f : files) {
        EXPECT_EQ(reader_check(f), "") << f;
        ASSERT_EQ(reader_render(f, f + ".pgm", 100), "") << f;
      }
      for (std::size_t k = 1; k < files.size(); ++k) {
        double lost = 1, extra = 1;
        std::string out;
        ASSERT_TRUE(ink_unmatched("velkor.png.pgm", files[k] + ".pgm", &lost, &extra, &out)) << out;
        EXPECT_LT(lost, 0.03) << files[k] << " smooth " << m.smooth << " lit " << m.lit << ": " << out;
        EXPECT_LT(extra, 0.03) << files[k] << " smooth " << m.smooth << " lit " << m.lit << ": " << out;
      }
    }
  }
}

// Shaded contours in space, lit, on PNG (a z-buffer in the image) and PDF
// (the depth-sorted store of polygons): the ink lies in the same places.
TEST_F(ShadedRender, ShadedContoursAgreeOnPngAndPdf) {
  const std::vector<float> a = axis_values(), z = sinc();
  std::vector<float> levels;
  for (int k = 0; k < 8; ++k) levels.push_back(-0.2f + 0.15f * static_cast<float>(k));
  for (const char* device : {"png", "pdf"}) {
    start(device);
    light("ON");
    stdout_of([&] { conshd3d(a.data(), kN, a.data(), kN, z.data(), levels.data(), 8); });
    finish();
  }
  for (const std::string f : {"velkor.png", "velkor.pdf"}) {
    EXPECT_EQ(reader_check(f), "") << f;
    ASSERT_EQ(reader_render(f, f + ".pgm", 100), "") << f;
  }
  double lost = 1, extra = 1;
  std::string out;
  ASSERT_TRUE(ink_unmatched("velkor.png.pgm", "velkor.pdf.pgm", &lost, &extra, &out)) << out;
  EXPECT_LT(lost, 0.03) << out;
  EXPECT_LT(extra, 0.03) << out;
}

// Smooth shading needs a z-buffer, which vector files cannot hold.
TEST_F(ShadedRender, SmoothShadingRefusesVectorFiles) {
  start("svg");
  shdmod("SMOOTH", "SURFACE");
  const std::vector<float> a = axis_values(), z = saddle();
  EXPECT_NE(stdout_of([&] { surshd(a.data(), kN, a.data(), kN, z.data()); }).find("Warning 40:"), std::string::npos);
  finish();
}

}  // namespace
}  // namespace vk::test

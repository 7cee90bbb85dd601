// Coordinate conversions: angle units and coordinate systems forth and back,
// user to plot coordinates and back on every kind of axis system, device
// pixels, and the bilinear resampling of a matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "axes_fixture.h"

namespace vk::test {
namespace {

using Conversions = FreshContext;

TEST_F(Conversions, AnglesAndPlaneCoordinates) {
  // The arrays are converted in place, so each call works on the result of the one before.
  float a[] = {180, -90, 0};
  trfco1(a, 3, "DEGR", "RADI");
  EXPECT_NEAR(a[0], 3.141592654, 1e-6);
  EXPECT_NEAR(a[1], -1.5707963, 1e-6);
  trfco1(a, 3, "RADI", "DEGR");
  EXPECT_NEAR(a[0], 180, 1e-4);
  EXPECT_NEAR(a[1], -90, 1e-4);
  const std::string same = stdout_of([&] { trfco1(a, 3, "DEGR", "DEGR"); });
  EXPECT_NE(same.find("Warning 110: No conversion necessary"), std::string::npos);
  EXPECT_NEAR(a[0], 180, 1e-4);
  // Two unknown units are both named and warning 110 follows as well, whereas one unknown unit
  // beside a known one brings no 110.
  const std::string bad = stdout_of([&] { trfco1(a, 3, "GRAD", "TURN"); });
  EXPECT_NE(bad.find("(GRAD)"), std::string::npos);
  EXPECT_NE(bad.find("(TURN)"), std::string::npos);
  EXPECT_NE(bad.find("Warning 110"), std::string::npos);
  EXPECT_EQ(stdout_of([&] { trfco1(a, 3, "DEGR", "TURN"); }).find("Warning 110"), std::string::npos);

  // The angle replaces x and the radius replaces y: (3, 4) becomes 53.13 degrees and 5, (0, -2)
  // becomes -90 and 2. The origin has no direction and gets angle 0.
  float x[] = {0, -1, 3, 0}, y[] = {0, 0, 4, -2};
  trfco2(x, y, 4, "RECT", "POLA");
  const float angle[] = {0, 180, 53.130102f, -90}, radius[] = {0, 1, 5, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(x[i], angle[i], 1e-4) << i;
    EXPECT_NEAR(y[i], radius[i], 1e-5) << i;
  }
  trfco2(x, y, 4, "POLA", "RECT");
  const float bx[] = {0, -1, 3, 0}, by[] = {0, 0, 4, -2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(x[i], bx[i], 1e-5) << i;
    EXPECT_NEAR(y[i], by[i], 1e-5) << i;
  }
}

TEST_F(Conversions, SpaceCoordinatesRoundTrip) {
  // The fixed seed keeps the points the same from run to run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-10, 10);
  std::vector<float> x(200), y(200), z(200);
  for (int i = 0; i < 200; ++i) x[i] = u(rng), y[i] = u(rng), z[i] = u(rng);
  // Points on the axis, at the origin and on the poles.
  const float special[][3] = {{0, 0, 5}, {0, 0, -5}, {0, 0, 0}, {1, 0, 0}, {0, -2, 0}};
  for (int i = 0; i < 5; ++i) x[i] = special[i][0], y[i] = special[i][1], z[i] = special[i][2];
  // The copies are taken after the special points are in place, because the conversions overwrite
  // x, y and z.
  const std::vector<float> x0 = x, y0 = y, z0 = z;
  const char* systems[] = {"SPHE", "CYLI"};
  // The two passes go round the triangle of systems in opposite senses, which covers all six
  // directions between them. The second pass starts from the first one's results, so the tolerance
  // has to absorb the rounding of both.
  for (const char* first : systems) {
    for (const char* second : systems) {
      if (first == second) continue;
      trfco3(x.data(), y.data(), z.data(), 200, "RECT", first);
      trfco3(x.data(), y.data(), z.data(), 200, first, second);
      trfco3(x.data(), y.data(), z.data(), 200, second, "RECT");
      for (int i = 0; i < 200; ++i) {
        ASSERT_NEAR(x[i], x0[i], 1e-4) << first << second << i;
        ASSERT_NEAR(y[i], y0[i], 1e-4) << first << second << i;
        ASSERT_NEAR(z[i], z0[i], 1e-4) << first << second << i;
      }
    }
  }
  // A point on the axis is on a pole: latitude +-90, radius kept.
  float px[] = {0, 0}, py[] = {0, 0}, pz[] = {5, -5};
  // The results are longitude in x, latitude in y and radius in z. On the axis the longitude is
  // undefined and must come out as 0.
  trfco3(px, py, pz, 2, "RECT", "SPHE");
  EXPECT_NEAR(py[0], 90, 1e-4);
  EXPECT_NEAR(py[1], -90, 1e-4);
  EXPECT_NEAR(pz[0], 5, 1e-6);
  EXPECT_EQ(px[0], 0);
  // Spherical (30, 60, 2): a known point.
  float sx[] = {30}, sy[] = {60}, sz[] = {2};
  // Longitude 30, latitude 60 and radius 2 give about (0.866, 0.5, 1.732).
  trfco3(sx, sy, sz, 1, "SPHE", "RECT");
  EXPECT_NEAR(sx[0], std::cos(M_PI / 3) * std::cos(M_PI / 6) * 2, 1e-5);
  EXPECT_NEAR(sy[0], std::cos(M_PI / 3) * std::sin(M_PI / 6) * 2, 1e-5);
  EXPECT_NEAR(sz[0], std::sin(M_PI / 3) * 2, 1e-5);
}

TEST_F(Conversions, MatrixResampling) {
  // z(i, j) = 2 i + 3 j is bilinear: any resampling reproduces the plane.
  constexpr int nx = 4, ny = 3;
  float z[nx * ny];
  // The second index runs fastest, so element (i, j) lies at i * ny + j. The resampled matrix uses
  // the same layout with my.
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) z[i * ny + j] = 2.0f * i + 3.0f * j;
  float same[nx * ny];
  trfmat(z, nx, ny, same, nx, ny);
  for (int k = 0; k < nx * ny; ++k) EXPECT_EQ(same[k], z[k]) << k;
  constexpr int mx = 7, my = 5;
  float fine[mx * my];
  trfmat(z, nx, ny, fine, mx, my);
  // The corners of both grids coincide, so fine node i lies at i * (nx - 1) / (mx - 1) of the
  // coarse grid. Node (3, 1) lies at (1.5, 0.5) and must be 3 + 1.5 = 4.5.
  for (int i = 0; i < mx; ++i)
    for (int j = 0; j < my; ++j)
      EXPECT_NEAR(fine[i * my + j], 2.0 * i * (nx - 1) / (mx - 1) + 3.0 * j * (ny - 1) / (my - 1), 1e-5) << i << "," << j;
  float untouched[4] = {9, 9, 9, 9};
  // A target with a single node in one direction is refused, and the output array keeps its
  // values.
  EXPECT_NE(stdout_of([&] { trfmat(z, nx, ny, untouched, 1, 4); }).find("Warning 2:"), std::string::npos);
  EXPECT_EQ(untouched[0], 9);
}

class AxisConversions : public AxesTest {};

// Round trip user -> plot (trfrel) -> user (pt2pos) on one axis system.
void round_trip(const std::vector<std::pair<float, float>>& points, float tol) {
  for (auto [ux, uy] : points) {
    float x = ux, y = uy;
    trfrel(&x, &y, 1);
    float bx, by;
    pt2pos(x, y, &bx, &by);
    // The tolerance is relative for coordinates above 1 in size and absolute below, so values near
    // 0 are not held to an impossible accuracy.
    EXPECT_NEAR(bx, ux, tol * std::max(1.0f, std::fabs(ux))) << ux << "," << uy;
    EXPECT_NEAR(by, uy, tol * std::max(1.0f, std::fabs(uy))) << ux << "," << uy;
  }
}

TEST_F(AxisConversions, LinearAndLogarithmicSystems) {
  system(0, 10, 1, -5, 5, 1);
  float x = 5, y = 0;
  trfrel(&x, &y, 1);
  // The axis of 1000 plot units has 999 steps between its first and last unit, hence 99.9 a user
  // unit, and x = 5 lands at 799.5. Plot y grows downwards, so the y distance is subtracted.
  EXPECT_NEAR(x, 300 + 5 * 99.9f, 1e-3);  // (1000 - 1) / 10 plot units a unit
  EXPECT_NEAR(y, 1800 - 5 * 59.9f, 1e-3);
  // The integer forms round to the nearest plot unit by adding 0.5 before the cut.
  EXPECT_EQ(nxposn(5), static_cast<int>(300 + 5 * ctx->x_factor + 0.5));
  EXPECT_EQ(nyposn(0), static_cast<int>(1800 - 5 * ctx->y_factor + 0.5));
  // The point (12, 7) lies outside the axis limits: the conversions extrapolate and do not clip.
  round_trip({{0, -5}, {10, 5}, {3.3f, -1.7f}, {12, 7}}, 1e-4f);
  pagorg("BOTT");
  x = 5, y = 0;
  trfrel(&x, &y, 1);
  EXPECT_NEAR(y, ctx->page_height - (1800 - 5 * 59.9f), 1e-3);
  // The rounding comes before the flip of the page: the rounded position is subtracted from the
  // page height. Rounding the difference instead could be one unit off at a half.
  EXPECT_EQ(nyposn(0), ctx->page_height - static_cast<int>(1800 - 5 * ctx->y_factor + 0.5));
  round_trip({{3.3f, -1.7f}}, 1e-4f);
  pagorg("TOP");
  endgrf();
  system(0, 3, 1, -1, 2, 1);
  // With the flags set the limits 0 to 3 and -1 to 2 count as powers of ten. So 100 lies two x
  // units from the start, and 10 lies two y units above 0.1.
  ctx->axis_log[0] = ctx->axis_log[1] = 1;  // a system from 1 to 1000 by 0.1 to 100
  round_trip({{1, 0.1f}, {1000, 100}, {42, 3.5f}}, 1e-4f);
  EXPECT_EQ(nxposn(100), static_cast<int>(300 + 2 * ctx->x_factor + 0.5));
  EXPECT_EQ(nyposn(10), static_cast<int>(1800 - 2 * ctx->y_factor + 0.5));
}

TEST_F(AxisConversions, PolarSystems) {
  // The scaling a polar system of radius 10 on 1000 plot units leaves.
  system(0, 10, 1, 0, 10, 1);
  // The polar state is set by hand on top of the rectangular system. At 50 plot units a user unit
  // the radius 10 takes 500, half the axis length.
  ctx->axis_system_type = 1;
  ctx->axis_origin_x = 800, ctx->axis_origin_y = 1300;
  ctx->x_factor = 50;
  const std::string out = stdout_of([] { EXPECT_EQ(nyposn(1), 0); });
  EXPECT_NE(out.find("Routine does not work for polar axis systems"), std::string::npos);
  for (const char* start : {"RIGH", "TOP", "LEFT", "BOTT"}) {
    for (const char* sense : {"ANTI", "CLOC"}) {
      polmod(start, sense);
      for (auto [r, a] : {std::pair{5.0f, 0.5f}, {9.0f, 2.0f}, {1.0f, 4.0f}, {3.0f, 6.0f}}) {
        float x = r, y = a;
        trfrel(&x, &y, 1);
        float br, ba;
        pt2pos(x, y, &br, &ba);
        EXPECT_NEAR(br, r, 1e-3) << start << sense;
        // The remainder lies within half a turn of 0, so an angle of 6.0 that comes back as about
        // -0.283 still agrees.
        const double turn = std::remainder(ba - a, 2 * M_PI);  // the angle comes back modulo a full turn
        EXPECT_NEAR(turn, 0, 1e-4) << start << sense << " " << a << " " << ba;
      }
    }
  }
  float r, a;
  // This close to the centre the direction means nothing, and the inverse must give exactly 0
  // instead of an angle made of rounding noise.
  pt2pos(ctx->axis_origin_x + 0.05f, ctx->axis_origin_y - 0.05f, &r, &a);
  EXPECT_EQ(a, 0);
  ctx->axis_system_type = 0;
}

TEST_F(AxisConversions, MapInverseFindsTheGridPoint) {
  // The search runs on whatever forward conversion the system has; a plain
  // rectangular one shows that the narrowing finds points between the grid.
  system(-180, 180, 30, -90, 90, 30);
  // A projection code other than 0 sends pt2pos through the map search, while the scaling stays
  // that of the plain system.
  ctx->projection_code = 10;
  float u, v;
  for (auto [lon, lat] : {std::pair{0.0f, 0.0f}, {37.25f, -12.5f}, {-179.0f, 88.0f}}) {
    float x = lon, y = lat;
    trfrel(&x, &y, 1);
    pt2pos(x, y, &u, &v);
    // The search narrows down to a small cell and does not solve exactly, so 0.02 degrees is
    // allowed where the direct inverses are held to far less.
    EXPECT_NEAR(u, lon, 0.02) << lon;
    EXPECT_NEAR(v, lat, 0.02) << lat;
  }
  ctx->projection_code = 0;
}

TEST_F(AxisConversions, LevelsAndRefusals) {
  // The fixture has opened the plot but no axis system exists yet. The refused call must leave the
  // coordinates as they were.
  float x = 1, y = 1;
  EXPECT_NE(stdout_of([&] { trfrel(&x, &y, 1); }).find("Warning 3:"), std::string::npos);
  EXPECT_EQ(x, 1);
  EXPECT_NE(stdout_of([] { EXPECT_EQ(nxposn(1), 0); }).find("Warning 3:"), std::string::npos);
}

TEST_F(AxisConversions, DevicePixels) {
  // GKSVEL has no pixels.
  EXPECT_NE(stdout_of([] { EXPECT_EQ(nxpixl(100, 100), 0); }).find("Warning 161: Bad output device"),
            std::string::npos);
}

// AxesTest installs a recording device, so these tests start from the plain context and open a
// real device for each case.
class PixelDevices : public FreshContext {};

TEST_F(PixelDevices, ColumnAndRowFollowTheScaleAndTheRotation) {
  char buf[] = "/tmp/velkor_pix_XXXXXX";
  ASSERT_NE(mkdtemp(buf), nullptr);
  // Devices that write a file put it in the current folder, so the test moves to a temporary one.
  ASSERT_EQ(chdir(buf), 0);
  struct Case {
    const char* device;
    const char* mode;
    bool pixels;
  };
  for (const Case& c : {Case{"PNG", "LAND", true}, Case{"PNG", "PORT", true}, Case{"VIRT", "LAND", true},
                        Case{"POST", "LAND", false}, Case{"SVG", "LAND", false}}) {
    // The device and the page orientation are chosen before velini, and velfin at the end of the
    // loop closes the plot so that the next case can choose again.
    metafl(c.device);
    pagmod(c.mode);
    stdout_of([] { velini(); });
    PlotContext* ctx = qqcurctx();
    ASSERT_EQ(ctx->level, 1);
    const double k = ctx->device_scale;
    const std::string out = stdout_of([&] {
      const int col = nxpixl(1000, 500), row = nypixl(1000, 500);
      if (!c.pixels) {
        EXPECT_EQ(col, 0);
        EXPECT_EQ(row, 0);
      } else if (std::string(c.mode) == "LAND") {
        EXPECT_EQ(col, static_cast<int>(1000 * k + 0.5));
        EXPECT_EQ(row, static_cast<int>(500 * k + 0.5));
      } else {
        // In portrait mode the page is turned: the column comes from y, and the row from the
        // distance of x to the right page edge.
        EXPECT_EQ(col, static_cast<int>(500 * k + 0.5));
        EXPECT_EQ(row, static_cast<int>((ctx->page_width - 1000) * k + 0.5));
      }
    });
    // The warning must appear exactly for the devices without pixels, where both results are 0.
    EXPECT_EQ(out.find("Warning 161") != std::string::npos, !c.pixels) << c.device;
    stdout_of([] { velfin(); });
  }
  // The process leaves the temporary folder before it is removed, so that later tests have a valid
  // current folder.
  ASSERT_EQ(chdir("/tmp"), 0);
  std::filesystem::remove_all(buf);
}

}  // namespace
}  // namespace vk::test

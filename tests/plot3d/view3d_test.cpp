// The 3-D core: the view settings and the view matrix of graf3d, the
// conversions between user, box, view and plot coordinates, clipping
// against the box, the view volume and the near plane, the 3-D pen, points
// and triangles on a recording device, facet orientation and normals, and
// the object transformation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "pen/pen.h"
#include "pen/plane.h"
#include "plot3d/plot3d.h"
#include "support/fresh_context.h"
#include "support/recording_device.h"
#include "velorc.h"

namespace vk::test {
namespace {

constexpr double kDeg = 3.14159265358979 / 180;

// A plot on the virtual device with a graf3d system from -1 to 1 on each
// axis (box and user coordinates then agree on the default 2 x 2 x 2 box).
class View3d : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  std::string out;
  void open() {
    metafl("VIRT");
    out += stdout_of([] { velini(); });
    errmod("PROT", "OFF");
    ctx = qqcurctx();
  }
  void axes() { out += stdout_of([] { graf3d(-1, 1, -1, 0.5f, -1, 1, -1, 0.5f, -1, 1, -1, 0.5f); }); }
  void TearDown() override {
    if (qqcurctx() && qqcurctx()->level > 0) stdout_of([] { velfin(); });
    FreshContext::TearDown();
  }
  // View coordinates of a box point.
  std::vector<double> view(float x, float y, float z) const {
    float v[4];
    qqmat4(ctx, x, y, z, &v[0], &v[1], &v[2], &v[3]);
    return {v[0], v[1], v[2], v[3]};
  }
};

// The box point at distance d from the view point towards the focus.
std::vector<float> along_view(const float eye[3], const float focus[3], double d) {
  double dir[3], len = 0;
  for (int i = 0; i < 3; ++i) dir[i] = focus[i] - eye[i], len += dir[i] * dir[i];
  len = std::sqrt(len);
  std::vector<float> p(3);
  for (int i = 0; i < 3; ++i) p[i] = static_cast<float>(eye[i] + d * dir[i] / len);
  return p;
}

TEST_F(View3d, DefaultEyeLooksAtTheBoxCentreInPerspective) {
  open();
  axes();
  EXPECT_EQ(ctx->level, 3);
  EXPECT_FLOAT_EQ(ctx->eye[0], 4);
  EXPECT_FLOAT_EQ(ctx->eye[1], -5);
  EXPECT_FLOAT_EQ(ctx->eye[2], 4);
  const double dist = std::sqrt(57.0);
  const auto c = view(0, 0, 0);
  EXPECT_NEAR(c[0], 0, 1e-5);
  EXPECT_NEAR(c[1], 0, 1e-5);
  EXPECT_NEAR(c[3], 0.25 * dist, 1e-5);          // w = tan(half angle) x depth
  EXPECT_NEAR(c[2] / c[3], 1 - 1 / dist, 1e-5);  // no back plane: 1 - f / d
  // The picture's right is R0 = (-sin a, cos a, 0) with a the azimuth of
  // the eye, (5, 4, 0) / sqrt(41) here; up is the z axis tilted back.
  const auto r = view(5.0f / std::sqrt(41.0f), 4.0f / std::sqrt(41.0f), 0);
  EXPECT_GT(r[0], 0);
  EXPECT_NEAR(r[1], 0, 1e-5);
  EXPECT_GT(view(0, 0, 1)[1], 0);
  // The box centre is the centre of the axis system on the page.
  float px, py;
  abs3pt(0, 0, 0, &px, &py);
  EXPECT_FLOAT_EQ(px, ctx->axis_pos_x + ctx->axis_length[0] / 2.0f);
  EXPECT_FLOAT_EQ(py, ctx->axis_pos_y - ctx->axis_length[1] / 2.0f);
}

TEST_F(View3d, FrontAndBackPlanesHaveDepthsZeroAndOne) {
  open();
  vclp3d(2, 6);
  axes();
  for (double d : {2.0, 6.0, 4.0}) {
    const auto p = along_view(ctx->eye, ctx->view_focus, d);
    const auto v = view(p[0], p[1], p[2]);
    const double expected = (d - 2) / (d * (1 - 2.0 / 6.0));
    EXPECT_NEAR(v[2] / v[3], expected, 1e-5) << d;
    EXPECT_NEAR(v[3], 0.25 * d, 1e-5) << d;
  }
  EXPECT_EQ(qqoutvol(0, 0, -0.001f, 1), 1);  // before the front plane
  EXPECT_EQ(qqoutvol(1, -1, 1, 1), 0);       // the corner of the volume counts inside
}

TEST_F(View3d, OrthographicProjectionHasConstantW) {
  open();
  proj3d("ORTH");
  vscl3d(0.5f);
  axes();
  for (float x : {-1.0f, 0.0f, 1.0f}) EXPECT_NEAR(view(x, x, -x)[3], 4, 1e-6);
  // Without a back plane the depth is divided by twice the eye's distance.
  const auto p = along_view(ctx->eye, ctx->view_focus, 3);
  EXPECT_NEAR(view(p[0], p[1], p[2])[2], 3 / (2 * std::sqrt(57.0)), 1e-5);
}

TEST_F(View3d, ViewPointsFromAnglesUserUnitsAndInsideTheBox) {
  open();
  view3d(30, 20, 10, "ANGL");
  axes();
  EXPECT_EQ(ctx->eye_mode, 1);
  EXPECT_NEAR(ctx->eye[0], 10 * std::cos(20 * kDeg) * std::sin(30 * kDeg), 1e-4);
  EXPECT_NEAR(ctx->eye[1], 10 * std::cos(20 * kDeg) * std::cos(30 * kDeg), 1e-4);
  EXPECT_NEAR(ctx->eye[2], 10 * std::sin(20 * kDeg), 1e-4);
  endgrf();

  // User units are converted once, with the ranges of the first graf3d.
  view3d(20, -5, 5, "USER");
  vfoc3d(5, 0, 0, "USER");
  out = stdout_of([] { graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2); });
  EXPECT_NEAR(ctx->eye[0], 3, 1e-6);
  EXPECT_NEAR(ctx->eye[1], -2, 1e-6);
  EXPECT_NEAR(ctx->eye[2], 0, 1e-6);
  EXPECT_NEAR(ctx->view_focus[0], 0, 1e-6);
  EXPECT_FLOAT_EQ(ctx->focus[0], 5);  // the focus as given stays
  endgrf();

  // A view point on the box surface is replaced by the default.
  view3d(0, 0, 1, "ABS");
  out = stdout_of([] { graf3d(-1, 1, -1, 0.5f, -1, 1, -1, 0.5f, -1, 1, -1, 0.5f); });
  EXPECT_NE(out.find("Warning 33"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(ctx->eye[1], -5);
}

TEST_F(View3d, ViewFromStraightAboveKeepsXToTheRightTurnedByTheUpAngle) {
  open();
  view3d(0, 0, 5, "ABS");
  axes();
  auto x = view(1, 0, 0), y = view(0, 1, 0);
  EXPECT_GT(x[0], 0);
  EXPECT_NEAR(x[1], 0, 1e-6);
  EXPECT_GT(y[1], 0);
  EXPECT_NEAR(y[0], 0, 1e-6);
  endgrf();
  vup3d(90);
  axes();
  x = view(1, 0, 0);
  EXPECT_NEAR(x[0], 0, 1e-6);
  EXPECT_GT(x[1], 0);
}

// Straight below the focus the picture is the limit of the views close to
// it: the box lies in front of the eye and looks as from a view point a hair
// beside the straight line, turned at most.
TEST_F(View3d, ViewFromStraightBelowIsTheLimitOfTheViewsNearIt) {
  open();
  struct Eye {
    float x, y, z;
    const char* mode;
  };
  const Eye pairs[][2] = {
      {{0, -90, 6, "ANGL"}, {0, -89.99f, 6, "ANGL"}},
      {{0, 0, -6, "ABS"}, {0, -0.0006f, -6, "ABS"}},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair[0].mode);
    std::vector<std::vector<double>> seen[2];
    for (int k = 0; k < 2; ++k) {
      view3d(pair[k].x, pair[k].y, pair[k].z, pair[k].mode);
      axes();
      for (float cx : {-1.0f, 1.0f})
        for (float cy : {-1.0f, 1.0f})
          for (float cz : {-1.0f, 1.0f}) seen[k].push_back(view(cx, cy, cz));
      endgrf();
    }
    // The same picture up to a turn in the picture plane (the view from
    // exactly below has no side to take its up direction from): the same
    // distances between the corners, and not mirrored.
    auto at = [&](int k, std::size_t c) {
      return std::pair<double, double>{seen[k][c][0] / seen[k][c][3], seen[k][c][1] / seen[k][c][3]};
    };
    for (std::size_t c = 0; c < seen[0].size(); ++c) {
      EXPECT_GT(seen[0][c][3], 0) << c;
      for (std::size_t d = 0; d < c; ++d) {
        const double da = std::hypot(at(0, c).first - at(0, d).first, at(0, c).second - at(0, d).second);
        const double db = std::hypot(at(1, c).first - at(1, d).first, at(1, c).second - at(1, d).second);
        EXPECT_NEAR(da, db, 1e-3) << c << " " << d;
      }
    }
    // Corners 0 (-1,-1,-1), 2 (-1,1,-1) and 4 (1,-1,-1): the turn from the
    // projected y edge to the projected x edge.
    auto turn = [&](int k) {
      const auto o = at(k, 0), y = at(k, 2), x = at(k, 4);
      return (x.first - o.first) * (y.second - o.second) - (x.second - o.second) * (y.first - o.first);
    };
    EXPECT_GT(turn(0) * turn(1), 0) << "mirrored";
  }
}

TEST_F(View3d, SettingsRefuseWhatTheyCannotUse) {
  open();
  struct Case {
    void (*call)();
    bool warns;
  } cases[] = {
      {[] { vang3d(180); }, true}, {[] { vang3d(0); }, true},      {[] { vang3d(179.9f); }, false},
      {[] { vscl3d(0); }, true},   {[] { view3d(1, 2, 3, "XYZ"); }, true},
      {[] { vfoc3d(1, 2, 3, "ANGL"); }, true},
  };
  for (const Case& c : cases) {
    const std::string o = stdout_of(c.call);
    EXPECT_EQ(o.find("Warning") != std::string::npos, c.warns) << o;
  }
  EXPECT_NEAR(ctx->half_angle, 179.9 * 3.1415927 / 360, 1e-6);
  EXPECT_EQ(ctx->eye_mode, 0);
  EXPECT_EQ(ctx->focus_mode, 0);
  // vclp3d: a back plane before the front argument is refused and the old
  // one kept; 0 removes it.
  vclp3d(1, 3);
  EXPECT_NE(stdout_of([] { vclp3d(2, 1); }).find("Warning"), std::string::npos);
  EXPECT_FLOAT_EQ(ctx->front_clip, 2);
  EXPECT_FLOAT_EQ(ctx->back_clip, 3);
  vclp3d(2, 0);
  EXPECT_FLOAT_EQ(ctx->back_clip, -1);
  // proj3d only at level 1.
  axes();
  EXPECT_NE(stdout_of([] { proj3d("ORTH"); }).find("Warning 3"), std::string::npos);
  EXPECT_EQ(ctx->ortho, 0);
}

// vclp3d(1, 3) and then vclp3d(5, 2) leave the back plane (3) before the
// front one (5): the matrix would put everything behind the viewer. graf3d
// warns and takes the default planes, so the box stays visible.
TEST_F(View3d, BackPlaneBeforeFrontPlaneFallsBackToTheDefaults) {
  open();
  vclp3d(1, 3);
  stdout_of([] { vclp3d(5, 2); });
  ASSERT_FLOAT_EQ(ctx->back_clip, 3);
  const std::string o = stdout_of([] { graf3d(-1, 1, -1, 0.5f, -1, 1, -1, 0.5f, -1, 1, -1, 0.5f); });
  EXPECT_NE(o.find("Warning"), std::string::npos) << o;
  const auto c = view(0, 0, 0);
  EXPECT_EQ(qqoutvol(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                     static_cast<float>(c[3])),
            0);
  EXPECT_FLOAT_EQ(ctx->front_clip, 1);
  EXPECT_FLOAT_EQ(ctx->back_clip, -1);
}

TEST_F(View3d, UserAndBoxCoordinatesConvertBothWays) {
  open();
  stdout_of([] {
    graf3d(0, 10, 0, 2, -5, 5, -5, 5, 0, 4, 0, 1);
  });
  float b[3];
  qqu2box(ctx, 5, 0, 2, &b[0], &b[1], &b[2]);
  EXPECT_NEAR(b[0], 0, 1e-6);
  EXPECT_NEAR(b[1], 0, 1e-6);
  EXPECT_NEAR(b[2], 0, 1e-6);
  qqu2box(ctx, 10, -5, 4, &b[0], &b[1], &b[2]);
  EXPECT_FLOAT_EQ(b[0], 1);
  EXPECT_FLOAT_EQ(b[1], -1);
  EXPECT_FLOAT_EQ(b[2], 1);
  float u[3];
  qqbox2u(ctx, 0.5f, -0.5f, 0.25f, &u[0], &u[1], &u[2]);
  EXPECT_NEAR(u[0], 7.5, 1e-5);
  EXPECT_NEAR(u[1], -2.5, 1e-5);
  EXPECT_NEAR(u[2], 2.5, 1e-5);
  EXPECT_NEAR(x3dpos(7.5f, 0, 0), 0.5, 1e-6);
  EXPECT_NEAR(z3dpos(0, 0, 3), 0.5, 1e-6);
  float px, py, qx, qy;
  rel3pt(10, 5, 4, &px, &py);
  abs3pt(1, 1, 1, &qx, &qy);
  EXPECT_FLOAT_EQ(px, qx);
  EXPECT_FLOAT_EQ(py, qy);
  EXPECT_FLOAT_EQ(x3drel(10, 5, 4), qx);
  EXPECT_FLOAT_EQ(y3dabs(1, 1, 1), qy);
}

TEST_F(View3d, LogarithmicAxisMapsExponents) {
  open();
  axsscl("LOG", "Z");
  stdout_of([] { graf3d(-1, 1, -1, 1, -1, 1, -1, 1, 0, 3, 0, 1); });
  float b[3];
  qqu2box(ctx, 0, 0, 100, &b[0], &b[1], &b[2]);
  EXPECT_NEAR(b[2], -1 + 2 * 2.0 / 3, 1e-5);
  float u[3];
  qqbox2u(ctx, 0, 0, b[2], &u[0], &u[1], &u[2]);
  EXPECT_NEAR(u[2], 100, 1e-3);
  EXPECT_FLOAT_EQ(ctx->ax3_umin[2], 1);
  EXPECT_FLOAT_EQ(ctx->ax3_umax[2], 1000);
}

TEST_F(View3d, ConversionsRefuseOutsideA3DSystemAndAbs3ptNeedsNoContext) {
  // Before any context: nothing to look through, but no crash either.
  drop_context();
  float px = 1, py = 1;
  abs3pt(0.5f, 0.5f, 0.5f, &px, &py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  open();
  float b[3] = {1, 1, 1};
  EXPECT_NE(stdout_of([&] { pos3pt(1, 1, 1, &b[0], &b[1], &b[2]); }).find("Warning 3"), std::string::npos);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(stdout_of([] { EXPECT_EQ(x3dpos(1, 1, 1), 0); }).find("Warning 3") != std::string::npos, true);
}

// ---- clipping ----

class Clip3d : public View3d {
 protected:
  void SetUp() override {
    View3d::SetUp();
    open();
    axes();
  }
  static bool inside_box(float x, float y, float z, float eps = 1e-5f) {
    return std::fabs(x) <= 1 + eps && std::fabs(y) <= 1 + eps && std::fabs(z) <= 1 + eps;
  }
  static bool on_a_plane(float x, float y, float z) {
    return std::fabs(std::fabs(x) - 1) < 1e-5 || std::fabs(std::fabs(y) - 1) < 1e-5 ||
           std::fabs(std::fabs(z) - 1) < 1e-5;
  }
};

TEST_F(Clip3d, BoxSegmentsEndInsideAndMovedEndsLieOnAPlane) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3, 3);
  int visible = 0;
  for (int k = 0; k < 2000; ++k) {
    const float a[3] = {u(rng), u(rng), u(rng)}, e[3] = {u(rng), u(rng), u(rng)};
    float x[2] = {a[0], e[0]}, y[2] = {a[1], e[1]}, z[2] = {a[2], e[2]};
    if (qqclpbox(ctx, x, y, z) == 0) continue;
    ++visible;
    for (int j = 0; j < 2; ++j) {
      ASSERT_TRUE(inside_box(x[j], y[j], z[j])) << k;
      const float* orig = j == 0 ? a : e;
      if (x[j] != orig[0] || y[j] != orig[1] || z[j] != orig[2]) {
        EXPECT_TRUE(on_a_plane(x[j], y[j], z[j])) << k;
      }
      // The end stays on the original segment: the cross product with its
      // direction vanishes.
      const double d[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
      const double p[3] = {x[j] - a[0], y[j] - a[1], z[j] - a[2]};
      const double cx = d[1] * p[2] - d[2] * p[1], cy = d[2] * p[0] - d[0] * p[2], cz = d[0] * p[1] - d[1] * p[0];
      EXPECT_LT(std::sqrt(cx * cx + cy * cy + cz * cz), 1e-4 * (1 + d[0] * d[0] + d[1] * d[1] + d[2] * d[2])) << k;
    }
  }
  EXPECT_GT(visible, 100);
  // One side of the box: rejected; crossing the box with both ends outside:
  // from the entry to the exit.
  float x[2] = {1.5f, 2}, y[2] = {-3, 3}, z[2] = {0, 0};
  EXPECT_EQ(qqclpbox(ctx, x, y, z), 0);
  float x2[2] = {-3, 3}, y2[2] = {0.5f, 0.5f}, z2[2] = {0, 0};
  ASSERT_EQ(qqclpbox(ctx, x2, y2, z2), 1);
  EXPECT_FLOAT_EQ(x2[0], -1);
  EXPECT_FLOAT_EQ(x2[1], 1);
}

TEST_F(Clip3d, NotANumberIsDroppedNotLoopedOn) {
  const float nan = std::nanf("");
  float x[2] = {nan, 3}, y[2] = {0, 0}, z[2] = {0, 0};
  EXPECT_EQ(qqclpbox(ctx, x, y, z), 0);
  float vx[2] = {0, nan}, vy[2] = {0, 0}, vz[2] = {0.5f, 0.5f}, vw[2] = {1, 1};
  EXPECT_EQ(qqclphom(vx, vy, vz, vw), 0);
  float px[kTri3dRoom] = {0, nan, 0}, py[kTri3dRoom] = {0, 0, 3}, pz[kTri3dRoom] = {0, 0, 0};
  float r[kTri3dRoom] = {}, g[kTri3dRoom] = {}, b[kTri3dRoom] = {};
  EXPECT_EQ(qqclppol(ctx, px, py, pz, r, g, b, 3), 0);
  int code[3];
  EXPECT_NE(qqboxcod(ctx, 0, 0, 0, code), 1);
  EXPECT_EQ(qqoutvol(nan, 0, 0, 1), 1);
}

TEST_F(Clip3d, ViewSegmentsEndInsideTheVolume) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-2, 2);
  int visible = 0;
  for (int k = 0; k < 2000; ++k) {
    float x[2] = {u(rng), u(rng)}, y[2] = {u(rng), u(rng)}, z[2] = {u(rng), u(rng)}, w[2] = {u(rng), u(rng)};
    if (qqclphom(x, y, z, w) == 0) continue;
    ++visible;
    for (int j = 0; j < 2; ++j) {
      const float e = 1e-5f;
      EXPECT_TRUE(x[j] + w[j] >= -e && w[j] - x[j] >= -e && y[j] + w[j] >= -e && w[j] - y[j] >= -e &&
                  z[j] >= -e && w[j] - z[j] >= -e)
          << k;
      EXPECT_GE(w[j], -e) << k;
    }
  }
  EXPECT_GT(visible, 50);
  // A segment touching the volume in one point is rejected.
  float x[2] = {1, 3}, y[2] = {0, 0}, z[2] = {0.5f, 0.5f}, w[2] = {1, 1};
  EXPECT_EQ(qqclphom(x, y, z, w), 0);
}

TEST_F(Clip3d, PolygonsStayInsideTheBox) {
  // Inside: unchanged.
  float x[kTri3dRoom] = {0, 0.5f, 0}, y[kTri3dRoom] = {0, 0, 0.5f}, z[kTri3dRoom] = {0.2f, 0.2f, 0.2f};
  float r[kTri3dRoom] = {}, g[kTri3dRoom] = {}, b[kTri3dRoom] = {};
  ASSERT_EQ(qqclppol(ctx, x, y, z, r, g, b, 3), 3);
  EXPECT_FLOAT_EQ(x[1], 0.5f);
  // Across one box edge: four or five vertices, all inside.
  float x2[kTri3dRoom] = {0, 2, 0}, y2[kTri3dRoom] = {0, 0, 2}, z2[kTri3dRoom] = {0, 0, 0};
  const int n = qqclppol(ctx, x2, y2, z2, r, g, b, 3);
  EXPECT_TRUE(n == 4 || n == 5) << n;
  for (int i = 0; i < n; ++i) EXPECT_TRUE(inside_box(x2[i], y2[i], z2[i]));
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-2.5f, 2.5f);
  for (int k = 0; k < 1000; ++k) {
    float px[kTri3dRoom], py[kTri3dRoom], pz[kTri3dRoom];
    for (int i = 0; i < 3; ++i) px[i] = u(rng), py[i] = u(rng), pz[i] = u(rng);
    const int m = qqclppol(ctx, px, py, pz, r, g, b, 3);
    ASSERT_LE(m, kTri3dRoom);
    for (int i = 0; i < m; ++i) ASSERT_TRUE(inside_box(px[i], py[i], pz[i])) << k;
  }
}

// The plane x + y + z = 0 cuts the box in a hexagon; a triangle in that
// plane whose corners point at three of its vertices, each edge cutting off
// the opposite vertex, clips to a polygon of nine vertices.
TEST_F(Clip3d, TriangleCutAtTheBoxCornersKeepsNineVertices) {
  float x[kTri3dRoom] = {1.5f, 0, -1.5f}, y[kTri3dRoom] = {-1.5f, 1.5f, 0}, z[kTri3dRoom] = {0, -1.5f, 1.5f};
  float r[kTri3dRoom] = {}, g[kTri3dRoom] = {}, b[kTri3dRoom] = {};
  const int n = qqclppol(ctx, x, y, z, r, g, b, 3);
  ASSERT_EQ(n, 9);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(inside_box(x[i], y[i], z[i]));
    EXPECT_NEAR(x[i] + y[i] + z[i], 0, 1e-5);
  }
}

TEST_F(Clip3d, NearPlaneCutsWhatLiesBehindTheViewer) {
  float x[2] = {0, 0}, y[2] = {0, 0}, z[2] = {0, 0}, w[2] = {1, -1};
  ASSERT_EQ(clip_near_segment(x, y, z, w), 1);
  EXPECT_FLOAT_EQ(w[1], kNearW);
  float a[2] = {0, 0}, b2[2] = {0, 0}, c[2] = {0, 0}, d[2] = {-1, 0};
  EXPECT_EQ(clip_near_segment(a, b2, c, d), 0);
  float px[kTri3dRoom] = {0, 1, 0}, py[kTri3dRoom] = {0, 0, 1}, pz[kTri3dRoom] = {0, 0, 0},
        pw[kTri3dRoom] = {1, 1, -1};
  const int n = clip_near_polygon(px, py, pz, pw, nullptr, nullptr, nullptr, 3, kTri3dRoom, false);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) EXPECT_GE(pw[i], kNearW);
}

// ---- the 3-D primitives on a recording device ----

class Prim3d : public View3d {
 protected:
  void SetUp() override {
    View3d::SetUp();
    open();
    axes();
    RecordingDevice::install(ctx, true);
  }
  std::vector<Primitive> fills() const {
    std::vector<Primitive> f;
    for (const Primitive& p : RecordingDevice::log)
      if (p.kind == Primitive::kFill) f.push_back(p);
    return f;
  }
};

TEST_F(Prim3d, PenSegmentLeavingTheBoxEndsOnItsPlane) {
  qqmove3d(ctx, 0, 0, 0);
  qqdraw3d(ctx, 3, 0, 0);
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  float px, py;
  abs3pt(1, 0, 0, &px, &py);
  EXPECT_NEAR(lines[0][1].first, px + ctx->page_origin_x, 1e-3);
  EXPECT_NEAR(lines[0][1].second, py + ctx->page_origin_y, 1e-3);
  // Back in from outside: a move to the entry point (1, 0, 1/3) first.
  RecordingDevice::log.clear();
  qqdraw3d(ctx, 0, 0, 0.5f);
  qqflush(ctx);
  const auto back = RecordingDevice::polylines();
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back[0].size(), 2u);
  abs3pt(1, 0, 1.0f / 3, &px, &py);
  EXPECT_NEAR(back[0][0].first, px + ctx->page_origin_x, 1e-2);
  EXPECT_NEAR(back[0][0].second, py + ctx->page_origin_y, 1e-2);
}

TEST_F(Prim3d, TrianglesClipByModeAndFillAsFans) {
  float x[kTri3dRoom] = {0, 2, 0}, y[kTri3dRoom] = {0, 0, 0.5f}, z[kTri3dRoom] = {0, 0, 0};
  float r[kTri3dRoom] = {}, g[kTri3dRoom] = {}, b[kTri3dRoom] = {};
  shdpat(16);
  qqtri3d(ctx, x, y, z, r, g, b, 3, 255);
  const auto f = fills();
  // Clipped to a quadrilateral by the box: two triangles of the fan.
  ASSERT_EQ(f.size(), 2u);
  for (const auto& p : f) EXPECT_EQ(p.points.size(), 3u);

  // With clip3d EYE a triangle with one vertex before the front plane
  // disappears completely.
  RecordingDevice::log.clear();
  clip3d("EYE");
  float ex[kTri3dRoom] = {0, 0.5f, ctx->eye[0]}, ey[kTri3dRoom] = {0, 0, ctx->eye[1]},
        ez[kTri3dRoom] = {0, 0.5f, ctx->eye[2]};
  qqtri3d(ctx, ex, ey, ez, r, g, b, 3, 255);
  EXPECT_TRUE(fills().empty());

  // With NONE it is drawn, cut at the near plane behind the viewer: every
  // point finite and the polygon still there.
  clip3d("NONE");
  float nx[kTri3dRoom] = {0, 0.5f, 2 * ctx->eye[0]}, ny[kTri3dRoom] = {0, 0, 2 * ctx->eye[1]},
        nz[kTri3dRoom] = {0, 0.5f, 2 * ctx->eye[2]};
  qqtri3d(ctx, nx, ny, nz, r, g, b, 3, 255);
  const auto g2 = fills();
  ASSERT_FALSE(g2.empty());
  for (const auto& p : g2)
    for (const auto& q : p.points) EXPECT_TRUE(std::isfinite(q.first) && std::isfinite(q.second));

  // A vertex that is not a number drops the triangle.
  RecordingDevice::log.clear();
  float qx[kTri3dRoom] = {0, 0.5f, std::nanf("")}, qy[kTri3dRoom] = {0, 0, 0}, qz[kTri3dRoom] = {0, 0, 0.5f};
  qqtri3d(ctx, qx, qy, qz, r, g, b, 3, 255);
  EXPECT_TRUE(fills().empty());
}

TEST_F(Prim3d, OutlinesAndPointMarkers) {
  const float x[2] = {-0.5f, 0.5f}, y[2] = {0, 0}, z[2] = {0, 0};
  qqlin3d(ctx, x, y, z, 2, 3);
  qqflush(ctx);
  // Two points: the segment forth and back.
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0][0].first, lines[1][1].first, 1e-3);
  EXPECT_NEAR(lines[0][1].first, lines[1][0].first, 1e-3);

  // Plus signs of half size hsymbl / 5, made odd.
  for (auto [size, half] : {std::pair{20, 5}, std::pair{10, 3}}) {
    RecordingDevice::log.clear();
    hsymbl(size);
    const float px[2] = {0, 5}, py[2] = {0, 0}, pz[2] = {0, 0};  // the second outside the box
    const std::int32_t colours[2] = {1, 1};
    qqpts3d(ctx, px, py, pz, 2, colours);
    const auto strokes = RecordingDevice::polylines();
    ASSERT_EQ(strokes.size(), 2u) << size;
    EXPECT_NEAR(strokes[0][1].first - strokes[0][0].first, 2 * half, 1e-3) << size;
    EXPECT_NEAR(strokes[1][1].second - strokes[1][0].second, 2 * half, 1e-3) << size;
  }
}

TEST_F(Prim3d, FlatTrianglesGoToTheDeviceOnlyWhenItHasTheVerb) {
  // The recording device has no triangle verb: the polygon fill.
  const float px[3] = {100, 200, 100}, py[3] = {100, 100, 200};
  shdpat(16);
  qqshdtri(ctx, px, py, 5);
  ASSERT_EQ(fills().size(), 1u);
  EXPECT_FLOAT_EQ(fills()[0].points[1].first, 200 + static_cast<float>(ctx->page_origin_x));
}

// ---- facets ----

TEST_F(View3d, FacetsFaceTheViewerByVertexOrder) {
  open();
  axes();
  // The top face of the box, counter-clockwise seen from above: its normal
  // points up, towards the default view point.
  const float x[3] = {-1, 1, 1}, y[3] = {-1, -1, 1}, z[3] = {1, 1, 1};
  EXPECT_EQ(qqfacing(ctx, x, y, z, 0), 2);
  EXPECT_EQ(qqfacing(ctx, x, y, z, 1), 1);
  float n[3];
  qqnormal(x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], &n[0], &n[1], &n[2], 0);
  EXPECT_FLOAT_EQ(n[2], 1);
  qqnormal(x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], &n[0], &n[1], &n[2], 1);
  EXPECT_FLOAT_EQ(n[2], -1);
  const float cx[3] = {0, 1, 2}, cy[3] = {0, 1, 2}, cz[3] = {0, 1, 2};
  EXPECT_EQ(qqfacing(ctx, cx, cy, cz, 0), 2);
  EXPECT_EQ(qqfacing(ctx, cx, cy, cz, 1), 2);
  qqnormal(0, 0, 0, 1, 1, 1, 2, 2, 2, &n[0], &n[1], &n[2], 0);
  EXPECT_EQ(n[0], 0);
  EXPECT_EQ(n[1], 0);
  EXPECT_EQ(n[2], 0);
  qqnormal(0, 0, 0, 3, 0, 0, 3, 4, 0, &n[0], &n[1], &n[2], 0);
  EXPECT_FLOAT_EQ(n[2], 1);
}

// ---- object transformation ----

TEST_F(View3d, ObjectTransformationsComposeFromTheLeft) {
  open();
  axes();
  auto moved = [this](float x, float y, float z) {
    std::vector<float> p{x, y, z};
    apply_object_transform(ctx, &p[0], &p[1], &p[2]);
    return p;
  };
  tr3shf(1, 0, 0);  // one user unit: half the box on an axis from -1 to 1
  tr3rot(0, 0, 90);
  auto p = moved(0, 0, 0);
  EXPECT_NEAR(p[0], 0, 1e-6);
  EXPECT_NEAR(p[1], 1, 1e-6);
  tr3res();
  tr3rot(0, 0, 90);
  tr3shf(1, 0, 0);
  p = moved(0, 0, 0);
  EXPECT_NEAR(p[0], 1, 1e-6);
  EXPECT_NEAR(p[1], 0, 1e-6);
  tr3res();
  EXPECT_EQ(ctx->object_transform_on, 0);
  tr3scl(2, 2, 2);
  p = moved(0.5f, 0.25f, -0.5f);
  EXPECT_FLOAT_EQ(p[0], 1);
  EXPECT_FLOAT_EQ(p[1], 0.5f);
  EXPECT_FLOAT_EQ(p[2], -1);
  // tr3rot skips angles of 0.001 or less; tr3axs turns by 0.001 degrees.
  tr3res();
  tr3rot(0.001f, 0, 0);
  EXPECT_EQ(ctx->object_transform_on, 1);
  p = moved(0, 1, 0);
  EXPECT_EQ(p[2], 0);
  tr3axs(1, 0, 0, 0.001f);
  p = moved(0, 1, 0);
  EXPECT_NEAR(p[2], std::sin(0.001 * kDeg), 1e-9);
  // About the axis (1, 1, 1) by 120 degrees x goes to y.
  tr3res();
  tr3axs(1, 1, 1, 120);
  p = moved(1, 0, 0);
  EXPECT_NEAR(p[0], 0, 1e-6);
  EXPECT_NEAR(p[1], 1, 1e-6);
  EXPECT_NEAR(p[2], 0, 1e-6);
  // A zero axis is refused and leaves the transformation off.
  tr3res();
  EXPECT_NE(stdout_of([] { tr3axs(0, 0, 0, 30); }).find("Warning 2"), std::string::npos);
  EXPECT_EQ(ctx->object_transform_on, 0);
  // The pen applies it.
  tr3shf(0.5f, 0, 0);
  EXPECT_NEAR(x3dpos(0, 0, 0), 0.5, 1e-6);
}

TEST_F(View3d, TransformationsAtTheWrongLevelAndSolidRotations) {
  drop_context();
  // rot3d before velini: warning 3, stored, but velini's defaults clear it.
  const std::string o = stdout_of([] { rot3d(30, 0, 0); });
  EXPECT_NE(o.find("Warning 3"), std::string::npos) << o;
  open();
  EXPECT_EQ(ctx->solid_rot_on[0], 0);
  rot3d(0.0005f, 45, 0);
  EXPECT_EQ(ctx->solid_rot_on[0], 0);
  EXPECT_EQ(ctx->solid_rot_on[1], 1);
  EXPECT_NEAR(ctx->solid_rot_sin[1], std::sqrt(0.5), 1e-6);
  EXPECT_NE(stdout_of([] { tr3rot(10, 0, 0); }).find("Warning 3"), std::string::npos);
  EXPECT_EQ(ctx->object_transform_on, 0);
  axes();
  tr3rot(0, 0, 0);
  EXPECT_EQ(ctx->object_transform_on, 1);
  endgrf();
  EXPECT_EQ(ctx->solid_rot_on[1], 1);  // kept through endgrf
}

// ---- the box planes ----

TEST_F(View3d, BoxPlanesMapTheAxisSystemOntoThreePoints) {
  open();
  EXPECT_NE(stdout_of([] { grffin(); }).find("Warning 34"), std::string::npos);
  stdout_of([] { graf(0, 1, 0, 1, 0, 1, 0, 1); });
  EXPECT_NE(stdout_of([] { grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1); }).find("Warning 3"), std::string::npos);
  endgrf();
  axes();
  grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1);
  EXPECT_EQ(ctx->level, 1);
  EXPECT_EQ(ctx->plane_projection, 1);
  // The lower-left corner of the 2-D axis system lands on P1, the lower
  // right on P2.
  float x = static_cast<float>(ctx->axis_pos_x + ctx->page_origin_x);
  float y = static_cast<float>(ctx->axis_pos_y + ctx->page_origin_y);
  qqgrfprj(ctx, &x, &y);
  float px, py;
  abs3pt(-1, -1, -1, &px, &py);
  EXPECT_NEAR(x, px + ctx->page_origin_x, 1e-2);
  EXPECT_NEAR(y, py + ctx->page_origin_y, 1e-2);
  grffin();
  EXPECT_EQ(ctx->level, 3);
  EXPECT_EQ(ctx->plane_projection, 0);
}

}  // namespace
}  // namespace vk::test

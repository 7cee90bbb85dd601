// The user 2-D transformation (its matrix and the order of composition) and
// the plane projection of pen points.
#include <cmath>

#include "pen/trf.h"
#include "lines_fixture.h"
#include "pen/pen.h"
#include "pen/plane.h"

namespace vk::test {
namespace {

class TransformTest : public LinesTest {
 protected:
  void expect_matrix(std::initializer_list<float> want, float tol = 1e-6f) {
    int i = 0;
    for (float v : want) {
      EXPECT_NEAR(ctx->transform_matrix[i], v, tol) << "element " << i;
      ++i;
    }
  }
  std::pair<float, float> drawn(float x, float y) {
    RecordingDevice::log.clear();
    qqnewpl(ctx, x, y);
    qqaddpt(ctx, x + 1000, y);  // a second point so the flush draws
    qqflush(ctx);
    return paths().at(0).at(0);
  }
};

TEST_F(TransformTest, Matrices) {
  trfres();
  trfshf(10, 20);
  expect_matrix({1, 0, 10, 0, 1, 20});
  trfres();
  trfscl(2, 3);
  expect_matrix({2, 0, 0, 0, 3, 0});
  trfres();
  trfrot(90, 0, 0);
  const float c = ctx->transform_matrix[0], s = ctx->transform_matrix[1];
  EXPECT_NEAR(s, 1, 1e-6);
  EXPECT_NEAR(c, 0, 1e-5);
  EXPECT_NE(c, 0.0f);  // cos(1.5707970) is not exactly 0
  expect_matrix({c, s, 0, -s, c, 0});
  trfres();
  EXPECT_EQ(ctx->transform_on, 0);
}

TEST_F(TransformTest, CompositionOrderDecides) {
  trfres();
  trfshf(10, 0);
  trfrot(90, 1000, 1000);  // shift first, then rotate about (1000, 1000)
  auto [x1, y1] = drawn(100, 100);
  EXPECT_NEAR(x1, 100, 1e-3);
  EXPECT_NEAR(y1, 1890, 1e-3);
  trfres();
  trfrot(90, 1000, 1000);
  trfshf(10, 0);  // rotate first, then shift
  auto [x2, y2] = drawn(100, 100);
  EXPECT_NEAR(x2, 110, 1e-3);
  EXPECT_NEAR(y2, 1900, 1e-3);
  trfres();
  auto [x3, y3] = drawn(5, 7);
  EXPECT_EQ(x3, 5);
  EXPECT_EQ(y3, 7);
}

TEST_F(TransformTest, RotationAboutAPointAndOrigin) {
  trfres();
  ctx->page_origin_x = 100;
  trfrot(180, 50, 0);  // about (150, 0) on the page
  auto [x, y] = drawn(10, 0);  // qqnewpl adds no origin: (10, 0) itself
  EXPECT_NEAR(x, 290, 1e-3);
  EXPECT_NEAR(y, 0, 1e-3);
  ctx->page_origin_x = 0;
  trfres();
}

class PlaneTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    // Axis system at (100, 500) lower left, 401 by 301 units; the plane
    // through (0,0,0), (1,0,0), (1,1,0); a view that keeps x and y, scale
    // 100 and the box centre at (1000, 1000).
    ctx->axis_pos_x = 100;
    ctx->axis_pos_y = 500;
    ctx->axis_length[0] = 401;
    ctx->axis_length[1] = 301;
    for (int i = 0; i < 3; ++i) ctx->plane_org[i] = ctx->plane_u[i] = ctx->plane_v[i] = 0;
    ctx->plane_u[0] = 1;
    ctx->plane_v[1] = 1;
    for (float& v : ctx->view_mx) v = 0;
    ctx->view_mx[0] = 1;
    ctx->view_mx[5] = 1;
    ctx->view_mx[15] = 1;
    ctx->view_scale = 100;
    ctx->view_centre_x = 1000;
    ctx->view_centre_y = 1000;
  }
  void TearDown() override {
    ctx->plane_projection = 0;
    LinesTest::TearDown();
  }
};

TEST_F(PlaneTest, CornersProjectOntoThePlanePoints) {
  struct Case {
    float x, y, px, py;
  } cases[] = {
      {100, 500, 1000, 1000},  // lower left: the first point
      {500, 500, 1100, 1000},  // lower right: the second
      {500, 200, 1100, 900},   // upper right: the third
      {300, 350, 1050, 950},
  };
  for (int origin : {0, 25}) {
    ctx->page_origin_x = origin;
    ctx->page_origin_y = origin;
    for (const Case& c : cases) {
      float x = c.x + origin, y = c.y + origin;
      qqgrfprj(ctx, &x, &y);
      EXPECT_NEAR(x, c.px + origin, 1e-3) << c.x << "," << c.y << " origin " << origin;
      EXPECT_NEAR(y, c.py + origin, 1e-3) << c.x << "," << c.y << " origin " << origin;
    }
  }
  ctx->page_origin_x = ctx->page_origin_y = 0;
}

TEST_F(PlaneTest, OnlyPointsStoredWhileOnAreProjected) {
  ctx->plane_projection = 1;
  qqmove(ctx, 100, 500);
  ctx->plane_projection = 0;  // grffin
  qqdraw(ctx, 500, 500);
  qqflush(ctx);
  EXPECT_EQ(paths(), (std::vector<Path>{{{1000, 1000}, {500, 500}}}));
}

TEST_F(PlaneTest, ProjectionComesBeforeTheUserTransformation) {
  ctx->plane_projection = 1;
  trfres();
  trfshf(5, 0);
  float x = 100, y = 500;
  qqpentrf(ctx, &x, &y);
  EXPECT_NEAR(x, 1005, 1e-3);
  EXPECT_NEAR(y, 1000, 1e-3);
  x = 100, y = 500;
  qqpenprj(ctx, &x, &y);  // the projection alone
  EXPECT_NEAR(x, 1000, 1e-3);
  trfres();
}

TEST_F(PlaneTest, PointInTheViewersPlaneStaysFinite) {
  ctx->view_mx[15] = 0;  // w = 0 for every point of the plane z = 0
  float x = 300, y = 350;
  qqgrfprj(ctx, &x, &y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

}  // namespace
}  // namespace vk::test

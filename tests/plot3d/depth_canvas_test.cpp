// The canvas's depth-tested drawing, its blending and its colour-value
// figures, and the depth store's order, checked against orders and values
// worked out independently of the drawing code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "core/context.h"
#include "plot3d/hidden_surface.h"
#include "raster/canvas.h"

namespace vk {
namespace {

// An RGBA raster with a depth buffer, every depth far.
struct Page {
  int w, h;
  std::vector<std::uint8_t> px;
  std::vector<float> depth;
  Canvas c;
  Page(int width, int height, bool with_depth = true)
      : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 0),
        depth(static_cast<std::size_t>(width) * height, 2.0f) {
    c.set_raster(px.data(), w, h, static_cast<std::size_t>(w) * 4, true);
    if (with_depth) c.set_depth(depth.data(), w, h);
    c.set_blending(false, 255);
  }
  const std::uint8_t* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
  bool drawn(int x, int y) const { return at(x, y)[3] != 0; }
};

struct Tri {
  float x[3], y[3], z[3];
  float r, g, b;
};

void draw(Page& p, const Tri& t) {
  const float r[3] = {t.r, t.r, t.r}, g[3] = {t.g, t.g, t.g}, b[3] = {t.b, t.b, t.b};
  p.c.shaded_triangle(t.x, t.y, t.z, r, g, b);
}

// Six overlapping, tilted (non-coplanar) triangles; triangle k lies at
// depths within [0.1 k, 0.1 k + 0.05], so no two meet at a pixel.
std::vector<Tri> scene() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(4.0f, 60.0f), tilt(0.0f, 0.05f);
  std::vector<Tri> tris;
  for (int k = 0; k < 6; ++k) {
    Tri t{};
    for (int i = 0; i < 3; ++i) t.x[i] = pos(rng), t.y[i] = pos(rng), t.z[i] = 0.1f * k + tilt(rng);
    t.r = (k + 1) / 8.0f, t.g = 1.0f - k / 8.0f, t.b = (k % 2) ? 1.0f : 0.2f;
    tris.push_back(t);
  }
  return tris;
}

TEST(DepthCanvas, OpaqueTrianglesGiveOnePictureInEveryOrder) {
  const std::vector<Tri> tris = scene();
  std::array<int, 6> order{};
  std::iota(order.begin(), order.end(), 0);
  Page first(64, 64);
  for (int k : order) draw(first, tris[k]);
  int permutations = 0;
  while (std::next_permutation(order.begin(), order.end())) {
    Page p(64, 64);
    for (int k : order) draw(p, tris[k]);
    ASSERT_EQ(p.px, first.px) << "order " << order[0] << order[1] << order[2] << order[3] << order[4] << order[5];
    ++permutations;
  }
  EXPECT_EQ(permutations, 719);
  // The nearest triangle shows at its centroid.
  const Tri& t = tris[0];
  const int cx = static_cast<int>((t.x[0] + t.x[1] + t.x[2]) / 3 + 0.5f);
  const int cy = static_cast<int>((t.y[0] + t.y[1] + t.y[2]) / 3 + 0.5f);
  EXPECT_EQ(first.at(cx, cy)[0], static_cast<int>(t.r * 255 + 0.5));
}

// Painting the store's polygons from the farthest, without a depth test,
// gives the z-buffer's picture when the depth ranges are disjoint.
TEST(DepthCanvas, StoreOrderPaintsTheZbufferPicture) {
  const std::vector<Tri> tris = scene();
  Page zbuffer(64, 64);
  for (int k : {3, 0, 5, 1, 4, 2}) draw(zbuffer, tris[k]);

  PlotContext* ctx = qqgetctx(0, 0, "test");
  int status = 0;
  qqdstore(ctx, 0, 4, &status);  // grows past its first capacity
  ASSERT_EQ(status, 0);
  for (int k : {2, 4, 1, 5, 0, 3}) {
    const Tri& t = tris[k];
    qqdsadd(ctx, t.x, t.y, 3, (t.z[0] + t.z[1] + t.z[2]) / 3, k, 0, &status);
    ASSERT_EQ(status, 0);
  }
  qqdstore(ctx, 2, 0, &status);
  Page painted(64, 64, false);
  for (int i = 0;; ++i) {
    float x[12], y[12];
    std::int32_t colour = 0, extra = 0;
    int n = 0;
    qqdsget(ctx, x, y, i, &colour, &extra, &n);
    if (n == 0) break;
    ASSERT_EQ(n, 3);
    const Tri& t = tris[colour];
    EXPECT_EQ(colour, 5 - i) << "farthest first";
    Tri flat = t;
    std::copy(x, x + 3, flat.x);
    std::copy(y, y + 3, flat.y);
    draw(painted, flat);
  }
  qqdstore(ctx, 1, 0, &status);
  EXPECT_EQ(ctx->dstore, nullptr);
  // Same rasteriser on both routes: no pixel may differ.
  EXPECT_EQ(painted.px, zbuffer.px);
}

TEST(DepthStore, EqualKeysDrawTheFirstStoredLast) {
  PlotContext* ctx = qqgetctx(0, 0, "test");
  int status = 0;
  qqdstore(ctx, 0, 0, &status);
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  for (int k = 0; k < 3; ++k) qqdsadd(ctx, x, y, 3, 0.5f, k, 0, &status);
  qqdstore(ctx, 2, 0, &status);
  std::vector<int> drawn;
  for (int i = 0; i < 3; ++i) {
    float px[12], py[12];
    std::int32_t colour, extra;
    int n;
    qqdsget(ctx, px, py, i, &colour, &extra, &n);
    drawn.push_back(colour);
  }
  EXPECT_EQ(drawn, (std::vector<int>{2, 1, 0}));
  qqdstore(ctx, 1, 0, &status);
}

// Keys that are not numbers sort after every number, so the quicksort's
// scans stay inside the array and the order is total.
TEST(DepthStore, SortIsTotalWithKeysThatAreNotNumbers) {
  std::mt19937 rng(3);
  const float pool[] = {NAN, 0.25f, -INFINITY, 0.5f, INFINITY, 0.25f, NAN, -0.0f, 0.0f, 1e30f};
  for (int n : {1, 2, 11, 12, 13, 40, 1000}) {
    std::vector<float> keys(n);
    for (float& k : keys) k = pool[rng() % (sizeof pool / sizeof pool[0])];
    std::vector<std::int32_t> index(n);
    std::iota(index.begin(), index.end(), 0);
    qqdsort(keys.data(), index.data(), n);
    std::vector<std::int32_t> seen = index;
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(seen[i], i) << "not a permutation, n = " << n;
    for (int i = 1; i < n; ++i) {
      const float a = keys[index[i - 1]], b = keys[index[i]];
      if (std::isnan(a) || std::isnan(b)) {
        ASSERT_TRUE(std::isnan(b)) << "a number after a NaN, n = " << n;
        if (std::isnan(a)) {
          ASSERT_LT(index[i - 1], index[i]);
        }
      } else {
        ASSERT_LE(a, b);
        if (a == b) {
          ASSERT_LT(index[i - 1], index[i]) << "equal keys by entry";
        }
      }
    }
  }
}

TEST(DepthCanvas, RowsOfAShadedTriangle) {
  // Vertices less than 0.1 apart in y share a row: a flat top from row 10 to 20.
  Page p(40, 40);
  const Tri t{{5, 30, 18}, {10.0f, 10.05f, 20.0f}, {0.5f, 0.5f, 0.5f}, 1, 1, 1};
  draw(p, t);
  auto row_drawn = [&](int y) {
    for (int x = 0; x < p.w; ++x)
      if (p.drawn(x, y)) return true;
    return false;
  };
  EXPECT_FALSE(row_drawn(9));
  for (int y = 10; y <= 20; ++y) EXPECT_TRUE(row_drawn(y)) << y;
  EXPECT_FALSE(row_drawn(21));
  EXPECT_TRUE(p.drawn(5, 10) && p.drawn(30, 10));

  // Three vertices on one row: two spans, each end in its own vertex's colour.
  Page q(40, 10);
  const float x[3] = {30, 2, 16}, y[3] = {5, 5.2f, 4.9f}, z[3] = {0, 0, 0};
  const float r[3] = {1, 0, 0}, g[3] = {0, 1, 0}, b[3] = {0, 0, 1};
  q.c.shaded_triangle(x, y, z, r, g, b);
  EXPECT_EQ(q.at(30, 5)[0], 255);
  EXPECT_EQ(q.at(2, 5)[1], 255);
  EXPECT_EQ(q.at(16, 5)[2], 255);
  EXPECT_EQ(q.at(9, 5)[1], 128);  // half-way from green to blue: trunc(127.5 + 0.5)
  EXPECT_EQ(q.at(9, 5)[2], 128);
}

TEST(DepthCanvas, DepthRulesOfOpaqueBlendedAndLinePixels) {
  const double left[3] = {0, 0, 255}, right[3] = {0, 0, 255};
  const double red[3] = {200, 0, 0};
  struct Case {
    bool blend;
    float stored, z;
    bool drawn;
  } cases[] = {
      {false, 0.5f, 0.5f, true},        // equal depth: the later opaque span wins
      {false, 0.5f, 0.5000009f, true},  // up to 1e-6 behind
      {false, 0.5f, 0.5001f, false},
      {true, 0.5f, 0.5f, false},        // blended: only clearly nearer
      {true, 0.5f, 0.498f, true},
  };
  for (const Case& k : cases) {
    Page p(4, 1);
    p.c.shaded_span(0, 3, 0, red, red, k.stored, k.stored);
    p.c.set_blending(k.blend, 128);
    p.c.shaded_span(0, 3, 0, left, right, k.z, k.z);
    const std::uint8_t* px = p.at(1, 0);
    if (!k.drawn) {
      EXPECT_EQ(px[0], 200) << k.blend << " " << k.z;
      continue;
    }
    if (k.blend) {
      const double a = 128 / 255.0;
      EXPECT_EQ(px[0], static_cast<int>((1 - a) * 200 + 0.5));
      EXPECT_EQ(px[2], static_cast<int>(a * 255 + 0.5));
      EXPECT_EQ(px[3], 128);
    } else {
      EXPECT_EQ(px[0], 0);
      EXPECT_EQ(px[2], 255);
    }
  }
  // Lines: drawn up to the bias behind; both ends on one pixel draw it once
  // with the first depth.
  Page p(8, 8);
  const float x[2] = {3.2f, 2.8f}, y[2] = {4.1f, 3.9f}, z[2] = {0.3f, 0.9f};
  p.c.depth_line(x, y, z, 10, 20, 30, 0.001f);
  EXPECT_TRUE(p.drawn(3, 4));
  EXPECT_FLOAT_EQ(p.depth[4 * 8 + 3], 0.3f);
}

// A line a billion pixels long costs only the pixels of the page.
TEST(DepthCanvas, HugeLineDrawsOnlyItsPixelsOnThePage) {
  Page p(50, 50);
  const float x[2] = {-1e15f, 1e15f}, y[2] = {-1e15f, 1e15f}, z[2] = {0.1f, 0.1f};
  p.c.depth_line(x, y, z, 255, 0, 0, 0.001f);
  int count = 0;
  for (int yy = 0; yy < 50; ++yy)
    for (int xx = 0; xx < 50; ++xx)
      if (p.drawn(xx, yy)) {
        EXPECT_EQ(xx, yy);
        ++count;
      }
  EXPECT_EQ(count, 50);
  // The same for a huge triangle: every pixel of the page, once.
  Page q(50, 50);
  const Tri t{{-1e15f, 1e15f, 0}, {-1e15f, -1e15f, 1e15f}, {0.2f, 0.2f, 0.2f}, 1, 0, 0};
  draw(q, t);
  EXPECT_TRUE(q.drawn(0, 0) && q.drawn(49, 49) && q.drawn(25, 25));
}

// ---- colour values

// The colour value of a pixel by barycentric interpolation, the pixel well
// inside the triangle, else -1.
double barycentric_value(const int col[3], const int row[3], const int value[3], int x, int y) {
  const double d = static_cast<double>(row[1] - row[2]) * (col[0] - col[2]) + static_cast<double>(col[2] - col[1]) * (row[0] - row[2]);
  const double l0 = ((row[1] - row[2]) * (x - col[2]) + (col[2] - col[1]) * (y - row[2])) / d;
  const double l1 = ((row[2] - row[0]) * (x - col[2]) + (col[0] - col[2]) * (y - row[2])) / d;
  const double l2 = 1 - l0 - l1;
  if (l0 < 0.05 || l1 < 0.05 || l2 < 0.05) return -1;
  return l0 * value[0] + l1 * value[1] + l2 * value[2];
}

// Index pages: a pixel's byte is its colour value.
struct IndexPage {
  int w, h;
  std::vector<std::uint8_t> px;
  Canvas c;
  IndexPage(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height, 0) {
    c.set_raster(px.data(), w, h, static_cast<std::size_t>(w), false);
  }
  int at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

TEST(ColourValues, TriangleInterpolatesTableIndices) {
  IndexPage p(80, 80);
  const int col[3] = {5, 75, 30}, row[3] = {8, 20, 72}, value[3] = {10, 200, 90};
  p.c.value_triangle(col, row, value);
  // The scan rounds each edge to its pixel and gives it the edge's value
  // there: up to half a pixel's change along the row, plus the rounding.
  const double d = static_cast<double>(row[1] - row[2]) * (col[0] - col[2]) + static_cast<double>(col[2] - col[1]) * (row[0] - row[2]);
  const double dvdx = ((row[1] - row[2]) * value[0] + (row[2] - row[0]) * value[1] + (row[0] - row[1]) * value[2]) / d;
  const double tolerance = 0.5 * std::fabs(dvdx) + 1.0;
  int checked = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      const double v = barycentric_value(col, row, value, x, y);
      if (v < 0) continue;
      EXPECT_NEAR(p.at(x, y), v, tolerance) << x << "," << y;
      ++checked;
    }
  EXPECT_GT(checked, 1000);
  // Values 10 and 20 at the ends of a row: indices 10 to 20 across it.
  IndexPage q(20, 3);
  const int c2[3] = {2, 12, 7}, r2[3] = {1, 1, 1}, v2[3] = {10, 20, 15};
  q.c.value_triangle(c2, r2, v2);
  for (int x = 2; x <= 12; ++x) EXPECT_EQ(q.at(x, 1), 8 + x);
}

// The bilinear value of a pixel by Newton's method on (s, t), independent
// of the closed form the canvas uses; -1 outside or near the border.
double bilinear_oracle(const int col[4], const int row[4], const int value[4], double x, double y) {
  double s = 0.5, t = 0.5;
  auto P = [&](const int* v, double ss, double tt) {
    return v[0] * (1 - ss) * (1 - tt) + v[1] * ss * (1 - tt) + v[2] * ss * tt + v[3] * (1 - ss) * tt;
  };
  for (int it = 0; it < 50; ++it) {
    const double fx = P(col, s, t) - x, fy = P(row, s, t) - y;
    const double xs = (col[1] - col[0]) * (1 - t) + (col[2] - col[3]) * t, xt = (col[3] - col[0]) * (1 - s) + (col[2] - col[1]) * s;
    const double ys = (row[1] - row[0]) * (1 - t) + (row[2] - row[3]) * t, yt = (row[3] - row[0]) * (1 - s) + (row[2] - row[1]) * s;
    const double det = xs * yt - xt * ys;
    if (det == 0) return -1;
    s -= (fx * yt - fy * xt) / det;
    t -= (fy * xs - fx * ys) / det;
  }
  if (s < 0.03 || s > 0.97 || t < 0.03 || t > 0.97) return -1;
  return P(value, s, t);
}

TEST(ColourValues, QuadrilateralsInterpolateBilinearly) {
  struct Quad {
    int col[4], row[4], value[4];
  } quads[] = {
      {{6, 70, 64, 10}, {8, 14, 70, 60}, {0, 100, 250, 40}},
      // The first edge vertical in pixels (and the opposite one too): s
      // comes from the rows.
      {{10, 10, 60, 60}, {10, 50, 55, 5}, {20, 220, 120, 60}},
      // The first edge horizontal.
      {{10, 60, 70, 4}, {10, 10, 60, 66}, {30, 90, 180, 240}},
  };
  for (const Quad& q : quads) {
    IndexPage p(80, 80);
    for (int half : {1, 2}) p.c.bilinear_half(q.col, q.row, q.value, half);
    int checked = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const double v = bilinear_oracle(q.col, q.row, q.value, x, y);
        if (v < 0) continue;
        ASSERT_NEAR(p.at(x, y), v, 1.0) << "quad " << (&q - quads) << " at " << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, 1000) << "quad " << (&q - quads);
    // Either half alone colours its pixels as the whole figure does.
    IndexPage half2(80, 80);
    half2.c.bilinear_half(q.col, q.row, q.value, 2);
    for (std::size_t i = 0; i < p.px.size(); ++i)
      if (half2.px[i] != 0) {
        ASSERT_EQ(half2.px[i], p.px[i]);
      }
  }
  // A degenerate quadrilateral (corners on a line) draws nothing.
  IndexPage d(40, 40);
  const int col[4] = {2, 10, 20, 30}, row[4] = {2, 10, 20, 30}, value[4] = {5, 6, 7, 8};
  for (int half : {1, 2}) d.c.bilinear_half(col, row, value, half);
  EXPECT_EQ(std::count(d.px.begin(), d.px.end(), 0), static_cast<long>(d.px.size()));
}

TEST(DepthCanvas, LayerMergeFollowsTheAlphaWeight) {
  Page page(3, 1, false);
  std::uint8_t* t = page.px.data();
  for (int x = 0; x < 3; ++x) t[4 * x] = 200, t[4 * x + 1] = 40, t[4 * x + 2] = 0, t[4 * x + 3] = 255;
  std::uint8_t layer[12] = {0, 0, 255, 255, 0, 0, 255, 127, 0, 0, 255, 0};
  page.c.merge_layer(layer, 12, 3, 1, false, 0);
  // alpha 255 replaces; alpha 127 goes half-way, rounded down; alpha 0 leaves.
  EXPECT_EQ(page.at(0, 0)[0], 0);
  EXPECT_EQ(page.at(0, 0)[2], 255);
  EXPECT_EQ(page.at(1, 0)[0], 100);
  EXPECT_EQ(page.at(1, 0)[1], 20);
  EXPECT_EQ(page.at(1, 0)[2], 127);
  EXPECT_EQ(page.at(2, 0)[0], 200);
  EXPECT_EQ(layer[3] | layer[7] | layer[11], 0) << "merged layer pixels are cleared";
}

}  // namespace
}  // namespace vk

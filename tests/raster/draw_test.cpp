// The memory raster and its drawers, as pixel-exact pictures.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "raster_support.h"

namespace vk {
namespace {

using test::rows;

class Raster : public test::RasterTest {};

TEST_F(Raster, OpeningSizesAndBackgrounds) {
  PlotContext* c = qqgetctx(0, 3, "test");
  int w = 0, h = 0;
  ASSERT_NE(qqwalloc(c), nullptr);
  ASSERT_EQ(qqrinit(c, 2969, 2099, &w, &h, false, 0, 0), 0);
  EXPECT_EQ(w, 853);
  EXPECT_EQ(h, 603);
  ASSERT_EQ(qqrinit(c, 2099, 2099, &w, &h, false, 0, 0), 0);
  EXPECT_EQ(w, 603);
  EXPECT_EQ(h, 853);
  w = -4;
  EXPECT_EQ(qqrinit(c, 10, 10, &w, &h, true, 0, 0), 1);
  w = h = INT_MAX;  // a page that cannot be allocated is refused, not wrapped
  EXPECT_EQ(qqrinit(c, 10, 10, &w, &h, true, 0, 1), 1);

  open(3, 2, true, 2);
  EXPECT_EQ(qqrgetpx(ctx, 2, 1, 1), explicit_colour(255, 255, 255));
  EXPECT_EQ(rec->raster_pixels[3], 0);  // alpha 0 on a reversed RGB page
  int x0, y0, x1, y1;
  qqrbbox(ctx, &x0, &y0, &x1, &y1);
  EXPECT_EQ(x0, 3);
  EXPECT_EQ(y0, 2);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(y1, -1);
  qqrpoint(ctx, 1, 1, explicit_colour(10, 20, 30));
  qqrbbox(ctx, &x0, &y0, &x1, &y1);
  EXPECT_EQ(x0, 1);
  EXPECT_EQ(y0, 1);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 1);
  EXPECT_EQ(qqrgetpx(ctx, 1, 1, 1), explicit_colour(10, 20, 30));
  EXPECT_EQ(qqrgetpx(ctx, 1, 1, 0), 20);  // nearest grey entry
  EXPECT_EQ(qqrgetpx(ctx, 99, 1, 1), 0);
}

TEST_F(Raster, BresenhamAndWideLines) {
  open(7, 3);
  polyline({0, 0, 5, 2});
  EXPECT_EQ(picture(), rows({"XX.....", "..XX...", "....XX."}));

  // Width 3 with the clip flag clear: one extra pixel on each side.
  open(8, 6);
  rec->pixel_line_width = 3;
  polyline({1, 2, 6, 3});
  EXPECT_EQ(picture(), rows({"........", ".XXX....", ".XXXXXX.", ".XXXXXX.", "....XXX.", "........"}));
}

TEST_F(Raster, ExtraRowsSkipOutsideTheClipWindow) {
  open(6, 5);
  rec->clipping_on = 1;
  rec->clip_x1 = 0, rec->clip_y1 = 0, rec->clip_x2 = 5, rec->clip_y2 = 3;
  rec->pixel_line_width = 3;
  polyline({1, 3, 4, 3});  // +1 is outside, and so is the next +1
  polyline({1, 1, 4, 1});  // rows 2 and 0 as well
  EXPECT_EQ(picture(), rows({".XXXX.", ".XXXX.", ".XXXX.", ".XXXX.", "......"}));
}

TEST_F(Raster, ThickLineCaps) {
  struct Case {
    int cap;
    std::string expected;
  } cases[] = {
      {0, rows({"............", "............", "............", "..XXXXXXX...", "..XXXXXXX...", "..XXXXXXX...",
                "..XXXXXXX...", "............"})},
      {2, rows({"............", "............", "............", "XXXXXXXXXXX.", "XXXXXXXXXXX.", "XXXXXXXXXXX.",
                "XXXXXXXXXXX.", "............"})},
      {1, rows({"............", "............", "..X.....X...", "XXXXXXXXXXX.", "XXXXXXXXXXX.", "XXXXXXXXXXX.",
                "..XXXXXXX...", "............"})},
  };
  for (const Case& c : cases) {
    open(12, 8);
    rec->pixel_line_width = 4;
    rec->pen_cap = c.cap;
    polyline({2, 4, 8, 4});
    EXPECT_EQ(picture(), c.expected) << "cap " << c.cap;
  }
}

TEST_F(Raster, ThickJoins) {
  // Collinear segments with a miter join draw exactly the single segment.
  open(20, 12);
  rec->pixel_line_width = 5;
  rec->pen_cap = 0;
  rec->pen_join = 0;
  polyline({2, 6, 9, 6, 16, 6});
  const std::string joined = picture();
  open(20, 12);
  rec->pixel_line_width = 5;
  rec->pen_cap = 0;
  polyline({2, 6, 16, 6});
  EXPECT_EQ(picture(), joined);

  // A closed square with round joins gets a disc at every corner, the
  // start included: the outer corner pixels at distance 3 are filled.
  open(30, 30);
  rec->pixel_line_width = 8;
  rec->pen_join = 1;
  polyline({8, 8, 20, 8, 20, 20, 8, 20, 8, 8});
  for (auto [x, y] : {std::pair{5, 6}, {23, 6}, {23, 22}, {5, 22}}) EXPECT_EQ(picture()[y * 31 + x], 'X') << x << ',' << y;
  EXPECT_EQ(picture()[14 * 31 + 14], '.');  // the middle stays empty

  // A sharp miter makes a long spike beyond the corner.
  open(40, 20);
  rec->pixel_line_width = 4;
  rec->pen_join = 0;
  rec->pen_cap = 0;
  polyline({2, 10, 30, 9, 2, 8});
  EXPECT_EQ(picture()[9 * 41 + 38], 'X');
}

TEST_F(Raster, AntiAliasingWeights) {
  open(6, 3, true);
  rec->antialias = 1;
  polyline({0, 0, 4, 1});
  auto red = [&](int x, int y) { return rec->raster_pixels[y * rec->raster_row_bytes + 4 * x]; };
  const int expected[2][5] = {{255, 191, 128, 64, 0}, {0, 64, 128, 191, 255}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(red(x, y), expected[y][x]) << x << ',' << y;
  EXPECT_EQ(rec->raster_pixels[1 * rec->raster_row_bytes + 4 * 1 + 3], 255);  // alpha of a blended pixel

  open(5, 5, true);
  rec->antialias = 1;
  polyline({0, 0, 4, 4});  // 45 degrees: plain pixels
  EXPECT_EQ(picture(), rows({"X....", ".X...", "..X..", "...X.", "....X"}));
  EXPECT_EQ(red(2, 2), 255);
}

TEST_F(Raster, FillsKeepEveryCrossingAndTrianglesAreFlat) {
  // A comb of 60 teeth crosses each of its upper rows 120 times.
  open(250, 12);
  std::vector<float> x, y;
  for (int t = 0; t < 60; ++t) {
    x.insert(x.end(), {4.0f * t + 1, 4.0f * t + 1, 4.0f * t + 3, 4.0f * t + 3});
    y.insert(y.end(), {10, 1, 1, 10});
  }
  x.insert(x.end(), {240, 1});
  y.insert(y.end(), {11, 11});
  int overflow = -1;
  qqrfill(ctx, x.data(), y.data(), static_cast<int>(x.size()), &overflow);
  EXPECT_EQ(overflow, 0);
  const std::string p = picture();
  for (int t = 0; t < 60; ++t) EXPECT_EQ(p.substr(5 * 251 + 4 * t + 1, 4), "XXX.") << "tooth " << t;

  open(7, 7);
  const int tx[3] = {1, 5, 1}, ty[3] = {1, 1, 5};
  const std::int32_t colours[3] = {255, 0, 0};
  qqrtri(ctx, tx, ty, colours);
  EXPECT_EQ(picture(), rows({".......", ".XXXXX.", ".XXXX..", ".XXX...", ".XX....", ".X.....", "......."}));
}

TEST_F(Raster, Symbols) {
  struct Case {
    int n, size;
    std::string expected;
  } cases[] = {
      {0, 4, rows({".......", ".XXXXX.", ".X...X.", ".X...X.", ".X...X.", ".XXXXX.", "......."})},
      {3, 4, rows({".......", "...X...", "...X...", ".XXXXX.", "...X...", "...X...", "......."})},
      {4, 4, rows({".......", ".X...X.", "..X.X..", "...X...", "..X.X..", ".X...X.", "......."})},
      {16, 4, rows({".......", ".XXXXX.", ".XXXXX.", ".XXXXX.", ".XXXXX.", ".XXXXX.", "......."})},
      {21, 4, rows({".......", "...X...", ".XXXXX.", ".XXXXX.", ".XXXXX.", "...X...", "......."})},
      {23, 4, rows({".......", "...X...", ".XXXXX.", ".XXXXX.", ".......", ".......", "......."})},
      {21, 1, rows({".......", ".......", ".......", "...X...", ".......", ".......", "......."})},
      {24, 4, rows({".......", ".......", ".......", ".......", ".......", ".......", "......."})},
  };
  for (const Case& c : cases) {
    open(7, 7);
    qqrsymb(ctx, c.n, 3, 3, c.size);
    EXPECT_EQ(picture(), c.expected) << "symbol " << c.n << " size " << c.size;
    EXPECT_EQ(rec->clipping_on, 0);  // restored
  }
  // Every symbol stays inside a clip window that cuts it.
  for (int n = 0; n < 24; ++n) {
    open(9, 9);
    rec->clip_x1 = 0, rec->clip_y1 = 0, rec->clip_x2 = 4, rec->clip_y2 = 8;
    qqrsymb(ctx, n, 4, 4, 6);
    const std::string p = picture();
    for (int yy = 0; yy < 9; ++yy) EXPECT_EQ(p.substr(yy * 10 + 5, 4), "....") << "symbol " << n;
  }
}

TEST_F(Raster, PolylineBuffer) {
  open(8, 3);
  qqrline(ctx, 1, 1, 3);
  qqrline(ctx, 1, 1, 2);  // a draw to the move point: a dot at the next move
  EXPECT_EQ(rec->raster_count, 1);
  EXPECT_EQ(rec->raster_pen_only, 0);
  qqrline(ctx, 5, 1, 3);
  qqrline(ctx, 3, 0, 2);
  EXPECT_EQ(rec->raster_pixels[8 + 5], 0);  // buffered, not drawn yet
  EXPECT_EQ(picture(), rows({"...X....", ".X..XX..", "........"}));

  // The 100th point is drawn and starts the next run: no gap.
  open(260, 1);
  qqrline(ctx, 0, 0, 3);
  for (int k = 1; k <= 120; ++k) qqrline(ctx, 2 * k, 0, 2);
  qqrline(ctx, 0, 0, 3);
  EXPECT_EQ(picture(), std::string(241, 'X') + std::string(19, '.') + "\n");
}

TEST_F(Raster, PixelAccessTransparencyAndCrop) {
  open(4, 3);
  rec->transparent_colour = 7;
  qqrputpx(ctx, 1, 1, 7);
  EXPECT_EQ(qqrgetpx(ctx, 1, 1, 0), 0);
  qqrputpx(ctx, 1, 1, 9);
  EXPECT_EQ(qqrgetpx(ctx, 1, 1, 0), 9);
  const std::uint8_t run[5] = {3, 7, 4, 5, 6};
  qqrputrw(ctx, run, -1, 2, 5, 0);  // the first and the transparent one are skipped
  std::uint8_t out[4];
  qqrget(ctx, out, 0, 2, 4, 1, 0);
  EXPECT_EQ((std::vector<int>{out[0], out[1], out[2], out[3]}), (std::vector<int>{0, 4, 5, 6}));
  std::uint8_t rgb[12];
  qqrget(ctx, rgb, 1, 2, 2, -2, 1);  // rows 2 and 1 upwards, as table bytes
  EXPECT_EQ(rgb[0], 4);
  EXPECT_EQ(rgb[6], 9);

  EXPECT_EQ(qqrcrop(ctx, 1, 1, 4, 2), -3);
  EXPECT_EQ(qqrcrop(ctx, 1, 1, 3, 2), 0);
  EXPECT_EQ(rec->area_width, 3);
  EXPECT_EQ(rec->clip_x2, 2);
  EXPECT_EQ(qqrgetpx(ctx, 0, 0, 0), 9);
}

TEST_F(Raster, HostileCoordinatesStayBounded) {
  open(16, 16);
  const float big = 3e30f, nan = std::nanf("");
  const float fx[4] = {-big, big, nan, 5}, fy[4] = {5, -big, 3, big};
  int overflow;
  qqrfill(ctx, fx, fy, 4, &overflow);
  polyline({INT_MIN, INT_MIN, INT_MAX, INT_MAX, -2000000000, 7, 2000000000, 7});
  rec->pixel_line_width = 9;
  polyline({INT_MIN, 3, INT_MAX, 3, 5, INT_MAX});
  rec->pixel_line_width = 1;
  qqrsymb(ctx, 21, 8, 8, INT_MAX);
  qqrsymb(ctx, 15, INT_MIN, INT_MAX, 1 << 30);
  const int tx[3] = {INT_MIN, INT_MAX, 0}, ty[3] = {INT_MIN, 0, INT_MAX};
  const std::int32_t cs[3] = {255, 0, 0};
  qqrtri(ctx, tx, ty, cs);
  qqrrfill(ctx, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 255);
  std::string full;
  for (int k = 0; k < 16; ++k) full += std::string(16, 'X') + "\n";
  EXPECT_EQ(picture(), full);
  EXPECT_EQ(qqrpix(nan), qqrpix(-1e300));
}

}  // namespace
}  // namespace vk

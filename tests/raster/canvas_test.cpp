// Tests of the one canvas: its pixel formats and blending, and the two sets
// of rules it draws by (the screen's, on platform bitmaps; the raster's).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window.h"
#include "raster/canvas.h"
#include "support/bitmap_colours.h"

namespace pf = vk::platform;

namespace {

using vk::test::count_colour;
using vk::test::kRed;
using vk::test::kWhite;

// ------------------------------------------------------------ pixel formats

// One ink, orange (200, 100, 50) at index 9 with alpha 77, stored in every
// format as that format holds a pixel.
TEST(CanvasFormats, TheInkIsStoredAsEachFormatHoldsAPixel) {
  struct Case {
    const char* name;
    int bytes;
    std::vector<std::uint8_t> pixel;
  } cases[] = {
      {"raster index", 1, {9}},
      {"raster RGBA", 4, {200, 100, 50, 77}},
      {"screen 32", 4, {50, 100, 200, 0}},
      // 5-6-5 of 200 100 50: red 25, green 25, blue 6 = 0xCB26, low byte first
      {"screen 16", 2, {0x26, 0xCB}},
      {"screen 8", 1, {9}},
  };
  for (const Case& k : cases) {
    std::vector<std::uint8_t> raster(4 * 3 * 2, 0xEE);
    pf::Bitmap bitmap(3, 2, k.bytes * 8);
    vk::Canvas c;
    const std::string name = k.name;
    if (name.rfind("raster", 0) == 0) {
      c.set_raster(raster.data(), 3, 2, static_cast<std::size_t>(3 * k.bytes), k.bytes == 4);
    } else {
      c.set_bitmap(&bitmap);
    }
    c.set_ink(9, 200, 100, 50, 77);
    c.span(1, 2, 1);  // either order
    c.put(0, 0);
    c.put(3, 0);  // off the target
    const std::uint8_t* row0 = name.rfind("raster", 0) == 0 ? raster.data() : bitmap.row(0);
    const std::uint8_t* row1 = name.rfind("raster", 0) == 0 ? raster.data() + 3 * k.bytes : bitmap.row(1);
    for (int i = 0; i < k.bytes; ++i) {
      EXPECT_EQ(row0[i], k.pixel[i]) << name << " byte " << i;
      EXPECT_EQ(row1[k.bytes + i], k.pixel[i]) << name;
      EXPECT_EQ(row1[2 * k.bytes + i], k.pixel[i]) << name;
    }
    EXPECT_NE(std::memcmp(row1, k.pixel.data(), static_cast<std::size_t>(k.bytes)), 0) << name;
  }
}

// Blending mixes the ink into the pixel by weight, each channel rounded,
// in the channel order of the format; the alpha byte takes the ink's.
TEST(CanvasFormats, BlendingMixesEachChannelInItsPlace) {
  std::uint8_t rgba[4] = {0, 0, 0, 0};
  vk::Canvas raster;
  raster.set_raster(rgba, 1, 1, 4, true);
  raster.set_ink(0, 255, 100, 0, 200);
  raster.blend(0, 0, 0.25);  // 255 / 4 = 63.75, 100 / 4 = 25
  EXPECT_EQ(rgba[0], 64);
  EXPECT_EQ(rgba[1], 25);
  EXPECT_EQ(rgba[2], 0);
  EXPECT_EQ(rgba[3], 200);
  pf::Bitmap b(1, 1, 32);
  vk::Canvas screen(&b);
  screen.set_ink(0, 255, 100, 0, 200);
  screen.blend(0, 0, 0.25);
  EXPECT_EQ(b.get_pixel(0, 0), pf::rgb(64, 25, 0));
  EXPECT_EQ(b.row(0)[3], 0);
}

// The clip window asked for stays when the target changes and is cut to
// each target.
TEST(CanvasFormats, TheClipWindowFollowsTheTarget) {
  pf::Bitmap small(4, 4, 32), big(10, 10, 32);
  vk::Canvas c(&small);
  c.set_clip(2, 2, 8, 8);
  c.set_bitmap(&big);
  c.fill_rect(0, 0, 10, 10, kRed);
  EXPECT_EQ(count_colour(big, kRed), 49);
  c.set_bitmap(&small);
  c.fill_rect(0, 0, 10, 10, kRed);
  EXPECT_EQ(count_colour(small, kRed), 4);
}

// ---------------------------------------------------------- the two rules

// The same square, corners (2, 2) and (11, 11): the screen fills the pixels
// whose centres lie inside (9 x 9), the raster the rows whose crossings lie
// below or at the row, each span holding both crossing pixels (rows 3-11,
// columns 2-11).
TEST(CanvasRules, ScreenAndRasterFillTheSamePolygonDifferently) {
  pf::Bitmap b(20, 20, 32);
  vk::Canvas screen(&b);
  EXPECT_EQ(screen.rules(), vk::CanvasRules::kScreen);
  const vk::CanvasPoint square[4] = {{2, 2}, {11, 2}, {11, 11}, {2, 11}};
  screen.polygon(square, 4, kRed, false);
  EXPECT_EQ(count_colour(b, kRed), 81);

  std::vector<std::uint8_t> raster(20 * 20, 0);
  vk::Canvas c;
  c.set_raster(raster.data(), 20, 20, 20, false);
  EXPECT_EQ(c.rules(), vk::CanvasRules::kRaster);
  c.set_ink(5, 0, 0, 0, 0);
  const double x[4] = {2, 11, 11, 2}, y[4] = {2, 2, 11, 11};
  EXPECT_TRUE(c.raster_fill(x, y, 4));
  int n = 0;
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 20; ++col) {
      const bool inside = row >= 3 && row <= 11 && col >= 2 && col <= 11;
      EXPECT_EQ(raster[row * 20 + col], inside ? 5 : 0) << col << "," << row;
      n += raster[row * 20 + col] != 0;
    }
  EXPECT_EQ(n, 90);
}

// A one-pixel line: the screen leaves its last pixel to the caller, the
// raster draws both ends.
TEST(CanvasRules, OnlyTheRasterDrawsTheLastPixelOfALine) {
  std::vector<std::uint8_t> raster(10 * 10, 0);
  vk::Canvas c;
  c.set_raster(raster.data(), 10, 10, 10, false);
  c.set_ink(1, 0, 0, 0, 0);
  const int x[2] = {1, 6}, y[2] = {1, 4};
  c.raster_polyline(x, y, 2);
  EXPECT_EQ(raster[4 * 10 + 6], 1);
  EXPECT_EQ(raster[1 * 10 + 1], 1);
  int n = 0;
  for (std::uint8_t v : raster) n += v;
  EXPECT_EQ(n, 6);
}

TEST(CanvasScreenRules, ThinLinesLeaveTheLastPixelToTheCaller) {
  pf::Bitmap b(10, 10, 32);
  vk::Canvas c(&b);
  c.set_pen({kWhite, 1, false, vk::kLineCapSquare, vk::kLineJoinBevel, false});
  const vk::CanvasPoint pts[3] = {{1, 1}, {6, 1}, {6, 4}};
  c.polyline(pts, 3);
  EXPECT_EQ(b.get_pixel(1, 1), kWhite);
  EXPECT_EQ(b.get_pixel(6, 1), kWhite);  // a vertex inside the polyline
  EXPECT_EQ(b.get_pixel(6, 3), kWhite);
  EXPECT_EQ(b.get_pixel(6, 4), 0u);      // the last point is not drawn
  EXPECT_EQ(count_colour(b, kWhite), 5 + 3);
}

TEST(CanvasScreenRules, EveryPixelAccessIsClipped) {
  pf::Bitmap b(8, 6, 32);
  vk::Canvas c(&b);
  c.set_pen({kRed, 5, true, vk::kLineCapRound, vk::kLineJoinMiter, false});
  const vk::CanvasPoint far[3] = {{-100000, -5}, {100000, 3}, {4, 900000}};
  c.polyline(far, 3);
  c.fill_rect(-50, -50, 5000, 5000, kWhite);
  c.set_pixel(-1, 0, kRed);
  c.set_pixel(8, 0, kRed);
  c.set_pixel(0, 6, kRed);
  EXPECT_EQ(count_colour(b, kWhite), 48);
  c.set_clip(2, 2, 3, 3);
  c.fill_rect(0, 0, 8, 6, kRed);
  EXPECT_EQ(count_colour(b, kRed), 4);
  EXPECT_EQ(b.get_pixel(2, 2), kRed);
  EXPECT_EQ(b.get_pixel(4, 2), kWhite);
}

TEST(CanvasScreenRules, PolygonFillCoversTheInteriorOnce) {
  pf::Bitmap b(20, 20, 32);
  vk::Canvas c(&b);
  const vk::CanvasPoint square[4] = {{2, 2}, {11, 2}, {11, 11}, {2, 11}};
  c.polygon(square, 4, kRed, false);
  // The interior takes the left and top edges, not the right and bottom
  // ones: those belong to the outline.
  EXPECT_EQ(count_colour(b, kRed), 81);
  EXPECT_EQ(b.get_pixel(2, 2), kRed);
  EXPECT_EQ(b.get_pixel(10, 10), kRed);
  EXPECT_EQ(b.get_pixel(11, 10), 0u);
  c.set_pen({kWhite, 1, false, vk::kLineCapSquare, vk::kLineJoinBevel, false});
  c.polygon(square, 4, kRed, true);
  EXPECT_EQ(count_colour(b, kRed) + count_colour(b, kWhite), 100);
  EXPECT_EQ(b.get_pixel(11, 11), kWhite);
}

TEST(CanvasScreenRules, GeometricPensHaveWidthAndCaps) {
  struct Case {
    int cap;
    int pixels;  // a horizontal line of 10 pixels' length, width 3
  } cases[] = {{vk::kLineCapFlat, 3 * 10}, {vk::kLineCapSquare, 3 * 13}};
  for (const Case& k : cases) {
    pf::Bitmap b(30, 10, 32);
    vk::Canvas c(&b);
    c.set_pen({kWhite, 3, true, k.cap, vk::kLineJoinBevel, false});
    const vk::CanvasPoint pts[2] = {{5, 5}, {15, 5}};
    c.polyline(pts, 2);
    EXPECT_EQ(count_colour(b, kWhite), k.pixels) << "cap " << k.cap;
  }
}

TEST(CanvasScreenRules, PaletteBitmapsStoreIndices) {
  pf::Bitmap b(4, 2, 8);
  b.palette[3] = kRed;
  vk::Canvas c(&b);
  c.set_pixel(1, 1, 0x01000003u);
  EXPECT_EQ(b.row(1)[1], 3);
  EXPECT_EQ(b.get_pixel(1, 1), kRed);
  pf::Bitmap w(4, 2, 16);
  vk::Canvas(&w).set_pixel(0, 0, kWhite);
  EXPECT_EQ(w.get_pixel(0, 0), kWhite);
}


// A line cut by the bitmap's edge keeps the pixels it has on a bitmap large
// enough to hold it whole; lines far off the bitmap end at once.
TEST(CanvasScreenRules, LinesCutByTheEdgeKeepTheirPixels) {
  const vk::CanvasPoint segs[][2] = {{{-50, -20}, {60, 40}}, {{70, -90}, {-10, 35}}, {{39, 29}, {-200, 3}}, {{5, -1000}, {7, 1000}}};
  for (const auto& seg : segs) {
    pf::Bitmap small(40, 30, 32), big(600, 2400, 32);
    vk::Canvas cs(&small), cb(&big);
    cs.set_pen({kWhite, 1, false, vk::kLineCapSquare, vk::kLineJoinBevel, false});
    cb.set_pen({kWhite, 1, false, vk::kLineCapSquare, vk::kLineJoinBevel, false});
    cs.polyline(seg, 2);
    const vk::CanvasPoint moved[2] = {{seg[0].x + 300, seg[0].y + 1200}, {seg[1].x + 300, seg[1].y + 1200}};
    cb.polyline(moved, 2);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(small.get_pixel(x, y), big.get_pixel(x + 300, y + 1200)) << seg[0].x << " " << x << "," << y;
  }
  pf::Bitmap b(16, 16, 32);
  vk::Canvas c(&b);
  c.set_pen({kWhite, 1, false, vk::kLineCapSquare, vk::kLineJoinBevel, false});
  const vk::CanvasPoint huge[2] = {{-2000000000, 5}, {2000000000, 5}};
  c.polyline(huge, 2);
  EXPECT_EQ(count_colour(b, kWhite), 16);
  c.ellipse(-1000000000, -1000000000, 1000000000, 1000000000, kRed, true);
  EXPECT_GT(count_colour(b, kRed), 0);
}


}  // namespace

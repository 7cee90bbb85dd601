// writer_test.cpp: the bytes of the CGM writer: metafile and picture
// headers, polylines in their 100-point pieces, line colours, new pictures,
// the 80-byte records, and the limits of strings and coordinates.
#include <gtest/gtest.h>

#include <string>

#include "cgm/cgm_support.h"
#include "core/context.h"
#include "device/cgm.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

class CgmWriter : public PlotFileTest {
 protected:
  Bytes written() {
    finish();
    return read_bytes("velkor.cgm");
  }
  // The page's flipped form in CGM units at the default scale.
  int fx(float x) const { return static_cast<int>(2 * x + 0.5f); }
  int fy(float y) const { return static_cast<int>(2 * (page_h - y) + 0.5f); }
  float page_h = 0;
};

// Padding of the last record with blanks.
Bytes padded(Bytes b) {
  while (b.size() % 80 != 0) b.push_back(' ');
  return b;
}

// The bytes from the metafile header to the picture body, as the file
// format lays them out for the default page and settings.
Bytes default_head(int vdc_w, int vdc_h) {
  Bytes b;
  add(b, {0x00, 0x3F});
  add_string(b, "velkor.cgm");
  add(b, {0x10, 0x22, 0x00, 0x01});
  add(b, {0x10, 0x5F});
  add_string(b,
             "\"ProfileId:CALS\",\"ProfileEd:1.0\",\"Source:VELKOR 11.5\",\"Date:20260304\","
             "\"ColourClass:colour\"");
  add(b, {0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01});
  add(b, {0x00, 0x7F});
  add_string(b, "Picture 1");
  add(b, {0x20, 0x42, 0x00, 0x01});
  add(b, {0x20, 0xC8, 0, 0, 0, 0});
  add_word(b, vdc_w);
  add_word(b, vdc_h);
  add(b, {0x20, 0xE4, 0xFF, 0xFF, 0xFF, 0x00});
  add(b, {0x00, 0x80});
  return b;
}

TEST_F(CgmWriter, SingleLineFileIsByteExact) {
  PlotContext* ctx = open("CGM");
  page_h = static_cast<float>(ctx->page_height);
  const int W = ctx->page_width, H = ctx->page_height;
  line(100, 200, 300, 400);
  const Bytes got = written();

  Bytes want = default_head(2 * W, 2 * H);
  add(want, {0x50, 0x83, 0, 0, 0, 0});  // velini's first colour: black, the foreground on CGM
  add_polyline(want, {{fx(100), fy(200)}, {fx(300), fy(400)}});
  add(want, {0x00, 0xA0, 0x00, 0x40});
  EXPECT_EQ(got, padded(want));
}

TEST_F(CgmWriter, VersionFourPictureNameAndBackground) {
  cgmver(4);
  cgmpic("Map of the sea");
  cgmbgd(1.0f, 0.5f, 0.0f);
  PlotContext* ctx = open("CGM");
  const auto* driver = ctx->device_driver;
  ASSERT_NE(driver, nullptr);
  driver->new_page(ctx);
  const auto elements = cgm_elements(written());

  int pictures = 0, scaling = 0;
  for (const auto& e : elements) {
    if (e.cls == 1 && e.id == 1) {
      EXPECT_EQ(e.param, (Bytes{0x00, 0x04}));
    }
    if (e.cls == 1 && e.id == 2) {
      const std::string text(e.param.begin() + 1, e.param.end());
      EXPECT_EQ(text.rfind("\"ProfileId:WebCGM\",", 0), 0u) << text;
    }
    if (e.cls == 0 && e.id == 3) {
      ++pictures;
      Bytes name;
      add(name, {14});
      for (char c : std::string("Map of the sea")) name.push_back(static_cast<std::uint8_t>(c));
      EXPECT_EQ(e.param, name);  // the pad byte is not counted in the length
    }
    if (e.cls == 2 && e.id == 1) {
      ++scaling;
      EXPECT_EQ(e.param, (Bytes{0x00, 0x01, 0x3D, 0x4C, 0xCC, 0xC8}));
    }
    if (e.cls == 2 && e.id == 7) {
      EXPECT_EQ(e.param, (Bytes{255, 128, 0, 0}));
    }
  }
  EXPECT_EQ(pictures, 2);
  EXPECT_EQ(scaling, 2);
}

// Points of every POLYLINE element, in file order.
std::vector<std::vector<std::pair<int, int>>> polylines(const std::vector<CgmElement>& elements) {
  std::vector<std::vector<std::pair<int, int>>> out;
  for (const auto& e : elements)
    if (e.cls == 4 && e.id == 1) out.push_back(e.points());
  return out;
}

TEST_F(CgmWriter, LongPolylineComesInPiecesThatJoin) {
  PlotContext* ctx = open("CGM");
  for (int i = 0; i < 250; ++i) qqdline(ctx, 10.0f + i, 500.0f + (i % 7), i == 0 ? 3 : 2);
  const auto lines = polylines(cgm_elements(written()));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 100u);
  EXPECT_EQ(lines[1].size(), 100u);
  EXPECT_EQ(lines[2].size(), 52u);
  EXPECT_EQ(lines[1].front(), lines[0].back());
  EXPECT_EQ(lines[2].front(), lines[1].back());
  EXPECT_EQ(lines[2].back(), (std::pair<int, int>{2 * 259, 2 * (ctx->page_height - 500 - 249 % 7)}));
}

TEST_F(CgmWriter, ColourChangeSplitsAPolylineAtTheSharedPoint) {
  PlotContext* ctx = open("CGM");
  page_h = static_cast<float>(ctx->page_height);
  qqdline(ctx, 100, 100, 3);
  qqdline(ctx, 200, 100, 2);
  qqdcolour(ctx, 0x01000000 | 0x20 << 16 | 0x40 << 8 | 0x80);  // red 0x80, green 0x40, blue 0x20
  qqdline(ctx, 200, 300, 2);
  // A move, a colour and a move: nothing to draw, no polyline of one point.
  qqdline(ctx, 500, 500, 3);
  qqdcolour(ctx, 0x01000000);
  qqdline(ctx, 600, 600, 3);
  const auto elements = cgm_elements(written());
  std::vector<int> kinds;
  for (const auto& e : elements)
    if ((e.cls == 4 && e.id == 1) || (e.cls == 5 && e.id == 4)) kinds.push_back(e.cls);
  const auto lines = polylines(elements);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (std::vector<std::pair<int, int>>{{fx(100), fy(100)}, {fx(200), fy(100)}}));
  EXPECT_EQ(lines[1], (std::vector<std::pair<int, int>>{{fx(200), fy(100)}, {fx(200), fy(300)}}));
  // ..., polyline, colour, polyline, colour: the last colour after the
  // second polyline.
  ASSERT_GE(kinds.size(), 4u);
  EXPECT_EQ((std::vector<int>(kinds.end() - 4, kinds.end())), (std::vector<int>{4, 5, 4, 5}));
  for (const auto& e : elements)
    if (e.cls == 5 && e.id == 4 && e.param[0] == 0x80) {
      EXPECT_EQ(e.param, (Bytes{0x80, 0x40, 0x20}));
    }
}

TEST_F(CgmWriter, NewPictureWritesTheLastPolylineFirst) {
  PlotContext* ctx = open("CGM");
  page_h = static_cast<float>(ctx->page_height);
  qqdline(ctx, 100, 100, 3);
  qqdline(ctx, 900, 100, 2);
  ctx->device_driver->new_page(ctx);
  qqdline(ctx, 300, 300, 3);
  qqdline(ctx, 400, 300, 2);
  const auto elements = cgm_elements(written());
  std::string order;
  for (const auto& e : elements) {
    if (e.cls == 4 && e.id == 1) order += 'L';
    if (e.cls == 0 && e.id == 5) order += 'E';  // END PICTURE
    if (e.cls == 0 && e.id == 3) order += 'B';  // BEGIN PICTURE
    if (e.cls == 0 && e.id == 2) order += 'M';  // END METAFILE
    if (e.cls == 0 && e.id == 3) {
      EXPECT_EQ(e.param[0], 9);
    }
  }
  EXPECT_EQ(order, "BLEBLEM");
}

TEST_F(CgmWriter, StringsAreCutAt254Characters) {
  const std::string name(300, 'n');
  cgmpic(name.c_str());
  open("CGM");
  for (const auto& e : cgm_elements(written())) {
    if (e.cls == 0 && e.id == 3) {
      ASSERT_EQ(e.param.size(), 255u);  // count byte and 254 characters
      EXPECT_EQ(e.param[0], 254);
    }
  }
  const Bytes b = read_bytes("velkor.cgm");
  EXPECT_EQ(b.size() % 80, 0u);
}

TEST_F(CgmWriter, LargePagesStayInsideSixteenBitCoordinates) {
  page(40000, 20000);
  PlotContext* ctx = open("CGM");
  qqdline(ctx, 0, 0, 3);
  qqdline(ctx, static_cast<float>(ctx->page_width), static_cast<float>(ctx->page_height), 2);
  const auto elements = cgm_elements(written());
  for (const auto& e : elements) {
    if (e.cls == 2 && e.id == 6) {
      const int w = e.param[4] << 8 | e.param[5], h = e.param[6] << 8 | e.param[7];
      EXPECT_LE(w, 32767);
      EXPECT_NEAR(w, 32767, 1);
      EXPECT_NEAR(h, 32767 / 2, 2);
    }
  }
  const auto lines = polylines(elements);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][0].first, 0);
  EXPECT_NEAR(lines[0][0].second, 32767 / 2, 2);
  EXPECT_NEAR(lines[0][1].first, 32767, 1);
  EXPECT_EQ(lines[0][1].second, 0);
}

}  // namespace
}  // namespace vk::test

// GIF writer and octree quantiser, checked against giflib's giftext and PIL.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "imagefiles_support.h"
#include "raster/gif.h"

namespace vk::test {
namespace {

constexpr std::size_t kTableAt = 13;          // global colour table
constexpr std::size_t kAfterTable = 13 + 768;

Bytes encode_gif(const TestImage& im, const std::int32_t* table, int background = 0, bool transparent = false,
                 int* status = nullptr) {
  GifOptions o;
  o.table = table;
  o.background_index = background;
  o.transparent = transparent;
  return capture([&](ImageSink& sink) { return qqgifencode(im.rows(), o, sink); }, status);
}

TEST(Octree, FewColoursGiveExactPalette) {
  // Three colours: three leaves in child order, each its own exact colour.
  TestImage im{3, 2, 3, {200, 10, 10, 0, 0, 255, 200, 10, 10, 0, 255, 0, 0, 0, 255, 0, 255, 0}};
  Bytes index(6);
  std::uint8_t r[256], g[256], b[256];
  ASSERT_EQ(qqoctree(im.rows(), index.data(), r, g, b), 3);
  // Paths: (0,0,255) child 1, (0,255,0) child 2, (200,10,10) child 4.
  EXPECT_EQ((Bytes{r[0], g[0], b[0], r[1], g[1], b[1], r[2], g[2], b[2]}), (Bytes{0, 0, 255, 0, 255, 0, 200, 10, 10}));
  EXPECT_EQ(index, (Bytes{2, 0, 2, 1, 0, 1}));
  EXPECT_EQ(r[3] | g[3] | b[3], 0);
}

TEST(Octree, ReducesTheNewestNodeOfTheDeepestLevel) {
  // Blues 0..255 fill 256 leaves; white then adds a 257th. The newest
  // level-7 node is white's own chain (folding it changes nothing), the next
  // one joins blues 254 and 255.
  Octree tree;
  for (int b = 0; b < 256; ++b) tree.add(0, 0, b);
  tree.add(255, 255, 255);
  std::uint8_t r[256], g[256], b[256];
  ASSERT_EQ(tree.finish(r, g, b), 256);
  for (int i = 0; i < 254; ++i) ASSERT_EQ(b[i], i);
  EXPECT_EQ((Bytes{r[254], g[254], b[254]}), (Bytes{0, 0, 254}));  // (254 + 255) / 2
  EXPECT_EQ((Bytes{r[255], g[255], b[255]}), (Bytes{255, 255, 255}));
  EXPECT_EQ(tree.index(0, 0, 255), 254);
  EXPECT_EQ(tree.index(0, 0, 1), 1);
}

TEST(Octree, ManyColoursReduceToAtMost256Leaves) {
  // 4096 distinct colours; every pixel must map to a palette entry of its
  // own octree cube, so no channel is far off.
  TestImage im{64, 64, 4, {}};
  for (int i = 0; i < 4096; ++i) {
    im.pixels.push_back(static_cast<std::uint8_t>((i & 15) * 17));
    im.pixels.push_back(static_cast<std::uint8_t>(((i >> 4) & 15) * 17));
    im.pixels.push_back(static_cast<std::uint8_t>((i >> 8) * 17));
    im.pixels.push_back(0);
  }
  Bytes index(4096);
  std::uint8_t r[256], g[256], b[256];
  const int used = qqoctree(im.rows(), index.data(), r, g, b);
  EXPECT_GT(used, 1);
  EXPECT_LE(used, 256);
  int worst = 0;
  for (int i = 0; i < 4096; ++i) {
    const int k = index[i];
    ASSERT_LT(k, used);
    worst = std::max({worst, std::abs(r[k] - im.pixels[4 * i]), std::abs(g[k] - im.pixels[4 * i + 1]),
                      std::abs(b[k] - im.pixels[4 * i + 2])});
  }
  EXPECT_LT(worst, 64);
}

TEST(Octree, SumsOfAHugePageOfOneColourDoNotOverflow) {
  // 17 million white pixels: their red sum passes 2^32.
  Octree tree;
  for (int i = 0; i < 17'000'000; ++i) tree.add(255, 254, 253);
  std::uint8_t r[256], g[256], b[256];
  ASSERT_EQ(tree.finish(r, g, b), 1);
  EXPECT_EQ(r[0], 255);
  EXPECT_EQ(g[0], 254);
  EXPECT_EQ(b[0], 253);
}

TEST(GifWriter, IndexImageUsesTheColourTable) {
  const auto table = ramp_table();
  const TestImage im = random_image(37, 23, 1, 7);
  int status = 1;
  const Bytes gif = encode_gif(im, table.data(), 5, false, &status);
  ASSERT_EQ(status, 0);
  ASSERT_GT(gif.size(), kAfterTable + 10);
  EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF87a");
  EXPECT_EQ(le16(gif, 6), 37u);
  EXPECT_EQ(le16(gif, 8), 23u);
  EXPECT_EQ(gif[10], 0xF7);
  EXPECT_EQ(gif[11], 5);  // background colour index
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t e = static_cast<std::uint32_t>(table[i]);
    ASSERT_EQ(gif[kTableAt + 3 * i], (e >> 16) & 255);
    ASSERT_EQ(gif[kTableAt + 3 * i + 1], (e >> 8) & 255);
    ASSERT_EQ(gif[kTableAt + 3 * i + 2], e & 255);
  }
  // Image descriptor, minimum code size, trailer.
  EXPECT_EQ(gif[kAfterTable], 0x2C);
  EXPECT_EQ(gif[kAfterTable + 9], 0);
  EXPECT_EQ(gif[kAfterTable + 10], 8);
  EXPECT_EQ(gif.back(), 0x3B);

  const std::string path = write_file("index.gif", gif);
  if (installed("giftext")) {
    const CommandResult raw = run_command("giftext -r " + quoted(path));
    ASSERT_EQ(raw.status, 0);
    EXPECT_EQ(Bytes(raw.output.begin(), raw.output.end()), im.pixels);
  }
  REQUIRE_PIL();
  int w, h;
  Bytes rgb;
  ASSERT_TRUE(pil_rgb(path, &w, &h, &rgb));
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(rgb, im.rgb(table.data()));
}

TEST(GifWriter, OnePixelIsClearPixelEnd) {
  const auto table = ramp_table();
  const Bytes gif = encode_gif(TestImage{1, 1, 1, {5}}, table.data());
  // Codes 256, 5, 257 in 9 bits each, least significant bit first.
  const Bytes data(gif.begin() + kAfterTable + 11, gif.end());
  EXPECT_EQ(data, (Bytes{4, 0x00, 0x0B, 0x04, 0x04, 0, 0x3B}));
}

TEST(GifWriter, TransparentBackgroundGivesGif89a) {
  const auto table = ramp_table();
  struct Case {
    const char* name;
    TestImage image;
    int background;
    int expect_index;  // -1: the palette entry must hold the background colour
  };
  const std::uint32_t bg = static_cast<std::uint32_t>(table[9]);
  const std::uint8_t br = (bg >> 16) & 255, bgg = (bg >> 8) & 255, bb = bg & 255;
  const Case cases[] = {
      {"index", TestImage{2, 1, 1, {9, 3}}, 9, 9},
      {"rgb", TestImage{3, 1, 3, {1, 2, 3, br, bgg, bb, 250, 240, 230}}, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes gif = encode_gif(c.image, table.data(), c.background, true);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    const Bytes control(gif.begin() + kAfterTable, gif.begin() + kAfterTable + 8);
    const int index = control[6];
    EXPECT_EQ(control, (Bytes{0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(index), 0}));
    EXPECT_EQ(gif[11], index);  // the screen's background index is the same entry
    if (c.expect_index >= 0) {
      EXPECT_EQ(index, c.expect_index);
    } else {
      EXPECT_EQ((Bytes{gif[kTableAt + 3 * index], gif[kTableAt + 3 * index + 1], gif[kTableAt + 3 * index + 2]}),
                (Bytes{br, bgg, bb}));
    }
  }
}

TEST(GifWriter, RefusesSidesBeyond65535) {
  const auto table = ramp_table();
  const std::uint8_t pixel[4] = {};
  for (auto [w, h] : {std::pair{65536, 1}, std::pair{1, 65536}}) {
    PixelRows rows;
    rows.width = w;
    rows.height = h;
    rows.data = pixel;
    rows.row_bytes = 0;  // every row is the same pixel
    GifOptions o;
    o.table = table.data();
    int status = 0;
    const Bytes out = capture([&](ImageSink& sink) { return qqgifencode(rows, o, sink); }, &status);
    EXPECT_EQ(status, kGifTooLarge);
    EXPECT_TRUE(out.empty());
  }
}

TEST(GifWriter, SinkFailureIsReported) {
  const auto table = ramp_table();
  GifOptions o;
  o.table = table.data();
  const TestImage im = random_image(300, 300, 1, 3);
  EXPECT_EQ(status_when_full([&](ImageSink& sink) { return qqgifencode(im.rows(), o, sink); }), -1);
}

// Lengths of random one-row images chosen so that the last code written
// falls on every code-size boundary (511, 1023, 2047) and past 4094, where
// the table is cleared; each file must decode to exactly its pixels (PIL
// reads all of them, giftext a sample, each in a process of its own).
TEST(GifWriter, LzwCodeBoundariesDecodeExactly) {
  REQUIRE_PROGRAM("giftext");
  const auto table = ramp_table();
  std::vector<std::pair<int, int>> windows = {{1, 40}, {500, 560}, {1010, 1100}, {2030, 2240}, {3990, 4400}};
  std::string list, sample;
  int files = 0;
  for (auto [from, to] : windows)
    for (int n = from; n <= to; ++n) {
      const TestImage im = random_image(n, 1, 1, static_cast<unsigned>(n));
      const std::string name = "lzw" + std::to_string(n) + ".gif";
      write_file(name + ".raw", im.pixels);
      const std::string path = write_file(name, encode_gif(im, table.data()));
      list.append(" ").append(quoted(path));
      if (++files % 40 == 0) sample.append(" ").append(quoted(path));
    }
  // Larger pages: many clears, and long runs of one colour.
  TestImage big = random_image(300, 200, 1, 99, 7);
  for (int i = 0; i < 20000; ++i) big.pixels[i] = 1;
  write_file("big.gif.raw", big.pixels);
  const std::string big_path = write_file("big.gif", encode_gif(big, table.data()));
  list.append(" ").append(quoted(big_path));
  sample.append(" ").append(quoted(big_path));
  const CommandResult giftext =
      run_command("for f in" + sample + "; do giftext -r \"$f\" 2>/dev/null | cmp -s - \"$f.raw\" || echo \"$f\"; done");
  ASSERT_EQ(giftext.status, 0);
  EXPECT_EQ(giftext.output, "");

  if (!have_pil()) return;
  const CommandResult pil = run_command(
      "/usr/bin/python3 -c \"import sys; from PIL import Image\n"
      "for f in sys.argv[1:]:\n"
      "  im=Image.open(f); im.load()\n"
      "  if im.tobytes()!=open(f+'.raw','rb').read(): print(f)\"" +
          list,
      Stderr::merged);
  ASSERT_EQ(pil.status, 0);
  EXPECT_EQ(pil.output, "");
}

TEST(GifWriter, ManyColourPageIsQuantised) {
  REQUIRE_PIL();
  const auto table = ramp_table();
  TestImage im = random_image(120, 80, 4, 11);
  const Bytes gif = encode_gif(im, table.data());
  int w, h;
  Bytes rgb;
  ASSERT_TRUE(pil_rgb(write_file("quantised.gif", gif), &w, &h, &rgb));
  ASSERT_EQ(rgb.size(), 120u * 80 * 3);
  // The decoded colours are the quantiser's palette: each pixel is some
  // palette entry, and no more than 256 distinct colours appear.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < rgb.size(); i += 3) colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  EXPECT_LE(colours.size(), 256u);
  EXPECT_GT(colours.size(), 16u);
  Bytes index(120 * 80);
  std::uint8_t r[256], g[256], b[256];
  qqoctree(im.rows(), index.data(), r, g, b);
  for (std::size_t i = 0; i < index.size(); ++i)
    ASSERT_EQ((Bytes{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), (Bytes{r[index[i]], g[index[i]], b[index[i]]}));
}

}  // namespace
}  // namespace vk::test

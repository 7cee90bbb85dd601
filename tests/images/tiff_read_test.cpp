// tiff_read_test.cpp: the TIFF reader beyond the fixture matrix of
// readers_test.cpp: damaged and refused files, the decompressors' edge
// cases, direct output of tiles, the five-sample kind through ldimg, and
// TIFF files placed by incfil.
#include <cstring>
#include <stdexcept>

#include "device/filetype.h"
#include "device/records.h"
#include "images/images_support.h"
#include "raster/raster.h"
#include "raster/tiff_read.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

// ---- directory edits on a copy of a fixture ----

bool big_endian(const Bytes& b) { return b[0] == 'M'; }
std::uint32_t get16(const Bytes& b, std::size_t at) {
  return big_endian(b) ? (b[at] << 8 | b[at + 1]) : (b[at] | b[at + 1] << 8);
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return big_endian(b) ? (std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3])
                       : (b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24);
}
void set16(Bytes& b, std::size_t at, std::uint32_t v) {
  const std::uint8_t hi = static_cast<std::uint8_t>(v >> 8), lo = static_cast<std::uint8_t>(v);
  b[at] = big_endian(b) ? hi : lo;
  b[at + 1] = big_endian(b) ? lo : hi;
}
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + (big_endian(b) ? 3 - i : i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offset of the first directory's entry with this tag.
std::size_t entry(const Bytes& b, unsigned tag) {
  const std::size_t dir = get32(b, 4);
  for (std::uint32_t i = 0; i < get16(b, dir); ++i)
    if (get16(b, dir + 2 + 12 * i) == tag) return dir + 2 + 12 * i;
  throw std::logic_error("no tag " + std::to_string(tag));
}

// Sets a single SHORT or LONG value in its entry (LONG when it needs to).
void set_value(Bytes& b, unsigned tag, std::uint32_t v) {
  const std::size_t e = entry(b, tag);
  set32(b, e + 8, 0);
  if (v > 0xFFFF) set16(b, e + 2, 4);
  if (get16(b, e + 2) == 3)
    set16(b, e + 8, v);
  else
    set32(b, e + 8, v);
}
void set_count(Bytes& b, unsigned tag, std::uint32_t n) { set32(b, entry(b, tag) + 4, n); }

const Damage kTiffDamage[] = {
    {"jpeg_compression", "tiff/rgb8_37x23.tif", [](Bytes& b) { set_value(b, 259, 7); }, -11},
    {"two_samples", "tiff/grey4_37x23.tif", [](Bytes& b) { set_value(b, 277, 2); }, -11},
    {"planar_separate", "tiff/rgb8_37x23.tif", [](Bytes& b) { set_value(b, 284, 2); }, -11},
    {"rgb_with_one_sample", "tiff/grey4_37x23.tif", [](Bytes& b) { set_value(b, 262, 2); }, -11},
    {"grey_with_three_samples", "tiff/rgb8_37x23.tif", [](Bytes& b) { set_value(b, 262, 1); }, -11},
    {"palette_of_16_bits", "tiff/grey16_37x23.tif", [](Bytes& b) { set_value(b, 262, 3); }, -11},
    {"photometric_ycbcr", "tiff/rgb8_37x23.tif", [](Bytes& b) { set_value(b, 262, 6); }, -11},
    {"bits_3", "tiff/grey4_37x23.tif", [](Bytes& b) { set_value(b, 258, 3); }, -11},
    {"signed_samples", "tiff/float32_37x23.tif", [](Bytes& b) { set_value(b, 339, 2); }, -11},
    {"predictor_with_16_bits", "tiff/grey8_lzw_pred_37x23.tif", [](Bytes& b) { set_value(b, 258, 16); }, -11},
    {"five_samples_compressed", "tiff/gen_five_le_9x7.tif", [](Bytes& b) { set_value(b, 259, 5); }, -11},
    {"width_0", "tiff/rgb8_37x23.tif", [](Bytes& b) { set_value(b, 256, 0); }, -3},
    {"directory_beyond_file", "tiff/rgb8_37x23.tif", [](Bytes& b) { set32(b, 4, 0x7ffffff0); }, -3},
    {"strip_counts_short", "tiff/rgb8_packbits_strips_37x23.tif", [](Bytes& b) { set_count(b, 279, 3); }, -3},
    {"strip_offsets_short", "tiff/rgb8_packbits_strips_37x23.tif", [](Bytes& b) { set_count(b, 273, 5); }, -3},
    {"strip_list_beyond_file", "tiff/rgb8_packbits_strips_37x23.tif", [](Bytes& b) { set_count(b, 273, 0xffffff); }, -3},
    {"strip_beyond_file", "tiff/rgb8_37x23.tif", [](Bytes& b) { b.resize(b.size() - 600); }, -3},
    {"tile_width_0", "tiff/rgb8_lzw_tiles_41x29.tif", [](Bytes& b) { set_value(b, 322, 0); }, -3},
    {"tiles_too_few", "tiff/rgb8_lzw_tiles_41x29.tif", [](Bytes& b) { set_count(b, 324, 5); }, -3},
    {"tile_huge", "tiff/rgb8_lzw_tiles_41x29.tif",
     [](Bytes& b) { set_value(b, 322, 0x40000000); set_value(b, 323, 0x40000000); }, -2},
    {"image_huge", "tiff/rgb8_37x23.tif",
     [](Bytes& b) { set_value(b, 256, 100000); set_value(b, 257, 100000); set_value(b, 278, 100000); }, -2},
    {"palette_without_map", "tiff/pal4_37x23.tif", [](Bytes& b) { set16(b, entry(b, 320), 999); }, -3},
    {"palette_map_short", "tiff/pal8_lzw_37x23.tif", [](Bytes& b) { set_count(b, 320, 3 * 50); }, -5},
    {"lzw_codes_scrambled", "tiff/rgb8_lzw_41x29.tif",
     [](Bytes& b) { for (std::size_t i = get32(b, entry(b, 273) + 8) + 4; i < 4000; i += 3) b[i] ^= 0xA5; }, -12},
    // A strip cut to half its bytes lacks its end code and decodes short.
    {"lzw_strip_cut_short", "tiff/rgb8_lzw_41x29.tif",
     [](Bytes& b) { set_value(b, 279, get32(b, entry(b, 279) + 8) / 2); }, -12},
    {"rows_per_strip_0", "tiff/rgb8_37x23.tif", [](Bytes& b) { set_value(b, 278, 0); }, 0},
    {"rows_per_strip_max", "tiff/rgb8_37x23.tif", [](Bytes& b) { set_value(b, 278, 0xffffffff); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Tiff, Damaged, ::testing::ValuesIn(kTiffDamage), damage_name);

// ---- decompressors ----

// MSB-first codes of the given widths.
Bytes pack_codes(const std::vector<std::pair<int, int>>& codes) {
  Bytes out;
  std::uint64_t acc = 0;
  int n = 0;
  for (auto [code, width] : codes) {
    acc = acc << width | static_cast<std::uint64_t>(code);
    n += width;
    while (n >= 8) out.push_back(static_cast<std::uint8_t>(acc >> (n - 8))), n -= 8;
  }
  if (n) out.push_back(static_cast<std::uint8_t>(acc << (8 - n)));
  return out;
}

TEST(TiffLzw, CodesWidenAfterEntry510) {
  // Literals only: each one after the first adds an entry; after entry 510
  // the next free code is 511 and codes are 10 bits wide.
  std::vector<std::pair<int, int>> codes = {{256, 9}};
  Bytes want;
  int next = 258, width = 9;
  for (int i = 0; i < 400; ++i) {
    const int literal = (i * 37 + 11) & 255;
    want.push_back(static_cast<std::uint8_t>(literal));
    codes.push_back({literal, width});
    if (i > 0) ++next;
    if (next == 511) width = 10;
  }
  EXPECT_EQ(width, 10);
  codes.push_back({257, width});
  const Bytes in = pack_codes(codes);
  Bytes out(want.size());
  ASSERT_EQ(qqtiflzw(in.data(), in.size(), out.data(), out.size()), static_cast<std::int64_t>(want.size()));
  EXPECT_EQ(out, want);
}

TEST(TiffLzw, RepeatedStringsAndBadCodes) {
  // "aaaaaa": a, then the code being defined (258 = aa, 259 = aaa).
  const Bytes in = pack_codes({{256, 9}, {'a', 9}, {258, 9}, {259, 9}, {257, 9}});
  Bytes out(6);
  ASSERT_EQ(qqtiflzw(in.data(), in.size(), out.data(), out.size()), 6);
  EXPECT_EQ(std::string(out.begin(), out.end()), "aaaaaa");
  // One byte too little room, a code beyond the next free one, a first code
  // that is no literal: each ends with -12.
  Bytes small(5);
  EXPECT_EQ(qqtiflzw(in.data(), in.size(), small.data(), small.size()), -12);
  const Bytes beyond = pack_codes({{256, 9}, {'a', 9}, {300, 9}, {257, 9}});
  EXPECT_EQ(qqtiflzw(beyond.data(), beyond.size(), out.data(), out.size()), -12);
  const Bytes first = pack_codes({{256, 9}, {300, 9}, {257, 9}});
  EXPECT_EQ(qqtiflzw(first.data(), first.size(), out.data(), out.size()), -12);
}

TEST(TiffPackBits, RunsLiteralsAndBounds) {
  struct Case {
    Bytes in;
    std::size_t cap;
    std::int64_t status;
    Bytes out;
  };
  const Case cases[] = {
      {{0xFD, 7}, 8, 4, {7, 7, 7, 7}},                  // -3: four copies
      {{2, 1, 2, 3, 0x80, 0xFF, 9}, 8, 5, {1, 2, 3, 9, 9}},  // literal, -128 skipped, run of 2
      {{4, 1, 2}, 8, -12, {}},                          // literal beyond the input
      {{0xF9, 5}, 4, -12, {}},                          // run beyond the output
  };
  for (const Case& c : cases) {
    Bytes out(c.cap, 0);
    const std::int64_t got = qqpackbt(c.in.data(), c.in.size(), out.data(), out.size());
    EXPECT_EQ(got, c.status);
    if (got > 0) {
      EXPECT_EQ(Bytes(out.begin(), out.begin() + got), c.out);
    }
  }
}

// ---- conversions the Part's own examples name ----

TEST(TiffConversions, WhiteIsZeroAndFloatScaling) {
  PlotContext* ctx = reader_context();
  const fs::path white = kCorpus / "tiff/gen_white_is_zero_3x1.tif";
  ASSERT_EQ(qqtifrd(ctx, white.c_str(), 0, 3, 1, 0, 0), 0);
  const ImageBuffer* b = qqimgmem(ctx);
  EXPECT_EQ(Bytes(b->rgb, b->rgb + 9), (Bytes{255, 255, 255, 155, 155, 155, 0, 0, 0}));
  qqimgget(ctx, nullptr, 0, 0, -1);
  // 0.0, 0.5, 1.0, NaN, 0.25, -0.0 over the range 0 to 1, then a row of
  // 0.75.
  const fs::path fl = kCorpus / "tiff/gen_float_nan_6x2.tif";
  ASSERT_EQ(qqtifrd(ctx, fl.c_str(), 0, 6, 2, 0, 0), 0);
  b = qqimgmem(ctx);
  const int want[12] = {0, 128, 255, 0, 64, 0, 191, 191, 191, 191, 191, 191};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(b->rgb[3 * i], want[i]) << i;
  qqimgget(ctx, nullptr, 0, 0, -1);
  // All samples equal: no range, every pixel 0.
  Bytes same = read_bytes(fl);
  const std::size_t data = get32(same, entry(same, 273) + 8);
  for (int i = 0; i < 12; ++i) std::memcpy(&same[data + 4 * i], "\x00\x00\x40\x3f", 4);  // 0.75f
  ASSERT_EQ(qqtifrdm(ctx, same.data(), same.size(), 0, 6, 2, 0, 0), 0);
  b = qqimgmem(ctx);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(b->rgb[i], 0) << i;
  qqimgget(ctx, nullptr, 0, 0, -1);
}

// An uncompressed strip whose byte count is too small for its rows, which
// lie in the file all the same, is read whole (as libtiff reads it); with
// rows that do not fit in the file it gives -12.
TEST(TiffStrips, ShortByteCountOfUncompressedRows) {
  const fs::path file = kCorpus / "tiff/rgb8_37x23.tif";
  const Expected e = pil_pixels(file);
  Bytes b = read_bytes(file);
  set_value(b, 279, 100);
  PlotContext* ctx = reader_context();
  ASSERT_EQ(qqtifrdm(ctx, b.data(), b.size(), 0, 37, 23, 0, 0), 0);
  const ImageBuffer* m = qqimgmem(ctx);
  EXPECT_EQ(Bytes(m->rgb, m->rgb + e.rgb.size()), e.rgb);
  qqimgget(ctx, nullptr, 0, 0, -1);
  set_value(b, 273, static_cast<std::uint32_t>(b.size() - 100));  // the strip's last 100 bytes of the file
  EXPECT_EQ(qqtifrdm(ctx, b.data(), b.size(), 0, 37, 23, 0, 0), -12);
  EXPECT_EQ(ctx->image_memory, nullptr);
}

// Tiles sent straight to a raster at an offset: each pixel lands at
// (x + column, y + row), cut at the raster's edge.
TEST(TiffDirect, TilesLandAtTheirPlace) {
  const fs::path file = kCorpus / "tiff/rgb8_lzw_tiles_41x29.tif";
  const Expected e = pil_pixels(file);
  PlotContext* ctx = raster_context(40, 30);
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(qqtifrd(ctx, file.c_str(), 604, 40, 30, 5, -3), 0);
  std::uint8_t px[3];
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      qqrget(ctx, px, x, y, 1, 1, 1);
      const int sx = x - 5, sy = y + 3;
      if (sx < 0 || sy >= 29) continue;
      ASSERT_EQ(std::memcmp(px, &e.rgb[3 * (sy * 41 + sx)], 3), 0) << x << "," << y;
    }
  qqrfree(ctx);
}

// ---- the five-sample kind ----

int five_sample(int x, int y, int k) { return (x * 2741 + y * 6007 + k * 12043 + x * y * 97) & 0xFFFF; }

class FiveSamples : public PlotFileTest {};

TEST_F(FiveSamples, LdimgModesInBothByteOrders) {
  for (const char* name : {"gen_five_le_9x7.tif", "gen_five_be_9x7.tif"}) {
    const std::string f = (kCorpus / "tiff" / name).string();
    int w = 0, h = 0;
    ASSERT_EQ(qqftype(nullptr, f.c_str(), &w, &h), kFileTiffSpecial) << name;
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 7);
    const int p = 63;
    stdout_of([&] {
      EXPECT_EQ(ldimg(f.c_str(), nullptr, 0, 0), 5 * p);
      EXPECT_EQ(ldimg(f.c_str(), nullptr, 0, 4), p);
      EXPECT_EQ(ldimg(f.c_str(), nullptr, 0, -1), (3 * p + 1) / 2);
    });
    std::vector<short> a(5 * p, -1);
    ASSERT_EQ(ldimg(f.c_str(), a.data(), 5 * p, 0), 5 * p);
    for (int i = 0; i < p; ++i)
      for (int k = 0; k < 5; ++k)
        ASSERT_EQ(static_cast<std::uint16_t>(a[k * p + i]), five_sample(i % 9, i / 9, k)) << name << " " << i;
    ASSERT_EQ(ldimg(f.c_str(), a.data(), p, 5), p);
    for (int i = 0; i < p; ++i) ASSERT_EQ(static_cast<std::uint16_t>(a[i]), five_sample(i % 9, i / 9, 4));
    std::vector<short> packed((3 * p + 1) / 2);
    ASSERT_EQ(ldimg(f.c_str(), packed.data(), static_cast<int>(packed.size()), -1), (3 * p + 1) / 2);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(packed.data());
    for (int i = 0; i < p; ++i)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(bytes[3 * i + c], five_sample(i % 9, i / 9, 2 - c) >> 8);
    // An array one value short: warning and nothing read.
    std::vector<short> small(p - 1, -7);
    const std::string out = stdout_of([&] { EXPECT_EQ(ldimg(f.c_str(), small.data(), p - 1, 1), 0); });
    EXPECT_NE(out.find("Not enough space in array"), std::string::npos) << out;
    EXPECT_EQ(std::count(small.begin(), small.end(), -7), p - 1);
  }
}

// ---- incfil with TIFF files ----

class PlaceTiff : public PlotFileTest {};

TEST_F(PlaceTiff, IncfilPlacesTiffKinds) {
  imgfmt("RGB");
  PlotContext* ctx = open("VIRT");
  frame(0);
  const float s = ctx->device_scale;
  int y = 100;
  for (const char* name : {"rgb8_lzw_tiles_41x29.tif", "grey16_be_37x23.tif", "gen_five_le_9x7.tif"}) {
    const fs::path f = kCorpus / "tiff" / name;
    const Expected e = pil_pixels(f);
    filbox(100, y, 200, 200);
    EXPECT_EQ(stdout_of([&] { incfil(f.c_str()); }), "") << name;
    const int xp = static_cast<int>(100 * s + 0.5f), yp = static_cast<int>(y * s + 0.5f);
    std::uint8_t px[3];
    for (int r = 0; r < e.height; ++r)
      for (int c = 0; c < e.width; ++c) {
        qqrget(ctx, px, xp + c, yp + r, 1, 1, 1);
        ASSERT_EQ(std::memcmp(px, &e.rgb[3 * (r * e.width + c)], 3), 0) << name << " " << c << "," << r;
      }
    y += 400;
  }
  // A refused feature names itself.
  Bytes b = read_bytes(kCorpus / "tiff/rgb8_37x23.tif");
  set_value(b, 259, 7);
  write_bytes(dir + "/jpeg.tif", b);
  const std::string out = stdout_of([&] { incfil((dir + "/jpeg.tif").c_str()); });
  EXPECT_NE(out.find("Not supported TIFF feature"), std::string::npos) << out;
  finish();
}

}  // namespace
}  // namespace vk::test

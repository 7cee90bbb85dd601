// readers_test.cpp: the BMP, GIF, PNG and TIFF readers against PIL's
// decoding of a fixture matrix made by ImageMagick, PIL, giflib and libtiff
// (tests/fuzz/corpus),
// damaged copies of those files, and the readers' own edge cases.
#include <cstring>
#include <stdexcept>

#include "device/filetype.h"
#include "device/records.h"
#include "images/images_support.h"
#include "raster/raster.h"
#include "raster/tiff_read.h"
#include "velorc.h"

namespace vk::test {
namespace {

ImageReader reader_for(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".bmp") return qqbmprd;
  if (ext == ".gif") return qqgifrd;
  if (ext == ".tif") return qqtifrd;
  return qqpngrd;
}

using ImageReaders = FreshContext;

class Matrix : public FreshContext, public ::testing::WithParamInterface<fs::path> {};

// Every fixture decodes in memory mode to PIL's pixels.
TEST_P(Matrix, DecodesToPilPixels) {
  const fs::path& file = GetParam();
  const Expected want = pil_pixels(file);
  PlotContext* ctx = reader_context();
  ASSERT_EQ(reader_for(file)(ctx, file.c_str(), 0, 853, 603, 0, 0), 0) << file;
  const ImageBuffer* b = qqimgmem(ctx);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->width, want.width);
  ASSERT_EQ(b->height, want.height);
  const Bytes got(b->rgb, b->rgb + 3 * static_cast<std::size_t>(b->width) * b->height);
  EXPECT_EQ(got, want.rgb) << file;
  if (!want.alpha.empty()) {
    ASSERT_NE(b->alpha, nullptr) << file;
    EXPECT_FALSE(b->background);
    EXPECT_EQ(Bytes(b->alpha, b->alpha + want.alpha.size()), want.alpha) << file;
  }
  qqimgget(ctx, nullptr, 0, 0, -1);
  EXPECT_EQ(ctx->image_memory, nullptr);
}

std::string fixture_name(const ::testing::TestParamInfo<fs::path>& info) {
  std::string s = info.param.filename().string();
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Bmp, Matrix, ::testing::ValuesIn(fixtures("bmp")), fixture_name);
INSTANTIATE_TEST_SUITE_P(Gif, Matrix, ::testing::ValuesIn(fixtures("gif")), fixture_name);
INSTANTIATE_TEST_SUITE_P(Png, Matrix, ::testing::ValuesIn(fixtures("png")), fixture_name);
INSTANTIATE_TEST_SUITE_P(Tiff, Matrix, ::testing::ValuesIn(fixtures("tiff")), fixture_name);

// ---- damaged copies ----

void put32le(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put32be(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void put16le(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Offset of a PNG chunk's length field, or 0.
std::size_t png_chunk(const Bytes& b, const char* type) {
  for (std::size_t at = 8; at + 8 <= b.size();) {
    if (std::memcmp(&b[at + 4], type, 4) == 0) return at;
    const std::uint32_t len = static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
    at += 12 + len;
  }
  return 0;
}

const Damage kDamage[] = {
    {"bmp_truncated_rows", "bmp/rgb24_37x23.bmp", [](Bytes& b) { b.resize(500); }, -3},
    {"bmp_truncated_header", "bmp/rgb24_37x23.bmp", [](Bytes& b) { b.resize(30); }, -3},
    {"bmp_header_size_13", "bmp/rgb24_37x23.bmp", [](Bytes& b) { put32le(b, 14, 13); }, -3},
    {"bmp_rle8_with_24_bits", "bmp/rgb24_37x23.bmp", [](Bytes& b) { put32le(b, 30, 1); }, -3},
    {"bmp_rle4_with_8_bits", "bmp/pal8_37x23.bmp", [](Bytes& b) { put32le(b, 30, 2); }, -3},
    {"bmp_unknown_compression", "bmp/rgb24_37x23.bmp", [](Bytes& b) { put32le(b, 30, 5); }, -3},
    {"bmp_bit_count_7", "bmp/pal8_37x23.bmp", [](Bytes& b) { put16le(b, 28, 7); }, -3},
    {"bmp_width_0", "bmp/rgb24_37x23.bmp", [](Bytes& b) { put32le(b, 18, 0); }, -3},
    {"bmp_huge_rows_not_in_file", "bmp/rgb24_37x23.bmp", [](Bytes& b) { put32le(b, 18, 0x7fffffff); }, -3},
    // The rows' bytes overflow 64 bits.
    {"bmp_huge_rows_and_columns", "bmp/rgb24_37x23.bmp",
     [](Bytes& b) { put32le(b, 18, 0x7fffffff); put32le(b, 22, 0x7fffffff); }, -3},
    {"bmp_huge_rle", "bmp/rle8_41x29.bmp", [](Bytes& b) { put32le(b, 18, 0x7fffffff); put32le(b, 22, 0x7fffffff); }, -2},
    {"bmp_rle_without_end", "bmp/rle8_41x29.bmp", [](Bytes& b) { b.resize(b.size() - 2); }, -3},
    {"bmp_top_down_rle", "bmp/rle8_41x29.bmp", [](Bytes& b) { put32le(b, 22, static_cast<std::uint32_t>(-29)); }, -3},
    {"bmp_colours_used_huge", "bmp/pal8_37x23.bmp", [](Bytes& b) { put32le(b, 46, 0xffffffff); }, 0},
    {"gif_code_size_9", "gif/gif87_37x23.gif",
     [](Bytes& b) { b[13 + 3 * 64 + 10] = 9; }, -3},
    {"gif_code_size_1", "gif/gif87_37x23.gif", [](Bytes& b) { b[13 + 3 * 64 + 10] = 1; }, -3},
    {"gif_truncated_data", "gif/gif87_37x23.gif", [](Bytes& b) { b.resize(400); }, -3},
    {"gif_no_image", "gif/gif87_37x23.gif", [](Bytes& b) { b.resize(13 + 3 * 64); b.push_back(0x3B); }, -3},
    {"gif_image_width_0", "gif/gif87_37x23.gif", [](Bytes& b) { put16le(b, 13 + 3 * 64 + 5, 0); }, -3},
    {"gif_codes_scrambled", "gif/gif87_37x23.gif",
     [](Bytes& b) { for (std::size_t i = 13 + 3 * 64 + 13; i + 2 < b.size(); i += 7) b[i] ^= 0xA5; }, -3},
    {"png_truncated_idat", "png/rgb8_37x23.png", [](Bytes& b) { b.resize(b.size() / 2); }, -4},
    {"png_ihdr_not_first", "png/rgb8_37x23.png", [](Bytes& b) { std::memcpy(&b[12], "IHDX", 4); }, -3},
    {"png_ihdr_length", "png/rgb8_37x23.png", [](Bytes& b) { put32be(b, 8, 14); }, -3},
    {"png_rgb_with_4_bits", "png/rgb8_37x23.png", [](Bytes& b) { b[24] = 4; }, -3},
    {"png_colour_type_5", "png/rgb8_37x23.png", [](Bytes& b) { b[25] = 5; }, -3},
    {"png_width_0", "png/rgb8_37x23.png", [](Bytes& b) { put32be(b, 16, 0); }, -3},
    {"png_huge_size", "png/rgb8_37x23.png", [](Bytes& b) { put32be(b, 16, 100000); put32be(b, 20, 100000); }, -2},
    {"png_chunk_length_huge", "png/rgb8_37x23.png", [](Bytes& b) { put32be(b, png_chunk(b, "IDAT"), 0xfffffff0); }, -3},
    {"png_idat_damaged", "png/rgb8_37x23.png",
     [](Bytes& b) { const std::size_t at = png_chunk(b, "IDAT") + 8; for (int i = 2; i < 40; ++i) b[at + i] ^= 0x5A; },
     -4},
    {"png_empty_first_idat", "png/rgb8_37x23.png",
     [](Bytes& b) {
       const Bytes empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
       b.insert(b.begin() + static_cast<std::ptrdiff_t>(png_chunk(b, "IDAT")), empty.begin(), empty.end());
     },
     0},
    // The file ends inside the stream's checksum, after the last scanline:
    // nothing shows damage, the image is read.
    {"png_checksum_cut_off", "png/rgb8_37x23.png",
     [](Bytes& b) {
       const std::size_t at = png_chunk(b, "IDAT");
       b.resize(at + 8 + (b[at + 2] << 8 | b[at + 3]) - 2);
     },
     0},
    {"png_no_idat", "png/rgb8_37x23.png", [](Bytes& b) { std::memcpy(&b[png_chunk(b, "IDAT") + 4], "xDAT", 4); }, -4},
    {"png_plte_not_multiple_of_3", "png/pal8_37x23.png", [](Bytes& b) { put32be(b, png_chunk(b, "PLTE"), 5); }, -3},
    {"png_palette_too_short", "png/pal4_37x23.png",
     [](Bytes& b) {
       // Eight entries kept: the indices 8 to 15 lie beyond the palette.
       const std::size_t at = png_chunk(b, "PLTE");
       const std::uint32_t len = static_cast<std::uint32_t>(b[at + 2] << 8 | b[at + 3]);
       put32be(b, at, 24);
       b.erase(b.begin() + static_cast<std::ptrdiff_t>(at + 8 + 24), b.begin() + static_cast<std::ptrdiff_t>(at + 8 + len));
     },
     -5},
    {"png_bad_trns_length_ignored", "png/gen_rgb8_trns_37x23.png",
     [](Bytes& b) {
       const std::size_t at = png_chunk(b, "tRNS");
       put32be(b, at, 4);
       b.erase(b.begin() + static_cast<std::ptrdiff_t>(at + 12), b.begin() + static_cast<std::ptrdiff_t>(at + 14));
     },
     0},
};

// Every damaged copy, of each kind of file (the TIFF table is in
// tiff_read_test.cpp).
TEST_P(Damaged, GivesItsStatusAndNoImage) {
  const Damage& d = GetParam();
  Bytes b = read_bytes(kCorpus / d.file);
  d.edit(b);
  PlotContext* ctx = reader_context();
  const std::string ext = fs::path(d.file).extension().string();
  const auto read = ext == ".bmp" ? qqbmprdm : ext == ".gif" ? qqgifrdm : ext == ".tif" ? qqtifrdm : qqpngrdm;
  EXPECT_EQ(read(ctx, b.data(), b.size(), 0, 853, 603, 0, 0), d.status);
  // A failure leaves no image memory behind.
  EXPECT_EQ(ctx->image_memory != nullptr, d.status == 0);
  qqimgget(ctx, nullptr, 0, 0, -1);
}

const Damage& damage(const char* name) {
  for (const Damage& d : kDamage)
    if (std::strcmp(d.name, name) == 0) return d;
  throw std::logic_error(name);
}

INSTANTIATE_TEST_SUITE_P(Readers, Damaged, ::testing::ValuesIn(kDamage), damage_name);

TEST_F(ImageReaders, MissingFileIsMinusOne) {
  PlotContext* ctx = reader_context();
  for (ImageReader r : {qqbmprd, qqgifrd, qqpngrd, qqtifrd}) {
    EXPECT_EQ(r(ctx, "/nonexistent/file", 0, 10, 10, 0, 0), -1);
    EXPECT_EQ(r(ctx, "/tmp", 0, 10, 10, 0, 0), -1);  // a folder is no file
  }
}

// ---- edge cases of the readers ----

// A palette index beyond the palette shows entry 0 and reports -5; in
// direct mode the rows reach the device.
TEST_F(ImageReaders, PngIndexBeyondPaletteShowsEntryZero) {
  Bytes b = read_bytes(kCorpus / "png/pal4_37x23.png");
  damage("png_palette_too_short").edit(b);
  const std::size_t plte = png_chunk(b, "PLTE") + 8;
  PlotContext* ctx = raster_context(37, 23);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(qqpngrdm(ctx, b.data(), b.size(), 604, 37, 23, 0, 0), -5);
  // Pixels of indices 8 to 15 are entry 0; PIL agrees on the others.
  const Expected full = pil_pixels(kCorpus / "png/pal4_37x23.png");
  std::uint8_t px[3];
  int replaced = 0;
  for (int i = 0; i < 37 * 23; ++i) {
    qqrget(ctx, px, i % 37, i / 37, 1, 1, 1);
    const bool kept = std::memcmp(px, &full.rgb[3 * i], 3) == 0;
    const bool entry0 = std::memcmp(px, &b[plte], 3) == 0;
    EXPECT_TRUE(kept || entry0) << i;
    replaced += !kept;
  }
  EXPECT_GT(replaced, 0);
  qqrfree(ctx);
}

// A file whose deflate stream is damaged in its last block (chunk CRCs
// right; pngcheck reports the data error) inflates to every scanline with
// wrong pixels: only the stream's checksum at its end shows the damage.
// Memory and direct mode give -4, ldimg warning 123 and no values.
TEST_F(ImageReaders, PngDamageShownOnlyByTheStreamChecksum) {
  const fs::path file = kImageTests / "damaged" / "rgb8_bad_check_37x23.png";
  const CommandResult check = run_command("pngcheck " + quoted(file));
  EXPECT_NE(check.status, 0);
  EXPECT_NE(check.output.find("data error"), std::string::npos) << check.output;
  PlotContext* ctx = reader_context();
  EXPECT_EQ(qqpngrd(ctx, file.c_str(), 0, 37, 23, 0, 0), -4);
  EXPECT_EQ(ctx->image_memory, nullptr);
  std::vector<short> values(37 * 23, -7);
  const std::string out = stdout_of([&] { EXPECT_EQ(ldimg(file.c_str(), values.data(), 37 * 23, 1), 0); });
  EXPECT_NE(out.find("Warning 123"), std::string::npos) << out;
  EXPECT_NE(out.find("Syntax error in image file"), std::string::npos) << out;
  PlotContext* raster = raster_context(37, 23);
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(qqpngrd(raster, file.c_str(), 604, 37, 23, 0, 0), -4);
  qqrfree(raster);
}

// Direct output: the rows land at (x, y + row), alpha blended over the
// device's pixels, cut at the limits.
TEST_F(ImageReaders, DirectOutputBlendsAndClips) {
  const fs::path file = kCorpus / "png/rgba8_37x23.png";
  const Expected e = pil_pixels(file);
  PlotContext* ctx = raster_context(40, 30);
  ASSERT_NE(ctx, nullptr);
  qqrrfill(ctx, 0, 0, 39, 29, 0x01000000 | 200 << 16 | 100 << 8 | 50);  // red 50, green 100, blue 200
  ASSERT_EQ(qqpngrd(ctx, file.c_str(), 604, 35, 30, -3, 10), 0);
  std::uint8_t px[3];
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      qqrget(ctx, px, x, y, 1, 1, 1);
      const int sx = x + 3, sy = y - 10;
      if (x >= 35 || sx >= 37 || sy < 0 || sy >= 23) {
        EXPECT_EQ(px[0], 50);
        EXPECT_EQ(px[2], 200);
        continue;
      }
      const int k = sy * 37 + sx;
      const int a = e.alpha[k];
      const int back[3] = {50, 100, 200};
      for (int c = 0; c < 3; ++c) {
        const double v = e.rgb[3 * k + c] * (a / 255.0) + back[c] * (1 - a / 255.0) + 0.5;
        ASSERT_EQ(px[c], static_cast<int>(v)) << x << "," << y;
      }
    }
  qqrfree(ctx);
}

// A GIF whose logical screen is larger than its image fills the top-left
// part of a buffer of the screen's size; the rest stays black.
TEST_F(ImageReaders, GifImageSmallerThanScreen) {
  Bytes b = read_bytes(kCorpus / "gif/gif87_37x23.gif");
  put16le(b, 6, 50);
  put16le(b, 8, 30);
  const Expected e = pil_pixels(kCorpus / "gif/gif87_37x23.gif");
  PlotContext* ctx = reader_context();
  ASSERT_EQ(qqgifrdm(ctx, b.data(), b.size(), 0, 50, 30, 0, 0), 0);
  const ImageBuffer* m = qqimgmem(ctx);
  ASSERT_EQ(m->width, 50);
  ASSERT_EQ(m->height, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x)
      for (int c = 0; c < 3; ++c) {
        const int want = x < 37 && y < 23 ? e.rgb[3 * (y * 37 + x) + c] : 0;
        ASSERT_EQ(m->rgb[3 * (y * 50 + x) + c], want) << x << "," << y;
      }
  qqimgget(ctx, nullptr, 0, 0, -1);
}

// Interlaced GIFs of 1 to 10 rows: every pass stays within its four
// passes and every row is set once, whatever the height.
TEST_F(ImageReaders, GifInterlaceOfFewRows) {
  // One white column per row index: row r has colour index r & 3.
  for (int rows = 1; rows <= 10; ++rows) {
    Bytes g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, static_cast<std::uint8_t>(rows), 0, 0x81, 0, 0,
               0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
               0x2C, 0, 0, 0, 0, 1, 0, static_cast<std::uint8_t>(rows), 0, 0x40, 2};
    // LZW of the interlaced row order, one clear code first, 3-bit codes.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    std::vector<int> order;
    for (int pass = 0; pass < 4; ++pass)
      for (int r = kStart[pass]; r < rows; r += kStep[pass]) order.push_back(r & 3);
    std::vector<int> codes = {4};
    // Clear before every code keeps the width at 3 bits.
    for (int v : order) codes.push_back(v), codes.push_back(4);
    codes.push_back(5);
    Bytes data;
    std::uint32_t acc = 0;
    int n = 0;
    for (int c : codes) {
      acc |= static_cast<std::uint32_t>(c) << n;
      n += 3;
      while (n >= 8) data.push_back(static_cast<std::uint8_t>(acc)), acc >>= 8, n -= 8;
    }
    if (n) data.push_back(static_cast<std::uint8_t>(acc));
    g.push_back(static_cast<std::uint8_t>(data.size()));
    g.insert(g.end(), data.begin(), data.end());
    g.push_back(0);
    g.push_back(0x3B);
    PlotContext* ctx = reader_context();
    ASSERT_EQ(qqgifrdm(ctx, g.data(), g.size(), 0, 1, rows, 0, 0), 0) << rows;
    const ImageBuffer* m = qqimgmem(ctx);
    static const std::uint8_t kColours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int r = 0; r < rows; ++r) EXPECT_EQ(std::memcmp(&m->rgb[3 * r], kColours[r & 3], 3), 0) << rows << " " << r;
    qqimgget(ctx, nullptr, 0, 0, -1);
  }
}

// A full code table without a clear code (deferred clear) keeps decoding
// with 12-bit codes and adds no entries.
TEST_F(ImageReaders, GifFullTableWithoutClear) {
  // 2-colour image, minimum code size 2: codes start at 3 bits; a long run
  // of literal 1s grows the table to 4096 entries.
  const int w = 64, h = 80;  // 5120 pixels, each sent as a literal code
  Bytes g = {'G', 'I', 'F', '8', '9', 'a', w, 0, h, 0, 0x81, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0,
             0x2C, 0, 0, 0, 0, w, 0, h, 0, 0, 2};
  std::vector<std::pair<int, int>> codes = {{4, 3}};
  int next = 6, width = 3;
  for (int i = 0; i < w * h; ++i) {
    codes.push_back({1, width});
    if (i > 0 && next < 4096) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
  }
  codes.push_back({5, width});
  Bytes data;
  std::uint64_t acc = 0;
  int n = 0;
  for (auto [c, bits] : codes) {
    acc |= static_cast<std::uint64_t>(c) << n;
    n += bits;
    while (n >= 8) data.push_back(static_cast<std::uint8_t>(acc)), acc >>= 8, n -= 8;
  }
  if (n) data.push_back(static_cast<std::uint8_t>(acc));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t k = std::min<std::size_t>(255, data.size() - at);
    g.push_back(static_cast<std::uint8_t>(k));
    g.insert(g.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + k));
  }
  g.push_back(0);
  g.push_back(0x3B);
  PlotContext* ctx = reader_context();
  ASSERT_EQ(qqgifrdm(ctx, g.data(), g.size(), 0, w, h, 0, 0), 0);
  const ImageBuffer* m = qqimgmem(ctx);
  for (int i = 0; i < w * h * 3; ++i) ASSERT_EQ(m->rgb[i], 255) << i;  // colour 1 is white
  qqimgget(ctx, nullptr, 0, 0, -1);
}

// The probe reads OS/2 core headers' 16-bit sizes.
TEST_F(ImageReaders, ProbeReadsOs2Sizes) {
  int w = 0, h = 0;
  EXPECT_EQ(qqftype(nullptr, (kCorpus / "bmp/os2_rgb24_33x5.bmp").c_str(), &w, &h), 3);
  EXPECT_EQ(w, 33);
  EXPECT_EQ(h, 5);
}

}  // namespace
}  // namespace vk::test

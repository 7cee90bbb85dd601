// TIFF writer: the layout's offsets, and libtiff's tiffinfo and PIL as
// readers.
#include <gtest/gtest.h>

#include "imagefiles_support.h"
#include "raster/tiff.h"

namespace vk::test {
namespace {

// Encodes small test images to TIFF in memory and checks the result twice: byte by byte against
// offsets worked out by hand, then through tiffinfo and PIL on a scratch file. The writer's status
// is checked during encoding, so the tests go straight on to the bytes. Directory entries are
// looked up by tag, and the offsets they hold lead to the strip tables, resolutions and pixels.
// The pixels PIL decodes are compared with the source image put through the same colour table. A
// last test gives the writer a sink that is too small.
Bytes encode_tiff(const TestImage& im, const std::int32_t* table, int kind, bool reversed = false, int resolution = 100,
                  int unit = 2) {
  TiffOptions o;
  o.table = table;
  o.kind = kind;
  o.reversed_background = reversed;
  o.resolution = resolution;
  o.resolution_unit = unit;
  int status = 1;
  const Bytes out = capture([&](ImageSink& sink) { return qqtiffencode(im.rows(), o, sink); }, &status);
  EXPECT_EQ(status, 0);
  return out;
}

// The value field of the directory entry with this tag, or -1.
std::int64_t entry_value(const Bytes& tif, unsigned tag, std::uint32_t* count = nullptr) {
  // The directory starts at byte 8 with its 16-bit entry count; entries of 12 bytes follow from
  // byte 10: tag, type, count, value.
  const unsigned n = le16(tif, 8);
  for (unsigned i = 0; i < n; ++i) {
    const std::size_t at = 10 + 12 * i;
    if (le16(tif, at) != tag) continue;
    if (count) *count = le32(tif, at + 4);
    // A single 16-bit value (type 3) fills only the first half of the field. Anything else is read
    // as 32 bits, which for longer data is the offset where it lies: three 16-bit values give
    // their offset, not the first value. The 64-bit result keeps -1 apart from every 32-bit value.
    return le16(tif, at + 2) == 3 && le32(tif, at + 4) == 1 ? le16(tif, at + 8) : le32(tif, at + 8);
  }
  return -1;
}

void expect_tiffinfo_clean(const std::string& path) {
  if (!installed("tiffinfo")) return;
  // The order of the redirections matters: stderr goes to the captured output first, then stdout
  // alone is discarded. With -D the image data is decoded too, not just the directory.
  const CommandResult info = run_command("tiffinfo -D " + quoted(path) + " 2>&1 >/dev/null");
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.output, "") << path;  // libtiff prints warnings on stderr
}

void expect_pil_pixels(const std::string& path, const TestImage& im, const Bytes& rgb) {
  if (!have_pil()) return;
  int w, h;
  Bytes decoded;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(pil_rgb(path, &w, &h, &decoded));
  EXPECT_EQ(w, im.width);
  EXPECT_EQ(h, im.height);
  EXPECT_EQ(decoded, rgb) << path;
}

TEST(TiffWriter, PaletteLayoutOffsets) {
  const auto table = ramp_table();
  const TestImage im = random_image(100, 50, 1, 1);
  const Bytes tif = encode_tiff(im, table.data(), 0);
  EXPECT_EQ(std::string(tif.begin(), tif.begin() + 2), "II");
  EXPECT_EQ(le16(tif, 2), 42u);
  EXPECT_EQ(le32(tif, 4), 8u);
  EXPECT_EQ(le16(tif, 8), 14u);
  const unsigned tags[] = {254, 256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 296, 320};
  // Entries must stand in ascending tag order, as TIFF demands.
  for (unsigned i = 0; i < 14; ++i) EXPECT_EQ(le16(tif, 10 + 12 * i), tags[i]);
  EXPECT_EQ(le32(tif, 178), 0u);  // no next directory
  // 14 entries end at 10 + 168 = 178, and the next-directory field ends at 182. Each row is its
  // own strip, so 50 offsets take 200 bytes up to 382 and 50 sizes reach 582. Two resolutions of 8
  // bytes lead to 598, and the colour map of 3 * 256 * 2 bytes ends at 2134, where the pixels
  // begin.
  EXPECT_EQ(entry_value(tif, 273), 182);
  EXPECT_EQ(entry_value(tif, 279), 382);
  EXPECT_EQ(entry_value(tif, 282), 582);
  EXPECT_EQ(entry_value(tif, 283), 590);
  EXPECT_EQ(entry_value(tif, 320), 598);
  EXPECT_EQ(entry_value(tif, 262), 3);
  EXPECT_EQ(le32(tif, 182), 2134u);
  EXPECT_EQ(le32(tif, 186), 2234u);
  EXPECT_EQ(le32(tif, 382), 100u);
  EXPECT_EQ(le32(tif, 582), 100u);
  EXPECT_EQ(le32(tif, 586), 1u);
  // Colour map: entry 128 of the ramp is red 128 -> 32896, green 127.
  EXPECT_EQ(le16(tif, 598 + 2 * 128), 32896u);
  // Green values follow the 512 bytes of red. Entry 0 has green 255, widened to 16 bits as 255 *
  // 257 = 65535.
  EXPECT_EQ(le16(tif, 598 + 512 + 2 * 0), 65535u);
  EXPECT_EQ(tif.size(), 2134u + 5000);
  EXPECT_EQ(Bytes(tif.begin() + 2134, tif.end()), im.pixels);

  const std::string path = write_file("palette.tif", tif);
  expect_tiffinfo_clean(path);
  expect_pil_pixels(path, im, im.rgb(table.data()));
}

TEST(TiffWriter, RgbLayoutAndResolution) {
  const auto table = ramp_table();
  const TestImage im = random_image(100, 50, 4, 2);
  const Bytes tif = encode_tiff(im, table.data(), 1, false, 300, 3);
  EXPECT_EQ(le16(tif, 8), 13u);
  std::uint32_t count = 0;
  // Three 16-bit depths need six bytes, too many for the value field, so the entry holds their
  // offset.
  EXPECT_EQ(entry_value(tif, 258, &count), 586);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(entry_value(tif, 320), -1);
  EXPECT_EQ(entry_value(tif, 296), 3);
  // With 13 entries the strip offsets start at 170, four bytes after the directory's last entry at
  // 166.
  EXPECT_EQ(le32(tif, 170), 592u);
  EXPECT_EQ((Bytes{tif[586], tif[587], tif[588], tif[589], tif[590], tif[591]}), (Bytes{8, 0, 8, 0, 8, 0}));
  EXPECT_EQ(le32(tif, 570), 300u);
  EXPECT_EQ(le32(tif, 574), 1u);
  // Three bytes a pixel are written, though the source has four channels.
  EXPECT_EQ(tif.size(), 592u + 15000);

  const std::string path = write_file("rgb.tif", tif);
  expect_tiffinfo_clean(path);
  expect_pil_pixels(path, im, im.rgb(table.data()));
  if (installed("tiffinfo")) {
    const std::string text = run_command("tiffinfo " + quoted(path)).output;
    EXPECT_NE(text.find("Resolution: 300, 300 pixels/cm"), std::string::npos) << text;
  }
}

TEST(TiffWriter, BilevelKeepsLightAndDark) {
  std::vector<std::int32_t> table(256, 0);
  table[1] = 0xFFFFFF;  // white
  // Width 10: rows of two bytes. A white cross on black, then the same
  // picture as drawn in black on a white page (reversed background).
  TestImage normal{10, 3, 1, {}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) normal.pixels.push_back((x == 0 || x == 9 || y == 1) ? 1 : 0);
  TestImage reversed = normal;
  // Swaps indices 0 and 1, so black and white change places.
  for (auto& p : reversed.pixels) p ^= 1;
  struct Case {
    const char* name;
    const TestImage* image;
    bool reversed;
    Bytes bits;  // white pixels are 1 bits in both modes
  };
  // Row 0 of the normal image is white at x = 0 and 9: 10000000 01000000, or 0x80 0x40. The six
  // padding bits of the second byte stay 0 in both modes, so the inverted row is 0x7F 0x80 and not
  // 0x7F 0xBF.
  for (const Case& c : {Case{"normal", &normal, false, {0x80, 0x40, 0xFF, 0xC0, 0x80, 0x40}},
                        Case{"reversed", &reversed, true, {0x7F, 0x80, 0x00, 0x00, 0x7F, 0x80}}}) {
    SCOPED_TRACE(c.name);
    const Bytes tif = encode_tiff(*c.image, table.data(), 2, c.reversed);
    EXPECT_EQ(le16(tif, 8), 13u);
    EXPECT_EQ(entry_value(tif, 258), 1);
    EXPECT_EQ(entry_value(tif, 262), 1);
    // Three offsets and three sizes of 4 bytes, then two resolutions of 8 bytes, which puts the
    // pixels at 210.
    const std::size_t data = 170 + 24 + 16;
    EXPECT_EQ(le32(tif, 170), data);
    EXPECT_EQ(le32(tif, 170 + 12), 2u);
    EXPECT_EQ(Bytes(tif.begin() + data, tif.end()), c.bits);
    const std::string path = write_file(std::string("bilevel_") + c.name + ".tif", tif);
    expect_tiffinfo_clean(path);
    expect_pil_pixels(path, *c.image, c.image->rgb(table.data()));
  }
}

TEST(TiffWriter, QuantisedPaletteAndSingleRow) {
  const auto table = ramp_table();
  // Few colours from an RGB page: the quantiser's palette is exact.
  TestImage few = random_image(31, 17, 3, 5, 2);
  // Each channel becomes 0 or 200, so the page has at most eight colours and a palette can hold
  // them all.
  for (auto& b : few.pixels) b *= 200;
  const std::string quantised = write_file("quantised.tif", encode_tiff(few, table.data(), 0));
  expect_tiffinfo_clean(quantised);
  expect_pil_pixels(quantised, few, few.rgb(table.data()));
  // One row: the strip's offset and size stand in the entries themselves.
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    const TestImage row = random_image(9, 1, 1, 6, 2);
    const Bytes tif = encode_tiff(row, table.data(), kind);
    const std::string path = write_file("row" + std::to_string(kind) + ".tif", tif);
    // The row is the end of the file: 9 pixels take 27 bytes as RGB, 2 as bits and 9 as palette
    // indices.
    const std::uint32_t data = static_cast<std::uint32_t>(tif.size() - (kind == 1 ? 27 : kind == 2 ? 2 : 9));
    EXPECT_EQ(entry_value(tif, 273), data);
    expect_tiffinfo_clean(path);
    // Indices 0 and 1 of the ramp are both greens, which a black and white file cannot give back.
    if (kind != 2) expect_pil_pixels(path, row, row.rgb(table.data()));
  }
}

TEST(TiffWriter, SinkFailureIsReported) {
  const auto table = ramp_table();
  TiffOptions o;
  o.table = table.data();
  const TestImage im = random_image(500, 300, 1, 3);
  // The directory alone is longer than the sink's 100 bytes.
  EXPECT_EQ(status_when_full([&](ImageSink& sink) { return qqtiffencode(im.rows(), o, sink); }), -1);
}

}  // namespace
}  // namespace vk::test

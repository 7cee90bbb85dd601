// tiff_layout_test.cpp: wtiff's reading of TIFF files: the layout of our own
// writer's palette, RGB and bilevel files, and the files it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/tiff_layout.h"
#include "imagefiles_support.h"
#include "raster/tiff.h"

namespace vk::test {
namespace {

Bytes encode(const TestImage& im, int kind) {
  const auto table = ramp_table();
  TiffOptions o;
  o.table = table.data();
  o.kind = kind;
  int status = 1;
  Bytes out = capture([&](ImageSink& sink) { return qqtiffencode(im.rows(), o, sink); }, &status);
  EXPECT_EQ(status, 0);
  return out;
}

int layout_of(const Bytes& b, TiffLayout* t) {
  MemorySource s(b.data(), b.size());
  return qqtiffhdr(s, t);
}

Bytes row_of(const Bytes& b, const TiffLayout& t, int y) {
  MemorySource s(b.data(), b.size());
  std::uint64_t at = 0;
  if (!qqtiffrow(s, t, y, &at)) return {};
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + t.row_bytes));
}

TEST(TiffLayout, RowsOfTheWritersThreeKinds) {
  struct Case {
    int kind, channels;
    TiffKind want;
    std::uint64_t row_bytes;
  };
  for (const Case c : {Case{0, 1, TiffKind::kPalette, 37}, Case{1, 3, TiffKind::kRgb, 111},
                       Case{2, 3, TiffKind::kBilevel, 5}}) {
    const TestImage im = random_image(37, 23, c.channels, 7, c.kind == 2 ? 2 : 256);
    const Bytes tif = encode(im, c.kind);
    TiffLayout t;
    ASSERT_EQ(layout_of(tif, &t), 0) << c.kind;
    EXPECT_EQ(t.kind, c.want);
    EXPECT_EQ(t.width, 37);
    EXPECT_EQ(t.height, 23);
    EXPECT_EQ(t.row_bytes, c.row_bytes);
    // Rows lie at the end of the file, one after the other from the top.
    const std::size_t data = tif.size() - 23 * c.row_bytes;
    for (int y : {0, 11, 22})
      EXPECT_EQ(row_of(tif, t, y), Bytes(tif.begin() + static_cast<long>(data + y * c.row_bytes),
                                         tif.begin() + static_cast<long>(data + (y + 1) * c.row_bytes)));
    if (c.kind == 0) {
      EXPECT_EQ(row_of(tif, t, 5), Bytes(im.pixels.begin() + 5 * 37, im.pixels.begin() + 6 * 37));
    }
  }
  // One row: the offset stands in the directory entry itself.
  const Bytes one = encode(random_image(9, 1, 1, 3), 0);
  TiffLayout t;
  ASSERT_EQ(layout_of(one, &t), 0);
  EXPECT_EQ(row_of(one, t, 0), Bytes(one.end() - 9, one.end()));
}

// Checked writes: an edit beyond the copy fails the test. (Plain indexing
// also trips GCC 12's -Wstringop-overflow false positive at -O3, which takes
// the empty case below for the copy being edited.)
void set16(Bytes& b, std::size_t at, unsigned v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
// The position of the value field of a tag in the first directory.
std::size_t value_at(const Bytes& b, unsigned tag) {
  for (unsigned i = 0; i < le16(b, 8); ++i)
    if (le16(b, 10 + 12 * i) == tag) return 10 + 12 * i + 8;
  return 0;
}

TEST(TiffLayout, RefusedFiles) {
  const Bytes good = encode(random_image(20, 10, 3, 5), 1);
  const std::size_t strips = value_at(good, 273);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  auto changed = [&](const char* what, auto&& edit) {
    Bytes b = good;
    edit(b);
    cases.push_back({what, b});
  };
  changed("big-endian", [](Bytes& b) { b[0] = b[1] = 'M'; });
  changed("not 42", [](Bytes& b) { set16(b, 2, 43); });
  changed("directory beyond the end", [](Bytes& b) { set32(b, 4, 0xFFFFFFF0u); });
  changed("twelve entries", [](Bytes& b) { set16(b, 8, 12); });
  changed("a second directory", [](Bytes& b) { set32(b, 10 + 12 * 13, 8); });
  changed("compressed", [&](Bytes& b) { set16(b, value_at(b, 259), 5); });
  changed("width zero", [&](Bytes& b) { set32(b, value_at(b, 256), 0); });
  changed("huge height", [&](Bytes& b) { set32(b, value_at(b, 257), 0x7FFFFFFF); });
  changed("strip offsets beyond the end", [&](Bytes& b) { set32(b, strips, 0xFFFFFF00u); });
  changed("cut in the directory", [](Bytes& b) { b.resize(40); });
  cases.push_back({"empty", {}});
  for (const Case& c : cases) {
    TiffLayout t;
    EXPECT_EQ(layout_of(c.bytes, &t), 56) << c.what;
  }
  // A file cut inside its rows: the directory holds, the lost rows are not
  // handed out.
  Bytes cut = good;
  cut.resize(good.size() - 60);
  TiffLayout t;
  ASSERT_EQ(layout_of(cut, &t), 0);
  EXPECT_FALSE(row_of(cut, t, 0).empty());
  EXPECT_TRUE(row_of(cut, t, 9).empty());
}

}  // namespace
}  // namespace vk::test

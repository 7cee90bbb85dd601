// tiff_layout.cpp: the header and first directory of a TIFF file of the
// library's own writer. Every offset and size is checked in 64 bits against
// the file's length before it is used.
#include "device/tiff_layout.h"

#include <cstring>

namespace vk {

bool MemorySource::read(std::uint64_t offset, void* buffer, std::size_t n) {
  // Comparing with the remainder avoids the sum offset + n, which could wrap. With 100 bytes,
  // offset 90 and n = 20 fail because 20 > 10.
  if (offset > n_ || n > n_ - offset) return false;
  std::memcpy(buffer, bytes_ + offset, n);
  return true;
}

namespace {

constexpr int kBad = 56;
enum : unsigned { kShort = 3, kLong = 4 };

unsigned u16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t u32(const std::uint8_t* p) {
  // The top byte is widened to unsigned before the shift, so that a value of 128 or more doesn't
  // reach the sign bit of an int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The given flag tells an absent tag from one whose value is 0.
struct Entry {
  unsigned type = 0;
  std::uint32_t count = 0;
  std::uint32_t value = 0;  // the value itself when it fits, else its offset
  bool given = false;
};

// A value of one SHORT or LONG entry.
bool single(const Entry& e, std::uint32_t* v) {
  if (!e.given || e.count != 1 || (e.type != kShort && e.type != kLong)) return false;
  *v = e.value;
  return true;
}

bool fits(const ByteSource& s, std::uint64_t at, std::uint64_t n) { return at <= s.size() && n <= s.size() - at; }

}  // namespace

// Returns 0 or kBad. The result is built in a local and copied at the end, so a refused file
// leaves *layout unchanged.
int qqtiffhdr(ByteSource& source, TiffLayout* layout) {
  std::uint8_t head[8];
  if (!source.read(0, head, 8) || head[0] != 'I' || head[1] != 'I' || u16(head + 2) != 42) return kBad;
  const std::uint64_t dir = u32(head + 4);
  std::uint8_t count_bytes[2];
  if (!source.read(dir, count_bytes, 2)) return kBad;
  const unsigned n = u16(count_bytes);
  // This check also bounds the read below: the buffer holds 14 entries of 12 bytes.
  if (n != 10 && n != 11 && n != 13 && n != 14) return kBad;
  std::uint8_t entries[14 * 12];
  std::uint8_t next[4];
  // The offset of a next directory must be 0, so a file with several images is refused.
  if (!source.read(dir + 2, entries, 12 * n) || !source.read(dir + 2 + 12 * n, next, 4) || u32(next) != 0)
    return kBad;

  Entry width, height, bits, compression, photometric, offsets, samples, rows, counts, map;
  for (unsigned i = 0; i < n; ++i) {
    const std::uint8_t* p = entries + 12 * i;
    Entry e;
    e.type = u16(p + 2);
    e.count = u32(p + 4);
    // A SHORT that fits stands in the first two bytes of the four-byte field, so the other two are
    // ignored. With a count of 2 only the first value is kept.
    e.value = e.type == kShort && e.count <= 2 ? u16(p + 8) : u32(p + 8);
    e.given = true;
    switch (u16(p)) {
      case 256: width = e; break;
      case 257: height = e; break;
      case 258: bits = e; break;
      case 259: compression = e; break;
      case 262: photometric = e; break;
      case 273: offsets = e; break;
      case 277: samples = e; break;
      case 278: rows = e; break;
      case 279: counts = e; break;
      case 320: map = e; break;
      default: break;
    }
  }

  // Samples and rows per strip count as 1 when their entries are absent.
  std::uint32_t w, h, c, ph, spp = 1, rps = 1;
  if (!single(width, &w) || !single(height, &h) || !single(compression, &c) || !single(photometric, &ph))
    return kBad;
  if (w < 1 || h < 1 || w > kTiffMaxSide || h > kTiffMaxSide || c != 1) return kBad;
  if (samples.given && !single(samples, &spp)) return kBad;
  if (rows.given && !single(rows, &rps)) return kBad;
  // An image of a single row may state more rows per strip, since it still has just one strip.
  if (rps != 1 && !(h == 1 && rps >= 1)) return kBad;  // one strip a row
  if (!offsets.given || !counts.given || offsets.count != h || counts.count != h) return kBad;
  if (offsets.type != kShort && offsets.type != kLong) return kBad;

  TiffLayout t;
  t.width = static_cast<int>(w);
  t.height = static_cast<int>(h);
  if (ph == 2 && spp == 3) {
    // three 8-bit samples: the bits-per-sample entry points at 8, 8, 8
    std::uint8_t b[6];
    if (!bits.given || bits.count != 3 || bits.type != kShort || !source.read(bits.value, b, 6) ||
        u16(b) != 8 || u16(b + 2) != 8 || u16(b + 4) != 8)
      return kBad;
    t.kind = TiffKind::kRgb;
    t.row_bytes = 3ull * w;
  } else if (ph == 3 && spp == 1) {
    std::uint32_t b;
    // The map is 768 SHORT values, 1536 bytes, and must lie wholly inside the file.
    if (!single(bits, &b) || b != 8 || !map.given || map.type != kShort || map.count != 768 ||
        !fits(source, map.value, 1536))
      return kBad;
    t.kind = TiffKind::kPalette;
    t.row_bytes = w;
    t.colour_map_at = map.value;
  } else if ((ph == 0 || ph == 1) && spp == 1) {
    std::uint32_t b;
    if (!single(bits, &b) || b != 1) return kBad;
    t.kind = TiffKind::kBilevel;
    t.white_is_zero = ph == 0;
    // Bits are rounded up to whole bytes: a width of 10 takes 17 / 8 = 2.
    t.row_bytes = (static_cast<std::uint64_t>(w) + 7) / 8;
  } else {
    return kBad;
  }
  t.offsets_long = offsets.type == kLong;
  if (!t.offsets_long && h == 2) return kBad;  // two 16-bit offsets would stand in the entry
  // With one row the entry holds the strip's offset itself; otherwise it points to a table with
  // one offset per row, whose full extent is checked here.
  if (h == 1) {
    t.first_offset = offsets.value;
  } else {
    t.offsets_at = offsets.value;
    if (!fits(source, t.offsets_at, static_cast<std::uint64_t>(h) * (t.offsets_long ? 4 : 2))) return kBad;
  }
  *layout = t;
  return 0;
}

// On false *offset is left unchanged. With long offsets, row 5 is looked up at offsets_at + 20.
bool qqtiffrow(ByteSource& source, const TiffLayout& t, int y, std::uint64_t* offset) {
  if (y < 0 || y >= t.height) return false;
  std::uint64_t at = t.first_offset;
  if (t.height > 1) {
    std::uint8_t b[4] = {};
    const std::size_t size = t.offsets_long ? 4 : 2;
    if (!source.read(t.offsets_at + static_cast<std::uint64_t>(y) * size, b, size)) return false;
    at = t.offsets_long ? u32(b) : u16(b);
  }
  // The strip offsets come from the file and were not checked with the header, so each row is
  // tested here before its row_bytes are read.
  if (!fits(source, at, t.row_bytes)) return false;
  *offset = at;
  return true;
}

}  // namespace vk

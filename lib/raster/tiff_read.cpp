// tiff_read.cpp: the TIFF reader. The first image of a file in either byte
// order: strips or tiles, uncompressed, LZW or PackBits, the horizontal
// predictor, grey, RGB and palette samples of 1 to 16 bits, 32-bit integer
// and floating-point samples (scaled to their own value range), and the
// uncompressed kind with five 16-bit samples a pixel. A second entry reads
// that kind's samples straight into an array of 16-bit values.
//
// Every count, offset and size from the file is checked in 64 bits against
// the file's length and the computed layout before anything is read or
// allocated.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "raster/image_memory.h"
#include "raster/tiff_read.h"

namespace vk {
namespace {

enum Tag : unsigned {
  kWidth = 256,
  kHeight = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kPlanar = 284,
  kPredictor = 317,
  kColorMap = 320,
  kTileWidth = 322,
  kTileLength = 323,
  kTileOffsets = 324,
  kTileByteCounts = 325,
  kSampleFormat = 339,
};

enum : unsigned { kNone = 1, kLzw = 5, kPackBits = 32773 };
enum : unsigned { kWhiteIsZero = 0, kBlackIsZero = 1, kRgb = 2, kPalette = 3 };

// Lists longer than this are not taken (a strip or tile per row of the
// largest image is far fewer).
constexpr std::uint64_t kMaxList = std::uint64_t{1} << 24;

// Bytes of one value of a field type; 0 for unknown types.
unsigned type_size(unsigned type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                   // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4; // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: return 8;         // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
  }
}

struct Tiff {
  ImageFile& f;
  bool big = false;
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint32_t> bits;     // one value a sample
  std::vector<std::uint32_t> formats;  // one value a sample
  std::uint32_t samples = 1;
  std::uint32_t compression = kNone;
  std::int64_t photometric = -1;
  std::uint32_t planar = 1;
  std::uint32_t predictor = 1;
  std::int64_t rows_per_strip = -1;
  std::vector<std::uint32_t> strip_offsets, strip_counts;
  bool strip_counts_given = false;
  std::uint32_t tile_width = 0, tile_length = 0;
  bool tiled = false;
  std::vector<std::uint32_t> tile_offsets, tile_counts;
  std::vector<std::uint8_t> map;  // all red, then all green, then all blue
  std::uint32_t map_entries = 0;
  bool map_given = false;
  // Derived.
  std::uint32_t sample_bits = 0;  // bits of each sample
  std::uint64_t pixel_bits = 0;
  bool floating = false;
  float smallest = 0, largest = 0;
  bool bad_index = false;

  explicit Tiff(ImageFile& file) : f(file) {}

  std::uint32_t u16(const std::uint8_t* p) const { return big ? (p[0] << 8 | p[1]) : (p[0] | p[1] << 8); }
  std::uint32_t u32(const std::uint8_t* p) const {
    return big ? (std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3])
               : (p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24);
  }
  // Row bytes of a span of n pixels.
  std::uint64_t span_bytes(std::uint64_t n) const { return (n * pixel_bits + 7) / 8; }
};

// The values of one directory entry as 32-bit numbers: BYTE values as
// bytes, SHORT as 16 bits, the rest as 32 bits; up to four bytes stand in
// the entry itself. -3 when the list does not lie in the file.
int entry_values(Tiff& t, const std::uint8_t* e, std::vector<std::uint32_t>* out) {
  const unsigned type = t.u16(e + 2);
  const std::uint64_t count = t.u32(e + 4);
  const unsigned size = type_size(type);
  if (size == 0 || size == 8) return kImageSyntax;  // no integer values
  if (count > kMaxList) return kImageSyntax;
  out->clear();
  if (count == 0) return kImageOk;
  const std::uint64_t bytes = count * size;
  const std::int64_t at = t.u32(e + 8);
  if (bytes > 4 && (bytes > static_cast<std::uint64_t>(t.f.size()) || at > t.f.size() - static_cast<std::int64_t>(bytes)))
    return kImageSyntax;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(bytes));
  if (bytes <= 4)
    std::memcpy(raw.data(), e + 8, static_cast<std::size_t>(bytes));
  else if (!t.f.seek(at) || t.f.read(raw.data(), raw.size()) != raw.size())
    return kImageSyntax;
  out->resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < out->size(); ++i) {
    const std::uint8_t* p = raw.data() + size * i;
    (*out)[i] = size == 1 ? p[0] : size == 2 ? t.u16(p) : t.u32(p);
  }
  return kImageOk;
}

// One value of an entry (the first of its list).
int entry_value(Tiff& t, const std::uint8_t* e, std::uint32_t* v) {
  std::vector<std::uint32_t> values;
  const int s = entry_values(t, e, &values);
  if (s != kImageOk) return s;
  if (values.empty()) return kImageSyntax;
  *v = values[0];
  return kImageOk;
}

// Every value of a per-sample list must be the same.
bool uniform(const std::vector<std::uint32_t>& v) {
  return std::all_of(v.begin(), v.end(), [&](std::uint32_t x) { return x == v[0]; });
}

// The header and the first directory, then the checks of what the reader
// can decode. The five-sample kind asks for its own checks.
int read_directory(Tiff& t, bool five_samples) {
  std::uint8_t head[8];
  if (t.f.read(head, 8) != 8) return kImageSyntax;
  if (five_samples && !((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M')))
    return kImageSyntax;
  t.big = head[0] != 'I';
  if (t.u16(head + 2) != 42) return kImageSyntax;
  std::uint8_t count_bytes[2];
  if (!t.f.seek(t.u32(head + 4)) || t.f.read(count_bytes, 2) != 2) return kImageSyntax;
  const std::uint32_t n = t.u16(count_bytes);
  if (n == 0 || 12ll * n > t.f.left()) return kImageSyntax;
  std::vector<std::uint8_t> dir(12 * static_cast<std::size_t>(n));
  if (t.f.read(dir.data(), dir.size()) != dir.size()) return kImageSyntax;

  bool have_width = false, have_height = false;
  std::vector<std::uint32_t> map16;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* e = dir.data() + 12 * i;
    std::uint32_t v = 0;
    int s = kImageOk;
    switch (t.u16(e)) {
      case kWidth: s = entry_value(t, e, &t.width), have_width = true; break;
      case kHeight: s = entry_value(t, e, &t.height), have_height = true; break;
      case kBitsPerSample: s = entry_values(t, e, &t.bits); break;
      case kCompression: s = entry_value(t, e, &t.compression); break;
      case kPhotometric: s = entry_value(t, e, &v), t.photometric = v; break;
      case kStripOffsets: s = entry_values(t, e, &t.strip_offsets); break;
      case kSamplesPerPixel: s = entry_value(t, e, &t.samples); break;
      case kRowsPerStrip: s = entry_value(t, e, &v), t.rows_per_strip = v; break;
      case kStripByteCounts: s = entry_values(t, e, &t.strip_counts), t.strip_counts_given = true; break;
      case kPlanar: s = entry_value(t, e, &t.planar); break;
      case kPredictor: s = entry_value(t, e, &t.predictor); break;
      case kColorMap: s = entry_values(t, e, &map16), t.map_given = true; break;
      case kTileWidth: s = entry_value(t, e, &t.tile_width), t.tiled = true; break;
      case kTileLength: s = entry_value(t, e, &t.tile_length), t.tiled = true; break;
      case kTileOffsets: s = entry_values(t, e, &t.tile_offsets), t.tiled = true; break;
      case kTileByteCounts: s = entry_values(t, e, &t.tile_counts); break;
      case kSampleFormat: s = entry_values(t, e, &t.formats); break;
      default: break;
    }
    if (s != kImageOk) return s;
  }
  if (!have_width || !have_height || t.width == 0 || t.height == 0) return kImageSyntax;
  if (t.photometric < 0) return kImageUnsupported;

  // Samples: 1, 3 or 5, their bits and formats the same for each.
  const std::uint32_t spp = t.samples;
  if (spp != 1 && spp != 3 && spp != 5) return kImageUnsupported;
  if (t.bits.empty()) t.bits.assign(1, 1);
  if (t.formats.empty()) t.formats.assign(1, 1);
  if (!uniform(t.bits) || !uniform(t.formats)) return kImageUnsupported;
  t.sample_bits = t.bits[0];
  const std::uint32_t b = t.sample_bits;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 32) return kImageUnsupported;
  if (t.formats[0] != 1 && t.formats[0] != 3) return kImageUnsupported;
  t.floating = t.formats[0] == 3;
  if (t.floating && b != 32) return kImageUnsupported;
  if (b == 32 && spp > 1 && !t.floating) return kImageUnsupported;
  t.pixel_bits = static_cast<std::uint64_t>(b) * spp;

  if (t.compression != kNone && t.compression != kLzw && t.compression != kPackBits) return kImageUnsupported;
  if (t.planar != 1) return kImageUnsupported;
  if (t.predictor != 1 && !(t.predictor == 2 && b == 8)) return kImageUnsupported;
  // The photometric kind must agree with the samples.
  switch (t.photometric) {
    case kWhiteIsZero:
    case kBlackIsZero:
      if (spp == 3) return kImageUnsupported;
      if (spp == 5 && (t.photometric != kBlackIsZero || b != 16 || t.compression != kNone)) return kImageUnsupported;
      break;
    case kRgb:
      if (spp != 3) return kImageUnsupported;
      break;
    case kPalette:
      if (spp != 1 || b > 8 || t.floating) return kImageUnsupported;
      break;
    default:
      return kImageUnsupported;
  }
  if (five_samples && spp != 5) return kImageUnsupported;

  if (t.photometric == kPalette) {
    // Every entry needs its red, green and blue value.
    if (!t.map_given || map16.size() < 3 || map16.size() % 3 != 0) return kImageSyntax;
    t.map_entries = static_cast<std::uint32_t>(std::min<std::size_t>(map16.size() / 3, 256));
    const std::size_t n3 = map16.size() / 3;
    t.map.resize(3 * 256);
    for (std::uint32_t c = 0; c < 3; ++c)
      for (std::uint32_t k = 0; k < t.map_entries; ++k) t.map[256 * c + k] = static_cast<std::uint8_t>(map16[c * n3 + k] >> 8);
  }

  if (t.tiled) {
    if (t.tile_width == 0 || t.tile_length == 0) return kImageSyntax;
    if (!qqimgfits(t.tile_width, t.tile_length)) return kImageNoMemory;
    const std::uint64_t across = (std::uint64_t{t.width} + t.tile_width - 1) / t.tile_width;
    const std::uint64_t down = (std::uint64_t{t.height} + t.tile_length - 1) / t.tile_length;
    const std::uint64_t tiles = across * down;
    if (t.tile_offsets.size() < tiles || t.tile_counts.size() < tiles) return kImageSyntax;
    t.tile_offsets.resize(static_cast<std::size_t>(tiles));
    t.tile_counts.resize(static_cast<std::size_t>(tiles));
    return kImageOk;
  }
  if (t.rows_per_strip <= 0 || t.rows_per_strip > t.height) t.rows_per_strip = t.height;
  const std::uint64_t strips = (std::uint64_t{t.height} + t.rows_per_strip - 1) / t.rows_per_strip;
  if (t.strip_offsets.size() < strips) return kImageSyntax;
  t.strip_offsets.resize(static_cast<std::size_t>(strips));
  if (!t.strip_counts_given) {
    // Only uncompressed data tell their own sizes.
    if (t.compression != kNone) return kImageSyntax;
    t.strip_counts.resize(static_cast<std::size_t>(strips));
    for (std::uint64_t s = 0; s < strips; ++s) {
      const std::uint64_t rows = std::min<std::uint64_t>(t.rows_per_strip, t.height - s * t.rows_per_strip);
      t.strip_counts[s] = static_cast<std::uint32_t>(std::min<std::uint64_t>(rows * t.span_bytes(t.width), 0xFFFFFFFFu));
    }
  }
  if (t.strip_counts.size() < strips) return kImageSyntax;
  t.strip_counts.resize(static_cast<std::size_t>(strips));
  return kImageOk;
}

// ---- decompressors ----

// MSB-first codes of 9 to 12 bits; 256 clears the table, 257 ends. Returns
// the bytes written, or -12 when the output, a string or the table would
// pass its bounds or a code lies beyond the next free one.
std::int64_t lzw_decode(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t cap) {
  constexpr int kTable = 4096;
  std::uint16_t prefix[kTable];
  std::uint8_t suffix[kTable], first[kTable];
  std::uint16_t length[kTable];
  for (int i = 0; i < 256; ++i) prefix[i] = 0, suffix[i] = first[i] = static_cast<std::uint8_t>(i), length[i] = 1;
  int next = 258, width = 9, previous = -1;
  std::uint64_t bitpos = 0;
  const std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
  std::size_t o = 0;
  while (bitpos + width <= bits) {
    int code = 0;
    for (int k = 0; k < width; ++k, ++bitpos) code = code << 1 | ((in[bitpos >> 3] >> (7 - (bitpos & 7))) & 1);
    if (code == 257) break;
    if (code == 256) {
      next = 258, width = 9, previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > 255) return kImageOverflow;
      if (o >= cap) return kImageOverflow;
      out[o++] = static_cast<std::uint8_t>(code);
      previous = code;
      continue;
    }
    if (code > next) return kImageOverflow;
    if (next >= kTable) return kImageOverflow;
    // The new entry: the previous string and the first byte of this one.
    const std::uint8_t lead = code < next ? first[code] : first[previous];
    if (length[previous] + 1 > kTable) return kImageOverflow;
    prefix[next] = static_cast<std::uint16_t>(previous);
    suffix[next] = lead;
    first[next] = first[previous];
    length[next] = static_cast<std::uint16_t>(length[previous] + 1);
    ++next;
    // Write the string of code from its end.
    const std::size_t len = length[code];
    if (len > cap - o) return kImageOverflow;
    int c = code;
    for (std::size_t k = len; k-- > 0;) {
      out[o + k] = suffix[c];
      c = prefix[c];
    }
    o += len;
    previous = code;
    if (next >= (1 << width) - 1 && width < 12) ++width;
  }
  return static_cast<std::int64_t>(o);
}

std::int64_t packbits_decode(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t cap) {
  std::size_t i = 0, o = 0;
  while (i < n) {
    const int h = static_cast<std::int8_t>(in[i++]);
    if (h >= 0) {
      const std::size_t run = static_cast<std::size_t>(h) + 1;
      if (run > n - i || run > cap - o) return kImageOverflow;
      std::memcpy(out + o, in + i, run);
      i += run, o += run;
    } else if (h != -128) {
      if (i >= n) break;
      const std::size_t run = static_cast<std::size_t>(1 - h);
      if (run > cap - o) return kImageOverflow;
      std::memset(out + o, in[i++], run);
      o += run;
    }
  }
  return static_cast<std::int64_t>(o);
}

// ---- blocks: strips and tiles ----

// One strip or tile: where it lies in the file and in the image.
struct Block {
  std::uint32_t offset, count;
  std::uint32_t column, row;         // image position of its top left pixel
  std::uint32_t width, rows;         // its pixels across and rows
};

std::size_t block_count(const Tiff& t) { return t.tiled ? t.tile_offsets.size() : t.strip_offsets.size(); }

Block block_at(const Tiff& t, std::size_t i) {
  Block b{};
  if (t.tiled) {
    const std::uint64_t across = (std::uint64_t{t.width} + t.tile_width - 1) / t.tile_width;
    b.offset = t.tile_offsets[i], b.count = t.tile_counts[i];
    b.column = static_cast<std::uint32_t>(i % across * t.tile_width);
    b.row = static_cast<std::uint32_t>(i / across * t.tile_length);
    b.width = t.tile_width, b.rows = t.tile_length;
  } else {
    b.offset = t.strip_offsets[i], b.count = t.strip_counts[i];
    b.column = 0, b.row = static_cast<std::uint32_t>(i * t.rows_per_strip);
    b.width = t.width, b.rows = static_cast<std::uint32_t>(t.rows_per_strip);
  }
  return b;
}

// The most bytes that count bytes of compressed data can decode to: an
// LZW code takes at least 9 bits and its string is at most one byte longer
// than the codes before it since the last clear (and at most 4096 bytes); a
// PackBits pair gives at most 128 bytes.
std::uint64_t most_output(const Tiff& t, std::uint64_t count) {
  if (t.compression == kNone) return count;
  if (t.compression == kPackBits) return 64 * count + 128;
  return lzw_most_output(count * 8 / 9 + 1);
}

// Bytes a block must decode to: its rows inside the image, whole.
std::uint64_t bytes_needed(const Tiff& t, const Block& b) {
  const std::uint64_t rows = std::min<std::uint64_t>(b.rows, t.height - std::min<std::uint64_t>(t.height, b.row));
  return rows * t.span_bytes(b.width);
}

// Buffers of the block decoder, sized once for the largest block. Before
// anything is allocated, every block must be able to fill its rows inside
// the image: compressed data by the most their bytes can decode to,
// uncompressed rows by lying in the file (a byte count too small for them
// is passed over, the rows read all the same). A block that cannot, or
// that decodes short, gives -12.
struct Decoder {
  Tiff& t;
  std::vector<std::uint8_t> raw;    // the block's bytes from the file
  std::vector<std::uint8_t> data;   // the block's rows, decompressed
  std::vector<std::uint8_t> zeros;  // a row of a block beyond data
  std::size_t row_bytes = 0;

  explicit Decoder(Tiff& tiff) : t(tiff) {}

  int prepare() {
    std::uint64_t largest = 0, most = 0;
    const std::uint64_t file = static_cast<std::uint64_t>(t.f.size());
    for (std::size_t i = 0; i < block_count(t); ++i) {
      const Block b = block_at(t, i);
      // A block must lie in the file before anything is read.
      if (b.offset > file || b.count > file - b.offset) return kImageSyntax;
      const std::uint64_t need = bytes_needed(t, b);
      if (t.compression == kNone) {
        if (need > file - b.offset) return kImageOverflow;
        most = std::max(most, std::max<std::uint64_t>(b.count, need));
      } else {
        const std::uint64_t can = most_output(t, b.count);
        if (can < need) return kImageOverflow;
        most = std::max(most, can);
      }
      largest = std::max<std::uint64_t>(largest, b.count);
    }
    const Block b0 = block_at(t, 0);
    const std::uint64_t row = t.span_bytes(b0.width);
    const std::uint64_t rows = std::min<std::uint64_t>(b0.rows, (most + row - 1) / row);
    row_bytes = static_cast<std::size_t>(row);
    try {
      raw.resize(static_cast<std::size_t>(t.compression == kNone ? 0 : largest));
      data.resize(static_cast<std::size_t>(rows * row));
      zeros.resize(row_bytes);
    } catch (const std::bad_alloc&) {
      return kImageNoMemory;
    }
    return kImageOk;
  }

  // Row r of the block decoded last.
  const std::uint8_t* row(std::size_t r) const {
    return (r + 1) * row_bytes <= data.size() ? data.data() + r * row_bytes : zeros.data();
  }

  // Reads and decompresses block i into data; what the block has beyond
  // its rows inside the image and does not give is zero.
  int decode(std::size_t i) {
    const Block b = block_at(t, i);
    const std::size_t cap = data.size();
    const std::uint64_t need = bytes_needed(t, b);
    std::int64_t got;
    if (!t.f.seek(b.offset)) return kImageSyntax;
    if (t.compression == kNone) {
      const std::uint64_t want = std::min<std::uint64_t>(cap, std::max<std::uint64_t>(b.count, need));
      got = static_cast<std::int64_t>(t.f.read(data.data(), static_cast<std::size_t>(want)));
    } else {
      if (t.f.read(raw.data(), b.count) != b.count) return kImageSyntax;
      got = t.compression == kLzw ? lzw_decode(raw.data(), b.count, data.data(), cap)
                                  : packbits_decode(raw.data(), b.count, data.data(), cap);
      if (got < 0) return static_cast<int>(got);
    }
    if (static_cast<std::uint64_t>(got) < need) return kImageOverflow;
    std::memset(data.data() + got, 0, cap - static_cast<std::size_t>(got));
    if (t.predictor == 2) {
      // Differences within each row: every byte adds the one a pixel back.
      const std::size_t step = t.samples;
      for (std::size_t r = 0; (r + 1) * row_bytes <= cap; ++r) {
        std::uint8_t* p = data.data() + r * row_bytes;
        for (std::size_t k = step; k < row_bytes; ++k) p[k] = static_cast<std::uint8_t>(p[k] + p[k - step]);
      }
    }
    return kImageOk;
  }
};

float float_sample(const Tiff& t, const std::uint8_t* p) {
  const std::uint32_t v = t.u32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Sample k of a row (bits of 1 to 16 bits: MSB first within bytes; 16 and
// 32 bits in the file's byte order), as its high byte.
std::uint8_t sample8(const Tiff& t, const std::uint8_t* row, std::uint64_t k) {
  switch (t.sample_bits) {
    case 1: return ((row[k >> 3] >> (7 - (k & 7))) & 1) ? 255 : 0;
    case 2: return static_cast<std::uint8_t>(((row[k >> 2] >> (6 - 2 * (k & 3))) & 3) * 85);
    case 4: return static_cast<std::uint8_t>(((row[k >> 1] >> (k & 1 ? 0 : 4)) & 15) * 17);
    case 8: return row[k];
    case 16: return static_cast<std::uint8_t>(t.u16(row + 2 * k) >> 8);
    default: return static_cast<std::uint8_t>(t.u32(row + 4 * k) >> 24);
  }
}

// Raw index k of a palette row.
std::uint32_t index_at(const Tiff& t, const std::uint8_t* row, std::uint64_t k) {
  switch (t.sample_bits) {
    case 1: return (row[k >> 3] >> (7 - (k & 7))) & 1;
    case 2: return (row[k >> 2] >> (6 - 2 * (k & 3))) & 3;
    case 4: return (row[k >> 1] >> (k & 1 ? 0 : 4)) & 15;
    default: return row[k];
  }
}

// A floating-point sample scaled to 0..255 by the image's value range;
// no range (all samples equal) gives 0, NaN gives 0, infinities the ends.
std::uint8_t scaled(const Tiff& t, float v) {
  if (std::isnan(v)) return 0;
  const double range = static_cast<double>(t.largest) - t.smallest;
  if (!(range > 0)) return 0;
  const double s = (static_cast<double>(v) - t.smallest) * 255.0 / range + 0.5;
  return s <= 0 ? 0 : s >= 255 ? 255 : static_cast<std::uint8_t>(s);
}

// n pixels of a row from pixel `from` to red, green and blue bytes.
void convert_row(Tiff& t, const std::uint8_t* row, std::uint32_t from, std::uint32_t n, std::uint8_t* rgb) {
  const std::uint32_t spp = t.samples;
  const bool invert = t.photometric == kWhiteIsZero;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint64_t k = static_cast<std::uint64_t>(from + i) * spp;
    std::uint8_t* o = rgb + 3 * static_cast<std::size_t>(i);
    if (t.photometric == kPalette) {
      std::uint32_t index = index_at(t, row, k);
      if (index >= t.map_entries) index = 0, t.bad_index = true;
      o[0] = t.map[index], o[1] = t.map[256 + index], o[2] = t.map[512 + index];
      continue;
    }
    if (t.floating) {
      for (std::uint32_t c = 0; c < 3; ++c) o[c] = scaled(t, float_sample(t, row + 4 * (k + (spp == 3 ? c : 0))));
    } else if (spp == 3) {
      for (std::uint32_t c = 0; c < 3; ++c) o[c] = sample8(t, row, k + c);
    } else if (spp == 5) {
      // The five-sample kind shows its third, second and first samples.
      for (std::uint32_t c = 0; c < 3; ++c) o[c] = sample8(t, row, k + 2 - c);
    } else {
      o[0] = o[1] = o[2] = sample8(t, row, k);
    }
    if (invert)
      for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(255 - o[c]);
  }
}

// The value range of a floating-point image: a first pass over every block.
int value_range(Tiff& t, Decoder& d) {
  bool any = false;
  float lo = 0, hi = 0;
  const std::uint64_t per_pixel = t.samples == 3 ? 3 : 1;
  for (std::size_t i = 0; i < block_count(t); ++i) {
    if (const int s = d.decode(i); s != kImageOk) return s;
    const Block b = block_at(t, i);
    const std::uint32_t across = std::min(b.width, t.width - std::min(t.width, b.column));
    for (std::uint32_t r = 0; r < b.rows && std::uint64_t{b.row} + r < t.height; ++r) {
      const std::uint8_t* p = d.row(r);
      for (std::uint64_t k = 0; k < across * per_pixel; ++k) {
        const float v = float_sample(t, p + 4 * k);
        if (!std::isfinite(v)) continue;
        if (!any) lo = hi = v, any = true;
        lo = std::min(lo, v), hi = std::max(hi, v);
      }
    }
  }
  t.smallest = lo, t.largest = hi;
  return kImageOk;
}

int read_image(Tiff& t, ImageRows& out) {
  if (const int s = read_directory(t, false); s != kImageOk) return s;
  if (!qqimgfits(t.width, t.height)) return kImageNoMemory;
  Decoder d(t);
  if (const int s = d.prepare(); s != kImageOk) return s;
  if (t.floating)
    if (const int s = value_range(t, d); s != kImageOk) return s;
  if (const int s = out.begin(static_cast<int>(t.width), static_cast<int>(t.height), false); s != kImageOk) return s;
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(std::min(t.width, block_at(t, 0).width)));
  for (std::size_t i = 0; i < block_count(t); ++i) {
    if (const int s = d.decode(i); s != kImageOk) return s;
    const Block b = block_at(t, i);
    if (b.column >= t.width) continue;
    const std::uint32_t across = std::min(b.width, t.width - b.column);
    for (std::uint32_t r = 0; r < b.rows && std::uint64_t{b.row} + r < t.height; ++r) {
      if (!out.visible(static_cast<int>(b.row + r))) continue;
      convert_row(t, d.row(r), 0, across, rgb.data());
      out.put(static_cast<int>(b.row + r), static_cast<int>(b.column), rgb.data(), nullptr, static_cast<int>(across));
    }
  }
  return t.bad_index ? kImageBadIndex : kImageOk;
}

// The five-sample kind straight into the caller's array.
int read_five(Tiff& t, std::int16_t* values, std::int64_t nmax, int mode) {
  if (const int s = read_directory(t, true); s != kImageOk) return s;
  if (t.tiled) return kImageUnsupported;
  const std::int64_t p = static_cast<std::int64_t>(t.width) * t.height;
  const std::int64_t need = mode == -1 ? (3 * p + 1) / 2 : mode == 0 ? 5 * p : p;
  if (need > std::numeric_limits<int>::max()) return kImageOverflow;
  if (nmax != 0 && nmax < need) return kImageOverflow;
  if (!values || nmax == 0) return static_cast<int>(need);  // a size query
  Decoder d(t);
  if (const int s = d.prepare(); s != kImageOk) return s;
  auto* bytes = reinterpret_cast<std::uint8_t*>(values);
  std::memset(bytes, 0, 2 * static_cast<std::size_t>(need));
  for (std::size_t i = 0; i < block_count(t); ++i) {
    if (const int s = d.decode(i); s != kImageOk) return s;
    const Block b = block_at(t, i);
    const std::int64_t first = static_cast<std::int64_t>(b.row) * t.width;
    // The block's pixels inside the image, all decoded.
    const std::int64_t n = std::min<std::int64_t>({static_cast<std::int64_t>(b.rows) * t.width, p - first,
                                                   static_cast<std::int64_t>(d.data.size() / 10)});
    for (std::int64_t k = 0; k < n; ++k) {
      const std::uint8_t* s = d.data.data() + 10 * k;
      const std::int64_t at = first + k;
      if (mode == -1) {
        for (int c = 0; c < 3; ++c) bytes[3 * at + c] = static_cast<std::uint8_t>(t.u16(s + 2 * (2 - c)) >> 8);
      } else if (mode == 0) {
        for (int c = 0; c < 5; ++c) values[c * p + at] = static_cast<std::int16_t>(t.u16(s + 2 * c));
      } else {
        values[at] = static_cast<std::int16_t>(t.u16(s + 2 * (mode - 1)));
      }
    }
  }
  return static_cast<int>(need);
}

int read_file(ImageFile& f, PlotContext* ctx, int device, int width, int height, int x, int y) {
  ImageRows out(ctx, device, width, height, x, y);
  Tiff t(f);
  return out.finish(read_image(t, out));
}

}  // namespace

int qqtifrd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y) {
  ImageFile f;
  if (!f.open(file)) return kImageNoFile;
  return read_file(f, ctx, device, width, height, x, y);
}

int qqtifrdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y) {
  ImageFile f;
  f.open_memory(bytes, n);
  return read_file(f, ctx, device, width, height, x, y);
}

int qqtif5rd(const char* file, std::int16_t* values, int nmax, int mode) {
  ImageFile f;
  if (!f.open(file)) return kImageNoFile;
  Tiff t(f);
  return read_five(t, values, nmax, mode);
}

int qqtif5rdm(const std::uint8_t* bytes, std::size_t n, std::int16_t* values, int nmax, int mode) {
  ImageFile f;
  f.open_memory(bytes, n);
  Tiff t(f);
  return read_five(t, values, nmax, mode);
}

std::int64_t qqtiflzw(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t cap) {
  return lzw_decode(in, n, out, cap);
}

std::int64_t qqpackbt(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t cap) {
  return packbits_decode(in, n, out, cap);
}

}  // namespace vk

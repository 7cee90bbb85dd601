// bmp_read.cpp: the BMP reader. Every header size (OS/2 core headers with
// 16-bit sizes and 3-byte palette entries, the 40-byte information header
// and its longer successors), 1, 4, 8, 16, 24 and 32 bits a pixel,
// uncompressed, RLE8, RLE4 and bit-field data, bottom-up and top-down rows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "raster/image_memory.h"

namespace vk {
namespace {

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint32_t le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// One channel of a bit-field pixel: the mask's bits scaled to 0..255.
struct Channel {
  int shift = 0;
  int bits = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t mask = 0) {
    if (mask == 0) return;
    while (!(mask & 1)) mask >>= 1, ++shift;
    while (mask & 1) mask >>= 1, ++bits;
    max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (pixel >> shift) & max;
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    return static_cast<std::uint8_t>(v * 255 / max);
  }
};

struct Bmp {
  std::int64_t width = 0, height = 0;
  bool top_down = false;
  int bits = 0;
  std::uint32_t compression = 0;
  std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
  Channel r, g, b;
};

// Image row of file row k.
std::int64_t image_row(const Bmp& bmp, std::int64_t k) { return bmp.top_down ? k : bmp.height - 1 - k; }

int read_rows(ImageFile& f, const Bmp& bmp, ImageRows& out) {
  const std::int64_t w = bmp.width;
  const std::int64_t row_bytes = 4 * ((w * bmp.bits + 31) / 32);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(row_bytes));
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(3 * w));
  const std::size_t pixel_bytes = static_cast<std::size_t>((w * bmp.bits + 7) / 8);
  for (std::int64_t k = 0; k < bmp.height; ++k) {
    if (f.read(line.data(), line.size()) < pixel_bytes) return kImageSyntax;
    const std::uint8_t* p = line.data();
    std::uint8_t* o = rgb.data();
    auto index = [&](int i) {
      o[0] = bmp.red[i], o[1] = bmp.green[i], o[2] = bmp.blue[i];
      o += 3;
    };
    switch (bmp.bits) {
      case 1:
        for (std::int64_t x = 0; x < w; ++x) index((p[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        for (std::int64_t x = 0; x < w; ++x) index(x & 1 ? p[x >> 1] & 15 : p[x >> 1] >> 4);
        break;
      case 8:
        for (std::int64_t x = 0; x < w; ++x) index(p[x]);
        break;
      case 16:
        for (std::int64_t x = 0; x < w; ++x, o += 3) {
          const std::uint32_t v = le16(p + 2 * x);
          o[0] = bmp.r(v), o[1] = bmp.g(v), o[2] = bmp.b(v);
        }
        break;
      case 24:
        for (std::int64_t x = 0; x < w; ++x, o += 3) o[0] = p[3 * x + 2], o[1] = p[3 * x + 1], o[2] = p[3 * x];
        break;
      default:  // 32
        for (std::int64_t x = 0; x < w; ++x, o += 3) {
          const std::uint32_t v = le32(p + 4 * x);
          o[0] = bmp.r(v), o[1] = bmp.g(v), o[2] = bmp.b(v);
        }
        break;
    }
    out.put(static_cast<int>(image_row(bmp, k)), 0, rgb.data(), nullptr, static_cast<int>(w));
  }
  return kImageOk;
}

// Run-length data. Runs are cut to the image by the row output while the
// input is consumed as the codes say.
int read_rle(ImageFile& f, const Bmp& bmp, ImageRows& out) {
  const bool rle4 = bmp.compression == kRle4;
  constexpr std::int64_t kFarOff = std::int64_t{1} << 40;  // counters stop growing here
  std::int64_t c = 0, l = 0;
  std::uint8_t run[3 * 256];
  auto send = [&](int n) {
    const std::int64_t row = bmp.height - 1 - l;
    if (row >= 0 && c < bmp.width) out.put(static_cast<int>(row), static_cast<int>(c), run, nullptr, n);
    c = std::min(c + n, kFarOff);
  };
  auto colour = [&](int at, int i) {
    run[3 * at] = bmp.red[i], run[3 * at + 1] = bmp.green[i], run[3 * at + 2] = bmp.blue[i];
  };
  for (;;) {
    const int count = f.byte();
    const int value = f.byte();
    if (count < 0 || value < 0) return kImageSyntax;
    if (count > 0) {
      for (int i = 0; i < count; ++i) colour(i, rle4 ? (i & 1 ? value & 15 : value >> 4) : value);
      send(count);
      continue;
    }
    switch (value) {
      case 0:
        l = std::min(l + 1, kFarOff);
        c = 0;
        break;
      case 1:
        return kImageOk;
      case 2: {
        const int dx = f.byte(), dy = f.byte();
        if (dx < 0 || dy < 0) return kImageSyntax;
        c = std::min(c + dx, kFarOff);
        l = std::min(l + dy, kFarOff);
        break;
      }
      default: {
        const int n = value;
        const int bytes = rle4 ? (n + 1) / 2 : n;
        std::uint8_t data[256];
        if (f.read(data, static_cast<std::size_t>(bytes)) != static_cast<std::size_t>(bytes)) return kImageSyntax;
        for (int i = 0; i < n; ++i) colour(i, rle4 ? (i & 1 ? data[i >> 1] & 15 : data[i >> 1] >> 4) : data[i]);
        if (bytes & 1 && f.byte() < 0) return kImageSyntax;
        send(n);
        break;
      }
    }
  }
}

int read_bmp(ImageFile& f, ImageRows& out) {
  std::uint8_t head[14];
  if (f.read(head, 14) != 14 || head[0] != 'B' || head[1] != 'M') return kImageSyntax;
  const std::uint32_t offset = le32(head + 10);
  std::uint32_t size = 0;
  if (!f.u32le(&size)) return kImageSyntax;
  // Known headers: 12 (OS/2 core), 16 to 64 (OS/2 2.x and the information
  // headers 40, 52, 56, 108, 124); longer ones are read as far as we know
  // them.
  if (size < 12 || size > 4096 || (size > 12 && size < 16)) return kImageSyntax;
  std::uint8_t info[124] = {};
  const std::size_t take = std::min<std::size_t>(size - 4, sizeof info);
  if (f.read(info, take) != take) return kImageSyntax;
  Bmp bmp;
  const bool core = size == 12;
  const bool os2 = size == 16 || size == 64;
  int entry = 4;
  std::uint32_t used = 0;
  if (core) {
    bmp.width = le16(info);
    bmp.height = static_cast<std::int16_t>(le16(info + 2));
    bmp.bits = static_cast<int>(le16(info + 6));
    entry = 3;
  } else {
    bmp.width = static_cast<std::int32_t>(le32(info));
    bmp.height = static_cast<std::int32_t>(le32(info + 4));
    bmp.bits = static_cast<int>(le16(info + 10));
    if (size >= 20) bmp.compression = le32(info + 12);
    if (size >= 36) used = le32(info + 28);
  }
  if (bmp.height < 0) {
    bmp.top_down = true;
    bmp.height = -bmp.height;
  }
  if (bmp.width < 1 || bmp.height < 1) return kImageSyntax;
  const int bits = bmp.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return kImageSyntax;
  switch (bmp.compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      if (bits != (bmp.compression == kRle8 ? 8 : 4) || bmp.top_down) return kImageSyntax;
      break;
    case kBitFields:
    case kAlphaBitFields:
      if ((bits != 16 && bits != 32) || os2) return kImageSyntax;
      break;
    default:
      return kImageSyntax;
  }
  // Bit fields: the masks stand in the header from 52 bytes on, else
  // directly after it.
  std::uint32_t masks[3] = {0, 0, 0};
  std::int64_t table_at = 14 + static_cast<std::int64_t>(size);
  if (bmp.compression == kBitFields || bmp.compression == kAlphaBitFields) {
    if (size >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = le32(info + 36 + 4 * i);
    } else {
      std::uint8_t m[16];
      const std::size_t n = bmp.compression == kAlphaBitFields ? 16 : 12;
      if (!f.seek(table_at) || f.read(m, n) != n) return kImageSyntax;
      for (int i = 0; i < 3; ++i) masks[i] = le32(m + 4 * i);
      table_at += static_cast<std::int64_t>(n);
    }
  } else if (bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bits == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  bmp.r = Channel(masks[0]), bmp.g = Channel(masks[1]), bmp.b = Channel(masks[2]);
  // The colour table: at most 2^bits entries, the rest black.
  std::int64_t data_at = table_at;
  if (bits <= 8) {
    const std::uint32_t full = 1u << bits;
    const std::uint32_t n = used == 0 || used > full ? full : used;
    std::uint8_t table[256 * 4];
    const std::size_t bytes = static_cast<std::size_t>(n) * entry;
    if (!f.seek(table_at) || f.read(table, bytes) != bytes) return kImageSyntax;
    for (std::uint32_t i = 0; i < n; ++i) {
      bmp.blue[i] = table[entry * i];
      bmp.green[i] = table[entry * i + 1];
      bmp.red[i] = table[entry * i + 2];
    }
    data_at = table_at + static_cast<std::int64_t>(std::max(used, n)) * entry;
  }
  // The pixel data start at the header's offset where that lies in the file.
  if (offset >= 14 + size && offset <= f.size()) data_at = offset;
  if (!f.seek(std::min(data_at, f.size()))) return kImageSyntax;
  if (bmp.compression != kRle8 && bmp.compression != kRle4) {
    // Uncompressed rows must all be in the file (the last one may lack its
    // padding): no memory for what is not there.
    // Widths and heights below 2^31 keep each term in 64 bits; the product
    // of the two may not fit, and then the rows are not in the file either.
    const std::int64_t row_bytes = 4 * ((bmp.width * bits + 31) / 32);
    std::int64_t rows_bytes = 0;
    if (__builtin_mul_overflow(row_bytes, bmp.height - 1, &rows_bytes) ||
        rows_bytes + (bmp.width * bits + 7) / 8 > f.left())
      return kImageSyntax;
  }
  if (!qqimgfits(bmp.width, bmp.height)) return kImageNoMemory;
  // Run-length data must hold runs for every pixel before the image is
  // made: a pair of bytes sets at most 255 pixels.
  if ((bmp.compression == kRle8 || bmp.compression == kRle4) &&
      static_cast<std::uint64_t>(bmp.width * bmp.height) > 128 * static_cast<std::uint64_t>(f.left()))
    return kImageSyntax;
  const int status = out.begin(static_cast<int>(bmp.width), static_cast<int>(bmp.height), false);
  if (status != kImageOk) return status;
  if (bmp.compression == kRle8 || bmp.compression == kRle4) return read_rle(f, bmp, out);
  return read_rows(f, bmp, out);
}

}  // namespace

int qqbmprd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y) {
  ImageFile f;
  if (!f.open(file)) return kImageNoFile;
  ImageRows out(ctx, device, width, height, x, y);
  return out.finish(read_bmp(f, out));
}

int qqbmprdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y) {
  ImageFile f;
  f.open_memory(bytes, n);
  ImageRows out(ctx, device, width, height, x, y);
  return out.finish(read_bmp(f, out));
}

}  // namespace vk

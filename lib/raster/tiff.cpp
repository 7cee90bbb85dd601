// tiff.cpp: the TIFF writer.
//
// Layout: header, one directory at offset 8, the strip offsets and strip
// byte counts (one strip per row), the two resolutions, then the three
// bits-per-sample values (RGB) or the colour map (palette), then the rows.
#include "raster/tiff.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "core/context.h"

namespace vk {
namespace {

enum : unsigned { kShort = 3, kLong = 4, kRational = 5 };

// value holds the value itself, or its file offset when the data do not fit into four bytes.
struct Entry {
  unsigned tag, type;
  std::uint32_t count, value;
};

void put_entry(ImageBytes& out, const Entry& e) {
  out.put16le(e.tag);
  out.put16le(e.type);
  out.put32le(e.count);
  if (e.type == kShort && e.count == 1) {
    out.put16le(e.value);  // a short value sits in the first two bytes
    out.put16le(0);
  } else {
    out.put32le(e.value);
  }
}

}  // namespace

int qqtiffencode(const PixelRows& rows, const TiffOptions& options, ImageSink& sink) {
  const int w = rows.width, h = rows.height;
  if (w < 1 || h < 1) return -1;
  const int kind = options.kind == 1 || options.kind == 2 ? options.kind : 0;
  // The colour map is the last of the entries below, so a count of 13 simply leaves it off for the
  // other kinds.
  const std::uint32_t n = kind == 0 ? 14 : 13;
  const std::uint64_t row_size =
      kind == 1 ? 3ull * w : kind == 2 ? (static_cast<std::uint64_t>(w) + 7) / 8 : static_cast<std::uint64_t>(w);
  // 8 bytes of header, 2 for the entry count, 12 an entry and 4 for the next-directory offset. An
  // RGB page of 100 x 50 gives strips 170, counts 370, resolutions 570, extra 586 and data 592.
  const std::uint64_t strips = 14 + 12ull * n;
  const std::uint64_t counts = strips + 4ull * h;
  const std::uint64_t resolutions = counts + 4ull * h;
  const std::uint64_t extra = resolutions + 16;
  const std::uint64_t data = extra + (kind == 1 ? 6 : kind == 0 ? 1536 : 0);
  // File offsets have 32 bits. The sum is made in 64 bits and tested before a byte is written, so
  // the narrowing casts further down lose nothing.
  if (data + row_size * h > 0xFFFFFFFFull) return -1;

  // Palette and indices of a quantised page.
  std::uint8_t red[256], green[256], blue[256];
  std::unique_ptr<std::uint8_t[]> quantised;
  if (kind == 0) {
    if (rows.indexed()) {
      for (int i = 0; i < 256; ++i) {
        const std::uint32_t e = static_cast<std::uint32_t>(options.table[i]);
        red[i] = static_cast<std::uint8_t>(e >> 16);
        green[i] = static_cast<std::uint8_t>(e >> 8);
        blue[i] = static_cast<std::uint8_t>(e);
      }
    } else {
      // RGB rows have no palette yet: qqoctree supplies one index a pixel and the three colour
      // arrays written later as the map.
      quantised.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(w) * h]);
      if (!quantised || qqoctree(rows, quantised.get(), red, green, blue) < 0) return -2;
    }
  }
  std::vector<std::uint8_t> line, bits;
  std::unique_ptr<ImageBytes> holder;
  try {
    // All buffers are obtained before the header goes out, so running short of memory here leaves
    // no partial file.
    line.resize(3 * static_cast<std::size_t>(w));
    bits.resize(static_cast<std::size_t>(row_size));
    holder = std::make_unique<ImageBytes>(sink);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  ImageBytes& out = *holder;

  out.text("II");
  out.put16le(42);
  out.put32le(8);
  out.put16le(n);
  // A single strip's offset and byte count fit into their entries, where a
  // reader looks for them; the arrays stay in place so the layout keeps.
  const bool one_row = h == 1;
  const auto photometric = kind == 0 ? 3u : kind == 1 ? 2u : 1u;
  // Tags must stay in rising order, as TIFF readers expect.
  const Entry entries[] = {
      {254, kLong, 1, 0},
      {256, kLong, 1, static_cast<std::uint32_t>(w)},
      {257, kLong, 1, static_cast<std::uint32_t>(h)},
      {258, kShort, kind == 1 ? 3u : 1u, kind == 1 ? static_cast<std::uint32_t>(extra) : kind == 2 ? 1u : 8u},
      {259, kShort, 1, 1},
      {262, kShort, 1, photometric},
      {273, kLong, static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(one_row ? data : strips)},
      {277, kShort, 1, kind == 1 ? 3u : 1u},
      {278, kShort, 1, 1},
      {279, kLong, static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(one_row ? row_size : counts)},
      {282, kRational, 1, static_cast<std::uint32_t>(resolutions)},
      {283, kRational, 1, static_cast<std::uint32_t>(resolutions + 8)},
      {296, kShort, 1, static_cast<std::uint32_t>(options.resolution_unit)},
      {320, kShort, 768, static_cast<std::uint32_t>(extra)},
  };
  for (std::uint32_t i = 0; i < n; ++i) put_entry(out, entries[i]);
  out.put32le(0);
  // Row y starts at data + row_size * y; in the 100 x 50 RGB page row 1 is at 592 + 300 = 892.
  // Everything from here on must be written in the order and size the offsets above assume.
  for (int y = 0; y < h; ++y) out.put32le(static_cast<std::uint32_t>(data + row_size * y));
  for (int y = 0; y < h; ++y) out.put32le(static_cast<std::uint32_t>(row_size));
  for (int i = 0; i < 2; ++i) {
    out.put32le(static_cast<std::uint32_t>(options.resolution));
    out.put32le(1);
  }
  if (kind == 1) {
    for (int i = 0; i < 3; ++i) out.put16le(8);
  } else if (kind == 0) {
    // The map holds all 256 reds, then the greens, then the blues.
    for (const std::uint8_t* c : {red, green, blue})
      for (int i = 0; i < 256; ++i) out.put16le(c[i] * 257u);  // round(c / 255 * 65535)
  }

  const std::uint8_t background = options.reversed_background ? 255 : 0;
  const std::uint8_t on_background = options.reversed_background ? 1 : 0;
  for (int y = 0; y < h; ++y) {
    if (kind == 0) {
      out.put(quantised ? quantised.get() + static_cast<std::size_t>(y) * w : rows.row(y), static_cast<std::size_t>(w));
      continue;
    }
    const std::uint8_t* rgb = rows.row(y);
    if (rows.channels != 3) {
      qqrowrgb(rows, y, options.table, line.data());
      rgb = line.data();
    }
    if (kind == 1) {
      out.put(rgb, 3 * static_cast<std::size_t>(w));
      continue;
    }
    // The bits are only ever set by OR, so the last row must be cleared first; this also leaves
    // the padding bits at 0.
    std::fill(bits.begin(), bits.end(), 0);
    for (int x = 0; x < w; ++x, rgb += 3) {
      const bool is_background = rgb[0] == background && rgb[1] == background && rgb[2] == background;
      // Bit 1 is white. With a black background every other colour turns white; with a reversed
      // one white stays white and every other colour turns black.
      const unsigned bit = is_background ? on_background : 1u - on_background;
      // The leftmost pixel is the highest bit: x = 10 goes to byte 1, bit 5.
      bits[x >> 3] |= static_cast<std::uint8_t>(bit << (7 - (x & 7)));
    }
    out.put(bits.data(), bits.size());
  }
  // Results of the single writes are not looked at; failure is reported here, once the rest has
  // been flushed.
  return out.flush() ? 0 : -1;
}

int qqtifwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  // A depth of nine bits or more asks for RGB rows even when the file is to have a palette; the
  // encoder then reduces the colours itself.
  const bool rgb = job.image_format == 1 || job.colour_depth >= 9;
  // Declared here so that it outlives the encoding, as rows may point into it.
  std::vector<std::uint8_t> pixels;
  PixelRows rows;
  if (!qqjobrows(ctx, job, rgb ? 1 : 0, pixels, &rows)) return -2;
  TiffOptions options;
  options.table = job.table;
  options.kind = job.image_format;
  options.resolution = ctx->tiff_resolution;
  options.resolution_unit = ctx->tiff_resolution_unit;
  options.reversed_background = ctx->background_mode == 2;
  return qqtiffencode(rows, options, sink);
}

}  // namespace vk

// bmp.cpp: the BMP writer.
#include "raster/bmp.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "core/context.h"

namespace vk {

// Writes an image as an uncompressed BMP file, either with 24-bit pixels or with 8-bit indices and
// a 256-entry palette. qqbmpwrt obtains the pixel rows of a job and passes them to qqbmpencode,
// which reduces true-colour rows to a palette when the file needs one. The working memory is
// obtained before the first header byte is put out, so running short of it returns -2 with no
// partial header. Other failures return -1.
int qqbmpencode(const PixelRows& rows, const BmpOptions& options, ImageSink& sink) {
  const int w = rows.width, h = rows.height;
  if (w < 1 || h < 1) return -1;
  const bool rgb = options.rgb_file;
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 16 bytes at 24 bits and 8 bytes as
  // indices.
  const std::uint64_t row_size = ((rgb ? 3ull * w : static_cast<std::uint64_t>(w)) + 3) / 4 * 4;
  const std::uint32_t colours = rgb ? 0 : 256;
  const std::uint64_t offset = 54 + 4ull * colours;
  const std::uint64_t image_size = row_size * h;
  // The header holds the file size in 32 bits, so a larger image is refused; the 64-bit sums keep
  // this test from wrapping.
  if (offset + image_size > 0xFFFFFFFFull) return -1;

  std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
  std::unique_ptr<std::uint8_t[]> quantised;
  std::vector<std::uint8_t> line;
  std::unique_ptr<ImageBytes> holder;
  try {
    if (!rgb && !rows.indexed()) {
      quantised = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(w) * h);
      if (qqoctree(rows, quantised.get(), red, green, blue) < 0) return -2;
    }
    // One buffer serves both the padded file row and, behind it, the RGB triples.
    line.resize(static_cast<std::size_t>(row_size) + 3 * static_cast<std::size_t>(w));
    holder = std::make_unique<ImageBytes>(sink);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  if (!rgb && rows.indexed()) {
    for (int i = 0; i < 256; ++i) {
      // Table entries hold red in the high byte: 0x102030 gives 16, 32 and 48.
      const std::uint32_t e = static_cast<std::uint32_t>(options.table[i]);
      red[i] = static_cast<std::uint8_t>(e >> 16);
      green[i] = static_cast<std::uint8_t>(e >> 8);
      blue[i] = static_cast<std::uint8_t>(e);
    }
  }
  ImageBytes& out = *holder;
  // File header, then the 40-byte information header.
  out.text("BM");
  out.put32le(static_cast<std::uint32_t>(offset + image_size));
  out.put16le(0);
  out.put16le(0);
  out.put32le(static_cast<std::uint32_t>(offset));
  out.put32le(40);
  out.put32le(static_cast<std::uint32_t>(w));
  out.put32le(static_cast<std::uint32_t>(h));
  out.put16le(1);
  out.put16le(rgb ? 24 : 8);
  out.put32le(0);
  out.put32le(static_cast<std::uint32_t>(image_size));
  out.put32le(static_cast<std::uint32_t>(options.resolution));
  out.put32le(static_cast<std::uint32_t>(options.resolution));
  out.put32le(colours);
  out.put32le(colours);
  if (!rgb)
    for (int i = 0; i < 256; ++i) {
      const std::uint8_t entry[4] = {blue[i], green[i], red[i], 0};
      out.put(entry, 4);
    }

  std::uint8_t* padded = line.data();
  std::uint8_t* triples = line.data() + row_size;
  // With a positive height in the header, BMP rows run from the bottom up.
  for (int y = h - 1; y >= 0; --y) {
    std::fill(padded, padded + row_size, 0);
    if (rgb) {
      qqrowrgb(rows, y, options.table, triples);
      for (int x = 0; x < w; ++x) {
        // The file stores blue first, so red and blue change places.
        padded[3 * x] = triples[3 * x + 2];
        padded[3 * x + 1] = triples[3 * x + 1];
        padded[3 * x + 2] = triples[3 * x];
      }
    } else {
      const std::uint8_t* src = quantised ? quantised.get() + static_cast<std::size_t>(y) * w : rows.row(y);
      std::copy(src, src + w, padded);
    }
    out.put(padded, static_cast<std::size_t>(row_size));
  }
  return out.flush() ? 0 : -1;
}

int qqbmpwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  const bool rgb_file = job.image_format == 1;
  // A deep job asks for triples even for a palette file.
  const bool triples = rgb_file || job.colour_depth >= 9;
  std::vector<std::uint8_t> pixels;
  PixelRows rows;
  if (!qqjobrows(ctx, job, triples ? 1 : 0, pixels, &rows)) return -2;
  BmpOptions options;
  options.table = job.table;
  options.rgb_file = rgb_file;
  options.resolution = ctx->bmp_resolution;
  return qqbmpencode(rows, options, sink);
}

}  // namespace vk

// ppm.cpp: the PPM writer.
#include "raster/ppm.h"

#include <charconv>
#include <memory>
#include <new>
#include <vector>

namespace vk {

int qqppmencode(const PixelRows& rows, const std::int32_t* table, ImageSink& sink) {
  if (rows.width < 1 || rows.height < 1) return -1;
  std::vector<std::uint8_t> line;
  std::unique_ptr<ImageBytes> holder;
  // Both allocations come before the header is put, so status -2 is returned before any image
  // bytes are written.
  try {
    line.resize(3 * static_cast<std::size_t>(rows.width));
    holder = std::make_unique<ImageBytes>(sink);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  ImageBytes& out = *holder;
  // Two sizes of at most ten digits, the magic line and the blank need 24 characters, so to_chars
  // does not run out of room.
  char header[40] = "P6\n";
  char* at = header + 3;
  at = std::to_chars(at, header + sizeof header - 1, rows.width).ptr;  // room for the blank
  *at++ = ' ';
  at = std::to_chars(at, header + sizeof header, rows.height).ptr;
  out.put(header, static_cast<std::size_t>(at - header));
  out.text("\n255\n");
  for (int y = 0; y < rows.height; ++y) {
    qqrowrgb(rows, y, table, line.data());
    out.put(line.data(), line.size());
  }
  // The puts above are not checked one by one; a failed sink shows up in this result.
  return out.flush() ? 0 : -1;
}

int qqppmwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  std::vector<std::uint8_t> pixels;
  PixelRows rows;
  if (!qqjobrows(ctx, job, 1, pixels, &rows)) return -2;
  return qqppmencode(rows, job.table, sink);
}

}  // namespace vk

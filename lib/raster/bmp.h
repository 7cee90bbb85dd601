// bmp.h: the BMP writer (uncompressed, 8-bit palette or 24-bit colour).
#pragma once

#include <cstdint>

#include "raster/octree.h"

namespace vk {

struct BmpOptions {
  const std::int32_t* table = nullptr;  // colour table, 256 entries 0x00RRGGBB
  bool rgb_file = false;                // imgfmt RGB: 24 bits a pixel
  std::int32_t resolution = 2500;       // bmpmod, pixels per metre
};

// Writes rows as a BMP file: 24-bit rows of blue, green, red, or 8-bit
// indices with a palette from the colour table (index rows) or from the
// octree (RGB rows); rows bottom-up, padded to 4 bytes. Status 0, -1 (sink
// failed, or a file beyond the format's 4 GiB), -2 (no memory).
int qqbmpencode(const PixelRows& rows, const BmpOptions& options, ImageSink& sink);

// The BMP row of the image writers (imgfmt and bmpmod of the context).
int qqbmpwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job);

}  // namespace vk

// tiff.h: the TIFF writer: an uncompressed baseline TIFF in Intel byte
// order with one strip per row, as a palette, RGB or bilevel image.
#pragma once

#include <cstdint>

#include "raster/octree.h"

namespace vk {

struct TiffOptions {
  const std::int32_t* table = nullptr;  // colour table, 256 entries 0x00RRGGBB
  int kind = 0;                         // imgfmt: 0 palette, 1 RGB, 2 bilevel
  int resolution = 100;                 // tifmod
  int resolution_unit = 2;              // 2 inch, 3 centimetre
  bool reversed_background = false;     // background mode 2: white background
};

// Writes rows as a TIFF file. A palette image takes the colour table for
// index rows and the octree's palette for RGB rows. Status 0, -1 (sink
// refused, or a file beyond the 4 GiB that TIFF offsets reach), -2 (no
// memory).
int qqtiffencode(const PixelRows& rows, const TiffOptions& options, ImageSink& sink);

// The TIFF row of the image writers: imgfmt, tifmod and the background
// mode of the context.
int qqtifwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job);

}  // namespace vk

// ppm.h: the PPM writer (binary "P6", red-green-blue triples).
#pragma once

#include <cstdint>

#include "raster/octree.h"

namespace vk {

// Writes rows as a PPM file; index rows take their colours from the table.
// Status 0, -1 (sink failed), -2 (no memory).
int qqppmencode(const PixelRows& rows, const std::int32_t* table, ImageSink& sink);

// The PPM row of the image writers: the region always as triples.
int qqppmwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job);

}  // namespace vk

// psraster.h: the image as a one-page PostScript file: the pixels as an
// ASCII-hex RGB image, scaled into the paper within its margins and turned
// by 90 degrees when it is wider than high.
#pragma once

#include <cstdint>

#include "raster/octree.h"

namespace vk {

struct PsRasterOptions {
  const std::int32_t* table = nullptr;  // colour table for index rows
  double margin_x = 150, margin_y = 200;    // 2 x hworig, plot units
  double paper_width = 3900, paper_height = 5600;  // 2 x hwpage
};

// Status 0, -1 (sink failed), -2 (no memory).
int qqpsrencode(const PixelRows& rows, const PsRasterOptions& options, ImageSink& sink);

// The PostScript row of the image writers (hworig and hwpage of the
// context).
int qqpsrwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job);

}  // namespace vk

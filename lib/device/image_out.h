// image_out.h: writing the page of a raster device, or the screen window, as
// an image file: the table of writers, the job of the current page and
// qqimgout, which velfin and the export routines call.
//
// A writer adds itself as one row of kImageWriters (image_out.cpp): its
// format code, its file mode and its function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "raster/image_writers.h"

namespace vk {

struct PlotContext;

struct ImageFormat {
  int code;             // format code: device number - 600 at velfin
  const char* keyword;  // expimg keyword, 4 characters
  const char* mode;     // fopen mode of the file
  ImageWriter write;    // null: not available in this build
};
extern const ImageFormat kImageWriters[];
extern const int kImageWriterCount;
const ImageFormat* qqimgfmt(int code);

// The job of the page of the current device: the imgclp region cut to the
// raster (or the whole raster), and the context's settings. False when
// there is nothing to write.
bool qqimgjob(PlotContext* ctx, ImageJob* job);

// Writes the page as an image of the format code into the open file and
// reports a failed status with its warning.
void qqimgout(PlotContext* ctx, std::FILE* file, const char* name, int code);

// Registers the pixel-row hooks through which the image readers and
// writers reach the page of the screen or the raster.
void qqrowhooks(PlotContext* ctx);

// The page of the screen or the raster as a PNG in a buffer, as qqpngmem
// (-2 also when there is no page to write or the window cannot be copied).
long qqpngpage(PlotContext* ctx, std::uint8_t* buffer, std::size_t capacity);

}  // namespace vk

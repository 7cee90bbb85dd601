// rawimage.h: the library's raw image format: an 80-byte text header
// ("!Bitmap VELKOR ", the producing system, nine numbers) and the pixel
// rows from the top. Written from the page and read back into it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "raster/octree.h"

namespace vk {

constexpr int kRawHeaderSize = 80;

// The 80-byte header: system is five characters ("VIRT ", "WIN  ", ...);
// each number takes five characters. False when a number does not fit.
bool qqrawhead(char header[kRawHeaderSize], const char* system, const std::int32_t numbers[9]);

// What a reader takes from a header that passed the checks.
struct RawImageInfo {
  int width, height;
  int bits;       // bits per pixel: 8, 24 or 32
  int row_bytes;  // bytes per row in the file
  int kind;       // 0 indices with an offset, 1 indices; 32 bits: 4, 7 BGRx, 5, 6 RGBx
  int offset;     // the palette offset of kind 0
};

// Reads and checks a header: the signature, nine integers, a supported depth
// and kind, positive sizes, rows long enough for their pixels and a file
// long enough for its rows. 0; 4 for a depth that cannot be shown (16 bits,
// or below 8); 3 for anything else.
int qqrawparse(const char header[kRawHeaderSize], std::uint64_t file_size, RawImageInfo* info);

// The rows as a raw image of the system given: index rows as 8-bit
// indices, RGB rows as 24-bit triples. 0, 1 (sink failed), 2 (no memory),
// 3 (a size too large for the header).
int qqrawencode(const PixelRows& rows, const char* system, ImageSink& sink);

// The raw image of the memory raster: mode 0 writes into file, mode 1 reads
// the file of name into the page. 0, 1 file not opened or not written, 2 no
// memory, 3 not a raw image of a supported kind.
int qqrimage(PlotContext* ctx, std::FILE* file, const char* name, int mode);

// The raw-image row of the image writers (statuses as qqrawencode).
int qqrawwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job);

// The raw image of the current window, open for direct access: mode 0
// writes into file, mode 1 reads the file of name into the window (rows and
// columns cut to it). 0, 1 file not opened or not written, 2 no memory, 3
// not a raw image of a supported kind.
int qqwimgio(PlotContext* ctx, std::FILE* file, const char* name, int mode);

}  // namespace vk

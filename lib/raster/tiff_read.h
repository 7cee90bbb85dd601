// tiff_read.h: the TIFF reader's entries beside the common reader interface
// of image_memory.h: the five-sample kind into an array of 16-bit values,
// and the two decompressors.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vk {

struct PlotContext;

// The TIFF reader (reader interface of image_memory.h), from a file or
// from bytes in memory.
int qqtifrd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y);
int qqtifrdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y);

// The uncompressed kind with five 16-bit samples a pixel (BlackIsZero),
// read into values: mode -1 the high bytes of the third, second and first
// sample of each pixel packed as bytes, mode 0 five planes of w x h values
// (sample k of pixel i at k*w*h + i), modes 1 to 5 that sample of each
// pixel. Returns the number of values, or a reader status (-12 when nmax
// is not 0 and smaller). nmax 0 or null values: the number only, nothing
// read.
int qqtif5rd(const char* file, std::int16_t* values, int nmax, int mode);
int qqtif5rdm(const std::uint8_t* bytes, std::size_t n, std::int16_t* values, int nmax, int mode);

// TIFF LZW and PackBits: the bytes written to out (at most cap), or -12.
std::int64_t qqtiflzw(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t cap);
std::int64_t qqpackbt(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t cap);

}  // namespace vk

// cgm_read.h: reading a binary CGM file into a box of the plot through the
// output primitives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vk {

struct PlotContext;

// Results of the reader.
enum CgmRead : int {
  kCgmDone = 0,
  kCgmCannotOpen = -1,
  kCgmTruncated = -2,   // the file ends before END METAFILE (warning 194)
  kCgmDamaged = -3,     // not a CGM the reader can take (warning 56)
  kCgmNoMemory = -4,    // warning 53
};

// Draws the CGM file into the box (x, y, w, h) in plot units, scaled to the
// extent of its polylines. A truncated or damaged file draws nothing.
int qqcgmrd(PlotContext* ctx, const char* name, int x, int y, int w, int h);
// The same for a file image in memory.
int qqcgmmem(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int x, int y, int w, int h);

}  // namespace vk

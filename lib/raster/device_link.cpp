// device_link.cpp: stand-ins for calls that the raster layer makes into
// parts of the library built elsewhere (the device primitives, the screen
// driver, the image routines and the octree quantiser), for builds in which
// those are not yet present. They are weak: the real definitions win.
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "device/plotfile.h"
#include "device/primitives.h"
#include "raster/image_out.h"

namespace vk {

__attribute__((weak)) void qqdvlt(PlotContext*) {}
__attribute__((weak)) void qqdcolor(PlotContext*, std::int32_t) {}
__attribute__((weak)) int qqdevdepth(const PlotContext* ctx) { return ctx->colour_depth; }
__attribute__((weak)) int qqbgmode(const PlotContext* ctx) { return ctx->background_mode; }
__attribute__((weak)) std::FILE* qqfcreate(PlotContext*, char* name, int, const char* mode, int* code) {
  std::FILE* f = std::fopen(name, mode);
  *code = f ? 0 : 36;
  return f;
}
__attribute__((weak)) void qqflush(PlotContext*) {}

// Without a screen driver there is no window to copy.
__attribute__((weak)) void qqwsnap(PlotContext*, int, int* status) { *status = 1; }
__attribute__((weak)) void qqwgetrw(PlotContext*, std::uint8_t* buffer, int, int, int width, int height, int mode) {
  const int rows = height < 0 ? -height : height;
  std::memset(buffer, 0, static_cast<std::size_t>(width) * rows * (mode == 0 ? 1 : 3));
}
__attribute__((weak)) bool qqimgopen(const PlotContext*) { return false; }

// Palette of the distinct colours while there are at most 256, else a
// uniform 8 x 8 x 4 cube.
__attribute__((weak)) int qqoctree(const std::uint8_t* rgb, std::size_t count, std::uint8_t* indices,
                                   std::uint8_t* palette, int* colours) {
  int n = 0;
  bool fits = true;
  for (std::size_t i = 0; i < count && fits; ++i) {
    const std::uint8_t* p = rgb + 3 * i;
    int k = 0;
    while (k < n && std::memcmp(palette + 3 * k, p, 3) != 0) ++k;
    if (k == n) {
      if (n == 256) {
        fits = false;
        break;
      }
      std::memcpy(palette + 3 * n++, p, 3);
    }
    indices[i] = static_cast<std::uint8_t>(k);
  }
  if (fits) {
    *colours = n;
    return 0;
  }
  for (int k = 0; k < 256; ++k) {
    palette[3 * k] = static_cast<std::uint8_t>((k >> 5) * 255 / 7);
    palette[3 * k + 1] = static_cast<std::uint8_t>(((k >> 2) & 7) * 255 / 7);
    palette[3 * k + 2] = static_cast<std::uint8_t>((k & 3) * 255 / 3);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = rgb + 3 * i;
    indices[i] = static_cast<std::uint8_t>((p[0] >> 5) << 5 | (p[1] >> 5) << 2 | p[2] >> 6);
  }
  *colours = 256;
  return 0;
}

}  // namespace vk

// device_link.cpp: stand-ins for the screen driver's side of image export
// and for the image routines' open-image test, for builds in which those
// are not yet present. They are weak: the real definitions win.
#include <cstring>

#include "core/context.h"

namespace vk {

// Without a screen driver there is no window to copy: the export reports
// warning 53.
__attribute__((weak)) void qqwsnap(PlotContext*, int, int* status) { *status = 1; }
__attribute__((weak)) void qqwgetrw(PlotContext*, std::uint8_t* buffer, int, int, int width, int height, int mode) {
  const int rows = height < 0 ? -height : height;
  std::memset(buffer, 0, static_cast<std::size_t>(width) * rows * (mode == 0 ? 1 : 3));
}
__attribute__((weak)) bool qqimgopen(const PlotContext*) { return false; }

}  // namespace vk

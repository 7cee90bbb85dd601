// cells.cpp: the size of the coloured rectangles of colour-coded plots.
#include <cstdint>

#include "core/context.h"
#include "device/driver.h"
#include "plot2d/plot2d.h"

namespace vk {

void qqcellsz(PlotContext* ctx, std::int32_t* sx, std::int32_t* sy, int nx, int ny, int lx, int ly) {
  auto size = [](int length, int count) {
    const std::int64_t steps = count > 1 ? count - 1 : 1;
    const std::int64_t span = length > 1 ? length - 1 : 0;
    const std::int64_t s = (span + steps - 1) / steps;
    return static_cast<std::int32_t>(s < 1 ? 1 : s);
  };
  *sx = size(lx, nx);
  *sy = size(ly, ny);
  // Files draw the rectangles edge to edge without the screen's last pixel.
  if (!(device_caps(ctx->device_number) & kCapScreen)) {
    *sx += 1;
    *sy += 1;
  }
}

}  // namespace vk

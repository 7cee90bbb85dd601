// bmp_fuzz.cpp: the BMP reader on hostile bytes, in memory mode and in
// direct mode onto a small raster, whatever size the header declares: the
// reader makes no image its data cannot fill.
#include <cstddef>
#include <cstdint>

#include "core/context.h"
#include "device/records.h"
#include "raster/image_memory.h"
#include "raster/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  if (!ctx) return 0;
  ctx->level = 1;
  const int status = vk::qqbmprdm(ctx, data, size, 0, 640, 480, 0, 0);
  if ((status == 0) != (ctx->image_memory != nullptr)) __builtin_trap();
  vk::qqimgget(ctx, nullptr, 0, 0, -1);
  // Direct mode: rows blended onto a raster, partly off its left edge.
  int rw = 64, rh = 48;
  ctx->device_number = 604;
  if (vk::qqwalloc(ctx) && vk::qqrinit(ctx, 2969, 2099, &rw, &rh, true, 0, 1) == 0) {
    vk::qqbmprdm(ctx, data, size, 604, rw, rh, -5, 3);
    vk::qqrfree(ctx);
  }
  ctx->level = 0;
  return 0;
}

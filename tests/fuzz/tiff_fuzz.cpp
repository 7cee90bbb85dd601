// tiff_fuzz.cpp: the TIFF reader on hostile bytes, in memory mode, in
// direct mode onto a small raster, and the five-sample kind into an array
// in every mode, whatever sizes the directory declares: the reader makes no
// image its data cannot fill.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/context.h"
#include "device/records.h"
#include "raster/image_memory.h"
#include "raster/raster.h"
#include "raster/tiff_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  if (!ctx) return 0;
  ctx->level = 1;
  const int status = vk::qqtifrdm(ctx, data, size, 0, 640, 480, 0, 0);
  if ((status == 0) != (ctx->image_memory != nullptr)) __builtin_trap();
  vk::qqimgget(ctx, nullptr, 0, 0, -1);
  // Direct mode: rows onto a raster, partly off its left and top edges.
  int rw = 64, rh = 48;
  ctx->device_number = 604;
  if (vk::qqwalloc(ctx) && vk::qqrinit(ctx, 2969, 2099, &rw, &rh, true, 0, 1) == 0) {
    vk::qqtifrdm(ctx, data, size, 604, rw, rh, -5, -3);
    vk::qqrfree(ctx);
  }
  // The five-sample kind: the count first, then an array of that size, when
  // the input can hold that many values (ten bytes a pixel; the array is
  // the harness's, made before the reader looks at the data).
  for (int mode = -1; mode <= 5; ++mode) {
    const int need = vk::qqtif5rdm(data, size, nullptr, 0, mode);
    if (need <= 0 || static_cast<std::uint64_t>(need) > size) break;
    std::vector<std::int16_t> values(static_cast<std::size_t>(need));
    const int got = vk::qqtif5rdm(data, size, values.data(), need, mode);
    if (got > need) __builtin_trap();
  }
  ctx->level = 0;
  return 0;
}

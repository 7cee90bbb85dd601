// gif_fuzz.cpp: the GIF reader on hostile bytes, in memory mode and in
// direct mode onto a small raster. Images claiming more than about four
// million pixels are left out, as the reader's own limit allows far more
// than a fuzzing run should allocate.
#include <cstddef>
#include <cstdint>

#include "core/context.h"
#include "device/records.h"
#include "raster/image_memory.h"
#include "raster/raster.h"

namespace {

[[maybe_unused]] std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
[[maybe_unused]] std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The logical screen; the image itself is at most 65535 x 65535 and
  // needs only rows.
  const std::int64_t w = size >= 10 ? (data[6] | data[7] << 8) : 0;
  const std::int64_t h = size >= 10 ? (data[8] | data[9] << 8) : 0;
  if (w < 0 || h < 0 || w * h > (std::int64_t{1} << 22)) return 0;
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  if (!ctx) return 0;
  ctx->level = 1;
  const int status = vk::qqgifrdm(ctx, data, size, 0, 640, 480, 0, 0);
  if ((status == 0) != (ctx->image_memory != nullptr)) __builtin_trap();
  vk::qqimgget(ctx, nullptr, 0, 0, -1);
  // Direct mode: rows blended onto a raster, partly off its left edge.
  int rw = 64, rh = 48;
  ctx->device_number = 604;
  if (vk::qqwalloc(ctx) && vk::qqrinit(ctx, 2969, 2099, &rw, &rh, true, 0, 1) == 0) {
    vk::qqgifrdm(ctx, data, size, 604, rw, rh, -5, 3);
    vk::qqrfree(ctx);
  }
  ctx->level = 0;
  return 0;
}

// tiff_fuzz.cpp: the TIFF reader on hostile bytes, in memory mode, in
// direct mode onto a small raster, and the five-sample kind into an array
// in every mode. Images, tiles and strips claiming more than about four
// million pixels are left out, as the reader's own limit allows far more
// than a fuzzing run should allocate.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/context.h"
#include "device/records.h"
#include "raster/image_memory.h"
#include "raster/raster.h"
#include "raster/tiff_read.h"

namespace {

constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 22;

// Width, height, tile sizes and rows per strip from the first directory's
// inline values; false when the picture is larger than the run allows.
bool small_enough(const std::uint8_t* d, std::size_t n) {
  if (n < 8) return true;
  const bool big = d[0] == 'M';
  auto u16 = [&](std::size_t at) -> std::uint32_t { return big ? (d[at] << 8 | d[at + 1]) : (d[at] | d[at + 1] << 8); };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return big ? (std::uint32_t{d[at]} << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3])
               : (d[at] | d[at + 1] << 8 | d[at + 2] << 16 | std::uint32_t{d[at + 3]} << 24);
  };
  const std::uint64_t dir = u32(4);
  if (dir + 2 > n) return true;
  std::uint64_t w = 1, h = 1, tw = 0, tl = 0;
  for (std::uint32_t i = 0, count = u16(dir); i < count && dir + 2 + 12 * (i + 1) <= n; ++i) {
    const std::size_t e = dir + 2 + 12 * i;
    const std::uint32_t type = u16(e + 2);
    const std::uint64_t v = type == 1 ? d[e + 8] : type == 3 ? u16(e + 8) : u32(e + 8);
    switch (u16(e)) {
      case 256: w = v; break;
      case 257: h = v; break;
      case 322: tw = v; break;
      case 323: tl = v; break;
      default: break;
    }
  }
  return w * h <= kMostPixels && tw * tl <= kMostPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!small_enough(data, size)) return 0;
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
  // The five-sample kind: the count first, then an array of that size.
  for (int mode = -1; mode <= 5; ++mode) {
    const int need = vk::qqtif5rdm(data, size, nullptr, 0, mode);
    if (need <= 0 || static_cast<std::uint64_t>(need) > 5 * kMostPixels) break;
    std::vector<std::int16_t> values(static_cast<std::size_t>(need));
    const int got = vk::qqtif5rdm(data, size, values.data(), need, mode);
    if (got > need) __builtin_trap();
  }
  ctx->level = 0;
  return 0;
}

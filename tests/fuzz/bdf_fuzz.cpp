// bdf_fuzz.cpp: the BDF reader on hostile text, and the glyphs it keeps
// drawn onto a small raster at three angles: widths and pixel positions
// stay inside their tables and the raster whatever the numbers say.
#include <cstddef>
#include <cstdint>

#include "core/context.h"
#include "device/records.h"
#include "raster/device_record.h"
#include "raster/raster.h"
#include "text/bdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::BdfFont font;
  if (vk::qqbdfparse(reinterpret_cast<const char*>(data), size, &font) != 0) return 0;
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  if (!ctx) return 0;
  ctx->level = 1;
  int rw = 64, rh = 48;
  ctx->device_number = 604;
  vk::DeviceRecord* r = vk::qqwalloc(ctx);
  if (r && vk::qqrinit(ctx, 2969, 2099, &rw, &rh, true, 0, 1) == 0) {
    r->bdf_current = &font;
    for (int code = 32; code <= 264; code += 7)
      for (int angle : {0, 90, 33}) vk::qqbdfchr(ctx, code, 20, 30, angle);
    r->bdf_current = nullptr;
    vk::qqrfree(ctx);
  }
  ctx->level = 0;
  return 0;
}

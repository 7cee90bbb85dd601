// pen_colour.cpp: penwid, the colour routines setclr and setrgb, and the
// transparency routines tprini, tprfin, tprmod and tprval.
//
// penwid is linwid with a width in fractions of a plot unit: a device with a
// width verb takes the width in its own terms while the hardware-line switch
// of hwmode is on (line_width is then stored negative); otherwise the pen
// layer draws the width.
#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "device/window_options.h"
#include "pen/group.h"
#include "pen/pen.h"
#include "pen/pen_settings.h"
#include "pen/pixels.h"
#include "velorc.h"

namespace vk {

namespace {

// The pixel devices: those the screen options reach.
bool takes_screen_options(const PlotContext* ctx) { return (device_caps(ctx->device_number) & kCapPixels) != 0; }

// The hardware width of a device that draws it: minus the nearest integer
// of the width, -1 for a width that rounds to 0.
std::int32_t device_width(float width) {
  const std::int32_t n = qqnint(width);
  return n == 0 ? -1 : -n;
}

// tprini and tprval: only the screen and the memory raster in RGB draw
// transparency.
bool transparency_device(PlotContext* ctx) {
  if (!takes_screen_options(ctx)) {
    qqwarn(ctx, 169, "Output format must be a raster format");
    return false;
  }
  if (ctx->colour_depth < 24) {
    qqwarn(ctx, 170, "Output format must be in RGB mode");
    return false;
  }
  return true;
}

bool image_in_the_way(PlotContext* ctx) {
  const bool zbuffer = ctx->device_record && ctx->device_record->zbuffer_on;
  if (!qqimgopen(ctx) || zbuffer) return false;
  qqwarn(ctx, 172, "Routine cannot be used between IMGINI and IMGFIN");
  return true;
}

void width_step(PlotContext* ctx, float width) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (!d->line_width) return;
  const bool own = ctx->hw_lines != 0;
  if (own) ctx->line_width = device_width(width);
  d->line_width(ctx, width, own);
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

void penwid(float xwidth) {
  PlotContext* ctx = qqgetctx(1, 3, "penwid");
  if (!ctx) return;
  if (!(xwidth > 0.0f && xwidth <= 32000.0f)) {
    qqwarnc(ctx, 2);
    return;
  }
  qqflush(ctx);
  const std::int32_t n = qqnint(xwidth);
  ctx->line_width = n == 0 ? 1 : n;
  width_step(ctx, xwidth);
}

void setclr(int ncol) {
  PlotContext* ctx = qqgetctx(1, 3, "setclr");
  if (!ctx || qqchkrng(ctx, ncol, 0, -1) != 0) return;
  qqdcolour(ctx, ncol);
}

void setrgb(float xr, float xg, float xb) {
  PlotContext* ctx = qqgetctx(1, 3, "setrgb");
  if (!ctx) return;
  const float c[3] = {xr, xg, xb};
  for (float v : c) {
    if (!(v >= -0.001f && v <= 1.001f)) {
      qqwarnc(ctx, 2);
      return;
    }
  }
  auto byte = [](float v) {
    const int b = static_cast<int>(v * 255.0f + 0.5f);
    return b < 0 ? 0 : b > 255 ? 255 : b;
  };
  qqdcolour(ctx, 0x01000000 + byte(xb) * 65536 + byte(xg) * 256 + byte(xr));
}

void tprini(void) {
  PlotContext* ctx = qqctxany("tprini");
  if (!transparency_device(ctx)) return;
  if (ctx->transparency_in_use == 1) {
    qqwarn(ctx, 171, "Transparency is already in use");
    return;
  }
  if (image_in_the_way(ctx)) return;
  qqgroup(ctx, kGroupBegin);
  if (ctx->group_depth > 0) ctx->transparency_in_use = 1;
}

void tprfin(void) {
  PlotContext* ctx = qqctxany("tprfin");
  if (image_in_the_way(ctx)) return;
  if (ctx->transparency_in_use != 1) {
    qqwarn(ctx, 174, "Transparency is not in use");
    return;
  }
  qqgroup(ctx, kGroupEnd);
  ctx->transparency_in_use = 0;
}

void tprmod(const char* cmode, const char* ckey) {
  PlotContext* ctx = qqctxany("tprmod");
  const int k = qqkeyidx(ctx, "FIGU+BACK", 2, ckey);
  if (k == 0) return;
  const int i = qqkeyidx(ctx, k == 1 ? "NOAU+AUTO" : "OPAQ+NOOP", 2, cmode);
  if (i == 0) return;
  if (k == 1) {
    ctx->transparency_auto = i - 1;
    return;
  }
  ctx->transparency_background = i - 1;
  pixel_blend_background(ctx, ctx->transparency_background == 0);
}

void tprval(float xalpha) {
  PlotContext* ctx = qqctxany("tprval");
  if (!transparency_device(ctx)) return;
  const float v = xalpha * 255.0f + 0.5f;
  if (!(v >= 0.0f && v < 256.0f)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->transparency_alpha = static_cast<std::int32_t>(v);
  pixel_alpha(ctx, ctx->transparency_alpha);
}

}  // extern "C"

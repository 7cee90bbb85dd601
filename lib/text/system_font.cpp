// system_font.cpp: winfnt, which draws texts in the system's fonts on the
// devices that have them, the refused x11fnt, and the font made again when
// the text height or angle changes.
#include "text/system_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "text/codes.h"
#include "text/font.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr int kStrokeComplex = 3;  // complx

// The font's cell height in device units for the text height.
int cell_height(const PlotContext* ctx) {
  const double h = ctx->text_height;
  const double scale = ctx->device_scale;
  const double s = h < 30 || scale > 0.25 ? h * 16 : h * 12.5;
  return static_cast<int>(std::trunc(s * scale * 0.125 + 0.5));
}

}  // namespace

bool qqwinfont(PlotContext* ctx, const char* face, bool select_stroke) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (select_stroke) qqstrokefont(ctx, kStrokeComplex);
  const int coding = ctx->char_coding;
  if (!d->system_font || d->system_font(ctx, face, cell_height(ctx), ctx->text_angle, coding) != 0) {
    qqwarn(ctx, 154, "Windows font could not be loaded");
    return false;
  }
  // Widths of the codes 32 to 264 as the font is given them, in tenths of
  // a device unit, kept within the table's 16 bits.
  for (int code = 32; code <= 264; ++code) {
    const std::int32_t w = d->system_glyph_width(ctx, qqhwchr(code, coding != 0, 1));
    ctx->width_table[code - 32] = static_cast<std::int16_t>(std::clamp<std::int32_t>(w, -32768, 32767));
  }
  if (face != ctx->font_name) qqstrcpy(ctx->font_name, face ? face : "", 79);
  ctx->font_kind = 2;
  return true;
}

void qqwinfont_follow(PlotContext* ctx) {
  if (ctx->font_kind != 2 || ctx->level < 1 || ctx->level > 3) return;
  qqwinfont(ctx, ctx->font_name, false);
}

}  // namespace vk

using namespace vk;

extern "C" {

void winfnt(const char* cfont) {
  PlotContext* ctx = qqctxany("winfnt");
  if (!qqcurdrv(ctx)->system_font) {
    qqwarn(ctx, 153, "Window fonts cannot be used");
    return;
  }
  qqwinfont(ctx, cfont ? cfont : "", true);
}

void x11fnt(const char*, const char*) {
  PlotContext* ctx = qqctxany("X11FNT");
  qqwarn(ctx, 154, "X11 fonts cannot be used");
}

}  // extern "C"

// text_hooks.cpp: the glyphs of the hardware fonts (the system fonts the
// device sets, and the BDF fonts), and the shield of a text's box when
// shield "MESS" is on.
#include "text/text_hooks.h"

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/driver.h"
#include "pen/shield.h"
#include "text/bdf.h"
#include "text/codes.h"

namespace vk {

// One character of a hardware font: a BDF glyph (font kind 3), or one of
// the system font (font kind 2), whose text position, centred in its cell
// with fixed spacing and raised, goes to the device with the code the font
// is given.
void qqhwglyf(PlotContext* ctx, int code, float x, float y, float w) {
  if (ctx->font_kind == 3) {
    qqbdfglyf(ctx, code, x, y, w);
    return;
  }
  const DeviceDriver* d = qqcurdrv(ctx);
  if (ctx->font_kind != 2 || !d->system_glyph) return;
  const float h = static_cast<float>(ctx->text_height);
  float m = 0;
  if (ctx->work_fixed_on == 1) m = (ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (h - 1) - w) / 2;
  const float raise = ctx->glyph_raise + ctx->glyph_offset;
  x += m * ctx->text_cos - raise * ctx->text_sin;
  y += -m * ctx->text_sin - raise * ctx->text_cos;
  d->system_glyph(ctx, qqhwchr(code, ctx->char_coding != 0, 1), x, y);
}
// The width of a code of 256 and above in the system font, tenths of a
// device unit.
std::int32_t qqwchwid(PlotContext* ctx, int code) {
  const DeviceDriver* d = qqcurdrv(ctx);
  return d->system_glyph_width ? d->system_glyph_width(ctx, qqhwchr(code, ctx->char_coding != 0, 1)) : 0;
}
void qqshlmess(PlotContext* ctx, int x, int y, int w, int h, float angle) {
  const float v[5] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x) + static_cast<float>(w) - 1,
                      static_cast<float>(y) + static_cast<float>(h) - 1,
                      qqangnrm(angle * 3.14159265f / 180.0f) * 1000.0f};
  const std::int32_t kept = ctx->shield_source;
  ctx->shield_source = kShieldByText;
  qqshladd(ctx, kShieldRotRect, v, nullptr, 5);
  ctx->shield_source = kept;
}
int qqshlmon(PlotContext* ctx) { return ctx->shield_auto[kShieldByText - 1]; }

}  // namespace vk

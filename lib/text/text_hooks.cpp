// text_hooks.cpp: the forms of the text stages of other parts until their
// own code lands (see text_hooks.h). Of the hardware glyphs only BDF glyphs
// are drawn. The box of a text is shielded when shield "MESS" is on.
#include "text/text_hooks.h"

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/shield.h"
#include "text/bdf.h"

namespace vk {

// A stand-in until hardware fonts land; BDF glyphs are drawn.
void qqhwglyf(PlotContext* ctx, int code, float x, float y, float w) {
  if (ctx->font_kind == 3) qqbdfglyf(ctx, code, x, y, w);
}
// A stand-in until fonts land: no wide character code has a width yet.
std::int32_t qqwchwid(PlotContext*, int) { return 0; }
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

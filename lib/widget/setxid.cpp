// setxid.cpp: plots into a window that the program made itself: an outside
// window, an outside bitmap, or a draw widget of the widget toolkit.
#include <cstdint>

#include "core/checks.h"
#include "core/context.h"
#include "device/window_options.h"
#include "velorc.h"

namespace vk {

// The data word of the draw widget whose window is the one given (1 when it
// scrolls); 0 when there is no widget form or no such widget.
std::intptr_t qqfnddrw(PlotContext* ctx, std::intptr_t window);

}  // namespace vk

using namespace vk;

extern "C" void setxid(int id, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "setxid");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "NONE+WIND+PIXM+WIDG", 4, copt);
  if (k == 0) return;
  ctx->external_window_kind = k - 1;
  ctx->external_window_id = id;
  std::intptr_t window = id;
  if (k == 4) {
    window = gwgxid(id);
    if (window == -1) return;
  }
  static constexpr DrawTarget kTarget[] = {DrawTarget::kOwnWindow, DrawTarget::kOutsideWindow,
                                           DrawTarget::kOutsideBitmap, DrawTarget::kOutsideWindow};
  screen_draw_target(ctx, kTarget[k - 1], window);
  screen_scrolled_widget(ctx, k != 1 && qqfnddrw(ctx, window) != 0);
  if (ctx->backing_store != 3) ctx->backing_store = 0;
}

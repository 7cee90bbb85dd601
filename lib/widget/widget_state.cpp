// widget_state.cpp: the widget state hung on the plot context.
#include "core/context.h"

namespace vk {

void qqwgfree(PlotContext* ctx) {
  // No widget form has been built on this context yet.
  ctx->widget_state = nullptr;
}

}  // namespace vk

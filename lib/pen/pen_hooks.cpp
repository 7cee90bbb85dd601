// pen_hooks.cpp: the pipeline stages of pen_hooks.h in their plain forms:
// a rectangle clip against the clip window, the horizon and the shields
// drawing straight through, no thick line, no point transformation.
#include "pen/pen_hooks.h"

#include "core/context.h"
#include "device/primitives.h"

namespace vk {

void qqhorizn(PlotContext* ctx, float x, float y, int pen) { qqdline(ctx, x, y, pen); }

void qqshline(PlotContext* ctx, float x1, float y1, float x2, float y2) {
  qqdline(ctx, x1, y1, 3);
  qqdline(ctx, x2, y2, 2);
}

}  // namespace vk

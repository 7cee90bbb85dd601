// pen_hooks.cpp: the pipeline stages of pen_hooks.h in their plain forms:
// the horizon drawing straight through, no thick line, no point
// transformation. The drawing around shields is in shield_draw.cpp.
#include "pen/pen_hooks.h"

#include "core/context.h"
#include "device/primitives.h"

namespace vk {

void qqhorizn(PlotContext* ctx, float x, float y, int pen) { qqdline(ctx, x, y, pen); }

}  // namespace vk

// pen_hooks.cpp: the hidden-line horizon of the pen pipeline in its plain
// form, which draws straight through.
#include "pen/pen_hooks.h"

#include "core/context.h"
#include "device/primitives.h"

namespace vk {

// A stand-in until the hidden-line horizon lands.
void qqhorizn(PlotContext* ctx, float x, float y, int pen) { qqdline(ctx, x, y, pen); }

}  // namespace vk

// group_layer.cpp: the transparency layer operation of drawing groups: the
// device's layer (a separate RGBA layer that the figure is drawn into and
// that is blended into the page at the end), or with the z-buffer its
// blending switched on and off.
#include "pen/group.h"

#include "core/context.h"
#include "device/depth.h"
#include "pen/pen.h"

namespace vk {

void qqtprlay(PlotContext* ctx, int code, int* error) {
  if (code == 1 || code == 2) qqflush(ctx);
  qqlayer(ctx, code, error);
}

}  // namespace vk

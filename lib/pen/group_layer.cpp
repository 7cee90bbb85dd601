// group_layer.cpp: the transparency layer operation in its plain form until
// the layer of the memory raster and the OpenGL blending exist: nothing is
// diverted, so a group's figure is drawn straight onto the page, opaque.
// The 3-D layer replaces this file with the real operation.
#include "pen/group.h"

#include "core/context.h"
#include "pen/pen.h"

namespace vk {

void qqtprlay(PlotContext* ctx, int code, int* error) {
  if (code == 1 || code == 2) qqflush(ctx);
  *error = 0;
}

}  // namespace vk

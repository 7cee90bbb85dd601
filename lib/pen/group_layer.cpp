// group_layer.cpp: the transparency layer operation in its plain form:
// nothing is diverted, so a group's figure is drawn straight onto the page,
// opaque; opening and blending only flush the pen layer.
#include "pen/group.h"

#include "core/context.h"
#include "pen/pen.h"

namespace vk {

// A stand-in until transparency lands.
void qqtprlay(PlotContext* ctx, int code, int* error) {
  if (code == 1 || code == 2) qqflush(ctx);
  *error = 0;
}

}  // namespace vk

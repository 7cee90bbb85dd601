// thick.h: software thick lines. A width left to the pen layer is drawn as
// nested outlines around the centre line, with the caps of lncap and the
// joins of lnjoin and lnmlt; every outline piece goes through the segment
// clipper. qqthklin, which the flush calls, is declared in pen/pen_hooks.h.
#pragma once

#include "pen/pen_hooks.h"

namespace vk {

struct PlotContext;

// Round cap of radius r around (xc, yc) for the direction a (radians, y
// pointing up): from the current outline point (*px, *py) round the front
// of the line, leaving (*px, *py) at its last arc point. Fewer than three
// arc points draw nothing.
void qqarc(PlotContext* ctx, float xc, float yc, float r, float a, float* px, float* py);

}  // namespace vk

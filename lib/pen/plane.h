// plane.h: the projection of pen points into a plane of the 3-D box. Between
// grfini and grffin the 2-D axis system is mapped onto the plane through
// grfini's three points and then projected with the view of graf3d. The
// pen layer applies it (and then the user transformation) to every point it
// stores through qqpentrf; the device layer projects single points with
// qqpenprj (both declared in pen/pen_hooks.h).
#pragma once

#include "pen/pen_hooks.h"

namespace vk {

struct PlotContext;

// Projects one point in plot coordinates of the 2-D axis system (origin
// included) onto the page.
void qqgrfprj(const PlotContext* ctx, float* x, float* y);

}  // namespace vk

// axes_space.cpp: the axes of graf3d drawn in space along box edges
// (labl3d HORI, PARA, OTHE).
#include "core/context.h"
#include "plot3d/plot3d.h"

namespace vk {

void qqaxsp3(PlotContext*, float, float, float, float, float, float, float, float, float, float, float, float) {}

}  // namespace vk

// trf.h: the user 2-D transformation of plot coordinates that trfrot,
// trfscl and trfshf compose and trfres switches off. The pen layer applies
// it to every point it stores (pen/plane.h).
#pragma once

namespace vk {

struct PlotContext;

// Starts the matrix from the identity when no transformation is on.
void qqtrfini(PlotContext* ctx);
// Applies the matrix to one point in place.
void qqtrf2d(const PlotContext* ctx, float* x, float* y);

}  // namespace vk

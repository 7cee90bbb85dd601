// numeric.h: sorting and monotony checks of float arrays that other layers
// call on their own data.
#pragma once

namespace vk {

struct PlotContext;

// Sorts n floats in place, ascending (descending != 0: descending). Values
// that are not numbers go to the end in either order.
void qqsortr(float* x, int n, int descending);
// 0 when the n floats are strictly monotonic (the direction taken from the
// ends), else 1 after warning 124.
int qqmonchk(PlotContext* ctx, const float* a, int n);

}  // namespace vk

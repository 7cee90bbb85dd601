// user_callbacks.h: the user functions registered with setcbk, piecbk and
// wincbk, as the drawing code calls them.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

using ProjectionCallback = void (*)(float* x, float* y);

// The user projection of "MYPR": replaces x and y with the projected
// position; nothing when none is registered.
void qqcallpj(PlotContext* ctx, float* x, float* y);
// The pie callback for one segment: the segment number, the centre and
// seven values that the callback may change through their references.
// Nothing when none is registered.
void qqpiecb(PlotContext* ctx, std::int32_t segment, float x, float y, std::int32_t* values7);
// The same with all ten as references.
void qqcallpc(PlotContext* ctx, std::int32_t* segment, float* x, float* y, std::int32_t* values7);

}  // namespace vk

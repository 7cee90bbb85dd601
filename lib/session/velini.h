// velini.h: what velfin closes at the end of a plot on behalf of layers that
// keep work open within a plot. Each is a no-op until its layer defines it
// (the definitions in velini.cpp are weak, so the owner's own definition
// replaces them without further change).
#pragma once

namespace vk {

struct PlotContext;

// Draws the polygons held in the depth buffer in depth order and frees it.
void qqdbffin(PlotContext* ctx);
// Ends the z-buffer when it is in use.
void qqzbfend(PlotContext* ctx);
// Ends pixel access opened by imgini, as imgfin does.
void qqimgend(PlotContext* ctx);
// Discards an unfinished PLY capture without writing it.
void qqplydrop(PlotContext* ctx);
// Frees the TrueType font state.
void qqttffree(PlotContext* ctx);

}  // namespace vk

// group.h: drawing groups. A group brackets a figure that the transparency
// layer operation (qqtprlay) may draw into a layer of its own and blend into
// the page when the figure is complete (on the OpenGL screen with the
// z-buffer: blending switched on and off); its plain form in
// group_layer.cpp draws the figure straight onto the page. Groups nest;
// only the outermost begin and end act.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

enum GroupOp : int { kGroupBegin = 1, kGroupEnd = 2 };

// The transparency layer operation: 1 open the layer, 2 blend it into the
// raster, 3 and 4 blending on and off with the z-buffer; *error 0 on
// success, 1 when the layer cannot be allocated.
void qqtprlay(PlotContext* ctx, int code, int* error);
using LayerOp = void (*)(PlotContext* ctx, int code, int* error);

// Begins (op 1) or ends (op 2) a drawing group. An end always restores the
// device and the depth, with warning 53 when the blend failed.
void qqgroup(PlotContext* ctx, int op);
// The same with the layer operation given (tests).
void qqgroup(PlotContext* ctx, int op, LayerOp layer);

// Closes every open group at once (velfin): the depth goes to 0 and the
// device in force before the outermost group is restored.
void qqgrpfin(PlotContext* ctx);

// True when figures are to be drawn as groups (tprmod "FIGU" "AUTO" with an
// alpha below 255).
bool qqgrpauto(const PlotContext* ctx);

}  // namespace vk

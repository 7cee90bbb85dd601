// pen_settings.h: the line-width calls that other layers use (legend lines,
// thick curves): the width with its device step, and the device step alone.
#pragma once

namespace vk {

struct PlotContext;

// linwid without the level and range checks: flushes the pen layer, stores
// n and hands the width to the device.
void qqlinwid(PlotContext* ctx, int n);
// The device step of a width of n plot units (n > 0). A device that draws
// the width itself leaves line_width at -n.
void qqwidthstep(PlotContext* ctx, int n);

}  // namespace vk

// chart.h: the legend state that legini starts and the bar and pie settings
// read by the drawing routines.
#pragma once

namespace vk {

struct PlotContext;

// Marks a legend as begun and gives the legend settings that legini sets
// their starting values (sizes, placement, table form, title, no line
// attributes).
void qqlegstart(PlotContext* ctx);

// Records a shielded rectangle of the legend kind at (x, y) in plot
// coordinates (before the page origin).
void qqlegshl(PlotContext* ctx, int x, int y, int w, int h);

}  // namespace vk

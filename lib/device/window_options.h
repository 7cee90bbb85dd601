// window_options.h: the screen driver's option entry as the setting
// routines use it, and the code of the page-end wait.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Sets screen option code to value; codes 0 and 1 (no outside window, an
// outside window) are also kept in outside_window, which velini reads.
void qqsetopt(PlotContext* ctx, int code, std::intptr_t value);
// The value of a screen option (query mode); -1 when the driver has none.
std::intptr_t qqgetopt(PlotContext* ctx, int code);
// The code of the page-end wait: the winmod mode plus ten times the winkey
// key, or ten times the winopt delay in the delayed mode.
int qqwaitcode(const PlotContext* ctx);

}  // namespace vk

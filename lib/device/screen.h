// screen.h: what the layers above the device layer call of the screen
// driver.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace vk {

struct PlotContext;

// Shows what was drawn into the current window so far.
void qqwupdat(PlotContext* ctx);
// The window procedure of the plot windows, also of the widget toolkit's
// draw widgets.
std::intptr_t qqwproc(platform::WindowId window, int code, platform::WParam wparam, platform::LParam lparam);

}  // namespace vk

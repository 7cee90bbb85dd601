// form_background.h: the background bitmap of forms (swgopt "BACK"),
// read with the library's BMP reader and tiled over the client area of
// every form window.
#pragma once

#include "platform/window.h"
#include "widget/widget_state.h"

namespace vk {

// Reads the BMP file as the forms' background: false after the error box
// "Cannot load bitmap file" (the bitmap read before is gone either way).
bool load_back_bitmap(WidgetState* st, const char* file);
// Tiles the background over a form window's client area when the window
// classes were made with it.
void paint_back_bitmap(const WidgetState* st, const platform::PaintTarget& target, platform::WindowId window);

}  // namespace vk

// fields.h: the value widgets' part of the window procedure and of the
// setters: progress bars painted by the toolkit, a scale's scroll requests
// and the file entry of a form's "File" menu.
#pragma once

#include "platform/window.h"
#include "widget/widget_state.h"

namespace vk {

constexpr int kFileMaskLimit = 132;  // characters of a file widget's mask
// The `extra` of a scale's value label that "NOVA" hides for good.
constexpr std::intptr_t kHiddenValueLabel = 1;

// Paints the progress bar `index` (-1: every bar) that lies in `window`.
void qqwgpbar(WidgetState* st, int index, platform::WindowId window);
// Paints one progress bar in the window of its form.
void repaint_progress_bar(WidgetState* st, int index);
// A scale's scroll request (code and thumb position): the new value, the
// value label and the callbacks the scroll option asks for.
void scale_scrolled(WidgetState* st, int index, int code, int position);
// The file entry `index` of the "File" menu was chosen: the file dialog for
// the field after it; a chosen name is shown and the field's callbacks run.
void file_entry_chosen(WidgetState* st, int index, platform::WindowId window);

}  // namespace vk

// forms.h: the forms of the widget toolkit: layout, window procedure and
// callbacks (shared by the creators, the settings and the queries).
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "widget/widget_state.h"

namespace vk {

// Window classes once per process; metrics and spacings at the first wgini.
void qqwgclass(WidgetState* st);
// Places the newest widget in parent p: in/out position and size.
int qqwgpos(WidgetState* st, int p, int* x, int* y, int* w, int* h);
// Reads every text field of the table back into its buffer.
void qqwgread(WidgetState* st);
// The pixel spacings from the spacing factors.
void widget_spacings(WidgetState* st);
// The colour 0x00BBGGRR of three components from 0 to 1; false when one
// lies outside.
bool widget_colour(float xr, float xg, float xb, std::uint32_t* colour);
// Dispatches the thread's pending messages; a quit stays for its loop.
void dispatch_pending();

// The window procedure of forms, the subclass procedure of controls, the
// callbacks of one widget and the scrolling of a scrolled form.
std::intptr_t qqwgproc(platform::WindowId window, int code, platform::WParam wparam, platform::LParam lparam);
std::intptr_t qqwgedit(platform::WindowId window, int code, platform::WParam wparam, platform::LParam lparam);
void qqwgcall(WidgetState* st, int index);
// Whether Tab may move the focus to widget i: an active widget of a kind
// that takes it (check buttons only when asked for).
bool takes_tab_focus(const WidgetState* st, int i, bool check_buttons);
// Undoes a typed change that a field's mask refused: a beep, the kept text
// back in the control (no callbacks) and the caret where it was.
void refuse_typed_text(WidgetState* st, platform::WindowId control, const WideString& kept);
void qqwgscrl(WidgetState* st, int index);
// The new position of a scroll bar (0 .. maximum) for a scroll request and
// the thumb's position; -1 for a request that moves nothing.
int scroll_target(int code, int position, int current, int maximum);

}  // namespace vk

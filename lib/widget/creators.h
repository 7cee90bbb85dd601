// creators.h: the steps the widget creators share: the parent check and
// room in the table, a new entry, its place in the layout, its control,
// subclassing, the first keyboard focus and the text field's control.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "widget/widget_state.h"

namespace vk::creators {

struct Place {
  int x = 0, y = 0, w = 0, h = 0;
};

// The start of a creator: the state, the parent check and room for n
// entries. The parent's index through *p; null when refused.
WidgetState* begin(const char* name, int ip, int n, int* p);
// Counts a new entry of the type under parent p; its index.
int add_entry(WidgetState* st, int p, int type);
// Places the newest widget wanting height h.
Place place(WidgetState* st, int p, int h);
// The widget's control, stored with its size; the widget font when one is
// chosen.
platform::WindowId make_control(WidgetState* st, int index, const char* cls, const WideString& text,
                                std::uint32_t style, const Place& at);
void subclass(WidgetState* st, int index);
// The widget takes the keyboard focus when none has it yet.
void take_focus(WidgetState* st, int index);
// One and a half character heights: the height of fields and buttons.
int half_again(const WidgetState* st);
// A one-line text field showing `text` (at most kTextLimit characters),
// read-only or a password field by the text type; subclassed, and focused
// when nothing has the focus.
platform::WindowId make_edit_field(WidgetState* st, int index, const WideString& text, const Place& at);

}  // namespace vk::creators

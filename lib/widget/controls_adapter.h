// controls_adapter.h: the standard controls (controls.h) in the widget
// toolkit's terms: 16-bit text in and out, lists and drop-down lists under
// one set of calls, menus, fonts and the error box.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"
#include "widget/controls.h"
#include "widget/widget_state.h"

namespace vk {

// A control of class cls (controls.h) with style bits, child of `parent`,
// with the control identifier `id`; 0 when it cannot be made. Visible
// unless the style says otherwise.
platform::WindowId create_control(const char* cls, const WideString& text, std::uint32_t style, int x, int y, int w,
                                  int h, platform::WindowId parent, int id);
// The text of a control or a window; at most `most` 16-bit units read back.
void set_control_text(platform::WindowId w, const WideString& text);
WideString control_text(platform::WindowId w, int most);
// Check boxes and radio buttons.
void set_checked(platform::WindowId w, bool on);
bool is_checked(platform::WindowId w);
// List boxes and drop-down lists: items and the selection (-1 none).
void list_reset(platform::WindowId w);
void list_add(platform::WindowId w, const WideString& item);
void list_select(platform::WindowId w, int position);
int list_selection(platform::WindowId w);
int list_count(platform::WindowId w);
// Edit fields: the selection, kept and restored around a refused change.
void edit_selection(platform::WindowId w, int* start, int* end);
void edit_set_selection(platform::WindowId w, int start, int end);
// Replaces a control's window procedure, returning the one it had.
platform::WindowProc subclass_control(platform::WindowId w, platform::WindowProc proc);

// A font of swgfnt: the name picks the face ("Arial" or "Courier New" when
// it names them, else the name itself) and its weight and slant ("Bold",
// "Italic"); null when it cannot be had.
controls::ControlFontPtr make_widget_font(const WideString& name, int size);
// Gives a control the font (null: the standard one).
void set_control_font(platform::WindowId w, const controls::ControlFontPtr& font);
// The average character width and the height (cell plus external leading)
// of a font (null: the standard one).
void font_metrics(const controls::ControlFontPtr& font, int* width, int* height);

// Menus: items carry a command identifier.
void menu_append(const controls::MenuPtr& menu, const WideString& text, int command);
void menu_append_popup(const controls::MenuPtr& menu, const WideString& text, const controls::MenuPtr& popup);
// Inserts before the item with the command `before` (at the end when the
// menu has none).
void menu_insert(const controls::MenuPtr& menu, int before, const WideString& text, int command);
void menu_insert_popup(const controls::MenuPtr& menu, int before, const WideString& text,
                       const controls::MenuPtr& popup);

// The widget error box and the other boxes of the toolkit: modal, no
// owner, an OK button.
void show_message_box(const char* text, const char* caption);

}  // namespace vk

// controls_adapter.cpp: the toolkit's calls turned into the controls'
// messages (UTF-8 text, the list box and combo box message families).
#include "widget/controls_adapter.h"

#include <cstring>

#include "platform/platform.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;

namespace {

// The class name is compared on every call, so the list functions below need no stored kind. A
// window of any class other than the combo box gets the list box messages.
bool is_combo(pf::WindowId w) { return std::strcmp(pf::window_class(w), ct::kClassComboBox) == 0; }

bool contains(const WideString& text, const char16_t* part) { return text.find(part) != WideString::npos; }

}  // namespace

pf::WindowId create_control(const char* cls, const WideString& text, std::uint32_t style, int x, int y, int w, int h,
                            pf::WindowId parent, int id) {
  // Registration comes before creation, so a caller can make its first control without a setup
  // call of its own.
  ct::register_controls();
  return ct::create_control(cls, to_utf8(text).c_str(), style | pf::kStyleVisible, x, y, w, h, parent, id);
}

void set_control_text(pf::WindowId w, const WideString& text) {
  // The named string keeps the characters alive until send_message returns; the message carries
  // only a pointer to them.
  const std::string s = to_utf8(text);
  pf::send_message(w, pf::kMsgSetText, 0, reinterpret_cast<pf::LParam>(s.c_str()));
}

WideString control_text(pf::WindowId w, int most) {
  std::string s;
  // The message carries the address of a std::string, not a buffer and its length, so the text is
  // fetched whole and cut afterwards.
  pf::send_message(w, pf::kMsgGetText, 0, reinterpret_cast<pf::LParam>(&s));
  WideString text = from_utf8(s);
  // The limit counts 16-bit units, not UTF-8 bytes, so it is applied after the conversion. With
  // most = 3 a text of 5 units keeps its first 3; a negative limit keeps everything.
  if (most >= 0 && text.size() > static_cast<std::size_t>(most)) text.resize(static_cast<std::size_t>(most));
  return text;
}

void set_checked(pf::WindowId w, bool on) {
  pf::send_message(w, ct::kBmSetCheck, on ? ct::kChecked : ct::kUnchecked, 0);
}

bool is_checked(pf::WindowId w) { return pf::send_message(w, ct::kBmGetCheck, 0, 0) == ct::kChecked; }

void list_reset(pf::WindowId w) { pf::send_message(w, is_combo(w) ? ct::kCbResetContent : ct::kLbResetContent, 0, 0); }

void list_add(pf::WindowId w, const WideString& item) {
  const std::string s = to_utf8(item);
  pf::send_message(w, is_combo(w) ? ct::kCbAddString : ct::kLbAddString, 0, reinterpret_cast<pf::LParam>(s.c_str()));
}

void list_select(pf::WindowId w, int position) {
  pf::send_message(w, is_combo(w) ? ct::kCbSetCurSel : ct::kLbSetCurSel, position, 0);
}

int list_selection(pf::WindowId w) {
  return static_cast<int>(pf::send_message(w, is_combo(w) ? ct::kCbGetCurSel : ct::kLbGetCurSel, 0, 0));
}

int list_count(pf::WindowId w) {
  return static_cast<int>(pf::send_message(w, is_combo(w) ? ct::kCbGetCount : ct::kLbGetCount, 0, 0));
}

void edit_selection(pf::WindowId w, int* start, int* end) {
  *start = *end = 0;
  // Both results travel as pointers. They were zeroed first, so a window that does not answer
  // leaves an empty selection at 0.
  pf::send_message(w, ct::kEmGetSel, reinterpret_cast<pf::WParam>(start), reinterpret_cast<pf::LParam>(end));
}

void edit_set_selection(pf::WindowId w, int start, int end) { pf::send_message(w, ct::kEmSetSel, start, end); }

pf::WindowProc subclass_control(pf::WindowId w, pf::WindowProc proc) { return pf::set_window_proc(w, proc); }

ct::ControlFontPtr make_widget_font(const WideString& name, int size) {
  // Only the face name is cut to 30 units. The tests below search the full name, so a "Bold"
  // further along still counts.
  WideString face = name.substr(0, 30);
  // "Arial Bold" becomes the face "Arial" with the bold flag set, while a name that also holds
  // "Unicode" keeps its own face.
  if (contains(name, u"Arial") && !contains(name, u"Unicode")) face = u"Arial";
  else if (contains(name, u"Courier")) face = u"Courier New";
  return ct::create_font(to_utf8(face).c_str(), size, contains(name, u"Bold"), contains(name, u"Italic"));
}

void set_control_font(pf::WindowId w, const ct::ControlFontPtr& font) {
  if (!w) return;
  // font_param is given the address of the shared pointer, not of the font, so the caller's
  // pointer has to last until the message returns.
  pf::send_message(w, pf::kMsgSetFont, font ? ct::font_param(&font) : 0, 1);
}

void font_metrics(const ct::ControlFontPtr& font, int* width, int* height) {
  // The local copy shares ownership, so the font cannot go away while its measurements are read.
  const ct::ControlFontPtr f = font ? font : ct::standard_font();
  // Without even a standard font the fixed headless measurements are used, so both results are set
  // on every path.
  if (!f) {
    *width = ct::HeadlessProfile::kCharWidth;
    *height = ct::HeadlessProfile::kFontCell + ct::HeadlessProfile::kExternalLeading;
    return;
  }
  const ct::FontInfo info = ct::font_info(*f);
  *width = info.average_width;
  *height = info.height + info.external_leading;
}

void menu_append(const ct::MenuPtr& menu, const WideString& text, int command) {
  ct::insert_menu_item(menu, -1, to_utf8(text).c_str(), command);
}

void menu_append_popup(const ct::MenuPtr& menu, const WideString& text, const ct::MenuPtr& popup) {
  ct::insert_menu_popup(menu, -1, to_utf8(text).c_str(), popup);
}

void menu_insert(const ct::MenuPtr& menu, int before, const WideString& text, int command) {
  // Insertion works by index, so the command is looked up first and the answer is passed on as it
  // comes.
  ct::insert_menu_item(menu, ct::find_menu_command(menu, before), to_utf8(text).c_str(), command);
}

void menu_insert_popup(const ct::MenuPtr& menu, int before, const WideString& text, const ct::MenuPtr& popup) {
  ct::insert_menu_popup(menu, ct::find_menu_command(menu, before), to_utf8(text).c_str(), popup);
}

void show_message_box(const char* text, const char* caption) {
  // Without a display nobody can answer a box: the text goes to the
  // platform's message sink (standard error, or a test's record).
  if (pf::presenter_kind() == pf::PresenterKind::kHeadless) {
    pf::message_box(text, caption, 0);
    return;
  }
  // The owner is 0, so the box belongs to no window.
  ct::message_box(0, text, caption, ct::kBoxOk);
}

}  // namespace vk

// widgets.cpp: the creators of the simple widgets: labels, check and push
// buttons, OK and Quit, command buttons, separators, popup menus and their
// entries, lists, drop-down lists, radio boxes, text fields and draw
// widgets. Each checks its parent, takes an entry, is placed by the layout
// and makes its control.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/context.h"
#include "velorc.h"
#include "widget/controls_adapter.h"
#include "widget/creators.h"
#include "widget/forms.h"
#include "widget/list_strings.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;

namespace creators {

// The start of a creator: the state, the parent check and room for n
// entries. The parent's index through *p; null when refused.
WidgetState* begin(const char* name, int ip, int n, int* p) {
  // The state is fetched before the parent is looked at, and a null state ends the creator with *p
  // untouched.
  WidgetState* st = qqwgget(name);
  if (!st) return nullptr;
  *p = widget_index(ip);
  // The parent check runs first and || stops there, so no room is made under a refused parent. The
  // index is already in *p when this returns null, so callers must test the state, not p.
  if (qqwgpar(st, *p) != 0 || qqwggrow(st, n) != 0) return nullptr;
  return st;
}

// Counts a new entry of the type under parent p; its index.
int add_entry(WidgetState* st, int p, int type) {
  qqwgnew(st, p, type);
  // The old count is the new entry's index, so it grows only after qqwgnew has run. Room must have
  // been made beforehand with qqwggrow. The creators hand out index + 1 as the ID: the entry at
  // index 4 is known to callers as 5.
  return st->count++;
}

// Places the newest widget wanting height h.
Place place(WidgetState* st, int p, int h) {
  Place r;
  // The wanted height goes in through r.h and the same field is handed over by address, so callers
  // must use the returned height rather than the one they asked for.
  r.h = h;
  qqwgpos(st, p, &r.x, &r.y, &r.w, &r.h);
  return r;
}

// The widget's control, stored with its size; the widget font when one is
// chosen.
pf::WindowId make_control(WidgetState* st, int index, const char* cls, const WideString& text, std::uint32_t style,
                          const Place& at) {
  // The control's number is index + 1, the same number the creator returns as the widget's ID.
  const pf::WindowId w =
      create_control(cls, text, style, at.x, at.y, at.w, at.h, st->main_window, index + 1);
  // The handle is stored even when it is null, which is why subclass, take_focus and fill_list
  // test it before use.
  st->windows[static_cast<std::size_t>(index)] = w;
  WidgetEntry& e = entry(st, index);
  e.width = at.w;
  e.height = at.h;
  if (st->font_mode == 1) set_control_font(w, st->font);
  return w;
}

// Must follow make_control, whose stored handle it reads. The value subclass_control returns is
// kept under the widget's own index, since all subclassed widgets share the one procedure
// qqwgedit.
void subclass(WidgetState* st, int index) {
  const pf::WindowId w = st->windows[static_cast<std::size_t>(index)];
  if (w) st->old_procs[static_cast<std::size_t>(index)] = subclass_control(w, qqwgedit);
}

// The newest widget takes the keyboard focus when none has it yet.
void take_focus(WidgetState* st, int index) {
  // A focus_index of 0 means no holder, so the first edit field or owner-drawn button takes the
  // focus and later ones leave it there.
  if (st->focus_index != 0) return;
  st->focus_index = index;
  if (pf::WindowId w = st->windows[static_cast<std::size_t>(index)]) pf::set_focus(w);
}

// Multiplying before dividing keeps the half: a character height of 15 gives 45 / 2 = 22, where 15
// / 2 * 3 would give 21.
int half_again(const WidgetState* st) { return 3 * st->char_height / 2; }

// The field is made empty, then limited, filled, subclassed and offered the focus, in that order.
pf::WindowId make_edit_field(WidgetState* st, int index, const WideString& text, const Place& at) {
  std::uint32_t style = ct::kEditAutoHScroll | pf::kStyleBorder | pf::kStyleTabStop;
  // Type 1 makes the field read-only and type 2 hides what is typed; other values leave a plain
  // field.
  if (st->text_type == 1) style |= ct::kEditReadOnly;
  if (st->text_type == 2) style |= ct::kEditPassword;
  const pf::WindowId w = make_control(st, index, ct::kClassEdit, u"", style, at);
  if (w) {
    pf::send_message(w, ct::kEmLimitText, kTextLimit, 0);
    // The flag is up just while the text is put in, so code that runs during the call can tell
    // this change from the user's typing.
    st->setting_text = 1;
    set_control_text(w, text);
    st->setting_text = 0;
  }
  // Subclassing comes last, so the limit and the first text do not pass through qqwgedit.
  subclass(st, index);
  take_focus(st, index);
  return w;
}

}  // namespace creators

namespace {

using namespace creators;

// The window layer's style bits, as plain bits to join with the controls'.
constexpr std::uint32_t kTabStop = pf::kStyleTabStop;
constexpr std::uint32_t kBorder = pf::kStyleBorder;

// Both tables run left, centre, right, and the creators take the setting modulo 3: a setting of 4
// gives 1, which is centred.
constexpr std::uint32_t kLabelAlign[] = {ct::kStaticLeft, ct::kStaticCenter, ct::kStaticRight};
constexpr std::uint32_t kButtonAlign[] = {ct::kButtonLeft, ct::kButtonCenter, ct::kButtonRight};

// An owner-drawn push button (push, OK and Quit buttons).
int owner_button(WidgetState* st, int p, int type, const WideString& text, int justification) {
  const int i = add_entry(st, p, type);
  WidgetEntry& e = entry(st, i);
  e.data = 0;
  e.extra = 0;
  // An owner-drawn button gets no alignment bits in its style, so the justification is kept in the
  // entry for whoever draws it.
  e.fixed_size = static_cast<std::uint8_t>(justification);
  const Place at = place(st, p, half_again(st));
  make_control(st, i, ct::kClassButton, text, ct::kButtonOwnerDraw | kTabStop, at);
  subclass(st, i);
  take_focus(st, i);
  return i + 1;
}

// Checks a selected position against n items: position 1 after the box
// when it lies outside 0 .. n.
int checked_position(int position, int n, const char* name) {
  // Position 0 is accepted and means nothing is selected. With three items 0 to 3 pass, while 4 or
  // -1 brings the message and becomes 1.
  if (position >= 0 && position <= n) return position;
  qqwgerr("Selected list element out of range", name);
  return 1;
}

// The length is counted in code units of the wide string; an empty list gives 0.
std::size_t longest(const std::vector<WideString>& items) {
  std::size_t n = 0;
  for (const WideString& s : items) n = std::max(n, s.size());
  return n;
}

// Fills a list or drop-down list with its items and selects a position.
void fill_list(WidgetState* st, int index, const std::vector<WideString>& items, int position) {
  const pf::WindowId w = st->windows[static_cast<std::size_t>(index)];
  if (!w) return;
  // The items go in before the selection, which needs them there. Positions count from 1 and the
  // control's from 0, so position 3 selects item 2, and position 0 selects nothing.
  for (const WideString& s : items) list_add(w, s);
  if (position > 0) list_select(w, position - 1);
}

bool popup_parent(WidgetState* st, int p) {
  // The range is tested before the entry is read, so an ID that names no widget simply gives
  // false.
  return p >= 0 && p < st->count && entry(st, p).type == kWgPopup;
}

void redraw_bar(WidgetState* st) {
  // The menu bar belongs to the frame window when there is one, otherwise to the main window.
  ct::redraw_menu_bar(st->frame_window ? st->frame_window : st->main_window);
}

}  // namespace

}  // namespace vk

using namespace vk;
using namespace vk::creators;

extern "C" {

int wglab(int ip, const char* cstr) {
  int p = 0;
  WidgetState* st = begin("wglab", ip, 1, &p);
  if (!st) return -1;
  // A text that cannot be decoded gives an empty label here, whereas the buttons refuse it and
  // return -1.
  const WideString text = qqwgwide(st->coding, cstr, st).value_or(WideString());
  const int i = add_entry(st, p, kWgLabel);
  const Place at = place(st, p, st->char_height);
  const pf::WindowId w = make_control(st, i, ct::kClassStatic, u"", kLabelAlign[st->label_just % 3], at);
  if (w) set_control_text(w, text);
  return i + 1;
}

int wgbut(int ip, const char* cstr, int ival) {
  int p = 0;
  WidgetState* st = begin("wgbut", ip, 1, &p);
  if (!st) return -1;
  auto text = qqwgwide(st->coding, cstr, st);
  // The text is decoded before add_entry, so a refusal here leaves the count and the layout as
  // they were.
  if (!text) return -1;
  const int i = add_entry(st, p, kWgCheck);
  entry(st, i).data = ival != 0 ? 1 : 0;
  const Place at = place(st, p, st->char_height);
  const pf::WindowId w = make_control(st, i, ct::kClassButton, *text,
                                      ct::kButtonAutoCheck | kButtonAlign[st->button_just % 3] | kTabStop, at);
  // Any state other than 0 checks the box, as its value says.
  if (w) set_checked(w, ival != 0);
  // Unlike the push buttons, a check button does not ask for the keyboard focus.
  subclass(st, i);
  return i + 1;
}

int wgpbut(int ip, const char* cstr) {
  int p = 0;
  WidgetState* st = begin("wgpbut", ip, 1, &p);
  if (!st) return -1;
  auto text = qqwgwide(st->coding, cstr, st);
  if (!text) return -1;
  return owner_button(st, p, kWgPush, *text, st->button_just);
}

int wgok(int ip) {
  int p = 0;
  WidgetState* st = begin("wgok", ip, 1, &p);
  if (!st) return -1;
  // The fixed 1 is the justification, so button_just has no effect on this button, nor on Quit.
  return owner_button(st, p, kWgOk, u"OK", 1);
}

int wgquit(int ip) {
  int p = 0;
  WidgetState* st = begin("wgquit", ip, 1, &p);
  if (!st) return -1;
  return owner_button(st, p, kWgQuit, u"Quit", 1);
}

int wgcmd(int ip, const char* clab, const char* cmd) {
  int p = 0;
  WidgetState* st = begin("wgcmd", ip, 1, &p);
  if (!st) return -1;
  auto label = qqwgwide(st->coding, clab, st);
  if (!label) return -1;
  // Both strings are decoded before the entry is added, so a bad command leaves no half-made
  // button behind.
  auto command = qqwgwide(st->coding, cmd, st);
  if (!command) return -1;
  const int i = add_entry(st, p, kWgCommand);
  WidgetEntry& e = entry(st, i);
  // The command stays in the entry while the label goes to the control. The button is an ordinary
  // one, neither owner-drawn nor subclassed.
  e.text = std::move(*command);
  e.cb_arg = 0;
  const Place at = place(st, p, half_again(st));
  make_control(st, i, ct::kClassButton, *label, ct::kButtonPush | kTabStop, at);
  return i + 1;
}

int wgsep(int ip) {
  WidgetState* st = qqwgget("wgsep");
  if (!st) return -1;
  if (qqwgbtw(st) != 0) return -1;
  const int p = widget_index(ip);
  // A popup parent is handled before qqwgpar is asked, which is why begin is not used here. Under
  // a popup the separator becomes a menu item and takes no place in the layout.
  if (popup_parent(st, p)) {
    if (qqwggrow(st, 1) != 0) return -1;
    const int i = add_entry(st, p, kWgMenuSeparator);
    ct::insert_menu_separator(st->popups[static_cast<std::size_t>(p)], -1);
    return i + 1;
  }
  if (qqwgpar(st, p) != 0 || qqwggrow(st, 1) != 0) return -1;
  const int i = add_entry(st, p, kWgSeparator);
  // Type 0 takes half a character height and the other types five and a half: with a height of 16
  // that is 8 or 88 pixels.
  const int h = st->sep_type == 0 ? static_cast<int>(st->char_height * 0.5f) : static_cast<int>(st->char_height * 5.5f);
  const Place at = place(st, p, h);
  WidgetEntry& e = entry(st, i);
  // No control is made. The entry keeps the rectangle, type and style in its box, and the main
  // window is invalidated so that the separator can be painted on it.
  e.box = {at.x, at.y, at.w, at.h, st->sep_type, st->sep_style};
  e.width = at.w;
  e.height = at.h;
  pf::invalidate(st->main_window);
  return i + 1;
}

int wgpop(int ip, const char* cstr) {
  WidgetState* st = qqwgget("wgpop");
  if (!st || qqwgbtw(st) != 0) return -1;
  const int p = widget_index(ip);
  // The type is read only for an index in range; otherwise 0 stands in for it.
  const int type = p >= 0 && p < st->count ? entry(st, p).type : 0;
  if (type != kWgMain && type != kWgPopup) {
    qqwgerr("Not allowed parent ID", "wgpop");
    return -1;
  }
  auto text = qqwgwide(st->coding, cstr, st);
  if (!text || qqwggrow(st, 1) != 0) return -1;
  const int i = add_entry(st, p, kWgPopup);
  entry(st, i).extra = 0;
  // A popup inside a popup gets a menu of its own, appended to the parent's. The menu bar has not
  // changed, so it is not redrawn.
  if (type == kWgPopup) {
    ct::MenuPtr menu = ct::create_menu();
    menu_append_popup(st->popups[static_cast<std::size_t>(p)], *text, menu);
    st->popups[static_cast<std::size_t>(i)] = menu;
    return i + 1;
  }
  // When there is a help menu, new popups go in before it so that it stays at the end of the bar.
  const int before = st->menu_help ? kMenuHelp : -1;
  if (st->pop_type == 0) {
    ct::MenuPtr menu = ct::create_menu();
    menu_insert_popup(st->menu_bar, before, *text, menu);
    st->popups[static_cast<std::size_t>(i)] = menu;
  } else {
    // With other popup types the bar gets a plain entry that reports the widget's ID. Its slot in
    // popups refers to the bar itself, so entries that wgapp adds under it land on the bar.
    menu_insert(st->menu_bar, before, *text, i + 1);
    st->popups[static_cast<std::size_t>(i)] = st->menu_bar;
  }
  redraw_bar(st);
  return i + 1;
}

int wgapp(int ip, const char* cstr) {
  WidgetState* st = qqwgget("wgapp");
  if (!st || qqwgbtw(st) != 0) return -1;
  const int p = widget_index(ip);
  // The parent must be a popup and also have a menu in its slot, because the entry is appended to
  // that menu.
  if (!popup_parent(st, p) || !st->popups[static_cast<std::size_t>(p)]) {
    qqwgerr("Not allowed parent ID", "wgapp");
    return -1;
  }
  auto text = qqwgwide(st->coding, cstr, st);
  if (!text || qqwggrow(st, 1) != 0) return -1;
  const int i = add_entry(st, p, kWgMenuEntry);
  entry(st, i).extra = 0;
  const ct::MenuPtr menu = st->popups[static_cast<std::size_t>(p)];
  // The entry's slot refers to the menu that holds it, not to one of its own, so the item can be
  // found again from its index.
  st->popups[static_cast<std::size_t>(i)] = menu;
  menu_append(menu, *text, i + 1);
  return i + 1;
}

int wglis(int ip, const char* clis, int isel) {
  int p = 0;
  WidgetState* st = begin("wglis", ip, 1, &p);
  if (!st) return -1;
  const std::vector<WideString> items = list_items(st, clis);
  const int n = static_cast<int>(items.size());
  const int position = checked_position(isel, n, "wglis");
  const int type = st->list_type;  // AUTO, SCRO, NOSC, VSCR
  // Types 1 and 3 scroll however short the list is, type 2 does not, and type 0 does so once there
  // are more items than list_rows.
  const bool scrolled = type == 1 || type == 3 || (type == 0 && n > st->list_rows);
  const int i = add_entry(st, p, kWgList);
  entry(st, i).data = position;
  entry(st, i).items = items;
  // One row more than is shown is asked for. With list_rows 8, 12 items and a character height of
  // 16, a scrolled list wants 9 * 16 = 144 pixels; 5 items without scrolling want 96.
  const Place at = place(st, p, ((scrolled ? st->list_rows : n) + 1) * st->char_height);
  std::uint32_t style = ct::kListNotify | kBorder | kTabStop;
  if (scrolled) {
    style |= pf::kStyleVScroll;
    // Type 3 scrolls up and down only, so it gets no horizontal bar.
    if (type != 3) style |= pf::kStyleHScroll;
    if (type == 1 || type == 3) style |= ct::kListKeepScrollBars;
  }
  const pf::WindowId w = make_control(st, i, ct::kClassListBox, u"", style, at);
  subclass(st, i);
  fill_list(st, i, items, position);
  // Types 0 and 1 are told how wide their text may be: 20 characters at a width of 8 make 160
  // pixels.
  if (w && (type == 0 || type == 1))
    pf::send_message(w, ct::kLbSetHorizontalExtent, static_cast<pf::WParam>(st->char_width * longest(items)), 0);
  return i + 1;
}

int wgdlis(int ip, const char* clis, int isel) {
  int p = 0;
  WidgetState* st = begin("wgdlis", ip, 1, &p);
  if (!st) return -1;
  const std::vector<WideString> items = list_items(st, clis);
  const int n = static_cast<int>(items.size());
  const int position = checked_position(isel, n, "wgdlis");
  const int i = add_entry(st, p, kWgDropList);
  entry(st, i).data = position;
  entry(st, i).items = items;
  const Place at = place(st, p, half_again(st));
  // The field's width from the layout is kept apart in extra.
  entry(st, i).extra = at.w;
  // The control is made as tall as its opened list may be, (n + 3) character
  // heights; it keeps the field's height of the layout.
  Place dropped = at;
  // Five items at a character height of 16 give 8 * 16 = 128 pixels.
  dropped.h = (n + 3) * st->char_height;
  const pf::WindowId w =
      make_control(st, i, ct::kClassComboBox, u"", ct::kComboDropDownList | kBorder | kTabStop, dropped);
  // This must come after make_control, which has just stored the opened height in the entry.
  entry(st, i).height = at.h;
  if (w && st->drop_width != 0) {
    // A negative drop_width is a width in pixels and a positive one counts characters: -200 gives
    // 200 pixels, and 20 at a character width of 8 gives 160.
    const int width = st->drop_width < 0 ? -st->drop_width : st->drop_width * st->char_width;
    pf::send_message(w, ct::kCbSetDroppedWidth, width, 0);
  }
  fill_list(st, i, items, position);
  return i + 1;
}

int wgbox(int ip, const char* clis, int isel) {
  int p = 0;
  WidgetState* st = begin("wgbox", ip, 1, &p);
  if (!st) return -1;
  const std::vector<WideString> items = list_items(st, clis);
  const int n = static_cast<int>(items.size());
  // begin made room for one entry, but each item becomes a radio button with an entry of its own.
  if (qqwggrow(st, n) != 0) return -1;
  const int position = checked_position(isel, n, "wgbox");
  // The index of the first button names the group: it goes into the extra of each button, and g +
  // 1 is the ID returned.
  const int g = st->count;
  // The reference is taken after the last qqwggrow, so that growing the entries cannot leave it
  // stale.
  const WidgetEntry& parent = entry(st, p);
  const int* mg = st->margins;
  const int s = st->vspace + mg[1] + mg[3];
  const int ch = st->char_height;
  int k = 1;
  int H = 0;
  if (st->box_type == 0) {
    // One column: with 3 items, s = 10 and ch = 16 the height is 2 * 10 + 3 * 16 = 68.
    H = s * (n - 1) + ch * n;
  } else if (st->box_type == 1) {
    H = ch;
  } else {
    // The grid needs the width before anything is placed, so it is taken from the parent's layout
    // in the same way the placing will see it.
    const int W = parent.layout == kLayoutForm   ? st->next_width
                  : parent.layout == kLayoutVert ? parent.box[2]
                                                 : default_width_pixels(st);
    std::size_t L = 0;
    for (const WideString& item : items) L = std::max(L, qqwgnarr(st->coding, item, st).value_or("").size());
    // Items without text take the room of one character, so that a box of
    // empty items lays out like any other.
    const int per_item = (st->char_width + 5) * static_cast<int>(std::max<std::size_t>(L, 1));
    // At least one button stands in a row, even when an item is wider than the box. With W = 300,
    // a character width of 8 and 6 characters, an item takes 78 pixels and k is 3.
    k = std::max(1, per_item > 0 ? W / per_item : 1);
    // Rounds up: 7 items in rows of 3 need (7 + 2) / 3 = 3 rows.
    const int rows = (n + k - 1) / k;
    H = s * (rows - 1) + ch * rows;
  }
  const int saved_next_height = st->next_height;
  const bool form = parent.layout == kLayoutForm;
  // In a form the next height is raised to hold the whole group while it is placed. The caller's
  // value is put back at the end, so the next widget does not inherit the change.
  if (form && st->next_height < H) st->next_height = H;
  const int first = add_entry(st, p, kWgRadio);
  // The layout places the group once, as one block; the positions of the single buttons are worked
  // out from it below.
  const Place at = place(st, p, H);
  const int item_width = st->box_type == 0 ? at.w : st->box_type == 1 ? at.w / std::max(n, 1) : at.w / k;
  int x = at.x, y = at.y;
  for (int j = 0; j < n; ++j) {
    const int i = j == 0 ? first : add_entry(st, p, kWgRadio);
    if (j > 0) {
      // A column steps down and a row steps right. In a grid with k = 3, buttons 1 and 2 step
      // right and button 3 goes back to the left edge, one row lower.
      if (st->box_type == 0) {
        y += s + ch;
      } else if (st->box_type == 1 || j % k != 0) {
        x += item_width;
      } else {
        x = at.x;
        y += s + ch;
      }
    }
    WidgetEntry& e = entry(st, i);
    // Each button holds the selected position of the whole group, not its own state.
    e.data = position;
    e.extra = g;
    const pf::WindowId w =
        make_control(st, i, ct::kClassButton, items[static_cast<std::size_t>(j)], ct::kButtonRadio,
                     Place{x, y, item_width, ch});
    if (w) set_checked(w, j == position - 1);
  }
  WidgetEntry& head = entry(st, first);
  // make_control stored the size of a single button, so the first entry gets the size of the group
  // only after the loop.
  head.width = at.w;
  head.height = form ? st->next_height : H;
  st->next_height = saved_next_height;
  return g + 1;
}

int wgtxt(int ip, const char* cstr) {
  int p = 0;
  WidgetState* st = begin("wgtxt", ip, 1, &p);
  if (!st) return -1;
  auto text = qqwgwide(st->coding, cstr, st);
  if (!text) return -1;
  // A text that fails the mask brings a message, but the field is still made, empty.
  if (qqwgverify(st->verify_mask, *text) != 0) {
    qqwgerr("String does not match verify mask", "wgtxt");
    text->clear();
  }
  // Cut to the limit that make_edit_field sets, so the entry's copy and the field hold the same
  // text.
  if (text->size() > kTextLimit) text->resize(kTextLimit);
  const int i = add_entry(st, p, kWgText);
  WidgetEntry& e = entry(st, i);
  e.text = *text;
  // The mask is kept with the widget, so a later change of the setting does not reach this field.
  e.extra = st->verify_mask;
  make_edit_field(st, i, *text, place(st, p, half_again(st)));
  return i + 1;
}

int wgdraw(int ip) {
  int p = 0;
  WidgetState* st = begin("wgdraw", ip, 1, &p);
  if (!st) return -1;
  st->has_draw = 1;
  const WidgetEntry& parent = entry(st, p);
  const int w0 = parent.layout == kLayoutVert ? parent.box[2] : default_width_pixels(st);
  const int i = add_entry(st, p, kWgDraw);
  entry(st, i).data = st->draw_type;
  // The height wanted is the width times draw_factor: 400 pixels and a factor of 0.75 ask for 300.
  const Place at = place(st, p, static_cast<int>(static_cast<float>(w0) * st->draw_factor));
  std::uint32_t style = pf::kStyleVisible;
  if (st->draw_type == 1) style |= pf::kStyleHScroll | pf::kStyleVScroll;
  if (st->frame_opt == 1) style |= pf::kStyleBorder;
  const pf::WindowId w =
      pf::create_child("DrawWidget", "", style, at.x, at.y, at.w, at.h, st->main_window, i + 1, nullptr);
  // The window does not come from make_control, so its handle and size are stored here by hand.
  st->windows[static_cast<std::size_t>(i)] = w;
  entry(st, i).width = at.w;
  entry(st, i).height = at.h;
  if (w && st->draw_type == 1) {
    // Both bars, 0 and 1, run from 0 to 100 whatever the size of the window.
    pf::set_scroll_range(w, 0, 0, 100);
    pf::set_scroll_range(w, 1, 0, 100);
  }
  // The background is passed on only when bit 0 of the entry's colour flags marks one as set.
  if (w && (entry(st, i).colour_flags & 1)) pf::set_background(w, st->backgrounds[static_cast<std::size_t>(i)]);
  return i + 1;
}

}  // extern "C"

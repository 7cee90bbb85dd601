// menus.cpp: menu bars, popup menus and their tracking, the message box and
// the keys of dialog windows.
#include <algorithm>
#include <cstring>
#include <optional>

#include "widget/control_base.h"

namespace vk::controls {

// -------------------------------------------------------------------- menus

struct MenuItem {
  // The kind decides which fields count: `command` for a command, `popup` for a submenu, neither
  // for a separator.
  enum Kind { kCommand, kSeparator, kPopup } kind = kCommand;
  std::string text;
  int command = 0;
  bool greyed = false;  // shown grey, cannot be chosen
  // The item shares ownership of its submenu. insert_menu_popup keeps menus from containing
  // themselves, which would make owners that hold each other and are not freed.
  MenuPtr popup;
};

// The order of the items is the order on screen, and an index into it is the `position` of the
// functions below.
class Menu {
 public:
  std::vector<MenuItem> items;
};

namespace {

// True when menu is reachable from (or is) root through submenus.
bool reaches(const Menu* root, const Menu* menu, int depth = 0) {
  if (root == menu) return true;
  // Answering true makes insert_menu_popup refuse, and it bounds the recursion.
  if (depth > 64) return true;  // deeper than any menu should be: refused
  for (const MenuItem& i : root->items)
    if (i.popup && reaches(i.popup.get(), menu, depth + 1)) return true;
  return false;
}

// In a menu of three items, positions -1 and 3 both append, 0 to 2 insert before that item, and 4
// is refused.
bool insert_item(const MenuPtr& menu, int position, MenuItem item) {
  if (!menu || position < -1 || position > static_cast<int>(menu->items.size())) return false;
  const auto at = position == -1 ? menu->items.end() : menu->items.begin() + position;
  menu->items.insert(at, std::move(item));
  return true;
}

constexpr int kMenuPad = 8;       // beside an item's text
constexpr int kSeparatorHeight = 8;

int menu_item_height(const MenuItem& i) {
  // A separator has a fixed height whatever the font. Painting and hit testing both take heights
  // from here, so they agree on the rows.
  if (i.kind == MenuItem::kSeparator) return kSeparatorHeight;
  return standard_font()->info().height + 6;
}

int menu_item_width(const MenuItem& i) {
  // Measured without the mnemonic mark because the text is painted without it. A separator has no
  // text and is 2 * 8 = 16 wide in a menu bar.
  return text_width(*standard_font(), strip_mnemonic(i.text)) + 2 * kMenuPad;
}

}  // namespace

MenuPtr create_menu() { return std::make_shared<Menu>(); }

// A null text gives an item with an empty label. The result is false when the menu is null or the
// position is out of range.
bool insert_menu_item(const MenuPtr& menu, int position, const char* text, int command) {
  MenuItem i;
  i.text = text ? text : "";
  i.command = command;
  return insert_item(menu, position, std::move(i));
}

bool insert_menu_separator(const MenuPtr& menu, int position) {
  MenuItem i;
  i.kind = MenuItem::kSeparator;
  return insert_item(menu, position, std::move(i));
}

bool insert_menu_popup(const MenuPtr& menu, int position, const char* text, const MenuPtr& popup) {
  // The search runs from the popup down to the menu. If A already holds B, putting A into B is
  // refused because B is reachable from A; a menu put into itself is refused the same way.
  if (!menu || !popup || reaches(popup.get(), menu.get())) return false;
  MenuItem i;
  i.kind = MenuItem::kPopup;
  i.text = text ? text : "";
  i.popup = popup;
  return insert_item(menu, position, std::move(i));
}

int menu_item_count(const MenuPtr& menu) { return menu ? static_cast<int>(menu->items.size()) : 0; }

int menu_item_command(const MenuPtr& menu, int position) {
  if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return -1;
  const MenuItem& i = menu->items[static_cast<std::size_t>(position)];
  // Separators and submenus answer -1, as does a position outside the menu.
  return i.kind == MenuItem::kCommand ? i.command : -1;
}

// Looks at the items of this menu alone, not into its submenus. If a command occurs twice, the
// first item is changed.
bool enable_menu_command(const MenuPtr& menu, int command, bool on) {
  const int p = find_menu_command(menu, command);
  if (p < 0) return false;
  menu->items[static_cast<std::size_t>(p)].greyed = !on;
  return true;
}

// A command that is not in the menu counts as disabled.
bool menu_command_enabled(const MenuPtr& menu, int command) {
  const int p = find_menu_command(menu, command);
  return p >= 0 && !menu->items[static_cast<std::size_t>(p)].greyed;
}

int find_menu_command(const MenuPtr& menu, int command) {
  for (int p = 0; p < menu_item_count(menu); ++p)
    if (menu_item_command(menu, p) == command) return p;
  return -1;
}

// ----------------------------------------------------------------- menu bar

namespace {

// The strip is not stored anywhere else: it is found again as the child with this identifier.
constexpr int kMenuBarId = -1;  // the control identifier of a menu bar's window

struct MenuBarState {
  MenuPtr bar;
  // The paint code highlights this item while its popup is tracked; -1 means none.
  int open = -1;  // the item whose popup is open
};

WindowId menu_bar_window(WindowId window) { return pf::child_by_id(window, kMenuBarId); }

// The item of a menu bar at an x offset, -1 for none.
int bar_item_at(const Menu& bar, int x) {
  int left = 0;
  for (std::size_t i = 0; i < bar.items.size(); ++i) {
    const int w = menu_item_width(bar.items[i]);
    // The cells meet without a gap: with widths 40 and 50, x = 39 is item 0, x = 40 is item 1 and
    // x = 90 is none.
    if (x >= left && x < left + w) return static_cast<int>(i);
    left += w;
  }
  return -1;
}

int bar_item_left(const Menu& bar, int index) {
  int left = 0;
  for (int i = 0; i < index; ++i) left += menu_item_width(bar.items[static_cast<std::size_t>(i)]);
  return left;
}

}  // namespace

// Puts a menu bar above the client area, exchanges the bar of an existing strip, or removes it
// when `bar` is null. Child windows are refused.
bool set_window_menu(WindowId window, const MenuPtr& bar) {
  if (!pf::is_window(window) || (pf::window_style(window) & pf::kStyleChild)) return false;
  register_controls();
  WindowId strip = menu_bar_window(window);
  if (!bar) {
    if (strip) pf::destroy_window(strip);
    // The space above the client area is given back together with the strip.
    pf::set_nonclient_top(window, 0);
    return true;
  }
  const int h = pf::metrics().menu_height;
  // The strip is placed at y = -h, so the room above the client area has to be reserved first.
  pf::set_nonclient_top(window, h);
  if (!strip) {
    // The strip above the client area, as wide as any window can be.
    strip = pf::create_child(kClassMenuBar, "", pf::kStyleVisible, 0, -h, 32767, h, window, kMenuBarId, nullptr);
    if (!strip) return false;
  }
  if (auto* s = record<MenuBarState>(strip)) s->bar = bar;
  pf::invalidate(strip);
  return true;
}

// Does nothing for a window without a strip.
void redraw_menu_bar(WindowId window) {
  if (const WindowId strip = menu_bar_window(window)) pf::invalidate(strip);
}

std::intptr_t menubar_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (made_record<MenuBarState>(w, code)) return 0;
  MenuBarState* s = record<MenuBarState>(w);
  // Until set_window_menu has stored a bar in the record, messages get the default handling.
  if (!s || !s->bar) return pf::default_proc(w, code, wparam, lparam);
  switch (code) {
    case pf::kMsgLButtonDown: {
      const int i = bar_item_at(*s->bar, pf::low_word(lparam));
      if (i < 0) return 0;
      const WindowId owner = pf::parent(w);
      const MenuItem item = s->bar->items[static_cast<std::size_t>(i)];  // the bar may change meanwhile
      if (item.greyed) return 0;
      if (item.kind == MenuItem::kCommand) {
        // Posted rather than sent, so the owner handles the command after this procedure has
        // returned.
        pf::post_message(owner, pf::kMsgCommand, pf::make_command(item.command, 0), 0);
      } else if (item.kind == MenuItem::kPopup) {
        s->open = i;
        pf::invalidate(w);
        // The popup hangs at the left edge of its item and the bottom of the strip.
        // track_popup_menu wants owner coordinates: in a strip 22 high at y = -22, the point 40,
        // 22 becomes 40, 0.
        int x = bar_item_left(*s->bar, i), y = pf::client_rect(w).bottom;
        pf::map_point(w, owner, &x, &y);
        track_popup_menu(item.popup, x, y, owner, false);
        // Tracking runs its own message loop, in which the strip can be destroyed, so the record
        // is looked up again instead of using the old pointer.
        if ((s = record<MenuBarState>(w)) != nullptr) s->open = -1;
        pf::invalidate(w);
      }
      return 0;
    }
    case pf::kMsgPaint: {
      pf::PaintTarget t;
      if (!pf::begin_paint(w, &t, false)) return 0;
      const Rect r = client_of(w);
      paint_fill(t, r, kColourFace);
      paint_line(t, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, kColourShadow);
      int left = 0;
      for (std::size_t i = 0; i < s->bar->items.size(); ++i) {
        const MenuItem& item = s->bar->items[i];
        const int width = menu_item_width(item);
        // The cell ends one pixel above the bottom, so a highlight leaves the shadow line whole.
        const Rect cell{left, 0, left + width, r.bottom - 1};
        const bool open = static_cast<int>(i) == s->open;
        if (open) paint_fill(t, cell, kColourHighlight);
        if (item.kind != MenuItem::kSeparator) {
          paint_text(t, {left + kMenuPad, 0, left + width, r.bottom - 1}, strip_mnemonic(item.text), nullptr,
                     item.greyed ? kColourGrayText : open ? kColourHighlightText : kColourText, kAlignLeft);
        }
        left += width;
      }
      pf::end_paint(w);
      return 0;
    }
    default:
      return pf::default_proc(w, code, wparam, lparam);
  }
}

// -------------------------------------------------------------- popup menus

namespace {

// Shared by the tracking loop, which moves `hot`, and popup_menu_proc, which paints the
// highlighted row from it.
struct PopupState {
  MenuPtr menu;
  int hot = -1;
};

int popup_width(const Menu& m) {
  int w = 60;
  // A submenu item needs 16 more pixels for its arrow. A text 80 wide with a submenu gives 80 + 16
  // + 16, and the edges add 4, so the popup is 116 wide; 64 is the least.
  for (const MenuItem& i : m.items) w = std::max(w, menu_item_width(i) + (i.kind == MenuItem::kPopup ? 16 : 0));
  return w + 4;
}

int popup_height(const Menu& m) {
  // Two pixels of edge above and two below the rows; the functions that find rows start at 2 for
  // the same reason.
  int h = 4;
  for (const MenuItem& i : m.items) h += menu_item_height(i);
  return h;
}

// The item at a y offset of a popup, -1 for none.
int popup_item_at(const Menu& m, int y) {
  int top = 2;
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    const int h = menu_item_height(m.items[i]);
    if (y >= top && y < top + h) return static_cast<int>(i);
    top += h;
  }
  return -1;
}

int popup_item_top(const Menu& m, int index) {
  int top = 2;
  for (int i = 0; i < index; ++i) top += menu_item_height(m.items[static_cast<std::size_t>(i)]);
  return top;
}

// Accepts an index outside the menu, -1 included, and answers false, so callers can pass the
// result of a hit test or `hot` unchecked.
bool selectable(const Menu& m, int i) {
  return i >= 0 && i < static_cast<int>(m.items.size()) &&
         m.items[static_cast<std::size_t>(i)].kind != MenuItem::kSeparator && !m.items[static_cast<std::size_t>(i)].greyed;
}

// The result of one level of a tracked menu.
struct TrackResult {
  // With no command and close_all false, just this level was closed and the menu that opened it
  // goes on.
  int command = 0;      // chosen command, 0 none
  bool close_all = false;  // dismissed by a click outside or Escape at the top
};

TrackResult track(const MenuPtr& menu, int screen_x, int screen_y, WindowId owner, int depth, bool by_keys);

// Opens the submenu of item i of a popup to its right.
TrackResult open_submenu(WindowId popup, const Menu& m, int i, WindowId owner, int depth, bool by_keys) {
  // The submenu overlaps the popup's right edge by two pixels and starts level with its item.
  // Window 0 below stands for the screen.
  int x = popup_width(m) - 2, y = popup_item_top(m, i);
  pf::map_point(popup, 0, &x, &y);
  return track(m.items[static_cast<std::size_t>(i)].popup, x, y, owner, depth + 1, by_keys);
}

// Runs one level of a popup menu; one opened by the keys starts with its
// first item highlighted.
TrackResult track(const MenuPtr& menu, int screen_x, int screen_y, WindowId owner, int depth, bool by_keys) {
  // The empty result lets a parent level continue as if the submenu had been closed. The depth
  // limit ends runaway nesting.
  if (!menu || menu->items.empty() || depth > 16) return {};
  register_controls();
  const WindowId popup = pf::create_window(kClassPopupMenu, "", pf::kStylePopup, screen_x, screen_y,
                                           popup_width(*menu), popup_height(*menu), 0, nullptr);
  if (!popup) return {};
  // The local pointer keeps the state alive for this loop even if the window is destroyed first.
  auto state = std::make_shared<PopupState>();
  state->menu = menu;
  if (by_keys)
    for (int i = 0; i < static_cast<int>(menu->items.size()) && state->hot < 0; ++i)
      if (selectable(*menu, i)) state->hot = i;
  pf::set_window_data(popup, state);
  pf::show_window(popup, true);
  // The capture sends clicks outside the popup to it, which is how they are noticed. For a submenu
  // the old holder is the parent popup, which gets it back at the end.
  const WindowId old_capture = pf::capture_window();
  pf::capture_mouse(popup);
  TrackResult result;
  const Menu& m = *menu;
  const int n = static_cast<int>(m.items.size());
  // Acts on item `i`. A command ends tracking; a submenu runs its own loop inside this call, and
  // `keys` tells it to highlight its first item.
  auto choose = [&](int i, bool keys) -> bool {  // true when tracking ends
    if (!selectable(m, i)) return false;
    const MenuItem& item = m.items[static_cast<std::size_t>(i)];
    if (item.kind == MenuItem::kCommand) {
      result.command = item.command;
      return true;
    }
    const TrackResult sub = open_submenu(popup, m, i, owner, depth, keys);
    // The submenu had the mouse capture, so this level takes it again before it reads further
    // messages.
    if (pf::is_window(popup)) pf::capture_mouse(popup);
    // A chosen command or a full dismissal is passed up through each level; a submenu closed by
    // Left or Escape leaves this one open.
    if (sub.command || sub.close_all) {
      result = sub;
      return true;
    }
    return false;
  };
  bool pressed_inside = false;
  pf::Message msg;
  for (;;) {
    if (!pf::get_message(&msg)) {
      // Nothing more will come (headless), or the program quits: the menu
      // is dismissed, and a quit is handed on.
      if (msg.wparam != pf::kQuitNothingPending) pf::post_quit(static_cast<int>(msg.wparam));
      result.close_all = true;
      break;
    }
    // The window can be destroyed by a dispatched message; tracking then ends without a command.
    if (!pf::is_window(popup)) break;
    const int x = pf::low_word(msg.lparam), y = pf::high_word(msg.lparam);
    // The coordinates are relative to the message's own window, so they mean something here just
    // when that is the popup.
    const bool inside = msg.window == popup && contains(pf::client_rect(popup), x, y);
    if (msg.code == pf::kMsgMouseMove && msg.window == popup) {
      const int hot = inside ? popup_item_at(m, y) : -1;
      // The popup is painted again just when the highlight moves to another row, not at each mouse
      // move.
      if (hot != state->hot) {
        state->hot = hot;
        pf::invalidate(popup);
      }
      continue;
    }
    if (msg.code == pf::kMsgLButtonDown || msg.code == pf::kMsgRButtonDown) {
      if (!inside) {
        result.close_all = true;  // a click outside dismisses every level
        break;
      }
      pressed_inside = true;
      // A press highlights the row; the choice is made at the release, which may be over another
      // row.
      state->hot = popup_item_at(m, y);
      pf::invalidate(popup);
      continue;
    }
    if (msg.code == pf::kMsgLButtonUp || msg.code == pf::kMsgRButtonUp) {
      // The release of the click that opened the menu does nothing.
      if (inside && (pressed_inside || popup_item_at(m, y) >= 0) && choose(popup_item_at(m, y), false)) break;
      continue;
    }
    if (msg.code == pf::kMsgKeyDown) {
      const int key = static_cast<int>(msg.wparam);
      if (key == pf::kKeyEscape) {
        // Escape in a submenu closes that level alone; at the top it dismisses the menu.
        result.close_all = depth == 0;
        break;
      }
      if (key == pf::kKeyLeft && depth > 0) break;
      if (key == pf::kKeyUp || key == pf::kKeyDown) {
        const int step = key == pf::kKeyUp ? -1 : 1;
        int i = state->hot;
        // At most n steps, so a menu with nothing to choose does not hold the loop.
        for (int k = 0; k < n; ++k) {
          // The step wraps at both ends: of four items, Down from 3 gives (3 + 1 + 4) % 4 = 0 and
          // Up from 0 gives 3. With nothing highlighted, Down starts at the first item and Up at
          // the last.
          i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
          if (selectable(m, i)) break;
        }
        state->hot = i;
        pf::invalidate(popup);
        continue;
      }
      // Return and Space choose a command or open a submenu; Right acts on a submenu alone, so it
      // cannot trigger a command.
      if ((key == pf::kKeyReturn || key == pf::kKeySpace ||
           (key == pf::kKeyRight && selectable(m, state->hot) &&
            m.items[static_cast<std::size_t>(state->hot)].kind == MenuItem::kPopup)) &&
          choose(state->hot, true))
        break;
      continue;
    }
    if (msg.code == pf::kMsgChar || msg.code == pf::kMsgKeyUp || msg.code == pf::kMsgMouseWheel ||
        msg.code == pf::kMsgParentNotify)
      continue;  // other input is the menu's while it is open
    // The remaining messages, such as paint requests, go to their windows, so the program's
    // windows and the popup are still drawn.
    pf::dispatch_message(msg);
  }
  // The capture is released just if this popup still holds it, so that a window that took it
  // meanwhile keeps it.
  if (pf::capture_window() == popup) pf::release_mouse();
  pf::destroy_window(popup);
  if (old_capture && pf::is_window(old_capture) && depth > 0) pf::capture_mouse(old_capture);
  return result;
}

}  // namespace

// Takes a point in the owner's coordinates and blocks until the menu closes. Returns the command,
// with 0 for none; unless return_only is set, the command is also posted to the owner, provided it
// still exists.
int track_popup_menu(const MenuPtr& menu, int x, int y, WindowId owner, bool return_only) {
  int sx = x, sy = y;
  pf::map_point(owner, 0, &sx, &sy);
  const TrackResult r = track(menu, sx, sy, owner, 0, false);
  if (r.command && !return_only && pf::is_window(owner))
    pf::post_message(owner, pf::kMsgCommand, pf::make_command(r.command, 0), 0);
  return r.command;
}

std::intptr_t popup_menu_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  // A close request is swallowed, because the tracking loop decides when the popup goes and
  // destroys it itself.
  if (code != pf::kMsgPaint) return code == pf::kMsgClose ? 0 : pf::default_proc(w, code, wparam, lparam);
  PopupState* s = record<PopupState>(w);
  pf::PaintTarget t;
  if (!s || !s->menu || !pf::begin_paint(w, &t, false)) return 0;
  const Rect r = client_of(w);
  paint_fill(t, r, kColourFace);
  paint_edge(t, r, false);
  int top = 2;
  for (std::size_t i = 0; i < s->menu->items.size(); ++i) {
    const MenuItem& item = s->menu->items[i];
    const int h = menu_item_height(item);
    if (item.kind == MenuItem::kSeparator) {
      // A dark line with a light one beneath makes a groove in the middle of the separator's
      // height.
      paint_line(t, 4, top + h / 2 - 1, r.right - 5, top + h / 2 - 1, kColourShadow);
      paint_line(t, 4, top + h / 2, r.right - 5, top + h / 2, kColourLight);
    } else {
      const bool hot = static_cast<int>(i) == s->hot;
      const Rect row{2, top, r.right - 2, top + h};
      if (hot) paint_fill(t, row, kColourHighlight);
      // Grey wins over the highlight colour, so an item that cannot be chosen looks so even when
      // the mouse is on it.
      const std::uint32_t ink = item.greyed ? kColourGrayText : hot ? kColourHighlightText : kColourText;
      paint_text(t, {2 + kMenuPad, top, r.right - 2, top + h}, strip_mnemonic(item.text), nullptr, ink, kAlignLeft);
      if (item.kind == MenuItem::kPopup) {
        const int cx = r.right - 10, cy = top + h / 2;
        // Four upright lines, each shorter by one pixel at both ends, from cy - 3 .. cy + 3 down
        // to a single point, form an arrow that points right.
        for (int k = 0; k < 4; ++k) paint_line(t, cx + k, cy - 3 + k, cx + k, cy + 3 - k, ink);
      }
    }
    top += h;
  }
  pf::end_paint(w);
  return 0;
}

// ------------------------------------------------------------- dialog keys

namespace {

bool is_push_button(WindowId w) {
  if (std::strcmp(pf::window_class(w), kClassButton) != 0) return false;
  // Other kinds of button share the window class, so the kind bits of the style decide.
  const std::uint32_t k = pf::window_style(w) & kButtonKindMask;
  return k == kButtonPush || k == kButtonDefault || k == kButtonOwnerDraw;
}

// The descendants of a window in creation order, depth first.
void descendants(WindowId w, std::vector<WindowId>* out) {
  for (WindowId c : pf::children(w)) {
    // A window that is not a real child is left out together with everything beneath it.
    if (!(pf::window_style(c) & pf::kStyleChild)) continue;
    out->push_back(c);
    descendants(c, out);
  }
}

// A Tab stop counts when it is enabled and visible at the moment of the key.
bool can_focus(WindowId w) {
  return (pf::window_style(w) & pf::kStyleTabStop) && pf::is_enabled(w) && pf::is_visible(w);
}

}  // namespace

// True means the key was used up and the caller must not dispatch the message. Only key presses
// for a window inside this dialog are looked at.
bool dialog_message(WindowId dialog, const pf::Message& msg) {
  if (msg.code != pf::kMsgKeyDown || !msg.window || pf::top_level(msg.window) != dialog) return false;
  std::vector<WindowId> all;
  descendants(dialog, &all);
  const WindowId focus = pf::focus_window();
  const int key = static_cast<int>(msg.wparam);
  const bool arrows_between_buttons =
      is_push_button(focus) && (key == pf::kKeyLeft || key == pf::kKeyRight || key == pf::kKeyUp || key == pf::kKeyDown);
  if (key == pf::kKeyTab || arrows_between_buttons) {
    std::vector<WindowId> stops;
    for (WindowId w : all)
      if (can_focus(w)) stops.push_back(w);
    // The key is still used up when there is nowhere to go.
    if (stops.empty()) return true;
    // Shift turns Tab backwards; Left and Up go backwards among the same stops as Tab.
    const bool back = key == pf::kKeyTab ? (msg.lparam & pf::kKeyModShift) != 0
                                         : key == pf::kKeyLeft || key == pf::kKeyUp;
    const auto at = std::find(stops.begin(), stops.end(), focus);
    const int n = static_cast<int>(stops.size());
    // If the focus is on no stop, the start values are chosen so that the step below lands on an
    // end: forwards -1 + 1 gives the first stop, backwards (0 - 1 + n) % n the last.
    int i = at == stops.end() ? (back ? 0 : -1) : static_cast<int>(at - stops.begin());
    i = (i + (back ? -1 : 1) + n) % n;
    pf::set_focus(stops[static_cast<std::size_t>(i)]);
    return true;
  }
  if (key == pf::kKeyReturn) {
    // A field of several lines that wants Enter keeps it.
    if (std::strcmp(pf::window_class(focus), kClassEdit) == 0 &&
        (pf::window_style(focus) & (kEditMultiline | kEditWantReturn)) == (kEditMultiline | kEditWantReturn))
      return false;
    // A focused push button answers Enter itself; otherwise the first default button of the dialog
    // does.
    WindowId button = is_push_button(focus) && pf::top_level(focus) == dialog ? focus : 0;
    for (WindowId w : all)
      if (!button && is_push_button(w) && (pf::window_style(w) & kButtonKindMask) == kButtonDefault) button = w;
    // With a disabled button nothing is sent, yet the key counts as used.
    if (button && pf::is_enabled(button))
      pf::send_message(dialog, pf::kMsgCommand, pf::make_command(pf::control_id(button), kBnClicked),
                       static_cast<LParam>(button));
    return true;
  }
  if (key == pf::kKeyEscape) {
    // Sent even if the dialog has no Cancel button; message_box_proc turns it into the answer that
    // fits its kind.
    pf::send_message(dialog, pf::kMsgCommand, pf::make_command(kIdCancel, kBnClicked), 0);
    return true;
  }
  return false;
}

// ------------------------------------------------------------- message box

namespace {

// The procedure writes `result` and the loop in message_box waits for it to become nonzero.
struct MessageBoxState {
  int kind = kBoxOk;
  int result = 0;  // 0 while open
};

// The answer of a box closed without a button: Cancel, No, or OK.
int dismissed_answer(int kind) {
  switch (kind & kBoxKindMask) {
    case kBoxOkCancel: return kIdCancel;
    case kBoxYesNo: return kIdNo;
    default: return kIdOk;
  }
}

}  // namespace

std::intptr_t message_box_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  MessageBoxState* s = record<MessageBoxState>(w);
  // The state is attached after the window is made, so messages that come before then find no
  // record.
  if (!s) return code == pf::kMsgClose ? 0 : pf::default_proc(w, code, wparam, lparam);
  if (code == pf::kMsgCommand) {
    const int id = pf::command_id(wparam);
    if (id == kIdCancel) {
      s->result = dismissed_answer(s->kind);  // Escape
    } else if (id == kIdOk || id == kIdYes || id == kIdNo) {
      // Recording the answer is enough: the loop sees it after the dispatch, and message_box
      // destroys the window.
      s->result = id;
    }
    return 0;
  }
  if (code == pf::kMsgClose) {
    // The window is not destroyed here, so the owner is enabled again by the normal way out of
    // message_box.
    s->result = dismissed_answer(s->kind);
    return 0;
  }
  return pf::default_proc(w, code, wparam, lparam);
}

// Shows a modal box, runs its own message loop and returns the identifier of the answer.
int message_box(WindowId owner, const char* text, const char* caption, int kind) {
  register_controls();
  const ControlFontPtr font = standard_font();
  const FontInfo fi = font->info();
  const std::string body = text ? text : "";
  // The lines of the text and its size.
  int lines = 0, text_w = 0;
  // The comparison includes the end of the text, so an empty text counts as one line and a newline
  // at the end adds an empty one: "a\n" gives two lines.
  for (std::size_t start = 0; start <= body.size(); ++lines) {
    std::size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    text_w = std::max(text_w, text_width(*font, std::string_view(body).substr(start, end - start)));
    start = end + 1;
  }
  struct ButtonRow {
    const char* text;
    int id;
  };
  std::vector<ButtonRow> buttons;
  switch (kind & kBoxKindMask) {
    case kBoxOkCancel: buttons = {{"OK", kIdOk}, {"Cancel", kIdCancel}}; break;
    case kBoxYesNo: buttons = {{"&Yes", kIdYes}, {"&No", kIdNo}}; break;
    default: buttons = {{"OK", kIdOk}}; break;
  }
  const int margin = 12, gap = 6, bw = std::max(75, fi.average_width * 10), bh = fi.height + 8;
  const int nb = static_cast<int>(buttons.size());
  // Wide enough for the longer of text and button row. Two buttons of 75 with a gap of 6 need 156,
  // and the margins make it 180.
  const int cw = std::min(std::max(text_w + 2 * margin, nb * bw + (nb - 1) * gap + 2 * margin), 32767);
  // The caps here and on the width keep the sizes bounded for a very long text.
  const int text_h = std::min(lines * (fi.height + fi.external_leading), 16384);
  const int chh = margin + text_h + margin + bh + margin;
  const pf::Metrics m = pf::metrics();
  // The window size is the client size plus both frames and the caption, as in size_form but
  // without a menu bar.
  const int ow = cw + 2 * m.frame_width, oh = chh + 2 * m.frame_height + m.caption_height;
  // Centred on the owner, else on the screen.
  int cx = m.screen_width / 2, cy = m.screen_height / 2;
  if (owner && pf::is_window(owner)) {
    const Rect o = pf::window_rect(pf::top_level(owner));
    cx = (o.left + o.right) / 2;
    cy = (o.top + o.bottom) / 2;
  }
  const WindowId box = pf::create_window(kClassMessageBox, caption ? caption : "", pf::kStyleOverlapped,
                                         cx - ow / 2, cy - oh / 2, ow, oh, 0, nullptr);
  // If the window cannot be made, the caller gets the same answer as from a box that was
  // dismissed.
  if (!box) return dismissed_answer(kind);
  auto state = std::make_shared<MessageBoxState>();
  state->kind = kind;
  pf::set_window_data(box, state);
  // A Yes/No box has no close button, though Escape still answers No.
  if ((kind & kBoxKindMask) == kBoxYesNo) pf::enable_close(box, false);
  create_control(kClassStatic, body.c_str(), pf::kStyleVisible, margin, margin, cw - 2 * margin, text_h, box, 0xFFFF);
  // The second button can be the default just when there is one; a plain OK box ignores the flag.
  const int default_index = (kind & kBoxDefaultSecond) && nb > 1 ? 1 : 0;
  // Centres the button row: in a width of 300 a row of 156 starts at 72.
  int x = (cw - (nb * bw + (nb - 1) * gap)) / 2;
  WindowId focus = 0;
  for (int i = 0; i < nb; ++i, x += bw + gap) {
    const ButtonRow& b = buttons[static_cast<std::size_t>(i)];
    const std::uint32_t style = pf::kStyleVisible | pf::kStyleTabStop | (i == default_index ? kButtonDefault : kButtonPush);
    const WindowId bwin = create_control(kClassButton, b.text, style, x, chh - margin - bh, bw, bh, box, b.id);
    if (i == default_index) focus = bwin;
  }
  const WindowId owner_top = owner ? pf::top_level(owner) : 0;
  // Remembered so that an owner that was already disabled, for example by another box, stays so
  // afterwards.
  const bool owner_enabled = owner_top && pf::is_enabled(owner_top);
  const WindowId old_focus = pf::focus_window();
  if (owner_enabled) pf::enable_window(owner_top, false);
  pf::show_window(box, true);
  pf::bring_to_front(box);
  pf::set_focus(focus);
  int answer = 0;
  pf::Message msg;
  while (answer == 0) {
    if (!pf::get_message(&msg)) {
      if (msg.wparam != pf::kQuitNothingPending) pf::post_quit(static_cast<int>(msg.wparam));
      answer = dismissed_answer(kind);
      break;
    }
    if (!dialog_message(box, msg)) {
      // Y and N answer a Yes/No box.
      if ((kind & kBoxKindMask) == kBoxYesNo && msg.code == pf::kMsgKeyDown && pf::top_level(msg.window) == box &&
          (msg.wparam == 'Y' || msg.wparam == 'N')) {
        // The loop ends at once, without going through the box's procedure or its `result`.
        answer = msg.wparam == 'Y' ? kIdYes : kIdNo;
        break;
      }
      pf::dispatch_message(msg);
    }
    // Checked after each dispatch, since a handler may have destroyed the box.
    if (!pf::is_window(box)) {
      answer = dismissed_answer(kind);
      break;
    }
    answer = state->result;
  }
  // The owner is enabled before the focus goes back, as the old focus window may lie inside it.
  if (owner_enabled && pf::is_window(owner_top)) pf::enable_window(owner_top, true);
  pf::destroy_window(box);
  if (old_focus && pf::is_window(old_focus)) pf::set_focus(old_focus);
  return answer;
}

}  // namespace vk::controls

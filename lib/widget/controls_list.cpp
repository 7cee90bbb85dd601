// controls_list.cpp: the list box and the drop-down list (a field and a
// list that opens below it in a window of its own).
#include <algorithm>

#include "widget/control_base.h"

namespace vk::controls {

namespace {

// -------------------------------------------------------------- item lists

// The items and the selection that list boxes and drop-down lists share.
struct ItemList {
  // Kept as UTF-8 in the order given, without sorting; the text is decoded when it is drawn.
  std::vector<std::string> items;
  // Either -1 for none or a valid index. The requests in list_message that insert, delete or clear
  // items keep it so.
  int selection = -1;

  int count() const { return static_cast<int>(items.size()); }
  // Takes the full WParam, so that a negative or very large value is refused before it is narrowed
  // to an int.
  bool valid(WParam i) const { return i >= 0 && i < static_cast<WParam>(items.size()); }
};

// The list box and the drop-down list have their own message codes for the same requests. Both are
// mapped to these values, so that list_message needs to be written just once.
enum class ListRequest { kAdd, kInsert, kDelete, kGetText, kGetTextLen, kGetCount, kReset, kSetSel, kGetSel, kNone };

// Accepts the codes of both families; each window procedure compares the code with kCbAddString as
// well, to take its own family and leave the other.
ListRequest list_request(int code) {
  switch (code) {
    case kLbAddString: case kCbAddString: return ListRequest::kAdd;
    case kLbInsertString: case kCbInsertString: return ListRequest::kInsert;
    case kLbDeleteString: case kCbDeleteString: return ListRequest::kDelete;
    case kLbGetText: case kCbGetLbText: return ListRequest::kGetText;
    case kLbGetTextLen: case kCbGetLbTextLen: return ListRequest::kGetTextLen;
    case kLbGetCount: case kCbGetCount: return ListRequest::kGetCount;
    case kLbResetContent: case kCbResetContent: return ListRequest::kReset;
    case kLbSetCurSel: case kCbSetCurSel: return ListRequest::kSetSel;
    case kLbGetCurSel: case kCbGetCurSel: return ListRequest::kGetSel;
    default: return ListRequest::kNone;
  }
}

// The item messages of both controls; *handled tells whether it was one.
std::intptr_t list_message(ItemList& l, ListRequest r, WParam wparam, LParam lparam) {
  // What lparam points to depends on the request: characters to read for kAdd and kInsert, a
  // std::string to fill for kGetText.
  const char* text = reinterpret_cast<const char*>(lparam);
  switch (r) {
    case ListRequest::kAdd:
      l.items.emplace_back(text ? text : "");
      return l.count() - 1;
    case ListRequest::kInsert: {
      // -1 appends, and an index equal to the count is allowed too, as it also means the end.
      if (wparam != -1 && (wparam < 0 || wparam > l.count())) return kControlError;
      const int at = wparam == -1 ? l.count() : static_cast<int>(wparam);
      l.items.insert(l.items.begin() + at, text ? text : "");
      // Keeps the same item selected when it moves down: with item 2 selected, an insert at 1
      // makes it 3, while an insert at 3 leaves it at 2.
      if (l.selection >= at) ++l.selection;
      return at;
    }
    case ListRequest::kDelete:
      if (!l.valid(wparam)) return kControlError;
      l.items.erase(l.items.begin() + wparam);
      // Deleting the selected item leaves none selected; deleting an earlier one shifts the index,
      // so selection 4 becomes 3 when item 2 goes. After the reset to -1 the next test cannot
      // hold, as wparam is at least 0 here.
      if (l.selection == wparam) l.selection = -1;
      if (l.selection > wparam) --l.selection;
      return l.count();
    case ListRequest::kGetText:
      if (!l.valid(wparam)) return kControlError;
      // A null lparam asks for the length alone, counted in bytes.
      if (lparam) *reinterpret_cast<std::string*>(lparam) = l.items[static_cast<std::size_t>(wparam)];
      return static_cast<std::intptr_t>(l.items[static_cast<std::size_t>(wparam)].size());
    case ListRequest::kGetTextLen:
      if (!l.valid(wparam)) return kControlError;
      return static_cast<std::intptr_t>(l.items[static_cast<std::size_t>(wparam)].size());
    case ListRequest::kGetCount:
      return l.count();
    case ListRequest::kReset:
      l.items.clear();
      l.selection = -1;
      return 0;
    case ListRequest::kSetSel:
      // -1 clears the selection; an index outside the list clears it too
      // and is refused.
      l.selection = l.valid(wparam) ? static_cast<int>(wparam) : -1;
      // Clearing on purpose with -1 returns -1 as the new selection; another index outside the
      // list reports the error.
      return l.valid(wparam) || wparam == -1 ? l.selection : kControlError;
    case ListRequest::kGetSel:
      return l.selection;
    case ListRequest::kNone:
      break;
  }
  return 0;
}

// The external leading is left out, so rows sit closer together than the lines of a several-line
// edit field.
int item_height(const ControlFont& f) { return f.info().height; }

// ---------------------------------------------------------------- list box

struct ListBoxState {
  ControlFontPtr font;
  ItemList list;
  // clamp_top holds it between 0 and the last value that still fills the rows; call it after a
  // change of items, font or extent.
  int top = 0;               // the first item shown
  // Set by kLbSetHorizontalExtent and not measured from the items. While it is no wider than the
  // item area there is nothing to scroll sideways.
  int extent = 0;            // the scrollable width
  int scroll_x = 0;
  // Holds kPartThumb during a drag and kPartNone otherwise; clicks on the other parts act at once
  // and are not remembered.
  ScrollPart dragging = kPartNone;
  int drag_offset = 0;       // where in the thumb it was taken
  bool vertical_drag = true;
  // True while the button is held after a press in the item area, so that moving over other items
  // selects them.
  bool selecting = false;
};

// Worked out afresh by list_layout whenever it is needed and never stored, so painting and mouse
// handling see the same rectangles for the same state.
struct ListLayout {
  Rect items;  // where the items are drawn
  bool vbar = false, hbar = false;
  ScrollGeometry v, h;
  int rows = 1;  // items that fit
};

ListLayout list_layout(WindowId w, const ListBoxState& s) {
  ListLayout l;
  const std::uint32_t style = pf::window_style(w);
  const Rect r = client_of(w);
  const Rect in = (style & pf::kStyleBorder) ? inset(r, 2) : r;
  // At least 1, because the height is a divisor below.
  const int ih = std::max(1, item_height(font_or_standard(s.font)));
  const bool keep = style & kListKeepScrollBars;
  l.items = in;
  // The bars depend on each other: the sideways bar takes height and so rows, the vertical one
  // takes width. This first decision uses the full width; it is looked at again once the vertical
  // bar is settled.
  l.hbar = (style & pf::kStyleHScroll) && (keep || s.extent > in.right - in.left);
  if (l.hbar) l.items.bottom -= kScrollBarSize;
  l.rows = std::max(1, (l.items.bottom - l.items.top) / ih);
  l.vbar = (style & pf::kStyleVScroll) && (keep || s.list.count() > l.rows);
  if (l.vbar) l.items.right -= kScrollBarSize;
  // The vertical bar may have made the area too narrow. With a width of 100, an extent of 95 and a
  // bar of 16, the text fits at first but not in the remaining 84. This happens only with the
  // vertical bar on, and fewer rows cannot make that one needless, so a second look is enough.
  if (!l.hbar && (style & pf::kStyleHScroll) && s.extent > l.items.right - l.items.left) {
    l.hbar = true;
    l.items.bottom -= kScrollBarSize;
    l.rows = std::max(1, (l.items.bottom - l.items.top) / ih);
  }
  // The bar stops at the bottom of the item area and the other at its right edge, which leaves the
  // corner free when both are shown. The range runs to the last index, and a page is the number of
  // whole rows.
  l.v = {{l.items.right, in.top, in.right, l.items.bottom}, true, 0, std::max(s.list.count() - 1, 0), l.rows, s.top};
  l.h = {{in.left, l.items.bottom, l.items.right, in.bottom}, false, 0,
         std::max(s.extent - 1, 0), l.items.right - l.items.left, s.scroll_x};
  return l;
}

void clamp_top(WindowId w, ListBoxState& s) {
  const ListLayout l = list_layout(w, s);
  // With 20 items and 6 rows top can be at most 14, so the last page is full; when the items all
  // fit it is 0.
  s.top = std::clamp(s.top, 0, std::max(0, s.list.count() - l.rows));
  s.scroll_x = std::clamp(s.scroll_x, 0, std::max(0, s.extent - (l.items.right - l.items.left)));
}

void ensure_visible(WindowId w, ListBoxState& s, int index) {
  const ListLayout l = list_layout(w, s);
  // Moves top by the least that shows the item: with top 3 and 5 rows, index 9 gives top 5 and
  // index 1 gives top 1.
  if (index < s.top) s.top = index;
  if (index >= s.top + l.rows) s.top = index - l.rows + 1;
  clamp_top(w, s);
}

// The user chose an item: selected, in view, and the parent told.
void user_select(WindowId w, ListBoxState& s, int index) {
  if (pf::window_style(w) & kListNoSelection) return;
  index = std::clamp(index, 0, s.list.count() - 1);
  if (index < 0) return;
  // Done before the test for a change, so that choosing the item already selected still scrolls it
  // back into view.
  ensure_visible(w, s, index);
  pf::invalidate(w);
  if (index == s.list.selection) return;
  s.list.selection = index;
  // Last, because the parent may do anything in reply; s is not used afterwards. A selection set
  // by kLbSetCurSel does not come through here and is not notified.
  if (pf::window_style(w) & kListNotify) notify_parent(w, kLbnSelChange);
}

// One step of a scroll bar part on the list's top item or sideways offset.
void scroll_list(WindowId w, ListBoxState& s, bool vertical, ScrollPart part) {
  const ListLayout l = list_layout(w, s);
  // A reference, so that the steps below change the offset of the chosen bar directly.
  int& v = vertical ? s.top : s.scroll_x;
  const int line = vertical ? 1 : 8;
  // A sideways page keeps 8 pixels of the old view: an area 200 wide moves by 192. Downwards a
  // page is the full number of rows.
  const int page = vertical ? l.rows : std::max(8, l.items.right - l.items.left - 8);
  if (part == kPartLineUp) v -= line;
  if (part == kPartLineDown) v += line;
  if (part == kPartPageUp) v -= page;
  if (part == kPartPageDown) v += page;
  // The steps above may run past either end; this brings the offset back into range.
  clamp_top(w, s);
  pf::invalidate(w);
}

void paint_listbox(WindowId w, ListBoxState& s) {
  pf::PaintTarget t;
  if (!pf::begin_paint(w, &t, false)) return;
  const Rect r = client_of(w);
  const bool enabled = pf::is_enabled(w), focused = pf::focus_window() == w;
  ControlColours c = ask_colours(w, pf::kMsgCtlColorListBox, {kColourText, kColourWindow});
  if (!enabled) c.text = kColourGrayText;
  paint_fill(t, r, c.background);
  if (pf::window_style(w) & pf::kStyleBorder) paint_edge(t, r, true);
  const ListLayout l = list_layout(w, s);
  const ControlFont& f = font_or_standard(s.font);
  const int ih = std::max(1, item_height(f));
  pf::PaintTarget inner = t;
  // Cut to the item area, in the target's coordinates, so that a row shown in part and text
  // scrolled sideways do not run over the bars or the border.
  inner.clip = {std::max(t.clip.left, l.items.left + t.origin_x), std::max(t.clip.top, l.items.top + t.origin_y),
                std::min(t.clip.right, l.items.right + t.origin_x), std::min(t.clip.bottom, l.items.bottom + t.origin_y)};
  // Goes on while a row starts inside the area, so a last row that fits in part is drawn, though
  // l.rows counts whole rows only.
  for (int i = s.top, y = l.items.top; i < s.list.count() && y < l.items.bottom; ++i, y += ih) {
    const Rect row{l.items.left, y, l.items.right, y + ih};
    const bool selected = i == s.list.selection && !(pf::window_style(w) & kListNoSelection);
    if (selected) paint_fill(inner, row, kColourHighlight);
    draw_text_line(inner, row.left + 2 - s.scroll_x, y, decode_utf8(s.list.items[static_cast<std::size_t>(i)]), f,
                   selected ? kColourHighlightText : c.text);
    if (selected && focused) paint_focus_rect(inner, row);
  }
  // With kListKeepScrollBars a bar is there even when nothing can be scrolled, and is then painted
  // as disabled.
  if (l.vbar) paint_scroll_bar(t, l.v, enabled && s.list.count() > l.rows);
  if (l.hbar) paint_scroll_bar(t, l.h, enabled && s.extent > l.items.right - l.items.left);
  // The square where the bars meet belongs to neither of them and would otherwise show the list's
  // background.
  if (l.vbar && l.hbar) paint_fill(t, {l.v.bar.left, l.h.bar.top, l.v.bar.right, l.h.bar.bottom}, kColourFace);
  pf::end_paint(w);
}

}  // namespace

std::intptr_t listbox_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (made_record<ListBoxState>(w, code)) return 0;
  ListBoxState* s = record<ListBoxState>(w);
  if (!s) return pf::default_proc(w, code, wparam, lparam);
  // list_request knows the drop-down codes too; the comparison keeps them from being taken as
  // messages of a list box.
  if (const ListRequest r = list_request(code); r != ListRequest::kNone && code < kCbAddString) {
    const std::intptr_t result = list_message(s->list, r, wparam, lparam);
    // Only a selection that was accepted is scrolled to; after a refusal or a clearing the view
    // stays.
    if (r == ListRequest::kSetSel && s->list.selection >= 0) ensure_visible(w, *s, s->list.selection);
    // The four queries leave the list as it is. The other requests may change the number of items,
    // so top is brought back into range and the list redrawn.
    if (r != ListRequest::kGetText && r != ListRequest::kGetTextLen && r != ListRequest::kGetCount &&
        r != ListRequest::kGetSel) {
      clamp_top(w, *s);
      pf::invalidate(w);
    }
    return result;
  }
  const int x = pf::low_word(lparam), y = pf::high_word(lparam);
  switch (code) {
    case kLbSetTopIndex:
      if (!s->list.valid(wparam)) return kControlError;
      // The index becomes the top item only as far as the list allows: of 20 items with 6 rows,
      // asking for 18 gives 14.
      s->top = static_cast<int>(wparam);
      clamp_top(w, *s);
      pf::invalidate(w);
      return 0;
    case kLbGetTopIndex:
      return s->top;
    case kLbSetHorizontalExtent:
      // Clamped as a WParam before narrowing, so a huge value ends at 1048576 instead of losing
      // its upper bits.
      s->extent = static_cast<int>(std::clamp<WParam>(wparam, 0, 1 << 20));
      clamp_top(w, *s);
      pf::invalidate(w);
      return 0;
    case kLbGetItemHeight:
      return item_height(font_or_standard(s->font));
    case pf::kMsgGetFont:
      return reinterpret_cast<std::intptr_t>(s->font.get());
    case pf::kMsgSetFocus:
    case pf::kMsgKillFocus:
    case pf::kMsgEnable:
      pf::invalidate(w);
      return 0;
    case pf::kMsgLButtonDown: {
      pf::set_focus(w);
      const ListLayout l = list_layout(w, *s);
      for (const bool vertical : {true, false}) {
        if (!(vertical ? l.vbar : l.hbar)) continue;
        const ScrollGeometry& g = vertical ? l.v : l.h;
        const ScrollPart part = g.part_at(x, y);
        // A click outside this bar goes on to the other bar, and after both to the items.
        if (part == kPartNone) continue;
        if (part == kPartThumb) {
          s->dragging = kPartThumb;
          s->vertical_drag = vertical;
          // Remembers how far into the thumb the pointer is, so that the thumb does not jump when
          // the drag starts. With the thumb 20 pixels along the bar and a press at 27, it is 7.
          s->drag_offset = (vertical ? y - g.bar.top : x - g.bar.left) - g.thumb_start();
          pf::capture_mouse(w);
        } else {
          scroll_list(w, *s, vertical, part);
        }
        return 0;
      }
      if (contains(l.items, x, y)) {
        s->selecting = true;
        pf::capture_mouse(w);
        // Last: the parent, told of the change, may destroy the list.
        user_select(w, *s, s->top + (y - l.items.top) / std::max(1, item_height(font_or_standard(s->font))));
      }
      return 0;
    }
    case pf::kMsgMouseMove: {
      const ListLayout l = list_layout(w, *s);
      if (s->dragging == kPartThumb) {
        const ScrollGeometry& g = s->vertical_drag ? l.v : l.h;
        // Where the thumb's start should now be, along the bar: with a drag offset of 7 and the
        // pointer at 37, it is 30. position_at turns that into a top item or a sideways offset.
        const int along = (s->vertical_drag ? y - g.bar.top : x - g.bar.left) - s->drag_offset;
        (s->vertical_drag ? s->top : s->scroll_x) = g.position_at(along);
        clamp_top(w, *s);
        pf::invalidate(w);
      } else if (s->selecting && y >= l.items.top && y < l.items.bottom) {
        // Reached only with the pointer between the top and bottom of the items; above or below
        // them the selection stays and the list does not scroll. Like the press, this is the last
        // use of s.
        user_select(w, *s, s->top + (y - l.items.top) / std::max(1, item_height(font_or_standard(s->font))));
      }
      return 0;
    }
    case pf::kMsgLButtonUp:
      s->dragging = kPartNone;
      s->selecting = false;
      // Asked first, so that a capture held by another window is not taken from it.
      if (pf::capture_window() == w) pf::release_mouse();
      return 0;
    // The capture has gone elsewhere and the release of the button may not arrive here, so the
    // drag ends now.
    case pf::kMsgCaptureChanged:
      s->dragging = kPartNone;
      s->selecting = false;
      return 0;
    case pf::kMsgMouseWheel: {
      // Whole notches only, since the division drops the rest: 240 is 2 notches and moves the view
      // up 6 items. The selection does not change.
      const int notches = pf::high_word(wparam) / 120;
      s->top -= 3 * notches;
      clamp_top(w, *s);
      pf::invalidate(w);
      return 0;
    }
    case pf::kMsgKeyDown: {
      const ListLayout l = list_layout(w, *s);
      const int sel = s->list.selection;
      switch (wparam) {
        // With nothing selected, Up and Down both start at the first item. An index one past
        // either end is brought back by user_select.
        case pf::kKeyUp: user_select(w, *s, sel < 0 ? 0 : sel - 1); return 0;
        case pf::kKeyDown: user_select(w, *s, sel < 0 ? 0 : sel + 1); return 0;
        // One row less than a page, so that one item of the old view stays in sight: with 6 rows
        // the selection moves by 5.
        case pf::kKeyPageUp: user_select(w, *s, std::max(sel, 0) - (l.rows - 1)); return 0;
        case pf::kKeyPageDown: user_select(w, *s, std::max(sel, 0) + (l.rows - 1)); return 0;
        case pf::kKeyHome: user_select(w, *s, 0); return 0;
        case pf::kKeyEnd: user_select(w, *s, s->list.count() - 1); return 0;
        default: return pf::default_proc(w, code, wparam, lparam);
      }
    }
    case pf::kMsgPaint:
      paint_listbox(w, *s);
      return 0;
    default:
      if (handle_font_message(w, &s->font, code, wparam, lparam)) {
        // A new font changes the row height and with it the number of rows, so the old top may be
        // out of range.
        clamp_top(w, *s);
        return 0;
      }
      return pf::default_proc(w, code, wparam, lparam);
  }
}

// ----------------------------------------------------------- drop-down list

namespace {

// The state of the field and of its opened list together. The popup window keeps no state but the
// field's id, and reads the items, hot and popup_top from here when it paints.
struct ComboState {
  ControlFontPtr font;
  ItemList list;
  int list_height = 0;    // the most the opened list may take
  int dropped_width = 0;  // 0: the field's width
  // Doubles as the flag for an open list: zero means closed.
  WindowId popup = 0;     // the opened list's window
  // Separate from list.selection, so that the highlight can move without changing the choice; it
  // becomes the selection when the user clicks or presses Return.
  int hot = -1;           // the item under the pointer in the opened list
  int popup_top = 0;      // the first item the opened list shows
  bool pressed = false;
};

// The 8 pixels beyond the text are room for the edges and gaps that paint_combo leaves round it.
int field_height(const ComboState& s) { return item_height(font_or_standard(s.font)) + 8; }

// The opened list in the field's client pixels: below the field.
Rect popup_rect(WindowId w, const ComboState& s) {
  const Rect r = client_of(w);
  const int ih = std::max(1, item_height(font_or_standard(s.font)));
  // As many rows as there are items, within list_height less 2 pixels for the frame: height 100
  // and rows of 16 allow 6, so 10 items give a list 98 high. An empty list still opens with one
  // row.
  const int rows = std::clamp(s.list.count(), 1, std::max(1, (s.list_height - 2) / ih));
  // The list may be wider than the field but never narrower.
  const int width = std::max(s.dropped_width, r.right);
  return {0, r.bottom, width, r.bottom + rows * ih + 2};
}

int popup_rows(WindowId w, const ComboState& s) {
  const Rect p = popup_rect(w, s);
  // Undoes the sum in popup_rect: 98 less 2 for the frame, divided by 16, is 6 rows again.
  return std::max(1, (p.bottom - p.top - 2) / std::max(1, item_height(font_or_standard(s.font))));
}

void close_list(WindowId w, ComboState& s) {
  if (!s.popup) return;
  const WindowId p = s.popup;
  // Cleared before the window is destroyed and the mouse released. Should either call bring
  // kMsgCaptureChanged or kMsgKillFocus back here, the test at the top ends that second close at
  // once.
  s.popup = 0;
  s.hot = -1;
  pf::destroy_window(p);
  if (pf::capture_window() == w) pf::release_mouse();
  pf::invalidate(w);
  // Last, as the parent may destroy the field in reply. A caller that goes on to use s must first
  // check that its record is still there.
  notify_parent(w, kCbnCloseUp);
}

void open_list(WindowId w, ComboState& s) {
  if (s.popup || !pf::is_enabled(w)) return;
  // Sent before anything is measured, so that items the parent adds in reply count for the size of
  // the list.
  notify_parent(w, kCbnDropDown);
  if (record<ComboState>(w) != &s) return;  // the parent destroyed it
  const Rect p = popup_rect(w, s);
  int sx = p.left, sy = p.top;
  pf::map_point(w, 0, &sx, &sy);
  s.hot = s.list.selection;
  // Puts the selected item in the last row where possible: selection 9 with 6 rows gives 4. With
  // 20 items the result is at most 14, and with no selection it is 0.
  s.popup_top = std::clamp(s.list.selection - popup_rows(w, s) + 1, 0, std::max(0, s.list.count() - popup_rows(w, s)));
  register_controls();
  // The last argument hands the field's id to combo_list_proc, which finds its owner by it.
  s.popup = pf::create_window(kClassComboList, "", pf::kStylePopup, sx, sy, p.right - p.left, p.bottom - p.top, 0,
                              reinterpret_cast<void*>(static_cast<std::intptr_t>(w)));
  if (!s.popup) return;
  pf::show_window(s.popup, true);
  // The field, not the popup, gets the mouse while the list is open. That is why popup_rect is in
  // the field's client pixels, and how a click elsewhere can close the list.
  pf::capture_mouse(w);
}

void choose(WindowId w, ComboState& s, int index) {
  // An index outside the list is ignored, so callers may pass the -1 of an empty highlight or the
  // index of a blank row.
  if (index < 0 || index >= s.list.count()) return;
  const bool change = index != s.list.selection;
  s.list.selection = index;
  pf::invalidate(w);
  // Sent only for a real change and as the last step, since the parent may destroy the field.
  if (change) notify_parent(w, kCbnSelChange);
}

void paint_combo(WindowId w, ComboState& s) {
  pf::PaintTarget t;
  if (!pf::begin_paint(w, &t, false)) return;
  const Rect r = client_of(w);
  const bool enabled = pf::is_enabled(w), focused = pf::focus_window() == w;
  ControlColours c = ask_colours(w, pf::kMsgCtlColorListBox, {kColourText, kColourWindow});
  // A disabled field replaces both colours, whatever the parent answered.
  if (!enabled) c = {kColourGrayText, kColourFace};
  paint_fill(t, r, c.background);
  paint_edge(t, r, true);
  const Rect button{r.right - 2 - kScrollBarSize, r.top + 2, r.right - 2, r.bottom - 2};
  paint_fill(t, button, kColourFace);
  paint_edge(t, button, s.pressed);
  const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  // Draws the arrow as four lines, each a pixel shorter at both ends: from cx - 3 to cx + 3 at the
  // top down to the single point cx.
  for (int i = 0; i < 4; ++i) paint_line(t, cx - 3 + i, cy - 1 + i, cx + 3 - i, cy - 1 + i, enabled ? kColourText : kColourShadow);
  const Rect text{r.left + 3, r.top + 3, button.left - 1, r.bottom - 3};
  std::uint32_t ink = c.text;
  // While the list is open the highlight is on its hot item, so the field itself is drawn plain.
  if (focused && !s.popup) {
    paint_fill(t, text, kColourHighlight);
    ink = kColourHighlightText;
  }
  if (s.list.selection >= 0)
    paint_text(t, {text.left + 2, text.top, text.right, text.bottom},
               s.list.items[static_cast<std::size_t>(s.list.selection)], s.font.get(), ink, kAlignLeft);
  if (focused && !s.popup) paint_focus_rect(t, text);
  pf::end_paint(w);
}

}  // namespace

std::intptr_t combobox_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (code == pf::kMsgCreate) {
    // The height given is what the opened list may take; the window itself
    // becomes the field.
    auto s = std::make_shared<ComboState>();
    // Stored before the window is resized, so that any message sent on the way finds its record.
    pf::set_window_data(w, s);
    const pf::Rect r = pf::window_rect(w);
    // A window 150 high with items of 16 has a field of 24 and leaves 126 for the list; a window
    // lower than the field leaves 0, which still opens one row.
    s->list_height = std::max(r.bottom - r.top - field_height(*s), 0);
    pf::move_window(w, r.left, r.top, r.right - r.left, field_height(*s), false);
    return 0;
  }
  ComboState* s = record<ComboState>(w);
  if (!s) return pf::default_proc(w, code, wparam, lparam);
  // The counterpart of the test in listbox_proc: only the drop-down family of codes is taken.
  if (const ListRequest r = list_request(code); r != ListRequest::kNone && code >= kCbAddString) {
    const std::intptr_t result = list_message(s->list, r, wparam, lparam);
    if (r != ListRequest::kGetText && r != ListRequest::kGetTextLen && r != ListRequest::kGetCount &&
        r != ListRequest::kGetSel)
      pf::invalidate(w);
    return result;
  }
  const int x = pf::low_word(lparam), y = pf::high_word(lparam);
  switch (code) {
    case kCbSetDroppedWidth:
      s->dropped_width = static_cast<int>(std::clamp<WParam>(wparam, 0, 32767));
      return s->dropped_width;
    case kCbShowDropDown:
      if (wparam) {
        open_list(w, *s);
      } else {
        close_list(w, *s);
      }
      return 1;
    case kCbGetDroppedState:
      return s->popup ? 1 : 0;
    case pf::kMsgGetFont:
      return reinterpret_cast<std::intptr_t>(s->font.get());
    case pf::kMsgSetFocus:
    case pf::kMsgEnable:
      pf::invalidate(w);
      return 0;
    case pf::kMsgKillFocus:
      close_list(w, *s);
      pf::invalidate(w);
      return 0;
    // The opened list is a window of its own and is taken down here, or it would outlive the
    // field.
    case pf::kMsgDestroy:
      close_list(w, *s);
      return 0;
    case pf::kMsgLButtonDown: {
      pf::set_focus(w);
      // The press that opens the list stops here; later presses are judged by whether they fall
      // within the popup.
      if (!s->popup) {
        open_list(w, *s);
        return 0;
      }
      const Rect p = popup_rect(w, *s);
      if (contains(p, x, y)) {
        // The 1 is the popup's frame. With its top at 24 and rows of 16, y = 60 gives 35 / 16 = 2,
        // the third row shown. A press only moves the highlight; the release chooses.
        s->hot = s->popup_top + (y - p.top - 1) / std::max(1, item_height(font_or_standard(s->font)));
        pf::invalidate(s->popup);
      } else {
        close_list(w, *s);  // a click on the field or elsewhere closes the list
      }
      return 0;
    }
    case pf::kMsgMouseMove: {
      if (!s->popup) return 0;
      const Rect p = popup_rect(w, *s);
      if (contains(p, x, y)) {
        const int hot = s->popup_top + (y - p.top - 1) / std::max(1, item_height(font_or_standard(s->font)));
        // Skips blank space below the last item, and moves within one row that would redraw for
        // nothing.
        if (hot != s->hot && hot < s->list.count()) {
          s->hot = hot;
          pf::invalidate(s->popup);
        }
      }
      return 0;
    }
    case pf::kMsgLButtonUp: {
      if (!s->popup) return 0;
      const Rect p = popup_rect(w, *s);
      // A release outside the popup leaves it open: the click that opened the list ends over the
      // field.
      if (contains(p, x, y)) {
        const int item = s->popup_top + (y - p.top - 1) / std::max(1, item_height(font_or_standard(s->font)));
        // Closed first, so the parent hears kCbnCloseUp before kCbnSelChange. The item is worked
        // out beforehand.
        close_list(w, *s);
        if (record<ComboState>(w) == s) choose(w, *s, item);  // unless the parent destroyed it
      }
      return 0;
    }
    case pf::kMsgCaptureChanged:
      // When close_list itself releases the mouse, popup is already 0 and nothing more happens
      // here.
      if (s->popup && static_cast<WindowId>(lparam) != w) close_list(w, *s);
      return 0;
    case pf::kMsgMouseWheel:
      if (!s->popup) choose(w, *s, std::clamp(s->list.selection - pf::high_word(wparam) / 120, 0, s->list.count() - 1));
      return 0;
    case pf::kMsgKeyDown: {
      const int key = static_cast<int>(wparam);
      // Tested before the keys of the open list, so that Down with Alt closes it instead of moving
      // the highlight.
      if (key == pf::kKeyF4 || (key == pf::kKeyDown && (lparam & pf::kKeyModAlt))) {
        if (s->popup) {
          close_list(w, *s);
        } else {
          open_list(w, *s);
        }
        return 0;
      }
      if (s->popup) {
        const int rows = popup_rows(w, *s);
        if (key == pf::kKeyUp || key == pf::kKeyDown) {
          s->hot = std::clamp(s->hot + (key == pf::kKeyUp ? -1 : 1), 0, s->list.count() - 1);
          // Scrolls by the least that keeps the highlight in view, as ensure_visible does for a
          // list box.
          if (s->hot < s->popup_top) s->popup_top = s->hot;
          if (s->hot >= s->popup_top + rows) s->popup_top = s->hot - rows + 1;
          pf::invalidate(s->popup);
        } else if (key == pf::kKeyReturn) {
          // Copied first, because close_list sets hot to -1.
          const int item = s->hot;
          close_list(w, *s);
          if (record<ComboState>(w) == s) choose(w, *s, item);
        } else if (key == pf::kKeyEscape) {
          close_list(w, *s);
        }
        // While the list is open, other keys are swallowed and do not reach the default handling.
        return 0;
      }
      // With the list closed, the keys change the selection at once and the parent is told. In an
      // empty list last is -1, and choose refuses whatever index comes out.
      const int sel = s->list.selection, last = s->list.count() - 1;
      switch (key) {
        case pf::kKeyUp: case pf::kKeyLeft: choose(w, *s, std::max(sel - 1, 0)); return 0;
        case pf::kKeyDown: case pf::kKeyRight: choose(w, *s, std::min(sel + 1, last)); return 0;
        case pf::kKeyHome: choose(w, *s, 0); return 0;
        case pf::kKeyEnd: choose(w, *s, last); return 0;
        default: return pf::default_proc(w, code, wparam, lparam);
      }
    }
    case pf::kMsgPaint:
      paint_combo(w, *s);
      return 0;
    default:
      if (handle_font_message(w, &s->font, code, wparam, lparam)) return 0;
      return pf::default_proc(w, code, wparam, lparam);
  }
}

std::intptr_t combo_list_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (code == pf::kMsgCreate) {
    // Keeps the owner's id and not a pointer to its state, so that painting can look the record up
    // and draw nothing if it has gone.
    pf::set_window_data(w, std::make_shared<WindowId>(static_cast<WindowId>(lparam)));
    return 0;
  }
  // The popup does nothing but paint; mouse and keys are handled by combobox_proc.
  if (code != pf::kMsgPaint) return pf::default_proc(w, code, wparam, lparam);
  const WindowId* owner = record<WindowId>(w);
  ComboState* s = owner ? record<ComboState>(*owner) : nullptr;
  pf::PaintTarget t;
  if (!s || !pf::begin_paint(w, &t, false)) return 0;
  const Rect r = client_of(w);
  const ControlFont& f = font_or_standard(s->font);
  const int ih = std::max(1, item_height(f));
  paint_fill(t, r, kColourWindow);
  paint_frame(t, r, kColourText);
  // Starts 1 pixel down, below the frame, with the same row height as the mouse arithmetic in
  // combobox_proc. Change both together, or clicks will hit the wrong item.
  for (int i = s->popup_top, y = 1; i < s->list.count() && y < r.bottom - 1; ++i, y += ih) {
    const bool hot = i == s->hot;
    if (hot) paint_fill(t, {1, y, r.right - 1, y + ih}, kColourHighlight);
    draw_text_line(t, 3, y, decode_utf8(s->list.items[static_cast<std::size_t>(i)]), f,
                   hot ? kColourHighlightText : kColourText);
  }
  pf::end_paint(w);
  return 0;
}

}  // namespace vk::controls

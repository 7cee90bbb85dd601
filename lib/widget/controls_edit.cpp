// controls_edit.cpp: the edit field, one line or several: a caret, a
// selection made with the mouse or Shift and the arrows, Home and End,
// Backspace and Delete, typing that replaces the selection, a limit on the
// length, read-only and password fields. Every change tells the parent
// kEnUpdate (before it is shown) and kEnChange (after).
#include <algorithm>

#include "widget/control_base.h"

namespace vk::controls {

namespace {

// Counted in characters, not in UTF-8 bytes. It holds until kEmLimitText gives another limit, and
// a limit of zero or less brings it back.
constexpr std::size_t kDefaultLimit = 32767;

// One record for each field, made at kMsgCreate and held by the window data. The text is kept as
// char32_t, so caret, anchor and limit count code points; UTF-8 is met where messages bring text
// in or take it out.
struct EditState {
  ControlFontPtr font;
  std::u32string text;
  // The anchor stays where the selection began and the caret is the end that moves, so either may
  // be the larger. Equal values mean that nothing is selected, and neither may pass text.size().
  std::size_t caret = 0, anchor = 0;  // the selection lies between them
  // Applied in replace_selection alone: a lower limit does not shorten the text already there, and
  // kMsgSetText may set a longer one.
  std::size_t limit = kDefaultLimit;
  int scroll_x = 0;          // pixels of one-line text scrolled out to the left
  std::size_t first_line = 0;  // several lines: the first shown
  // True from a press of the left button until its release or the loss of the mouse capture;
  // meanwhile mouse moves extend the selection.
  bool dragging = false;
};

// Read anew at each call, so that a style changed by kEmSetReadOnly counts from the next message
// on.
std::uint32_t style_of(WindowId w) { return pf::window_style(w); }
bool multiline(WindowId w) { return style_of(w) & kEditMultiline; }
bool read_only(WindowId w) { return style_of(w) & kEditReadOnly; }

// The text as shown: password fields show a star for every character.
std::u32string shown_text(WindowId w, std::u32string_view text) {
  // One star per character keeps the length, so a position in the shown text is the same position
  // in s.text. Caret, selection and mouse arithmetic rely on that.
  if ((style_of(w) & kEditPassword) && !multiline(w)) return std::u32string(text.size(), U'*');
  return std::u32string(text);
}

// The area the text is drawn in.
Rect text_area(WindowId w) {
  // Painting, scrolling and mouse positions all take their area from here, which keeps them agreed
  // on where the text lies.
  const Rect r = client_of(w);
  const int border = (style_of(w) & pf::kStyleBorder) ? 3 : 1;
  return inset(r, border);
}

// Lines of a text: the start of each (several-line fields).
std::vector<std::size_t> line_starts(std::u32string_view text) {
  // The leading 0 means the result is never empty: an empty text has one line. A newline at the
  // end opens an empty last line, so "ab\n" gives {0, 3}, just as "ab\ncd" does.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == U'\n') starts.push_back(i + 1);
  return starts;
}

std::size_t line_of(const std::vector<std::size_t>& starts, std::size_t pos) {
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
}

std::size_t line_end(std::u32string_view text, const std::vector<std::size_t>& starts, std::size_t line) {
  return line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
}

int line_height(const ControlFont& f) { return f.info().height + f.info().external_leading; }

// Where a one-line text starts: scrolled from the left edge, or centred or
// right-aligned while it fits (the caret's pixel stays inside).
int line_left(WindowId w, const EditState& s, const ControlFont& f, std::u32string_view shown) {
  const Rect a = text_area(w);
  const std::uint32_t align = style_of(w) & (kEditCenter | kEditRight);
  if (align == 0 || multiline(w)) return a.left - s.scroll_x;
  // One pixel is kept back for the caret. In an area 100 wide, room is 99; a text of 40 aligned
  // right starts at 59 and ends at 99, where the caret takes the last pixel column. Centred, it
  // starts at 29.
  const int room = a.right - a.left - 1, width = text_width32(f, shown);
  // A text too wide for the area falls back to the scrolled position, as otherwise its start could
  // never be brought into view.
  if (width > room) return a.left - s.scroll_x;
  return align & kEditRight ? a.left + room - width : a.left + (room - width) / 2;
}

// The character position nearest to an x offset within one line.
std::size_t position_in_line(const ControlFont& f, std::u32string_view line, int x) {
  double pen = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const double a = f.advance(line[i]);
    // The left half of a character gives the position before it, the right half the one after.
    // With characters 10 wide, x = 4 gives 0 and x = 5 gives 1; an x left of the line gives 0.
    if (x < pen + a / 2) return i;
    pen += a;
  }
  return line.size();
}

// Keeps the caret in view: sideways for one line, by lines for several.
void scroll_to_caret(WindowId w, EditState& s) {
  const ControlFont& f = font_or_standard(s.font);
  const Rect a = text_area(w);
  if (multiline(w)) {
    const auto starts = line_starts(s.text);
    const std::size_t line = line_of(starts, s.caret);
    // Whole rows only, and at least one: with 0 rows the step below would put first_line past the
    // caret's line.
    const std::size_t rows = static_cast<std::size_t>(std::max(1, (a.bottom - a.top) / line_height(f)));
    if (line < s.first_line) s.first_line = line;
    if (line >= s.first_line + rows) s.first_line = line - rows + 1;
    return;
  }
  const std::u32string shown = shown_text(w, s.text);
  // Measured on the shown text, since stars and the real characters may differ in width.
  const int caret_x = text_width32(f, std::u32string_view(shown).substr(0, s.caret));
  const int width = a.right - a.left;
  if (caret_x - s.scroll_x < 0) s.scroll_x = caret_x;
  // Puts the caret on the last pixel column: in a width of 100 with caret_x at 130, scroll_x
  // becomes 31 and the caret is drawn at 99.
  if (caret_x - s.scroll_x > width - 1) s.scroll_x = caret_x - width + 1;
  s.scroll_x = std::max(s.scroll_x, 0);
}

// To be called once text and caret are final, and as the last step of a change: the parent runs
// its own code in both notifications, and s is not used after the first of them.
void changed(WindowId w, EditState& s) {
  scroll_to_caret(w, s);
  notify_parent(w, kEnUpdate);
  pf::invalidate(w);
  notify_parent(w, kEnChange);
}

std::size_t sel_start(const EditState& s) { return std::min(s.caret, s.anchor); }
std::size_t sel_end(const EditState& s) { return std::max(s.caret, s.anchor); }

// Replaces the selection with typed text: refused (a beep) in a read-only
// field, cut to the limit (kEnMaxText when something was cut), and in a
// one-line field without sideways scrolling, refused when it would not fit.
void replace_selection(WindowId w, EditState& s, std::u32string insert) {
  // Typing, Backspace, Delete and kEmReplaceSel all end up here, so this one test covers them.
  // kMsgSetText does not pass through and still sets the text of a read-only field.
  if (read_only(w)) {
    pf::beep();
    return;
  }
  // Done before the limit is applied, so dropped line breaks do not use up room: "a\r\nb" counts
  // as two characters.
  if (!multiline(w)) std::erase_if(insert, [](char32_t c) { return c == U'\n' || c == U'\r'; });
  const std::size_t a = sel_start(s), b = sel_end(s);
  // The selected characters are about to go, so their places count as free: limit 10, 8 characters
  // and 3 of them selected leave room for 5. The inner min keeps the unsigned subtraction from
  // wrapping when the text is already longer than the limit.
  const std::size_t room = s.limit - std::min(s.limit, s.text.size() - (b - a));
  if (insert.size() > room) {
    insert.resize(room);
    notify_parent(w, kEnMaxText);
    if (insert.empty()) {
      pf::beep();
      return;
    }
  }
  // The change is built in a copy, so that a refusal for lack of width leaves text, caret and
  // selection as they were.
  std::u32string next = s.text;
  next.replace(a, b - a, insert);
  if (!multiline(w) && !(style_of(w) & kEditAutoHScroll)) {
    const Rect area = text_area(w);
    if (text_width32(font_or_standard(s.font), shown_text(w, next)) > area.right - area.left) {
      pf::beep();
      return;
    }
  }
  // Nothing inserted and nothing removed is no change, so the parent is not told of one.
  if (insert.empty() && a == b) return;
  s.text = std::move(next);
  s.caret = s.anchor = a + insert.size();
  changed(w, s);
}

// Callers may pass a position past the end, as the Right key does; it is cut to the size here.
// With extend the anchor stays put and the selection grows or shrinks, otherwise it collapses to
// the caret. The text is untouched, so the parent hears nothing.
void move_caret(WindowId w, EditState& s, std::size_t to, bool extend) {
  s.caret = std::min(to, s.text.size());
  if (!extend) s.anchor = s.caret;
  scroll_to_caret(w, s);
  pf::invalidate(w);
}

std::size_t position_at(WindowId w, EditState& s, int x, int y) {
  const ControlFont& f = font_or_standard(s.font);
  const Rect a = text_area(w);
  if (!multiline(w)) {
    const std::u32string shown = shown_text(w, s.text);
    return position_in_line(f, shown, x - line_left(w, s, f, shown));
  }
  const auto starts = line_starts(s.text);
  const long long row = std::max(0, y - a.top) / line_height(f) + static_cast<long long>(s.first_line);
  const std::size_t line = std::min(static_cast<std::size_t>(row), starts.size() - 1);
  const std::size_t end = line_end(s.text, starts, line);
  return starts[line] + position_in_line(f, std::u32string_view(s.text).substr(starts[line], end - starts[line]),
                                         x - a.left);
}

// Each key is turned into a target position for move_caret, or into a removal by replace_selection
// with an empty text. For a removal, a bare caret is first stretched to a selection of one
// character.
void key_down(WindowId w, EditState& s, int key, int mods) {
  const bool shift = mods & pf::kKeyModShift;
  const auto starts = line_starts(s.text);
  const std::size_t line = line_of(starts, s.caret);
  switch (key) {
    case pf::kKeyLeft:
      // Without Shift, an existing selection collapses to its left end instead of the caret moving
      // by one; Right does the same with the right end.
      if (!shift && s.caret != s.anchor) return move_caret(w, s, sel_start(s), false);
      return move_caret(w, s, s.caret > 0 ? s.caret - 1 : 0, shift);
    case pf::kKeyRight:
      if (!shift && s.caret != s.anchor) return move_caret(w, s, sel_end(s), false);
      return move_caret(w, s, s.caret + 1, shift);
    case pf::kKeyHome:
      return move_caret(w, s, (mods & pf::kKeyModControl) ? 0 : starts[line], shift);
    case pf::kKeyEnd:
      return move_caret(w, s, (mods & pf::kKeyModControl) ? s.text.size() : line_end(s.text, starts, line), shift);
    case pf::kKeyUp:
    case pf::kKeyDown: {
      if (!multiline(w)) return;
      // Up on the first line and Down on the last have no line to go to, so they run to the start
      // or end of the text.
      if ((key == pf::kKeyUp && line == 0) || (key == pf::kKeyDown && line + 1 >= starts.size()))
        return move_caret(w, s, key == pf::kKeyUp ? 0 : s.text.size(), shift);
      // The column is counted in characters and taken afresh at each key: from column 8 onto a
      // line of 3 characters the caret lands at column 3, and the next line is entered at 3 too.
      const std::size_t column = s.caret - starts[line];
      const std::size_t to = key == pf::kKeyUp ? line - 1 : line + 1;
      return move_caret(w, s, starts[to] + std::min(column, line_end(s.text, starts, to) - starts[to]), shift);
    }
    case pf::kKeyBack:
      if (s.caret == s.anchor) {
        if (s.caret == 0) return;
        s.anchor = s.caret - 1;
      }
      return replace_selection(w, s, {});
    case pf::kKeyDelete:
      if (s.caret == s.anchor) {
        if (s.caret >= s.text.size()) return;
        s.anchor = s.caret + 1;
      }
      return replace_selection(w, s, {});
    default:
      return;
  }
}

void paint_edit(WindowId w, EditState& s) {
  pf::PaintTarget t;
  if (!pf::begin_paint(w, &t, false)) return;
  const Rect r = client_of(w);
  const bool enabled = pf::is_enabled(w), focused = pf::focus_window() == w;
  // A read-only or disabled field has the colours of a static text.
  ControlColours c = (read_only(w) || !enabled) ? ask_colours(w, pf::kMsgCtlColorStatic, {kColourText, kColourFace})
                                                : ask_colours(w, pf::kMsgCtlColorEdit, {kColourText, kColourWindow});
  // Set after the parent was asked, so grey wins over the parent's text colour while its
  // background stays.
  if (!enabled) c.text = kColourGrayText;
  paint_fill(t, r, c.background);
  if (style_of(w) & pf::kStyleBorder) paint_edge(t, r, true);
  const Rect a = text_area(w);
  pf::PaintTarget inner = t;
  // The clip is in the target's coordinates, hence the added origin. Cutting it to the text area
  // keeps scrolled text and half-shown lines off the border.
  inner.clip = {std::max(t.clip.left, a.left + t.origin_x), std::max(t.clip.top, a.top + t.origin_y),
                std::min(t.clip.right, a.right + t.origin_x), std::min(t.clip.bottom, a.bottom + t.origin_y)};
  const ControlFont& f = font_or_standard(s.font);
  const std::u32string shown = shown_text(w, s.text);
  const std::size_t s0 = sel_start(s), s1 = sel_end(s);
  // One line centred up and down; several from the top.
  auto draw_line = [&](std::size_t from, std::size_t to, int x0, int y) {
    const std::u32string_view line = std::u32string_view(shown).substr(from, to - from);
    draw_text_line(inner, x0, y, line, f, c.text);
    // The whole line is already drawn; the selected piece is painted over it. For a line from 10
    // to 20 and a selection from 5 to 13, a0 is 0 and a1 is 3.
    if (focused && s0 != s1 && s1 > from && s0 < to + 1) {
      const std::size_t a0 = std::max(s0, from) - from, a1 = std::min(s1, to) - from;
      const int x1 = x0 + text_width32(f, line.substr(0, a0)), x2 = x0 + text_width32(f, line.substr(0, a1));
      paint_fill(inner, {x1, y, x2, y + f.info().height}, kColourHighlight);
      draw_text_line(inner, x1, y, line.substr(a0, a1 - a0), f, kColourHighlightText);
    }
    // The end is included so that a caret after the last character is shown. The next line starts
    // one past the newline, so two lines never both draw it.
    if (focused && s.caret >= from && s.caret <= to) {
      const int cx = x0 + text_width32(f, line.substr(0, s.caret - from));
      paint_fill(inner, {cx, y, cx + 1, y + f.info().height}, c.text);
    }
  };
  if (multiline(w)) {
    const auto starts = line_starts(shown);
    int y = a.top;
    for (std::size_t l = s.first_line; l < starts.size() && y < a.bottom; ++l, y += line_height(f))
      draw_line(starts[l], line_end(shown, starts, l), a.left, y);
  } else {
    draw_line(0, shown.size(), line_left(w, s, f, shown), (a.top + a.bottom - f.info().height) / 2);
  }
  pf::end_paint(w);
}

}  // namespace

std::intptr_t edit_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (code == pf::kMsgCreate) {
    auto s = std::make_shared<EditState>();
    s->text = decode_utf8(pf::title(w));
    pf::set_window_data(w, s);
    return 0;
  }
  // Before kMsgCreate has stored the record there is no state, and messages go to the default
  // handling.
  EditState* s = record<EditState>(w);
  if (!s) return pf::default_proc(w, code, wparam, lparam);
  switch (code) {
    case pf::kMsgSetText:
      s->text = decode_utf8(lparam ? reinterpret_cast<const char*>(lparam) : "");
      s->caret = s->anchor = 0;
      s->scroll_x = 0;
      s->first_line = 0;
      changed(w, *s);
      return 1;
    case pf::kMsgGetText: {
      const std::string t = encode_utf8(s->text);
      // Here lparam points to a std::string, not to a character buffer, and may be null. The
      // result is the length in UTF-8 bytes, which can exceed the number of characters.
      if (lparam) *reinterpret_cast<std::string*>(lparam) = t;
      return static_cast<std::intptr_t>(t.size());
    }
    case pf::kMsgGetTextLength:
      return static_cast<std::intptr_t>(encode_utf8(s->text).size());
    case pf::kMsgGetFont:
      return reinterpret_cast<std::intptr_t>(s->font.get());
    case kEmGetSel: {
      const int a = static_cast<int>(sel_start(*s)), b = static_cast<int>(sel_end(*s));
      if (wparam) *reinterpret_cast<int*>(wparam) = a;
      if (lparam) *reinterpret_cast<int*>(lparam) = b;
      // Each half is capped at 0xFFFF to fit; the pointers above receive the uncapped positions.
      return static_cast<std::intptr_t>((std::min(a, 0xFFFF)) | (std::min(b, 0xFFFF) << 16));
    }
    case kEmSetSel: {
      // A negative start drops the selection and leaves the caret. Otherwise wparam sets the
      // anchor and lparam the caret, with a negative lparam meaning the end, so 0 and -1 select
      // the whole text.
      if (wparam < 0) {
        s->anchor = s->caret;
      } else {
        const std::size_t n = s->text.size();
        s->anchor = std::min(static_cast<std::size_t>(wparam), n);
        s->caret = lparam < 0 ? n : std::min(static_cast<std::size_t>(lparam), n);
      }
      scroll_to_caret(w, *s);
      pf::invalidate(w);
      return 0;
    }
    case kEmReplaceSel:
      replace_selection(w, *s, decode_utf8(lparam ? reinterpret_cast<const char*>(lparam) : ""));
      return 0;
    case kEmLimitText:
      s->limit = wparam <= 0 ? kDefaultLimit : static_cast<std::size_t>(wparam);
      return 0;
    case kEmGetLimitText:
      return static_cast<std::intptr_t>(s->limit);
    case kEmSetReadOnly: {
      const std::uint32_t st = pf::window_style(w);
      pf::set_window_style(w, wparam ? st | kEditReadOnly : st & ~static_cast<std::uint32_t>(kEditReadOnly));
      return 1;
    }
    case kEmGetLineCount:
      return static_cast<std::intptr_t>(line_starts(s->text).size());
    case pf::kMsgSetFocus:
      notify_parent(w, kEnSetFocus);
      pf::invalidate(w);
      return 0;
    case pf::kMsgKillFocus:
      notify_parent(w, kEnKillFocus);
      pf::invalidate(w);
      return 0;
    case pf::kMsgLButtonDown: {
      pf::set_focus(w);
      const bool shift = static_cast<int>(wparam) & pf::kKeyModShift;
      move_caret(w, *s, position_at(w, *s, pf::low_word(lparam), pf::high_word(lparam)), shift);
      s->dragging = true;
      // With the capture, a drag that leaves the field still sends its moves here.
      pf::capture_mouse(w);
      return 0;
    }
    case pf::kMsgMouseMove:
      if (s->dragging) move_caret(w, *s, position_at(w, *s, pf::low_word(lparam), pf::high_word(lparam)), true);
      return 0;
    case pf::kMsgLButtonUp:
      if (s->dragging && pf::capture_window() == w) pf::release_mouse();
      s->dragging = false;
      return 0;
    case pf::kMsgCaptureChanged:
      s->dragging = false;
      return 0;
    case pf::kMsgKeyDown:
      key_down(w, *s, static_cast<int>(wparam), static_cast<int>(lparam));
      return 0;
    case pf::kMsgChar: {
      // Return becomes a newline in a several-line field. Other control characters are dropped, so
      // Backspace acts through kMsgKeyDown and does not also insert a character.
      const auto ch = static_cast<char32_t>(wparam);
      if (ch == U'\r' && multiline(w)) {
        replace_selection(w, *s, U"\n");
      } else if (ch >= 0x20 && ch != 0x7F && ch <= 0x10FFFF) {
        replace_selection(w, *s, std::u32string(1, ch));
      }
      return 0;
    }
    case pf::kMsgEnable:
      return 0;
    case pf::kMsgPaint:
      paint_edit(w, *s);
      return 0;
    default:
      if (handle_font_message(w, &s->font, code, wparam, lparam)) return 0;
      return pf::default_proc(w, code, wparam, lparam);
  }
}

}  // namespace vk::controls

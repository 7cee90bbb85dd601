// controls_button.cpp: the static control (text or image) and the button
// (push, default, check box, radio button, group box, owner-drawn).
#include <algorithm>

#include "widget/control_base.h"

namespace vk::controls {

namespace {

struct StaticState {
  // May be null; painting then falls back to the standard font through font_or_standard.
  ControlFontPtr font;
  std::shared_ptr<pf::Bitmap> image;
};

struct ButtonState {
  ControlFontPtr font;
  std::shared_ptr<pf::Bitmap> image;
  // Holds only kChecked or kUnchecked, as kBmSetCheck turns any other value into unchecked.
  int check = kUnchecked;
  bool pressed = false;   // shown pressed
  bool tracking = false;  // the left button went down on it
};

std::shared_ptr<pf::Bitmap> copy_image(LParam lparam) {
  const auto* b = reinterpret_cast<const pf::Bitmap*>(lparam);
  // The control keeps a copy of its own, so the sender's bitmap need not outlive the message. A
  // zero parameter removes the image.
  return b ? std::make_shared<pf::Bitmap>(*b) : nullptr;
}

// The kind is a number held in the masked bits, not a set of flags, so it is compared for
// equality.
std::uint32_t kind_of(WindowId w) { return pf::window_style(w) & kButtonKindMask; }

bool is_radio(WindowId w) {
  const std::uint32_t k = kind_of(w);
  // The class is tested too, because radio_group passes siblings of every class, and the same
  // style bits mean something else in another control.
  return std::string_view(pf::window_class(w)) == kClassButton && (k == kButtonRadio || k == kButtonAutoRadio);
}

// The radio buttons of w's group: the siblings from the nearest one at or
// before w that starts a group up to the next group start.
std::vector<WindowId> radio_group(WindowId w) {
  const std::vector<WindowId> all = pf::children(pf::parent(w));
  auto at = std::find(all.begin(), all.end(), w);
  // A window that its parent does not list forms a group alone, so callers always find w in the
  // result when it is a radio button.
  if (at == all.end()) return {w};
  auto first = at;
  while (first != all.begin() && !(pf::window_style(*first) & pf::kStyleGroup)) --first;
  std::vector<WindowId> group;
  for (auto it = first; it != all.end(); ++it) {
    // The first sibling is exempt, since its own group style opens the group. With A (group), B, C
    // (group), D, asking for B yields A and B.
    if (it != first && (pf::window_style(*it) & pf::kStyleGroup)) break;
    // Other controls between the radio buttons are left out but do not end the group.
    if (is_radio(*it)) group.push_back(*it);
  }
  return group;
}

void set_check(WindowId w, int check) {
  ButtonState* s = record<ButtonState>(w);
  // An unchanged mark causes no repaint. The parent is not told from here; only click does that.
  if (!s || s->check == check) return;
  s->check = check;
  pf::invalidate(w);
}

// A click: an automatic check box toggles, an automatic radio button is
// checked and its group cleared; then the parent hears of it.
void click(WindowId w) {
  ButtonState* s = record<ButtonState>(w);
  // Mouse, space key and kBmClick all come through here, so a disabled button ignores each of
  // them.
  if (!s || !pf::is_enabled(w)) return;
  const std::uint32_t k = kind_of(w);
  if (k == kButtonGroupBox) return;
  // Only the automatic kinds change their own mark; for the others the parent has to set it with
  // kBmSetCheck.
  if (k == kButtonAutoCheck) set_check(w, s->check == kChecked ? kUnchecked : kChecked);
  if (k == kButtonAutoRadio) {
    // Buttons of the group that are not automatic keep their marks, even though radio_group lists
    // them.
    for (WindowId r : radio_group(w))
      if (kind_of(r) == kButtonAutoRadio) set_check(r, r == w ? kChecked : kUnchecked);
  }
  // The marks are settled before the parent hears, so it can read the new state at once. Nothing
  // touches the record afterwards, so the parent may destroy the button.
  notify_parent(w, kBnClicked);
}

void set_pressed(WindowId w, bool on) {
  ButtonState* s = record<ButtonState>(w);
  // Repainting only on a change keeps a stream of mouse moves during a press from redrawing the
  // button each time.
  if (s && s->pressed != on) {
    s->pressed = on;
    pf::invalidate(w);
  }
}

int align_of(WindowId w, int fallback) {
  // A style without an alignment takes the caller's choice: centred for push buttons, left for
  // check boxes and radio buttons.
  switch (pf::window_style(w) & kButtonAlignMask) {
    case kButtonLeft: return kAlignLeft;
    case kButtonCenter: return kAlignCenter;
    case kButtonRight: return kAlignRight;
    default: return fallback;
  }
}

void paint_button(WindowId w, ButtonState& s) {
  pf::PaintTarget t;
  if (!pf::begin_paint(w, &t, false)) return;
  const Rect r = client_of(w);
  const std::uint32_t k = kind_of(w);
  const bool enabled = pf::is_enabled(w), focused = pf::focus_window() == w;
  const std::string text = strip_mnemonic(pf::title(w));
  const ControlFont& font = font_or_standard(s.font);
  if (k == kButtonOwnerDraw) {
    DrawItem item{pf::control_id(w), w, kDrawEntire,
                  (s.pressed ? kStateSelected : 0) | (enabled ? 0 : kStateDisabled) | (focused ? kStateFocus : 0), r, t};
    paint_fill(t, r, kColourFace);
    // The parent draws on the same target, between begin_paint and end_paint. The item lives on
    // the stack, so its pointer is good only while the message runs.
    if (const WindowId p = pf::parent(w)) pf::send_message(p, pf::kMsgDrawItem, 0, reinterpret_cast<LParam>(&item));
    pf::end_paint(w);
    return;
  }
  ControlColours c = ask_colours(w, pf::kMsgCtlColorButton, {kColourText, kColourFace});
  // Check boxes, radio buttons and group boxes take the colours of static text, so this second
  // answer replaces the first.
  if (k != kButtonPush && k != kButtonDefault)
    c = ask_colours(w, pf::kMsgCtlColorStatic, {kColourText, kColourFace});
  // Set after the parent was asked, so grey wins over a text colour the parent chose.
  if (!enabled) c.text = kColourGrayText;
  paint_fill(t, r, c.background);
  const int ch = font.info().height;
  if (k == kButtonPush || k == kButtonDefault) {
    Rect face = r;
    // The extra frame takes one pixel on each side, and everything drawn later is laid out inside
    // what remains.
    if (k == kButtonDefault || focused) {
      paint_frame(t, r, kColourText);
      face = inset(r, 1);
    }
    paint_edge(t, face, s.pressed);
    // A pressed button moves its content one pixel right and down. All four sides of the text area
    // move together, so its size stays the same.
    const int shift = s.pressed ? 1 : 0;
    Rect inner = inset(face, 3);
    inner.left += shift;
    inner.right += shift;
    inner.top += shift;
    inner.bottom += shift;
    if (s.image) {
      paint_image(t, (r.left + r.right - s.image->width) / 2 + shift, (r.top + r.bottom - s.image->height) / 2 + shift,
                  *s.image);
    } else {
      paint_text(t, inner, text, &font, c.text, align_of(w, kAlignCenter));
    }
    if (focused) paint_focus_rect(t, inset(face, 3));
  } else if (k == kButtonGroupBox) {
    // The frame starts at half the text height so that it meets the caption's middle: a height of
    // 16 puts the line at 8.
    const int line = ch / 2;
    // Two frames one pixel apart, a dark and a light one, make the line look engraved.
    paint_frame(t, {r.left, r.top + line, r.right - 1, r.bottom - 1}, kColourShadow);
    paint_frame(t, {r.left + 1, r.top + line + 1, r.right, r.bottom}, kColourLight);
    if (!text.empty()) {
      const int tw = text_width(font, text);
      // The background is filled first to break the frame behind the caption, two pixels wider on
      // each side. A caption 50 wide clears 6 to 60 and is written from 8 to 58.
      paint_fill(t, {r.left + 6, r.top, r.left + 10 + tw, r.top + ch}, c.background);
      paint_text(t, {r.left + 8, r.top, r.left + 8 + tw, r.top + ch}, text, &font, c.text, kAlignLeft);
    }
  } else {
    // A check box or radio button: the 13-pixel mark, then the text.
    const int box = 13, y = (r.top + r.bottom - box) / 2;
    const Rect mark{r.left, y, r.left + box, y + box};
    const bool radio = k == kButtonRadio || k == kButtonAutoRadio;
    const std::uint32_t fill = s.pressed || !enabled ? kColourFace : kColourWindow;
    if (radio) {
      // A circle of horizontal runs, its dot when checked.
      static constexpr int kHalf[13] = {2, 4, 5, 5, 6, 6, 6, 6, 6, 5, 5, 4, 2};
      for (int j = 0; j < box; ++j) {
        const int cx = mark.left + 6;
        // Each run is first drawn whole in the outline colour, then covered by one a pixel shorter
        // at both ends, which leaves the rim. The first and last rows are not covered and close
        // the circle.
        paint_line(t, cx - kHalf[j], y + j, cx + kHalf[j], y + j, j < 6 ? kColourDarkShadow : kColourShadow);
        if (j > 0 && j < box - 1) paint_line(t, cx - kHalf[j] + 1, y + j, cx + kHalf[j] - 1, y + j, fill);
      }
      if (s.check == kChecked) paint_fill(t, {mark.left + 4, y + 4, mark.left + 9, y + 9}, c.text);
    } else {
      paint_fill(t, mark, fill);
      paint_edge(t, mark, true);
      if (s.check == kChecked) {
        // A tick from (3, 6) down to (5, 8) and up to (9, 4).
        for (int i = 0; i < 3; ++i) {
          paint_line(t, mark.left + 3 + i, y + 5 + i, mark.left + 3 + i, y + 7 + i, c.text);
          paint_line(t, mark.left + 6 + i, y + 6 - i, mark.left + 6 + i, y + 8 - i, c.text);
        }
        paint_line(t, mark.left + 9, y + 3, mark.left + 9, y + 5, c.text);
      }
    }
    const Rect label{r.left + box + 5, r.top, r.right, r.bottom};
    paint_text(t, label, text, &font, c.text, align_of(w, kAlignLeft));
    if (focused && !text.empty()) {
      // The focus mark is held to the label's width when the text is longer than the space for it.
      const int tw = std::min(text_width(font, text), label.right - label.left);
      const int ty = (r.top + r.bottom - ch) / 2;
      paint_focus_rect(t, {label.left - 1, ty - 1, label.left + tw + 2, ty + ch + 1});
    }
  }
  pf::end_paint(w);
}

}  // namespace

// ------------------------------------------------------------------- static

std::intptr_t static_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  // Null until kMsgCreate has stored a record, which is why the cases below test it before use.
  StaticState* s = record<StaticState>(w);
  switch (code) {
    case pf::kMsgCreate:
      pf::set_window_data(w, std::make_shared<StaticState>());
      return 0;
    case pf::kMsgSetText:
      pf::set_title(w, reinterpret_cast<const char*>(lparam));
      pf::invalidate(w);
      return 1;
    case kMsgSetImage:
      if (s) s->image = copy_image(lparam);
      pf::invalidate(w);
      return 1;
    case pf::kMsgGetFont:
      return s ? reinterpret_cast<std::intptr_t>(s->font.get()) : 0;
    case pf::kMsgEnable:
      return 0;
    case pf::kMsgLButtonDown:
      // A click is reported only when the style asks for it.
      if (pf::window_style(w) & kStaticNotify) notify_parent(w, kStnClicked);
      return 0;
    case pf::kMsgPaint: {
      pf::PaintTarget t;
      if (!s || !pf::begin_paint(w, &t, false)) return 0;
      const Rect r = client_of(w);
      ControlColours c = ask_colours(w, pf::kMsgCtlColorStatic, {kColourText, kColourFace});
      if (!pf::is_enabled(w)) c.text = kColourGrayText;
      paint_fill(t, r, c.background);
      const std::uint32_t style = pf::window_style(w);
      // Both the style and an image are needed; with the style alone the title is drawn as text.
      if ((style & kStaticImage) && s->image) {
        const bool centre = style & kStaticCenterImage;
        // An image larger than the control gets a negative start when centred, so a 60-pixel image
        // in 40 pixels begins at -10 and loses 10 on each side.
        paint_image(t, centre ? (r.right - s->image->width) / 2 : 0, centre ? (r.bottom - s->image->height) / 2 : 0,
                    *s->image);
      } else {
        // Lines from the top, one font height each.
        const ControlFont& font = font_or_standard(s->font);
        const int align = (style & kStaticAlignMask) == kStaticCenter  ? kAlignCenter
                          : (style & kStaticAlignMask) == kStaticRight ? kAlignRight
                                                                       : kAlignLeft;
        const std::string text = pf::title(w);
        int y = 0;
        // The title is cut at line feeds, and lines starting below the control are not drawn. For
        // "a\nb" start goes 0, 2, 4 and the loop ends as 4 exceeds the length of 3; an empty title
        // makes one empty pass.
        for (std::size_t start = 0; start <= text.size() && y < r.bottom;) {
          std::size_t end = text.find('\n', start);
          if (end == std::string::npos) end = text.size();
          std::string_view line(text.data() + start, end - start);
          // A carriage return before the line feed is dropped so that it is not drawn.
          if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
          paint_text(t, {0, y, r.right, y + font.info().height}, line, &font, c.text, align);
          y += font.info().height + font.info().external_leading;
          start = end + 1;
        }
      }
      pf::end_paint(w);
      return 0;
    }
    default:
      // The handler gets the address of the font field, so it can work on the control's font
      // directly.
      if (s && handle_font_message(w, &s->font, code, wparam, lparam)) return 0;
      return pf::default_proc(w, code, wparam, lparam);
  }
}

// ------------------------------------------------------------------- button

std::intptr_t button_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  ButtonState* s = record<ButtonState>(w);
  // s was looked up before this call, but the message that makes the record returns here without
  // using it.
  if (made_record<ButtonState>(w, code)) return 0;
  if (!s) return pf::default_proc(w, code, wparam, lparam);
  const bool group_box = kind_of(w) == kButtonGroupBox;
  switch (code) {
    case pf::kMsgSetText:
      pf::set_title(w, reinterpret_cast<const char*>(lparam));
      pf::invalidate(w);
      return 1;
    case kBmGetCheck:
      return s->check;
    case kBmSetCheck:
      set_check(w, wparam == kChecked ? kChecked : kUnchecked);
      return 0;
    case kBmGetState:
      return s->pressed ? 1 : 0;
    case kBmSetState:
      // This changes only the look of the button; no click follows and the parent is not told.
      set_pressed(w, wparam != 0);
      return 0;
    case kBmClick:
      click(w);
      return 0;
    case kMsgSetImage:
      s->image = copy_image(lparam);
      pf::invalidate(w);
      return 1;
    case pf::kMsgGetFont:
      return reinterpret_cast<std::intptr_t>(s->font.get());
    case pf::kMsgSetFocus:
    case pf::kMsgKillFocus:
      // Losing the focus takes away the pressed look but leaves tracking as it is.
      if (code == pf::kMsgKillFocus) set_pressed(w, false);
      pf::invalidate(w);
      return 0;
    case pf::kMsgLButtonDown:
      if (group_box) return 0;
      pf::set_focus(w);
      pf::capture_mouse(w);
      // Set after the capture is taken, because the kMsgCaptureChanged case clears it.
      s->tracking = true;
      set_pressed(w, true);
      return 0;
    case pf::kMsgMouseMove:
      // While the button is held, leaving the control raises it and coming back presses it again.
      if (s->tracking) set_pressed(w, contains(client_of(w), pf::low_word(lparam), pf::high_word(lparam)));
      return 0;
    case pf::kMsgLButtonUp: {
      if (!s->tracking) return 0;
      // Cleared before the capture is released, so a capture message sent by the release finds no
      // press to cancel.
      s->tracking = false;
      const bool inside = contains(client_of(w), pf::low_word(lparam), pf::high_word(lparam));
      set_pressed(w, false);
      if (pf::capture_window() == w) pf::release_mouse();
      // The click comes last and needs only w, since the parent may destroy the button in answer
      // to it. Releasing outside the control gives no click.
      if (inside) click(w);
      return 0;
    }
    case pf::kMsgCaptureChanged:
      // Losing the capture cancels the press, so a later release finds tracking false and does
      // nothing.
      s->tracking = false;
      set_pressed(w, false);
      return 0;
    case pf::kMsgKeyDown:
      if (group_box) return 0;
      if (wparam == pf::kKeySpace) {
        click(w);
        return 0;
      }
      if (is_radio(w) && (wparam == pf::kKeyUp || wparam == pf::kKeyDown || wparam == pf::kKeyLeft ||
                          wparam == pf::kKeyRight)) {
        // The arrows move through the group, choosing the radio button reached.
        const std::vector<WindowId> group = radio_group(w);
        // The window is a radio button at this point, so it is in its own group: the search
        // succeeds and n is at least 1.
        const auto at = std::find(group.begin(), group.end(), w);
        const int n = static_cast<int>(group.size());
        const int step = wparam == pf::kKeyUp || wparam == pf::kKeyLeft ? -1 : 1;
        int i = static_cast<int>(at - group.begin());
        for (int k = 0; k < n; ++k) {
          // Adding n keeps the remainder from going negative: in a group of 3, stepping back from
          // 0 gives (0 - 1 + 3) % 3 = 2. After n steps the index is back at w, so the loop ends
          // even when no button can be used.
          i = (i + step + n) % n;
          if (pf::is_enabled(group[static_cast<std::size_t>(i)]) && pf::is_visible(group[static_cast<std::size_t>(i)]))
            break;
        }
        const WindowId next = group[static_cast<std::size_t>(i)];
        pf::set_focus(next);
        // The click is made on the button reached, so its own notification goes to the parent. The
        // focus has moved there first.
        click(next);
        return 0;
      }
      return pf::default_proc(w, code, wparam, lparam);
    case pf::kMsgEnable:
      return 0;
    case pf::kMsgPaint:
      paint_button(w, *s);
      return 0;
    default:
      if (handle_font_message(w, &s->font, code, wparam, lparam)) return 0;
      return pf::default_proc(w, code, wparam, lparam);
  }
}

}  // namespace vk::controls

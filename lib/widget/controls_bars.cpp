// controls_bars.cpp: the scroll-bar control (which tells its parent what
// was asked and leaves the moving to it), the trackbar (a thumb on a
// channel that moves itself and then tells its parent) and the progress
// bar.
#include <algorithm>

#include "widget/control_base.h"

namespace vk::controls {

// ------------------------------------------------------- scroll bar control

namespace {

// A scroll-bar control or a trackbar: range, position and the drag.
struct BarState {
  // Minimum never exceeds maximum, and position stays between them: bar_message and track_to clamp
  // every change. The std::clamp calls rely on this, as reversed bounds are undefined behaviour.
  int minimum = 0, maximum = 100, position = 0, page = 0;
  bool dragging = false;
  // For a scroll bar this is the distance from the thumb's start to the pointer, for a trackbar
  // the distance from the pixel of the current position.
  int drag_offset = 0;
  // Used by the scroll bar alone: where the thumb has been dragged to while position still waits
  // for the parent.
  int drag_position = 0;
  // The part the button went down on in a scroll bar; kPartNone means no press is under way.
  ScrollPart held = kPartNone;
};

bool vertical_bar(WindowId w) { return pf::window_style(w) & kBarVertical; }

ScrollGeometry bar_geometry(WindowId w, const BarState& s) {
  // During a drag the thumb is drawn and measured at drag_position, so it follows the pointer even
  // if the parent has not yet set a new position.
  ScrollGeometry g{client_of(w), vertical_bar(w), s.minimum, s.maximum, s.page, s.dragging ? s.drag_position : s.position};
  return g;
}

void tell_parent(WindowId w, int request, int position) {
  const WindowId p = pf::parent(w);
  if (!p) return;
  // The parent gets the request and position packed together, and the bar's window as the second
  // parameter, which tells it which bar is speaking.
  pf::send_message(p, vertical_bar(w) ? pf::kMsgVScroll : pf::kMsgHScroll,
                   pf::make_command(request, position), static_cast<LParam>(w));
}

// The range and position messages of scroll bars and trackbars.
bool bar_message(WindowId w, BarState& s, int code, WParam wparam, LParam lparam, std::intptr_t* result) {
  // A true return means the message was dealt with and *result is the reply. False lets the
  // caller's own switch try it.
  switch (code) {
    case kSbmSetRange:
      s.minimum = static_cast<int>(wparam);
      // A reversed range collapses onto its minimum: 50 to 20 becomes 50 to 50, and the position
      // is then forced to 50.
      s.maximum = std::max(s.minimum, static_cast<int>(lparam));
      s.position = std::clamp(s.position, s.minimum, s.maximum);
      break;
    case kSbmGetRange:
      // Either pointer may be null when the sender wants only one end of the range.
      if (wparam) *reinterpret_cast<int*>(wparam) = s.minimum;
      if (lparam) *reinterpret_cast<int*>(lparam) = s.maximum;
      break;
    case kSbmSetPos:
      *result = s.position;
      // The reply was taken before this change, so the sender gets the old position. The parent is
      // not told, so it can set the position while handling a scroll message without starting a
      // loop.
      s.position = std::clamp(static_cast<int>(wparam), s.minimum, s.maximum);
      pf::invalidate(w);
      return true;
    case kSbmGetPos:
      *result = s.position;
      return true;
    case kSbmSetPage:
      // A negative page is stored as 0, which makes a trackbar work out its own page in page_of.
      s.page = std::max(0, static_cast<int>(wparam));
      break;
    default:
      return false;
  }
  *result = 0;
  pf::invalidate(w);
  return true;
}

}  // namespace

std::intptr_t scrollbar_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (made_record<BarState>(w, code)) return 0;
  BarState* s = record<BarState>(w);
  // A window without a record has no state to work on, so its messages go to the default
  // procedure.
  if (!s) return pf::default_proc(w, code, wparam, lparam);
  std::intptr_t result = 0;
  if (bar_message(w, *s, code, wparam, lparam, &result)) return result;
  const int x = pf::low_word(lparam), y = pf::high_word(lparam);
  switch (code) {
    case pf::kMsgLButtonDown: {
      // The parent moves the bar: it is told the request (and the thumb's
      // position while it is dragged).
      const ScrollGeometry g = bar_geometry(w, *s);
      const ScrollPart part = g.part_at(x, y);
      if (part == kPartNone) return 0;
      if (pf::window_style(w) & pf::kStyleTabStop) pf::set_focus(w);
      pf::capture_mouse(w);
      // The capture is taken before held and dragging are set, because the kMsgCaptureChanged case
      // clears both.
      s->held = part;
      if (part == kPartThumb) {
        s->dragging = true;
        s->drag_position = s->position;
        // Remembering where the thumb was gripped stops it from jumping to the pointer. A thumb
        // starting at 40 and pressed at 46 gives an offset of 6; with the pointer at 60 its start
        // is then reckoned at 54.
        s->drag_offset = (g.vertical ? y - g.bar.top : x - g.bar.left) - g.thumb_start();
        return 0;
      }
      // The part's number is the index, so the entries must stay in the order of ScrollPart.
      // kPartNone and the thumb have already returned.
      static constexpr int kRequest[] = {0, pf::kScrollLineUp, pf::kScrollLineDown, pf::kScrollPageUp,
                                         pf::kScrollPageDown};
      tell_parent(w, kRequest[part], 0);
      return 0;
    }
    case pf::kMsgMouseMove:
      if (s->dragging) {
        const ScrollGeometry g = bar_geometry(w, *s);
        const int p = g.position_at((g.vertical ? y - g.bar.top : x - g.bar.left) - s->drag_offset);
        // Moves within the same position send nothing, so the parent hears once for each position
        // reached.
        if (p != s->drag_position) {
          s->drag_position = p;
          pf::invalidate(w);
          tell_parent(w, pf::kScrollThumbTrack, p);
        }
      }
      return 0;
    case pf::kMsgLButtonUp: {
      // A release without a press on this bar, or after the capture was lost, sends no requests.
      if (s->held == kPartNone) return 0;
      // The record is done with before the parent hears: it may destroy the bar.
      const bool dragged = s->dragging;
      const int at = s->drag_position;
      s->dragging = false;
      s->held = kPartNone;
      pf::invalidate(w);
      // The fields are already cleared, so a capture message caused by the release finds no drag
      // to undo. The check avoids releasing a capture that another window has taken.
      if (pf::capture_window() == w) pf::release_mouse();
      if (dragged) tell_parent(w, pf::kScrollThumbPosition, at);
      tell_parent(w, pf::kScrollEnd, 0);
      return 0;
    }
    case pf::kMsgCaptureChanged:
      // Losing the capture abandons the drag: the thumb goes back to the stored position and the
      // parent gets no final request.
      s->dragging = false;
      s->held = kPartNone;
      pf::invalidate(w);
      return 0;
    case pf::kMsgKeyDown: {
      const bool v = vertical_bar(w);
      int request = -1;
      // Only the arrows along the bar's own direction count; the other two leave request at -1 and
      // go to the default procedure.
      if (wparam == (v ? pf::kKeyUp : pf::kKeyLeft)) request = pf::kScrollLineUp;
      if (wparam == (v ? pf::kKeyDown : pf::kKeyRight)) request = pf::kScrollLineDown;
      if (wparam == pf::kKeyPageUp) request = pf::kScrollPageUp;
      if (wparam == pf::kKeyPageDown) request = pf::kScrollPageDown;
      if (wparam == pf::kKeyHome) request = pf::kScrollTop;
      if (wparam == pf::kKeyEnd) request = pf::kScrollBottom;
      if (request < 0) return pf::default_proc(w, code, wparam, lparam);
      // Keys leave position alone and send 0 with the request, so the parent works out the new
      // place and sets it.
      tell_parent(w, request, 0);
      tell_parent(w, pf::kScrollEnd, 0);
      return 0;
    }
    case pf::kMsgSetFocus:
    case pf::kMsgKillFocus:
    case pf::kMsgEnable:
      pf::invalidate(w);
      return 0;
    case pf::kMsgPaint: {
      pf::PaintTarget t;
      if (!pf::begin_paint(w, &t, false)) return 0;
      // The parent may give the bar a background of its own (a scale's).
      const ControlColours c = ask_colours(w, pf::kMsgCtlColorScrollBar, {kColourText, kScrollChannel});
      paint_scroll_bar(t, bar_geometry(w, *s), pf::is_enabled(w), c.background);
      if (pf::focus_window() == w) {
        const ScrollGeometry g = bar_geometry(w, *s);
        const int ts = g.thumb_start(), tl = g.thumb_length();
        // The focus mark lies two pixels inside the thumb. In a vertical bar a thumb starting at
        // 30 and 20 long is marked from 32 to 48.
        paint_focus_rect(t, g.vertical ? Rect{2, ts + 2, g.bar.right - 2, ts + tl - 2}
                                       : Rect{ts + 2, 2, ts + tl - 2, g.bar.bottom - 2});
      }
      pf::end_paint(w);
      return 0;
    }
    default:
      return pf::default_proc(w, code, wparam, lparam);
  }
}

// ----------------------------------------------------------------- trackbar

namespace {

constexpr int kThumbHalf = 5;  // the thumb is 11 pixels across
// The inset leaves room for half a thumb at each end: at the minimum the thumb starts at 12 - 5 =
// 7, still inside the window.
constexpr int kChannelInset = 12;

// The pixel along the channel of a position, and back.
int track_pixel(WindowId w, const BarState& s, int position) {
  const Rect r = client_of(w);
  const int length = (vertical_bar(w) ? r.bottom : r.right) - 2 * kChannelInset;
  // An empty range or a window too short for a channel puts every position at the channel's start,
  // which also avoids dividing by zero.
  if (s.maximum <= s.minimum || length <= 0) return kChannelInset;
  // The product is taken in 64 bits so a large range cannot overflow. With a width of 124 the
  // length is 100, and position 25 of 0 to 50 gives 12 + 50 = 62.
  return kChannelInset + static_cast<int>(static_cast<long long>(length) * (position - s.minimum) /
                                          (static_cast<long long>(s.maximum) - s.minimum));
}

int track_position(WindowId w, const BarState& s, int pixel) {
  const Rect r = client_of(w);
  const int length = (vertical_bar(w) ? r.bottom : r.right) - 2 * kChannelInset;
  if (s.maximum <= s.minimum || length <= 0) return s.minimum;
  // A pointer beyond either end of the channel counts as being at that end.
  const long long along = std::clamp(pixel - kChannelInset, 0, length);
  // Half the length is added to round to the nearest position, because track_pixel rounds down.
  // With a length of 100 and a range of 0 to 3, position 1 lies 33 along; (99 + 50) / 100 gives 1
  // again, where plain division would give 0.
  return s.minimum + static_cast<int>((along * (static_cast<long long>(s.maximum) - s.minimum) + length / 2) / length);
}

Rect thumb_rect(WindowId w, const BarState& s) {
  const Rect r = client_of(w);
  const int at = track_pixel(w, s, s.position);
  if (vertical_bar(w)) {
    // Across the channel the thumb is at most 20 pixels and leaves four free: a client width of 40
    // gives 10 to 30, a width of 16 gives 2 to 14.
    const int width = std::min(r.right - 4, 20);
    return {(r.right - width) / 2, at - kThumbHalf, (r.right + width) / 2, at + kThumbHalf + 1};
  }
  const int height = std::min(r.bottom - 4, 20);
  return {at - kThumbHalf, (r.bottom - height) / 2, at + kThumbHalf + 1, (r.bottom + height) / 2};
}

// Moves the thumb and tells the parent the request and the new position,
// which it returns (the parent may have destroyed the bar meanwhile).
int track_to(WindowId w, BarState& s, int position, int request) {
  // Callers may pass a position outside the range, as paging near an end does; it is brought back
  // here.
  position = std::clamp(position, s.minimum, s.maximum);
  if (position != s.position) {
    s.position = position;
    pf::invalidate(w);
  }
  // The parent is told even when the thumb could not move, for example on a page down at the
  // maximum.
  tell_parent(w, request, position);
  return position;
}

// Without a set page a fifth of the range is used, and at least 1: a range of 0 to 100 pages by
// 20, a range of 0 to 3 by 1.
int page_of(const BarState& s) { return s.page > 0 ? s.page : std::max(1, (s.maximum - s.minimum) / 5); }

}  // namespace

std::intptr_t trackbar_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (made_record<BarState>(w, code)) return 0;
  BarState* s = record<BarState>(w);
  if (!s) return pf::default_proc(w, code, wparam, lparam);
  std::intptr_t result = 0;
  if (bar_message(w, *s, code, wparam, lparam, &result)) return result;
  const int x = pf::low_word(lparam), y = pf::high_word(lparam);
  const int along = vertical_bar(w) ? y : x;
  switch (code) {
    case pf::kMsgLButtonDown: {
      pf::set_focus(w);
      const Rect t = thumb_rect(w, *s);
      if (contains(t, x, y)) {
        s->dragging = true;
        // Measured from the thumb's middle pixel: a press at 64 with the position at pixel 62
        // keeps an offset of 2 for the whole drag.
        s->drag_offset = along - track_pixel(w, *s, s->position);
        pf::capture_mouse(w);
        return 0;
      }
      // A click on the channel moves a page towards it.
      const bool before = along < track_pixel(w, *s, s->position);
      // The returned value is used from here on, not s, since the parent may have destroyed the
      // bar and its record. From 50 in 0 to 100 with no page set, the thumb goes to 30 or 70.
      const int now = track_to(w, *s, s->position + (before ? -page_of(*s) : page_of(*s)),
                               before ? pf::kScrollPageUp : pf::kScrollPageDown);
      tell_parent(w, pf::kScrollEnd, now);
      return 0;
    }
    case pf::kMsgMouseMove:
      if (s->dragging) {
        const int p = track_position(w, *s, along - s->drag_offset);
        // The thumb moves during the drag itself, so by the time the button is released only the
        // final messages remain to be sent.
        if (p != s->position) track_to(w, *s, p, pf::kScrollThumbTrack);
      }
      return 0;
    case pf::kMsgLButtonUp: {
      if (!s->dragging) return 0;
      s->dragging = false;
      if (pf::capture_window() == w) pf::release_mouse();
      // The position is copied before the first message, because the parent's answer to it may end
      // the record.
      const int now = s->position;
      tell_parent(w, pf::kScrollThumbPosition, now);
      tell_parent(w, pf::kScrollEnd, now);
      return 0;
    }
    case pf::kMsgCaptureChanged:
      // Unlike the scroll bar, the trackbar keeps the position it had reached, since track_to
      // stored it along the way.
      s->dragging = false;
      return 0;
    case pf::kMsgKeyDown: {
      int to = s->position, request = -1;
      switch (wparam) {
        // Both pairs of arrows work whichever way the bar lies. The new position may leave the
        // range here, as track_to clamps it.
        case pf::kKeyLeft: case pf::kKeyUp: to -= 1, request = pf::kScrollLineUp; break;
        case pf::kKeyRight: case pf::kKeyDown: to += 1, request = pf::kScrollLineDown; break;
        case pf::kKeyPageUp: to -= page_of(*s), request = pf::kScrollPageUp; break;
        case pf::kKeyPageDown: to += page_of(*s), request = pf::kScrollPageDown; break;
        case pf::kKeyHome: to = s->minimum, request = pf::kScrollTop; break;
        case pf::kKeyEnd: to = s->maximum, request = pf::kScrollBottom; break;
        default: return pf::default_proc(w, code, wparam, lparam);
      }
      // The inner call runs first, so the parent hears the request and then the end, both with the
      // same clamped position.
      tell_parent(w, pf::kScrollEnd, track_to(w, *s, to, request));
      return 0;
    }
    case pf::kMsgSetFocus:
    case pf::kMsgKillFocus:
    case pf::kMsgEnable:
      pf::invalidate(w);
      return 0;
    case pf::kMsgPaint: {
      pf::PaintTarget t;
      if (!pf::begin_paint(w, &t, false)) return 0;
      const Rect r = client_of(w);
      const ControlColours c = ask_colours(w, pf::kMsgCtlColorStatic, {kColourText, kColourFace});
      paint_fill(t, r, c.background);
      const bool v = vertical_bar(w);
      // The channel is four pixels thick and reaches two pixels past the first and last thumb
      // positions.
      const Rect channel = v ? Rect{r.right / 2 - 2, kChannelInset - 2, r.right / 2 + 2, r.bottom - kChannelInset + 2}
                             : Rect{kChannelInset - 2, r.bottom / 2 - 2, r.right - kChannelInset + 2, r.bottom / 2 + 2};
      paint_fill(t, channel, kColourWindow);
      paint_edge(t, channel, true);
      // The thumb is painted after the channel, so it covers the part beneath it.
      const Rect thumb = thumb_rect(w, *s);
      paint_fill(t, thumb, pf::is_enabled(w) ? kColourFace : kColourShadow);
      paint_edge(t, thumb, false);
      if (pf::focus_window() == w) paint_focus_rect(t, r);
      pf::end_paint(w);
      return 0;
    }
    default:
      return pf::default_proc(w, code, wparam, lparam);
  }
}

// ------------------------------------------------------------- progress bar

namespace {

struct ProgressState {
  // Position is kept between minimum and maximum by each message that changes it or the range;
  // step may be negative.
  int minimum = 0, maximum = 100, position = 0, step = 10;
  std::uint32_t colour = kColourHighlight;
};

}  // namespace

std::intptr_t progress_proc(WindowId w, int code, WParam wparam, LParam lparam) {
  if (made_record<ProgressState>(w, code)) return 0;
  ProgressState* s = record<ProgressState>(w);
  if (!s) return pf::default_proc(w, code, wparam, lparam);
  // Taken before the switch, because setting and stepping reply with the position as it was.
  const int old = s->position;
  switch (code) {
    case kPbmSetRange:
      // An empty or reversed range is refused.
      if (lparam <= wparam) return kControlError;
      s->minimum = static_cast<int>(wparam);
      s->maximum = static_cast<int>(lparam);
      s->position = std::clamp(s->position, s->minimum, s->maximum);
      break;
    case kPbmSetPos:
      s->position = std::clamp(static_cast<int>(wparam), s->minimum, s->maximum);
      break;
    case kPbmGetPos:
      return s->position;
    case kPbmSetStep:
      s->step = static_cast<int>(wparam);
      break;
    case kPbmStepIt: {
      const long long next = static_cast<long long>(s->position) + s->step;
      // Passing the maximum starts again at the minimum, while a negative step stops there. In 0
      // to 100 with a step of 10, 90 goes to 100, and 95 goes to 0 because 105 is past the end.
      s->position = next > s->maximum ? s->minimum : static_cast<int>(std::max<long long>(next, s->minimum));
      break;
    }
    case kPbmSetBarColour:
      s->colour = static_cast<std::uint32_t>(wparam);
      break;
    case pf::kMsgPaint: {
      pf::PaintTarget t;
      if (!pf::begin_paint(w, &t, false)) return 0;
      const Rect r = client_of(w);
      paint_fill(t, r, kColourFace);
      paint_edge(t, r, true);
      const Rect in = inset(r, 2);
      const bool v = vertical_bar(w);
      const int length = v ? in.bottom - in.top : in.right - in.left;
      const long long span = static_cast<long long>(s->maximum) - s->minimum;
      // The share of the length is computed in 64 bits: 30 of 0 to 100 on a length of 200 fills 60
      // pixels.
      const int filled = span > 0 ? static_cast<int>(length * (static_cast<long long>(s->position) - s->minimum) / span) : 0;
      if (pf::window_style(w) & kProgressSmooth) {
        // A vertical bar grows from the bottom upwards, so its length is taken off the lower edge.
        paint_fill(t, v ? Rect{in.left, in.bottom - filled, in.right, in.bottom}
                        : Rect{in.left, in.top, in.left + filled, in.bottom}, s->colour);
      } else {
        // Blocks two thirds of the bar's thickness long, two pixels apart.
        const int block = std::max(2, (v ? in.right - in.left : in.bottom - in.top) * 2 / 3);
        // A block that starts before the filled length is drawn whole. With blocks of 10 and 25
        // filled they start at 0, 12 and 24, and the last runs to 34 unless the bar ends first.
        for (int at = 0; at < filled; at += block + 2) {
          const int end = std::min(at + block, length);
          paint_fill(t, v ? Rect{in.left, in.bottom - end, in.right, in.bottom - at}
                          : Rect{in.left + at, in.top, in.left + end, in.bottom}, s->colour);
        }
      }
      pf::end_paint(w);
      return 0;
    }
    default:
      return pf::default_proc(w, code, wparam, lparam);
  }
  pf::invalidate(w);
  // Every case that left the switch by a break has changed something visible or the step, so one
  // repaint request serves them all.
  return code == kPbmSetPos || code == kPbmStepIt ? old : 0;
}

}  // namespace vk::controls

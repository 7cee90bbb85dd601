// screen_wait.cpp: the window procedure of the class "velmain" and the
// loops that keep the screen windows alive: the wait at the page end
// (velfin), the wait of newpag, updates from the backing store, the window
// callback after a resize, and sendmb.
#include <algorithm>
#include <cstdlib>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "velorc.h"

namespace vk {

namespace pf = platform;

namespace {

// Null when the context, its device record or the record's screen state is missing; the callers
// below test for that before they touch a window.
ScreenState* state_of(PlotContext* ctx) {
  return ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
}

// Scroll offsets of a scrolled outside window; 0 for every other window.
void scroll_offsets(WindowId w, bool scrolled, int bitmap_w, int bitmap_h, int visible_w, int visible_h,
                    int* ox, int* oy) {
  *ox = *oy = 0;
  if (!scrolled) return;
  // Maps the position of one bar (0 horizontal, 1 vertical) from its range to the part of the
  // bitmap that does not fit the window. With range 0..100, position 25, a bitmap 1200 wide and
  // 800 visible, the offset is 25 * 400 / 100 = 100. An empty range gives 0 instead of a division
  // by zero.
  auto one = [&](int bar, int extent) {
    int lo, hi;
    pf::scroll_range(w, bar, &lo, &hi);
    if (hi <= lo) return 0;
    // The product is taken in 64 bits so that it cannot overflow. A bitmap smaller than the
    // visible part makes the extent negative, and the lower bound of 0 below catches that.
    const long long v = static_cast<long long>(pf::scroll_pos(w, bar) - lo) * extent / (hi - lo);
    return static_cast<int>(std::max(v, 0LL));
  };
  *ox = one(0, bitmap_w - visible_w);
  *oy = one(1, bitmap_h - visible_h);
}

// Shows the visible part of a slot's bitmap, starting at the scroll offsets; a slot without a
// bitmap is skipped.
void copy_slot(const WindowSlot& slot) {
  if (!slot.slot_bitmap) return;
  int ox, oy;
  qqwscroll(slot, &ox, &oy);
  pf::present(slot.slot_window, *slot.slot_bitmap, 0, 0, slot.visible_width, slot.visible_height, ox, oy);
}

void copy_external(const ExternalBacking& e) {
  if (!e.window || !e.bitmap) return;
  int ox, oy;
  scroll_offsets(e.window, e.scrolled, e.bitmap_width, e.bitmap_height, e.visible_width, e.visible_height, &ox,
                 &oy);
  pf::present(e.window, *e.bitmap, 0, 0, e.visible_width, e.visible_height, ox, oy);
}

void copy_open_slots(ScreenState* s) {
  for (const WindowSlot& slot : s->slots)
    if (slot.open) copy_slot(slot);
}

// Runs the message loop until a quit message. In headless mode a loop that
// finds nothing to do acts once as if the user had clicked MB2 into the
// current window, then ends.
void run_loop(ScreenState* s) {
  pf::Message m;
  bool clicked = false;
  for (;;) {
    if (pf::get_message(&m)) {
      pf::dispatch_message(m);
      continue;
    }
    // The loop ends at a real quit message, at the second idle report, or when the current window
    // no longer exists.
    if (m.wparam != pf::kQuitNothingPending || clicked || !pf::is_window(s->current_window)) return;
    // Set before the click is sent: a click that ends nothing, as under NOMB, must not be repeated
    // for ever.
    clicked = true;
    pf::send_message(s->current_window, pf::kMsgRButtonUp, 0, 0);
  }
}

// A wait ended by the user: MB2 (from_key false) or the winkey key.
void end_wait(PlotContext* ctx, ScreenState* s, bool from_key) {
  // 6 is the key value left by a wait the user ended. It replaces the 27 that the key-down case
  // stores for Escape just before it calls here.
  s->key = 6;
  if (s->cursor_mode != 0) return;  // the cursor routines take the event
  // Tested before the wait modes, because a newpag wait just leaves the loop and keeps its
  // windows, whatever mode is set.
  if (s->page_wait) {
    pf::post_quit(0);
  } else if (s->wait_mode == kWaitFull && !s->external) {
    // No quit is posted here: the destroy case of qqwproc does that when the current window goes
    // while waiting is set.
    qqwclose(ctx, ctx->device_record);
  } else if (s->wait_mode == kWaitNoErase && !s->external && s->waiting) {
    pf::post_quit(0);
  } else if (s->wait_mode == kWaitNoMouse && !s->external && s->waiting && from_key) {
    pf::post_quit(0);  // the windows stay, as after NOER
  }
}

// Slot index 0..7 of an open window, or -1 for a window that no open slot holds.
int slot_of_window(ScreenState* s, WindowId w) {
  for (int k = 0; k < 8; ++k)
    if (s->slots[k].open && s->slots[k].slot_window == w) return k;
  return -1;
}

}  // namespace

void qqwscroll(const WindowSlot& slot, int* ox, int* oy) {
  scroll_offsets(slot.slot_window, slot.scrolled, slot.bitmap_width, slot.bitmap_height, slot.visible_width,
                 slot.visible_height, ox, oy);
}

// Ends the page. The last digit of code is the wait mode, the rest is the key or, for DELA, the
// delay in milliseconds: 21 is NOER with ESC, 20004 is DELA with 2000 ms.
void qqwend(PlotContext* ctx, int code) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  DeviceRecord* r = ctx->device_record;
  // Keeps the mode in 0..9 for a negative code too: -3 gives 7, which matches no named mode.
  const int mode = ((code % 10) + 10) % 10;
  s->wait_mode = static_cast<std::uint8_t>(mode);
  if (mode == kWaitDelay) {
    s->delay_ms = std::clamp(code / 10, 0, kMaxDelayMs);
  } else {
    s->wait_key = static_cast<std::uint8_t>(std::clamp(code / 10, 0, 2));
  }
  // The pending line has to reach the bitmap before the copy below, or the window would lack its
  // last part.
  qqwline(ctx, 0, 0, kPenMove);
  qqwflush(ctx, 1);
  if (s->backing) copy_open_slots(s);
  // Slots count from 0 but qqwselect takes window numbers from 1. cur is taken after this call, so
  // it refers to the slot that is current then.
  if (s->current_slot != s->main_slot) qqwselect(ctx, s->main_slot + 1);
  WindowSlot& cur = s->slots[s->current_slot];
  if (cur.open && !cur.external) pf::enable_close(cur.slot_window, true);
  if (cur.open && !cur.has_own_title && !s->external) {
    std::string t = s->rules->title;
    t += std::to_string(s->current_slot + 1);
    if (code != kWaitNone) {
      if (mode == kWaitDelay) {
        // Whole seconds, rounded down: a delay of 1500 ms is shown as 1.
        t += " / Delay time " + std::to_string(s->delay_ms / 1000) + " seconds";
      } else if (s->wait_key == 0) {
        if (mode != kWaitNoMouse) t += " / Click MB2 to continue ...";
      } else {
        const char* key = s->wait_key == 1 ? "RETURN" : "ESC";
        t += mode == kWaitNoMouse ? std::string(" / Press ") + key + " to continue ..."
                       : std::string(" / Click MB2 or ") + key + " to continue ...";
      }
    }
    pf::set_title(cur.slot_window, t.substr(0, 80).c_str());
  }
  if (s->backing && s->external) {
    for (int k = 0; k < 8; ++k)
      if (s->slots[k].open && s->slots[k].external) {
        // The backing store goes to the external records before the slot is marked closed. From
        // then on painting and qqwupdat reach this window through those records, as the loops over
        // open slots pass it by.
        qqwextsave(r, k);
        s->slots[k].open = 0;
      }
  }
  std::free(r->transparency_layer);
  // Cleared so that the next page end does not free the same block again.
  r->transparency_layer = nullptr;
  s->opening = 0;
  if (mode != kWaitNone && !s->external) {
    // Must be set before any close below: the destroy case posts the quit that ends run_loop only
    // while waiting or a cursor mode is set.
    s->waiting = 1;
    if (mode == kWaitNoHold || !s->show_window || s->slots[s->current_slot].hidden) {
      qqwclose(ctx, r);
    } else if (mode == kWaitDelay) {
      // No messages are dispatched during the delay, so clicks and keys cannot shorten it.
      pf::sleep_ms(s->delay_ms);
      qqwclose(ctx, r);
    }
    // Also runs after the closes above, to take up the messages they left and the quit.
    run_loop(s);
    s->waiting = 0;
    s->wait_mode = kWaitIdle;
    return;
  }
  // Reached without a wait, for NONE or with an outside window: the library's own open windows are
  // marked as left standing.
  for (WindowSlot& slot : s->slots)
    if (slot.open && !slot.external) slot.kept = 1;
  s->wait_mode = kWaitIdle;
}

int qqwnpage(PlotContext* ctx) {
  ScreenState* s = state_of(ctx);
  if (!s) return 0;
  WindowSlot& cur = s->slots[s->current_slot];
  const std::string number = std::to_string(s->current_slot + 1);
  if (cur.open && !s->external) pf::set_title(cur.slot_window, ("VELKOR " + number + " / Click MB2 for next page ...").c_str());
  qqwflush(ctx, 1);
  if (!s->show_window || cur.hidden || !cur.open) return 0;
  pf::invalidate(cur.slot_window);
  // Sent directly, so the finished page is on the screen before the wait starts.
  pf::send_message(cur.slot_window, pf::kMsgPaint, 0, 0);
  s->page_wait = 1;
  run_loop(s);
  s->page_wait = 0;
  // Tested again because the window can be closed during the wait.
  if (cur.open && !s->external)
    pf::set_title(cur.slot_window, cur.has_own_title ? cur.own_title.c_str() : ("VELKOR " + number).c_str());
  return 0;
}

// Brings the windows up to date from their bitmaps without waiting.
void qqwupdat(PlotContext* ctx) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  bool any = !s->external_records.empty();
  for (const WindowSlot& slot : s->slots) any |= slot.open != 0;
  if (!any) return;
  qqwflush(ctx, 1);
  if (pf::input_pending()) {
    bool painted = false;
    pf::Message m;
    while (pf::peek_message(&m, true)) {
      painted |= m.code == pf::kMsgPaint;
      pf::dispatch_message(m);
    }
    // A paint message handled in the loop stands for the update, so the copies below are left out.
    if (painted) return;
  }
  for (const ExternalBacking& e : s->external_records) copy_external(e);
  if (s->backing) copy_open_slots(s);
}

void qqwcbk(PlotContext* ctx) {
  DeviceRecord* r = ctx && ctx->device_record ? ctx->device_record : nullptr;
  if (!r || !r->window_callback || r->resized_window == 0 || !r->screen_state) return;
  const int n = r->resized_window;
  // Cleared before the call, so one resize is reported once; several resizes before this point are
  // reported as one, with the latest values.
  r->resized_window = 0;
  if (n < 1 || n > 8) return;
  const WindowSlot& slot = r->screen_state->slots[n - 1];
  int a = n, x = slot.origin_x, y = slot.origin_y, w = slot.client_width, h = slot.client_height;
  if (r->callback_by_reference) {
    // The pointers lead to local copies, so what the callback writes there does not reach the
    // slot.
    reinterpret_cast<void (*)(int*, int*, int*, int*, int*)>(r->window_callback)(&a, &x, &y, &w, &h);
  } else {
    reinterpret_cast<void (*)(int, int, int, int, int)>(r->window_callback)(a, x, y, w, h);
  }
}

// Acts like an MB2 click in the current window: a waiting cursor routine gets it, otherwise
// end_wait does.
int qqwsndmb(PlotContext* ctx) {
  ScreenState* s = state_of(ctx);
  if (!s || !s->opened || !s->slots[s->current_slot].open) return 0;
  pf::send_message(s->current_window, pf::kMsgRButtonUp, 0, 0);
  return 0;
}

// The window procedure receives no context, so it works on the current one and falls back to the
// default handling when there is none or no screen state can be made.
std::intptr_t qqwproc(WindowId window, int code, pf::WParam wp, pf::LParam lp) {
  PlotContext* ctx = qqcurctx();
  if (!ctx) return pf::default_proc(window, code, wp, lp);
  ScreenState* s = qqwscreen(ctx);
  if (!s) return pf::default_proc(window, code, wp, lp);
  DeviceRecord* r = ctx->device_record;
  switch (code) {
    case pf::kMsgCreate:
      if (s->opening && !s->external) qqwbmap(ctx, window);
      return 0;
    case pf::kMsgDestroy:
      if (window == s->current_window && (s->waiting || s->cursor_mode != 0)) pf::post_quit(0);
      return 0;
    case pf::kMsgSize: {
      // A minimized window keeps its stored client size, so restoring it to that size does not
      // count as a resize.
      if (wp == pf::kSizeMinimized) return 0;
      const int k = slot_of_window(s, window);
      if (k < 0) return 0;
      WindowSlot& slot = s->slots[k];
      const int w = pf::low_word(lp), h = pf::high_word(lp);
      if (w == slot.client_width && h == slot.client_height) return 0;
      slot.client_width = w;
      slot.client_height = h;
      if (r->window_callback) {
        const pf::Metrics m = pf::metrics();
        const pf::Rect wr = pf::window_rect(window);
        // Screen position of the client area: with a frame 8 wide and 8 high, a caption of 23 and
        // the window at 100, 50, the origin is 108, 80.
        slot.origin_x = m.frame_width + wr.left;
        slot.origin_y = m.caption_height + wr.top + m.frame_height - 1;
        r->resized_window = k + 1;
        if (s->waiting) s->resize_pending = 1;
      }
      return 0;
    }
    case pf::kMsgExitSizeMove:
      if (s->resize_pending == 1) {
        // The resize made during a wait is passed on as an MB2 click once the user lets go, not at
        // each size step.
        pf::send_message(window, pf::kMsgRButtonUp, 0, 0);
        s->resize_pending = 0;
      }
      return 0;
    case pf::kMsgPaint:
      if (s->backing || s->rules->always_painted) {
        for (const WindowSlot& slot : s->slots)
          if (slot.open && slot.slot_window == window) copy_slot(slot);
        // After the bitmap copy, which would otherwise cover the inverted lines.
        if (!s->overlay.empty() && window == s->current_window) qqwoverlay(s);
        for (const ExternalBacking& e : s->external_records)
          if (e.window == window) copy_external(e);
      }
      pf::validate(window);
      return 0;
    case pf::kMsgClose: {
      const int k = slot_of_window(s, window);
      // Closing the main window, or one that no open slot holds, closes them all; another window
      // goes alone.
      if (k < 0 || k == s->main_slot) qqwclose(ctx, r);
      else qqwclose1(ctx, k + 1);
      return 0;
    }
    case pf::kMsgKeyDown: {
      const int key = static_cast<int>(wp);
      int mapped = 0;
      switch (key) {
        case pf::kKeyLeft: mapped = 1; break;
        case pf::kKeyUp: mapped = 2; break;
        case pf::kKeyRight: mapped = 3; break;
        case pf::kKeyDown: mapped = 4; break;
        case pf::kKeyEscape: mapped = 27; break;
        default: break;
      }
      if (mapped) {
        // Arrows are stored as 1..4 and Escape as 27; cursor mode 4 ends its loop on such a key.
        s->key = mapped;
        if (s->cursor_mode == 4) pf::post_quit(0);
      }
      if (s->wait_key && s->cursor_mode == 0 && (s->waiting || s->page_wait) &&
          ((key == pf::kKeyReturn && s->wait_key == 1) || (key == pf::kKeyEscape && s->wait_key == 2))) {
        end_wait(ctx, s, true);
        return 0;
      }
      return pf::default_proc(window, code, wp, lp);
    }
    case pf::kMsgChar:
      if (window == s->current_window) {
        s->key = static_cast<int>(wp);
        if (s->cursor_mode == 4) pf::post_quit(0);
      }
      return 0;
    case pf::kMsgHScroll:
    case pf::kMsgVScroll: {
      const int bar = code == pf::kMsgHScroll ? 0 : 1;
      int lo, hi;
      pf::scroll_range(window, bar, &lo, &hi);
      int pos = pf::scroll_pos(window, bar);
      bool known = true;
      switch (pf::low_word(wp)) {
        case pf::kScrollLineUp: pos -= 1; break;
        case pf::kScrollLineDown: pos += 1; break;
        case pf::kScrollPageUp: pos -= 10; break;
        case pf::kScrollPageDown: pos += 10; break;
        case pf::kScrollThumbPosition:
        case pf::kScrollThumbTrack: pos = pf::high_word(wp); break;
        case pf::kScrollTop: pos = 0; break;
        case pf::kScrollBottom: pos = hi; break;
        default: known = false;
      }
      // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not
      // allow.
      pos = std::clamp(pos, 0, std::max(hi, 0));
      // Set before the update, because the copy reads the offsets back from the scroll bar.
      pf::set_scroll_pos(window, bar, pos);
      if (known) qqwupdat(ctx);
      return 0;
    }
    case pf::kMsgRButtonUp:
      if (window != s->current_window) return 0;
      if (s->cursor_mode != 0) qqwcursor(s, code, lp);
      else end_wait(ctx, s, false);
      return 0;
    case pf::kMsgMouseMove:
    case pf::kMsgLButtonDown:
    case pf::kMsgLButtonUp:
      if (window == s->current_window && s->cursor_mode != 0) qqwcursor(s, code, lp);
      return 0;
    default:
      return pf::default_proc(window, code, wp, lp);
  }
}

}  // namespace vk

// Without a current context this does nothing, as state_of then returns null.
extern "C" void sendmb(void) { vk::qqwsndmb(vk::qqcurctx()); }

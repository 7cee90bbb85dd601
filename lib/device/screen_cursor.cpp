// screen_cursor.cpp: the cursor routines. Each sets a cursor mode, runs the
// message loop of the current window until the window procedure ends it,
// and returns what the procedure collected: a position and a key, one
// point, the ends of a rubber line or rectangle, clicked points, a polygon
// or the path of a drag, in plot units or pixels. Rubber bands are lines
// inverted over the window (the overlay); the backing bitmap never holds
// them. Without a display the events are the ones a test injected.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/context.h"
#include "core/checks.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "raster/device_record.h"
#include "velorc.h"

namespace vk {

namespace pf = platform;

namespace {

// Cursor modes of the waits.
enum CursorMode : std::uint8_t {
  kCursorPoints = 1,     // csrpts
  kCursorDrag = 2,       // csrmov
  kCursorPoint = 3,      // csrpt1
  kCursorPosition = 4,   // csrpos
  kCursorRectangle = 5,  // csrrec
  kCursorLine = 6,       // csrlin
  kCursorPolygon = 7,    // csrpol
};

enum CsrMode : int { kCsrStandard = 0, kCsrSet = 1, kCsrRead = 2, kCsrGet = 3 };

constexpr int kKeyLeftButton = 5, kKeyRightButton = 6;

ScreenState* state_of(PlotContext* ctx) {
  return ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
}

WindowSlot& current_slot(ScreenState* s) { return s->slots[s->current_slot]; }

// Adds a line to the overlay, or takes it away when it is shown: an
// inverted line drawn twice is gone.
void toggle_line(ScreenState* s, int x0, int y0, int x1, int y1) {
  const OverlayLine line{x0, y0, x1, y1};
  auto it = std::find(s->overlay.begin(), s->overlay.end(), line);
  if (it != s->overlay.end()) {
    s->overlay.erase(it);
  } else {
    s->overlay.push_back(line);
  }
}

// The rubber band of the wait: a line from start to end, or the outline of
// the rectangle between the corners (larger x, larger y) and (smaller x + 1,
// smaller y + 1).
void toggle_band(ScreenState* s) {
  const int x1 = s->rubber_x1, y1 = s->rubber_y1, x2 = s->rubber_x2, y2 = s->rubber_y2;
  if (s->cursor_mode != kCursorRectangle) {
    toggle_line(s, x1, y1, x2, y2);
    return;
  }
  const int ax = std::min(x1, x2) + 1, ay = std::min(y1, y2) + 1, bx = std::max(x1, x2), by = std::max(y1, y2);
  toggle_line(s, ax, ay, bx, ay);
  toggle_line(s, bx, ay, bx, by);
  toggle_line(s, bx, by, ax, by);
  toggle_line(s, ax, by, ax, ay);
}

// The end of a band follows the mouse in each direction while the mouse
// stays inside the client area in that direction.
void follow(ScreenState* s, int x, int y) {
  const pf::Rect area = pf::client_rect(s->current_window);
  if (x >= 0 && x < area.right) s->rubber_x2 = x;
  if (y >= 0 && y < area.bottom) s->rubber_y2 = y;
}

void append(ScreenState* s, int x, int y) {
  if (s->collected < s->capacity) {
    s->collect_x[s->collected] = x;
    s->collect_y[s->collected] = y;
    ++s->collected;
  } else {
    s->overflow = 1;
  }
}

void show_cursor(ScreenState* s, int shape) {
  if (shape != 0) pf::set_window_cursor(s->current_window, shape);
}

// The end of a wait that the user closes: the shape of setcsr comes back.
void finish(ScreenState* s) {
  if (s->cursor_type != 0) show_cursor(s, s->cursor_shape);
  pf::post_quit(0);
}

void band_press(ScreenState* s, int x, int y) {
  s->rubber_x1 = s->rubber_x2 = x;
  s->rubber_y1 = s->rubber_y2 = y;
  show_cursor(s, s->cursor_type);
  s->rubber_state = 1;
  toggle_band(s);
  qqwoverlay(s);
  pf::capture_mouse(s->current_window);
}

void band_move(ScreenState* s, int x, int y) {
  toggle_band(s);
  follow(s, x, y);
  toggle_band(s);
  s->rubber_state = 2;
  qqwoverlay(s);
}

// Runs the message loop of the wait: until the procedure posts the quit
// message, or, without a display, until the injected events are used up.
void run_wait(ScreenState* s, std::uint8_t mode) {
  const int slot = s->current_slot;
  const WindowId window = s->current_window;
  const bool lock_close = slot != s->main_slot;
  if (lock_close) pf::enable_close(window, false);
  s->cursor_mode = mode;
  if (mode == kCursorLine || mode == kCursorRectangle) {
    int x = -1, y = -1;
    pf::mouse_position(window, &x, &y);
    const pf::Rect area = pf::client_rect(window);
    if (x >= 0 && x < area.right && y >= 0 && y < area.bottom) show_cursor(s, s->cursor_type);
  }
  pf::Message m;
  while (pf::get_message(&m)) pf::dispatch_message(m);
  s->cursor_mode = 0;
  s->rubber_state = 0;
  pf::release_mouse();
  // A band left by a wait that ended otherwise leaves the screen too.
  if (!s->overlay.empty()) {
    s->overlay.clear();
    if (s->slots[slot].open && s->current_window == window) qqwoverlay(s);
  }
  if (lock_close && pf::is_window(window)) pf::enable_close(window, true);
}

// The common frame: the context at levels 1 to 3, a screen device, the pen
// layer flushed and the windows brought up to date; the cursor type of
// csrtyp unless the routine only reads a key. Null when the routine has
// nothing to wait on.
ScreenState* begin(const char* name, bool set_type, PlotContext** out) {
  PlotContext* ctx = qqgetctx(1, 3, name);
  *out = ctx;
  if (!ctx) return nullptr;
  if (!(qqcurdrv(ctx)->caps & kCapScreen)) {
    qqwarn(ctx, 161, "Bad output device");
    return nullptr;
  }
  qqpenflush(ctx);
  qqwupdat(ctx);
  ScreenState* s = state_of(ctx);
  if (!s || !s->opened || !current_slot(s).open || !pf::is_window(s->current_window)) return nullptr;
  if (set_type) screen_cursor_type(ctx, ctx->csr_type);
  return s;
}

// Client pixels of the current window to bitmap pixels.
void add_scroll(ScreenState* s, int* x, int* y) {
  int ox, oy;
  qqwscroll(current_slot(s), &ox, &oy);
  *x += ox;
  *y += oy;
}

// A pixel coordinate as the caller takes it: plot units or pixels.
int to_caller(const PlotContext* ctx, int pixel) {
  if (ctx->csr_units != 0 || !(ctx->device_scale > 0)) return pixel;
  return static_cast<int>(std::trunc(static_cast<double>(pixel) / ctx->device_scale + 0.5));
}

int to_pixel(const PlotContext* ctx, int value) {
  if (ctx->csr_units != 0 || !(ctx->device_scale > 0)) return value;
  return static_cast<int>(std::trunc(static_cast<double>(value) * ctx->device_scale + 0.5));
}

// The waits that collect points into the caller's arrays.
void collect(const char* name, std::uint8_t mode, int* nxray, int* nyray, int nmax, int* n, int* iret) {
  PlotContext* ctx = nullptr;
  ScreenState* s = begin(name, true, &ctx);
  if (!s) return;
  if (!nxray || !nyray || !n || !iret) return;
  s->collect_x = nxray;
  s->collect_y = nyray;
  s->collected = 0;
  s->capacity = std::max(nmax, 0);
  s->overflow = 0;
  s->rubber_state = 0;
  run_wait(s, mode);
  *n = s->collected;
  *iret = s->overflow;
  for (int i = 0; i < s->collected; ++i) {
    add_scroll(s, &nxray[i], &nyray[i]);
    nxray[i] = to_caller(ctx, nxray[i]);
    nyray[i] = to_caller(ctx, nyray[i]);
  }
  s->collect_x = s->collect_y = nullptr;
  s->capacity = s->collected = 0;
}

// The rubber-band waits: start and end.
void band(const char* name, std::uint8_t mode, int* x1, int* y1, int* x2, int* y2) {
  PlotContext* ctx = nullptr;
  ScreenState* s = begin(name, true, &ctx);
  if (!s) return;
  s->rubber_state = 0;
  s->collected = 0;
  run_wait(s, mode);
  int ax = s->rubber_x1, ay = s->rubber_y1, bx = s->rubber_x2, by = s->rubber_y2;
  add_scroll(s, &ax, &ay);
  add_scroll(s, &bx, &by);
  if (x1) *x1 = to_caller(ctx, ax);
  if (y1) *y1 = to_caller(ctx, ay);
  if (x2) *x2 = to_caller(ctx, bx);
  if (y2) *y2 = to_caller(ctx, by);
}

}  // namespace

void qqwoverlay(ScreenState* s) {
  const WindowSlot& slot = current_slot(s);
  if (!slot.open || !slot.slot_bitmap) return;
  int ox, oy;
  qqwscroll(slot, &ox, &oy);
  if (s->overlay.empty()) {
    pf::present(slot.slot_window, *slot.slot_bitmap, 0, 0, slot.visible_width, slot.visible_height, ox, oy);
    return;
  }
  pf::Bitmap shown = *slot.slot_bitmap;
  Canvas canvas(&shown);
  for (const OverlayLine& l : s->overlay) canvas.invert_line(l.x0 + ox, l.y0 + oy, l.x1 + ox, l.y1 + oy);
  pf::present(slot.slot_window, shown, 0, 0, slot.visible_width, slot.visible_height, ox, oy);
}

void qqwcursor(ScreenState* s, int code, pf::LParam lparam) {
  const int x = pf::low_word(lparam), y = pf::high_word(lparam);
  const bool press = code == pf::kMsgLButtonDown, release = code == pf::kMsgLButtonUp;
  const bool move = code == pf::kMsgMouseMove, right = code == pf::kMsgRButtonUp;
  if (move) show_cursor(s, s->cursor_type);
  switch (s->cursor_mode) {
    case kCursorPosition:
      if (press || right) {
        s->key = press ? kKeyLeftButton : kKeyRightButton;
        pf::post_quit(0);
      }
      break;
    case kCursorPoint:
      if (press) {
        s->key = kKeyLeftButton;
        s->rubber_x1 = x;
        s->rubber_y1 = y;
        pf::post_quit(0);
      }
      break;
    case kCursorLine:
    case kCursorRectangle:
      if (press) {
        band_press(s, x, y);
      } else if (move && s->rubber_state != 0) {
        band_move(s, x, y);
      } else if (release && s->rubber_state != 0) {
        toggle_band(s);
        follow(s, x, y);
        qqwoverlay(s);
        pf::release_mouse();
        finish(s);
      }
      break;
    case kCursorPoints:
      if (press) {
        s->key = kKeyLeftButton;
        append(s, x, y);
      } else if (right) {
        s->key = kKeyRightButton;
        finish(s);
      }
      break;
    case kCursorDrag:
      if (press) {
        // A press starts the path again: moves before it are dropped.
        s->collected = 0;
        s->overflow = 0;
        if (s->capacity >= 1) append(s, x, y);
      } else if (move) {
        append(s, x, y);
      } else if (release) {
        finish(s);
      }
      break;
    case kCursorPolygon:
      if (press) {
        band_press(s, x, y);
      } else if (move && s->rubber_state != 0) {
        if (s->collected == 0 && s->capacity >= 1) append(s, s->rubber_x1, s->rubber_y1);
        band_move(s, x, y);
      } else if (release) {
        s->rubber_x1 = x;
        s->rubber_y1 = y;
        s->rubber_state = 3;
        append(s, x, y);
        pf::release_mouse();
      } else if (right) {
        s->key = kKeyRightButton;
        // The edges and the band drawn last are inverted once more: the
        // window is as before the wait.
        for (int i = 1; i < s->collected; ++i)
          toggle_line(s, s->collect_x[i - 1], s->collect_y[i - 1], s->collect_x[i], s->collect_y[i]);
        if (s->rubber_state == 2) toggle_band(s);
        qqwoverlay(s);
        finish(s);
      }
      break;
    default:
      break;
  }
}

}  // namespace vk

using namespace vk;

extern "C" {

int csrpos(int* ix, int* iy) {
  PlotContext* ctx = nullptr;
  ScreenState* s = begin("csrpos", true, &ctx);
  if (!s) return -1;
  if (!ix || !iy) return -1;
  const int mode = ctx->csr_mode;
  const WindowId window = s->current_window;
  const int px = to_pixel(ctx, *ix), py = to_pixel(ctx, *iy);
  int key = 0;
  if (mode == kCsrStandard || mode == kCsrSet) {
    int ox, oy;
    qqwscroll(current_slot(s), &ox, &oy);
    const DeviceRecord* r = ctx->device_record;
    const int mx = std::clamp(px - ox, std::min(r->clip_x1, r->clip_x2), std::max(r->clip_x1, r->clip_x2));
    const int my = std::clamp(py - oy, std::min(r->clip_y1, r->clip_y2), std::max(r->clip_y1, r->clip_y2));
    pf::move_mouse(window, mx, my);
    if (mode == kCsrSet) return 0;
  }
  pf::bring_to_front(window);
  if (mode == kCsrGet) {
    pf::gather_input();
    pf::Message m;
    while (pf::peek_message(&m, true)) pf::dispatch_message(m);
    key = s->key;
    s->key = 0;
  } else {
    s->key = -1;
    run_wait(s, kCursorPosition);
    key = s->key;
  }
  int mx = px, my = py;
  if (pf::mouse_position(window, &mx, &my)) add_scroll(s, &mx, &my);
  // Plot units change only with the pixel: an unmoved mouse gives the
  // caller's values back as they were.
  if (mx != px || my != py) {
    *ix = to_caller(ctx, mx);
    *iy = to_caller(ctx, my);
  }
  return key;
}

int csrkey(void) {
  PlotContext* ctx = nullptr;
  ScreenState* s = begin("csrkey", false, &ctx);
  if (!s) return -1;
  pf::gather_input();
  pf::Message m;
  while (pf::peek_message(&m, true)) pf::dispatch_message(m);
  const int key = s->key;
  s->key = 0;
  return key == kKeyLeftButton || key == kKeyRightButton ? 0 : key;
}

void csrpt1(int* ix, int* iy) {
  PlotContext* ctx = nullptr;
  ScreenState* s = begin("csrpt1", true, &ctx);
  if (!s) return;
  int x = ix ? to_pixel(ctx, *ix) : 0, y = iy ? to_pixel(ctx, *iy) : 0;
  s->rubber_x1 = x;
  s->rubber_y1 = y;
  s->rubber_state = 0;
  // The point is the first press; a wait that ends without one (no more
  // events without a display) leaves the caller's values.
  s->key = 0;
  run_wait(s, kCursorPoint);
  if (s->key != kKeyLeftButton) return;
  x = s->rubber_x1;
  y = s->rubber_y1;
  add_scroll(s, &x, &y);
  if (ix) *ix = to_caller(ctx, x);
  if (iy) *iy = to_caller(ctx, y);
}

void csrlin(int* ix1, int* iy1, int* ix2, int* iy2) { band("csrlin", kCursorLine, ix1, iy1, ix2, iy2); }

void csrrec(int* ix1, int* iy1, int* ix2, int* iy2) { band("csrrec", kCursorRectangle, ix1, iy1, ix2, iy2); }

void csrpts(int* nxray, int* nyray, int nmax, int* n, int* iret) {
  collect("csrpts", kCursorPoints, nxray, nyray, nmax, n, iret);
}

void csrmov(int* nxray, int* nyray, int nmax, int* n, int* iret) {
  collect("csrmov", kCursorDrag, nxray, nyray, nmax, n, iret);
}

void csrpol(int* nxray, int* nyray, int nmax, int* n, int* iret) {
  collect("csrpol", kCursorPolygon, nxray, nyray, nmax, n, iret);
}

void csrmod(const char* ckey, const char* cfunc) {
  PlotContext* ctx = qqctxany("csrmod");
  char func[4] = {};
  for (int i = 0; i < 3 && cfunc && cfunc[i]; ++i) func[i] = qqupper(cfunc[i]);
  if (std::strcmp(func, "POS") != 0) {
    qqwarns(ctx, 2, cfunc ? cfunc : "");
    return;
  }
  const int k = qqkeyidx(ctx, "STAN+SET +READ+GET ", 4, ckey);
  if (k != 0) ctx->csr_mode = k - 1;
}

void setcsr(const char* ckey) {
  PlotContext* ctx = qqgetctx(1, 3, "setcsr");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "CROS+ARRO+VARR", 3, ckey);
  if (k == 0 || !(qqcurdrv(ctx)->caps & kCapScreen)) return;
  qqpenflush(ctx);
  qqwupdat(ctx);
  screen_cursor_shape(ctx, k);
}

}  // extern "C"

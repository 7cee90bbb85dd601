// x11.cpp: the presenter for an X11 display. Each top-level window is an X
// window; presenting copies a block of a backing bitmap with XPutImage, and
// X events become the window layer's messages (close box, buttons, keys,
// resize, expose). Built only where the X11 headers are available; libX11
// itself is loaded when a display is first wanted, so that programs which
// only write files never load it.
#include "platform/window_presenter.h"

#ifdef VELKOR_HAVE_X11

#include <dlfcn.h>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace vk::platform {

namespace {

// The libX11 routines the presenter calls (the rest of what it uses are
// macros over the display and image records).
#define VK_XLIB_ROUTINES(X)                                                                                     \
  X(XChangeWindowAttributes) X(XCheckTypedWindowEvent) X(XCloseDisplay) X(XCreateImage) X(XCreateSimpleWindow) \
  X(XDestroyWindow) X(XFlush) X(XInternAtom) X(XLookupString) X(XMapRaised) X(XNextEvent) X(XOpenDisplay)      \
  X(XPending) X(XPutImage) X(XRaiseWindow) X(XSelectInput) X(XSetWMNormalHints) X(XSetWMProtocols)            \
  X(XStoreName) X(XSync) X(XUnmapWindow) X(XQueryPointer) X(XWarpPointer) X(XGrabPointer) X(XUngrabPointer)  \
  X(XCreateFontCursor) X(XDefineCursor) X(XFreeCursor) X(XMoveResizeWindow) X(XTranslateCoordinates) X(XBell)  \
  X(XChangeProperty)

// One typed pointer for each routine in the list above. The type comes from the X11 header through
// decltype, so a routine added to the list gets its field here and its lookup in load_xlib with
// the right signature and no further edit.
struct Xlib {
#define VK_XLIB_FIELD(f) decltype(&::f) f = nullptr;
  VK_XLIB_ROUTINES(VK_XLIB_FIELD)
#undef VK_XLIB_FIELD
};

// Loads the library and looks up every routine; false when the library or
// one of its routines is missing. A loaded library stays loaded for the
// life of the process (libX11 does not support being unloaded).
bool load_xlib(const char* library, Xlib* x) {
  // RTLD_NOW makes the load itself fail when a symbol the library needs is missing, rather than
  // the first call through it. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  bool complete = true;
#define VK_XLIB_LOOKUP(f)                                                     \
  x->f = reinterpret_cast<decltype(&::f)>(dlsym(handle, #f));                 \
  complete = complete && x->f != nullptr;
  VK_XLIB_ROUTINES(VK_XLIB_LOOKUP)
#undef VK_XLIB_LOOKUP
  if (!complete) dlclose(handle);
  // On false the fields of x may point into a library that was just closed, so the caller has to
  // drop x and call nothing through it.
  return complete;
}

// Owns the display connection and shows top-level windows on it. Win::native holds the X window
// id: create sets it, destroy clears it, and the methods that draw on or change a window do
// nothing while it is 0. Input comes back through pump and translate.
class X11Presenter final : public Presenter {
 public:
  X11Presenter(const Xlib& x, Display* dpy) : x_(x), dpy_(dpy) {
    screen_ = DefaultScreen(dpy_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    wm_delete_ = x_.XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    // True when a pixel in the server's format is the four bytes blue, green, red, spare, the
    // layout show_area builds in buffer_. Then the buffer goes to XPutImage as it is; otherwise
    // every pixel is converted through pixel_of.
    direct_ = (depth_ == 24 || depth_ == 32) && visual_->red_mask == 0xFF0000 &&
              visual_->green_mask == 0x00FF00 && visual_->blue_mask == 0x0000FF &&
              ImageByteOrder(dpy_) == LSBFirst;
  }
  ~X11Presenter() override {
    // Cursors belong to the connection, so they are freed before it is closed. Slots still 0 were
    // not created, as set_cursor fills them on first use.
    for (Cursor& c : cursors_)
      if (c) x_.XFreeCursor(dpy_, c);
    x_.XCloseDisplay(dpy_);
  }

  PresenterKind kind() const override { return PresenterKind::kX11; }

  Metrics metrics() override {
    // The window manager draws frames outside the client area: windows are
    // sized by their client area alone.
    return {DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_), depth_ == 24 ? 32 : depth_, 0, 0, 0};
  }

  // Creates the X window unmapped; show puts it on the screen. Its height is the client area plus
  // the menu strip, and both sizes are raised to at least 1 because X refuses a window of size
  // zero.
  bool create(Win& w) override {
    const unsigned long bg = pixel_of(w.background);
    const Window xw = x_.XCreateSimpleWindow(dpy_, RootWindow(dpy_, screen_), w.x, w.y,
                                          static_cast<unsigned>(std::max(w.client_width, 1)),
                                          static_cast<unsigned>(std::max(w.client_height + w.nonclient_top, 1)), 0,
                                          bg, bg);
    if (!xw) return false;
    // translate and show rely on these events. StructureNotifyMask brings ConfigureNotify for new
    // sizes and the MapNotify that show waits for; without it show would wait out its full limit.
    x_.XSelectInput(dpy_, xw,
                 ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | StructureNotifyMask);
    // Asks the window manager to send a ClientMessage when the user closes the window, which
    // translate turns into kMsgClose. Without this the window manager may cut the whole connection
    // instead.
    Atom protocols[1] = {wm_delete_};
    x_.XSetWMProtocols(dpy_, xw, protocols, 1);
    XSizeHints hints{};
    // Marks position and size as the user's choice, which window managers tend to honour instead
    // of placing the window themselves.
    hints.flags = USPosition | USSize;
    hints.x = w.x;
    hints.y = w.y;
    hints.width = w.client_width;
    hints.height = w.client_height;
    x_.XSetWMNormalHints(dpy_, xw, &hints);
    // A popup bypasses the window manager, so it gets no frame and is not moved by it. The
    // attribute is read when the window is mapped, so it has to be set before show.
    if (w.style & kStylePopup) {
      XSetWindowAttributes attr{};
      attr.override_redirect = True;
      x_.XChangeWindowAttributes(dpy_, xw, CWOverrideRedirect, &attr);
    }
    // Must come before set_title, which returns at once while native is 0; translate also finds
    // the window by this value.
    w.native = static_cast<std::uintptr_t>(xw);
    set_title(w);
    return true;
  }

  void destroy(Win& w) override {
    if (w.native) x_.XDestroyWindow(dpy_, static_cast<Window>(w.native));
    // With the handle cleared, a second destroy or a late show_area does nothing, and find_native
    // no longer matches events still queued for the old id.
    w.native = 0;
    x_.XFlush(dpy_);
  }

  void set_title(Win& w) override {
    if (!w.native) return;
    x_.XStoreName(dpy_, static_cast<Window>(w.native), w.title.c_str());
    // Xlib collects requests in a buffer. Without the flush the change could stay there until some
    // later call sends it, which is why most methods here end this way.
    x_.XFlush(dpy_);
  }

  // The window manager's hints of the system menu and the minimize and
  // maximize boxes (with the close box and the frame's other parts).
  void set_boxes(Win& w) override {
    if (!w.native) return;
    constexpr unsigned long kFunctions = 1, kDecorations = 2;
    constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
    constexpr unsigned long kDecoBorder = 2, kDecoResize = 4, kDecoTitle = 8, kDecoMenu = 16, kDecoMinimize = 32,
                            kDecoMaximize = 64;
    // Data of a 32-bit property is passed to Xlib as an array of long, even where long has 64
    // bits, so a 32-bit integer type would be misread. The last two entries stay 0.
    long hints[5] = {};
    unsigned long functions = kFuncResize | kFuncMove | (w.close_enabled ? kFuncClose : 0UL);
    unsigned long decorations = kDecoBorder | kDecoResize | kDecoTitle;
    if (w.boxes & kWindowSystemMenu) decorations |= kDecoMenu;
    // Each box sets two bits: the function lets the window manager perform the action, the
    // decoration draws the button. With all boxes and the close box on, functions is 2+4+8+16+32 =
    // 62 and decorations is 2+4+8+16+32+64 = 126.
    if (w.boxes & kWindowMinimize) functions |= kFuncMinimize, decorations |= kDecoMinimize;
    if (w.boxes & kWindowMaximize) functions |= kFuncMaximize, decorations |= kDecoMaximize;
    // Says which of the following entries count: 1 | 2 = 3, so both the functions and the
    // decorations are read.
    hints[0] = static_cast<long>(kFunctions | kDecorations);
    hints[1] = static_cast<long>(functions);
    hints[2] = static_cast<long>(decorations);
    const Atom motif = x_.XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
    x_.XChangeProperty(dpy_, static_cast<Window>(w.native), motif, motif, 32, PropModeReplace,
                       reinterpret_cast<unsigned char*>(hints), 5);
    x_.XFlush(dpy_);
  }

  void show(Win& w, bool on) override {
    if (!w.native) return;
    if (on) {
      x_.XMapRaised(dpy_, static_cast<Window>(w.native));
      // Wait until the window is mapped so that presenting reaches it.
      XEvent ev;
      x_.XSync(dpy_, False);
      // Waits at most about 200 * 5 ms = 1 second, so a window that is not mapped cannot hang the
      // program. Only the MapNotify is taken from the queue; other events stay there for pump.
      for (int i = 0; i < 200; ++i) {
        if (x_.XCheckTypedWindowEvent(dpy_, static_cast<Window>(w.native), MapNotify, &ev)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else {
      x_.XUnmapWindow(dpy_, static_cast<Window>(w.native));
    }
    x_.XFlush(dpy_);
  }

  void raise(Win& w) override {
    if (!w.native) return;
    // Raised only: asking for the focus fails (and Xlib's default error
    // handler ends the program) while the window manager keeps the window
    // iconified; the window manager gives the focus to the raised window.
    x_.XRaiseWindow(dpy_, static_cast<Window>(w.native));
    x_.XFlush(dpy_);
  }

  bool mouse(Win& w, int* x, int* y) override {
    if (!w.native) return false;
    Window root = 0, child = 0;
    int rx = 0, ry = 0;
    unsigned int buttons = 0;
    // The position is relative to the X window, whose top rows are the menu strip. With a strip of
    // 20 rows, a pointer in row 5 gives y = 5 - 20 = -15.
    x_.XQueryPointer(dpy_, static_cast<Window>(w.native), &root, &child, &rx, &ry, x, y, &buttons);
    *y -= w.nonclient_top;
    return true;
  }

  void move_mouse(Win& w, int x, int y) override {
    if (!w.native) return;
    // The reverse of mouse: the strip is added back to reach X window coordinates. With None as
    // the source window the pointer is moved wherever it is now.
    x_.XWarpPointer(dpy_, None, static_cast<Window>(w.native), 0, 0, 0, 0, x, y + w.nonclient_top);
    x_.XFlush(dpy_);
  }

  void capture(Win* w) override {
    if (w && w->native) {
      // With owner_events False, pointer events are reported relative to this window even when the
      // pointer is over another one, so translate finds the capturing window and its coordinates
      // may lie outside the client area.
      x_.XGrabPointer(dpy_, static_cast<Window>(w->native), False,
                      ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None,
                      None, CurrentTime);
    } else {
      x_.XUngrabPointer(dpy_, CurrentTime);
    }
    x_.XFlush(dpy_);
  }

  void set_cursor(Win& w, int shape) override {
    if (!w.native || shape < kCursorCross || shape > kCursorUpArrow) return;
    // The cross, the arrow and the upward arrow of the cursor font.
    static constexpr unsigned int kGlyph[3] = {34 /* crosshair */, 68 /* left_ptr */, 114 /* sb_up_arrow */};
    // The shape serves as an index after subtracting 1, so the shape constants have to run from 1
    // to 3 in the order of kGlyph. A new shape needs an entry in both arrays and a wider range
    // check above.
    Cursor& c = cursors_[shape - 1];
    if (!c) c = x_.XCreateFontCursor(dpy_, kGlyph[shape - 1]);
    x_.XDefineCursor(dpy_, static_cast<Window>(w.native), c);
    x_.XFlush(dpy_);
  }

  void gather() override {
    // The round trip makes the server handle all requests sent so far, so the events they caused
    // have arrived before pump empties the queue. XFlush alone would not wait for them.
    x_.XSync(dpy_, False);
    pump(false);
  }

  void move(Win& w) override {
    if (!w.native) return;
    // The server reports the result as ConfigureNotify. As w already holds the requested client
    // size, translate then sees no change and queues no size message, unless the window manager
    // chose another size.
    x_.XMoveResizeWindow(dpy_, static_cast<Window>(w.native), w.x, w.y,
                         static_cast<unsigned>(std::max(w.client_width, 1)),
                         static_cast<unsigned>(std::max(w.client_height + w.nonclient_top, 1)));
    x_.XFlush(dpy_);
  }

  void screen_origin(Win& w, int* x, int* y) override {
    *x = w.x;
    *y = w.y;
    if (!w.native) return;
    Window child = 0;
    // Asks the server, since a window manager may have placed the window inside a frame of its
    // own. The values of w set above remain the answer for a window without a handle.
    x_.XTranslateCoordinates(dpy_, static_cast<Window>(w.native), RootWindow(dpy_, screen_), 0, 0, x, y, &child);
  }

  void bell() override {
    x_.XBell(dpy_, 0);
    x_.XFlush(dpy_);
  }

  void show_area(Win& w, int sx, int sy, int width, int height) override {
    if (!w.native) return;
    const Bitmap& b = w.screen;
    // Cut the block to the composed image (which the X window shows at 0, 0).
    if (sx < 0) width += sx, sx = 0;
    // The size has to shrink before the origin is reset: sy = -4 with height 10 leaves 6 rows from
    // row 0. The two lines below cut the far edges, and a block wholly outside ends with a size of
    // 0 or less.
    if (sy < 0) height += sy, sy = 0;
    const int dx = sx, dy = sy;
    width = std::min(width, b.width - sx);
    height = std::min(height, b.height - sy);
    if (width <= 0 || height <= 0) return;
    // Rows are packed without gaps, width * 4 bytes each. The buffer is a member so that its
    // memory is reused from one call to the next.
    buffer_.resize(static_cast<std::size_t>(width) * height * 4);
    for (int j = 0; j < height; ++j) {
      std::uint8_t* out = buffer_.data() + static_cast<std::size_t>(j) * width * 4;
      if (b.bits == 32) {
        // Rows of a 32-bit bitmap are copied unchanged, so they must already hold blue, green, red
        // and a spare byte per pixel.
        std::memcpy(out, b.row(sy + j) + 4 * sx, static_cast<std::size_t>(width) * 4);
      } else {
        for (int i = 0; i < width; ++i) {
          // get_pixel gives a colour with red in the lowest byte, so the bytes are swapped here to
          // match the 32-bit layout: blue first, red third.
          const std::uint32_t c = b.get_pixel(sx + i, sy + j);
          out[4 * i] = static_cast<std::uint8_t>(c >> 16);
          out[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
          out[4 * i + 2] = static_cast<std::uint8_t>(c);
          out[4 * i + 3] = 0;
        }
      }
    }
    // Created without data, so Xlib works out bytes_per_line and the pixel size from the depth;
    // the converted buffer below is sized from that.
    XImage* img = x_.XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!img) return;
    std::vector<char> converted;
    if (direct_) {
      img->data = reinterpret_cast<char*>(buffer_.data());
    } else {
      converted.resize(static_cast<std::size_t>(img->bytes_per_line) * height);
      img->data = converted.data();
      for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
          const std::uint8_t* p = buffer_.data() + (static_cast<std::size_t>(j) * width + i) * 4;
          XPutPixel(img, i, j, pixel_of(rgb(p[2], p[1], p[0])));
        }
    }
    GC gc = DefaultGC(dpy_, screen_);
    x_.XPutImage(dpy_, static_cast<Window>(w.native), gc, img, 0, 0, dx, dy, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    // XDestroyImage would free the data pointer, but the memory belongs to buffer_ or converted.
    // XPutImage has already taken its copy, so the pointer can be cleared.
    img->data = nullptr;
    XDestroyImage(img);
    x_.XFlush(dpy_);
  }

  bool pump(bool block) override {
    bool any = false;
    if (block) x_.XFlush(dpy_);
    // With block, the wait goes on until translate returns true; an Expose or a plain move is
    // handled but does not end it. After that the loop takes only what is already waiting. Without
    // block it stops as soon as nothing is pending.
    while (x_.XPending(dpy_) > 0 || (block && !any)) {
      XEvent ev;
      x_.XNextEvent(dpy_, &ev);
      any |= translate(ev);
    }
    return any || block;
  }

  void sleep(int milliseconds) override {
    // Sends what was drawn so far, so that it is visible during the pause and not after it.
    x_.XFlush(dpy_);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

 private:
  // Turns a colour with red in the lowest byte into a pixel of the visual. Visuals without colour
  // masks get white or black by average brightness, split at 127.
  unsigned long pixel_of(std::uint32_t c) const {
    const unsigned long r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    auto place = [](unsigned long v, unsigned long mask) {
      if (!mask) return 0UL;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      int bits = 0;
      while ((mask >> (shift + bits)) & 1) ++bits;
      // Scales 8 bits to the width of the mask and moves them into place. For a red mask of
      // 0xF800, shift is 11 and bits is 5, so 200 becomes 200 >> 3 = 25, then 25 << 11 = 0xC800.
      return ((bits >= 8 ? v << (bits - 8) : v >> (8 - bits)) << shift) & mask;
    };
    if (visual_->c_class != TrueColor && visual_->c_class != DirectColor)
      return (r + g + b) / 3 > 127 ? WhitePixel(dpy_, screen_) : BlackPixel(dpy_, screen_);
    return place(r, visual_->red_mask) | place(g, visual_->green_mask) | place(b, visual_->blue_mask);
  }

  // The key code of a keysym: the named keys, upper-case letters, digits.
  static int key_code(KeySym sym) {
    switch (sym) {
      case XK_Return: case XK_KP_Enter: return kKeyReturn;
      case XK_Escape: return kKeyEscape;
      case XK_BackSpace: return kKeyBack;
      // Shift with Tab commonly arrives as ISO_Left_Tab; both give the same key, and translate
      // reports Shift separately in the modifiers.
      case XK_Tab: case XK_ISO_Left_Tab: return kKeyTab;
      case XK_Shift_L: case XK_Shift_R: return kKeyShift;
      case XK_Control_L: case XK_Control_R: return kKeyControl;
      case XK_space: return kKeySpace;
      case XK_Prior: return kKeyPageUp;
      case XK_Next: return kKeyPageDown;
      case XK_End: return kKeyEnd;
      case XK_Home: return kKeyHome;
      case XK_Left: return kKeyLeft;
      case XK_Up: return kKeyUp;
      case XK_Right: return kKeyRight;
      case XK_Down: return kKeyDown;
      case XK_Delete: return kKeyDelete;
      case XK_F4: return kKeyF4;
      default: break;
    }
    // Both cases of a letter give one key code: a and A are both 65. The typed case travels in
    // kMsgChar instead. Keysyms matched nowhere here give 0, and translate then queues no key
    // message.
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>(sym - XK_a + 'A');
    if ((sym >= XK_A && sym <= XK_Z) || (sym >= XK_0 && sym <= XK_9)) return static_cast<int>(sym);
    return 0;
  }

  // One X event into messages; true when a message was queued or a window
  // now needs painting.
  bool translate(XEvent& ev) {
    Win* w = find_native(static_cast<std::uintptr_t>(ev.xany.window));
    // Events for windows no longer in the table, such as those left over after destroy, are
    // dropped here.
    if (!w) return false;
    const WindowId id = w->id;
    switch (ev.type) {
      case Expose:
        // The composed image is kept: show it again.
        show_area(*w, ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height);
        return false;
      case ConfigureNotify: {
        const int cw = ev.xconfigure.width, ch = ev.xconfigure.height;
        w->x = ev.xconfigure.x;
        w->y = ev.xconfigure.y;
        // The X height includes the menu strip: 320 rows with a strip of 20 leave a client height
        // of 300. The result is held at 0 when the window is lower than its strip.
        const int client_h = std::max(ch - w->nonclient_top, 0);
        // A move without a new size only updates x and y; it queues nothing and does not end a
        // blocking pump.
        if (cw == w->client_width && client_h == w->client_height) return false;
        w->width = cw;
        w->height = ch;
        w->client_width = cw;
        w->client_height = client_h;
        // Needs the new client size stored above, and runs before the size message is queued so
        // that its receiver finds an image of the right size.
        resize_surface(*w);
        queue_event(id, kMsgSize, kSizeRestored, pack_xy(cw, client_h));
        queue_event(id, kMsgExitSizeMove, 0, 0);
        return true;
      }
      case ClientMessage:
        // A close request is only a message: the window stays until the program destroys it. With
        // the close box disabled the request is ignored.
        if (static_cast<Atom>(ev.xclient.data.l[0]) != wm_delete_ || !w->close_enabled) return false;
        queue_event(id, kMsgClose, 0, 0);
        return true;
      case ButtonPress:
      case ButtonRelease: {
        // Client pixels: the menu strip lies above the client area.
        const bool down = ev.type == ButtonPress;
        const LParam at = pack_xy(ev.xbutton.x, ev.xbutton.y - w->nonclient_top);
        // X reports the wheel as buttons 4 (up) and 5 (down), with a press and a release for each
        // notch. Only the press counts, so one notch gives one message of 120 or -120.
        if (ev.xbutton.button == Button4 || ev.xbutton.button == Button5) {
          if (!down) return false;
          queue_event(id, kMsgMouseWheel, make_command(0, ev.xbutton.button == Button4 ? 120 : -120), at);
          return true;
        }
        int code = 0;
        if (ev.xbutton.button == Button1) code = down ? kMsgLButtonDown : kMsgLButtonUp;
        if (ev.xbutton.button == Button3) code = down ? kMsgRButtonDown : kMsgRButtonUp;
        // Other buttons, the middle one among them, have no message and are dropped.
        if (!code) return false;
        queue_event(id, code, 0, at);
        return true;
      }
      case MotionNotify:
        queue_event(id, kMsgMouseMove, 0, pack_xy(ev.xmotion.x, ev.xmotion.y - w->nonclient_top));
        return true;
      case KeyPress:
      case KeyRelease: {
        char text[8] = {};
        KeySym sym = 0;
        // Gives both the keysym, which key_code maps, and the typed text. One byte of the zeroed
        // array is held back so that the text stays terminated.
        const int n = x_.XLookupString(&ev.xkey, text, sizeof text - 1, &sym, nullptr);
        const LParam mods = ((ev.xkey.state & ShiftMask) ? kKeyModShift : 0) |
                            ((ev.xkey.state & ControlMask) ? kKeyModControl : 0) |
                            ((ev.xkey.state & Mod1Mask) ? kKeyModAlt : 0);
        const int key = key_code(sym);
        const bool down = ev.type == KeyPress;
        if (key) queue_event(id, down ? kMsgKeyDown : kMsgKeyUp, key, mods);
        // The character typed: Latin-1 from the lookup, or the keysym's
        // Unicode value.
        std::uint32_t ch = n > 0 ? static_cast<unsigned char>(text[0]) : 0;
        // Keysyms from 0x01000000 up carry a Unicode value in their low 24 bits: 0x010020AC gives
        // 0x20AC, the euro sign.
        if (!ch && (sym & 0xFF000000u) == 0x01000000u) ch = static_cast<std::uint32_t>(sym & 0xFFFFFF);
        // Queued after the key message of the same press. Releases give no character, nor do keys
        // pressed with Control, which would otherwise arrive as control codes.
        if (down && ch && !(ev.xkey.state & ControlMask)) queue_event(id, kMsgChar, static_cast<WParam>(ch), mods);
        return key || ch;
      }
      default:
        return false;
    }
  }

  Xlib x_;
  Display* dpy_;
  int screen_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  bool direct_ = false;
  Atom wm_delete_ = 0;
  std::vector<std::uint8_t> buffer_;
  // Indexed by shape - 1 and shared by all windows of this presenter; 0 means not created yet.
  Cursor cursors_[3] = {0, 0, 0};
};

}  // namespace

// Each step that fails returns null, so the caller can choose another presenter. DISPLAY is
// checked first so that a program without a display does not load libX11 at all.
std::unique_ptr<Presenter> make_x11_presenter_from(const char* library) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Xlib x;
  if (!load_xlib(library, &x)) return nullptr;
  Display* dpy = x.XOpenDisplay(nullptr);
  if (!dpy) return nullptr;
  // The presenter takes over the connection and closes it in its destructor. The routine table is
  // copied into it, so the local x may go.
  return std::make_unique<X11Presenter>(x, dpy);
}

std::unique_ptr<Presenter> make_x11_presenter() { return make_x11_presenter_from("libX11.so.6"); }

}  // namespace vk::platform

#else

namespace vk::platform {
// Without the X11 headers both functions still exist and return null, so callers need no build
// switch of their own.
std::unique_ptr<Presenter> make_x11_presenter_from(const char*) { return nullptr; }
std::unique_ptr<Presenter> make_x11_presenter() { return nullptr; }
}  // namespace vk::platform

#endif

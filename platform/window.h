// window.h: the library's own window layer. Window classes with a window
// procedure, one tree of windows, one message queue per thread with
// get/peek/dispatch/post/send, and backing bitmaps with their copying,
// format conversion and background clear (what is drawn into them is the
// library's canvas, raster/canvas.h).
//
// Windows are shown by a presenter: X11 when a display can be opened, or the
// headless presenter, in which windows live in memory only, waits end at once
// and tests inject the events a user would cause. The widget toolkit builds
// its forms and controls on the same windows and the same dispatcher.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vk::platform {

// ---------------------------------------------------------------- messages

using WindowId = std::uint32_t;  // 0: no window
using WParam = std::intptr_t;
using LParam = std::intptr_t;

enum MessageCode : int {
  kMsgNull = 0,
  kMsgCreate,         // lparam: the creation parameter
  kMsgDestroy,
  kMsgSize,           // wparam kSizeRestored/kSizeMinimized; lparam: width | height << 16
  kMsgExitSizeMove,   // the user finished resizing or moving
  kMsgPaint,
  kMsgClose,          // the close box
  kMsgKeyDown,        // wparam: key code (kKey*)
  kMsgChar,           // wparam: character
  kMsgHScroll,        // wparam: request (kScroll*) | position << 16
  kMsgVScroll,
  kMsgMouseMove,      // lparam: x | y << 16 (client pixels)
  kMsgLButtonDown,
  kMsgLButtonUp,
  kMsgRButtonDown,
  kMsgRButtonUp,
  kMsgCommand,        // controls of the widget toolkit
  kMsgTimer,
  kMsgQuit,           // wparam: exit code
  kMsgUser = 0x400,
};

enum SizeKind : int { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

enum KeyCode : int {
  kKeyReturn = 13,
  kKeyEscape = 27,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
};

enum ScrollRequest : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
  kScrollEnd = 8,
};

constexpr LParam pack_xy(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr int low_word(LParam v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int high_word(LParam v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

constexpr WParam kQuitNothingPending = -1;

struct Message {
  WindowId window;
  int code;
  WParam wparam;
  LParam lparam;
};

using WindowProc = std::intptr_t (*)(WindowId window, int code, WParam wparam, LParam lparam);

// The default handling: close destroys the window, everything else is ignored.
std::intptr_t default_proc(WindowId window, int code, WParam wparam, LParam lparam);

// ----------------------------------------------------------------- classes

struct WindowClass {
  const char* name;
  WindowProc proc;
  std::uint32_t background;  // colour 0x00BBGGRR of a new client area
  int cursor;                // 1 cross, 2 arrow, 3 upward arrow
};

bool register_class(const WindowClass& cls);
bool unregister_class(const char* name);
bool class_registered(const char* name);
// Cursor and icon of a registered class; set_class_icon loads a BMP or
// ICO file and returns false when it cannot be read. A new class cursor is
// shown at once over the class's windows.
void set_class_cursor(const char* name, int cursor);
bool set_class_icon(const char* name, const char* file);

// ----------------------------------------------------------------- windows

enum WindowStyle : std::uint32_t {
  kStyleOverlapped = 1,  // frame, caption, system menu
  kStylePopup = 2,       // neither frame nor caption
  kStyleChild = 4,       // inside its parent's client area
  kStyleVisible = 8,
};

// Sizes of the screen and of window decorations.
struct Metrics {
  int screen_width, screen_height;
  int bits_per_pixel;
  int frame_width, frame_height;  // one border of a sizeable frame
  int caption_height;
};

Metrics metrics();

// Creates a window; outer position and size include the frame. The window
// procedure receives kMsgCreate (lparam = param) before this returns.
WindowId create_window(const char* cls, const char* title, std::uint32_t style, int x, int y,
                       int outer_width, int outer_height, WindowId parent, void* param);
// Sends kMsgDestroy to the window and its children, then removes them.
bool destroy_window(WindowId window);
bool is_window(WindowId window);

void set_title(WindowId window, const char* title);
std::string title(WindowId window);
void show_window(WindowId window, bool show);
bool is_visible(WindowId window);
void bring_to_front(WindowId window);
void enable_close(WindowId window, bool on);  // the Close entry of the system menu
bool close_enabled(WindowId window);

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
};
Rect client_rect(WindowId window);  // 0, 0, width, height
Rect window_rect(WindowId window);  // outer rectangle on the screen

WindowId parent(WindowId window);
std::vector<WindowId> children(WindowId window);

// Marks the whole client area for repainting: a kMsgPaint is generated the
// next time the queue is empty.
void invalidate(WindowId window);
void validate(WindowId window);

// Scroll bars: range and position of the horizontal (bar 0) or vertical bar.
void set_scroll_range(WindowId window, int bar, int minimum, int maximum);
void scroll_range(WindowId window, int bar, int* minimum, int* maximum);
void set_scroll_pos(WindowId window, int bar, int position);
int scroll_pos(WindowId window, int bar);

// ------------------------------------------------------------ message queue

// Waits for the next message of the calling thread. Returns false for
// kMsgQuit, and in headless mode when the queue is empty: a wait there ends
// at once, with a kMsgQuit whose wparam is kQuitNothingPending.
bool get_message(Message* out);
// Takes (remove) or looks at the next message without waiting.
bool peek_message(Message* out, bool remove);
// True when an input or paint message is waiting.
bool input_pending();
std::intptr_t dispatch_message(const Message& msg);
bool post_message(WindowId window, int code, WParam wparam, LParam lparam);
void post_quit(int exit_code);
// Calls the window procedure at once, on the calling thread.
std::intptr_t send_message(WindowId window, int code, WParam wparam, LParam lparam);

// Moves every event the user has caused so far into the queue without
// waiting (headless: every injected event).
void gather_input();

// Sleeps; in headless mode returns at once and remembers the request.
void sleep_ms(int milliseconds);

// -------------------------------------------------------------------- mouse

// Mouse shapes: 1 the cross, 2 the arrow, 3 the upward arrow.
enum CursorShape : int { kCursorCross = 1, kCursorArrow = 2, kCursorUpArrow = 3 };

// The mouse position in a window's client area (it may lie outside it);
// false for an unknown window. Headless: the last position an event
// delivered or the window was given.
bool mouse_position(WindowId window, int* x, int* y);
// Moves the mouse to a position of the window's client area.
void move_mouse(WindowId window, int x, int y);
// While captured, the window receives the mouse's moves and buttons even
// outside its client area (a pointer grab).
void capture_mouse(WindowId window);
void release_mouse();
// The shape shown over a window (until its class cursor is set again);
// window_cursor tells the shape last set.
void set_window_cursor(WindowId window, int shape);
int window_cursor(WindowId window);

// ------------------------------------------------------------------ bitmaps

struct Bitmap {
  int width = 0, height = 0;
  int bits = 32;   // 32 (B G R X), 16 (5-6-5) or 8 (palette index)
  int stride = 0;  // bytes per row; rows from the top
  std::vector<std::uint8_t> data;
  std::uint32_t palette[256] = {};  // 0x00BBGGRR, for 8-bit bitmaps

  Bitmap() = default;
  Bitmap(int w, int h, int bits_per_pixel);
  std::uint8_t* row(int y) { return data.data() + static_cast<std::size_t>(y) * stride; }
  const std::uint8_t* row(int y) const { return data.data() + static_cast<std::size_t>(y) * stride; }
  // The pixel as 0x00BBGGRR; 0 outside the bitmap.
  std::uint32_t get_pixel(int x, int y) const;
};

// Colour values of bitmaps: 0x00BBGGRR, or a palette index 0x01000000 + i.
constexpr std::uint32_t rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}
constexpr bool is_palette_index(std::uint32_t colour) { return (colour >> 24) == 1; }

// The pixel word of a 16-bit bitmap (5-6-5, red high) for a colour.
constexpr std::uint16_t pack_565(std::uint32_t c) {
  const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// The entry of a palette nearest to a colour (least sum of the channels'
// differences, the first of equals).
int nearest_palette_entry(const std::uint32_t* palette, int count, std::uint32_t colour);

// Fills a bitmap with its background: a colour, or an index of the
// bitmap's palette.
void clear_bitmap(Bitmap& target, std::uint32_t colour);
// Copies a block of one bitmap into another, converting the pixels where
// the formats differ; cut to both bitmaps.
void copy_block(Bitmap& target, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy);

// Shows a block of a bitmap in a window's client area (the presenter's
// copy of the backing store to the screen).
void present(WindowId window, const Bitmap& bitmap, int dest_x, int dest_y, int width, int height,
             int src_x, int src_y);

// ---------------------------------------------------------------- presenter

enum class PresenterKind { kHeadless, kX11 };

// Chooses the presenter: headless when asked for (by set_headless, else by
// a non-empty environment variable VELKOR_HEADLESS other than "0"), or when
// no display can be opened. set_headless(false) asks for a display even
// where the environment says headless.
void set_headless(bool on);
PresenterKind presenter_kind();
// True the first time it is asked after a display was wanted (no headless
// mode asked for) and none could be opened, so that the windows live in
// memory only; false ever after in this thread and in every other case.
bool display_missing_once();

// Headless mode only: the metrics windows are sized with, events that the
// next waits receive, and what has been shown.
void headless_set_metrics(const Metrics& m);
void headless_inject(WindowId window, int code, WParam wparam, LParam lparam);
// The client area as last presented (background colour before any present).
const Bitmap* headless_screen(WindowId window);
int headless_last_sleep();
// Injected events not yet delivered.
int headless_pending();
// Removes every window, class and message (between tests).
void headless_reset();

}  // namespace vk::platform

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
#include <memory>
#include <string>
#include <vector>

namespace vk::platform {

struct Bitmap;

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
  kMsgCommand,        // wparam: command or control identifier | notification << 16; lparam: the control
  kMsgTimer,
  kMsgQuit,           // wparam: exit code
  // The messages of child windows and controls. Text is UTF-8 throughout.
  kMsgSetFocus,       // the window got the keyboard focus; wparam: the window that lost it
  kMsgKillFocus,      // the window lost it; wparam: the window that gets it
  kMsgSetText,        // lparam: const char* (UTF-8); the default handling sets the title
  kMsgGetText,        // lparam: std::string* receiving the text; result: its length in bytes
  kMsgGetTextLength,  // result: the length of the text in bytes
  kMsgSetFont,        // wparam: a font of the widget controls (controls.h), 0 the standard one; lparam: redraw
  kMsgGetFont,
  kMsgEnable,         // sent after the window was enabled (wparam 1) or disabled (0)
  kMsgShowWindow,     // sent after the window was shown (wparam 1) or hidden (0)
  kMsgKeyUp,          // wparam: key code; lparam: modifiers (kKeyMod*)
  kMsgMouseWheel,     // wparam: delta << 16 (120 a notch, positive away from the user); lparam: x | y << 16
  kMsgParentNotify,   // to the ancestors of a child pressed: wparam the button message, lparam x | y << 16
  kMsgCaptureChanged, // the window lost the mouse capture; lparam: the window that has it now
  kMsgDrawItem,       // to an owner-drawn control's parent; lparam: const DrawItem* (controls.h)
  kMsgCtlColorEdit,   // to a control's parent before it paints: wparam ControlColours* (controls.h),
  kMsgCtlColorListBox,//   lparam the control; a nonzero result means the parent set the colours
  kMsgCtlColorButton,
  kMsgCtlColorScrollBar,
  kMsgCtlColorStatic,
  kMsgControlFirst = 0x200,  // the controls' own messages (controls.h) lie from here to kMsgUser
  kMsgUser = 0x400,
};

enum SizeKind : int { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// Key codes of kMsgKeyDown and kMsgKeyUp: these, and for letters and digits
// the upper-case character. kMsgChar carries the character typed as a
// Unicode code point (8 Backspace, 9 Tab, 13 Enter, 27 Escape among them).
enum KeyCode : int {
  kKeyBack = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyShift = 16,
  kKeyControl = 17,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
  kKeyF4 = 115,
};

// The modifiers held with a key: the lparam of kMsgKeyDown and kMsgKeyUp.
enum KeyModifier : int { kKeyModShift = 1, kKeyModControl = 2, kKeyModAlt = 4 };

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
// A command's wparam: identifier in the low word, notification in the high.
constexpr WParam make_command(int id, int notification) {
  return static_cast<WParam>((static_cast<std::uint32_t>(notification & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(id & 0xFFFF));
}
constexpr int command_id(WParam v) { return static_cast<int>(v & 0xFFFF); }
constexpr int command_code(WParam v) { return static_cast<int>((v >> 16) & 0xFFFF); }

constexpr WParam kQuitNothingPending = -1;

struct Message {
  WindowId window;
  int code;
  WParam wparam;
  LParam lparam;
};

using WindowProc = std::intptr_t (*)(WindowId window, int code, WParam wparam, LParam lparam);

// The default handling: close destroys the window; kMsgSetText and
// kMsgGetText set and read the title; the wheel goes on to the parent;
// everything else is ignored.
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

// Style bits of windows; the low 16 bits are the window layer's, the high
// 16 bits belong to the window's class (the controls' kinds, controls.h).
enum WindowStyle : std::uint32_t {
  kStyleOverlapped = 1,  // frame, caption, system menu
  kStylePopup = 2,       // neither frame nor caption
  kStyleChild = 4,       // inside its parent's client area
  kStyleVisible = 8,
  kStyleDisabled = 0x10,  // takes no mouse or keyboard input
  kStyleTabStop = 0x20,   // Tab moves the focus to it
  kStyleGroup = 0x40,     // starts a group (radio buttons, arrow keys)
  kStyleBorder = 0x80,    // a thin border inside the window
  kStyleHScroll = 0x100,  // a horizontal scroll bar
  kStyleVScroll = 0x200,  // a vertical scroll bar
  kStyleClassMask = 0xFFFF0000u,
};

// Sizes of the screen and of window decorations.
struct Metrics {
  int screen_width, screen_height;
  int bits_per_pixel;
  int frame_width, frame_height;  // one border of a sizeable frame
  int caption_height;
  // The rows of a menu bar between the caption and the client area (drawn
  // by the library on every presenter, so not 0 on X11, where the window
  // manager draws frame and caption and both are 0).
  int menu_height = 20;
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
// The system menu and the minimize and maximize boxes of a top-level
// window, each on or off (all on at first).
enum WindowBox : int { kWindowSystemMenu = 1, kWindowMinimize = 2, kWindowMaximize = 4 };
void set_window_box(WindowId window, int box, bool on);
int window_boxes(WindowId window);

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
};
Rect client_rect(WindowId window);  // 0, 0, width, height
Rect window_rect(WindowId window);  // outer rectangle on the screen

WindowId parent(WindowId window);
std::vector<WindowId> children(WindowId window);  // in the order they were made

// ----------------------------------------------------------- child windows

// Creates a child window (kStyleChild is added) at x, y of its parent's
// client area with a control identifier; the procedure receives kMsgCreate
// before this returns. 0 when the class or the parent is unknown.
WindowId create_child(const char* cls, const char* text, std::uint32_t style, int x, int y, int width,
                      int height, WindowId parent, int control_id, void* param);
int control_id(WindowId window);  // 0 for an unknown window
WindowId child_by_id(WindowId parent, int control_id);
// The top-level window that shows a window (the window itself when it is one).
WindowId top_level(WindowId window);
std::uint32_t window_style(WindowId window);
void set_window_style(WindowId window, std::uint32_t style);
const char* window_class(WindowId window);  // "" for an unknown window

// Moves and sizes a window: a child in its parent's client area, a
// top-level window on the screen with its outer size. The window is
// repainted (with its parent's area it uncovers) when repaint is set.
void move_window(WindowId window, int x, int y, int width, int height, bool repaint);

// Replaces the window procedure of one window (subclassing) and returns the
// one it had; the replacement passes what it does not take to the old one.
WindowProc set_window_proc(WindowId window, WindowProc proc);

// A record owned by the window and released with it (a control's state).
void set_window_data(WindowId window, std::shared_ptr<void> data);
void* window_data(WindowId window);

// Enabling (kMsgEnable follows a change); input to a disabled window, or to
// a window inside a disabled top-level window, is dropped.
void enable_window(WindowId window, bool on);
bool is_enabled(WindowId window);

// The keyboard focus of the calling thread: the window that receives
// kMsgKeyDown, kMsgKeyUp and kMsgChar. set_focus sends kMsgKillFocus to the
// window losing it and kMsgSetFocus to the one gaining it, and returns the
// window that had it.
WindowId set_focus(WindowId window);
WindowId focus_window();

// The deepest visible, enabled-or-not child of a window whose rectangle holds
// the point (client pixels of window); the window itself when none does.
WindowId window_from_point(WindowId window, int x, int y);
// Converts a point between the client areas of two windows (0: the screen).
void map_point(WindowId from, WindowId to, int* x, int* y);

// ----------------------------------------------------------------- painting

// Where a window paints: the composed client area of its top-level window
// (32 bits), the window's client origin in it and the part of it the window
// may draw on (its rectangle cut to every ancestor's client area).
struct PaintTarget {
  Bitmap* bitmap = nullptr;
  int origin_x = 0, origin_y = 0;
  Rect clip{0, 0, 0, 0};  // in bitmap pixels; right and bottom exclusive
};

// Starts painting a window: validates it and fills its clip with the
// window's background colour when erase is set. False when it cannot be
// painted (hidden, unknown, or inside a hidden window).
bool begin_paint(WindowId window, PaintTarget* out, bool erase);
// Shows what was painted (the window's clip of the composed area).
void end_paint(WindowId window);
// Paints at once what is marked for painting in a window and its children.
void update_window(WindowId window);
// Sets a window's background colour (the class's until then).
void set_background(WindowId window, std::uint32_t colour);

// A strip of rows above the client area of a top-level window, inside its
// outer size (the menu bar). A child window with negative y lies in it.
void set_nonclient_top(WindowId window, int height);
int nonclient_top(WindowId window);

// A short sound (the refusal of a key); headless: counted only.
void beep();

// A record kept under a name with the calling thread's windows (what the
// controls share, such as their standard font); released by headless_reset.
std::shared_ptr<void> thread_resource(const char* name);
void set_thread_resource(const char* name, std::shared_ptr<void> value);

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
// outside its client area (a pointer grab), in its own client pixels.
// Otherwise mouse events go to the deepest child under the pointer.
void capture_mouse(WindowId window);
void release_mouse();
WindowId capture_window();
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
// An event as the presenter would deliver it: mouse events in the client
// pixels of the top-level window given (y below 0 in its menu bar strip),
// routed to the child under the point or to the window holding the capture;
// keys go to the window with the focus. Window 0 stands for the active
// window: the newest visible top-level window (a message box, a dropped
// list) for the mouse, the focus for keys.
void headless_inject(WindowId window, int code, WParam wparam, LParam lparam);
// The client area as last presented (background colour before any present),
// composed of the window's children; for a child window, its top-level
// window's.
const Bitmap* headless_screen(WindowId window);
int headless_beeps();
int headless_last_sleep();
// Injected events not yet delivered.
int headless_pending();
// Removes every window, class and message (between tests).
void headless_reset();

}  // namespace vk::platform

// window_presenter.h: what the window layer keeps of each window, and the
// interface of the presenters that put windows on a screen (X11) or keep
// them in memory (headless). Internal to platform/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window.h"

namespace vk::platform {

struct Win {
  WindowId id = 0;
  std::string cls;
  WindowProc proc = nullptr;
  std::string title;
  std::uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;  // outer rectangle on the screen
  int client_width = 0, client_height = 0;
  WindowId parent = 0;
  int child_count = 0;  // windows whose parent this is
  int control_id = 0;
  int nonclient_top = 0;  // top-level: rows of the menu bar above the client area
  bool visible = false;
  bool enabled = true;
  bool close_enabled = true;
  int boxes = 7;  // kWindowSystemMenu | kWindowMinimize | kWindowMaximize
  bool needs_paint = false;
  bool destroying = false;
  int scroll_min[2] = {0, 0}, scroll_max[2] = {0, 0}, scroll_pos[2] = {0, 0};
  std::shared_ptr<void> data;  // set_window_data
  std::uint32_t background = 0;
  std::uintptr_t native = 0;  // the presenter's own handle
  int mouse_x = 0, mouse_y = 0;  // headless: the mouse in client pixels
  int cursor = 0;                // the shape shown over the window
  // Top-level windows: the composed image of the menu strip and the client
  // area below it, into which the window and its children paint; the
  // presenters show it.
  Bitmap screen;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual PresenterKind kind() const = 0;
  virtual Metrics metrics() = 0;
  // Top-level windows only; children live inside their parent's image.
  virtual bool create(Win& w) = 0;
  virtual void destroy(Win& w) = 0;
  virtual void set_title(Win& w) = 0;
  virtual void set_boxes(Win&) {}  // the window's boxes (Win::boxes); no frame, nothing to do
  virtual void show(Win& w, bool on) = 0;
  virtual void raise(Win& w) = 0;
  // The window moved or changed its size (client area and strip).
  virtual void move(Win& w) = 0;
  // Shows a block of the window's composed image (w.screen).
  virtual void show_area(Win& w, int x, int y, int width, int height) = 0;
  // The screen position of the composed image's top left corner.
  virtual void screen_origin(Win& w, int* x, int* y) = 0;
  virtual void bell() = 0;
  // Turns waiting native events into messages of the queue. With block,
  // waits until at least one arrives. Returns false when nothing can arrive
  // (headless: a wait ends at once).
  virtual bool pump(bool block) = 0;
  virtual void sleep(int milliseconds) = 0;
  // The mouse over a top-level window: its position (client pixels), moving
  // it, the pointer grab and the shape shown.
  virtual bool mouse(Win& w, int* x, int* y) = 0;
  virtual void move_mouse(Win& w, int x, int y) = 0;
  virtual void capture(Win* w) = 0;  // null: release
  virtual void set_cursor(Win& w, int shape) = 0;
  // Every event caused so far into the queue, without waiting.
  virtual void gather() = 0;
};

// The presenter of the calling thread, chosen on first use.
Presenter& current_presenter();

// The window table of the calling thread (null for an unknown id).
Win* find_window(WindowId id);
// The top-level window with this presenter handle, or null.
Win* find_native(std::uintptr_t native);
// Queues a message from a presenter's event. Mouse events (in the client
// pixels of the top-level window given, y below 0 in its menu strip) go to
// the window holding the capture or to the child under the point; keys to
// the focus; window 0 is the active window.
void queue_event(WindowId window, int code, WParam wparam, LParam lparam);
// The window's composed image takes its new client size (kept content,
// background elsewhere, everything marked for painting).
void resize_surface(Win& w);
// The active window: the top-level window holding the capture, else the
// newest visible top-level window; null when there is none.
Win* active_window();
// Client size from the outer size and the style, and the reverse.
void client_from_outer(const Metrics& m, std::uint32_t style, int w, int h, int* cw, int* ch);

std::unique_ptr<Presenter> make_headless_presenter();
// Null when no display can be opened, libX11 cannot be loaded, or the
// library was built without X11.
std::unique_ptr<Presenter> make_x11_presenter();
// The same with libX11 loaded under the given name.
std::unique_ptr<Presenter> make_x11_presenter_from(const char* library);

}  // namespace vk::platform

// window.cpp: window classes, the window tree and the message queue of the
// calling thread. Windows, classes and the queue belong to the thread that
// made them; a presenter of the same thread shows them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "platform/open_regular.h"
#include "platform/window.h"
#include "platform/window_presenter.h"

namespace vk::platform {

namespace {

struct ClassEntry {
  std::string name;
  WindowProc proc;
  std::uint32_t background;
  int cursor;
  std::string icon_file;
};

struct WindowSystem {
  std::unique_ptr<Presenter> presenter;
  int choice = -1;  // -1 by the environment, 0 a display when one opens, 1 headless
  std::vector<ClassEntry> classes;
  std::map<WindowId, std::unique_ptr<Win>> windows;
  std::deque<Message> queue;
  WindowId next_id = 1;
  bool quit_posted = false;
  int quit_code = 0;
  int display_missing = 0;  // 1 a display was asked for and none opened; 2 told
};

// The window system of the calling thread: windows, like their messages,
// belong to the thread that creates them.
WindowSystem& sys() {
  thread_local WindowSystem s;
  return s;
}

}  // namespace

Presenter& current_presenter() {
  WindowSystem& s = sys();
  if (!s.presenter) {
    const char* env = std::getenv("VELKOR_HEADLESS");
    const bool headless = s.choice == 1 || (s.choice == -1 && env && *env && std::strcmp(env, "0") != 0);
    if (!headless) s.presenter = make_x11_presenter();
    if (!headless && !s.presenter && s.display_missing == 0) s.display_missing = 1;
    if (!s.presenter) s.presenter = make_headless_presenter();
  }
  return *s.presenter;
}

namespace {

Presenter& presenter() { return current_presenter(); }

ClassEntry* find_class(const char* name) {
  if (!name) return nullptr;
  for (ClassEntry& c : sys().classes)
    if (c.name == name) return &c;
  return nullptr;
}

bool is_input(int code) {
  return code == kMsgKeyDown || code == kMsgChar || code == kMsgMouseMove || code == kMsgLButtonDown ||
         code == kMsgLButtonUp || code == kMsgRButtonDown || code == kMsgRButtonUp || code == kMsgPaint;
}

// A paint message for the first window that needs one.
bool take_paint(Message* out, bool remove) {
  for (auto& [id, w] : sys().windows) {
    if (w->needs_paint && w->visible) {
      if (remove) w->needs_paint = false;
      *out = {id, kMsgPaint, 0, 0};
      return true;
    }
  }
  return false;
}

}  // namespace

Win* find_window(WindowId id) {
  auto& ws = sys().windows;
  auto it = ws.find(id);
  return it == ws.end() ? nullptr : it->second.get();
}

Win* find_native(std::uintptr_t native) {
  for (auto& [id, w] : sys().windows)
    if (w->native == native && !(w->style & kStyleChild)) return w.get();
  return nullptr;
}

void queue_event(WindowId window, int code, WParam wparam, LParam lparam) {
  sys().queue.push_back({window, code, wparam, lparam});
}

void client_from_outer(const Metrics& m, std::uint32_t style, int w, int h, int* cw, int* ch) {
  if (style & kStyleOverlapped) {
    w -= 2 * m.frame_width;
    h -= 2 * m.frame_height + m.caption_height;
  }
  *cw = std::max(w, 0);
  *ch = std::max(h, 0);
}

std::intptr_t default_proc(WindowId window, int code, WParam, LParam) {
  if (code == kMsgClose) destroy_window(window);
  return 0;
}

// ----------------------------------------------------------------- classes

bool register_class(const WindowClass& cls) {
  if (!cls.name || !cls.proc || find_class(cls.name)) return false;
  sys().classes.push_back({cls.name, cls.proc, cls.background, cls.cursor, {}});
  return true;
}

bool unregister_class(const char* name) {
  auto& cs = sys().classes;
  for (const auto& [id, w] : sys().windows)
    if (w->cls == name) return false;  // still in use
  auto it = std::find_if(cs.begin(), cs.end(), [&](const ClassEntry& c) { return c.name == name; });
  if (it == cs.end()) return false;
  cs.erase(it);
  return true;
}

bool class_registered(const char* name) { return find_class(name) != nullptr; }

void set_class_cursor(const char* name, int cursor) {
  ClassEntry* c = find_class(name);
  if (!c) return;
  c->cursor = cursor;
  std::vector<WindowId> shown;
  for (const auto& [id, w] : sys().windows)
    if (w->cls == c->name) shown.push_back(id);
  for (WindowId id : shown) set_window_cursor(id, cursor);
}

bool set_class_icon(const char* name, const char* file) {
  ClassEntry* c = find_class(name);
  if (!c || !file) return false;
  // An icon must be a readable ICO or BMP file: check its signature.
  std::FILE* f = open_regular(file, "rb");
  if (!f) return false;
  unsigned char head[4] = {};
  const std::size_t got = std::fread(head, 1, 4, f);
  std::fclose(f);
  const bool ico = got == 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
  const bool bmp = got >= 2 && head[0] == 'B' && head[1] == 'M';
  if (!ico && !bmp) return false;
  c->icon_file = file;
  return true;
}

// ----------------------------------------------------------------- windows

Metrics metrics() { return presenter().metrics(); }

WindowId create_window(const char* cls, const char* title, std::uint32_t style, int x, int y,
                       int outer_width, int outer_height, WindowId parent_id, void* param) {
  ClassEntry* c = find_class(cls);
  if (!c) return 0;
  WindowSystem& s = sys();
  if (parent_id && !find_window(parent_id)) return 0;
  auto w = std::make_unique<Win>();
  w->id = s.next_id++;
  w->cls = c->name;
  w->proc = c->proc;
  w->title = title ? title : "";
  w->style = style;
  w->x = x;
  w->y = y;
  w->width = std::clamp(outer_width, 0, 32767);
  w->height = std::clamp(outer_height, 0, 32767);
  w->parent = parent_id;
  w->background = c->background;
  client_from_outer(presenter().metrics(), style, w->width, w->height, &w->client_width, &w->client_height);
  Win* raw = w.get();
  s.windows[raw->id] = std::move(w);
  if (!(style & kStyleChild) && !presenter().create(*raw)) {
    s.windows.erase(raw->id);
    return 0;
  }
  const WindowId id = raw->id;
  send_message(id, kMsgCreate, 0, reinterpret_cast<LParam>(param));
  if (Win* again = find_window(id); again && (style & kStyleVisible)) show_window(id, true);
  return find_window(id) ? id : 0;
}

bool destroy_window(WindowId id) {
  Win* w = find_window(id);
  if (!w || w->destroying) return false;
  w->destroying = true;
  for (WindowId child : children(id)) destroy_window(child);
  send_message(id, kMsgDestroy, 0, 0);
  if ((w = find_window(id)) == nullptr) return true;
  if (!(w->style & kStyleChild)) presenter().destroy(*w);
  WindowSystem& s = sys();
  s.windows.erase(id);
  std::erase_if(s.queue, [id](const Message& m) { return m.window == id; });
  return true;
}

bool is_window(WindowId id) { return find_window(id) != nullptr; }

void set_title(WindowId id, const char* text) {
  if (Win* w = find_window(id)) {
    w->title = text ? text : "";
    if (!(w->style & kStyleChild)) presenter().set_title(*w);
  }
}

std::string title(WindowId id) {
  Win* w = find_window(id);
  return w ? w->title : std::string();
}

void show_window(WindowId id, bool show) {
  Win* w = find_window(id);
  if (!w || w->visible == show) return;
  w->visible = show;
  if (!(w->style & kStyleChild)) presenter().show(*w, show);
  if (show) w->needs_paint = true;
}

bool is_visible(WindowId id) {
  Win* w = find_window(id);
  return w && w->visible;
}

void bring_to_front(WindowId id) {
  if (Win* w = find_window(id); w && !(w->style & kStyleChild)) presenter().raise(*w);
}

void enable_close(WindowId id, bool on) {
  if (Win* w = find_window(id)) w->close_enabled = on;
}

bool close_enabled(WindowId id) {
  Win* w = find_window(id);
  return w && w->close_enabled;
}

Rect client_rect(WindowId id) {
  Win* w = find_window(id);
  return w ? Rect{0, 0, w->client_width, w->client_height} : Rect{0, 0, 0, 0};
}

Rect window_rect(WindowId id) {
  Win* w = find_window(id);
  return w ? Rect{w->x, w->y, w->x + w->width, w->y + w->height} : Rect{0, 0, 0, 0};
}

WindowId parent(WindowId id) {
  Win* w = find_window(id);
  return w ? w->parent : 0;
}

std::vector<WindowId> children(WindowId id) {
  std::vector<WindowId> out;
  for (const auto& [cid, w] : sys().windows)
    if (w->parent == id) out.push_back(cid);
  return out;
}

void invalidate(WindowId id) {
  if (Win* w = find_window(id)) w->needs_paint = true;
}

void validate(WindowId id) {
  if (Win* w = find_window(id)) w->needs_paint = false;
}

void set_scroll_range(WindowId id, int bar, int minimum, int maximum) {
  Win* w = find_window(id);
  if (!w || bar < 0 || bar > 1) return;
  w->scroll_min[bar] = minimum;
  w->scroll_max[bar] = std::max(minimum, maximum);
  w->scroll_pos[bar] = std::clamp(w->scroll_pos[bar], w->scroll_min[bar], w->scroll_max[bar]);
}

void scroll_range(WindowId id, int bar, int* minimum, int* maximum) {
  Win* w = find_window(id);
  const bool ok = w && bar >= 0 && bar <= 1;
  *minimum = ok ? w->scroll_min[bar] : 0;
  *maximum = ok ? w->scroll_max[bar] : 0;
}

void set_scroll_pos(WindowId id, int bar, int position) {
  Win* w = find_window(id);
  if (!w || bar < 0 || bar > 1) return;
  w->scroll_pos[bar] = std::clamp(position, w->scroll_min[bar], w->scroll_max[bar]);
}

int scroll_pos(WindowId id, int bar) {
  Win* w = find_window(id);
  return w && bar >= 0 && bar <= 1 ? w->scroll_pos[bar] : 0;
}

// ------------------------------------------------------------ message queue

bool get_message(Message* out) {
  WindowSystem& s = sys();
  for (;;) {
    if (!s.queue.empty()) {
      *out = s.queue.front();
      s.queue.pop_front();
      return out->code != kMsgQuit;
    }
    if (s.quit_posted) {
      s.quit_posted = false;
      *out = {0, kMsgQuit, s.quit_code, 0};
      return false;
    }
    if (take_paint(out, true)) return true;
    if (!presenter().pump(true)) {
      if (!s.queue.empty() || s.quit_posted) continue;
      *out = {0, kMsgQuit, kQuitNothingPending, 0};
      return false;
    }
  }
}

bool peek_message(Message* out, bool remove) {
  WindowSystem& s = sys();
  presenter().pump(false);
  if (!s.queue.empty()) {
    *out = s.queue.front();
    if (remove) s.queue.pop_front();
    return true;
  }
  if (s.quit_posted) {
    *out = {0, kMsgQuit, s.quit_code, 0};
    if (remove) s.quit_posted = false;
    return true;
  }
  return take_paint(out, remove);
}

bool input_pending() {
  WindowSystem& s = sys();
  presenter().pump(false);
  for (const Message& m : s.queue)
    if (is_input(m.code)) return true;
  for (const auto& [id, w] : s.windows)
    if (w->needs_paint && w->visible) return true;
  return false;
}

std::intptr_t dispatch_message(const Message& msg) {
  Win* w = find_window(msg.window);
  if (!w || !w->proc) return 0;
  return w->proc(msg.window, msg.code, msg.wparam, msg.lparam);
}

bool post_message(WindowId window, int code, WParam wparam, LParam lparam) {
  if (window && !find_window(window)) return false;
  queue_event(window, code, wparam, lparam);
  return true;
}

void post_quit(int exit_code) {
  sys().quit_posted = true;
  sys().quit_code = exit_code;
}

std::intptr_t send_message(WindowId window, int code, WParam wparam, LParam lparam) {
  Win* w = find_window(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, code, wparam, lparam);
}

void gather_input() { presenter().gather(); }

void sleep_ms(int milliseconds) { presenter().sleep(std::max(milliseconds, 0)); }

// -------------------------------------------------------------------- mouse

namespace {

// The top-level window that shows a window, and the window's offset in it.
Win* top_level(WindowId id, int* dx, int* dy) {
  *dx = *dy = 0;
  Win* w = find_window(id);
  while (w && (w->style & kStyleChild)) {
    *dx += w->x;
    *dy += w->y;
    w = find_window(w->parent);
  }
  return w;
}

}  // namespace

bool mouse_position(WindowId window, int* x, int* y) {
  int dx, dy;
  Win* top = top_level(window, &dx, &dy);
  if (!top || !presenter().mouse(*top, x, y)) return false;
  *x -= dx;
  *y -= dy;
  return true;
}

void move_mouse(WindowId window, int x, int y) {
  int dx, dy;
  if (Win* top = top_level(window, &dx, &dy)) presenter().move_mouse(*top, x + dx, y + dy);
}

void capture_mouse(WindowId window) {
  int dx, dy;
  if (Win* top = top_level(window, &dx, &dy)) presenter().capture(top);
}

void release_mouse() { presenter().capture(nullptr); }

void set_window_cursor(WindowId window, int shape) {
  Win* w = find_window(window);
  if (!w || shape < kCursorCross || shape > kCursorUpArrow) return;
  w->cursor = shape;
  int dx, dy;
  if (Win* top = top_level(window, &dx, &dy)) presenter().set_cursor(*top, shape);
}

int window_cursor(WindowId window) {
  Win* w = find_window(window);
  return w ? w->cursor : 0;
}

void present(WindowId window, const Bitmap& bitmap, int dest_x, int dest_y, int width, int height,
             int src_x, int src_y) {
  Win* w = find_window(window);
  if (!w || width <= 0 || height <= 0) return;
  // A child window shows inside its top-level ancestor.
  while (w->style & kStyleChild) {
    dest_x += w->x;
    dest_y += w->y;
    Win* p = find_window(w->parent);
    if (!p) return;
    w = p;
  }
  presenter().present(*w, bitmap, dest_x, dest_y, width, height, src_x, src_y);
}

// ---------------------------------------------------------------- presenter

void set_headless(bool on) {
  WindowSystem& s = sys();
  const int choice = on ? 1 : 0;
  if (s.choice == choice && s.presenter) return;
  s.choice = choice;
  if (s.windows.empty()) s.presenter.reset();
}

PresenterKind presenter_kind() { return presenter().kind(); }

bool display_missing_once() {
  WindowSystem& s = sys();
  presenter();
  if (s.display_missing != 1) return false;
  s.display_missing = 2;
  return true;
}

void headless_reset() {
  WindowSystem& s = sys();
  s.windows.clear();
  s.classes.clear();
  s.queue.clear();
  s.quit_posted = false;
  s.presenter.reset();
}

}  // namespace vk::platform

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

// Classes live by value in a vector and are found by name. Each window copies the name, procedure
// and background when it is made, so it never points back into this entry.
struct ClassEntry {
  std::string name;
  WindowProc proc;
  std::uint32_t background;
  int cursor;
  std::string icon_file;
};

// All state of one thread's windows. The map is ordered by id and ids only grow, so a walk forward
// visits windows in creation order and a walk backward meets the newest first; painting order and
// hit testing rely on this. The rest of the code names windows by id and looks them up again,
// since a window procedure may destroy them at any call.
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
  WindowId focus = 0;       // the window that receives the keys
  WindowId capture = 0;     // the window that receives the mouse
  std::map<std::string, std::shared_ptr<void>> resources;
};

// The window system of the calling thread: windows, like their messages,
// belong to the thread that creates them.
WindowSystem& sys() {
  // Built on the thread's first call and destroyed when the thread ends, so nothing here needs a
  // lock, and an id from one thread means nothing in another.
  thread_local WindowSystem s;
  return s;
}

}  // namespace

// The presenter is made on first use, not at start, so set_headless can still choose it
// beforehand. With no choice made, VELKOR_HEADLESS set to "1" gives headless, while "0", an empty
// value or no variable tries X11 first. If no display opens, the headless presenter takes over, so
// the reference returned is always valid.
Presenter& current_presenter() {
  WindowSystem& s = sys();
  if (!s.presenter) {
    const char* env = std::getenv("VELKOR_HEADLESS");
    const bool headless = s.choice == 1 || (s.choice == -1 && env && *env && std::strcmp(env, "0") != 0);
    if (!headless) s.presenter = make_x11_presenter();
    // Moves from 0 to 1 only, so a notice already given (2) is not armed again when a later
    // presenter finds no display either.
    if (!headless && !s.presenter && s.display_missing == 0) s.display_missing = 1;
    if (!s.presenter) s.presenter = make_headless_presenter();
  }
  return *s.presenter;
}

namespace {

Presenter& presenter() { return current_presenter(); }

bool paint_target(WindowId window, PaintTarget* out, bool only_shown);

// The pointer leads into the class vector: registering or unregistering a class may move the
// entries, so use it at once and do not keep it.
ClassEntry* find_class(const char* name) {
  if (!name) return nullptr;
  for (ClassEntry& c : sys().classes)
    if (c.name == name) return &c;
  return nullptr;
}

// The range test needs the message codes from mouse move to right button up to be consecutive; the
// wheel lies outside and is tested on its own.
bool is_mouse(int code) {
  return (code >= kMsgMouseMove && code <= kMsgRButtonUp) || code == kMsgMouseWheel;
}

bool is_key(int code) { return code == kMsgKeyDown || code == kMsgKeyUp || code == kMsgChar; }

// True when the window and all its ancestors are shown.
bool shown(const Win* w) {
  // The walk ends at the first window without the child style, so a hidden owner does not hide a
  // top-level window. A chain that breaks before reaching one counts as not shown.
  while (w) {
    if (!w->visible) return false;
    if (!(w->style & kStyleChild)) return true;
    w = find_window(w->parent);
  }
  return false;
}

// True when the window and all its ancestors take input.
bool takes_input(const Win* w) {
  // The same walk as in shown: a disabled ancestor blocks its children, but the owner of a
  // top-level window is not asked.
  while (w) {
    if (!w->enabled) return false;
    if (!(w->style & kStyleChild)) return true;
    w = find_window(w->parent);
  }
  return false;
}

bool is_input(int code) {
  return code == kMsgKeyDown || code == kMsgKeyUp || code == kMsgChar || is_mouse(code) || code == kMsgPaint;
}

// A paint message for the first window that needs one.
bool take_paint(Message* out, bool remove) {
  // Lowest id first: a parent exists before its children, so it is painted before them and does
  // not cover what they drew.
  for (auto& [id, w] : sys().windows) {
    if (w->needs_paint && shown(w.get())) {
      // Cleared when the message is handed out, not when it is handled, so a procedure that
      // ignores it is not sent the same paint for ever. A mere peek leaves the mark.
      if (remove) w->needs_paint = false;
      *out = {id, kMsgPaint, 0, 0};
      return true;
    }
  }
  return false;
}

}  // namespace

// The pointer is borrowed from the window map and ends with the window. After any send_message the
// window may be gone, so callers look it up again by id.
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

// The window that gets input addressed to window 0: the top-level window of the mouse capture if
// there is one, else the visible top-level window with the highest id, the newest. Null when none
// is visible.
Win* active_window() {
  WindowSystem& s = sys();
  if (s.capture) {
    if (Win* w = find_window(top_level(s.capture))) return w;
  }
  for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it)
    if (!(it->second->style & kStyleChild) && it->second->visible) return it->second.get();
  return nullptr;
}

// The one entrance to the queue, for presenter events and post_message alike. It chooses the final
// receiver while queueing, so a later change of focus or capture does not redirect what already
// waits. Keys and mouse messages may be dropped here without a sign; other codes are queued as
// they come.
void queue_event(WindowId window, int code, WParam wparam, LParam lparam) {
  WindowSystem& s = sys();
  if (is_key(code)) {
    // Keys go to the focus when it lies in the window (or for window 0).
    WindowId target = window;
    // A focus in another top-level window does not steal keys meant for this one; they then go to
    // the named window itself.
    if (s.focus && find_window(s.focus) && (!window || top_level(s.focus) == window)) target = s.focus;
    if (!target) {
      Win* a = active_window();
      target = a ? a->id : 0;
    }
    Win* w = find_window(target);
    if (!w || !takes_input(w)) return;
    s.queue.push_back({target, code, wparam, lparam});
    return;
  }
  if (!is_mouse(code)) {
    s.queue.push_back({window, code, wparam, lparam});
    return;
  }
  Win* top = window ? find_window(window) : active_window();
  if (!top) return;
  // Mouse positions come in relative to the client area of the window named, and leave relative to
  // the one that receives them.
  int x = low_word(lparam), y = high_word(lparam);
  WindowId target = 0;
  // A capture takes the event wherever the pointer is, with no hit test and no check for disabled
  // windows.
  if (s.capture && find_window(s.capture)) {
    target = s.capture;
    map_point(top->id, target, &x, &y);
  } else {
    if (!takes_input(top)) return;
    target = window_from_point(top->id, x, y);
    map_point(top->id, target, &x, &y);
    // The top window passed the same test above, but the child under the pointer, or a parent
    // between them, may be disabled on its own.
    if (!takes_input(find_window(target))) return;
    if (code == kMsgLButtonDown || code == kMsgRButtonDown) {
      // Each ancestor of a pressed child hears of it first.
      for (WindowId a = parent(target); a; a = parent(a)) {
        // Each ancestor gets the press in its own coordinates, mapped from a fresh copy so that x
        // and y stay right for the target's own message below.
        int ax = x, ay = y;
        map_point(target, a, &ax, &ay);
        s.queue.push_back({a, kMsgParentNotify, code, pack_xy(ax, ay)});
        if (!(find_window(a)->style & kStyleChild)) break;
      }
    }
  }
  s.queue.push_back({target, code, wparam, pack_xy(x, y)});
}

// Gives a top-level window a new composed image after its client size or top strip changed; both
// must be set before the call. The image covers the strip and the client area together. Children
// have no image of their own, so they return at once.
void resize_surface(Win& w) {
  if (w.style & kStyleChild) return;
  Bitmap old = std::move(w.screen);
  w.screen = Bitmap(w.client_width, w.client_height + w.nonclient_top, 32);
  // The whole image is filled first, so rows and columns that the old picture does not reach show
  // the background until the repaint.
  clear_bitmap(w.screen, w.background);
  copy_block(w.screen, 0, 0, old.width, old.height, old, 0, 0);
  invalidate(w.id);
}

// Only the overlapped style has a frame and caption to take off. With a frame of 4 by 4 and a
// caption of 20, an outer 300 by 200 leaves 292 by 172. A window smaller than its frame gets a
// client size of 0, never a negative one. The strip of nonclient_top is not known here;
// move_window takes it off itself.
void client_from_outer(const Metrics& m, std::uint32_t style, int w, int h, int* cw, int* ch) {
  if (style & kStyleOverlapped) {
    w -= 2 * m.frame_width;
    h -= 2 * m.frame_height + m.caption_height;
  }
  *cw = std::max(w, 0);
  *ch = std::max(h, 0);
}

// What a window does with messages its own procedure passes on. Codes without a case are answered
// with 0.
std::intptr_t default_proc(WindowId window, int code, WParam wparam, LParam lparam) {
  switch (code) {
    case kMsgClose:
      destroy_window(window);
      return 0;
    case kMsgSetText:
      set_title(window, reinterpret_cast<const char*>(lparam));
      return 1;
    case kMsgGetText: {
      // Here lparam points to a std::string, not to a character buffer, and may be null to ask for
      // the length alone.
      const std::string t = title(window);
      if (lparam) *reinterpret_cast<std::string*>(lparam) = t;
      return static_cast<std::intptr_t>(t.size());
    }
    case kMsgGetTextLength:
      return static_cast<std::intptr_t>(title(window).size());
    case kMsgPaint: {
      // Painting nothing still shows the background.
      PaintTarget t;
      if (begin_paint(window, &t, true)) end_paint(window);
      return 0;
    }
    case kMsgMouseWheel: {
      // Unhandled, the wheel goes on to the parent.
      const WindowId p = parent(window);
      // The climb ends at the first window without the child style: the wheel does not pass from a
      // top-level window to its owner. Each step maps the point into the parent's coordinates.
      if (!p || !(window_style(window) & kStyleChild)) return 0;
      int x = low_word(lparam), y = high_word(lparam);
      map_point(window, p, &x, &y);
      return send_message(p, code, wparam, pack_xy(x, y));
    }
    default:
      return 0;
  }
}

// ----------------------------------------------------------------- classes

bool register_class(const WindowClass& cls) {
  // A name already taken is refused, so the first registration stands with its procedure and
  // colours.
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
  // The ids are gathered first, so that no walk over the window map is open while the presenter is
  // called.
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
  // An ICO file starts with the bytes 0 0 1 0, a cursor file with 0 0 2 0; both pass. BMP needs
  // just its two letters, so a file of two or three bytes is judged by those alone. A refused file
  // leaves the earlier icon name in place.
  const bool ico = got == 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
  const bool bmp = got >= 2 && head[0] == 'B' && head[1] == 'M';
  if (!ico && !bmp) return false;
  c->icon_file = file;
  return true;
}

// ----------------------------------------------------------------- windows

Metrics metrics() { return presenter().metrics(); }

namespace {

// The common path of create_window and create_child. It returns 0 for an unknown class, a parent
// that does not exist, a presenter that fails, or a window that destroyed itself while being
// created.
WindowId make_window(const char* cls, const char* title, std::uint32_t style, int x, int y, int outer_width,
                     int outer_height, WindowId parent_id, void* param, int pending_control_id) {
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
  // 32767 is the largest signed 16-bit value; client sizes later travel packed in pairs through
  // pack_xy.
  w->width = std::clamp(outer_width, 0, 32767);
  w->height = std::clamp(outer_height, 0, 32767);
  w->parent = parent_id;
  w->control_id = pending_control_id;
  w->enabled = !(style & kStyleDisabled);
  w->background = c->background;
  client_from_outer(presenter().metrics(), style, w->width, w->height, &w->client_width, &w->client_height);
  Win* raw = w.get();
  // The window enters the map before the presenter and the procedure hear of it, because both may
  // look it up by id. A failure below therefore has to take it out again.
  s.windows[raw->id] = std::move(w);
  // Counts owned top-level windows as well as children, as both name this window as parent.
  // invalidate trusts the count to skip its search, so every path that adds or removes a window
  // must keep it exact.
  if (Win* p = find_window(parent_id)) p->child_count += 1;
  if (!(style & kStyleChild)) {
    raw->screen = Bitmap(raw->client_width, raw->client_height, 32);
    clear_bitmap(raw->screen, raw->background);
    if (!presenter().create(*raw)) {
      if (Win* p = find_window(parent_id)) p->child_count -= 1;
      s.windows.erase(raw->id);
      return 0;
    }
  }
  // The id is copied because the procedure may destroy the window during kMsgCreate, after which
  // raw must not be touched.
  const WindowId id = raw->id;
  send_message(id, kMsgCreate, 0, reinterpret_cast<LParam>(param));
  // Shown only after kMsgCreate, so children made by the handler are there before the first paint.
  if (Win* again = find_window(id); again && (style & kStyleVisible)) show_window(id, true);
  return find_window(id) ? id : 0;
}

}  // namespace

WindowId create_window(const char* cls, const char* title, std::uint32_t style, int x, int y,
                       int outer_width, int outer_height, WindowId parent_id, void* param) {
  return make_window(cls, title, style, x, y, outer_width, outer_height, parent_id, param, 0);
}

WindowId create_child(const char* cls, const char* text, std::uint32_t style, int x, int y, int width,
                      int height, WindowId parent_id, int id, void* param) {
  if (!parent_id) return 0;
  return make_window(cls, text, style | kStyleChild, x, y, width, height, parent_id, param, id);
}

// Takes down the windows below first, then tells the window itself, then removes it. During
// kMsgDestroy the window can still be looked up and its data used, while its children are already
// gone. False means an unknown window or one already being destroyed.
bool destroy_window(WindowId id) {
  Win* w = find_window(id);
  if (!w || w->destroying) return false;
  // Set before any message goes out, so a handler that calls destroy_window on the same window
  // returns at once instead of recursing.
  w->destroying = true;
  for (WindowId child : children(id)) destroy_window(child);
  send_message(id, kMsgDestroy, 0, 0);
  // Handlers have run since the first lookup, so the old pointer is not trusted.
  if ((w = find_window(id)) == nullptr) return true;
  WindowSystem& s = sys();
  if (s.focus == id) s.focus = 0;
  if (s.capture == id) release_mouse();
  if (w->style & kStyleChild) {
    if (Win* p = find_window(w->parent); p && w->visible) invalidate(p->id);
  } else {
    presenter().destroy(*w);
  }
  if (Win* p = find_window(w->parent)) p->child_count -= 1;
  s.windows.erase(id);
  // Messages still waiting for the window go with it, so the loop does not hand out an id that no
  // longer exists.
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

// A call that changes nothing sends and repaints nothing. Only children are told by
// kMsgShowWindow; for top-level windows the presenter is told instead.
void show_window(WindowId id, bool show) {
  Win* w = find_window(id);
  if (!w || w->visible == show) return;
  w->visible = show;
  if (!(w->style & kStyleChild)) presenter().show(*w, show);
  if (show) {
    invalidate(id);
  } else if (w->style & kStyleChild) {
    invalidate(w->parent);  // what it covered shows again
  }
  if (w->style & kStyleChild) send_message(id, kMsgShowWindow, show ? 1 : 0, 0);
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

void set_window_box(WindowId id, int box, bool on) {
  Win* w = find_window(id);
  if (!w) return;
  w->boxes = on ? (w->boxes | box) : (w->boxes & ~box);
  if (!(w->style & kStyleChild)) presenter().set_boxes(*w);
}

int window_boxes(WindowId id) {
  Win* w = find_window(id);
  return w ? w->boxes : 0;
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

// A copy in creation order, so callers may destroy windows while they go through it. Owned
// top-level windows are included; whoever wants real children tests the style.
std::vector<WindowId> children(WindowId id) {
  std::vector<WindowId> out;
  for (const auto& [cid, w] : sys().windows)
    if (w->parent == id) out.push_back(cid);
  return out;
}

void invalidate(WindowId id) {
  // A window paints over its children: they are painted again after it.
  // One pass over the windows marks it and every descendant.
  Win* w = find_window(id);
  if (!w) return;
  w->needs_paint = true;
  // Most calls concern windows without children, and for them the search through all windows is
  // spared.
  if (w->child_count == 0) return;
  // Climbs from each window towards the root and marks it if the climb meets id. With 3 inside 2
  // inside 1, invalidating 1 marks all three, invalidating 2 marks 2 and 3.
  for (auto& [cid, w] : sys().windows)
    for (WindowId a = cid; a; a = parent(a))
      if (a == id) {
        w->needs_paint = true;
        break;
      }
}

void validate(WindowId id) {
  if (Win* w = find_window(id)) w->needs_paint = false;
}

// Bars are numbered 0 and 1; other numbers are ignored. A maximum below the minimum is raised to
// it, so the clamp always has a valid range: 10 to 5 becomes 10 to 10 and the position 10.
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
  // The order is the rule here: queued messages, then a posted quit, then paints, and only then
  // the presenter. Quitting so waits for what was queued before it, and painting waits until
  // nothing else is due, which lets several invalidations end in one paint.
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
      // The pump may have queued something or posted a quit even though it returned false; that is
      // delivered before giving up. Otherwise the loop ends with kQuitNothingPending, which
      // callers can tell from a code given to post_quit.
      if (!s.queue.empty() || s.quit_posted) continue;
      *out = {0, kMsgQuit, kQuitNothingPending, 0};
      return false;
    }
  }
}

bool peek_message(Message* out, bool remove) {
  WindowSystem& s = sys();
  // Pumped even when messages already wait, so a program that only peeks still takes in events.
  // The order after that is the one of get_message, but an empty result returns false instead of
  // waiting.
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

// Looks without taking: queue, paint marks and posted quit stay as they are, and a posted quit
// does not count as input.
bool input_pending() {
  WindowSystem& s = sys();
  presenter().pump(false);
  for (const Message& m : s.queue)
    if (is_input(m.code)) return true;
  for (const auto& [id, w] : s.windows)
    if (w->needs_paint && shown(w.get())) return true;
  return false;
}

std::intptr_t dispatch_message(const Message& msg) {
  // The window may have gone since the message was queued; then, as for window 0, nothing is
  // called and the result is 0.
  Win* w = find_window(msg.window);
  if (!w || !w->proc) return 0;
  return w->proc(msg.window, msg.code, msg.wparam, msg.lparam);
}

// Posted keys and mouse messages pass through the same routing as real ones, so they may reach the
// focus, the capture or a child instead of the window named. True means that the window was
// accepted, not that the message was queued.
bool post_message(WindowId window, int code, WParam wparam, LParam lparam) {
  if (window && !find_window(window)) return false;
  queue_event(window, code, wparam, lparam);
  return true;
}

void post_quit(int exit_code) {
  // A flag, not a queue entry: it cannot overtake waiting messages, and a second call before
  // delivery just replaces the code.
  sys().quit_posted = true;
  sys().quit_code = exit_code;
}

// Calls the procedure directly, ahead of everything queued, and returns its answer. The window may
// be destroyed inside the call, so nothing of it is read afterwards.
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
  // Child positions add up on the way: a child at (10, 20) in a child at (5, 5) lies at (15, 25).
  // The strip of nonclient_top is not part of the sum; callers who need a place in the composed
  // image add it.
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
  Win* top = top_level(window, &dx, &dy);
  if (!top) return;
  WindowSystem& s = sys();
  const WindowId old = s.capture;
  // Stored before the old holder is told, so its handler already sees the new capture. Capturing
  // again for the same window sends nothing.
  s.capture = window;
  presenter().capture(top);
  if (old && old != window) send_message(old, kMsgCaptureChanged, 0, static_cast<LParam>(window));
}

void release_mouse() {
  WindowSystem& s = sys();
  const WindowId old = s.capture;
  // Cleared before the message, so a handler that releases again finds no holder and the calls end
  // there.
  s.capture = 0;
  presenter().capture(nullptr);
  if (old) send_message(old, kMsgCaptureChanged, 0, 0);
}

WindowId capture_window() { return sys().capture; }

void set_window_cursor(WindowId window, int shape) {
  Win* w = find_window(window);
  // A shape outside the known range leaves the present cursor unchanged.
  if (!w || shape < kCursorCross || shape > kCursorUpArrow) return;
  w->cursor = shape;
  int dx, dy;
  if (Win* top = top_level(window, &dx, &dy)) presenter().set_cursor(*top, shape);
}

int window_cursor(WindowId window) {
  Win* w = find_window(window);
  return w ? w->cursor : 0;
}

// Copies a picture into the composed image outside a paint message and shows the changed area at
// once. Neither the paint mark nor the window's background is touched.
void present(WindowId window, const Bitmap& bitmap, int dest_x, int dest_y, int width, int height,
             int src_x, int src_y) {
  if (width <= 0 || height <= 0) return;
  PaintTarget t;
  // A hidden window's image is kept for when it is shown.
  if (!paint_target(window, &t, false)) return;
  // The block, cut to the window's visible part of the composed image.
  int x0 = t.origin_x + dest_x, y0 = t.origin_y + dest_y;
  const int x1 = std::max(x0, t.clip.left), y1 = std::max(y0, t.clip.top);
  const int x2 = std::min(x0 + width, t.clip.right), y2 = std::min(y0 + height, t.clip.bottom);
  if (x1 >= x2 || y1 >= y2) return;
  // What is cut off on the left or top is skipped in the source too. With an origin and clip edge
  // of 10, dest_x -5 and width 20, the block would start at 5; it starts at 10, reads from src_x +
  // 5 and is 15 wide.
  copy_block(*t.bitmap, x1, y1, x2 - x1, y2 - y1, bitmap, src_x + (x1 - x0), src_y + (y1 - y0));
  presenter().show_area(*find_window(top_level(window)), x1, y1, x2 - x1, y2 - y1);
}

// ------------------------------------------------------------ child windows

int control_id(WindowId window) {
  Win* w = find_window(window);
  return w ? w->control_id : 0;
}

WindowId child_by_id(WindowId parent_id, int id) {
  // When several children share a control id, the one created first is found.
  for (const auto& [cid, w] : sys().windows)
    if (w->parent == parent_id && (w->style & kStyleChild) && w->control_id == id) return cid;
  return 0;
}

WindowId top_level(WindowId window) {
  int dx, dy;
  Win* w = top_level(window, &dx, &dy);
  return w ? w->id : 0;
}

std::uint32_t window_style(WindowId window) {
  Win* w = find_window(window);
  return w ? w->style : 0;
}

void set_window_style(WindowId window, std::uint32_t style) {
  Win* w = find_window(window);
  if (!w) return;
  // Child or top-level, the window stays what it is.
  w->style = (style & ~static_cast<std::uint32_t>(kStyleChild | kStyleOverlapped | kStylePopup)) |
             (w->style & (kStyleChild | kStyleOverlapped | kStylePopup));
  invalidate(window);
}

const char* window_class(WindowId window) {
  Win* w = find_window(window);
  // The text belongs to the window and is valid only while the window lives.
  return w ? w->cls.c_str() : "";
}

void move_window(WindowId window, int x, int y, int width, int height, bool repaint) {
  Win* w = find_window(window);
  if (!w) return;
  width = std::clamp(width, 0, 32767);
  height = std::clamp(height, 0, 32767);
  const int old_cw = w->client_width, old_ch = w->client_height;
  if ((w->style & kStyleChild) && repaint && w->visible) invalidate(w->parent);  // the area it leaves
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  client_from_outer(presenter().metrics(), w->style, width, height, &w->client_width, &w->client_height);
  if (!(w->style & kStyleChild)) {
    // client_from_outer does not know the strip above the client area, so its rows come off here,
    // before resize_surface adds them back to the image height.
    w->client_height = std::max(w->client_height - w->nonclient_top, 0);
    presenter().move(*w);
    // resize_surface invalidates by itself, so a top-level window whose client size changes is
    // painted again even when repaint is false.
    if (w->client_width != old_cw || w->client_height != old_ch) resize_surface(*w);
  }
  if (repaint) invalidate(window);
  // Sent last, when position, size and image agree, and only for a changed client size: a mere
  // move sends no kMsgSize.
  if (w->client_width != old_cw || w->client_height != old_ch)
    send_message(window, kMsgSize, kSizeRestored, pack_xy(w->client_width, w->client_height));
}

// Returns the procedure replaced, so that the new one can pass on what it does not handle. Null
// means that nothing changed.
WindowProc set_window_proc(WindowId window, WindowProc proc) {
  Win* w = find_window(window);
  if (!w || !proc) return nullptr;
  WindowProc old = w->proc;
  w->proc = proc;
  return old;
}

void set_window_data(WindowId window, std::shared_ptr<void> data) {
  // The window shares ownership until the data is replaced or the window is erased, which comes
  // after kMsgDestroy. window_data lends the bare pointer without extending that life.
  if (Win* w = find_window(window)) w->data = std::move(data);
}

void* window_data(WindowId window) {
  Win* w = find_window(window);
  return w ? w->data.get() : nullptr;
}

void enable_window(WindowId window, bool on) {
  Win* w = find_window(window);
  if (!w || w->enabled == on) return;
  w->enabled = on;
  if (on) {
    // The style bit repeats the enabled flag for those who read window_style, so both change
    // together.
    w->style &= ~static_cast<std::uint32_t>(kStyleDisabled);
  } else {
    w->style |= kStyleDisabled;
  }
  WindowSystem& s = sys();
  // Focus and capture are given up before kMsgEnable, so the handler finds them already released.
  // Their messages may run code that destroys the window; from here on it is named by id only.
  if (!on && s.focus && (s.focus == window || top_level(s.focus) == window)) set_focus(0);
  if (!on && s.capture == window) release_mouse();
  invalidate(window);
  send_message(window, kMsgEnable, on ? 1 : 0, 0);
}

bool is_enabled(WindowId window) {
  Win* w = find_window(window);
  return w && w->enabled;
}

WindowId set_focus(WindowId window) {
  WindowSystem& s = sys();
  if (window && !find_window(window)) return s.focus;
  const WindowId old = s.focus;
  if (old == window) return old;
  // Stored before either message, so both handlers see the new focus. An unknown window leaves the
  // focus as it was, and 0 takes it away from all.
  s.focus = window;
  if (old && find_window(old)) send_message(old, kMsgKillFocus, static_cast<WParam>(window), 0);
  // The handler of kMsgKillFocus may have moved the focus elsewhere; then this window must not be
  // told that it has it.
  if (window && s.focus == window) send_message(window, kMsgSetFocus, static_cast<WParam>(old), 0);
  return old;
}

WindowId focus_window() {
  WindowSystem& s = sys();
  if (s.focus && !find_window(s.focus)) s.focus = 0;
  return s.focus;
}

// Finds the deepest visible window under a point given in this window's coordinates, or the window
// itself when no child is hit. Disabled windows are found too; queue_event judges them afterwards.
WindowId window_from_point(WindowId window, int x, int y) {
  // Later children lie above earlier ones.
  const std::vector<WindowId> kids = children(window);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Win* c = find_window(*it);
    if (!c || !(c->style & kStyleChild) || !c->visible) continue;
    // Right and bottom edges are outside, so neighbours that touch never both match. A point (30,
    // 30) on a child at (20, 20) goes on as (10, 10). Grandchildren are sought only inside their
    // parent's rectangle.
    if (x >= c->x && x < c->x + c->width && y >= c->y && y < c->y + c->height)
      return window_from_point(c->id, x - c->x, y - c->y);
  }
  return window;
}

namespace {

// The screen position of a window's client origin.
void client_origin(WindowId window, int* x, int* y) {
  int dx, dy;
  Win* top = top_level(window, &dx, &dy);
  *x = *y = 0;
  if (!top) return;
  presenter().screen_origin(*top, x, y);
  *x += dx;
  *y += dy + top->nonclient_top;
}

}  // namespace

// Moves a point between the client coordinates of two windows by way of the screen; 0 stands for
// the screen itself. With origins (100, 120) and (90, 100), the point (5, 5) becomes (15, 25).
void map_point(WindowId from, WindowId to, int* x, int* y) {
  int fx = 0, fy = 0, tx = 0, ty = 0;
  if (from) client_origin(from, &fx, &fy);
  if (to) client_origin(to, &tx, &ty);
  *x += fx - tx;
  *y += fy - ty;
}

// ----------------------------------------------------------------- painting

namespace {

// Where a window paints; false for an unknown window, or a hidden one when
// only_shown is set.
bool paint_target(WindowId window, PaintTarget* out, bool only_shown) {
  Win* w = find_window(window);
  if (!w || (only_shown && !shown(w))) return false;
  int dx, dy;
  Win* top = top_level(window, &dx, &dy);
  if (!top) return false;
  // Children draw into the image of their top-level window, so the target is borrowed from it and
  // holds only until that image is resized.
  out->bitmap = &top->screen;
  out->origin_x = dx;
  out->origin_y = dy + top->nonclient_top;
  Rect clip{out->origin_x, out->origin_y, out->origin_x + w->client_width, out->origin_y + w->client_height};
  // Cut to the client area of every ancestor below the top-level window,
  // then to the composed image.
  int ax = dx, ay = dy;
  // ax and ay step back from the window's own offset to that of each parent. A child at x 40, 30
  // wide, in a panel at x 10 that is 50 wide, spans 50 to 80; ax becomes 10 and the right edge is
  // cut to 60.
  for (Win* c = w; c->style & kStyleChild;) {
    ax -= c->x;
    ay -= c->y;
    Win* p = find_window(c->parent);
    if (!p || !(p->style & kStyleChild)) break;
    clip.left = std::max(clip.left, ax);
    clip.top = std::max(clip.top, ay + top->nonclient_top);
    clip.right = std::min(clip.right, ax + p->client_width);
    clip.bottom = std::min(clip.bottom, ay + top->nonclient_top + p->client_height);
    c = p;
  }
  clip.left = std::max(clip.left, 0);
  clip.top = std::max(clip.top, 0);
  clip.right = std::min(clip.right, top->screen.width);
  clip.bottom = std::min(clip.bottom, top->screen.height);
  // A window wholly outside its parents would give crossed edges; they are made an empty
  // rectangle, so widths and heights are never negative.
  if (clip.right < clip.left) clip.right = clip.left;
  if (clip.bottom < clip.top) clip.bottom = clip.top;
  out->clip = clip;
  return true;
}

}  // namespace

bool begin_paint(WindowId window, PaintTarget* out, bool erase) {
  // A hidden window keeps its paint mark, so it is painted once it is shown.
  if (!paint_target(window, out, true)) return false;
  Win* w = find_window(window);
  w->needs_paint = false;
  if (erase) {
    const Rect& c = out->clip;
    // clear_bitmap fills a whole bitmap, so the background is made in a block of the clip's size
    // and copied in; neighbours in the shared image stay untouched.
    Bitmap block(std::max(c.right - c.left, 0), std::max(c.bottom - c.top, 0), 32);
    if (block.width > 0 && block.height > 0) {
      clear_bitmap(block, w->background);
      copy_block(*out->bitmap, c.left, c.top, block.width, block.height, block, 0, 0);
    }
  }
  return true;
}

void end_paint(WindowId window) {
  PaintTarget t;
  // The area is worked out anew, as nothing is kept from begin_paint: a window hidden or destroyed
  // while painting is simply not shown.
  if (!paint_target(window, &t, true)) return;
  const Rect& c = t.clip;
  if (c.right > c.left && c.bottom > c.top)
    presenter().show_area(*find_window(top_level(window)), c.left, c.top, c.right - c.left, c.bottom - c.top);
}

// Paints the window and all below it at once, ahead of the queue.
void update_window(WindowId window) {
  // Handlers may create, destroy or repaint windows, so the ids are gathered before any is called,
  // and each is tested again when its turn comes. Id order puts parents before children.
  std::vector<WindowId> due;
  for (const auto& [id, w] : sys().windows) {
    if (!w->needs_paint || !shown(w.get())) continue;
    for (WindowId a = id; a; a = parent(a))
      if (a == window) {
        due.push_back(id);
        break;
      }
  }
  for (WindowId id : due) {
    Win* w = find_window(id);
    if (!w || !w->needs_paint) continue;
    w->needs_paint = false;
    send_message(id, kMsgPaint, 0, 0);
  }
}

void set_background(WindowId window, std::uint32_t colour) {
  if (Win* w = find_window(window)) {
    w->background = colour;
    invalidate(window);
  }
}

void set_nonclient_top(WindowId window, int height) {
  Win* w = find_window(window);
  if (!w || (w->style & kStyleChild)) return;
  height = std::clamp(height, 0, 1000);
  if (height == w->nonclient_top) return;
  // The outer size stays: the client area gives up (or takes back) rows.
  const int old_ch = w->client_height;
  // Undoes the old strip before taking off the new one. With 400 client rows and no strip, a strip
  // of 30 leaves 370; changing it to 20 gives 370 + 30 - 20 = 380, and the image keeps 400 rows
  // throughout.
  w->client_height = std::max(w->client_height + w->nonclient_top - height, 0);
  w->nonclient_top = height;
  presenter().move(*w);
  resize_surface(*w);
  if (w->client_height != old_ch)
    send_message(window, kMsgSize, kSizeRestored, pack_xy(w->client_width, w->client_height));
}

int nonclient_top(WindowId window) {
  Win* w = find_window(window);
  return w ? w->nonclient_top : 0;
}

void beep() { presenter().bell(); }

std::shared_ptr<void> thread_resource(const char* name) {
  auto& r = sys().resources;
  auto it = r.find(name ? name : "");
  return it == r.end() ? nullptr : it->second;
}

void set_thread_resource(const char* name, std::shared_ptr<void> value) {
  // Kept for this thread alone and shared with the callers who fetched it. The entry lasts until
  // it is replaced, headless_reset is called or the thread ends.
  sys().resources[name ? name : ""] = std::move(value);
}

// ---------------------------------------------------------------- presenter

void set_headless(bool on) {
  WindowSystem& s = sys();
  const int choice = on ? 1 : 0;
  if (s.choice == choice && s.presenter) return;
  s.choice = choice;
  // Open windows are tied to the presenter that created them, so it is dropped only when there are
  // none; the next use then makes one by the new choice.
  if (s.windows.empty()) s.presenter.reset();
}

PresenterKind presenter_kind() { return presenter().kind(); }

bool display_missing_once() {
  WindowSystem& s = sys();
  // Called for its effect: the search for a display happens when the presenter is made, and
  // without it the answer would not be known yet.
  presenter();
  if (s.display_missing != 1) return false;
  s.display_missing = 2;
  return true;
}

// Drops everything without sending kMsgDestroy, so window procedures do not run. The id counter
// goes on, so ids from before the reset are not given out again; the headless choice and the
// notice of a missing display stay too.
void headless_reset() {
  WindowSystem& s = sys();
  s.windows.clear();
  s.classes.clear();
  s.queue.clear();
  s.quit_posted = false;
  s.focus = s.capture = 0;
  s.resources.clear();
  s.presenter.reset();
}

}  // namespace vk::platform

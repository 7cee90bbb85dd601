// headless.cpp: the presenter without a display. Windows exist in memory
// with an image of their client area; waits end at once unless a test has
// injected the events a user would cause, which arrive one per wait step.
#include <algorithm>
#include <deque>

#include "platform/window_presenter.h"

namespace vk::platform {

namespace {

class HeadlessPresenter final : public Presenter {
 public:
  PresenterKind kind() const override { return PresenterKind::kHeadless; }
  Metrics metrics() override { return metrics_; }

  bool create(Win&) override { return true; }
  void destroy(Win&) override {}
  void set_title(Win&) override {}
  void show(Win&, bool) override {}
  void raise(Win&) override {}
  void move(Win&) override {}
  void show_area(Win&, int, int, int, int) override {}
  void screen_origin(Win& w, int* x, int* y) override {
    // The composed image starts inside the frame and below the caption.
    *x = w.x;
    *y = w.y;
    if (w.style & kStyleOverlapped) {
      *x += metrics_.frame_width;
      *y += metrics_.frame_height + metrics_.caption_height;
    }
  }
  void bell() override { ++beeps_; }

  bool pump(bool block) override {
    if (!block || injected_.empty()) return false;
    const Message m = injected_.front();
    injected_.pop_front();
    if (m.code == kMsgSize) {
      // The user resized the window: its client area takes the new size.
      if (Win* w = find_window(m.window)) {
        const int cw = std::max(low_word(m.lparam), 0), ch = std::max(high_word(m.lparam), 0);
        w->width += cw - w->client_width;
        w->height += ch - w->client_height;
        w->client_width = cw;
        w->client_height = ch;
        resize_surface(*w);
      }
    }
    // The mouse is where the last mouse event put it: a point of a child
    // (or of the active window, for window 0) in its top-level window.
    if ((m.code >= kMsgMouseMove && m.code <= kMsgRButtonUp) || m.code == kMsgMouseWheel) {
      int x = low_word(m.lparam), y = high_word(m.lparam);
      Win* w = m.window ? find_window(m.window) : active_window();
      while (w && (w->style & kStyleChild)) {
        x += w->x;
        y += w->y;
        w = find_window(w->parent);
      }
      if (!w) return true;
      w->mouse_x = x;
      w->mouse_y = y;
      queue_event(w->id, m.code, m.wparam, pack_xy(x, y));
      return true;
    }
    // The close box does nothing while its menu entry is disabled.
    if (m.code == kMsgClose && !close_enabled(m.window)) return true;
    queue_event(m.window, m.code, m.wparam, m.lparam);
    return true;
  }

  void sleep(int milliseconds) override { last_sleep_ = milliseconds; }

  bool mouse(Win& w, int* x, int* y) override {
    *x = w.mouse_x;
    *y = w.mouse_y;
    return true;
  }
  void move_mouse(Win& w, int x, int y) override {
    w.mouse_x = x;
    w.mouse_y = y;
  }
  void capture(Win*) override {}
  void set_cursor(Win&, int) override {}
  void gather() override {
    while (!injected_.empty()) pump(true);
  }

  void inject(const Message& m) { injected_.push_back(m); }
  void set_metrics(const Metrics& m) { metrics_ = m; }
  int last_sleep() const { return last_sleep_; }
  int pending() const { return static_cast<int>(injected_.size()); }
  int beeps() const { return beeps_; }

 private:
  Metrics metrics_{1280, 1024, 32, 4, 4, 23, 23};
  std::deque<Message> injected_;
  int last_sleep_ = -1;
  int beeps_ = 0;
};

HeadlessPresenter* headless() {
  Presenter& p = current_presenter();
  return p.kind() == PresenterKind::kHeadless ? static_cast<HeadlessPresenter*>(&p) : nullptr;
}

}  // namespace

std::unique_ptr<Presenter> make_headless_presenter() { return std::make_unique<HeadlessPresenter>(); }

void headless_set_metrics(const Metrics& m) {
  if (HeadlessPresenter* h = headless()) h->set_metrics(m);
}

void headless_inject(WindowId window, int code, WParam wparam, LParam lparam) {
  if (HeadlessPresenter* h = headless()) h->inject({window, code, wparam, lparam});
}

const Bitmap* headless_screen(WindowId window) {
  if (!headless()) return nullptr;
  Win* w = find_window(top_level(window));
  return w ? &w->screen : nullptr;
}

int headless_last_sleep() {
  HeadlessPresenter* h = headless();
  return h ? h->last_sleep() : -1;
}

int headless_beeps() {
  HeadlessPresenter* h = headless();
  return h ? h->beeps() : 0;
}

int headless_pending() {
  HeadlessPresenter* h = headless();
  return h ? h->pending() : 0;
}

}  // namespace vk::platform

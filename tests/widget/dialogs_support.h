// dialogs_support.h: what the dialog tests share: keys and clicks given to
// the headless window layer, and a probe that runs test code while a dialog
// is open (a hidden window of its own that receives an injected message
// between the user's events).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "forms_support.h"
#include "screenshot.h"

namespace vk::test {

namespace pf = platform;

class Dialogs : public Forms {
 protected:
  static constexpr int kProbeMessage = pf::kMsgUser + 7;

  void SetUp() override {
    Forms::SetUp();
    probe_action() = nullptr;
  }

  static std::function<void()>& probe_action() {
    static std::function<void()> action;
    return action;
  }
  static std::intptr_t probe_proc(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
    if (code == kProbeMessage && probe_action()) {
      // A copy: the action may give the next probe its own.
      const std::function<void()> action = probe_action();
      action();
    }
    return pf::default_proc(w, code, wp, lp);
  }
  // Runs `action` when the events given so far have been delivered.
  static void probe(std::function<void()> action) {
    if (!pf::class_registered("DialogProbe")) pf::register_class({"DialogProbe", probe_proc, 0, pf::kCursorArrow});
    const pf::WindowId w = pf::create_window("DialogProbe", "", pf::kStylePopup, 0, 0, 1, 1, 0, nullptr);
    probe_action() = std::move(action);
    pf::headless_inject(w, kProbeMessage, 0, 0);
  }

  // The dialog now open: the top-level window of the keyboard focus.
  static pf::WindowId open_dialog() { return pf::top_level(pf::focus_window()); }

  static void key(int code, int modifiers = 0) {
    pf::headless_inject(0, pf::kMsgKeyDown, code, modifiers);
    pf::headless_inject(0, pf::kMsgKeyUp, code, modifiers);
  }
  static void type(const std::string& text) {
    for (char c : text) {
      const int k = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
      pf::headless_inject(0, pf::kMsgKeyDown, k, 0);
      pf::headless_inject(0, pf::kMsgChar, static_cast<unsigned char>(c), 0);
      pf::headless_inject(0, pf::kMsgKeyUp, k, 0);
    }
  }
  // A click at a point of the active window's client area.
  static void click_at(int x, int y, int clicks = 1) {
    for (int k = 0; k < clicks; ++k) {
      pf::headless_inject(0, pf::kMsgLButtonDown, 0, pf::pack_xy(x, y));
      pf::headless_inject(0, pf::kMsgLButtonUp, 0, pf::pack_xy(x, y));
    }
  }

  // A child's rectangle in its top-level window's client area.
  static pf::Rect child_rect(pf::WindowId w) {
    int x = 0, y = 0;
    pf::map_point(w, pf::top_level(w), &x, &y);
    const pf::Rect r = pf::client_rect(w);
    return {x, y, x + r.right, y + r.bottom};
  }
};

}  // namespace vk::test

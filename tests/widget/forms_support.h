// forms_support.h: the fixture of the widget toolkit's tests: a new plot
// context, the headless window layer with the controls' fixed profile, the
// error boxes and the ending of the program recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/window.h"
#include "support/fresh_context.h"
#include "widget/controls.h"
#include "widget/widget_state.h"

namespace vk::test {

// What the boxes said, as "caption: text".
inline std::vector<std::string>& boxes() {
  static std::vector<std::string> said;
  return said;
}

// Thrown by the exit hook: the program would have ended here.
struct ProgramEnded {
  int status;
};

class Forms : public FreshContext {
 protected:
  void SetUp() override {
    FreshContext::SetUp();
    platform::set_headless(true);
    platform::headless_reset();
    platform::headless_set_metrics(controls::HeadlessProfile::kMetrics);
    boxes().clear();
    platform::set_message_box_sink([](const char* text, const char* title, int) {
      boxes().push_back(std::string(title) + ": " + text);
      return 1;
    });
    platform::set_exit_hook([](int status) { throw ProgramEnded{status}; });
  }
  void TearDown() override {
    if (PlotContext* ctx = qqcurctx())
      if (ctx->widget_state) ctx->widget_state->level = 0;
    platform::set_exit_hook(nullptr);
    platform::set_message_box_sink(nullptr);
    platform::headless_reset();
    FreshContext::TearDown();
  }

 public:
  static WidgetState* state() { return qqcurctx()->widget_state; }
  // Injected input: a click at a point of a top-level window's client area,
  // a key pressed and released, and text typed key by key.
  static void click_at(platform::WindowId top, int x, int y) {
    platform::headless_inject(top, platform::kMsgLButtonDown, 0, platform::pack_xy(x, y));
    platform::headless_inject(top, platform::kMsgLButtonUp, 0, platform::pack_xy(x, y));
  }
  static void key(int code, int modifiers = 0) {
    platform::headless_inject(0, platform::kMsgKeyDown, code, modifiers);
    platform::headless_inject(0, platform::kMsgKeyUp, code, modifiers);
  }
  static void type(const std::string& text) {
    for (char c : text) {
      const int k = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
      platform::headless_inject(0, platform::kMsgKeyDown, k, 0);
      platform::headless_inject(0, platform::kMsgChar, static_cast<unsigned char>(c), 0);
      platform::headless_inject(0, platform::kMsgKeyUp, k, 0);
    }
  }
  // The image of the form being built, shown and painted (empty when it has
  // none); the form is then taken as ended, so that tearing down leaves it.
  static platform::Bitmap form_picture() {
    reawgt();
    const platform::WindowId top = static_cast<platform::WindowId>(gwgxid(1));
    platform::update_window(top);
    const platform::Bitmap* shown = platform::headless_screen(top);
    state()->level = 0;
    state()->form_done = 1;
    return shown ? *shown : platform::Bitmap();
  }
  // The position of a widget's window in its form's client area.
  static void position(int id, int* x, int* y) {
    *x = *y = 0;
    const platform::WindowId w = static_cast<platform::WindowId>(gwgxid(id));
    platform::map_point(w, platform::parent(w), x, y);
  }
};

}  // namespace vk::test

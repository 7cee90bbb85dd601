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
  // The position of a widget's window in its form's client area.
  static void position(int id, int* x, int* y) {
    *x = *y = 0;
    const platform::WindowId w = static_cast<platform::WindowId>(gwgxid(id));
    platform::map_point(w, platform::parent(w), x, y);
  }
};

}  // namespace vk::test

// The controls in a real window on a virtual X display: xdotool clicks a
// button and an edit field and types into the field. Fails (never skips)
// when Xvfb or xdotool is missing or the library was built without X11.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window.h"
#include "platform/window_presenter.h"
#include "widget/controls.h"

extern char** environ;

namespace {

namespace pf = vk::platform;
namespace ct = vk::controls;

std::vector<int> g_clicks;  // identifiers of the buttons clicked
bool g_escape = false;      // the helper's last key arrived

std::intptr_t form_proc(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  if (code == pf::kMsgCommand && pf::command_code(wp) == ct::kBnClicked) g_clicks.push_back(pf::command_id(wp));
  if (code == pf::kMsgKeyDown && wp == pf::kKeyEscape) g_escape = true;  // the field never got the focus
  return pf::default_proc(w, code, wp, lp);
}

// The edit field's procedure in front of its own: it notes the Escape key.
pf::WindowProc g_edit_proc = nullptr;
std::intptr_t watch_keys(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  if (code == pf::kMsgKeyDown && wp == pf::kKeyEscape) g_escape = true;
  return g_edit_proc(w, code, wp, lp);
}

TEST(ControlsOnX, XdotoolClicksAButtonAndTypesIntoAField) {
  ASSERT_EQ(access("/usr/bin/Xvfb", X_OK), 0) << "Xvfb is not installed";
  ASSERT_EQ(access("/usr/bin/xdotool", X_OK), 0) << "xdotool is not installed";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr};
  pid_t server = 0;
  ASSERT_EQ(posix_spawn(&server, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  close(fds[1]);
  char number[16] = {};
  const ssize_t got = read(fds[0], number, sizeof number - 1);
  close(fds[0]);
  ASSERT_GT(got, 0) << "Xvfb did not start";
  char display[24];
  std::snprintf(display, sizeof display, ":%d", std::atoi(number));
  setenv("DISPLAY", display, 1);
  pf::headless_reset();
  pf::set_headless(false);
  ASSERT_EQ(pf::presenter_kind(), pf::PresenterKind::kX11) << "built without X11 (libx11-dev)";

  ASSERT_TRUE(pf::register_class({"xform", form_proc, ct::kColourFace, pf::kCursorArrow}));
  const pf::WindowId top = pf::create_window("xform", "controls", pf::kStyleOverlapped, 50, 50, 300, 120, 0, nullptr);
  ASSERT_NE(top, 0u);
  const pf::WindowId button =
      ct::create_control(ct::kClassButton, "Press", pf::kStyleVisible | pf::kStyleTabStop, 10, 10, 80, 24, top, 7);
  const pf::WindowId field = ct::create_control(ct::kClassEdit, "", pf::kStyleVisible | pf::kStyleBorder |
                                                                        ct::kEditAutoHScroll,
                                                10, 50, 150, 24, top, 8);
  g_edit_proc = pf::set_window_proc(field, watch_keys);
  pf::show_window(top, true);
  pf::update_window(top);

  const std::string xid = std::to_string(pf::find_window(top)->native);
  const std::string script = "xdotool mousemove --sync --window " + xid + " 40 20 click 1 && xdotool mousemove --sync --window " +
                             xid + " 60 62 click 1 && xdotool type --delay 20 'Hi there'; s=$?; xdotool key Escape; exit $s";
  const char* helper_argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t helper = 0;
  ASSERT_EQ(posix_spawn(&helper, "/bin/sh", nullptr, nullptr, const_cast<char**>(helper_argv), environ), 0);
  // The window's messages until the helper's last key has come (it is sent
  // whatever happened before it).
  pf::Message m;
  while (!g_escape && pf::get_message(&m)) pf::dispatch_message(m);
  int status = -1;
  waitpid(helper, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(g_clicks, std::vector<int>{7});
  EXPECT_EQ(pf::focus_window(), field);
  std::string text;
  pf::send_message(field, pf::kMsgGetText, 0, reinterpret_cast<pf::LParam>(&text));
  EXPECT_EQ(text, "Hi there");
  (void)button;

  pf::headless_reset();
  pf::set_headless(true);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

}  // namespace

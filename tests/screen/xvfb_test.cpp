// A screen plot on a virtual X display: the window shows the backing bitmap
// (grabbed with xwd) and carries its title (read with xprop). Skips when
// Xvfb, xwd or xprop is missing, or the library was built without X11.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "platform/window.h"
#include "platform/window_presenter.h"
#include "support/fresh_context.h"
#include "support/run_command.h"
#include "velorc.h"

extern char** environ;

namespace vk {
extern const DeviceDriver kScreenDriver;
}

namespace {

namespace pf = vk::platform;

bool have(const char* path) { return access(path, X_OK) == 0; }

std::uint32_t be32(const std::vector<unsigned char>& d, std::size_t at) {
  return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

class Xvfb : public vk::test::FreshContext {
 protected:
  void SetUp() override {
    FreshContext::SetUp();
    ASSERT_TRUE(have("/usr/bin/Xvfb") && have("/usr/bin/xwd") && have("/usr/bin/xprop"))
        << "Xvfb, xwd or xprop is not installed";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    ASSERT_EQ(posix_spawn(&server_, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    close(fds[1]);
    char number[16] = {};
    const ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    ASSERT_GT(got, 0) << "Xvfb did not start";
    // Formatted into a buffer: building it from std::strings trips GCC 12's
    // -Wrestrict false positive in char_traits (GCC bug 105329) at -O3.
    char name[24];
    std::snprintf(name, sizeof name, ":%d", std::atoi(number));
    display_ = name;
    setenv("DISPLAY", display_.c_str(), 1);
    pf::headless_reset();
    pf::set_headless(false);
    ASSERT_EQ(pf::presenter_kind(), pf::PresenterKind::kX11) << "built without X11 (libx11-dev)";
    ctx_ = vk::qqgetctx(0, 0, "test");
  }
  void TearDown() override {
    if (ctx_ && ctx_->device_record) vk::qqwfree(ctx_, ctx_->device_record);
    pf::headless_reset();
    pf::set_headless(true);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    FreshContext::TearDown();
  }

  pid_t server_ = 0;
  std::string display_;
  vk::PlotContext* ctx_ = nullptr;
};

// libX11 is loaded when a display is wanted; a library that is missing, or
// lacks a routine the presenter calls, leaves no presenter (the screen then
// falls back to memory with its warning) even where a display is running.
TEST_F(Xvfb, PresenterNeedsACompleteX11Library) {
  EXPECT_EQ(pf::make_x11_presenter_from("libvelkor-no-such-library.so.6"), nullptr);
  EXPECT_EQ(pf::make_x11_presenter_from("libz.so.1"), nullptr);
  EXPECT_NE(pf::make_x11_presenter_from("libX11.so.6"), nullptr);
}

// The screen size query asks the display when no window is open.
TEST_F(Xvfb, ScreenSizeIsTheServersScreen) {
  int w = 0, h = 0;
  getscr(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
}

TEST_F(Xvfb, TheWindowShowsTheBackingBitmapAndItsTitle) {
  vk::PlotContext* ctx = ctx_;
  ctx->device_number = 72;
  ctx->page_width = 2969;
  ctx->page_height = 2099;
  ctx->scale_factor = 1.0f;
  ASSERT_EQ(vk::kScreenDriver.open(ctx), 0);
  ctx->level = 1;
  std::int32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = i * 0x010101;
  table[2] = 0x00FF00;
  vk::qqwvlt(ctx, 1, table);
  vk::qqwrfill(ctx, 10, 10, 60, 40, 2);
  vk::qqwcolour(ctx, 255);
  for (int i = 0; i < 50; ++i) vk::qqwline(ctx, 100 + 3 * i, 20 + (i * i) % 90, i == 0 ? 3 : 2);
  wintit("velkor xvfb plot");
  vk::qqwupdat(ctx);

  const std::string prop = vk::test::output_of("xprop -display " + display_ + " -name 'velkor xvfb plot' WM_NAME");
  EXPECT_NE(prop.find("\"velkor xvfb plot\""), std::string::npos) << prop;

  const std::string file = std::string(VELKOR_BINARY_DIR) + "/xvfb_grab.xwd";
  vk::test::run_command("xwd -display " + display_ + " -name 'velkor xvfb plot' -silent -out " + vk::test::quoted(file));
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(d.size(), 100u);
  const std::uint32_t header = be32(d, 0), bpp = be32(d, 44), bpl = be32(d, 48), ncolours = be32(d, 76);
  const std::uint32_t width = be32(d, 16), height = be32(d, 20), byte_order = be32(d, 28);
  ASSERT_EQ(bpp, 32u);
  ASSERT_EQ(byte_order, 0u);  // LSB first: B G R X
  const pf::Bitmap& b = *ctx->device_record->screen_state->slots[0].slot_bitmap;
  ASSERT_EQ(width, static_cast<std::uint32_t>(b.width));
  ASSERT_EQ(height, static_cast<std::uint32_t>(b.height));
  const std::size_t image = header + ncolours * 12;
  ASSERT_GE(d.size(), image + static_cast<std::size_t>(bpl) * height);
  int differ = 0;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &d[image + y * bpl + x * 4];
      differ += pf::rgb(p[2], p[1], p[0]) != b.get_pixel(static_cast<int>(x), static_cast<int>(y));
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(b.get_pixel(20, 20), pf::rgb(0, 255, 0));

  // A page end with a delay closes the window by itself.
  vk::qqwend(ctx, 4 + 10 * 10);
  EXPECT_FALSE(ctx->device_record->screen_state->opened);
  std::remove(file.c_str());
}

// Under a display the cursor routines take xdotool's pointer, buttons and
// keys: a script waits until csrpos has put the mouse where it was asked
// (the wait has begun), then clicks elsewhere with the left button, for the
// next wait with the right one, and types a key for the third. The window shows the text drawn in the font
// winfnt chose.
TEST_F(Xvfb, XdotoolClicksAndKeysEndTheCursorWaits) {
  ASSERT_TRUE(have("/usr/bin/xdotool")) << "xdotool is not installed";
  ASSERT_TRUE(have("/usr/bin/fc-match")) << "fontconfig's tools are not installed";
  vk::test::stdout_of([] {
    metafl("XWIN");
    velini();
    winmod("NONE");  // velfin does not wait
  });
  vk::PlotContext* ctx = vk::qqcurctx();
  ASSERT_EQ(ctx->level, 1);
  vk::ScreenState* s = ctx->device_record->screen_state;
  const pf::WindowId window = s->current_window;
  height(50);
  winfnt("Courier");
  EXPECT_EQ(s->font_match.family, "Liberation Mono");
  messag("Velkor", 200, 300);
  wintit("velkor cursor");
  sendbf();

  const pf::Rect outer = pf::window_rect(window);
  const unsigned long xid = pf::find_window(window)->native;
  auto at = [&](int x, int y) {
    return "until [ \"$(xdotool getmouselocation --shell | head -2 | tr '\\n' ' ')\" = \"X=" +
           std::to_string(outer.left + x) + " Y=" + std::to_string(outer.top + y) + " \" ]; do :; done; ";
  };
  const std::string script = at(100, 120) + "xdotool mousemove --window " + std::to_string(xid) +
                             " 300 200 click 1; " + at(400, 310) + "xdotool mousemove --window " + std::to_string(xid) + " 410 320 click 3; " + at(500, 400) + "xdotool key a";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t helper = 0;
  ASSERT_EQ(posix_spawn(&helper, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);

  csruni("PIXE");
  int x = 100, y = 120;
  EXPECT_EQ(csrpos(&x, &y), 5);  // the left button
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  x = 400, y = 310;
  EXPECT_EQ(csrpos(&x, &y), 6);  // the right button
  EXPECT_EQ(x, 410);
  EXPECT_EQ(y, 320);
  x = 500, y = 400;
  EXPECT_EQ(csrpos(&x, &y), 'a');  // a typed character
  int status = -1;
  waitpid(helper, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string file = std::string(VELKOR_BINARY_DIR) + "/xvfb_cursor.xwd";
  vk::test::run_command("xwd -display " + display_ + " -id " + std::to_string(xid) + " -silent -out " + vk::test::quoted(file));
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(d.size(), 100u);
  const std::uint32_t header = be32(d, 0), bpl = be32(d, 48), ncolours = be32(d, 76);
  const pf::Bitmap& b = *s->current_bitmap;
  ASSERT_EQ(be32(d, 16), static_cast<std::uint32_t>(b.width));
  ASSERT_EQ(be32(d, 20), static_cast<std::uint32_t>(b.height));
  const std::size_t image = header + ncolours * 12;
  ASSERT_GE(d.size(), image + static_cast<std::size_t>(bpl) * b.height);
  const std::uint32_t bg = b.get_pixel(0, 0);
  int differ = 0, text = 0;
  for (int j = 0; j < b.height; ++j)
    for (int i = 0; i < b.width; ++i) {
      const unsigned char* p = &d[image + static_cast<std::size_t>(j) * bpl + static_cast<std::size_t>(i) * 4];
      const std::uint32_t c = pf::rgb(p[2], p[1], p[0]);
      differ += c != b.get_pixel(i, j);
      text += c != bg;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(text, 100);  // the glyphs of the text
  std::remove(file.c_str());
  vk::test::stdout_of([] { velfin(); });
}

}  // namespace

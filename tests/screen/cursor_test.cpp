// The cursor routines without a display: clicks, drags and keys are
// injected into the plot's window, the routines return what they collected,
// and the rubber bands show on the window but never reach its bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "screen/screen_plot.h"

namespace {

namespace pf = vk::platform;

class Cursor : public vk::test::ScreenPlot {
 protected:
  void SetUp() override {
    ScreenPlot::SetUp();
    // Something on the page, so that a band drawn into it would show.
    recfll(300, 300, 1500, 1000, 255);
    sendbf();
  }

  void click(int x, int y) {
    pf::headless_inject(window, pf::kMsgLButtonDown, 0, pf::pack_xy(x, y));
    pf::headless_inject(window, pf::kMsgLButtonUp, 0, pf::pack_xy(x, y));
  }
  void inject(int code, int x, int y) { pf::headless_inject(window, code, 0, pf::pack_xy(x, y)); }
  void mb2() { inject(pf::kMsgRButtonUp, 0, 0); }

  // The window as shown equals its backing bitmap.
  bool shown_is_bitmap() {
    const pf::Bitmap* shown = pf::headless_screen(window);
    for (int y = 0; y < bitmap().height; ++y)
      for (int x = 0; x < bitmap().width; ++x)
        if (shown->get_pixel(x, y) != bitmap().get_pixel(x, y)) return false;
    return true;
  }
  int plot(int pixel) { return static_cast<int>(std::trunc(pixel / ctx->device_scale + 0.5)); }
};

TEST_F(Cursor, CsrptsKeepsTheFirstPointsAndFlagsTheRest) {
  csruni("PIXELS");
  const int xs[5] = {10, 20, 30, 40, 50};
  for (int x : xs) click(x, x + 1);
  mb2();
  int nx[3] = {}, ny[3] = {}, n = -1, iret = -1;
  csrpts(nx, ny, 3, &n, &iret);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(iret, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nx[i], xs[i]);
    EXPECT_EQ(ny[i], xs[i] + 1);
  }
  EXPECT_EQ(pf::headless_pending(), 0);
}

TEST_F(Cursor, PointsComeInPlotUnitsByDefault) {
  click(301, 202);
  mb2();
  int nx[2] = {}, ny[2] = {}, n = 0, iret = 0;
  csrpts(nx, ny, 2, &n, &iret);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nx[0], plot(301));
  EXPECT_EQ(ny[0], plot(202));
}

// Without a display a wait whose events are used up ends with what came.
TEST_F(Cursor, AWaitWithoutEventsEnds) {
  int nx[2] = {}, ny[2] = {}, n = -1, iret = -1;
  csrpts(nx, ny, 2, &n, &iret);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(s->cursor_mode, 0);
}

TEST_F(Cursor, Csrpt1TakesTheFirstLeftPress) {
  csruni("PIXE");
  mb2();  // the right button does nothing here
  click(77, 88);
  click(5, 6);
  int x = -1, y = -1;
  csrpt1(&x, &y);
  EXPECT_EQ(x, 77);
  EXPECT_EQ(y, 88);
  EXPECT_EQ(pf::headless_pending(), 3);  // the rest waits for the next routine
}

// A rubber line's end stays inside the window in each direction the mouse
// leaves it; the band never reaches the bitmap.
TEST_F(Cursor, CsrlinKeepsTheEndInsideTheWindow) {
  csruni("PIXE");
  const pf::Bitmap before = bitmap();
  const pf::Rect area = pf::client_rect(window);
  inject(pf::kMsgLButtonDown, 50, 60);
  inject(pf::kMsgMouseMove, 200, 150);
  inject(pf::kMsgMouseMove, area.right + 40, 170);   // x outside: x stays
  inject(pf::kMsgMouseMove, 250, -20);               // y outside: y stays
  inject(pf::kMsgLButtonUp, area.right + 5, area.bottom + 5);
  int x1, y1, x2, y2;
  csrlin(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 50);
  EXPECT_EQ(y1, 60);
  EXPECT_EQ(x2, 250);
  EXPECT_EQ(y2, 170);
  EXPECT_EQ(std::memcmp(before.data.data(), bitmap().data.data(), before.data.size()), 0);
  EXPECT_TRUE(shown_is_bitmap());
}

TEST_F(Cursor, CsrrecGivesBothCorners) {
  csruni("PIXE");
  inject(pf::kMsgLButtonDown, 300, 200);
  inject(pf::kMsgMouseMove, 120, 90);
  inject(pf::kMsgLButtonUp, 110, 80);
  int x1, y1, x2, y2;
  csrrec(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 300);
  EXPECT_EQ(y1, 200);
  EXPECT_EQ(x2, 110);
  EXPECT_EQ(y2, 80);
  EXPECT_TRUE(shown_is_bitmap());
}

// A drag restarts at the press: moves before it are dropped; the release
// ends the wait.
TEST_F(Cursor, CsrmovCollectsTheDragFromThePress) {
  csruni("PIXE");
  inject(pf::kMsgMouseMove, 1, 1);
  inject(pf::kMsgMouseMove, 2, 2);
  inject(pf::kMsgLButtonDown, 10, 10);
  inject(pf::kMsgMouseMove, 11, 12);
  inject(pf::kMsgMouseMove, 13, 14);
  inject(pf::kMsgLButtonUp, 13, 14);
  inject(pf::kMsgMouseMove, 99, 99);
  int nx[8], ny[8], n = 0, iret = 0;
  csrmov(nx, ny, 8, &n, &iret);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nx[0], 10);
  EXPECT_EQ(ny[2], 14);
  EXPECT_EQ(pf::headless_pending(), 1);
}

// Three clicks and MB2: three vertices, and the window as it was, though
// the edges were shown while the polygon was drawn (the mouse moves to each
// vertex before its click, drawing the edge as a rubber line).
TEST_F(Cursor, CsrpolLeavesTheWindowAsItWas) {
  csruni("PIXE");
  const pf::Bitmap before = bitmap();
  const int vx[3] = {150, 400, 300}, vy[3] = {150, 180, 420};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) inject(pf::kMsgMouseMove, vx[i], vy[i]);
    click(vx[i], vy[i]);
  }
  inject(pf::kMsgMouseMove, 200, 300);
  mb2();
  int nx[5], ny[5], n = 0, iret = 0;
  csrpol(nx, ny, 5, &n, &iret);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(iret, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nx[i], vx[i]);
    EXPECT_EQ(ny[i], vy[i]);
  }
  EXPECT_EQ(std::memcmp(before.data.data(), bitmap().data.data(), before.data.size()), 0);
  EXPECT_TRUE(shown_is_bitmap());
}

// The overlay inverts the window's pixels under a band without touching the
// bitmap; inverting again restores them.
TEST_F(Cursor, TheOverlayInvertsTheWindowOnly) {
  const pf::Bitmap before = bitmap();
  s->overlay.push_back({10, 300, 700, 300});
  vk::qqwoverlay(s);
  const pf::Bitmap* shown = pf::headless_screen(window);
  EXPECT_EQ(shown->get_pixel(400, 300), bitmap().get_pixel(400, 300) ^ 0xFFFFFFu);
  EXPECT_EQ(shown->get_pixel(50, 300), bitmap().get_pixel(50, 300) ^ 0xFFFFFFu);
  EXPECT_EQ(shown->get_pixel(400, 301), bitmap().get_pixel(400, 301));
  EXPECT_EQ(std::memcmp(before.data.data(), bitmap().data.data(), before.data.size()), 0);
  s->overlay.clear();
  vk::qqwoverlay(s);
  EXPECT_TRUE(shown_is_bitmap());
}

TEST_F(Cursor, CsrkeyReadsTheKeyOnce) {
  click(10, 10);
  EXPECT_EQ(csrkey(), 0);
  pf::headless_inject(window, pf::kMsgChar, 'a', 0);
  EXPECT_EQ(csrkey(), 97);
  EXPECT_EQ(csrkey(), 0);
  pf::headless_inject(window, pf::kMsgKeyDown, pf::kKeyUp, 0);
  EXPECT_EQ(csrkey(), 2);
}

TEST_F(Cursor, CsrposWaitsForAKeyOrAButton) {
  csruni("PIXE");
  int x = 10, y = 20;
  // The wait ends at the first key: ESC, an arrow or a typed character.
  pf::headless_inject(window, pf::kMsgKeyDown, pf::kKeyEscape, 0);
  inject(pf::kMsgMouseMove, 33, 44);
  EXPECT_EQ(csrpos(&x, &y), 27);
  EXPECT_EQ(x, 10);  // STAN put the mouse at the position given; it did not move
  EXPECT_EQ(y, 20);
  inject(pf::kMsgMouseMove, 33, 44);
  inject(pf::kMsgLButtonDown, 35, 46);
  EXPECT_EQ(csrpos(&x, &y), 5);
  EXPECT_EQ(x, 35);
  EXPECT_EQ(y, 46);
}

TEST_F(Cursor, CsrposSetAndGetDoNotWait) {
  csruni("PIXE");
  csrmod("SET", "POS");
  inject(pf::kMsgLButtonDown, 1, 2);
  int x = 123, y = 45;
  EXPECT_EQ(csrpos(&x, &y), 0);
  EXPECT_EQ(x, 123);
  int mx = 0, my = 0;
  ASSERT_TRUE(pf::mouse_position(window, &mx, &my));
  EXPECT_EQ(mx, 123);
  EXPECT_EQ(my, 45);
  EXPECT_EQ(pf::headless_pending(), 1);  // SET takes no event
  csrmod("GET", "POSITION");
  pf::headless_inject(window, pf::kMsgChar, 'q', 0);
  EXPECT_EQ(csrpos(&x, &y), 'q');
  EXPECT_EQ(x, 1);  // the press moved the mouse
  EXPECT_EQ(y, 2);
  EXPECT_EQ(csrpos(&x, &y), 0);  // GET cleared the key
}

// In plot units a position that comes back unmoved is the caller's own,
// not its pixel rounded back.
TEST_F(Cursor, CsrposKeepsPlotUnitsOfAnUnmovedMouse) {
  int x = 1001, y = 777;
  ASSERT_NE(plot(static_cast<int>(std::trunc(1001 * ctx->device_scale + 0.5))), 1001);
  pf::headless_inject(window, pf::kMsgChar, 'z', 0);
  EXPECT_EQ(csrpos(&x, &y), 'z');
  EXPECT_EQ(x, 1001);
  EXPECT_EQ(y, 777);
}

TEST_F(Cursor, SetcsrChangesTheMouseShape) {
  setcsr("CROSS");
  EXPECT_EQ(pf::window_cursor(window), pf::kCursorCross);
  EXPECT_EQ(s->cursor_shape, 1);
  setcsr("VARROW");
  EXPECT_EQ(pf::window_cursor(window), pf::kCursorUpArrow);
  // A wait shows the cursor of csrtyp while the mouse moves, and the shape
  // of setcsr when it ends.
  csrtyp("ARROW");
  inject(pf::kMsgMouseMove, 5, 5);
  click(6, 6);
  mb2();
  int nx[2], ny[2], n, iret;
  csrpts(nx, ny, 2, &n, &iret);
  EXPECT_EQ(s->cursor_type, 2);
  EXPECT_EQ(pf::window_cursor(window), pf::kCursorUpArrow);
}

TEST_F(Cursor, CsrmodWantsThePositionFunction) {
  const std::string out = vk::test::stdout_of([] { csrmod("GET", "KEY"); });
  EXPECT_NE(out.find("Warning 2:"), std::string::npos) << out;
  EXPECT_EQ(ctx->csr_mode, 0);
}

// The cursor routines need a screen: on a plot file they warn and return.
TEST(CursorOnFiles, APlotFileIsABadOutputDevice) {
  const std::string out = vk::test::on_file_device("GKSV", [] {
    int x = 1, y = 2;
    EXPECT_EQ(csrpos(&x, &y), -1);
    EXPECT_EQ(x, 1);
    int nx[2] = {7, 7}, ny[2] = {7, 7}, n = 9, iret = 9;
    csrpts(nx, ny, 2, &n, &iret);
    EXPECT_EQ(n, 9);
  });
  EXPECT_NE(out.find("Bad output device"), std::string::npos) << out;
}

}  // namespace

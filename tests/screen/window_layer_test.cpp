// Tests of the window layer: the message queue, the headless presenter and
// the bitmaps' clear and copy.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"
#include "support/bitmap_colours.h"

namespace pf = vk::platform;

namespace {

using vk::test::count_colour;
using vk::test::kRed;
using vk::test::kWhite;

// ----------------------------------------------------------------- messages

std::vector<int> g_seen;

// The window procedure of the test class: it logs each code it is given and returns 0. Only the
// close message goes on to the default procedure, which destroys the window; answered with 0 here,
// a close would have no effect.
std::intptr_t recorder(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  g_seen.push_back(code);
  if (code == pf::kMsgClose) return pf::default_proc(w, code, wp, lp);
  return 0;
}

class Queue : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::set_headless(true);
    pf::headless_reset();
    // The log is global and would otherwise carry codes over from the test before.
    g_seen.clear();
    ASSERT_TRUE(pf::register_class({"rec", recorder, 0, 2}));
  }
  void TearDown() override { pf::headless_reset(); }
};

TEST_F(Queue, PostedMessagesArriveInOrderAndAWaitEndsWhenNothingIsLeft) {
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStyleOverlapped, 0, 0, 100, 80, 0, nullptr);
  ASSERT_NE(w, 0u);
  // The create message reaches the procedure inside create_window, before any message is fetched.
  EXPECT_EQ(g_seen, std::vector<int>({pf::kMsgCreate}));
  pf::post_message(w, pf::kMsgChar, 'a', 0);
  pf::post_message(w, pf::kMsgUser, 0, 0);
  pf::Message m;
  std::vector<int> got;
  while (pf::get_message(&m)) got.push_back(m.code), pf::dispatch_message(m);
  EXPECT_EQ(got, std::vector<int>({pf::kMsgChar, pf::kMsgUser}));
  // A false result leaves the reason in wparam: this constant when the queue ran empty, or the
  // value given to post_quit, 3 below. Without it a headless wait could not tell the two apart.
  EXPECT_EQ(m.wparam, pf::kQuitNothingPending);
  pf::post_quit(3);
  EXPECT_FALSE(pf::get_message(&m));
  EXPECT_EQ(m.wparam, 3);
}

TEST_F(Queue, InjectedEventsArriveOnlyInWaits) {
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStyleOverlapped, 0, 0, 100, 80, 0, nullptr);
  pf::headless_inject(w, pf::kMsgRButtonUp, 0, 0);
  pf::Message m;
  // Polling must not see an injected event, or drawing code that looks for input would use up the
  // click meant for a later wait.
  EXPECT_FALSE(pf::peek_message(&m, true));
  EXPECT_FALSE(pf::input_pending());
  ASSERT_TRUE(pf::get_message(&m));
  EXPECT_EQ(m.code, pf::kMsgRButtonUp);
  EXPECT_EQ(pf::headless_pending(), 0);
}

TEST_F(Queue, WindowsFormOneTreeAndDieWithTheirParent) {
  const pf::WindowId top = pf::create_window("rec", "t", pf::kStyleOverlapped, 0, 0, 100, 80, 0, nullptr);
  const pf::WindowId child = pf::create_window("rec", "", pf::kStyleChild, 5, 5, 20, 10, top, nullptr);
  EXPECT_EQ(pf::parent(child), top);
  EXPECT_EQ(pf::children(top), std::vector<pf::WindowId>({child}));
  pf::post_message(child, pf::kMsgUser, 0, 0);
  // Destroying the parent takes the child along and drops the message still queued for it, so none
  // is dispatched to a window that is gone.
  EXPECT_TRUE(pf::destroy_window(top));
  EXPECT_FALSE(pf::is_window(child));
  pf::Message m;
  EXPECT_FALSE(pf::get_message(&m));  // the child's message went with it
  EXPECT_FALSE(pf::unregister_class("nope"));
}

TEST_F(Queue, ClientSizeExcludesFrameAndCaption) {
  pf::headless_set_metrics({1000, 800, 32, 3, 2, 20});
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStyleOverlapped, 10, 20, 106, 124, 0, nullptr);
  const pf::Rect c = pf::client_rect(w);
  // 106 - 2 * 3 = 100 across, and 124 - 2 * 2 - 20 = 100 down with the caption. The popup below
  // has neither frame nor caption and keeps all 106.
  EXPECT_EQ(c.right, 100);
  EXPECT_EQ(c.bottom, 100);
  const pf::WindowId p = pf::create_window("rec", "t", pf::kStylePopup, 10, 20, 106, 124, 0, nullptr);
  EXPECT_EQ(pf::client_rect(p).right, 106);
}

TEST_F(Queue, ADisabledCloseBoxDoesNothing) {
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStyleOverlapped, 0, 0, 100, 80, 0, nullptr);
  pf::enable_close(w, false);
  // The event is fetched and used up, but the window must survive it.
  pf::headless_inject(w, pf::kMsgClose, 0, 0);
  pf::Message m;
  while (pf::get_message(&m)) pf::dispatch_message(m);
  EXPECT_TRUE(pf::is_window(w));
  pf::enable_close(w, true);
  pf::headless_inject(w, pf::kMsgClose, 0, 0);
  while (pf::get_message(&m)) pf::dispatch_message(m);
  EXPECT_FALSE(pf::is_window(w));
  // The log ends with the destroy code, because the default procedure destroys the window while it
  // handles the close.
  EXPECT_EQ(g_seen.back(), pf::kMsgDestroy);
}

TEST_F(Queue, PresentingShowsTheBitmapInTheClientArea) {
  // A popup, so that its client area is exactly the 4 x 3 of the bitmap.
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStylePopup, 0, 0, 4, 3, 0, nullptr);
  pf::Bitmap b(4, 3, 8);
  b.palette[1] = kRed;
  b.row(2)[3] = 1;
  pf::present(w, b, 0, 0, 4, 3, 0, 0);
  const pf::Bitmap* shown = pf::headless_screen(w);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->get_pixel(3, 2), kRed);
  // Exactly one red pixel, in the last column and row: the copy neither shifts nor stretches the
  // image.
  EXPECT_EQ(count_colour(*shown, kRed), 1);
}

// The background clear takes a colour or an index of the bitmap's palette;
// copies convert between the formats (to 8 bits by the nearest entry).
TEST(Bitmaps, ClearAndCopyConvertBetweenFormats) {
  pf::Bitmap indexed(3, 2, 8), wide(3, 2, 32), narrow(3, 2, 16);
  indexed.palette[3] = kRed;
  indexed.palette[7] = kWhite;
  narrow.palette[3] = kRed;
  // The high byte 1 selects palette entry 3. The 8-bit bitmap stores the index itself, while the
  // 16-bit one stores the colour found there, so its palette has to be set before the clear.
  pf::clear_bitmap(indexed, 0x01000003u);
  EXPECT_EQ(indexed.row(1)[2], 3);
  pf::clear_bitmap(narrow, 0x01000003u);
  EXPECT_EQ(count_colour(narrow, kRed), 6);
  // Asks for 5 x 5 from column 1 on, but only columns 1 and 2 and rows 0 and 1 exist in the
  // target, 4 pixels. Column 0 stays black.
  pf::copy_block(wide, 1, 0, 5, 5, indexed, 0, 0);
  EXPECT_EQ(count_colour(wide, kRed), 4);  // cut to both bitmaps
  EXPECT_EQ(wide.get_pixel(0, 0), 0u);
  pf::clear_bitmap(wide, pf::rgb(250, 250, 240));
  pf::copy_block(indexed, 0, 0, 3, 2, wide, 0, 0);
  // No entry holds (250, 250, 240) exactly; the white of entry 7 is the nearest.
  EXPECT_EQ(indexed.row(0)[0], 7);
}

}  // namespace

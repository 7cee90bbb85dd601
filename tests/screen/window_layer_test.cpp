// Tests of the window layer: the canvas's pixels, the message queue and
// the headless presenter.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"

namespace pf = vk::platform;

namespace {

constexpr std::uint32_t kWhite = pf::rgb(255, 255, 255);
constexpr std::uint32_t kRed = pf::rgb(255, 0, 0);

int count_colour(const pf::Bitmap& b, std::uint32_t c) {
  int n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) n += b.get_pixel(x, y) == c;
  return n;
}

TEST(Canvas, ThinLinesLeaveTheLastPixelToTheCaller) {
  pf::Bitmap b(10, 10, 32);
  pf::Canvas c(&b);
  c.set_pen({kWhite, 1, false, pf::kCapSquare, pf::kJoinBevel});
  const pf::Point pts[3] = {{1, 1}, {6, 1}, {6, 4}};
  c.polyline(pts, 3);
  EXPECT_EQ(b.get_pixel(1, 1), kWhite);
  EXPECT_EQ(b.get_pixel(6, 1), kWhite);  // a vertex inside the polyline
  EXPECT_EQ(b.get_pixel(6, 3), kWhite);
  EXPECT_EQ(b.get_pixel(6, 4), 0u);      // the last point is not drawn
  EXPECT_EQ(count_colour(b, kWhite), 5 + 3);
}

TEST(Canvas, EveryPixelAccessIsClipped) {
  pf::Bitmap b(8, 6, 32);
  pf::Canvas c(&b);
  c.set_pen({kRed, 5, true, pf::kCapRound, pf::kJoinMiter});
  const pf::Point far[3] = {{-100000, -5}, {100000, 3}, {4, 900000}};
  c.polyline(far, 3);
  c.fill_rect(-50, -50, 5000, 5000, kWhite);
  c.set_pixel(-1, 0, kRed);
  c.set_pixel(8, 0, kRed);
  c.set_pixel(0, 6, kRed);
  EXPECT_EQ(count_colour(b, kWhite), 48);
  c.set_clip(2, 2, 3, 3);
  c.fill_rect(0, 0, 8, 6, kRed);
  EXPECT_EQ(count_colour(b, kRed), 4);
  EXPECT_EQ(b.get_pixel(2, 2), kRed);
  EXPECT_EQ(b.get_pixel(4, 2), kWhite);
}

TEST(Canvas, PolygonFillCoversTheInteriorOnce) {
  pf::Bitmap b(20, 20, 32);
  pf::Canvas c(&b);
  const pf::Point square[4] = {{2, 2}, {11, 2}, {11, 11}, {2, 11}};
  c.polygon(square, 4, kRed, false);
  // The interior takes the left and top edges, not the right and bottom
  // ones: those belong to the outline.
  EXPECT_EQ(count_colour(b, kRed), 81);
  EXPECT_EQ(b.get_pixel(2, 2), kRed);
  EXPECT_EQ(b.get_pixel(10, 10), kRed);
  EXPECT_EQ(b.get_pixel(11, 10), 0u);
  c.set_pen({kWhite, 1, false, pf::kCapSquare, pf::kJoinBevel});
  c.polygon(square, 4, kRed, true);
  EXPECT_EQ(count_colour(b, kRed) + count_colour(b, kWhite), 100);
  EXPECT_EQ(b.get_pixel(11, 11), kWhite);
}

TEST(Canvas, GeometricPensHaveWidthAndCaps) {
  struct Case {
    int cap;
    int pixels;  // a horizontal line of 10 pixels' length, width 3
  } cases[] = {{pf::kCapFlat, 3 * 10}, {pf::kCapSquare, 3 * 13}};
  for (const Case& k : cases) {
    pf::Bitmap b(30, 10, 32);
    pf::Canvas c(&b);
    c.set_pen({kWhite, 3, true, k.cap, pf::kJoinBevel});
    const pf::Point pts[2] = {{5, 5}, {15, 5}};
    c.polyline(pts, 2);
    EXPECT_EQ(count_colour(b, kWhite), k.pixels) << "cap " << k.cap;
  }
}

TEST(Canvas, PaletteBitmapsStoreIndices) {
  pf::Bitmap b(4, 2, 8);
  b.palette[3] = kRed;
  pf::Canvas c(&b);
  c.set_pixel(1, 1, 0x01000003u);
  EXPECT_EQ(b.row(1)[1], 3);
  EXPECT_EQ(b.get_pixel(1, 1), kRed);
  pf::Bitmap w(4, 2, 16);
  pf::Canvas(&w).set_pixel(0, 0, kWhite);
  EXPECT_EQ(w.get_pixel(0, 0), kWhite);
}

// ----------------------------------------------------------------- messages

std::vector<int> g_seen;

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
    g_seen.clear();
    ASSERT_TRUE(pf::register_class({"rec", recorder, 0, 2}));
  }
  void TearDown() override { pf::headless_reset(); }
};

TEST_F(Queue, PostedMessagesArriveInOrderAndAWaitEndsWhenNothingIsLeft) {
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStyleOverlapped, 0, 0, 100, 80, 0, nullptr);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(g_seen, std::vector<int>({pf::kMsgCreate}));
  pf::post_message(w, pf::kMsgChar, 'a', 0);
  pf::post_message(w, pf::kMsgUser, 0, 0);
  pf::Message m;
  std::vector<int> got;
  while (pf::get_message(&m)) got.push_back(m.code), pf::dispatch_message(m);
  EXPECT_EQ(got, std::vector<int>({pf::kMsgChar, pf::kMsgUser}));
  EXPECT_EQ(m.wparam, pf::kQuitNothingPending);
  pf::post_quit(3);
  EXPECT_FALSE(pf::get_message(&m));
  EXPECT_EQ(m.wparam, 3);
}

TEST_F(Queue, InjectedEventsArriveOnlyInWaits) {
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStyleOverlapped, 0, 0, 100, 80, 0, nullptr);
  pf::headless_inject(w, pf::kMsgRButtonUp, 0, 0);
  pf::Message m;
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
  EXPECT_EQ(c.right, 100);
  EXPECT_EQ(c.bottom, 100);
  const pf::WindowId p = pf::create_window("rec", "t", pf::kStylePopup, 10, 20, 106, 124, 0, nullptr);
  EXPECT_EQ(pf::client_rect(p).right, 106);
}

TEST_F(Queue, ADisabledCloseBoxDoesNothing) {
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStyleOverlapped, 0, 0, 100, 80, 0, nullptr);
  pf::enable_close(w, false);
  pf::headless_inject(w, pf::kMsgClose, 0, 0);
  pf::Message m;
  while (pf::get_message(&m)) pf::dispatch_message(m);
  EXPECT_TRUE(pf::is_window(w));
  pf::enable_close(w, true);
  pf::headless_inject(w, pf::kMsgClose, 0, 0);
  while (pf::get_message(&m)) pf::dispatch_message(m);
  EXPECT_FALSE(pf::is_window(w));
  EXPECT_EQ(g_seen.back(), pf::kMsgDestroy);
}

TEST_F(Queue, PresentingShowsTheBitmapInTheClientArea) {
  const pf::WindowId w = pf::create_window("rec", "t", pf::kStylePopup, 0, 0, 4, 3, 0, nullptr);
  pf::Bitmap b(4, 3, 8);
  b.palette[1] = kRed;
  b.row(2)[3] = 1;
  pf::present(w, b, 0, 0, 4, 3, 0, 0);
  const pf::Bitmap* shown = pf::headless_screen(w);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->get_pixel(3, 2), kRed);
  EXPECT_EQ(count_colour(*shown, kRed), 1);
}

}  // namespace

namespace {

// A line cut by the bitmap's edge keeps the pixels it has on a bitmap large
// enough to hold it whole; lines far off the bitmap end at once.
TEST(Canvas, LinesCutByTheEdgeKeepTheirPixels) {
  const pf::Point segs[][2] = {{{-50, -20}, {60, 40}}, {{70, -90}, {-10, 35}}, {{39, 29}, {-200, 3}}, {{5, -1000}, {7, 1000}}};
  for (const auto& seg : segs) {
    pf::Bitmap small(40, 30, 32), big(600, 2400, 32);
    pf::Canvas cs(&small), cb(&big);
    cs.set_pen({kWhite, 1, false, pf::kCapSquare, pf::kJoinBevel});
    cb.set_pen({kWhite, 1, false, pf::kCapSquare, pf::kJoinBevel});
    cs.polyline(seg, 2);
    const pf::Point moved[2] = {{seg[0].x + 300, seg[0].y + 1200}, {seg[1].x + 300, seg[1].y + 1200}};
    cb.polyline(moved, 2);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(small.get_pixel(x, y), big.get_pixel(x + 300, y + 1200)) << seg[0].x << " " << x << "," << y;
  }
  pf::Bitmap b(16, 16, 32);
  pf::Canvas c(&b);
  c.set_pen({kWhite, 1, false, pf::kCapSquare, pf::kJoinBevel});
  const pf::Point huge[2] = {{-2000000000, 5}, {2000000000, 5}};
  c.polyline(huge, 2);
  EXPECT_EQ(count_colour(b, kWhite), 16);
  c.ellipse(-1000000000, -1000000000, 1000000000, 1000000000, kRed, true);
  EXPECT_GT(count_colour(b, kRed), 0);
}

}  // namespace

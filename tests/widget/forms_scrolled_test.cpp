// Forms while they run: a scrolled form taller than the screen moved by its
// scroll bar and by the wheel, the resize callback of a form and the wheel
// and click callbacks of a draw widget.
#include <string>
#include <vector>

#include "dialogs_support.h"

namespace vk::test {
namespace {

class FormsRunning : public Dialogs {
 protected:
  // The inner window's offset in the frame of a scrolled form.
  static int inner_top() {
    int x = 0, y = 0;
    const pf::WindowId inner = static_cast<pf::WindowId>(gwgxid(1));
    pf::map_point(inner, pf::parent(inner), &x, &y);
    return y;
  }
};

std::vector<std::vector<int>>& calls() {
  static std::vector<std::vector<int>> said;
  return said;
}

TEST_F(FormsRunning, ScrolledFormMovesByBarAndWheel) {
  swgtyp("SCRO", "MAIN");
  wgini("VERT");
  for (int i = 0; i < 80; ++i) wglab(1, ("line " + std::to_string(i)).c_str());
  const pf::WindowId inner = static_cast<pf::WindowId>(gwgxid(1));
  const pf::WindowId frame = pf::parent(inner);
  ASSERT_NE(frame, 0u);
  std::vector<int> tops;
  int inner_height = 0, frame_height = 0;
  auto note = [&] { tops.push_back(inner_top()); };
  probe([&] {
    inner_height = pf::client_rect(inner).bottom;
    frame_height = pf::client_rect(frame).bottom;
    note();
    pf::headless_inject(frame, pf::kMsgVScroll, pf::kScrollPageDown, 0);
    probe([&] {
      note();
      pf::headless_inject(frame, pf::kMsgVScroll, pf::kScrollThumbPosition | (100 << 16), 0);
      probe([&] {
        note();
        // Two notches away from the user over a label: six lines back up.
        pf::headless_inject(frame, pf::kMsgMouseWheel, static_cast<pf::WParam>(2 * 120) << 16, pf::pack_xy(50, 50));
        probe([&] {
          note();
          pf::headless_inject(frame, pf::kMsgMouseWheel, static_cast<pf::WParam>(-120) << 16, pf::pack_xy(50, 50));
          probe(note);
        });
      });
    });
  });
  wgfin();
  ASSERT_GT(inner_height, 1024);  // taller than the screen
  const int extent = inner_height - frame_height;
  // Positions 0, 10 (a page), 100 (the thumb), 94 (wheel up), 97 (down).
  std::vector<int> expected;
  for (int p : {0, 10, 100, 94, 97}) expected.push_back(-(p * extent / 100));
  EXPECT_EQ(tops, expected);
}

TEST_F(FormsRunning, ResizeCallbackOfTheForm) {
  calls().clear();
  wgini("VERT");
  wglab(1, "resize me");
  swgcb2(1, [](int id, int w, int h) { calls().push_back({id, w, h}); });
  const pf::WindowId form = static_cast<pf::WindowId>(gwgxid(1));
  probe([&] {
    const pf::Rect r = pf::client_rect(form);
    // The same size: no call. A drag: one call at its end.
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(r.right, r.bottom));
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(300, 200));
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(320, 210));
    pf::headless_inject(form, pf::kMsgExitSizeMove, 0, 0);
    // Maximised, then restored: a call each, at once.
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeMaximized, pf::pack_xy(1000, 800));
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(320, 210));
  });
  wgfin();
  EXPECT_EQ(calls(), (std::vector<std::vector<int>>{{1, 320, 210}, {1, 1000, 800}, {1, 320, 210}}));
}

TEST_F(FormsRunning, WheelAndClickCallbacksOfADrawWidget) {
  calls().clear();
  wgini("VERT");
  wglab(1, "above");
  const int draw = wgdraw(1);
  swgcb3(draw, [](int id, int v) { calls().push_back({id, v}); });
  swgcbk(draw, [](int id) { calls().push_back({id}); });
  int x = 0, y = 0;
  position(draw, &x, &y);
  const pf::WindowId form = static_cast<pf::WindowId>(gwgxid(1));
  pf::headless_inject(form, pf::kMsgMouseWheel, static_cast<pf::WParam>(120) << 16, pf::pack_xy(x + 5, y + 5));
  pf::headless_inject(form, pf::kMsgMouseWheel, static_cast<pf::WParam>(-240) << 16, pf::pack_xy(x + 5, y + 5));
  pf::headless_inject(form, pf::kMsgLButtonDown, 0, pf::pack_xy(x + 5, y + 5));
  pf::headless_inject(form, pf::kMsgLButtonUp, 0, pf::pack_xy(x + 5, y + 5));
  // The wheel over the label reaches no callback.
  pf::headless_inject(form, pf::kMsgMouseWheel, static_cast<pf::WParam>(120) << 16, pf::pack_xy(x + 5, 2));
  wgfin();
  EXPECT_EQ(calls(), (std::vector<std::vector<int>>{{draw, 1}, {draw, -1}, {draw}}));
}

}  // namespace
}  // namespace vk::test

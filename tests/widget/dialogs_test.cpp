// The ready-made dialogs without a display: each kind answered by the
// events given to the headless window layer (OK, Cancel, none at all), the
// layouts in pixels of the headless profile, sendok from a callback, and a
// screenshot of the list dialog against its reviewed reference.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs_support.h"

namespace vk::test {
namespace {

namespace ct = controls;

std::string taken(char* s) {
  std::string text = s ? s : "<null>";
  std::free(s);
  return text;
}

// The character size and spacings of the headless profile: w 7, h 16;
// vspace h/2 = 8, inset_y = vspace, inset_x = hspace/2 = 4w/2 = 14; frame
// 4 and caption 23; the default width 20 characters, C = 140.
constexpr int kW = 7, kH = 16, kInsetX = 14, kInsetY = 8, kVspace = 8, kC = 140;
constexpr int kFrame = 4, kCaption = 23;

class DialogsHeadless : public Dialogs {};

TEST_F(DialogsHeadless, MessageBoxesShowTheirLinesAndAnswer) {
  std::string shown;
  probe([&] {
    for (pf::WindowId c : pf::children(open_dialog()))
      if (std::string(pf::window_class(c)) == ct::kClassStatic) shown = pf::title(c);
  });
  key(pf::kKeyReturn);
  msgbox("one|two|three");
  EXPECT_EQ(shown, "one\ntwo\nthree");

  swgtit("Asked");
  std::string caption;
  probe([&] { caption = pf::title(open_dialog()); });
  key(pf::kKeyReturn);
  dwgmsg("x");
  EXPECT_EQ(caption, "Asked");

  struct Case {
    int ival;
    std::vector<int> keys;
    int answer;
  } cases[] = {
      {1, {pf::kKeyReturn}, 1},           // Yes is the default
      {0, {pf::kKeyReturn}, 0},           // No is the default
      {0, {pf::kKeyTab, pf::kKeyReturn}, 1},
      {0, {'Y'}, 1},
      {1, {pf::kKeyEscape}, 0},
      {1, {}, 0},  // nobody answers: No
  };
  for (const Case& c : cases) {
    for (int k : c.keys) pf::headless_inject(0, pf::kMsgKeyDown, k, 0);
    EXPECT_EQ(dwgbut("Sure?", c.ival), c.answer) << c.ival << " " << c.keys.size();
    EXPECT_EQ(pf::headless_pending(), 0);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DialogsHeadless, ListDialogAnswers) {
  EXPECT_EQ(dwgerr(), -1);  // no widget state yet
  // Enter confirms the preselected element; Down moves first.
  key(pf::kKeyDown);
  key(pf::kKeyReturn);
  EXPECT_EQ(dwglis("Pick", "a|b|c", 1), 2);
  EXPECT_EQ(dwgerr(), 0);
  // A click on the third item, then OK.
  const int list_top = kInsetY + kH + kVspace;
  click_at(kInsetX + 10, list_top + 2 * kH + kH / 2);
  click_at(kInsetX + kW + 10, list_top + 4 * kH + 5);  // R = 4 rows
  EXPECT_EQ(dwglis("Pick", "a|b|c", 1), 3);
  EXPECT_EQ(dwgerr(), 0);
  // Cancel, Escape, the close box and no events all give back isel.
  click_at(kInsetX + kC - 9 * kW + 10, list_top + 4 * kH + 5);
  EXPECT_EQ(dwglis("Pick", "a|b|c", 2), 2);
  EXPECT_EQ(dwgerr(), 1);
  key(pf::kKeyDown);
  key(pf::kKeyEscape);
  EXPECT_EQ(dwglis("Pick", "a|b|c", 1), 1);
  EXPECT_EQ(dwgerr(), 1);
  probe([] { pf::post_message(open_dialog(), pf::kMsgClose, 0, 0); });
  EXPECT_EQ(dwglis("Pick", "a|b|c", 3), 3);
  EXPECT_EQ(dwgerr(), 1);
  EXPECT_EQ(dwglis("Pick", "a|b|c", 2), 2);
  EXPECT_EQ(dwgerr(), 1);
  EXPECT_TRUE(boxes().empty());
  // The dialog's entries are gone again.
  EXPECT_EQ(state()->count, 0);
}

TEST_F(DialogsHeadless, ListDialogOutOfRangeSelectsTheFirst) {
  key(pf::kKeyReturn);
  EXPECT_EQ(dwglis("Pick", "a|b|c", 0), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"dwglis: >>>> Selected list element out of range!"});
  boxes().clear();
  EXPECT_EQ(dwglis("Pick", "a|b|c", 4), 1);  // cancelled: isel became 1
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(DialogsHeadless, ListDialogLayout) {
  struct Geometry {
    pf::Rect window, list, ok, cancel;
    int labels = 0;
    int rows = 0;
  } g;
  std::string items;
  for (int i = 1; i <= 20; ++i) {
    if (i > 1) items += '|';
    items += std::to_string(i);
  }
  probe([&] {
    const pf::WindowId d = open_dialog();
    g.window = pf::window_rect(d);
    for (pf::WindowId c : pf::children(d)) {
      const std::string cls = pf::window_class(c);
      if (cls == ct::kClassStatic) ++g.labels;
      if (cls == ct::kClassListBox) g.list = child_rect(c);
      if (cls == ct::kClassButton && pf::title(c) == "OK") g.ok = child_rect(c);
      if (cls == ct::kClassButton && pf::title(c) == "Cancel") g.cancel = child_rect(c);
    }
  });
  dwglis("First line|second line", items.c_str(), 1);
  // L = 2 label lines, R = min(20 + 1, 12) = 12 rows.
  const int L = 2, R = 12;
  const int width = kC + 2 * (kInsetX + kFrame);
  const int height = (R + L + 1) * kH + 2 * (kInsetY + kFrame + kCaption) + kVspace;
  EXPECT_EQ(g.labels, L);
  EXPECT_EQ(g.window.right - g.window.left, width);
  EXPECT_EQ(g.window.bottom - g.window.top, height);
  EXPECT_EQ(g.window.left, (1280 - width) / 2);  // centred on the screen
  EXPECT_EQ(g.window.top, (1024 - height) / 2);
  const int top = kInsetY + L * kH + kVspace;
  EXPECT_EQ(g.list.left, kInsetX);
  EXPECT_EQ(g.list.top, top);
  EXPECT_EQ(g.list.right - g.list.left, kC);
  EXPECT_EQ(g.list.bottom - g.list.top, R * kH);
  EXPECT_EQ(g.ok.left, kInsetX + kW);
  EXPECT_EQ(g.ok.top, top + R * kH);
  EXPECT_EQ(g.ok.right - g.ok.left, 8 * kW);
  EXPECT_EQ(g.ok.bottom - g.ok.top, 3 * kH / 2);
  EXPECT_EQ(g.cancel.left, kInsetX + kC - 9 * kW);
  EXPECT_EQ(g.cancel.top, top + R * kH);
}

TEST_F(DialogsHeadless, TextDialogAnswersAndLayout) {
  pf::Rect window{}, field{}, ok{}, cancel{};
  probe([&] {
    const pf::WindowId d = open_dialog();
    window = pf::window_rect(d);
    for (pf::WindowId c : pf::children(d)) {
      const std::string cls = pf::window_class(c);
      if (cls == ct::kClassEdit) field = child_rect(c);
      if (cls == ct::kClassButton && pf::title(c) == "OK") ok = child_rect(c);
      if (cls == ct::kClassButton && pf::title(c) == "Cancel") cancel = child_rect(c);
    }
  });
  type("hello");
  key(pf::kKeyReturn);
  EXPECT_EQ(taken(dwgtxt("Name", "")), "hello");
  EXPECT_EQ(dwgerr(), 0);
  const int L = 1;
  EXPECT_EQ(window.right - window.left, kC + 2 * (kInsetX + kFrame));
  EXPECT_EQ(window.bottom - window.top, (L + 4) * kH + 2 * (kInsetY + kFrame + kCaption) + kVspace);
  const int top = kInsetY + L * kH + kVspace;
  EXPECT_EQ(field.left, kInsetX);
  EXPECT_EQ(field.top, top);
  EXPECT_EQ(field.right - field.left, kC);
  EXPECT_EQ(field.bottom - field.top, 3 * kH / 2);
  EXPECT_EQ(ok.left, kInsetX + kW);
  EXPECT_EQ(ok.top, top + 5 * kH / 2);
  EXPECT_EQ(cancel.left, kInsetX + kC - 9 * kW);
  EXPECT_EQ(cancel.bottom - cancel.top, 3 * kH / 2);

  // The OK button after typing; Cancel, Escape and no events keep the preset.
  key(pf::kKeyEnd);
  type("ed");
  click_at(kInsetX + kW + 10, top + 5 * kH / 2 + 5);
  EXPECT_EQ(taken(dwgtxt("Name", "start")), "started");
  EXPECT_EQ(dwgerr(), 0);
  type("zz");
  click_at(kInsetX + kC - 9 * kW + 10, top + 5 * kH / 2 + 5);
  EXPECT_EQ(taken(dwgtxt("Name", "keep")), "keep");
  EXPECT_EQ(dwgerr(), 1);
  type("zz");
  key(pf::kKeyEscape);
  EXPECT_EQ(taken(dwgtxt("Name", "keep")), "keep");
  EXPECT_EQ(dwgerr(), 1);
  EXPECT_EQ(taken(dwgtxt("Name", "keep")), "keep");
  EXPECT_EQ(dwgerr(), 1);
}

TEST_F(DialogsHeadless, CloseBoxOfADialogNeverEndsTheProgram) {
  // A dialog from the callback of a form whose close box ends the program.
  static int answer = 0;
  wgini("VERT");
  const int push = wgpbut(1, "Ask");
  const int field = wgtxt(1, "kept");
  swgcbk(push, [](int) {
    probe([] { pf::post_message(open_dialog(), pf::kMsgClose, 0, 0); });  // the dialog's close box
    answer = dwglis("Pick", "a|b", 2);
  });
  int x = 0, y = 0;
  position(push, &x, &y);
  pf::headless_inject(static_cast<pf::WindowId>(gwgxid(1)), pf::kMsgLButtonDown, 0, pf::pack_xy(x + 2, y + 2));
  pf::headless_inject(static_cast<pf::WindowId>(gwgxid(1)), pf::kMsgLButtonUp, 0, pf::pack_xy(x + 2, y + 2));
  EXPECT_NO_THROW(wgfin());
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(dwgerr(), 1);
  char text[300] = "";
  gwgtxt(field, text);
  EXPECT_EQ(std::string(text), "kept");
  EXPECT_EQ(state()->close_quits, 1);
}

TEST_F(DialogsHeadless, SendokInACallbackEndsTheFormKeepingTheTexts) {
  wgini("VERT");
  const int field = wgtxt(1, "");
  const int push = wgpbut(1, "Done");
  const int later = wgpbut(1, "Later");
  static int later_calls = 0;
  later_calls = 0;
  swgcbk(push, [](int) { sendok(); });
  swgcbk(later, [](int) { ++later_calls; });
  type("typed");
  int x = 0, y = 0;
  const pf::WindowId form = static_cast<pf::WindowId>(gwgxid(1));
  position(push, &x, &y);
  pf::headless_inject(form, pf::kMsgLButtonDown, 0, pf::pack_xy(x + 2, y + 2));
  pf::headless_inject(form, pf::kMsgLButtonUp, 0, pf::pack_xy(x + 2, y + 2));
  position(later, &x, &y);
  pf::headless_inject(form, pf::kMsgLButtonDown, 0, pf::pack_xy(x + 2, y + 2));
  pf::headless_inject(form, pf::kMsgLButtonUp, 0, pf::pack_xy(x + 2, y + 2));
  EXPECT_NO_THROW(wgfin());
  EXPECT_EQ(later_calls, 0);                 // the form had ended before
  EXPECT_GT(pf::headless_pending(), 0);      // ... the events still waiting
  char text[300] = "";
  gwgtxt(field, text);
  EXPECT_EQ(std::string(text), "typed");
  EXPECT_FALSE(pf::is_window(form));
}

TEST_F(DialogsHeadless, ListDialogScreenshot) {
  swgtit("Colours");
  pf::Bitmap shown;
  probe([&] {
    const pf::WindowId d = open_dialog();
    pf::update_window(d);
    if (const pf::Bitmap* b = pf::headless_screen(d)) shown = *b;
  });
  key(pf::kKeyReturn);
  dwglis("Choose a colour|for the curves", "red|green|blue|black", 2);
  ASSERT_GT(shown.width, 0);
  expect_reference_picture(shown, "dialogs_list");
}

}  // namespace
}  // namespace vk::test

// Tests of the standard controls under the headless presenter: each kind
// driven by injected clicks and keys, with the notifications and values it
// must give; focus order, popup menus, the menu bar and the message box;
// and a screenshot of one control of each kind against a reviewed
// reference PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screenshot.h"
#include "platform/window.h"
#include "support/readers.h"
#include "support/run_command.h"
#include "velorc.h"
#include "widget/controls.h"

namespace pf = vk::platform;
namespace ct = vk::controls;
namespace fs = std::filesystem;

namespace {

// What the parent window heard: commands and scroll requests.
struct Heard {
  int code;    // kMsgCommand, kMsgHScroll, kMsgVScroll
  int id;      // control identifier, or scroll request
  int detail;  // notification code, or scroll position
  // Compares all three fields, so a test can compare a whole vector of records and thereby check
  // their number and order as well as their contents.
  bool operator==(const Heard&) const = default;
};
// Filled by parent_proc in the order in which the messages arrive. It is global because a window
// procedure is a plain function with no test object at hand; SetUp clears it, and tests clear it
// again before a step whose messages they compare whole.
std::vector<Heard> g_heard;
// Set by a test: the parent's answer to an edit field's kEnUpdate.
void (*g_on_update)(pf::WindowId field) = nullptr;

// Serves as the window procedure of the top window. A command carries the control's identifier and
// notification code packed in wp and the sending control's window in lp. Messages other than
// commands and scroll requests go on to the default procedure.
std::intptr_t parent_proc(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  if (code == pf::kMsgCommand) {
    g_heard.push_back({code, pf::command_id(wp), pf::command_code(wp)});
    // Runs inside the notification, while the field is still waiting for the answer. The record
    // was pushed before this call, so notifications caused by the hook itself come after it in
    // g_heard.
    if (pf::command_code(wp) == ct::kEnUpdate && g_on_update) g_on_update(static_cast<pf::WindowId>(lp));
    return 0;
  }
  if (code == pf::kMsgHScroll || code == pf::kMsgVScroll) {
    // A scroll message packs the request in the low word and the position in the high word. Which
    // of the two codes arrived is kept too, so a bar reporting along the wrong axis would fail a
    // comparison.
    g_heard.push_back({code, pf::low_word(wp), pf::high_word(wp)});
    return 0;
  }
  return pf::default_proc(w, code, wp, lp);
}

class Controls : public ::testing::Test {
 protected:
  pf::WindowId top = 0;

  void SetUp() override {
    pf::set_headless(true);
    pf::headless_reset();
    g_heard.clear();
    g_on_update = nullptr;
    ASSERT_TRUE(pf::register_class({"parent", parent_proc, ct::kColourFace, pf::kCursorArrow}));
    const pf::Metrics m = ct::HeadlessProfile::kMetrics;
    // The metrics have to be in place before the window is created, since its outer size is worked
    // out from the same values.
    pf::headless_set_metrics(m);
    // The size passed is the outer one: the frame on both sides and the caption are added so that
    // 400 by 300 remains for the client area. The tests give their mouse positions in client
    // coordinates and rely on that size.
    top = pf::create_window("parent", "Controls", pf::kStyleOverlapped | pf::kStyleVisible, 100, 100,
                            400 + 2 * m.frame_width, 300 + 2 * m.frame_height + m.caption_height, 0, nullptr);
    ASSERT_NE(top, 0u);
  }
  void TearDown() override { pf::headless_reset(); }

  // Makes a visible child of the top window at client coordinates. A failure is recorded but does
  // not end the test, and the caller then gets 0 as its window.
  pf::WindowId make(const char* cls, const char* text, std::uint32_t style, int x, int y, int w, int h, int id) {
    const pf::WindowId c = ct::create_control(cls, text, style | pf::kStyleVisible, x, y, w, h, top, id);
    EXPECT_NE(c, 0u) << cls;
    return c;
  }

  // Delivers every injected event.
  static void run() {
    // The loop ends when get_message returns false, so a test can look at the results straight
    // after run().
    pf::Message m;
    while (pf::get_message(&m)) pf::dispatch_message(m);
  }
  // Queues a press and a release at one point without delivering them, so nothing happens until
  // run(). Both name the top window, with the point in its client coordinates; the control lying
  // under the point is the one that reacts.
  void click(int x, int y) {
    pf::headless_inject(top, pf::kMsgLButtonDown, 0, pf::pack_xy(x, y));
    pf::headless_inject(top, pf::kMsgLButtonUp, 0, pf::pack_xy(x, y));
  }
  // Window 0 names no particular receiver: the key goes to the window with the focus, so a test
  // sets or clicks the focus into place first. The modifiers travel in lparam.
  static void key(int k, int mods = 0) { pf::headless_inject(0, pf::kMsgKeyDown, k, mods); }
  // Sends one character message per code point and no key-down messages. Editing keys such as Home
  // or Backspace therefore have to be sent through key().
  static void type(const std::u32string& text) {
    for (char32_t c : text) pf::headless_inject(0, pf::kMsgChar, static_cast<pf::WParam>(c), 0);
  }
  // The control writes its text into the string whose address is passed in lparam. The message is
  // sent and not queued, so the string is filled when the call returns.
  static std::string text_of(pf::WindowId w) {
    std::string s;
    pf::send_message(w, pf::kMsgGetText, 0, reinterpret_cast<pf::LParam>(&s));
    return s;
  }
  // Picks the commands of one control in the order they came. Scroll requests are left out even
  // where their request number equals the identifier, since both are stored in the same field.
  static std::vector<Heard> commands(int id) {
    std::vector<Heard> out;
    for (const Heard& h : g_heard)
      if (h.code == pf::kMsgCommand && h.id == id) out.push_back(h);
    return out;
  }
};

constexpr Heard clicked(int id) { return {pf::kMsgCommand, id, ct::kBnClicked}; }

// ------------------------------------------------------------------ buttons

TEST_F(Controls, ButtonsClickCheckAndNotify) {
  const pf::WindowId push = make(ct::kClassButton, "Push", ct::kButtonPush, 10, 10, 80, 24, 1);
  const pf::WindowId check = make(ct::kClassButton, "Check", ct::kButtonAutoCheck, 10, 40, 100, 16, 2);
  const pf::WindowId manual = make(ct::kClassButton, "Manual", ct::kButtonCheckBox, 10, 60, 100, 16, 3);
  const pf::WindowId off = make(ct::kClassButton, "Off", ct::kButtonPush | pf::kStyleDisabled, 10, 80, 80, 24, 4);
  make(ct::kClassButton, "Group", ct::kButtonGroupBox, 200, 10, 150, 100, 5);

  // The cases share one set of controls and run in order, so check_state carries over: "check on"
  // leaves 1, the next click brings it back to 0, and the later cases must leave it there.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> down_up;  // press at the first point, release at the second
    std::vector<Heard> heard;
    int check_state;  // of the automatic check box afterwards
  };
  const std::vector<Case> cases = {
      {"push", {{20, 20}, {20, 20}}, {clicked(1)}, 0},
      {"released outside", {{20, 20}, {150, 150}}, {}, 0},
      {"check on", {{15, 45}, {15, 45}}, {clicked(2)}, 1},
      {"check off again", {{15, 45}, {15, 45}}, {clicked(2)}, 0},
      {"manual check box stays", {{15, 65}, {15, 65}}, {clicked(3)}, 0},
      {"disabled", {{20, 90}, {20, 90}}, {}, 0},
      {"group box", {{250, 50}, {250, 50}}, {}, 0},
  };
  for (const Case& c : cases) {
    g_heard.clear();
    // click() does not serve here because the two points may differ. In "released outside" the
    // press at (20, 20) is on the push button, but the release at (150, 150) is on none of the
    // controls, and no command may follow.
    pf::headless_inject(top, pf::kMsgLButtonDown, 0, pf::pack_xy(c.down_up[0].first, c.down_up[0].second));
    pf::headless_inject(top, pf::kMsgLButtonUp, 0, pf::pack_xy(c.down_up[1].first, c.down_up[1].second));
    run();
    // Adding up the commands of all five identifiers catches one from a control that was not meant
    // to answer. The loop after it then checks that each expected control sent exactly its one
    // command.
    EXPECT_EQ(commands(1).size() + commands(2).size() + commands(3).size() + commands(4).size() + commands(5).size(),
              c.heard.size())
        << c.what;
    for (const Heard& h : c.heard) EXPECT_EQ(commands(h.id), std::vector<Heard>{h}) << c.what;
    EXPECT_EQ(pf::send_message(check, ct::kBmGetCheck, 0, 0), c.check_state) << c.what;
    // A pressed button may hold the mouse capture, and it must have let go by now even when the
    // release fell outside it. A capture left behind would draw the next case's clicks to the
    // wrong control.
    EXPECT_EQ(pf::capture_window(), 0u) << c.what;
  }
  // A click on this kind of check box only notifies; its mark changes when the program sends the
  // check message, as the next lines do.
  EXPECT_EQ(pf::send_message(manual, ct::kBmGetCheck, 0, 0), ct::kUnchecked);
  pf::send_message(manual, ct::kBmSetCheck, ct::kChecked, 0);
  EXPECT_EQ(pf::send_message(manual, ct::kBmGetCheck, 0, 0), ct::kChecked);
  // A click gave the push button the focus; Space clicks the focused one.
  (void)off;
  // The clicks on other controls since the first case may have moved the focus, so it is set again
  // before the key is sent.
  pf::set_focus(push);
  g_heard.clear();
  key(pf::kKeySpace);
  run();
  EXPECT_EQ(g_heard, std::vector<Heard>{clicked(1)});
}

// A button with the group style starts a group that runs up to the next button with that style.
// Here A, B and C form one group and D stands alone in a second.
TEST_F(Controls, RadioButtonsFormGroupsAndFollowTheArrows) {
  const pf::WindowId a = make(ct::kClassButton, "A", ct::kButtonAutoRadio | pf::kStyleGroup, 10, 10, 80, 16, 1);
  const pf::WindowId b = make(ct::kClassButton, "B", ct::kButtonAutoRadio, 10, 30, 80, 16, 2);
  const pf::WindowId c = make(ct::kClassButton, "C", ct::kButtonAutoRadio, 10, 50, 80, 16, 3);
  const pf::WindowId d = make(ct::kClassButton, "D", ct::kButtonAutoRadio | pf::kStyleGroup, 10, 80, 80, 16, 4);
  // Gives one digit per button in the order A, B, C, D, so "0101" means that B and D are checked.
  auto checks = [&] {
    std::string s;
    for (pf::WindowId w : {a, b, c, d}) s += pf::send_message(w, ct::kBmGetCheck, 0, 0) ? '1' : '0';
    return s;
  };
  // D is checked first so that the steps below can show that choices in the first group leave the
  // second alone.
  pf::send_message(d, ct::kBmSetCheck, ct::kChecked, 0);
  click(15, 35);
  run();
  EXPECT_EQ(checks(), "0101");  // the second group keeps its choice
  key(pf::kKeyDown);
  run();
  EXPECT_EQ(checks(), "0011");
  EXPECT_EQ(pf::focus_window(), c);
  key(pf::kKeyDown);  // wraps within the group
  run();
  EXPECT_EQ(checks(), "1001");
  // Up wraps as well: from A, the first of the group, it goes back to C and not on to D.
  key(pf::kKeyUp);
  run();
  EXPECT_EQ(checks(), "0011");
  // C was reached twice, by Down from B and by Up from A. A choice made with an arrow key thus
  // sends the same command as a click.
  EXPECT_EQ(commands(3).size(), 2u);
}

// An owner-drawn button has its parent draw it, with its state.
std::vector<int> g_drawn_states;
// Records the state it is asked to draw, fills the button red and returns 1 to say that it has
// drawn. The rest goes to parent_proc, so commands are still recorded.
std::intptr_t drawing_parent(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  if (code == pf::kMsgDrawItem) {
    const auto* item = reinterpret_cast<const ct::DrawItem*>(lp);
    g_drawn_states.push_back(item->state);
    ct::paint_fill(item->target, item->rect, pf::rgb(255, 0, 0));
    return 1;
  }
  return parent_proc(w, code, wp, lp);
}

TEST_F(Controls, OwnerDrawnButtonsAskTheirParent) {
  // The procedure is replaced before the button exists, so that the button's first request to be
  // drawn already arrives here.
  pf::set_window_proc(top, drawing_parent);
  g_drawn_states.clear();
  const pf::WindowId b = make(ct::kClassButton, "Own", ct::kButtonOwnerDraw, 20, 20, 40, 20, 7);
  run();
  ASSERT_FALSE(g_drawn_states.empty());
  // Only the last state is compared, since how often a button is painted is not part of what is
  // tested. Zero means neither pressed nor focused.
  EXPECT_EQ(g_drawn_states.back(), 0);
  // The point (30, 30) lies within the button, which covers 20 to 60 across and 20 to 40 down. Red
  // there shows that the parent's drawing reached the screen.
  EXPECT_EQ(pf::headless_screen(top)->get_pixel(30, 30), pf::rgb(255, 0, 0));
  // A press without a release leaves the button held down. That is the state the last two checks
  // need: selected and focused in the draw request, and pressed when asked directly.
  pf::headless_inject(top, pf::kMsgLButtonDown, 0, pf::pack_xy(30, 30));
  run();
  EXPECT_EQ(g_drawn_states.back(), ct::kStateSelected | ct::kStateFocus);
  EXPECT_EQ(pf::send_message(b, ct::kBmGetState, 0, 0), 1);
}

// A parent may destroy a control while it hears from it (a form ending on a
// click or a choice): the control touches nothing of itself afterwards.
std::intptr_t destroying_parent(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  if (code == pf::kMsgCommand || code == pf::kMsgHScroll) {
    // lp names the control that is telling. The test with is_window is needed because a control
    // may tell of more than one thing in a row, and by the second message it may already have been
    // destroyed here.
    if (lp && pf::is_window(static_cast<pf::WindowId>(lp))) pf::destroy_window(static_cast<pf::WindowId>(lp));
    return 0;
  }
  return pf::default_proc(w, code, wp, lp);
}

TEST_F(Controls, AParentMayDestroyAControlThatTellsIt) {
  pf::set_window_proc(top, destroying_parent);
  const std::vector<pf::WindowId> made = {
      make(ct::kClassButton, "B", ct::kButtonAutoCheck, 10, 10, 60, 20, 1),
      make(ct::kClassListBox, "", ct::kListNotify, 10, 40, 100, 60, 2),
      make(ct::kClassComboBox, "", 0, 120, 10, 100, 80, 3),
      make(ct::kClassScrollBar, "", 0, 120, 120, 100, 17, 4),
      make(ct::kClassTrackbar, "", 0, 120, 150, 100, 30, 5),
      make(ct::kClassEdit, "", ct::kEditAutoHScroll, 10, 110, 100, 24, 6),
  };
  // The lists need an item before the clicks, so that the click at (20, 45) finds a row to choose
  // and the drop-down list has something to show.
  pf::send_message(made[1], ct::kLbAddString, 0, reinterpret_cast<pf::LParam>("item"));
  pf::send_message(made[2], ct::kCbAddString, 0, reinterpret_cast<pf::LParam>("item"));
  click(20, 20);
  click(20, 45);
  click(130, 20);  // the drop-down list tells of its opening
  // The bar runs from 120 to 220, so 215 is on the arrow at its right end. The click on the
  // trackbar after it lies to the right of a thumb that still stands at its start. Both send a
  // scroll request and so bring about their own destruction.
  click(215, 128);
  click(210, 165);
  pf::set_focus(made[5]);
  type(U"x");
  run();
  // That a window is gone proves two things at once: its control did notify the parent, and it got
  // through being destroyed in the middle of doing so.
  for (pf::WindowId w : made) EXPECT_FALSE(pf::is_window(w));
  EXPECT_EQ(pf::capture_window(), 0u);
}

// --------------------------------------------------------------------- edit

TEST_F(Controls, EditFieldsTakeKeysAndText) {
  struct Case {
    const char* what;
    std::u32string typed;                   // first
    std::vector<std::pair<int, int>> keys;  // then (key, modifiers)
    std::u32string typed_after;             // last
    std::string text;
    int sel_start, sel_end;
  };
  // Selection ends count characters, not bytes. In the utf-8 case two characters are typed, Left
  // puts the caret at 1 and the third is inserted there, so the caret stands at 2 although the
  // text is 2 + 4 + 3 = 9 bytes long. In "shift selects" the caret moves left from 4 to 2, and the
  // result is still given with the smaller end first.
  const std::vector<Case> cases = {
      {"typing", U"abc", {}, U"", "abc", 3, 3},
      {"backspace", U"abc", {{pf::kKeyBack, 0}}, U"", "ab", 2, 2},
      {"delete at home", U"abc", {{pf::kKeyHome, 0}, {pf::kKeyDelete, 0}}, U"", "bc", 0, 0},
      {"insert in the middle", U"ac", {{pf::kKeyLeft, 0}}, U"b", "abc", 2, 2},
      {"shift selects", U"abcd", {{pf::kKeyLeft, pf::kKeyModShift}, {pf::kKeyLeft, pf::kKeyModShift}}, U"", "abcd", 2, 4},
      {"typing replaces the selection", U"abcd", {{pf::kKeyHome, 0}, {pf::kKeyEnd, pf::kKeyModShift}}, U"x", "x", 1, 1},
      {"backspace removes the selection", U"abcd", {{pf::kKeyLeft, pf::kKeyModShift}, {pf::kKeyBack, 0}}, U"", "abc", 3, 3},
      {"left collapses a selection", U"abcd", {{pf::kKeyHome, pf::kKeyModShift}, {pf::kKeyLeft, 0}}, U"", "abcd", 0, 0},
      {"end", U"ab", {{pf::kKeyHome, 0}, {pf::kKeyEnd, 0}}, U"c", "abc", 3, 3},
      {"utf-8", U"\u00e9\u20ac", {{pf::kKeyLeft, 0}}, U"\U0001F600", "\xc3\xa9\xf0\x9f\x98\x80\xe2\x82\xac", 2, 2},
      {"control characters are not text", U"a\tb\x7f", {}, U"", "ab", 2, 2},
  };
  for (const Case& c : cases) {
    // Each case gets a field of its own, destroyed at the end of the round, so that neither text
    // nor selection leaks into the next. This also lets all of them use identifier 9.
    const pf::WindowId e = make(ct::kClassEdit, "", ct::kEditAutoHScroll | pf::kStyleBorder, 10, 10, 200, 24, 9);
    pf::set_focus(e);
    g_heard.clear();
    type(c.typed);
    for (auto [k, mods] : c.keys) key(k, mods);
    type(c.typed_after);
    run();
    EXPECT_EQ(text_of(e), c.text) << c.what;
    // Starting from -1, which no case expects, makes the checks fail if the field leaves the two
    // numbers unwritten.
    int a = -1, b = -1;
    pf::send_message(e, ct::kEmGetSel, reinterpret_cast<pf::WParam>(&a), reinterpret_cast<pf::LParam>(&b));
    EXPECT_EQ(a, c.sel_start) << c.what;
    EXPECT_EQ(b, c.sel_end) << c.what;
    pf::destroy_window(e);
  }
}

TEST_F(Controls, EditFieldsNotifyEachChangeUpdateFirst) {
  const pf::WindowId e = make(ct::kClassEdit, "", ct::kEditAutoHScroll, 10, 10, 200, 24, 9);
  pf::set_focus(e);
  g_heard.clear();
  type(U"ab");
  key(pf::kKeyLeft);  // no change, no notification
  run();
  // Each typed character must give this pair in this order: the update comes while the parent can
  // still step in, the change once the text stands.
  const Heard update{pf::kMsgCommand, 9, ct::kEnUpdate}, change{pf::kMsgCommand, 9, ct::kEnChange};
  EXPECT_EQ(g_heard, (std::vector<Heard>{update, change, update, change}));
  g_heard.clear();
  // Setting the text by message notifies just as typing does. The message is sent directly, so
  // both records are there without run().
  pf::send_message(e, pf::kMsgSetText, 0, reinterpret_cast<pf::LParam>("new"));
  EXPECT_EQ(g_heard, (std::vector<Heard>{update, change}));
  EXPECT_EQ(text_of(e), "new");
}

// The toolkit's pattern: a parent refusing a change sets the text back
// while the field tells it of the update; the field then holds that text.
TEST_F(Controls, AParentMaySetTheTextBackDuringTheUpdate) {
  const pf::WindowId e = make(ct::kClassEdit, "", ct::kEditAutoHScroll, 10, 10, 200, 24, 9);
  pf::set_focus(e);
  // The lambda captures nothing, which is what lets it be stored in a plain function pointer. It
  // is called for each update: after "1" the text is all digits and it returns, after "1x" it goes
  // on to take the last character away.
  g_on_update = [](pf::WindowId field) {
    std::string t;
    pf::send_message(field, pf::kMsgGetText, 0, reinterpret_cast<pf::LParam>(&t));
    if (t.find_first_not_of("0123456789") == std::string::npos) return;
    g_on_update = nullptr;  // setting the text notifies again
    // For "1x" this sends "1". The shortened string is a temporary, but it lives to the end of the
    // whole expression and so outlasts the sent message that reads it.
    pf::send_message(field, pf::kMsgSetText, 0, reinterpret_cast<pf::LParam>(t.substr(0, t.size() - 1).c_str()));
    pf::send_message(field, ct::kEmSetSel, 1, 1);
    pf::beep();
  };
  // The count is compared with its value beforehand, so that beeps from earlier steps do not
  // matter.
  const int beeps = pf::headless_beeps();
  type(U"1x");
  run();
  EXPECT_EQ(text_of(e), "1");
  EXPECT_EQ(pf::headless_beeps(), beeps + 1);
}

TEST_F(Controls, EditLimitsReadOnlyAndPassword) {
  const pf::WindowId e = make(ct::kClassEdit, "", ct::kEditAutoHScroll, 10, 10, 200, 24, 9);
  // With a limit of 3, "abc" fits and the "d" and the "e" are refused. Each refusal beeps once,
  // hence the two beeps, and the last command heard is the one that tells of a full field.
  pf::send_message(e, ct::kEmLimitText, 3, 0);
  pf::set_focus(e);
  const int beeps = pf::headless_beeps();
  type(U"abcde");
  run();
  EXPECT_EQ(text_of(e), "abc");
  EXPECT_EQ(pf::headless_beeps(), beeps + 2);
  EXPECT_EQ(commands(9).back(), (Heard{pf::kMsgCommand, 9, ct::kEnMaxText}));

  // Without sideways scrolling a field takes no more than fits.
  const pf::WindowId narrow = make(ct::kClassEdit, "", 0, 10, 40, 30, 24, 10);
  pf::set_focus(narrow);
  type(U"mmmmmmmmmm");
  run();
  // How many characters fit depends on the font's width, so only bounds are checked: the field
  // takes at least one "m" but not all ten.
  const std::size_t kept = text_of(narrow).size();
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, 10u);

  const pf::WindowId ro = make(ct::kClassEdit, "fixed", ct::kEditReadOnly, 10, 70, 200, 24, 11);
  pf::set_focus(ro);
  type(U"x");
  key(pf::kKeyBack);
  run();
  EXPECT_EQ(text_of(ro), "fixed");
  // Lifts the read-only state of the same field, which still has the focus. End then moves the
  // caret behind "fixed", so that the "!" is appended whatever the caret's place was before.
  pf::send_message(ro, ct::kEmSetReadOnly, 0, 0);
  key(pf::kKeyEnd);
  type(U"!");
  run();
  EXPECT_EQ(text_of(ro), "fixed!");

  const pf::WindowId pw = make(ct::kClassEdit, "", ct::kEditPassword | ct::kEditAutoHScroll, 10, 100, 200, 24, 12);
  pf::set_focus(pw);
  type(U"secret");
  run();
  EXPECT_EQ(text_of(pw), "secret");  // the text is kept; the field shows stars
}

TEST_F(Controls, MultiLineEditsMoveBetweenLines) {
  const pf::WindowId e = make(ct::kClassEdit, "", ct::kEditMultiline | pf::kStyleBorder, 10, 10, 200, 100, 9);
  pf::set_focus(e);
  // A carriage return starts a new line and is kept as a newline. The caret ends after the "f";
  // two steps up put it after the "a", where the X goes in. Down and End then lead to the end of
  // "de", where the Y is added.
  type(U"abc\rde\rf");
  key(pf::kKeyUp);
  key(pf::kKeyUp);
  type(U"X");
  key(pf::kKeyDown);
  key(pf::kKeyEnd);
  type(U"Y");
  run();
  EXPECT_EQ(text_of(e), "aXbc\ndeY\nf");
  EXPECT_EQ(pf::send_message(e, ct::kEmGetLineCount, 0, 0), 3);
}

TEST_F(Controls, ClickingPlacesTheCaretAndDraggingSelects) {
  const pf::WindowId e = make(ct::kClassEdit, "abcdef", ct::kEditAutoHScroll, 10, 10, 200, 24, 9);
  // A point five pixels beyond the text: the field's left edge at 10, one pixel inside it, the
  // measured width of the text, and 5 more. Measuring the text keeps the test independent of the
  // font's widths.
  const int right_of_all = 10 + 1 + ct::text_width(*ct::standard_font(), "abcdef") + 5;
  // The press lies at the left edge of the first character, so the selection starts at 0. The move
  // with the button held extends it past the last character, to 6.
  pf::headless_inject(top, pf::kMsgLButtonDown, 0, pf::pack_xy(11, 20));
  pf::headless_inject(top, pf::kMsgMouseMove, 0, pf::pack_xy(right_of_all, 20));
  pf::headless_inject(top, pf::kMsgLButtonUp, 0, pf::pack_xy(right_of_all, 20));
  run();
  EXPECT_EQ(pf::focus_window(), e);
  int a = -1, b = -1;
  pf::send_message(e, ct::kEmGetSel, reinterpret_cast<pf::WParam>(&a), reinterpret_cast<pf::LParam>(&b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 6);
}

// --------------------------------------------------------------- list boxes

TEST_F(Controls, ListBoxesSelectByMouseAndKeys) {
  const pf::WindowId l = make(ct::kClassListBox, "", ct::kListNotify | pf::kStyleVScroll, 10, 10, 150, 84, 5);
  for (int i = 0; i < 20; ++i)
    pf::send_message(l, ct::kLbAddString, 0, reinterpret_cast<pf::LParam>(("item " + std::to_string(i)).c_str()));
  const int ih = static_cast<int>(pf::send_message(l, ct::kLbGetItemHeight, 0, 0));
  ASSERT_EQ(ih, ct::HeadlessProfile::kFontCell);
  const Heard change{pf::kMsgCommand, 5, ct::kLbnSelChange};
  // The cases build on one another: each starts from the selection and scroll position the one
  // before it left.
  struct Case {
    const char* what;
    std::vector<pf::Message> input;  // the window 0 means: a key of wparam
    int selection, top_index;
    std::size_t changes;
  };
  // Only makes the two messages; the loop over the cases injects them. That lets mouse, key and
  // wheel cases share one form of input.
  auto press = [&](int x, int y) {
    return std::vector<pf::Message>{{top, pf::kMsgLButtonDown, 0, pf::pack_xy(x, y)},
                                    {top, pf::kMsgLButtonUp, 0, pf::pack_xy(x, y)}};
  };
  auto keys = [](std::initializer_list<int> k) {
    std::vector<pf::Message> v;
    for (int x : k) v.push_back({0, pf::kMsgKeyDown, x, 0});
    return v;
  };
  // Five rows fit in the box, so with 20 items the top index goes no higher than 15. End selects
  // item 19 and scrolls there. From the arrow on, the view moves while the selection stays at 0: 1
  // by the arrow, 6 by a page, 9 by a wheel step of -120. A turn of -360 would be nine rows more,
  // 18, and stops at 15.
  const std::vector<Case> cases = {
      {"click the third row", press(20, 10 + 2 * ih + 3), 2, 0, 1},
      {"click it again", press(20, 10 + 2 * ih + 3), 2, 0, 0},
      {"down", keys({pf::kKeyDown}), 3, 0, 1},
      {"end scrolls", keys({pf::kKeyEnd}), 19, 15, 1},
      {"home", keys({pf::kKeyHome}), 0, 0, 1},
      {"up at the top", keys({pf::kKeyUp}), 0, 0, 0},
      {"arrow of the bar", press(150, 10 + 84 - 3), 0, 1, 0},
      {"page below the thumb: five rows", press(150, 10 + 60), 0, 6, 0},
      {"wheel: three rows", {{top, pf::kMsgMouseWheel, pf::make_command(0, -120), pf::pack_xy(20, 20)}}, 0, 9, 0},
      {"wheel: not past the end", {{top, pf::kMsgMouseWheel, pf::make_command(0, -360), pf::pack_xy(20, 20)}}, 0, 15, 0},
  };
  for (const Case& c : cases) {
    g_heard.clear();
    for (const pf::Message& m : c.input) pf::headless_inject(m.window, m.code, m.wparam, m.lparam);
    run();
    EXPECT_EQ(pf::send_message(l, ct::kLbGetCurSel, 0, 0), c.selection) << c.what;
    EXPECT_EQ(pf::send_message(l, ct::kLbGetTopIndex, 0, 0), c.top_index) << c.what;
    // Comparing with exactly this many copies of the one notification also rules out that any
    // other message was heard. Where changes is 0 the list has to stay silent.
    EXPECT_EQ(g_heard, std::vector<Heard>(c.changes, change)) << c.what;
  }
}

TEST_F(Controls, ListItemsAreInsertedDeletedAndRefusedOutsideTheList) {
  const pf::WindowId l = make(ct::kClassListBox, "", 0, 10, 10, 150, 84, 5);
  for (const char* s : {"a", "c"}) pf::send_message(l, ct::kLbAddString, 0, reinterpret_cast<pf::LParam>(s));
  EXPECT_EQ(pf::send_message(l, ct::kLbInsertString, 1, reinterpret_cast<pf::LParam>("b")), 1);
  // The list holds three items at this point, so index 9 is refused and nothing is added.
  EXPECT_EQ(pf::send_message(l, ct::kLbInsertString, 9, reinterpret_cast<pf::LParam>("z")), ct::kControlError);
  EXPECT_EQ(pf::send_message(l, ct::kLbSetCurSel, 2, 0), 2);
  // Deleting answers with the number of items left. The selected "c" was at 2 and moves to 1 when
  // the "a" before it goes.
  EXPECT_EQ(pf::send_message(l, ct::kLbDeleteString, 0, 0), 2);
  EXPECT_EQ(pf::send_message(l, ct::kLbGetCurSel, 0, 0), 1);  // the selection moved with its item
  std::string t;
  EXPECT_EQ(pf::send_message(l, ct::kLbGetText, 1, reinterpret_cast<pf::LParam>(&t)), 1);
  EXPECT_EQ(t, "c");
  EXPECT_EQ(pf::send_message(l, ct::kLbGetText, 5, reinterpret_cast<pf::LParam>(&t)), ct::kControlError);
  // An index outside the list is refused, but not without effect: the selection that was there is
  // cleared, as the next check shows.
  EXPECT_EQ(pf::send_message(l, ct::kLbSetCurSel, 7, 0), ct::kControlError);
  EXPECT_EQ(pf::send_message(l, ct::kLbGetCurSel, 0, 0), -1);
  pf::send_message(l, ct::kLbResetContent, 0, 0);
  EXPECT_EQ(pf::send_message(l, ct::kLbGetCount, 0, 0), 0);
}

// --------------------------------------------------------- drop-down lists

TEST_F(Controls, DropDownListsOpenChooseAndClose) {
  // The height given on creation leaves room for the opened list and is not the height of the
  // window, which the checks on its rectangle show.
  const pf::WindowId c = make(ct::kClassComboBox, "", 0, 10, 10, 150, 6 * 16, 6);
  for (const char* s : {"red", "green", "blue"}) pf::send_message(c, ct::kCbAddString, 0, reinterpret_cast<pf::LParam>(s));
  pf::send_message(c, ct::kCbSetCurSel, 0, 0);
  const pf::Rect r = pf::window_rect(c);
  const int field = r.bottom - r.top;
  EXPECT_EQ(field, ct::HeadlessProfile::kFontCell + 8);  // the window is the field alone
  const int ih = ct::HeadlessProfile::kFontCell;
  // The middle of the third row in the opened list: the field's top at 10, its height, one pixel,
  // two whole rows and half a row. With a font cell of 16 the field is 24 high, and this gives 10
  // + 24 + 1 + 32 + 8 = 75.
  const int item_y = [&](int i) { return 10 + field + 1 + i * ih + ih / 2; }(2);

  click(20, 20);
  run();
  EXPECT_EQ(pf::send_message(c, ct::kCbGetDroppedState, 0, 0), 1);
  EXPECT_EQ(commands(6), (std::vector<Heard>{{pf::kMsgCommand, 6, ct::kCbnDropDown}}));
  g_heard.clear();
  // The list hangs below the field, outside the control's own rectangle, yet the click is still
  // given in coordinates of the top window.
  click(20, item_y);  // on "blue" in the opened list
  run();
  EXPECT_EQ(pf::send_message(c, ct::kCbGetDroppedState, 0, 0), 0);
  EXPECT_EQ(pf::send_message(c, ct::kCbGetCurSel, 0, 0), 2);
  // The list tells of its closing before it tells of the new choice, so a parent that hears the
  // change finds the list already closed.
  EXPECT_EQ(commands(6), (std::vector<Heard>{{pf::kMsgCommand, 6, ct::kCbnCloseUp},
                                             {pf::kMsgCommand, 6, ct::kCbnSelChange}}));

  struct Case {
    const char* what;
    std::vector<int> keys;
    int selection;
    std::size_t changes;
  };
  // The selection starts at 2, "blue", and carries over from case to case. Up on the closed field
  // changes it to 1 at once. In the opened list, Enter keeps the move down to 2, while Escape
  // drops the move up without a notification.
  const std::vector<Case> cases = {
      {"up while closed", {pf::kKeyUp}, 1, 1},
      {"F4, down, Enter", {pf::kKeyF4, pf::kKeyDown, pf::kKeyReturn}, 2, 1},
      {"F4, up, Escape", {pf::kKeyF4, pf::kKeyUp, pf::kKeyEscape}, 2, 0},
      {"down at the end", {pf::kKeyDown}, 2, 0},
  };
  for (const Case& k : cases) {
    g_heard.clear();
    for (int x : k.keys) key(x);
    run();
    EXPECT_EQ(pf::send_message(c, ct::kCbGetCurSel, 0, 0), k.selection) << k.what;
    std::size_t changes = 0;
    // The comparison counts as 0 or 1. Opening and closing notify under the same identifier, so
    // only the changes of selection are added up.
    for (const Heard& h : commands(6)) changes += h.detail == ct::kCbnSelChange;
    EXPECT_EQ(changes, k.changes) << k.what;
    EXPECT_EQ(pf::send_message(c, ct::kCbGetDroppedState, 0, 0), 0) << k.what;
  }
  // A click elsewhere closes an open list without a choice.
  click(20, 20);
  // This point is inside the top window but beside both the field and its opened list. The list
  // has to give up the mouse capture too, which the last check looks at.
  click(300, 250);
  run();
  EXPECT_EQ(pf::send_message(c, ct::kCbGetDroppedState, 0, 0), 0);
  EXPECT_EQ(pf::send_message(c, ct::kCbGetCurSel, 0, 0), 2);
  EXPECT_EQ(pf::capture_window(), 0u);
}

// -------------------------------------------------------------- scroll bars

TEST_F(Controls, ScrollBarsTellTheirParentWhatWasAsked) {
  const pf::WindowId s = make(ct::kClassScrollBar, "", ct::kBarHorizontal, 10, 10, 200, 17, 8);
  // Sets the range 0 to 100. The position 50 puts the thumb in the middle, which leaves room on
  // both sides of it for the clicks that follow.
  pf::send_message(s, ct::kSbmSetRange, 0, 100);
  pf::send_message(s, ct::kSbmSetPos, 50, 0);
  // Line and page requests come with position 0, since the bar leaves working out a new place to
  // its parent; thumb requests carry the position that was dragged to. The closing message that
  // follows a request also carries 0.
  const auto h = [](int request, int pos) { return Heard{pf::kMsgHScroll, request, pos}; };
  const Heard end = h(pf::kScrollEnd, 0);
  click(200, 18);  // the right arrow
  click(15, 18);   // the left arrow
  click(40, 18);   // left of the thumb
  run();
  EXPECT_EQ(g_heard, (std::vector<Heard>{h(pf::kScrollLineDown, 0), end, h(pf::kScrollLineUp, 0), end,
                                         h(pf::kScrollPageUp, 0), end}));
  EXPECT_EQ(pf::send_message(s, ct::kSbmGetPos, 0, 0), 50);  // the parent moves it
  // Dragging the thumb (17 wide: at 50 of 100 its left lies at 17 + 149 / 2
  // = 91) to the right end of the track.
  g_heard.clear();
  // Takes hold of the thumb near its middle: the bar's left edge at 10, the thumb's left at 91
  // within it, and 8 of the thumb's 17 pixels. The move goes to the very end of the bar, past
  // where the thumb can follow, and is reported as the maximum of 100.
  pf::headless_inject(top, pf::kMsgLButtonDown, 0, pf::pack_xy(10 + 91 + 8, 18));
  pf::headless_inject(top, pf::kMsgMouseMove, 0, pf::pack_xy(10 + 200, 18));
  pf::headless_inject(top, pf::kMsgLButtonUp, 0, pf::pack_xy(10 + 200, 18));
  run();
  EXPECT_EQ(g_heard, (std::vector<Heard>{h(pf::kScrollThumbTrack, 100), h(pf::kScrollThumbPosition, 100), end}));
  // Setting a position answers with the old one. That it is still 50 shows the drag was only
  // reported and not stored. The 500 is brought down to the maximum, 100.
  EXPECT_EQ(pf::send_message(s, ct::kSbmSetPos, 500, 0), 50);
  EXPECT_EQ(pf::send_message(s, ct::kSbmGetPos, 0, 0), 100);
}

// A trackbar moves itself, then tells its parent the request and its new
// position.
TEST_F(Controls, TrackbarsMoveThenTell) {
  const pf::WindowId t = make(ct::kClassTrackbar, "", ct::kBarHorizontal, 10, 10, 224, 30, 3);
  pf::send_message(t, ct::kSbmSetRange, 0, 200);  // one position a pixel: the channel is 224 - 2 * 12 long
  const auto h = [](int request, int pos) { return Heard{pf::kMsgHScroll, request, pos}; };
  struct Case {
    const char* what;
    std::vector<pf::Message> input;
    std::vector<Heard> heard;
    int position;
  };
  // Only x varies. The height of 25 is inside the bar, which reaches from 10 to 40.
  auto at = [&](int code, int x) { return pf::Message{top, code, 0, pf::pack_xy(x, 25)}; };
  auto k = [](int key) { return pf::Message{0, pf::kMsgKeyDown, key, 0}; };
  // The position carries over between the cases. The first click, at 150, lies over position 150 -
  // 10 - 12 = 128, but the thumb moves by one page of 200 / 5 = 40 and does not jump there. The
  // drag takes the thumb up at 39, where the arrow keys left it. At the maximum a further page
  // down still notifies, with the position unchanged at 200.
  const std::vector<Case> cases = {
      {"a click right of the thumb: a page (a fifth)", {at(pf::kMsgLButtonDown, 150), at(pf::kMsgLButtonUp, 150)},
       {h(pf::kScrollPageDown, 40), h(pf::kScrollEnd, 40)}, 40},
      {"the arrow keys", {k(pf::kKeyRight), k(pf::kKeyLeft), k(pf::kKeyLeft)},
       {h(pf::kScrollLineDown, 41), h(pf::kScrollEnd, 41), h(pf::kScrollLineUp, 40), h(pf::kScrollEnd, 40),
        h(pf::kScrollLineUp, 39), h(pf::kScrollEnd, 39)}, 39},
      {"drag the thumb", {at(pf::kMsgLButtonDown, 10 + 12 + 39), at(pf::kMsgMouseMove, 10 + 12 + 100),
                          at(pf::kMsgLButtonUp, 10 + 12 + 100)},
       {h(pf::kScrollThumbTrack, 100), h(pf::kScrollThumbPosition, 100), h(pf::kScrollEnd, 100)}, 100},
      {"end, past the maximum", {k(pf::kKeyEnd), k(pf::kKeyPageDown)},
       {h(pf::kScrollBottom, 200), h(pf::kScrollEnd, 200), h(pf::kScrollPageDown, 200), h(pf::kScrollEnd, 200)}, 200},
  };
  for (const Case& c : cases) {
    g_heard.clear();
    for (const pf::Message& m : c.input) pf::headless_inject(m.window, m.code, m.wparam, m.lparam);
    run();
    EXPECT_EQ(g_heard, c.heard) << c.what;
    EXPECT_EQ(pf::send_message(t, ct::kSbmGetPos, 0, 0), c.position) << c.what;
  }
}

TEST_F(Controls, ProgressBarsStepAndWrap) {
  const pf::WindowId p = make(ct::kClassProgress, "", 0, 10, 10, 100, 20, 4);
  // A range whose two ends are equal is refused with an error.
  EXPECT_EQ(pf::send_message(p, ct::kPbmSetRange, 5, 5), ct::kControlError);  // nothing to show
  pf::send_message(p, ct::kPbmSetRange, 0, 25);
  // With a step of 10 in the range 0 to 25, the third step would reach 30. It goes back to 0 and
  // not to 25.
  pf::send_message(p, ct::kPbmSetStep, 10, 0);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    pf::send_message(p, ct::kPbmStepIt, 0, 0);
    seen.push_back(static_cast<int>(pf::send_message(p, ct::kPbmGetPos, 0, 0)));
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 0, 10}));  // past the maximum it starts again
  // Setting a position stops at the maximum where stepping would start again: 99 becomes 25. The
  // answer is the position before, 10.
  EXPECT_EQ(pf::send_message(p, ct::kPbmSetPos, 99, 0), 10);
  EXPECT_EQ(pf::send_message(p, ct::kPbmGetPos, 0, 0), 25);
}

// ---------------------------------------------------------- focus and keys

TEST_F(Controls, TabMovesTheFocusThroughTheTabStopsOfADialog) {
  const std::uint32_t tab = pf::kStyleTabStop;
  // Of the five controls, three can be reached with Tab. The label lacks the tab-stop style, and
  // the "No" button has it but is disabled.
  const pf::WindowId e = make(ct::kClassEdit, "", tab, 10, 10, 100, 24, 1);
  make(ct::kClassStatic, "label", 0, 10, 40, 100, 16, 2);
  const pf::WindowId b = make(ct::kClassButton, "OK", tab | ct::kButtonDefault, 10, 60, 80, 24, 3);
  const pf::WindowId off = make(ct::kClassButton, "No", tab | pf::kStyleDisabled, 10, 90, 80, 24, 4);
  const pf::WindowId l = make(ct::kClassListBox, "", tab, 120, 10, 100, 80, 5);
  (void)off;
  pf::set_focus(e);
  std::vector<pf::WindowId> seen;
  // Sends one Tab and notes where the focus went. Each message is offered to dialog_message first
  // and dispatched only if that did not use it; the fixture's run() has no such step, so it cannot
  // stand in here.
  auto step = [&](int mods) {
    key(pf::kKeyTab, mods);
    pf::Message m;
    while (pf::get_message(&m))
      if (!ct::dialog_message(top, m)) pf::dispatch_message(m);
    seen.push_back(pf::focus_window());
  };
  for (int i = 0; i < 3; ++i) step(0);
  step(pf::kKeyModShift);
  step(pf::kKeyModShift);
  // Three steps forward from the field give the button, the list and, by wrapping, the field
  // again. Two steps back then wrap the other way to the list and the button.
  EXPECT_EQ(seen, (std::vector<pf::WindowId>{b, l, e, l, b}));
  // Enter sends the default button's command, Escape the Cancel command.
  pf::set_focus(e);
  g_heard.clear();
  key(pf::kKeyReturn);
  key(pf::kKeyEscape);
  pf::Message m;
  while (pf::get_message(&m))
    if (!ct::dialog_message(top, m)) pf::dispatch_message(m);
  // Escape gives a click of the Cancel identifier even though no control here has it, so a dialog
  // need not contain a Cancel button to be closed by the key.
  EXPECT_EQ(g_heard, (std::vector<Heard>{clicked(3), clicked(ct::kIdCancel)}));
}

// -------------------------------------------------------------------- menus

TEST_F(Controls, PopupMenusChooseByMouseOrKeys) {
  const ct::MenuPtr sub = ct::create_menu();
  ct::insert_menu_item(sub, -1, "Deep", 40);
  const ct::MenuPtr menu = ct::create_menu();
  // The index -1 adds the item at the end of the menu.
  ct::insert_menu_item(menu, -1, "&Open", 10);
  ct::insert_menu_separator(menu, -1);
  ct::insert_menu_item(menu, -1, "&Save", 20);
  ct::insert_menu_popup(menu, -1, "More", sub);
  // sub already hangs in menu, so putting menu into sub would close a circle. The refusal is
  // reported by returning false.
  EXPECT_FALSE(ct::insert_menu_popup(sub, -1, "Loop", menu));  // a menu never contains itself
  EXPECT_EQ(ct::menu_item_count(menu), 4);
  // Positions count the separator as well: "Open" is 0, the separator 1 and "Save" 2.
  EXPECT_EQ(ct::find_menu_command(menu, 20), 2);
  // The height of one item row: the font cell and 6 pixels more, so 22 with a cell of 16.
  const int row = ct::HeadlessProfile::kFontCell + 6;
  struct Case {
    const char* what;
    std::vector<pf::Message> input;
    int chosen;
  };
  auto at = [&](int code, int x, int y) { return pf::Message{top, code, 0, pf::pack_xy(x, y)}; };
  auto k = [](int key) { return pf::Message{0, pf::kMsgKeyDown, key, 0}; };
  // The popup opens at (50, 50). Its third item is found at 50 + 2 + one row + 8 for the separator
  // + half a row, which is 93 for rows of 22. With nothing chosen yet, Up goes to the last item,
  // "More", and Right opens its submenu, where Enter takes "Deep".
  const std::vector<Case> cases = {
      {"click the third item", {at(pf::kMsgLButtonDown, 60, 50 + 2 + row + 8 + row / 2),
                                at(pf::kMsgLButtonUp, 60, 50 + 2 + row + 8 + row / 2)}, 20},
      {"keys skip the separator", {k(pf::kKeyDown), k(pf::kKeyDown), k(pf::kKeyReturn)}, 20},
      {"a submenu by keys", {k(pf::kKeyUp), k(pf::kKeyRight), k(pf::kKeyReturn)}, 40},
      {"escape", {k(pf::kKeyDown), k(pf::kKeyEscape)}, 0},
      {"a click outside", {at(pf::kMsgLButtonDown, 390, 290)}, 0},
      {"nothing more happens", {}, 0},
  };
  for (const Case& c : cases) {
    g_heard.clear();
    for (const pf::Message& m : c.input) pf::headless_inject(m.window, m.code, m.wparam, m.lparam);
    // The input is queued beforehand because this call returns only when the menu has ended. An
    // empty queue ends it as well, with 0 for no choice, so the test cannot hang.
    EXPECT_EQ(ct::track_popup_menu(menu, 50, 50, top, false), c.chosen) << c.what;
    run();
    if (c.chosen) {
      EXPECT_EQ(g_heard, (std::vector<Heard>{{pf::kMsgCommand, c.chosen, 0}})) << c.what;
    } else {
      EXPECT_TRUE(g_heard.empty()) << c.what;
    }
    EXPECT_EQ(pf::capture_window(), 0u) << c.what;
    // Window 0 stands for the desktop, so its children are the top-level windows. The one left is
    // the parent window, hence popups and submenus have been destroyed.
    EXPECT_EQ(pf::children(0).size(), 1u) << c.what;  // the popups are gone
  }
}

TEST_F(Controls, TheMenuBarLiesAboveTheClientAreaAndOpensItsPopups) {
  const ct::MenuPtr file = ct::create_menu();
  ct::insert_menu_item(file, -1, "&Quit", 900);
  const ct::MenuPtr bar = ct::create_menu();
  ct::insert_menu_popup(bar, -1, "&File", file);
  ct::insert_menu_item(bar, -1, "&Help", 999);
  const pf::Rect before = pf::client_rect(top);
  ASSERT_TRUE(ct::set_window_menu(top, bar));
  const int h = ct::HeadlessProfile::kMetrics.menu_height;
  EXPECT_EQ(pf::client_rect(top).bottom, before.bottom - h);  // the outer size stays
  EXPECT_EQ(pf::nonclient_top(top), h);
  // A point five pixels into "Help". The entry before it takes the width of its text plus 16; the
  // "&" marks the key letter and is not drawn, so it is left out of the measured text.
  const int help_x = ct::text_width(*ct::standard_font(), "File") + 16 + 5;
  const int row = ct::HeadlessProfile::kFontCell + 6;
  // Client coordinates start below the menu bar, so a point on the bar has a negative y. Half the
  // bar's height upwards is its middle.
  click(help_x, -h / 2);                          // Help: a command on the bar
  click(10, -h / 2);                              // File opens its popup ...
  click(20, 2 + row / 2);                         // ... and Quit is chosen
  run();
  EXPECT_EQ(g_heard, (std::vector<Heard>{{pf::kMsgCommand, 999, 0}, {pf::kMsgCommand, 900, 0}}));
  // A null menu takes the bar away, and the client area gets its height back.
  ASSERT_TRUE(ct::set_window_menu(top, nullptr));
  EXPECT_EQ(pf::client_rect(top).bottom, before.bottom);
}

// -------------------------------------------------------------- message box

TEST_F(Controls, MessageBoxesAreAnsweredFromTheQueue) {
  struct Case {
    const char* what;
    int kind;
    std::vector<pf::Message> input;
    int answer;
  };
  auto k = [](int key, int mods = 0) { return pf::Message{0, pf::kMsgKeyDown, key, mods}; };
  // With nothing queued a box must still answer. It gives its only button, or the declining one
  // where there are two: Cancel or No. The last case uses this: the close message is ignored for
  // Yes and No, and the empty queue then yields No.
  const std::vector<Case> cases = {
      {"OK by Enter", ct::kBoxOk, {k(pf::kKeyReturn)}, ct::kIdOk},
      {"nothing queued: OK", ct::kBoxOk, {}, ct::kIdOk},
      {"Tab to Cancel", ct::kBoxOkCancel, {k(pf::kKeyTab), k(pf::kKeyReturn)}, ct::kIdCancel},
      {"Escape", ct::kBoxOkCancel, {k(pf::kKeyEscape)}, ct::kIdCancel},
      {"nothing queued: Cancel", ct::kBoxOkCancel, {}, ct::kIdCancel},
      {"Yes by Enter", ct::kBoxYesNo, {k(pf::kKeyReturn)}, ct::kIdYes},
      {"No the default", ct::kBoxYesNo | ct::kBoxDefaultSecond, {k(pf::kKeyReturn)}, ct::kIdNo},
      {"N", ct::kBoxYesNo, {k('N')}, ct::kIdNo},
      {"Shift-Tab wraps to No", ct::kBoxYesNo, {k(pf::kKeyTab, pf::kKeyModShift), k(pf::kKeySpace)}, ct::kIdNo},
      {"nothing queued: No", ct::kBoxYesNo, {}, ct::kIdNo},
      {"the close box of Yes/No does nothing", ct::kBoxYesNo, {{0, pf::kMsgClose, 0, 0}}, ct::kIdNo},
  };
  // Holds the focus before each box opens, so that the loop can check that the focus comes back to
  // it.
  const pf::WindowId focus = make(ct::kClassEdit, "", 0, 10, 10, 100, 24, 1);
  for (const Case& c : cases) {
    pf::set_focus(focus);
    for (const pf::Message& m : c.input) pf::headless_inject(m.window, m.code, m.wparam, m.lparam);
    EXPECT_EQ(ct::message_box(top, "Line one\nand two", "Question", c.kind), c.answer) << c.what;
    // The owner has to be usable again, have its focus back and be the only top-level window left,
    // whichever way the box was answered.
    EXPECT_TRUE(pf::is_enabled(top)) << c.what;
    EXPECT_EQ(pf::focus_window(), focus) << c.what;
    EXPECT_EQ(pf::children(0).size(), 1u) << c.what;
  }
}

TEST_F(Controls, AMessageBoxButtonAnswersAClick) {
  // An OK-Cancel box with a short text in the standard font: its client
  // area 2 * 75 + 6 + 2 * 12 = 180 wide and 12 + 16 + 12 + 24 + 12 = 76
  // high, the buttons (75 by 24, 6 apart) centred 12 above its bottom.
  // Window 0 is the box, the newest window, once it is open.
  for (const auto& [x, answer] : {std::pair{12 + 37, ct::kIdOk}, std::pair{12 + 75 + 6 + 37, ct::kIdCancel}}) {
    // The point is in the box's own client coordinates. From the bottom, 12 for the margin and 12
    // for half a button give y = 52. The two x values are the middles of the buttons: 12 + 37 = 49
    // and 12 + 75 + 6 + 37 = 130.
    pf::headless_inject(0, pf::kMsgLButtonDown, 0, pf::pack_xy(x, 76 - 12 - 12));
    pf::headless_inject(0, pf::kMsgLButtonUp, 0, pf::pack_xy(x, 76 - 12 - 12));
    EXPECT_EQ(ct::message_box(top, "Sure?", "Question", ct::kBoxOkCancel), answer);
  }
}

// -------------------------------------------------------------- screenshot

TEST_F(Controls, OneOfEachKindLooksAsReviewed) {
  const ct::MenuPtr file = ct::create_menu();
  ct::insert_menu_item(file, -1, "&Open", 1);
  const ct::MenuPtr bar = ct::create_menu();
  ct::insert_menu_popup(bar, -1, "&File", file);
  ct::insert_menu_item(bar, -1, "&Help", 999);
  // The menu comes before the controls, so they are laid out in the lower client area it leaves.
  ct::set_window_menu(top, bar);
  make(ct::kClassStatic, "A label", 0, 10, 8, 120, 16, 1);
  make(ct::kClassStatic, "Right", ct::kStaticRight, 140, 8, 100, 16, 2);
  make(ct::kClassButton, "Push", ct::kButtonPush | pf::kStyleTabStop, 10, 30, 80, 24, 3);
  const pf::WindowId def = make(ct::kClassButton, "Default", ct::kButtonDefault, 100, 30, 80, 24, 4);
  make(ct::kClassButton, "Off", ct::kButtonPush | pf::kStyleDisabled, 190, 30, 60, 24, 5);
  const pf::WindowId check = make(ct::kClassButton, "Check box", ct::kButtonAutoCheck, 10, 62, 110, 16, 6);
  make(ct::kClassButton, "Group", ct::kButtonGroupBox, 260, 4, 130, 80, 7);
  const pf::WindowId r1 = make(ct::kClassButton, "One", ct::kButtonAutoRadio | pf::kStyleGroup, 270, 24, 100, 16, 8);
  make(ct::kClassButton, "Two", ct::kButtonAutoRadio, 270, 44, 100, 16, 9);
  const pf::WindowId edit = make(ct::kClassEdit, "Some text", ct::kEditAutoHScroll | pf::kStyleBorder, 10, 86, 180, 24, 10);
  make(ct::kClassEdit, "Line one\nLine two", ct::kEditMultiline | pf::kStyleBorder, 200, 90, 190, 44, 11);
  const pf::WindowId list = make(ct::kClassListBox, "", pf::kStyleBorder | pf::kStyleVScroll, 10, 118, 180, 84, 12);
  // Eight entries are more than the box can show, so its scroll bar has something to scroll.
  for (int i = 0; i < 8; ++i)
    pf::send_message(list, ct::kLbAddString, 0, reinterpret_cast<pf::LParam>(("Entry " + std::to_string(i)).c_str()));
  pf::send_message(list, ct::kLbSetCurSel, 1, 0);
  const pf::WindowId combo = make(ct::kClassComboBox, "", 0, 200, 142, 190, 100, 13);
  pf::send_message(combo, ct::kCbAddString, 0, reinterpret_cast<pf::LParam>("Choice"));
  pf::send_message(combo, ct::kCbSetCurSel, 0, 0);
  const pf::WindowId sb = make(ct::kClassScrollBar, "", ct::kBarHorizontal, 200, 176, 190, 17, 14);
  pf::send_message(sb, ct::kSbmSetRange, 0, 10);
  pf::send_message(sb, ct::kSbmSetPos, 3, 0);
  // This bar gets neither a range nor a position, so the picture shows one in its starting state.
  make(ct::kClassScrollBar, "", ct::kBarVertical, 370, 200, 17, 70, 15);
  const pf::WindowId track = make(ct::kClassTrackbar, "", ct::kBarHorizontal, 200, 205, 160, 30, 16);
  pf::send_message(track, ct::kSbmSetPos, 30, 0);
  const pf::WindowId blocks = make(ct::kClassProgress, "", 0, 10, 212, 180, 20, 17);
  pf::send_message(blocks, ct::kPbmSetPos, 60, 0);
  const pf::WindowId smooth = make(ct::kClassProgress, "", ct::kProgressSmooth, 10, 240, 180, 14, 18);
  pf::send_message(smooth, ct::kPbmSetBarColour, pf::rgb(0, 170, 0), 0);
  pf::send_message(smooth, ct::kPbmSetPos, 25, 0);
  pf::send_message(check, ct::kBmSetCheck, ct::kChecked, 0);
  pf::send_message(r1, ct::kBmSetCheck, ct::kChecked, 0);
  pf::send_message(edit, ct::kEmSetSel, 5, -1);
  (void)def;
  // The focus is set before the events are delivered, so the picture shows it in a fixed place, on
  // the edit field.
  pf::set_focus(edit);
  run();
  const pf::Bitmap* shown = pf::headless_screen(top);
  ASSERT_NE(shown, nullptr);
  // The height is still 300 with a menu set, because the bar takes its strip from the client area
  // and leaves the outer size alone.
  ASSERT_EQ(shown->height, 300);  // the menu strip and the client area
  vk::test::expect_reference_picture(*shown, "controls");
}

}  // namespace

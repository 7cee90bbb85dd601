// Scripted sessions of forms without a display: clicks, keys and typed text
// are given to the form before wgfin runs it; the values are read back with
// the queries and the callbacks are recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "screenshot.h"
#include "forms_support.h"
#include "support/readers.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

namespace pf = platform;

std::vector<int>& calls() {
  static std::vector<int> ids;
  return ids;
}
void record(int id) { calls().push_back(id); }

class FormsSession : public Forms {
 protected:
  void SetUp() override {
    Forms::SetUp();
    calls().clear();
  }
  static pf::WindowId form_window() { return static_cast<pf::WindowId>(gwgxid(1)); }
  // A click in the middle of a widget's window.
  static void click(int id) {
    const pf::WindowId w = static_cast<pf::WindowId>(gwgxid(id));
    const pf::Rect r = pf::client_rect(w);
    int x = r.right / 2, y = r.bottom / 2;
    pf::map_point(w, pf::top_level(w), &x, &y);
    click_at(pf::top_level(w), x, y);
  }
  static std::string text_of(int id) {
    char buffer[300] = "unchanged";
    gwgtxt(id, buffer);
    return buffer;
  }
};

TEST_F(FormsSession, ButtonsListsAndBoxesKeepWhatTheUserChose) {
  wgini("VERT");
  const int check = wgbut(1, "Check", 0);
  const int push = wgpbut(1, "Push");
  const int list = wglis(1, "one|two|three", 0);
  const int box = wgbox(1, "a|b|c", 1);
  for (int id : {check, push, list, box}) swgcbk(id, record);
  click(check);
  click(push);
  // The second item of the list, and the third radio button.
  {
    const pf::WindowId w = static_cast<pf::WindowId>(gwgxid(list));
    const int item = static_cast<int>(pf::send_message(w, controls::kLbGetItemHeight, 0, 0));
    int x = 10, y = item + item / 2;
    pf::map_point(w, pf::top_level(w), &x, &y);
    click_at(pf::top_level(w), x, y);
  }
  click(box + 2);
  wgfin();
  EXPECT_EQ(gwgbut(check), 1);
  EXPECT_EQ(gwgbut(push), 1);
  EXPECT_EQ(gwglis(list), 2);
  EXPECT_EQ(gwgbox(box), 3);
  EXPECT_EQ(calls(), (std::vector<int>{check, push, list, box + 2}));
  EXPECT_TRUE(boxes().empty()) << boxes()[0];
}

TEST_F(FormsSession, TypedTextIsCheckedAgainstTheMask) {
  swgopt("INTE", "VERI");
  swgopt("CHAN", "CALL");
  wgini("VERT");
  const int field = wgtxt(1, "");
  swgcbk(field, record);
  const int beeps = pf::headless_beeps();
  type("1a2");
  wgfin();
  EXPECT_EQ(text_of(field), "12");
  EXPECT_EQ(gwgint(field), 12);
  EXPECT_EQ(pf::headless_beeps(), beeps + 1);
  EXPECT_EQ(calls(), (std::vector<int>{field, field}));  // one call per accepted character
}

TEST_F(FormsSession, InitialTextOutsideTheMaskStartsEmpty) {
  swgopt("INTE", "VERI");
  wgini("VERT");
  const int field = wgtxt(1, "abc");
  EXPECT_EQ(boxes(), std::vector<std::string>{"wgtxt: >>>> String does not match verify mask!"});
  EXPECT_EQ(text_of(field), "");
}

TEST_F(FormsSession, ReturnRunsTheCallbacksOfFieldsAndButtons) {
  struct Case {
    const char* call;
    int field_calls;  // typing "7" then Enter
  } cases[] = {{"RETU", 1}, {"CHAN", 1}, {"BOTH", 2}};
  for (const Case& c : cases) {
    calls().clear();
    drop_context();
    pf::headless_reset();
    swgopt(c.call, "CALL");
    wgini("VERT");
    const int field = wgtxt(1, "");
    swgcbk(field, record);
    type("7");
    key(pf::kKeyReturn);
    wgfin();
    EXPECT_EQ(static_cast<int>(calls().size()), c.field_calls) << c.call;
    EXPECT_FLOAT_EQ(gwgflt(field), 7.0f);
  }
  calls().clear();
  drop_context();
  pf::headless_reset();
  wgini("VERT");
  const int push = wgpbut(1, "Push");  // the first button takes the focus
  swgcbk(push, record);
  key(pf::kKeyReturn);
  wgfin();
  EXPECT_EQ(calls(), std::vector<int>{push});
  EXPECT_EQ(gwgbut(push), 1);
}

TEST_F(FormsSession, TabMovesTheFocusThroughTheForm) {
  wgini("VERT");
  const int a = wgtxt(1, "");
  wglab(1, "not focusable");
  const int b = wgtxt(1, "");
  const int ok = wgok(1);
  type("x");
  key(pf::kKeyTab);
  type("y");
  key(pf::kKeyTab);
  key(pf::kKeyTab);  // round to the first field
  type("z");
  key(pf::kKeyTab, pf::kKeyModShift);  // back to the OK button
  wgfin();
  EXPECT_EQ(text_of(a), "xz");
  EXPECT_EQ(text_of(b), "y");
  EXPECT_EQ(state()->entries[static_cast<std::size_t>(ok - 1)].type, kWgOk);
}

TEST_F(FormsSession, OkEndsTheFormAndTheValuesStayReadable) {
  wgini("VERT");
  const int field = wgtxt(1, "start");
  const int ok = wgok(1);
  const int after = wglab(1, "after");
  key(pf::kKeyEnd);
  type("ed");
  click(ok);
  click(after);  // the form has ended: this click reaches nothing
  wgfin();
  EXPECT_EQ(text_of(field), "started");
  EXPECT_EQ(state()->form_done, 1);
  EXPECT_EQ(state()->level, 0);
  EXPECT_FALSE(pf::is_window(static_cast<pf::WindowId>(gwgxid(1))));
  // A new form starts an empty table.
  EXPECT_EQ(wgini("VERT"), 1);
  EXPECT_EQ(state()->count, 1);
}

TEST_F(FormsSession, QuitEndsTheProgramAndTheCloseBoxToo) {
  wgini("VERT");
  const int quit = wgquit(1);
  click(quit);
  try {
    wgfin();
    ADD_FAILURE() << "Quit did not end the program";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  state()->level = 0;
  drop_context();
  pf::headless_reset();

  // With the close box set to OK, closing ends the form and keeps the text.
  swgopt("OK", "CLOSE");
  wgini("VERT");
  const int field = wgtxt(1, "");
  type("kept");
  pf::headless_inject(form_window(), pf::kMsgClose, 0, 0);
  wgfin();
  EXPECT_EQ(text_of(field), "kept");
}

TEST_F(FormsSession, MenuCommandsReachTheirEntries) {
  wgini("VERT");
  const int pop = wgpop(1, "Plot");
  const int entry = wgapp(pop, "Draw");
  swgcbk(entry, record);
  pf::headless_inject(form_window(), pf::kMsgCommand, pf::make_command(entry, 0), 0);
  pf::headless_inject(form_window(), pf::kMsgCommand, pf::make_command(kMenuOk, 0), 0);
  pf::headless_inject(form_window(), pf::kMsgCommand, pf::make_command(entry, 0), 0);
  wgfin();
  EXPECT_EQ(calls(), std::vector<int>{entry});
}

void nested(int) {
  calls().push_back(100 + wgini("VERT"));
  wglab(qqcurctx()->widget_state->count, "inner");
  wgfin();
}

TEST_F(FormsSession, CallbackOpensANestedForm) {
  wgini("VERT");
  wglab(1, "a");
  const int push = wgpbut(1, "Open");
  const int field = wgtxt(1, "outer");
  swgcbk(push, nested);
  click(push);
  wgfin();
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0], 100 + field + 1);  // the inner main widget follows the outer widgets
  EXPECT_EQ(text_of(field), "outer");
  EXPECT_EQ(state()->level, 0);
}

// A form opened while the outer one is still being built nests in it: the
// outer widgets stay the outer form's, and the outer form goes on and runs
// afterwards. Nesting stops at eight levels.
TEST_F(FormsSession, FormOpenedWhileBuildingNests) {
  const int outer = wgini("VERT");
  const int label = wglab(outer, "a");
  const int field = wgtxt(outer, "outer");
  const int inner = wgini("VERT");
  EXPECT_EQ(inner, field + 1);
  EXPECT_EQ(state()->level, 2);
  const int inner_field = wgtxt(inner, "inner");
  wgfin();
  EXPECT_EQ(state()->level, 1);
  EXPECT_EQ(text_of(inner_field), "inner");
  // The outer form is whole and goes on.
  const int later = wgtxt(outer, "later");
  EXPECT_GT(later, inner_field);
  wgfin();
  EXPECT_EQ(state()->level, 0);
  EXPECT_EQ(text_of(field), "outer");
  EXPECT_EQ(text_of(later), "later");
  EXPECT_EQ(state()->entries[static_cast<std::size_t>(outer - 1)].type, kWgMain);
  EXPECT_EQ(state()->entries[static_cast<std::size_t>(label - 1)].type, kWgLabel);
  EXPECT_TRUE(boxes().empty());

  for (int level = 1; level <= 8; ++level) EXPECT_GT(wgini("VERT"), 0) << level;
  EXPECT_EQ(wgini("VERT"), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Too many nested widgets"), std::string::npos);
  for (int level = 8; level >= 1; --level) wgfin();
  EXPECT_EQ(state()->level, 0);
}

TEST_F(FormsSession, CallbacksByReferenceGetAddresses) {
  static int seen = 0;
  wgini("VERT");
  const int push = wgpbut(1, "Push");
  void (*by_address)(int*) = [](int* id) { seen = *id; };
  swgcbk(push, reinterpret_cast<void (*)(int)>(reinterpret_cast<void (*)()>(by_address)));
  qqwgref(qqcurctx(), 0);
  click(push);
  wgfin();
  EXPECT_EQ(seen, push);
}

TEST_F(FormsSession, CommandButtonRunsAnArgumentVectorWithoutAShell) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velkor_wgcmd_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string d = dir.string();
  // A shell would make the files a, b and c.
  const std::string command = "touch " + d + "/a;touch " + d + "/b$(touch " + d + "/c)";
  wgini("VERT");
  const int run = wgcmd(1, "Run", command.c_str());
  click(run);
  wgfin();
  const std::set<std::string> expected = {"a;touch", "b$(touch", "c)"};
  std::set<std::string> got;
  // touch runs on its own: wait (bounded by the test's time limit) for it.
  while (got.size() < expected.size()) {
    got.clear();
    for (const auto& e : fs::directory_iterator(dir)) got.insert(e.path().filename().string());
    if (got.size() < expected.size()) usleep(10000);
  }
  EXPECT_EQ(got, expected);
  fs::remove_all(dir);

  boxes().clear();
  drop_context();
  pf::headless_reset();
  wgini("VERT");
  const int bad = wgcmd(1, "Bad", "velkor-no-such-program x");
  click(bad);
  wgfin();
  EXPECT_EQ(boxes(), std::vector<std::string>{"wgcmd: >>>> Command velkor-no-such-program x failed!"});
}

TEST_F(FormsSession, DropDownListTakesAChoice) {
  wgini("VERT");
  const int drop = wgdlis(1, "red|green|blue", 1);
  swgcbk(drop, record);
  const pf::WindowId w = static_cast<pf::WindowId>(gwgxid(drop));
  pf::set_focus(w);
  key(pf::kKeyDown);
  wgfin();
  EXPECT_EQ(gwglis(drop), 2);
  EXPECT_EQ(calls(), std::vector<int>{drop});
}

// The opened list has room for every item of a short list (it may take
// n + 3 character heights), and a click on an item chooses it.
TEST_F(FormsSession, DropDownListOpensTallAndTakesAClick) {
  wgini("VERT");
  const int drop = wgdlis(1, "red|green|blue|cyan", 1);
  swgcbk(drop, record);
  reawgt();
  const pf::WindowId w = static_cast<pf::WindowId>(gwgxid(drop));
  const pf::WindowId top = pf::top_level(w);
  const pf::Rect r = pf::window_rect(w);
  const int field = r.bottom - r.top, item = field - 8;  // the field is an item and 8 pixels high
  int x = 10, y = 5;
  pf::map_point(w, top, &x, &y);
  click_at(top, x, y);  // opens the list below the field
  x = 10, y = field + 1 + 2 * item + item / 2;  // the third item
  pf::map_point(w, top, &x, &y);
  click_at(top, x, y);
  wgfin();
  EXPECT_EQ(gwglis(drop), 3);
  EXPECT_EQ(calls(), std::vector<int>{drop});
}

TEST_F(FormsSession, FormLooksAsReviewed) {
  swgtit("Parameters");
  wgini("VERT");
  const int row = wgbas(1, "HORI");
  wglab(row, "Function:");
  wgdlis(row, "sin|cos|tan", 2);
  wgbut(1, "Grid lines", 1);
  wgsep(1);
  swgopt("FLOA", "VERI");
  wgtxt(1, "1.5");
  wglis(1, "one|two|three", 2);
  swgtyp("HORI", "BOX");
  wgbox(1, "red|green|blue", 3);
  wgpbut(1, "Plot");
  wgok(1);
  const pf::Bitmap picture = form_picture();
  ASSERT_GT(picture.width, 0);
  expect_reference_picture(picture, "forms");
}

}  // namespace
}  // namespace vk::test

// The value widgets (labelled and scrolled texts, scales, progress bars,
// file widgets), the setters and the queries of scales and file widgets, in
// headless sessions: values are set, clicked and typed, and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "forms_support.h"
#include "screenshot.h"
#include "support/readers.h"
#include "support/run_command.h"
#include "widget/controls_adapter.h"
#include "widget/text_coding.h"

namespace vk::test {
namespace {

namespace pf = platform;
namespace ct = controls;

std::vector<float>& seen() {
  static std::vector<float> values;
  return values;
}
void record_scale(int id) { seen().push_back(gwgscl(id)); }

int record_calls = 0;
void count_call(int) { ++record_calls; }

class Values : public Forms {
 protected:
  void SetUp() override {
    Forms::SetUp();
    seen().clear();
    record_calls = 0;
  }
  static pf::WindowId window(int id) { return static_cast<pf::WindowId>(gwgxid(id)); }
  static int range_of(int id) {
    int lo = 0, hi = 0;
    pf::send_message(window(id), ct::kSbmGetRange, reinterpret_cast<pf::WParam>(&lo),
                     reinterpret_cast<pf::LParam>(&hi));
    return hi;
  }
  static int position_of(int id) { return static_cast<int>(pf::send_message(window(id), ct::kSbmGetPos, 0, 0)); }
  static std::string text(pf::WindowId w) { return to_utf8(control_text(w, 300)); }
  static std::vector<std::string> lines(int id) {
    std::vector<std::string> out;
    const pf::WindowId w = window(id);
    const int n = static_cast<int>(pf::send_message(w, ct::kLbGetCount, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::string s;
      pf::send_message(w, ct::kLbGetText, i, reinterpret_cast<pf::LParam>(&s));
      out.push_back(s);
    }
    return out;
  }
  // A click at a point of a control.
  static void click_in(pf::WindowId w, int x, int y) {
    pf::map_point(w, pf::top_level(w), &x, &y);
    pf::headless_inject(pf::top_level(w), pf::kMsgLButtonDown, 0, pf::pack_xy(x, y));
    pf::headless_inject(pf::top_level(w), pf::kMsgLButtonUp, 0, pf::pack_xy(x, y));
  }
  static void type(const std::string& s) {
    for (char c : s) pf::headless_inject(0, pf::kMsgChar, static_cast<unsigned char>(c), 0);
  }
  // Shows the form built so far and returns its composed image; the form
  // is then taken as finished.
  static pf::Bitmap shown_form() {
    reawgt();
    const pf::WindowId top = pf::top_level(window(1));
    pf::update_window(top);
    const pf::Bitmap* b = pf::headless_screen(top);
    EXPECT_NE(b, nullptr);
    return b ? *b : pf::Bitmap();
  }
  static void end_form() {
    state()->level = 0;
    state()->form_done = 1;
  }
};

TEST_F(Values, ScaleStepsFollowTheStepSetting) {
  struct Case {
    float step, xmin, xmax;
    int steps;
    const char* box;
  };
  // The first without a step setting.
  const Case cases[] = {
      {-1.0f, 0.0f, 1.0f, 100, nullptr},
      {0.25f, 0.0f, 1.0f, 4, nullptr},
      {0.3f, 0.0f, 1.0f, 3, nullptr},
      {1.0f, 0.0f, 0.2f, 1, nullptr},  // at least one step
      {0.00001f, 0.0f, 1.0f, 100, "wgscl: >>>> Too small step size!"},
  };
  for (const Case& c : cases) {
    boxes().clear();
    wgini("VERT");
    if (c.step > 0.0f) swgstp(c.step);
    const int id = wgscl(1, "Scale", c.xmin, c.xmax, c.xmin, 2);
    ASSERT_GT(id, 0);
    EXPECT_EQ(range_of(id), c.steps) << c.step;
    EXPECT_EQ(boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.step;
    end_form();
  }
}

TEST_F(Values, ScaleLayoutThumbAndValueLabel) {
  wgini("VERT");
  const int h = wgscl(1, "Title", 0.0f, 10.0f, 2.5f, 1);
  const int untitled = wgscl(1, " ", 0.0f, 10.0f, 2.5f, 1);
  swgtyp("VERT", "SCALE");
  const int v = wgscl(1, "", -1.0f, 1.0f, -1.0f, 2);
  const int top = wgscl(1, "", -1.0f, 1.0f, 1.0f, 2);
  const int c = state()->char_height;
  const int dw = default_width_pixels(state());
  // Heights of the three kinds, and the identifier is the slider's.
  int w = 0, hh = 0;
  gwgsiz(h, &w, &hh);
  EXPECT_EQ(hh, 3 * c + c / 2);
  gwgsiz(untitled, &w, &hh);
  EXPECT_EQ(hh, 2 * c + c / 4);
  gwgsiz(v, &w, &hh);
  EXPECT_EQ(hh, c + c / 4 + 2 * dw / 3);
  EXPECT_STREQ(pf::window_class(window(h)), ct::kClassScrollBar);
  // The title sits above the bar; the value label under it shows 2.5.
  int tx = 0, ty = 0, bx = 0, by = 0;
  position(h - 1, &tx, &ty);
  position(h, &bx, &by);
  EXPECT_EQ(by - ty, c / 4 + c);
  EXPECT_EQ(text(window(h - 1)), "Title");
  EXPECT_EQ(text(window(h + 1)), "2.5");
  EXPECT_EQ(window(untitled - 1), 0u);  // a blank title makes no label
  EXPECT_EQ(position_of(h), 25);
  // A vertical scale at its minimum has its thumb at the bottom, at its
  // maximum at the top; its value label stands beside it.
  EXPECT_EQ(position_of(v), 100);
  EXPECT_EQ(position_of(top), 0);
  EXPECT_EQ(pf::client_rect(window(v)).right, c);
  EXPECT_EQ(text(window(v + 1)), "-1.00");
  end_form();
}

// swgclr "SCRO" gives the scales made afterwards their background: the
// bar's channel shows it.
TEST_F(Values, ScaleBackgroundOfSwgclr) {
  wgini("VERT");
  swgclr(1.0f, 0.0f, 0.0f, "SCRO");
  wgscl(1, "", 0.0f, 10.0f, 0.0f, 1);
  const pf::Bitmap b = shown_form();
  int red = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) red += (b.get_pixel(x, y) & 0xFFFFFF) == pf::rgb(255, 0, 0);
  EXPECT_GT(red, 20);
  end_form();
}

TEST_F(Values, ScaleRefusals) {
  wgini("VERT");
  EXPECT_EQ(wgscl(1, "Equal ends", 1.0f, 1.0f, 1.0f, 0), -1);
  EXPECT_EQ(wgscl(1, "Outside", 0.0f, 1.0f, 2.0f, 0), -1);
  EXPECT_EQ(wgscl(1, "Not a number", 0.0f, 1.0f, std::nanf(""), 0), -1);
  EXPECT_EQ(state()->count, 1);  // no widget made
  EXPECT_EQ(boxes(), (std::vector<std::string>{"wgscl: >>>> Bad scaling values!", "wgscl: >>>> Value out of range!",
                                               "wgscl: >>>> Value out of range!"}));
  end_form();
}

TEST_F(Values, ScaleMovedByClicksAndSetters) {
  wgini("VERT");
  const int id = wgscl(1, "", 0.0f, 10.0f, 0.0f, 1);
  swgcbk(id, record_scale);
  const pf::WindowId bar = window(id);
  const pf::Rect r = pf::client_rect(bar);
  // The right arrow: one step of 100 moves the value by 0.1; the button
  // option runs the callback for the step and for the end of the scroll.
  click_in(bar, r.right - r.bottom / 2, r.bottom / 2);
  wgfin();
  ASSERT_EQ(seen().size(), 2u);
  EXPECT_FLOAT_EQ(seen()[0], 0.1f);
  EXPECT_FLOAT_EQ(gwgscl(id), 0.1f);

  // Requests by code under each scroll option: whether the callback runs.
  struct Case {
    const char* option;
    int code;
    bool horizontal_calls, vertical_calls;
  };
  const Case cases[] = {
      {"BUTT", pf::kScrollLineDown, true, true},    {"BUTT", pf::kScrollThumbTrack, false, false},
      {"BUTT", pf::kScrollEnd, true, false},        {"TRAC", pf::kScrollThumbTrack, true, true},
      {"END", pf::kScrollLineDown, false, true},    {"END", pf::kScrollEnd, true, false},
  };
  for (const Case& c : cases) {
    swgopt(c.option, "SCROLL");
    wgini("VERT");
    swgtyp("HORI", "SCALE");
    const int hs = wgscl(1, "", 0.0f, 10.0f, 5.0f, 1);
    swgtyp("VERT", "SCALE");
    const int vs = wgscl(1, "", 0.0f, 10.0f, 5.0f, 1);
    swgcbk(hs, count_call);
    swgcbk(vs, count_call);
    for (int s : {hs, vs}) {
      record_calls = 0;
      pf::send_message(pf::parent(window(s)), s == hs ? pf::kMsgHScroll : pf::kMsgVScroll,
                       static_cast<pf::WParam>(c.code | (60 << 16)), static_cast<pf::LParam>(window(s)));
      EXPECT_EQ(record_calls, (s == hs ? c.horizontal_calls : c.vertical_calls) ? 1 : 0) << c.option << " " << c.code;
    }
    // A thumb dragged to 60 of 100: the vertical scale counts from its top.
    if (c.code == pf::kScrollThumbTrack) {
      EXPECT_FLOAT_EQ(gwgscl(hs), 6.0f);
      EXPECT_FLOAT_EQ(gwgscl(vs), 4.0f);
      EXPECT_EQ(text(window(vs + 1)), "4.0");
    }
    end_form();
  }
  swgopt("BUTT", "SCROLL");

  // swgscl: the bar position truncated, the label and the query follow.
  wgini("VERT");
  swgtyp("HORI", "SCALE");
  const int hs = wgscl(1, "", 0.0f, 3.0f, 0.0f, 2);
  swgtyp("VERT", "SCALE");
  const int vs = wgscl(1, "", 0.0f, 3.0f, 0.0f, 2);
  swgscl(hs, 1.0f);
  swgscl(vs, 1.0f);
  EXPECT_EQ(position_of(hs), 33);
  EXPECT_EQ(position_of(vs), 66);
  EXPECT_FLOAT_EQ(gwgscl(hs), 1.0f);
  EXPECT_EQ(text(window(hs + 1)), "1.00");
  boxes().clear();
  swgscl(hs, 4.0f);
  EXPECT_EQ(boxes(), std::vector<std::string>{"swgscl: >>>> Value is out of range!"});
  EXPECT_FLOAT_EQ(gwgscl(hs), 1.0f);
  end_form();
}

// The runs of the bar colour along one row or column of an image.
int runs(const pf::Bitmap& b, int x0, int y0, int dx, int dy, int n, std::uint32_t colour) {
  int count = 0;
  bool inside = false;
  for (int k = 0; k < n; ++k) {
    const bool on = (b.get_pixel(x0 + k * dx, y0 + k * dy) & 0xFFFFFF) == colour;
    if (on && !inside) ++count;
    inside = on;
  }
  return count;
}

TEST_F(Values, ProgressBarBlocksAndLabel) {
  constexpr std::uint32_t kGreen = pf::rgb(0, 255, 0);
  swgopt("LABE", "PBAR");
  wgini("VERT");
  const int bar = wgpbar(1, 0.0f, 100.0f, 10.0f);
  swgtyp("VERT", "PBAR");
  const int tall = wgpbar(1, 0.0f, 100.0f, 10.0f);
  ASSERT_GT(bar, 0);
  int x = 0, y = 0, w = 0, h = 0;
  // The bar has no window: its place is the layout's.
  const WidgetEntry& e = state()->entries[static_cast<std::size_t>(bar - 1)];
  x = static_cast<int>(e.reals[4]), y = static_cast<int>(e.reals[5]);
  w = static_cast<int>(e.reals[6]), h = static_cast<int>(e.reals[7]);
  EXPECT_EQ(h, static_cast<int>(1.25f * state()->char_height));
  const int top_strip = pf::nonclient_top(pf::top_level(window(1)));
  // The first row inside the frame, above the label's text.
  auto row = [&](const pf::Bitmap& b) { return runs(b, x, top_strip + y + 1, 1, 0, w, kGreen); };

  pf::Bitmap empty = shown_form();
  EXPECT_EQ(row(empty), 0);
  swgval(bar, 100.0f);
  swgval(tall, 50.0f);
  pf::Bitmap full = *pf::headless_screen(pf::top_level(window(1)));
  EXPECT_EQ(row(full), 10);
  swgval(bar, 50.0f);
  pf::Bitmap half = *pf::headless_screen(pf::top_level(window(1)));
  EXPECT_EQ(row(half), 5);
  // The label "50 %" is drawn in the middle of the bar in black: the text
  // of the standard font in the bar's rectangle.
  pf::Bitmap expected(w, h, 32);
  pf::clear_bitmap(expected, 0xFFFFFF);
  pf::PaintTarget t{&expected, 0, 0, {0, 0, w, h}};
  ct::paint_text(t, {0, 0, w, h}, "50 %", nullptr, 0, ct::kAlignCenter);
  int ink = 0, mismatches = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const bool want = (expected.get_pixel(i, j) & 0xFFFFFF) != 0xFFFFFF;
      const bool got = (half.get_pixel(x + i, top_strip + y + j) & 0xFFFFFF) != kGreen &&
                       (half.get_pixel(x + i, top_strip + y + j) & 0xFFFFFF) != 0xFFFFFF &&
                       i > 0 && j > 0 && i < w - 1 && j < h - 1;
      ink += want;
      mismatches += want != got && i > 0 && j > 0 && i < w - 1 && j < h - 1;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(mismatches, 0);
  // The vertical bar fills from the bottom, its label beside it.
  const WidgetEntry& v = state()->entries[static_cast<std::size_t>(tall - 1)];
  const int vx = static_cast<int>(v.reals[4]), vy = static_cast<int>(v.reals[5]);
  const int vw = static_cast<int>(v.reals[6]), vh = static_cast<int>(v.reals[7]);
  EXPECT_EQ(vw, static_cast<int>(1.25f * state()->char_height));
  EXPECT_EQ((half.get_pixel(vx + vw / 2, top_strip + vy + vh - 3) & 0xFFFFFF), kGreen);
  EXPECT_NE((half.get_pixel(vx + vw / 2, top_strip + vy + 3) & 0xFFFFFF), kGreen);
  EXPECT_EQ(text(window(tall - 1)), "50 %");
  // Out of range, and the same value again: nothing changes.
  swgval(bar, 101.0f);
  EXPECT_EQ(boxes(), std::vector<std::string>{"swgval: >>>> Value is out of range!"});
  end_form();
}

TEST_F(Values, ProgressBarRefusalsAndBoundedBlocks) {
  wgini("VERT");
  const float bad[][3] = {{0, 0, 1}, {1, 0, 0.5f}, {0, 100, 0}, {0, 100, -1}, {0, 100, 101}, {0, 100, std::nanf("")}};
  for (const auto& b : bad) EXPECT_EQ(wgpbar(1, b[0], b[1], b[2]), -1) << b[0] << " " << b[1] << " " << b[2];
  EXPECT_EQ(boxes().size(), 6u);
  EXPECT_EQ(boxes()[0], "wgpbar: >>>> Bad scaling values!");
  // A step far below a pixel: the bar is painted, as blocks bounded by its
  // width.
  const int fine = wgpbar(1, 0.0f, 1.0f, 1e-30f);
  ASSERT_GT(fine, 0);
  shown_form();
  swgval(fine, 1.0f);
  const WidgetEntry& e = state()->entries[static_cast<std::size_t>(fine - 1)];
  const int top_strip = pf::nonclient_top(pf::top_level(window(1)));
  const pf::Bitmap* b = pf::headless_screen(pf::top_level(window(1)));
  EXPECT_GT(runs(*b, static_cast<int>(e.reals[4]), top_strip + static_cast<int>(e.reals[5]) + 1, 1, 0,
                 static_cast<int>(e.reals[6]), pf::rgb(0, 255, 0)),
            0);
  end_form();
}

TEST_F(Values, ScrolledTextKeepsItsNewestLines) {
  wgini("VERT");
  EXPECT_EQ(wgstxt(1, 0, 3), -1);
  EXPECT_EQ(wgstxt(1, 3, 0), -1);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"wgstxt: >>>> Non positive paramter!",
                                               "wgstxt: >>>> Non positive paramter!"}));
  const int id = wgstxt(1, 2, 3);
  int w = 0, h = 0;
  gwgsiz(id, &w, &h);
  EXPECT_EQ(h, 4 * state()->char_height);
  for (const char* line : {"one", "two", "three", "four"}) swgtxt(id, line);
  EXPECT_EQ(lines(id), (std::vector<std::string>{"two", "three", "four"}));
  swgatt(id, "RESE", "WGST");
  EXPECT_TRUE(lines(id).empty());
  swgtxt(id, "again");
  EXPECT_EQ(lines(id), std::vector<std::string>{"again"});
  end_form();
}

TEST_F(Values, LabelledTextSharesItsRow) {
  wgini("VERT");
  const int id = wgltxt(1, "Name:", "abc", 40);
  int lx = 0, ly = 0, fx = 0, fy = 0;
  position(id - 1, &lx, &ly);
  position(id, &fx, &fy);
  const int w = pf::client_rect(window(id - 1)).right;
  const int fw = pf::window_rect(window(id)).right - pf::window_rect(window(id)).left;
  EXPECT_EQ(fw, w * 40 / 100);
  EXPECT_EQ(fx, lx + w - fw);
  EXPECT_EQ(fy, ly);
  EXPECT_EQ(text(window(id - 1)), "Name:");
  char buffer[300] = "";
  gwgtxt(id, buffer);
  EXPECT_STREQ(buffer, "abc");
  end_form();
}

TEST_F(Values, TextSettersAndNumberQueries) {
  wgini("VERT");
  const int t = wgtxt(1, "");
  swgopt("INTE", "VERI");
  const int digits = wgtxt(1, "1");
  swgopt("NONE", "VERI");
  const int list = wglis(1, "a|b|c", 2);
  const int label = wglab(1, "old");
  struct Case {
    const char* text;
    int integer;
    float real;
  };
  const Case cases[] = {{"1.5d3", 1, 1500.0f}, {"abc", 0, 0.0f}, {"  -42xyz", -42, -42.0f}, {"2.5E-1", 2, 0.25f}};
  for (const Case& c : cases) {
    swgtxt(t, c.text);
    EXPECT_EQ(gwgint(t), c.integer) << c.text;
    EXPECT_FLOAT_EQ(gwgflt(t), c.real) << c.text;
  }
  swgint(t, -17);
  EXPECT_EQ(gwgint(t), -17);
  swgflt(t, 2.5f, 3);
  char buffer[300] = "";
  gwgtxt(t, buffer);
  EXPECT_STREQ(buffer, "2.500");
  swgflt(t, 0.125f, -2);
  gwgtxt(t, buffer);
  EXPECT_STREQ(buffer, "0.125");
  swgflt(t, 7.6f, -1);
  gwgtxt(t, buffer);
  EXPECT_STREQ(buffer, "8");
  boxes().clear();
  swgflt(t, 1.0f, -3);
  swgflt(digits, 1.5f, 1);  // refused by the mask, the text stays
  swgtxt(list, "x");        // not a text widget
  EXPECT_EQ(boxes(), (std::vector<std::string>{"swgflt: >>>> Bad number of digits!",
                                               "swgflt: >>>> String does not match verify mask!",
                                               "swgtxt: >>>> Not allowed ID!"}));
  EXPECT_EQ(gwgint(digits), 1);
  EXPECT_EQ(lines(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(gwglis(list), 2);
  swgtxt(label, "new");
  EXPECT_EQ(text(window(label)), "new");
  end_form();
}

TEST_F(Values, ListBoxButtonAndFocusSetters) {
  wgini("VERT");
  const int list = wglis(1, "a|b|c", 1);
  const int drop = wgdlis(1, "a|b|c|d|e|f", 5);
  const int box = wgbox(1, "x|y|z", 1);
  const int check = wgbut(1, "Check", 0);
  const int push = wgpbut(1, "Push");
  const int text = wgtxt(1, "");
  swglis(list, 0);
  EXPECT_EQ(gwglis(list), 0);
  EXPECT_EQ(list_selection(window(list)), -1);
  swglis(list, 3);
  EXPECT_EQ(gwglis(list), 3);
  swglis(list, 4);
  EXPECT_EQ(boxes(), std::vector<std::string>{"swglis: >>>> Not allowed value!"});
  EXPECT_EQ(gwglis(list), 3);
  // A new list of three for a selection of five selects the first; LIST on
  // a text widget changes nothing.
  swgatt(drop, "p|q|r", "LIST");
  EXPECT_EQ(gwglis(drop), 1);
  EXPECT_EQ(list_count(window(drop)), 3);
  EXPECT_EQ(pf::window_rect(window(drop)).bottom - pf::window_rect(window(drop)).top, 6 * state()->char_height);
  swgatt(text, "p|q|r", "LIST");
  char buffer[300] = "";
  gwgtxt(text, buffer);
  EXPECT_STREQ(buffer, "");
  swgbox(box, 3);
  EXPECT_EQ(gwgbox(box), 3);
  EXPECT_TRUE(is_checked(window(box + 2)));
  EXPECT_FALSE(is_checked(window(box)));
  swgbox(box, 0);
  EXPECT_FALSE(is_checked(window(box + 2)));
  swgbut(check, 1);
  EXPECT_EQ(gwgbut(check), 1);
  EXPECT_TRUE(is_checked(window(check)));
  swgfoc(text);
  EXPECT_EQ(pf::focus_window(), window(text));
  swgfoc(list);
  EXPECT_EQ(pf::focus_window(), window(list));
  swgbut(push, 0);
  EXPECT_EQ(gwgbut(push), 0);
  // A pressed push button runs its callbacks from the loop.
  swgcbk(push, count_call);
  swgbut(push, 1);
  EXPECT_EQ(record_calls, 0);
  wgfin();
  EXPECT_EQ(record_calls, 1);
  EXPECT_EQ(gwgbut(push), 1);
}

TEST_F(Values, StatesAndColours) {
  wgini("VERT");
  const int label = wglab(1, "Label");
  const int field = wgltxt(1, "Name", "", 50);
  const int scale = wgscl(1, "Title", 0.0f, 1.0f, 0.5f, 1);
  const int box = wgbox(1, "a|b", 1);
  const int pop = wgpop(1, "Menu");
  const int item = wgapp(pop, "Item");
  const WidgetEntry* e = state()->entries.data();
  swgatt(label, "INAC", "STAT");
  EXPECT_EQ(gwgatt(label, "STAT"), 1);
  // An inactive widget keeps its colours.
  swgbgd(label, 1.0f, 0.0f, 0.0f);
  swgfgd(label, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(e[label - 1].colour_flags, 0);
  swgatt(label, "ACTI", "STAT");
  swgbgd(label, 1.0f, 0.0f, 0.0f);
  swgfgd(label, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(e[label - 1].colour_flags, 3);
  EXPECT_EQ(state()->backgrounds[static_cast<std::size_t>(label - 1)], pf::rgb(255, 0, 0));
  EXPECT_EQ(state()->foregrounds[static_cast<std::size_t>(label - 1)], pf::rgb(0, 0, 255));
  swgbgd(label, 1.5f, 0.0f, 0.0f);
  EXPECT_EQ(boxes(), std::vector<std::string>{"swgbgd: >>>> Not allowed parameter!"});
  // What belongs to a widget follows its state.
  swgatt(field, "INVI", "STAT");
  EXPECT_FALSE(pf::is_visible(window(field - 1)));
  EXPECT_FALSE(pf::is_visible(window(field)));
  swgatt(scale, "INAC", "STAT");
  for (int i : {scale - 1, scale, scale + 1}) EXPECT_EQ(gwgatt(i, "STAT"), 1) << i;
  swgatt(box, "INAC", "STAT");
  EXPECT_EQ(gwgatt(box + 1, "STAT"), 1);
  swgatt(item, "INAC", "STAT");
  EXPECT_FALSE(ct::menu_command_enabled(state()->popups[static_cast<std::size_t>(pop - 1)], item));
  swgatt(item, "ACTI", "STAT");
  EXPECT_TRUE(ct::menu_command_enabled(state()->popups[static_cast<std::size_t>(pop - 1)], item));
  // The form's window attributes.
  const pf::WindowId top = pf::top_level(window(1));
  swgatt(1, "INAC", "CLOS");
  EXPECT_FALSE(pf::close_enabled(top));
  swgatt(1, "OFF", "MAXI");
  EXPECT_EQ(pf::window_boxes(top), pf::kWindowSystemMenu | pf::kWindowMinimize);
  boxes().clear();
  swgatt(1, "X", "NOPE");
  swgatt(1, "MAYBE", "STAT");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"swgatt: >>>> Not allowed parameter NOPE!",
                                               "swgatt: >>>> Not allowed parameter MAYBE!"}));
  end_form();
}

TEST_F(Values, ScaleValueLabelHiddenByNovaStaysHidden) {
  swgopt("NOVA", "SLIDER");
  wgini("VERT");
  const int scale = wgscl(1, "", 0.0f, 1.0f, 0.5f, 1);
  swgopt("VALU", "SLIDER");
  EXPECT_FALSE(pf::is_visible(window(scale + 1)));
  swgatt(scale, "INAC", "STAT");
  swgatt(scale, "ACTI", "STAT");
  EXPECT_FALSE(pf::is_visible(window(scale + 1)));
  EXPECT_TRUE(pf::is_visible(window(scale)));
  end_form();
}

TEST_F(Values, DrawWidgetScrollBarsBySignedIdentifiers) {
  wgini("VERT");
  swgtyp("SCRO", "DRAW");
  const int scrolled = wgdraw(1);
  swgtyp("NOSC", "DRAW");
  const int plain = wgdraw(1);
  swgscl(-scrolled, 40.4f);
  swgscl(scrolled, 250.0f);  // clamped to the bar's range
  EXPECT_FLOAT_EQ(gwgscl(-scrolled), 40.0f);
  EXPECT_FLOAT_EQ(gwgscl(scrolled), 100.0f);
  swgscl(-plain, 10.0f);
  EXPECT_FLOAT_EQ(gwgscl(-plain), 0.0f);
  // A negative identifier names nothing but a draw widget.
  const int list = wglis(1, "a", 1);
  EXPECT_FLOAT_EQ(gwgscl(-list), -1.0f);
  EXPECT_FLOAT_EQ(gwgscl(list), -1.0f);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"gwgscl: >>>> Not allowed ID!", "gwgscl: >>>> Not allowed ID!"}));
  end_form();
}

TEST_F(Values, FileWidgetNamesAreKeptWhole) {
  wgini("VERT");
  const int with_field = wgfil(1, "Open data", "data.txt", "*.txt");
  swgopt("NOFI", "FILE");
  const int menu_only = wgfil(1, "Save plot", "plot.png", "*.png");
  swgopt("FIEL", "FILE");
  // Both entries are in one "File" menu; the second widget has no field.
  const ct::MenuPtr menu = state()->popups[static_cast<std::size_t>(with_field - 2)];
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu, state()->popups[static_cast<std::size_t>(menu_only - 2)]);
  EXPECT_EQ(ct::menu_item_count(menu), 2);
  EXPECT_EQ(window(menu_only), 0u);
  int w = -1, h = -1;
  gwgsiz(menu_only, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  char name[300] = "";
  gwgfil(menu_only, name);
  EXPECT_STREQ(name, "plot.png");
  // Typed into the field: read while the form runs.
  pf::set_focus(window(with_field));
  pf::send_message(window(with_field), ct::kEmSetSel, 0, -1);
  type("run.dat");
  wgfin();
  gwgfil(with_field, name);
  EXPECT_STREQ(name, "run.dat");
  // A name longer than the field holds is refused, never cut.
  const std::string longest(256, 'n'), too_long(257, 'n');
  wgini("VERT");
  const int f = wgfil(1, "Open", "a", "*");
  swgfil(f, longest.c_str());
  gwgfil(f, name);
  EXPECT_EQ(std::string(name), longest);
  boxes().clear();
  swgfil(f, too_long.c_str());
  gwgfil(f, name);
  EXPECT_EQ(std::string(name), longest);
  EXPECT_EQ(wgfil(1, "Open", too_long.c_str(), "*"), -1);
  EXPECT_EQ(wgfil(1, "Open", "a", std::string(133, '*').c_str()), -1);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"swgfil: >>>> File name is too long!",
                                               "wgfil: >>>> File name is too long!",
                                               "wgfil: >>>> File mask is too long!"}));
  // Choosing the menu entry runs the file dialog with the mask's filter;
  // a cancelled dialog keeps the name and runs no callback.
  swgcbk(f, count_call);
  pf::send_message(pf::top_level(window(1)), pf::kMsgCommand, pf::make_command(f - 1, 0), 0);
  EXPECT_EQ(state()->file_request.filter, std::u16string(u"Mask (*)\0*\0All Files (*.*)\0*.*\0\0", 32));
  EXPECT_EQ(record_calls, 0);
  gwgfil(f, name);
  EXPECT_EQ(std::string(name), longest);
  // Its menu entry greys with the widget.
  swgatt(f, "INAC", "STAT");
  EXPECT_FALSE(ct::menu_command_enabled(state()->popups[static_cast<std::size_t>(f - 2)], f - 1));
  end_form();
}

TEST_F(Values, SettersNeedAnOpenFormAndAWidget) {
  struct Case {
    void (*call)();
    const char* box;
  };
  const Case cases[] = {
      {[] { swgbut(1, 1); }, "swgbut: >>>> No call between wgini and wgfin!"},
      {[] { swgval(1, 1.0f); }, "swgval: >>>> No call between wgini and wgfin!"},
      {[] { gwgscl(1); }, "gwgscl: >>>> No call to wgini before!"},
  };
  for (const Case& c : cases) {
    boxes().clear();
    c.call();
    EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
  }
  wgini("VERT");
  boxes().clear();
  swgbut(99, 1);
  swgatt(99, "ACTI", "STAT");
  swgval(1, 1.0f);
  char name[300] = "same";
  gwgfil(1, name);
  EXPECT_STREQ(name, "same");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"swgbut: >>>> Not allowed ID!", "swgatt: >>>> Not allowed widget ID!",
                                               "swgval: >>>> Not allowed ID!", "gwgfil: >>>> Not allowed ID!"}));
  end_form();
}

// Identifiers and font sizes at the ends of the int range name no widget
// and no font: each call is refused with its box.
TEST_F(Values, EndsOfTheIntRangeAreRefused) {
  wgini("VERT");
  const int label = wglab(1, "label");
  boxes().clear();
  for (const int id : {INT_MIN, INT_MAX}) {
    swgbut(id, 1);
    swgval(id, 1.0f);
    gwgscl(id);
    (void)gwgatt(id, "STAT");
    EXPECT_EQ(wglab(id, "x"), -1);
    swgfnt("Arial", id);
  }
  EXPECT_EQ(boxes().size(), 12u);
  for (const std::string& box : boxes()) EXPECT_NE(box.find(">>>>"), std::string::npos) << box;
  swgtxt(label, "still there");
  end_form();
}

TEST_F(Values, FormLooksAsReviewed) {
  namespace fs = std::filesystem;
  swgtit("Values");
  swgopt("LABE", "PBAR");
  swgstp(0.5f);
  wgini("VERT");
  wgscl(1, "Level", 0.0f, 10.0f, 2.5f, 1);
  const int bar = wgpbar(1, 0.0f, 100.0f, 10.0f);
  const int lines = wgstxt(1, 3, 10);
  wgfil(1, "Open data", "measurements.dat", "*.dat");
  for (const char* s : {"first line", "second line", "third line", "fourth line"}) swgtxt(lines, s);
  wgok(1);
  pf::Bitmap picture = shown_form();
  swgval(bar, 70.0f);
  picture = *pf::headless_screen(pf::top_level(window(1)));
  end_form();
  expect_reference_picture(picture, "values");
}

}  // namespace
}  // namespace vk::test

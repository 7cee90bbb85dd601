// Layout of forms in the headless profile (a character 7 pixels wide and 16
// high, frames of 4 and a caption of 23 pixels): positions and sizes worked
// out by hand from the layout rules. With the default spacing factors the
// horizontal spacing is 4 * 7 = 28, the vertical 0.5 * 16 = 8; the first
// widget sits at (28 / 2, 8) = (14, 8); widgets are 20 * 7 = 140 wide.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms_support.h"

namespace vk::test {
namespace {

using FormsLayout = Forms;

// Each test builds a form through the toolkit's C calls, reads window or widget rectangles back
// and compares them with pixel values from the layout rules. placed() turns a widget identifier
// into a Placed, whose defaulted equality lets a whole vector of them be compared at once. Most of
// the rules run as rows of one table, each from a fresh context; the later tests cover the form's
// own window, refused calls, the menu bar, the spacings and the growth of the widget table. The
// main widget of a fresh context has identifier 1, and many calls rely on that.
struct Placed {
  int x, y, w, h;
  bool operator==(const Placed&) const = default;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Placed;
// without it a failed comparison would show raw bytes.
void PrintTo(const Placed& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.w << ", " << p.h << ")"; }

// A widget's place: its window's, or for a separator (which has none) the
// place kept in its entry.
Placed placed(int id) {
  Placed p{};
  // Identifiers count from 1 and entries from 0. An id of -1 from a refused creator would wrap to
  // a huge index, so pass only identifiers of widgets that were made.
  const WidgetEntry& e = qqcurctx()->widget_state->entries[static_cast<std::size_t>(id - 1)];
  if (e.type == kWgSeparator) p.x = e.box[0], p.y = e.box[1];
  else Forms::position(id, &p.x, &p.y);
  // The size query serves separators as well; only their position needs the entry.
  gwgsiz(id, &p.w, &p.h);
  return p;
}

// One row of the table: build runs in a fresh context, and its identifiers pair with expected by
// position, so both lists need the same order and length.
struct LayoutCase {
  const char* name;
  std::function<std::vector<int>()> build;  // the identifiers to check
  std::vector<Placed> expected;
};

// In a column the next y is the last y plus the height and the spacing of 8: labels 16 high sit at
// 8, 8 + 16 + 8 = 32 and 32 + 16 + 8 = 56.
TEST_F(FormsLayout, WidgetsArePlacedByTheRules) {
  const std::vector<LayoutCase> cases = {
      {"three labels one below the other",
       [] { return std::vector<int>{wglab(wgini("VERT"), "a"), wglab(1, "b"), wglab(1, "c")}; },
       {{14, 8, 140, 16}, {14, 32, 140, 16}, {14, 56, 140, 16}}},
      {"a row in a column: the label after it goes below the row",
       [] {
         wgini("VERT");
         // Inside the row x advances by width and spacing, 14 + 140 + 28 = 182. The column then
         // continues at x = 14 and y = 8 + 16 + 8 = 32.
         const int row = wgbas(1, "HORI");
         return std::vector<int>{wglab(row, "a"), wglab(row, "b"), wglab(1, "c")};
       },
       {{14, 8, 140, 16}, {182, 8, 140, 16}, {14, 32, 140, 16}}},
      {"buttons are one and a half characters high",
       [] { return std::vector<int>{wgpbut(wgini("VERT"), "a"), wgok(1), wgquit(1), wgcmd(1, "c", "true")}; },
       {{14, 8, 140, 24}, {14, 40, 140, 24}, {14, 72, 140, 24}, {14, 104, 140, 24}}},
      {"margins move widgets and the running position",
       [] {
         // The left margin shifts each label once, 14 + 5 = 19. The top margin is added again for
         // each: 8 + 3 = 11, then 11 + 16 + 8 + 3 = 38.
         swgmrg(5, "LEFT");
         swgmrg(3, "TOP");
         return std::vector<int>{wglab(wgini("VERT"), "a"), wglab(1, "b")};
       },
       {{19, 11, 140, 16}, {19, 38, 140, 16}}},
      {"a FORM layout takes the pending position and size",
       [] {
         wgini("FORM");
         swgwin(30, 40, 100, 50);
         return std::vector<int>{wglab(1, "a")};
       },
       {{30, 40, 100, 50}}},
      {"a width of -30 is 30 percent of the screen",
       [] {
         // 30 percent of the headless screen's 1280 pixels is 384.
         swgwth(-30);
         return std::vector<int>{wglab(wgini("VERT"), "a")};
       },
       {{14, 8, 384, 16}}},
      {"a short list shows all items, a long one scrolls in eight rows",
       [] {
         wgini("VERT");
         // The height is the rows shown plus one character: (5 + 1) * 16 = 96 for the short list,
         // (8 + 1) * 16 = 144 for the scrolling one.
         return std::vector<int>{wglis(1, "1|2|3|4|5", 0), wglis(1, "1|2|3|4|5|6|7|8|9|10", 1)};
       },
       {{14, 8, 140, 96}, {14, 112, 140, 144}}},
      {"a vertical separator is 5.5 characters high",
       [] {
         wgini("VERT");
         swgtyp("VERT", "SEP");
         return std::vector<int>{wgsep(1), wgsep(1)};
       },
       {{14, 8, 140, 88}, {14, 104, 140, 88}}},
      {"a draw widget is as high as wide, or by its factor",
       [] {
         wgini("VERT");
         const int a = wgdraw(1);
         // The factor applies to widgets made after it: the first stays 140 by 140, the second is
         // 0.5 * 140 = 70 high.
         swgdrw(0.5f);
         return std::vector<int>{a, wgdraw(1)};
       },
       {{14, 8, 140, 140}, {14, 156, 140, 70}}},
      {"radio buttons of a vertical box follow one another",
       [] {
         // The returned identifier is that of the first radio button, and its size is that of the
         // whole box: 3 * 16 + 2 * 8 = 64. The label therefore follows at 8 + 64 + 8 = 80.
         const int box = wgbox(wgini("VERT"), "a|b|c", 2);
         return std::vector<int>{box, box + 1, box + 2, wglab(1, "after")};
       },
       {{14, 8, 140, 64}, {14, 32, 140, 16}, {14, 56, 140, 16}, {14, 80, 140, 16}}},
      {"a grid 300 wide with items of 5 bytes holds 5 a row",
       [] {
         wgini("FORM");
         swgtyp("GRID", "BOX");
         swgwin(0, 0, 300, 10);
         // The longest item sets the cell for all: 60 wide, so 300 / 60 = 5 fit. Item 5 starts at
         // 4 * 60 = 240, items 6 and 7 wrap to y = 16 + 8 = 24. Two rows make the box 40 high,
         // whatever height was pending.
         const int box = wgbox(1, "aaaaa|b|c|d|e|f|g", 1);
         return std::vector<int>{box, box + 4, box + 5, box + 6};
       },
       {{0, 0, 300, 40}, {240, 0, 60, 16}, {0, 24, 60, 16}, {60, 24, 60, 16}}},
      {"a grid of empty items lays out as one of one-character items",
       [] {
         wgini("FORM");
         swgtyp("GRID", "BOX");
         swgwin(0, 0, 300, 10);
         // Two separators make three empty items; each gets a cell 12 wide, so the third starts at
         // 24.
         const int box = wgbox(1, "||", 0);
         return std::vector<int>{box, box + 2};
       },
       {{0, 0, 300, 16}, {24, 0, 12, 16}}},
  };
  for (const LayoutCase& c : cases) {
    // Margins, widths and types set by one case would otherwise carry over into the next, and the
    // literal parent 1 would no longer be its main widget.
    drop_context();
    platform::headless_reset();
    const std::vector<int> ids = c.build();
    std::vector<Placed> got;
    for (int id : ids) got.push_back(placed(id));
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_TRUE(boxes().empty()) << c.name << ": " << (boxes().empty() ? "" : boxes()[0]);
    boxes().clear();
    // The cases open a form and never reach wgfin, so the nesting level is put back by hand.
    state()->level = 0;
  }
}

TEST_F(FormsLayout, FormWindowIsTheExtentWithInsetsFramesAndCaption) {
  wgini("VERT");
  wglab(1, "a");
  wglab(1, "b");
  wglab(1, "c");
  reawgt();
  const platform::Rect r = platform::window_rect(static_cast<platform::WindowId>(gwgxid(1)));
  // Width: 14 + 140, the inset 14 and two frames of 4; height: 56 + 16, the
  // inset 8, two frames and two caption heights.
  EXPECT_EQ(r.right - r.left, 154 + 14 + 8);
  EXPECT_EQ(r.bottom - r.top, 72 + 8 + 2 * (4 + 23));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
}

// Where the window manager draws caption and frame (X11) the window layer
// reports them as 0 but draws the menu bar itself: the window holds the bar
// and the widgets, not less.
TEST_F(FormsLayout, FormWindowHoldsTheMenuBarWhereTheCaptionIsNotOurs) {
  platform::Metrics m = platform::metrics();
  const platform::Metrics kept = m;
  m.caption_height = 0;
  m.frame_width = m.frame_height = 0;
  m.menu_height = 20;
  platform::headless_set_metrics(m);
  wgini("VERT");
  wglab(1, "a");
  wglab(1, "b");
  wglab(1, "c");
  reawgt();
  const platform::Rect r = platform::window_rect(static_cast<platform::WindowId>(gwgxid(1)));
  // The metrics are restored as soon as the rectangle is read, so that the changed values don't
  // reach later tests.
  platform::headless_set_metrics(kept);
  EXPECT_EQ(r.bottom - r.top, 72 + 8 + 20);
}

// reawgt shows the form painted: its label's ink is on the screen before
// any event is dispatched.
TEST_F(FormsLayout, ReawgtShowsThePaintedForm) {
  wgini("VERT");
  wglab(1, "Label");
  reawgt();
  const platform::Bitmap* b = platform::headless_screen(platform::top_level(static_cast<platform::WindowId>(gwgxid(1))));
  ASSERT_NE(b, nullptr);
  // A lower bound on black pixels is enough here; an exact count would tie the test to the glyph
  // shapes. The mask drops the top byte, leaving only the colour.
  int ink = 0;
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) ink += (b->get_pixel(x, y) & 0xFFFFFF) == 0;  // black text
  EXPECT_GT(ink, 10);
}

TEST_F(FormsLayout, GivenSizeFixesTheWindow) {
  swgsiz(400, 300);
  wgini("VERT");
  const int a = wglab(1, "a");
  wglab(1, "b");
  reawgt();
  const platform::Rect r = platform::window_rect(static_cast<platform::WindowId>(gwgxid(1)));
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  // With a fixed window the label fills what is left between insets and frames: 400 - 36 = 364
  // instead of 140.
  EXPECT_EQ(placed(a), (Placed{14, 8, 400 - 2 * (14 + 4), 16}));
}

TEST_F(FormsLayout, CentredFormSitsInTheMiddleOfTheScreen) {
  swgopt("CENT", "POSI");
  wgini("VERT");
  wglab(1, "a");
  reawgt();
  const platform::Rect r = platform::window_rect(static_cast<platform::WindowId>(gwgxid(1)));
  // This gives w = 176 and h = 86 (8 + 16 for the label, 8 inset, 54 for frames and captions), so
  // the form sits at (552, 469).
  const int w = 154 + 14 + 8, h = 24 + 8 + 54;
  EXPECT_EQ(r.left, (1280 - w) / 2);
  EXPECT_EQ(r.top, (1024 - h) / 2);
}

TEST_F(FormsLayout, RefusedCreatorsMakeNothing) {
  struct Case {
    std::function<int()> call;
    const char* box;
  } cases[] = {
      {[] { return wglab(1, "a"); }, "wglab: >>>> No call between wgini and wgfin!"},
      {[] { return wgini("DIAG"); }, "wgini: >>>> Not allowed parameter DIAG!"},
  };
  // These run before any form is open, as the first case needs that state. Each refusal must
  // return -1 and raise exactly one box.
  for (const Case& c : cases) {
    boxes().clear();
    EXPECT_EQ(c.call(), -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], c.box);
  }
  const int main = wgini("VERT");
  const int label = wglab(main, "a");
  // A label exists but cannot hold widgets; 0 and label + 1 belong to no widget.
  struct Parent {
    int id;
  } parents[] = {{label}, {0}, {label + 1}};
  for (const Parent& p : parents) {
    boxes().clear();
    EXPECT_EQ(wglab(p.id, "x"), -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "wglab: >>>> Not allowed parent ID!");
  }
  boxes().clear();
  const int pop = wgpop(main, "Menu");
  EXPECT_EQ(wgapp(label, "x"), -1);
  EXPECT_EQ(boxes().back(), "wgapp: >>>> Not allowed parent ID!");
  // The entry directly follows its menu, which shows that the refused wgapp used up no identifier.
  EXPECT_EQ(wgapp(pop, "Entry"), pop + 1);
  EXPECT_EQ(state()->count, pop + 1);
}

TEST_F(FormsLayout, MenuBarHasExitAndHelpAndNewMenusGoBeforeHelp) {
  wgini("VERT");
  const controls::MenuPtr bar = state()->menu_bar;
  ASSERT_EQ(controls::menu_item_count(bar), 2);  // "&Exit" and "&Help"
  const int pop = wgpop(1, "Plot");
  ASSERT_GT(pop, 0);
  ASSERT_EQ(controls::menu_item_count(bar), 3);
  // Positions count from 0, so 2 is the last of three items: Help has moved from 1 to make room
  // for the new menu.
  EXPECT_EQ(controls::menu_item_command(bar, 2), kMenuHelp);
  EXPECT_EQ(controls::find_menu_command(bar, kMenuHelp), 2);
  // The identifiers of widgets and the reserved commands never meet.
  EXPECT_LT(kMostWidgets, kMenuQuit);
}

TEST_F(FormsLayout, SpacingsFromFactorsAndScreenPercent) {
  ASSERT_GE(wgini("VERT"), 1);
  // Negative values are percentages, both of the screen width: 5 percent of 1280 is 64. Positive
  // ones are factors of the character width and height, giving 14 and 16 below.
  swgspc(-10.0f, -5.0f);
  EXPECT_EQ(state()->hspace, 128);  // 10 % of 1280
  EXPECT_EQ(state()->vspace, 64);   // 5 % of the screen width, too
  swgspc(2.0f, 1.0f);
  EXPECT_EQ(state()->hspace, 2 * controls::HeadlessProfile::kCharWidth);
  EXPECT_EQ(state()->vspace, controls::HeadlessProfile::kFontCell);
}

TEST_F(FormsLayout, TableGrowsInSteps) {
  ASSERT_EQ(wgini("VERT"), 1);
  int last = 0;
  for (int k = 0; k < 150; ++k) last = wglab(1, "x");
  // The main widget is 1 and the labels are 2 to 151. The entries checked at both ends show that
  // the contents survive the growth.
  EXPECT_EQ(last, 151);
  EXPECT_EQ(state()->capacity, 200);
  EXPECT_EQ(state()->entries[150].type, kWgLabel);
  EXPECT_EQ(state()->entries[0].type, kWgMain);
}

}  // namespace
}  // namespace vk::test

// Table widgets in headless forms: the layout of cells, header row and
// column and scroll bars; cells edited through injected clicks, keys and
// text and read back with the queries; the table's callbacks with the row
// and column of their cell; the cell setters with their refusals; and a
// screenshot compared with its reviewed reference.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms_support.h"
#include "screenshot.h"
#include "widget/control_base.h"
#include "widget/table.h"

namespace vk::test {
namespace {

namespace pf = platform;

struct Call {
  int id, a, b;
  bool operator==(const Call&) const = default;
};
std::vector<Call>& calls() {
  static std::vector<Call> made;
  return made;
}
void on_change(int id) { calls().push_back({id, -1, -1}); }
void on_pair(int id, int row, int col) { calls().push_back({id, row, col}); }
int* g_argument = nullptr;
void on_argument(int id, int* arg) {
  g_argument = arg;
  calls().push_back({id, -2, -2});
}

class Table : public Forms {
 protected:
  void SetUp() override {
    Forms::SetUp();
    calls().clear();
  }
  // A new context for the next case; the form left open is let go.
  static void restart() {
    calls().clear();
    if (PlotContext* ctx = qqcurctx(); ctx && ctx->widget_state) ctx->widget_state->level = 0;
    drop_context();
    pf::headless_reset();
    boxes().clear();
  }
  static TableRecord& record(int id) { return *state()->entries[static_cast<std::size_t>(id - 1)].table; }
  static TableCell& cell(int id, int row, int col) {
    return record(id).cells[static_cast<std::size_t>(qqtblidx(state(), id - 1, row, col))];
  }
  // The position of a window in its parent's client area.
  static std::pair<int, int> place_of(pf::WindowId w) {
    int x = 0, y = 0;
    pf::map_point(w, pf::parent(w), &x, &y);
    return {x, y};
  }
  // A press and a release at a point of a window's client area.
  static void click_in(pf::WindowId w, int x, int y) {
    pf::map_point(w, pf::top_level(w), &x, &y);
    click_at(pf::top_level(w), x, y);
  }
  static void click_cell(int id, int row, int col) {
    const pf::WindowId w = cell(id, row, col).window;
    const pf::Rect r = pf::client_rect(w);
    click_in(w, r.right / 2, r.bottom / 2);
  }
  static std::string text_of(int id, int row, int col) {
    char buffer[81] = "unchanged";
    gwgtbs(id, row, col, buffer);
    return buffer;
  }
  static int char_height() { return controls::HeadlessProfile::kFontCell; }
};

TEST_F(Table, HeaderRowAndColumnAddCellsBeforeTheData) {
  // A 3 x 2 table: its cell count and the cells of data (1, 1) and (3, 2).
  struct Case {
    const char* head;
    int cells, first, last;
  } cases[] = {{"NONE", 6, 0, 5}, {"COLU", 8, 2, 7}, {"ROWS", 9, 1, 8}, {"BOTH", 12, 4, 11}};
  for (const Case& c : cases) {
    restart();
    swgopt(c.head, "HEAD");
    swgopt("ON", "EDIT");
    wgini("VERT");
    const int id = wgtbl(1, 3, 2);
    ASSERT_GT(id, 0) << c.head;
    const TableRecord& t = record(id);
    EXPECT_EQ(t.cell_count, c.cells) << c.head;
    EXPECT_EQ(static_cast<int>(t.cells.size()), c.cells) << c.head;
    EXPECT_EQ(qqtblidx(state(), id - 1, 1, 1), c.first) << c.head;
    EXPECT_EQ(qqtblidx(state(), id - 1, 3, 2), c.last) << c.head;
    EXPECT_EQ(std::make_pair(cell(id, 1, 1).row, cell(id, 1, 1).col), std::make_pair(1, 1)) << c.head;
    EXPECT_EQ(std::make_pair(cell(id, 3, 2).row, cell(id, 3, 2).col), std::make_pair(3, 2)) << c.head;
    // Data cells take the table's editing, header cells never.
    for (const TableCell& k : t.cells)
      EXPECT_EQ(k.editable, k.row != 0 && k.col != 0 ? 1 : 0) << c.head << " " << k.row << "," << k.col;
    // Rows are 4/3 of the character height; cells of the same row share y.
    const int row_h = 4 * char_height() / 3;
    EXPECT_EQ(t.row_h, row_h);
    EXPECT_EQ(place_of(cell(id, 3, 2).window).second - place_of(cell(id, 1, 2).window).second, 2 * row_h);
  }
}

TEST_F(Table, TwentyRowsShowEightAndScrollToTheLast) {
  swgopt("ON", "EDIT");
  wgini("VERT");
  const int id = wgtbl(1, 20, 2);
  reawgt();
  const TableRecord& t = record(id);
  const int row_h = t.row_h;
  int w = 0, h = 0;
  gwgsiz(id, &w, &h);
  EXPECT_EQ(h, 8 * row_h);
  ASSERT_NE(t.bars[1], 0u) << "no vertical scroll bar";
  const pf::Rect area = pf::client_rect(t.cell_area);
  EXPECT_GT(place_of(cell(id, 20, 1).window).second, area.bottom);  // out of sight at first
  // The thumb (at the top of the track, below the arrow) dragged past the
  // end of the bar and released.
  const pf::WindowId bar = t.bars[1];
  const pf::WindowId top = pf::top_level(bar);
  const int arrow = controls::kScrollBarSize;
  int bx = pf::client_rect(bar).right / 2, by = arrow + 2;
  int ex = bx, ey = pf::client_rect(bar).bottom + 200;
  pf::map_point(bar, top, &bx, &by);
  pf::map_point(bar, top, &ex, &ey);
  pf::headless_inject(top, pf::kMsgLButtonDown, 0, pf::pack_xy(bx, by));
  doevnt();  // the bar holds the mouse from here on
  pf::headless_inject(top, pf::kMsgMouseMove, 0, pf::pack_xy(ex, ey));
  pf::headless_inject(top, pf::kMsgLButtonUp, 0, pf::pack_xy(ex, ey));
  doevnt();
  EXPECT_EQ(t.vpos, 100);
  EXPECT_EQ(place_of(cell(id, 20, 1).window).second + row_h, area.bottom) << "the last row ends at the bottom";
  EXPECT_EQ(place_of(cell(id, 1, 1).window).second, area.bottom - 20 * row_h);
  // A click on the track above the thumb pages up by 10.
  click_in(bar, pf::client_rect(bar).right / 2, arrow + 2);
  doevnt();
  EXPECT_EQ(t.vpos, 90);
  EXPECT_EQ(place_of(cell(id, 1, 1).window).second, -(20 * row_h - area.bottom) * 90 / 100);
}

TEST_F(Table, ScrollingATableThatFitsLeavesItsCellsInPlace) {
  // "SCRO" gives both bars to a table whose cells all fit: moving them
  // must not push the cells right or down.
  swgtyp("SCRO", "TAB");
  wgini("FORM");
  swgwin(0, 0, 142, 200);
  const float narrow[] = {-30.0f, -30.0f};
  swgray(narrow, 2, "TABL");
  const int id = wgtbl(1, 2, 2);
  const TableRecord& t = record(id);
  ASSERT_NE(t.bars[0], 0u);
  ASSERT_NE(t.bars[1], 0u);
  table_scroll(state(), id - 1, 0, 100);
  table_scroll(state(), id - 1, 1, 100);
  EXPECT_EQ(place_of(cell(id, 1, 1).window), std::make_pair(0, 0));
  EXPECT_EQ(place_of(cell(id, 2, 2).window), std::make_pair(42, t.row_h));
}

TEST_F(Table, ColumnWidthsFromSwgray) {
  // Two columns; the table window is the layout width less 2 (138 pixels
  // for 20 characters of 7 pixels), columns as given, cells one pixel
  // narrower for the column lines.
  struct Case {
    std::vector<float> widths;
    int first, second;
    bool both_bars;
  } cases[] = {
      {{-50.0f, -50.0f}, 69, 69, false},  // half of the width each: no bar
      {{10.0f}, 70, 69, true},            // ten characters, the rest its share: too wide
      {{-25.0f, -75.0f}, 35, 104, false},
      {{0.0f, 5.0f}, 69, 35, false},      // near 0: the share
      {{30.0f, 30.0f}, 210, 210, false},  // every column given: kept as wide as asked
  };
  for (const Case& c : cases) {
    restart();
    wgini("VERT");
    swgray(c.widths.data(), static_cast<int>(c.widths.size()), "TABL");
    const int id = wgtbl(1, 3, 2);
    const TableRecord& t = record(id);
    EXPECT_EQ(t.col_w, 69);
    EXPECT_EQ(pf::client_rect(cell(id, 1, 1).window).right, c.first - 1) << c.widths[0];
    EXPECT_EQ(pf::client_rect(cell(id, 1, 2).window).right, c.second - 1) << c.widths[0];
    EXPECT_EQ(place_of(cell(id, 2, 2).window).first, c.first) << c.widths[0];
    // Columns wider than asked for get both bars.
    EXPECT_EQ(t.bars[0] != 0, c.both_bars) << c.widths[0];
    EXPECT_EQ(t.bars[1] != 0, c.both_bars) << c.widths[0];
  }
}

TEST_F(Table, CellsEditedOneByOneAreReadBack) {
  swgopt("ON", "EDIT");
  wgini("VERT");
  const int id = wgtbl(1, 2, 2);
  const int field = wgtxt(1, "");
  swgcb2(id, on_pair);
  click_cell(id, 1, 1);
  type("12");
  key(pf::kKeyTab);
  type("3.5d1");
  key(pf::kKeyTab);
  type("x");
  key(pf::kKeyTab);
  type("4");
  key(pf::kKeyTab);  // past the last cell: the next widget
  type("after");
  click_cell(id, 2, 2);
  key(pf::kKeyTab, pf::kKeyModShift);  // a cell back
  type("9");
  wgfin();
  EXPECT_EQ(gwgtbi(id, 1, 1), 12);
  EXPECT_FLOAT_EQ(gwgtbf(id, 1, 2), 35.0f);
  EXPECT_EQ(text_of(id, 2, 1), "x9");
  EXPECT_EQ(text_of(id, 2, 2), "4");
  char buffer[300] = "";
  gwgtxt(field, buffer);
  EXPECT_STREQ(buffer, "after");
  float all[4] = {-1, -1, -1, -1};
  gwgtbl(id, all, 4, 0, "RTAB");
  EXPECT_FLOAT_EQ(all[0], 12.0f);
  EXPECT_FLOAT_EQ(all[1], 35.0f);
  EXPECT_FLOAT_EQ(all[2], -1.0f);  // "x9" is no number
  EXPECT_FLOAT_EQ(all[3], 4.0f);
  // One call per typed character, with its cell's row and column.
  const std::vector<Call> want = {{id, 1, 1}, {id, 1, 1}, {id, 1, 2}, {id, 1, 2}, {id, 1, 2}, {id, 1, 2},
                                  {id, 1, 2}, {id, 2, 1}, {id, 2, 2}, {id, 2, 1}};
  EXPECT_EQ(calls(), want);
  EXPECT_TRUE(boxes().empty()) << boxes()[0];
}

TEST_F(Table, QueriesSeeTheTypingWhileTheFormRuns) {
  static int table = 0;
  static std::string seen;
  swgopt("ON", "EDIT");
  wgini("VERT");
  table = wgtbl(1, 1, 1);
  swgcbk(table, [](int) {
    char buffer[81] = "";
    gwgtbs(table, 1, 1, buffer);
    seen += std::string(buffer) + ";";
  });
  click_cell(table, 1, 1);
  type("ab");
  wgfin();
  EXPECT_EQ(seen, "a;ab;");
}

TEST_F(Table, DigitCellBeepsAtALetterAndKeepsItsText) {
  swgopt("ON", "EDIT");
  swgopt("DIGI", "VERI");
  wgini("VERT");
  const int id = wgtbl(1, 1, 2);
  swgcbk(id, on_change);
  click_cell(id, 1, 2);
  const int beeps = pf::headless_beeps();
  type("1a2");
  wgfin();
  EXPECT_EQ(pf::headless_beeps(), beeps + 1);
  EXPECT_EQ(text_of(id, 1, 2), "12");
  EXPECT_EQ(calls().size(), 2u);  // the refused letter runs nothing
}

TEST_F(Table, ClickingAReadOnlyDataCellRunsTheCallbacksWithItsCell) {
  swgopt("BOTH", "HEAD");
  wgini("VERT");
  const int id = wgtbl(1, 2, 2);
  int user[2] = {7, 8};
  swgcbk(id, on_change);
  swgcb(id, on_argument, user);
  swgcb2(id, on_pair);
  click_cell(id, 2, 1);
  click_cell(id, 0, 1);  // a header cell runs nothing
  click_cell(id, 1, 0);
  click_cell(id, 1, 2);
  wgfin();
  const std::vector<Call> want = {{id, -1, -1}, {id, -2, -2}, {id, 2, 1}, {id, -1, -1}, {id, -2, -2}, {id, 1, 2}};
  EXPECT_EQ(calls(), want);
  // The user argument of swgcb stays the caller's, beside the cell's pair.
  EXPECT_EQ(g_argument, user);
  EXPECT_EQ(user[0], 7);
  EXPECT_EQ(user[1], 8);
}

TEST_F(Table, EnterInACellRunsTheCallbacks) {
  swgopt("ON", "EDIT");
  wgini("VERT");
  const int id = wgtbl(1, 2, 1);
  swgcb2(id, on_pair);
  click_cell(id, 2, 1);
  key(pf::kKeyReturn);
  wgfin();
  EXPECT_EQ(calls(), (std::vector<Call>{{id, 2, 1}}));
}

TEST_F(Table, SettersAndQueriesRefuseWhatTheyCannotDo) {
  wgini("VERT");
  const int label = wglab(1, "label");
  const int id = wgtbl(1, 3, 2);
  const float two[2] = {1, 2};
  float out[2] = {0, 0};
  struct Case {
    std::function<void()> call;
    const char* box;
  } cases[] = {
      {[&] { swgtbs(label, "x", 1, 1, "VALU"); }, "swgtbs: >>>> Not allowed ID!"},
      {[&] { swgtbs(id, "x", 4, 1, "VALU"); }, "swgtbs: >>>> Parameter out of range!"},
      {[&] { swgtbi(id, 1, 1, -2, "VALU"); }, "swgtbi: >>>> Parameter out of range!"},
      {[&] { swgtbs(id, "x", 1, 1, "SIZE"); }, "SWGTBS: >>>> Not allowed parameter SIZE!"},
      {[&] { swgtbs(id, "MAYBE", 1, 1, "EDIT"); }, "SWGTBS: >>>> Not allowed parameter MAYBE!"},
      {[&] { swgtbi(id, 1, 1, 1, "BOLD"); }, "swgtbi: >>>> Not allowed parameter BOLD!"},
      {[&] { swgtbf(id, 1.0f, -3, 1, 1, "VALU"); }, "swgtbf: >>>> Bad number of digits!"},
      {[&] { swgtbl(id, two, 2, -3, 1, "ROW"); }, "swgtbl: >>>> Bad number of digits!"},
      {[&] { swgtbl(id, two, 2, 1, 4, "ROW"); }, "swgtbl: >>>> Index does not match!"},
      {[&] { swgtbl(id, two, 2, 1, 3, "COLU"); }, "swgtbl: >>>> Index does not match!"},
      {[&] { gwgtbl(id, out, 2, 0, "ROW"); }, "gwgtbl: >>>> Index does not match!"},
      {[&] { EXPECT_EQ(gwgtbi(id, 0, 1), 0); }, "gwgtbi: >>>> Parameter is out of range!"},
      {[&] { EXPECT_EQ(gwgtbi(id, 1, 3), 0); }, "gwgtbi: >>>> Parameter is out of range!"},
      {[&] { EXPECT_EQ(gwgtbf(label, 1, 1), 0.0f); }, "gwgtbf: >>>> Widget is not a Table Widget!"},
      {[&] { EXPECT_EQ(gwgtbi(id + 5, 1, 1), 0); }, "gwgtbi: >>>> Not allowed ID!"},
      {[&] { EXPECT_EQ(wgtbl(1, 0, 2), -1); }, "wgtbl: >>>> Bad parameter!"},
      {[&] { EXPECT_EQ(wgtbl(1, 2049, 2), -1); }, "wgtbl: >>>> Too many table cells!"},
      {[&] { EXPECT_EQ(wgtbl(1, 2000000000, 2000000000), -1); }, "wgtbl: >>>> Too many table cells!"},
      {[&] { swgray(two, 0, "TABL"); }, "swgray: >>>> Bad value!"},
      {[&] { swgray(two, 2, "LIST"); }, "swgray: >>>> Not allowed parameter LIST!"},
  };
  for (const Case& c : cases) {
    boxes().clear();
    const int count = state()->count;
    c.call();
    EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(state()->count, count) << c.box;
  }
  for (const TableCell& k : record(id).cells) EXPECT_TRUE(k.text.empty());
  // The largest table the limit allows is made.
  boxes().clear();
  EXPECT_GT(wgtbl(1, 2048, 2), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Table, MasksOfCellsAndTheTextsTheyRefuse) {
  wgini("VERT");
  const int id = wgtbl(1, 2, 1);
  swgtbs(id, "abc", 1, 1, "VALU");
  swgtbs(id, "INTE", -1, -1, "VERI");
  EXPECT_EQ(boxes(), std::vector<std::string>{"swgtbs: >>>> Verify mask does not match current cell value!"});
  EXPECT_EQ(cell(id, 1, 1).mask, 0);  // "abc" kept its cell free
  EXPECT_EQ(cell(id, 2, 1).mask, 1);  // the empty cell took INTE
  boxes().clear();
  swgtbs(id, "xyz", -1, 1, "VALU");
  EXPECT_EQ(boxes(), std::vector<std::string>{"swgtbs: >>>> String does not match verify mask!"});
  EXPECT_EQ(text_of(id, 1, 1), "xyz");
  EXPECT_EQ(text_of(id, 2, 1), "");
  boxes().clear();
  swgtbf(id, 2.5f, 1, 2, 1, "VALU");
  EXPECT_EQ(boxes(), std::vector<std::string>{"swgtbf: >>>> Value does not match verify mask!"});
  swgtbi(id, -25, 2, 1, "VALU");
  EXPECT_EQ(text_of(id, 2, 1), "-25");
  boxes().clear();
  swgtbs(id, "NONE", -1, -1, "VERI");
  swgtbs(id, "any text", 2, 1, "VALU");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(text_of(id, 2, 1), "any text");
}

TEST_F(Table, SwgtblFillsRowsColumnsAndTheWholeTable) {
  wgini("VERT");
  const int id = wgtbl(1, 5, 3);
  const float two[2] = {1.5f, 2.25f};
  swgtbl(id, two, 2, -2, 2, "ROW");
  EXPECT_EQ(boxes(), std::vector<std::string>{"swgtbl: >>>> Number of elements does not match!"});
  EXPECT_EQ(text_of(id, 2, 1), "1.5");
  EXPECT_EQ(text_of(id, 2, 2), "2.25");
  EXPECT_EQ(text_of(id, 2, 3), "");
  boxes().clear();
  std::vector<float> values(15);
  for (int k = 0; k < 15; ++k) values[static_cast<std::size_t>(k)] = static_cast<float>(k);
  swgtbl(id, values.data(), 15, -1, 0, "CTAB");
  std::vector<float> rows(15, -1.0f);
  gwgtbl(id, rows.data(), 15, 0, "RTAB");
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 3; ++c)
      EXPECT_FLOAT_EQ(rows[static_cast<std::size_t>((r - 1) * 3 + c - 1)], static_cast<float>((c - 1) * 5 + r - 1));
  float column[5] = {};
  gwgtbl(id, column, 5, 3, "COLU");
  EXPECT_FLOAT_EQ(column[4], 14.0f);
  swgtbf(id, 3.14159f, 2, -1, 2, "VALU");
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(text_of(id, r, 2), "3.14");
  EXPECT_TRUE(boxes().empty()) << boxes()[0];
}

TEST_F(Table, EditingAlignmentAndColoursOfCells) {
  swgopt("COLU", "HEAD");
  wgini("VERT");
  const int id = wgtbl(1, 2, 2);
  swgtbs(id, "ON", -1, 2, "EDIT");
  EXPECT_EQ(cell(id, 0, 2).editable, 0);  // header cells stay read-only
  EXPECT_EQ(cell(id, 1, 2).editable, 1);
  EXPECT_EQ(cell(id, 1, 1).editable, 0);
  swgtbs(id, "RIGH", 1, -1, "ALIG");
  EXPECT_EQ(cell(id, 1, 1).just, 2);
  EXPECT_EQ(cell(id, 2, 1).just, 1);  // the default: centred
  swgtbi(id, 0x00FFFF, 2, 2, "BACK");
  swgtbi(id, 0xFF0000, 2, 2, "FORE");
  EXPECT_EQ(cell(id, 2, 2).colour_flags, 3);
  EXPECT_EQ(cell(id, 2, 2).background, pf::rgb(255, 255, 0));
  EXPECT_EQ(cell(id, 2, 2).foreground, pf::rgb(0, 0, 255));
  swgtbi(id, 0, 2, 2, "SYST");
  EXPECT_EQ(cell(id, 2, 2).colour_flags, 0);
  // An inactive table is left as it is, without a box.
  state()->entries[static_cast<std::size_t>(id - 1)].status = 1;
  swgtbs(id, "quiet", 1, 1, "VALU");
  EXPECT_EQ(text_of(id, 1, 1), "");
  EXPECT_TRUE(boxes().empty()) << boxes()[0];
}

TEST_F(Table, TableLooksAsReviewed) {
  swgtit("Table");
  swgopt("BOTH", "HEAD");
  swgopt("ON", "EDIT");
  swgwth(40);
  wgini("VERT");
  const float widths[] = {-20.0f, -40.0f, -40.0f};
  swgray(widths, 3, "TABL");
  const int id = wgtbl(1, 3, 2);
  swgtbs(id, "x", 0, 1, "VALU");
  swgtbs(id, "sin(x)", 0, 2, "VALU");
  swgtbs(id, "LEFT", 0, -1, "ALIG");
  for (int r = 1; r <= 3; ++r) {
    swgtbi(id, r, r, 0, "VALU");
    swgtbf(id, 0.5f * static_cast<float>(r), 1, r, 1, "VALU");
    swgtbf(id, std::sin(0.5f * static_cast<float>(r)), 3, r, 2, "VALU");
  }
  swgtbs(id, "RIGH", -1, 2, "ALIG");
  swgtbi(id, 0x80FFFF, 2, 2, "BACK");  // light yellow
  swgtbi(id, 0x0000C0, 2, 2, "FORE");  // dark red
  wgok(1);
  const pf::Bitmap picture = form_picture();
  ASSERT_GT(picture.width, 0);
  expect_reference_picture(picture, "table");
}

}  // namespace
}  // namespace vk::test

// table.cpp: the table widget. wgtbl lays out a grid of one-line edit
// cells (with a header row and a header column when asked) in a window of
// class "TableWidget": the cells lie in a cell area beside the table's
// scroll bars, which move them. Typed text is checked against each cell's
// mask; a change, Enter, or a click on a read-only cell runs the table's
// callbacks with the cell's row and column. swgray gives the column widths
// of the next table; swgtbs, swgtbi, swgtbf and swgtbl set cells, gwgtbi,
// gwgtbf, gwgtbs and gwgtbl read them.
#include "widget/table.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/kernel.h"
#include "core/strutil.h"
#include "velorc.h"
#include "widget/control_base.h"
#include "widget/controls_adapter.h"
#include "widget/forms.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;

namespace {

constexpr std::uint32_t kGridColour = pf::rgb(0, 0, 0);
// Indexed by the justification number: 0 adds no style bit and so means left, 1 is centred, 2 is
// right.
constexpr std::uint32_t kCellAlign[] = {0, ct::kEditCenter, ct::kEditRight};
// The widest column swgray may ask for, in pixels.
constexpr double kWidestColumn = 100000.0;


// Takes a 0-based index, while the ids the program holds are 1-based. Null also covers an index
// out of range and a widget of another type, so callers can pass an index taken from an id or a
// control id unchecked.
TableRecord* table_of(WidgetState* st, int index) {
  if (index < 0 || index >= st->count) return nullptr;
  WidgetEntry& e = entry(st, index);
  return e.type == kWgTable ? e.table.get() : nullptr;
}

// Bit 0 of head stands for the header row and bit 1 for the header column, so a head of 3 gives
// both.
bool has_header_row(const TableRecord& t) { return (t.head & 1) != 0; }
bool has_header_column(const TableRecord& t) { return (t.head & 2) != 0; }
// Counts the header row too, while t.rows holds data rows only; loops over the cells array need
// this count.
int all_rows(const TableRecord& t) { return t.rows + (has_header_row(t) ? 1 : 0); }
int all_cols(const TableRecord& t) { return t.cols + (has_header_column(t) ? 1 : 0); }
// Border 1 draws both sets of lines, 2 only the lines under the rows, 3 only those beside the
// columns.
bool row_lines(const TableRecord& t) { return t.border == 1 || t.border == 2; }
bool column_lines(const TableRecord& t) { return t.border == 1 || t.border == 3; }

// The width of column c (0-based over all columns, the header column first).
int column_width(const TableRecord& t, int c) {
  // The widths given may be fewer or more than the columns: later columns fall back to the common
  // width, and surplus widths are not read here.
  return c < t.col_count ? t.col_widths[static_cast<std::size_t>(c)] : t.col_w;
}

// The scroll offsets: how far the cells are moved left and up.
int offset_x(const TableRecord& t) { return std::max(0, t.total_w - t.client_w + 1) * t.hpos / 100; }
// vpos is a percentage, and client_h is one more than the height of the cell area, which the + 1
// takes back. With total_h 400, an area of 100 (client_h 101) and vpos 50 the cells move up 300 *
// 50 / 100 = 150 pixels; at 100 the last row ends at the lower edge of the area.
int offset_y(const TableRecord& t) { return std::max(0, t.total_h - t.client_h + 1) * t.vpos / 100; }

// The map holds positions in the cells array, not pointers. A window that is no cell of this table
// gives null.
TableCell* cell_of_window(TableRecord& t, pf::WindowId window) {
  const auto it = t.cell_of_window.find(window);
  return it == t.cell_of_window.end() ? nullptr : &t.cells[it->second];
}

// Works for tables without headers as well, because make_cells numbers their first row and column
// 1, never 0.
bool is_header(const TableCell& c) { return c.row == 0 || c.col == 0; }

// The width of a column given by swgray: a factor of the character width,
// a percentage of the table's width (negative), or the default.
int given_width(float f, int char_width, int table_width, int fallback) {
  // Factors within 0.001 of zero keep the fallback. With a character width of 8, f = 10 gives 80
  // pixels; with a table width of 400, f = -25 gives 100.
  double w = fallback;
  if (f > 0.001f) w = std::round(static_cast<double>(f) * char_width);
  else if (f < -0.001f) w = std::round(-static_cast<double>(f) * table_width / 100.0);
  // The clamp is done in double before the cast, since a huge factor would otherwise not fit an
  // int.
  return static_cast<int>(std::clamp(w, 0.0, kWidestColumn));
}

// Puts a text into a cell that its mask accepts; false when refused.
bool put_cell_text(WidgetState* st, TableCell& cell, const WideString& text) {
  // The mask judges the whole text, before it is cut to the limit. A refused text changes neither
  // the kept text nor the window.
  if (qqwgverify(cell.mask, text) != 0) return false;
  cell.text = text.substr(0, kCellTextLimit);
  if (cell.window) {
    // The edit control reports this change like typed text. The flag makes table_command return at
    // once, so that setting a cell from the program runs no callback, and it must be cleared again
    // right after the call.
    st->setting_text = 1;
    set_control_text(cell.window, cell.text);
    st->setting_text = 0;
  }
  return true;
}

// The text of a number as the cell setters write it: ndig decimals, -1 no
// decimal point, -2 the decimals the value needs.
WideString number_text(float x, int ndig) {
  char buffer[81];
  qqfltstr(x, ndig == -2 ? qqndigit(x) : ndig, buffer, sizeof buffer, 0);
  return widen_ascii(buffer);
}

// A number read from a cell's text as the queries read it.
bool read_real(std::string text, float* out) {
  // Accepts Fortran exponents: "1.5D3" becomes "1.5e3" and reads as 1500. The text comes by value,
  // so the caller's copy keeps its letters.
  for (char& c : text)
    if (c == 'd' || c == 'D') c = 'e';
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod takes the longest leading number, so "12abc" reads as 12. When there is none, *out is
  // left untouched, and gwgtbl relies on that to keep the caller's value.
  if (end == text.c_str()) return false;
  *out = static_cast<float>(v);
  return true;
}

int read_integer(const std::string& text) {
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  // Where long is wider than int, a large number ends at the int limits instead of wrapping. "3.7"
  // gives 3, and text without a leading number gives 0.
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Tab goes through the cells in array order, row by row and with the header cells included, and
// leaves the table only past its last cell, or before the first when going backwards.
void move_focus_from_cell(WidgetState* st, int index, std::size_t k, bool backwards) {
  TableRecord& t = *entry(st, index).table;
  const std::size_t n = t.cells.size();
  auto focus_cell = [&](std::size_t j) {
    st->focus_index = index;
    pf::set_focus(t.cells[j].window);
  };
  if (!backwards && k + 1 < n) return focus_cell(k + 1);
  if (backwards && k > 0) return focus_cell(k - 1);
  // Only widgets under the same top-level window as the cell may receive the focus.
  const pf::WindowId top = pf::top_level(t.cells[k].window);
  const int count = st->count;
  for (int s = 1; s < count; ++s) {
    // Adding count before the second remainder keeps j from going negative. With 5 widgets, index
    // 1 and s = 3 backwards: -2 % 5 is -2, then 3, so widget 3 is tried.
    const int j = ((index + (backwards ? -s : s)) % count + count) % count;
    // Check buttons are not among the widgets a Tab leaves a table for.
    if (!takes_tab_focus(st, j, false) || pf::top_level(st->windows[static_cast<std::size_t>(j)]) != top) continue;
    st->focus_index = j;
    pf::set_focus(st->windows[static_cast<std::size_t>(j)]);
    return;
  }
  // No other widget takes the focus, so it wraps round inside this table.
  focus_cell(backwards ? n - 1 : 0);
}

// The table window: its background and, with a frame, a thin black border.
void paint_table_window(const TableRecord& t, pf::WindowId window) {
  pf::PaintTarget target;
  if (!pf::begin_paint(window, &target, true)) return;
  if (t.frame) ct::paint_frame(target, pf::client_rect(window), kGridColour);
  pf::end_paint(window);
}

void draw_grid(const WidgetState* st, int index) {
  const WidgetEntry& e = st->entries[static_cast<std::size_t>(index)];
  const TableRecord* t = e.table.get();
  if (!t || !t->cell_area || e.status == 2) return;
  pf::PaintTarget target;
  if (!pf::begin_paint(t->cell_area, &target, true)) return;
  const int ox = offset_x(*t), oy = offset_y(*t);
  const int R = all_rows(*t), C = all_cols(*t);
  if (row_lines(*t))
    for (int r = 0; r < R; ++r) {
      // The line after the last row is drawn only for a framed table.
      if (r == R - 1 && !t->frame) continue;
      // The line takes the last pixel of its row, the one make_cells leaves off the cell's height
      // so that the edit window does not cover it. With row_h 20 and no scrolling, row 0 has its
      // line at y = 19.
      const int y = (r + 1) * t->row_h - 1 - oy;
      ct::paint_fill(target, {-ox, y, t->total_w - ox, y + 1}, kGridColour);
    }
  if (column_lines(*t)) {
    int x = 0;
    for (int c = 0; c < C; ++c) {
      // x is the right edge of column c before scrolling; the sum must include the last column
      // even when its line is skipped.
      x += column_width(*t, c);
      if (c == C - 1 && !t->frame) continue;
      ct::paint_fill(target, {x - 1 - ox, -oy, x - ox, t->total_h - oy}, kGridColour);
    }
  }
  pf::end_paint(t->cell_area);
}

// Makes the cells of a new table, row by row; false when memory ran out.
bool make_cells(WidgetState* st, int index, TableRecord& t) {
  const int R = all_rows(t), C = all_cols(t);
  // The array gets its full size at once and t.cell_count must already be rows times columns,
  // headers included. The setters and qqwgcell work with pointers into it, so it must not be
  // resized while these are in use.
  t.cells.resize(static_cast<std::size_t>(t.cell_count));
  std::uint32_t style = ct::kEditAutoHScroll | kCellAlign[st->table_just % 3];
  int y = 0;
  for (int r = 0; r < R; ++r) {
    int x = 0;
    for (int c = 0; c < C; ++c) {
      TableCell& cell = t.cells[static_cast<std::size_t>(r * C + c)];
      const int w = column_width(t, c);
      // Positions are kept unscrolled; qqtblpos subtracts the offsets each time, so repeated
      // scrolling adds up no error.
      cell.x = x;
      cell.y = y;
      // One pixel is left for the grid line. A column of 50 with lines gets a cell of 49, but the
      // next cell still starts 50 further on, because x advances by w.
      cell.width = w - ((column_lines(t) || (c == C - 1 && t.frame)) ? 1 : 0);
      cell.height = t.row_h - ((row_lines(t) || (r == R - 1 && t.frame)) ? 1 : 0);
      // Data rows and columns count from 1 whether or not there are headers, and 0 is kept for
      // headers. The callbacks, is_header and the setters depend on this numbering.
      cell.row = has_header_row(t) ? r : r + 1;
      cell.col = has_header_column(t) ? c : c + 1;
      cell.editable = is_header(cell) ? 0 : st->table_edit;
      cell.mask = is_header(cell) ? 0 : st->verify_mask;
      cell.just = static_cast<std::uint8_t>(st->table_just % 3);
      // All cells of a table share the control id index + 1, so a cell can be told only by its
      // window. A column of width 0 with lines would give a width of -1, hence the max.
      cell.window = create_control(ct::kClassEdit, u"", style | (cell.editable ? 0 : ct::kEditReadOnly), x, y,
                                   std::max(cell.width, 0), std::max(cell.height, 0), t.cell_area, index + 1);
      if (!cell.window) return false;
      // Entered before the window is subclassed: qqwgcell looks the cell up by its window and
      // hands an unknown one to the default procedure.
      t.cell_of_window[cell.window] = static_cast<std::size_t>(r * C + c);
      pf::send_message(cell.window, ct::kEmLimitText, kCellTextLimit, 0);
      if (st->font_mode == 1) set_control_font(cell.window, st->font);
      cell.old_proc = subclass_control(cell.window, qqwgcell);
      x += w;
    }
    y += t.row_h;
  }
  return true;
}

// The start of a cell setter: the state and the table's index, or null
// after the box (or, for an inactive table, quietly).
WidgetState* table_setter(const char* name, int id, int* index) {
  WidgetState* st = qqwgget(name);
  if (!st || qqwgbtw(st) != 0) return nullptr;
  *index = id - 1;
  // table_of also checks the range, so the entry may be indexed for its status only after this
  // test.
  if (!table_of(st, *index)) {
    qqwgerr("Not allowed ID", name);
    return nullptr;
  }
  return entry(st, *index).status == 1 ? nullptr : st;
}

// The cells a setter names: row and column -1 stand for all of them,
// header cells only where the table has them. False after the box.
bool chosen_cells(TableRecord& t, int irow, int icol, const char* name, std::vector<TableCell*>* out) {
  if (irow < -1 || irow > t.rows || icol < -1 || icol > t.cols) {
    qqwgerr("Parameter out of range", name);
    return false;
  }
  // With -1 the range starts at the header where there is one, so -1 for both row and column also
  // changes the header cells.
  const int r0 = irow >= 0 ? irow : has_header_row(t) ? 0 : 1, r1 = irow >= 0 ? irow : t.rows;
  const int c0 = icol >= 0 ? icol : has_header_column(t) ? 0 : 1, c1 = icol >= 0 ? icol : t.cols;
  const int C = all_cols(t);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      // Row or column 0 passes the range check in a table without that header. It is skipped here,
      // so the setter gets an empty list and changes nothing, without a box.
      if ((r == 0 && !has_header_row(t)) || (c == 0 && !has_header_column(t))) continue;
      // Turns the program's numbering into array positions. With 3 data columns, a header column
      // and no header row, row 2 column 1 becomes 1 * 4 + 1 = 5, as qqtblidx gives too.
      const int row = has_header_row(t) ? r : r - 1, col = has_header_column(t) ? c : c - 1;
      out->push_back(&t.cells[static_cast<std::size_t>(row * C + col)]);
    }
  return true;
}

// Sets one text into the cells of a setter; the cells whose mask refuses
// it keep theirs, and the box tells it once.
void set_cells(WidgetState* st, const std::vector<TableCell*>& cells, const WideString& text, const char* refusal,
               const char* name) {
  bool refused = false;
  // The |= does not stop at a refusal, so every cell gets its try.
  for (TableCell* c : cells) refused |= !put_cell_text(st, *c, text);
  if (refused) qqwgerr(refusal, name);
}

// The start of a cell query: the state and the table's index, or null
// after the box.
WidgetState* table_query(const char* name, int id, int* index) {
  WidgetState* st = qqwgget(name);
  // Unlike table_setter this does not look at the entry's status, so an inactive table can still
  // be read.
  if (!st || qqwgopen(st) != 0) return nullptr;
  *index = id - 1;
  if (*index < 0 || *index >= st->count) {
    qqwgerr("Not allowed ID", name);
    return nullptr;
  }
  if (!table_of(st, *index)) {
    qqwgerr("Widget is not a Table Widget", name);
    return nullptr;
  }
  return st;
}

// The text of a data cell as bytes: from its window while its form runs
// (at most `most` characters), else as the cell keeps it.
bool cell_bytes(WidgetState* st, int index, int row, int col, int most, std::string* out) {
  const WidgetEntry& e = entry(st, index);
  const TableCell& cell = e.table->cells[static_cast<std::size_t>(qqtblidx(st, index, row, col))];
  // Live text is taken only when the form is open, not yet done and of the widget's own level.
  // Otherwise the kept text counts, which read_table_cells and table_command bring up to date.
  const bool current = st->form_open && !st->form_done && e.level == st->level;
  WideString text = cell.text;
  if (current && cell.window && pf::is_window(cell.window)) text = control_text(cell.window, most);
  // The text is converted to the coding of the widget; when that fails, *out stays as it was.
  auto bytes = qqwgnarr(e.coding, text, st);
  if (!bytes) return false;
  *out = std::move(*bytes);
  return true;
}

// Header cells cannot be queried: row or column 0 is refused even where the table has headers.
bool data_cell(const TableRecord& t, int row, int col, const char* name) {
  if (row >= 1 && row <= t.rows && col >= 1 && col <= t.cols) return true;
  qqwgerr("Parameter is out of range", name);
  return false;
}

// The data cells of swgtbl and gwgtbl, in the order of their values: a row,
// a column, or the whole table row by row or column by column. Empty after
// the box for a bad option or index; n is checked against the count.
std::vector<std::pair<int, int>> cells_of_list(const TableRecord& t, int n, int idx, const char* copt,
                                               const char* name) {
  std::vector<std::pair<int, int>> out;
  const int k = qqwgkey("ROW +COLU+RTAB+CTAB", 4, copt, name);
  if (k == 0) return out;
  const int limits[] = {t.rows, t.cols};
  // idx matters only for a single row or column; the two whole-table options ignore it.
  if (k <= 2 && (idx < 1 || idx > limits[k - 1])) {
    qqwgerr("Index does not match", name);
    return out;
  }
  if (k == 1)
    for (int c = 1; c <= t.cols; ++c) out.emplace_back(idx, c);
  else if (k == 2)
    for (int r = 1; r <= t.rows; ++r) out.emplace_back(r, idx);
  else if (k == 3)
    for (int r = 1; r <= t.rows; ++r)
      for (int c = 1; c <= t.cols; ++c) out.emplace_back(r, c);
  else
    for (int c = 1; c <= t.cols; ++c)
      for (int r = 1; r <= t.rows; ++r) out.emplace_back(r, c);
  if (n != static_cast<int>(out.size())) {
    qqwgerr("Number of elements does not match", name);
    // A wrong n shows the box but does not stop the work: the list shrinks to n when n is smaller.
    // With 8 cells and n = 6 the first six are used, with n = 10 all eight, so the caller's array
    // is never touched past n.
    out.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(out.size()))));
  }
  return out;
}

}  // namespace

// The position of a cell in the array, which runs row by row with the headers included. With 3
// data columns, row 2 column 1 is at 3 without headers, 6 with a header row, 5 with a header
// column and 9 with both. Nothing is checked here: the caller must pass a row and column that
// exist.
int qqtblidx(const WidgetState* st, int index, int row, int col) {
  const TableRecord& t = *st->entries[static_cast<std::size_t>(index)].table;
  switch (t.head) {
    case 0: return (row - 1) * t.cols + col - 1;
    case 1: return row * t.cols + col - 1;
    case 2: return (t.cols + 1) * (row - 1) + col;
    default: return (t.cols + 1) * row + col;
  }
}

// Must run after any change of hpos or vpos, since the cell windows do not follow these by
// themselves.
void qqtblpos(WidgetState* st, int index) {
  TableRecord* t = table_of(st, index);
  if (!t) return;
  const int ox = offset_x(*t), oy = offset_y(*t);
  for (const TableCell& c : t->cells)
    if (c.window) pf::move_window(c.window, c.x - ox, c.y - oy, std::max(c.width, 0), std::max(c.height, 0), false);
  pf::invalidate(st->windows[static_cast<std::size_t>(index)]);
}

// The window procedure of each cell. It adds Tab, Enter and read-only clicks to the edit control,
// and whatever a branch did, the message still goes on to the control's former procedure.
std::intptr_t qqwgcell(pf::WindowId window, int code, pf::WParam wp, pf::LParam lp) {
  WidgetState* st = qqwgget("wgini");
  const int index = pf::control_id(window) - 1;
  TableRecord* t = st ? table_of(st, index) : nullptr;
  TableCell* cell = t ? cell_of_window(*t, window) : nullptr;
  if (!cell) return pf::default_proc(window, code, wp, lp);
  const pf::WindowProc old = cell->old_proc;
  auto pass = [&] { return old ? old(window, code, wp, lp) : pf::default_proc(window, code, wp, lp); };
  // Enter and clicks travel as a command message to the cell's parent, with the code kCellClicked
  // that table_command handles next to the edit control's own notices. It is posted, not sent, so
  // the callback does not run inside this procedure.
  const auto post_click = [&] {
    pf::post_message(pf::parent(window), pf::kMsgCommand, pf::make_command(index + 1, kCellClicked),
                     static_cast<pf::LParam>(window));
  };
  if (code == pf::kMsgSetFocus) {
    // Keeps focus_index right when the focus comes by mouse and not through move_focus_from_cell.
    st->focus_index = index;
  } else if (code == pf::kMsgKeyDown && wp == pf::kKeyTab) {
    const std::size_t k = static_cast<std::size_t>(cell - t->cells.data());
    move_focus_from_cell(st, index, k, (lp & pf::kKeyModShift) != 0);
  } else if (code == pf::kMsgKeyDown && wp == pf::kKeyReturn) {
    post_click();
  } else if (code == pf::kMsgLButtonUp && !cell->editable) {
    const pf::Rect r = pf::client_rect(window);
    const int x = pf::low_word(lp), y = pf::high_word(lp);
    // The button must be released inside the cell; dragging out before letting go cancels the
    // click.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) post_click();
  }
  return pass();
}

void table_command(WidgetState* st, int index, int code, pf::WindowId window) {
  if (st->setting_text) return;
  TableRecord* t = table_of(st, index);
  TableCell* cell = t ? cell_of_window(*t, window) : nullptr;
  if (!cell) return;
  // The update notice is where typed text is judged. cell->text holds the last text accepted, so
  // it can be handed on as the one to return to; an accepted text replaces it before the callback
  // runs on the change notice.
  if (code == ct::kEnUpdate) {
    WideString text = control_text(window, kCellTextLimit);
    if (qqwgverify(cell->mask, text) != 0) refuse_typed_text(st, window, cell->text);
    else cell->text = std::move(text);
    return;
  }
  if (code != ct::kEnChange && code != kCellClicked) return;
  // The flag swallows just one change or click and then clears itself.
  if (st->skip_change) {
    st->skip_change = 0;
    return;
  }
  if (is_header(*cell)) return;
  WidgetEntry& e = entry(st, index);
  // The callback gets its cell from this pair, so it must be filled before qqwgcall.
  e.cb_pair[0] = cell->row;
  e.cb_pair[1] = cell->col;
  qqwgcall(st, index);
}

bool table_paint(WidgetState* st, pf::WindowId window) {
  for (int i = 0; i < st->count; ++i) {
    const TableRecord* t = table_of(st, i);
    if (!t) continue;
    // The outer window and the cell area have the same class, so only the comparison of handles
    // tells which of the two is to be painted.
    if (window == st->windows[static_cast<std::size_t>(i)]) {
      paint_table_window(*t, window);
      return true;
    }
    if (window == t->cell_area) {
      draw_grid(st, i);
      return true;
    }
  }
  return false;
}

std::intptr_t table_cell_colours(WidgetState* st, int index, int code, pf::WindowId window,
                                 ct::ControlColours* colours) {
  TableRecord* t = table_of(st, index);
  const TableCell* cell = t ? cell_of_window(*t, window) : nullptr;
  if (!cell) return 0;
  // Bit 0 says that the background was set by swgtbi, bit 1 the foreground; the colour not set
  // gets the system's. The result 0 leaves *colours untouched.
  switch (cell->colour_flags & 3) {
    case 0: return 0;
    case 1:
      colours->text = ct::kColourText;
      colours->background = cell->background;
      return 1;
    case 2:
      colours->text = cell->foreground;
      // A read-only edit control asks for its colours with the static message, as on Windows, and
      // then has the grey face as its usual background.
      colours->background = code == pf::kMsgCtlColorStatic ? ct::kColourFace : ct::kColourWindow;
      return 1;
    default:
      colours->text = cell->foreground;
      colours->background = cell->background;
      return 1;
  }
}

int table_scroll_position(const WidgetState* st, int index, int bar) {
  const TableRecord& t = *st->entries[static_cast<std::size_t>(index)].table;
  return bar == 0 ? t.hpos : t.vpos;
}

// Bar 0 is the horizontal one, any other value the vertical one; position is a percentage from 0
// to 100, the range given to the bars in wgtbl.
void table_scroll(WidgetState* st, int index, int bar, int position) {
  TableRecord* t = table_of(st, index);
  if (!t) return;
  (bar == 0 ? t->hpos : t->vpos) = position;
  // The table may lack this bar; the cells are moved all the same.
  if (pf::WindowId b = t->bars[bar ? 1 : 0]) pf::send_message(b, ct::kSbmSetPos, position, 0);
  qqtblpos(st, index);
}

// Has to run while the cell windows still exist: afterwards the queries have only the kept texts
// to read.
void read_table_cells(WidgetState* st, int index) {
  TableRecord* t = table_of(st, index);
  if (!t) return;
  for (TableCell& c : t->cells)
    if (c.window && pf::is_window(c.window)) c.text = control_text(c.window, kCellTextLimit);
}

}  // namespace vk

using namespace vk;

extern "C" {

// Gives the new widget's id, its index plus 1, or -1 after a failure.
int wgtbl(int ip, int nrows, int ncols) {
  WidgetState* st = qqwgget("wgtbl");
  if (!st) return -1;
  const int p = ip - 1;
  if (qqwgpar(st, p) != 0 || qqwggrow(st, 1) != 0) return -1;
  if (nrows < 1 || ncols < 1) {
    qqwgerr("Bad parameter", "wgtbl");
    return -1;
  }
  // Counted in long long, because adding a header or multiplying two large ints could overflow
  // before the limit is tested.
  const long long R = static_cast<long long>(nrows) + (st->table_head & 1);
  const long long C = static_cast<long long>(ncols) + ((st->table_head >> 1) & 1);
  if (R * C > kMostTableCells) {
    qqwgerr("Too many table cells", "wgtbl");
    return -1;
  }
  const int i = st->count;
  qqwgnew(st, p, kWgTable);
  // Counted before the cells are made, because table_of rejects an index not below count and
  // qqwgcell needs it once the first cell is subclassed. The catch block takes it back.
  st->count += 1;
  WidgetEntry& e = entry(st, i);
  pf::WindowId window = 0;
  try {
    e.table = std::make_shared<TableRecord>();
    TableRecord& t = *e.table;
    t.rows = nrows;
    t.cols = ncols;
    t.border = st->table_border;
    t.head = st->table_head;
    t.frame = st->frame_opt;
    t.col_count = static_cast<int>(st->array_values.size());
    t.cell_count = static_cast<int>(R * C);
    // Four thirds of the character height, rounded down: 18 gives 24.
    t.row_h = 4 * st->char_height / 3;
    // The rows shown: all of them, or table_rows with a vertical bar.
    const int visible = R > st->table_rows && st->table_type != 2 ? st->table_rows : static_cast<int>(R);
    // scroll is 0 for no bars, 2 for a vertical bar and 3 for both; table_type 1 asks for both
    // whatever the size.
    t.scroll = st->table_type == 1 ? 3 : 0;
    if (visible < R && t.scroll == 0) t.scroll = 2;
    int x = 0, y = 0, w = 0, h = visible * t.row_h;
    qqwgpos(st, p, &x, &y, &w, &h);
    t.x = x;
    t.y = y;
    const int W = w - 2;
    // An equal share of the width for columns without a given one; C is at least 1 here, so the
    // division holds.
    t.col_w = W / static_cast<int>(C);
    float percent = 0.0f;
    for (int c = 0; c < t.col_count; ++c) {
      const float f = st->array_values[static_cast<std::size_t>(c)];
      // Adds up the percentages, which are given as negative numbers: -50, -30 and -20 make 100.
      if (f < -0.001f) percent -= f;
      t.col_widths.push_back(given_width(f, st->char_width, W, t.col_w));
    }
    for (int c = 0; c < C; ++c) t.total_w += column_width(t, c);
    t.total_h = static_cast<int>(R) * t.row_h;
    // A horizontal bar unless the columns fill the width as asked or fit.
    const bool filled = std::fabs(percent - 100.0f) <= 0.5f || t.col_count >= C || t.total_w <= W;
    // Percentages that add up to 100 count as filling the width even when rounding makes them a
    // little wider: two columns of 50 percent in 399 pixels take 200 each, 400 in all. If a
    // vertical bar is needed, though, its width must fit beside the columns too, or both bars
    // appear.
    if (!filled) t.scroll = 3;
    else if (t.scroll == 2 && t.total_w > W - ct::kScrollBarSize) t.scroll = 3;

    window = pf::create_child("TableWidget", "", pf::kStyleVisible | (t.frame ? static_cast<std::uint32_t>(pf::kStyleBorder) : 0u), x, y,
                              std::max(W, 0), std::max(h, 0), st->main_window, i + 1, nullptr);
    st->windows[static_cast<std::size_t>(i)] = window;
    e.width = w;
    e.height = h;
    // The frame takes one pixel on each side, so the area and the bars start inside it.
    const int b = t.frame ? 1 : 0;
    const int bar_v = t.scroll >= 2 ? ct::kScrollBarSize : 0, bar_h = t.scroll == 3 ? ct::kScrollBarSize : 0;
    const int area_w = std::max(W - 2 * b - bar_v, 0), area_h = std::max(h - 2 * b - bar_h, 0);
    // One more than the real size, as the scroll offset formulas expect.
    t.client_w = area_w + 1;
    t.client_h = area_h + 1;
    // The cells are children of this inner window, so scrolled ones are clipped at its edge and do
    // not cover the bars or the frame.
    t.cell_area =
        pf::create_child("TableWidget", "", pf::kStyleVisible, b, b, area_w, area_h, window, i + 1, nullptr);
    if (bar_h) t.bars[0] = create_control(ct::kClassScrollBar, u"", ct::kBarHorizontal, b, b + area_h, area_w,
                                          ct::kScrollBarSize, window, i + 1);
    if (bar_v) t.bars[1] = create_control(ct::kClassScrollBar, u"", ct::kBarVertical, b + area_w, b,
                                          ct::kScrollBarSize, area_h, window, i + 1);
    // Bar positions are percentages, the unit in which hpos and vpos are kept.
    for (pf::WindowId bar : t.bars)
      if (bar) pf::send_message(bar, ct::kSbmSetRange, 0, 100);
    // A window that could not be made is treated like exhausted memory, so both kinds of failure
    // end in the one cleanup below.
    if (!window || !t.cell_area || !make_cells(st, i, t)) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    // Destroying the table window also takes down its children: the area, the bars and the cells
    // made so far.
    if (window) pf::destroy_window(window);
    st->windows[static_cast<std::size_t>(i)] = 0;
    e.table.reset();
    st->count -= 1;
    qqwgerr("Not enough memory", "wgtbl");
    return -1;
  }
  return i + 1;
}

void swgray(const float* xray, int n, const char* copt) {
  WidgetState* st = qqwgget("swgray");
  if (!st || qqwgbtw(st) != 0) return;
  if (n < 1) {
    qqwgerr("Bad value", "swgray");
    return;
  }
  if (qqwgkey("TABL", 1, copt, "swgray") == 0) return;
  try {
    // The values are copied, so the caller's array need not outlive the call; wgtbl turns them
    // into pixels later, when the character and table widths are known.
    st->array_values.assign(xray, xray + n);
  } catch (const std::bad_alloc&) {
    // With no values left, the columns share the width equally.
    st->array_values.clear();
    qqwgerr("Not enough memory", "swgray");
  }
}

void swgtbs(int id, const char* cval, int irow, int icol, const char* copt) {
  int i = 0;
  WidgetState* st = table_setter("swgtbs", id, &i);
  std::vector<TableCell*> cells;
  if (!st || !chosen_cells(*entry(st, i).table, irow, icol, "swgtbs", &cells)) return;
  const int k = qqwgkey("VALU+EDIT+ALIG+VERI", 4, copt, "SWGTBS");
  if (k == 0) return;
  if (k == 1) {
    auto text = qqwgwide(entry(st, i).coding, cval, st);
    if (text) set_cells(st, cells, *text, "String does not match verify mask", "swgtbs");
    return;
  }
  // Options 2 to 4 find their keywords and the number of these at k - 2.
  static const char* const kValues[] = {"OFF +ON  ", "LEFT+CENT+RIGH", kMaskKeys};
  static constexpr int kCounts[] = {2, 3, 14};
  const int v = qqwgkey(kValues[k - 2], kCounts[k - 2], cval, "SWGTBS");
  if (v == 0) return;
  bool refused = false;
  for (TableCell* c : cells) {
    if (k == 2) {
      // Header cells stay read-only whatever is asked, even when -1 chose the whole table.
      if (is_header(*c)) continue;
      c->editable = static_cast<std::uint8_t>(v - 1);
      // OFF is keyword 1 and makes the cell read-only, ON is 2 and opens it for typing.
      pf::send_message(c->window, ct::kEmSetReadOnly, v == 1 ? 1 : 0, 0);
    } else if (k == 3) {
      c->just = static_cast<std::uint8_t>(v - 1);
      // Both alignment bits are cleared first, because left is the absence of either and an old
      // bit would otherwise remain.
      const std::uint32_t style = pf::window_style(c->window) & ~(ct::kEditCenter | ct::kEditRight);
      pf::set_window_style(c->window, style | kCellAlign[v - 1]);
      pf::invalidate(c->window);
    } else if (qqwgverify(v - 1, c->text) == 0) {
      // The new mask is taken only by cells whose present text already passes it; the rest keep
      // the old one, so that a cell never holds a text that its mask refuses.
      c->mask = static_cast<std::uint8_t>(v - 1);
    } else {
      refused = true;
    }
  }
  if (refused) qqwgerr("Verify mask does not match current cell value", "swgtbs");
}

void swgtbi(int id, int ival, int irow, int icol, const char* copt) {
  int i = 0;
  WidgetState* st = table_setter("swgtbi", id, &i);
  std::vector<TableCell*> cells;
  if (!st || !chosen_cells(*entry(st, i).table, irow, icol, "swgtbi", &cells)) return;
  const int k = qqwgkey("VALU+BACK+FORE+SYST", 4, copt, "swgtbi");
  if (k == 0) return;
  if (k == 1) {
    char buffer[81];
    qqintstr(ival, buffer, sizeof buffer, 0, 0);
    set_cells(st, cells, widen_ascii(buffer), "Value does not match verify mask", "swgtbi");
    return;
  }
  // Red in the lowest byte, as the windows' colours are.
  const std::uint32_t colour = static_cast<std::uint32_t>(ival) & 0xFFFFFF;
  for (TableCell* c : cells) {
    // The flag bits add up, so background and foreground can be set in separate calls. SYST clears
    // only the flags, after which the stored colours are no longer used.
    if (k == 2) c->background = colour, c->colour_flags |= 1;
    else if (k == 3) c->foreground = colour, c->colour_flags |= 2;
    else c->colour_flags = 0;
    pf::invalidate(c->window);
  }
}

void swgtbf(int id, float xval, int ndig, int irow, int icol, const char* copt) {
  int i = 0;
  WidgetState* st = table_setter("swgtbf", id, &i);
  std::vector<TableCell*> cells;
  if (!st || !chosen_cells(*entry(st, i).table, irow, icol, "swgtbf", &cells)) return;
  if (qqwgkey("VALU", 1, copt, "swgtbf") == 0) return;
  // -1 and -2 have meanings of their own in number_text, so the refusal starts below them.
  if (ndig < -2) {
    qqwgerr("Bad number of digits", "swgtbf");
    return;
  }
  set_cells(st, cells, number_text(xval, ndig), "Value does not match verify mask", "swgtbf");
}

void swgtbl(int id, const float* xray, int n, int ndig, int idx, const char* copt) {
  int i = 0;
  WidgetState* st = table_setter("swgtbl", id, &i);
  if (!st) return;
  if (ndig < -2) {
    qqwgerr("Bad number of digits", "swgtbl");
    return;
  }
  const std::vector<std::pair<int, int>> cells = cells_of_list(*entry(st, i).table, n, idx, copt, "swgtbl");
  bool refused = false;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    // cells_of_list gives 1-based data cells, the form qqtblidx takes; header cells are never
    // among them.
    TableCell& c = entry(st, i).table->cells[static_cast<std::size_t>(qqtblidx(st, i, cells[k].first, cells[k].second))];
    refused |= !put_cell_text(st, c, number_text(xray[k], ndig));
  }
  if (refused) qqwgerr("Value does not match verify mask", "swgtbl");
}

int gwgtbi(int id, int irow, int icol) {
  int i = 0;
  WidgetState* st = table_query("gwgtbi", id, &i);
  std::string text;
  // The result 0 can mean a cell holding 0, a text without a number, or a failed query.
  if (!st || !data_cell(*entry(st, i).table, irow, icol, "gwgtbi") || !cell_bytes(st, i, irow, icol, 255, &text))
    return 0;
  return read_integer(text);
}

float gwgtbf(int id, int irow, int icol) {
  int i = 0;
  WidgetState* st = table_query("gwgtbf", id, &i);
  std::string text;
  if (!st || !data_cell(*entry(st, i).table, irow, icol, "gwgtbf") || !cell_bytes(st, i, irow, icol, 255, &text))
    return 0.0f;
  float v = 0.0f;
  return read_real(text, &v) ? v : 0.0f;
}

void gwgtbs(int id, int irow, int icol, char* cstr) {
  int i = 0;
  WidgetState* st = table_query("gwgtbs", id, &i);
  std::string text;
  if (!st || !cstr || !data_cell(*entry(st, i).table, irow, icol, "gwgtbs") ||
      !cell_bytes(st, i, irow, icol, kCellTextLimit - 1, &text))
    return;
  // cstr must have room for kCellTextLimit + 1 bytes, the last for the closing zero; it is left
  // alone when the query fails. Characters may take several bytes, so the text can exceed the
  // limit. If byte n is then a continuation byte, as the second of a two-byte letter, n steps back
  // to the letter's first byte, which is dropped as well.
  std::size_t n = std::min<std::size_t>(text.size(), kCellTextLimit);
  // A cut UTF-8 sequence is cut whole.
  if (n < text.size() && entry(st, i).coding == kCodingUtf8)
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(cstr, text.data(), n);
  cstr[n] = '\0';
}

void gwgtbl(int id, float* xray, int n, int idx, const char* copt) {
  int i = 0;
  WidgetState* st = table_query("gwgtbl", id, &i);
  if (!st) return;
  const std::vector<std::pair<int, int>> cells = cells_of_list(*entry(st, i).table, n, idx, copt, "gwgtbl");
  for (std::size_t k = 0; k < cells.size(); ++k) {
    std::string text;
    // A cell without a number leaves xray[k] as the caller had it, so values filled in beforehand
    // serve as defaults.
    if (cell_bytes(st, i, cells[k].first, cells[k].second, 255, &text)) read_real(text, &xray[k]);
  }
}

}  // extern "C"

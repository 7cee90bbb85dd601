// table.h: the table widget: a grid of one-line edit cells, with an
// optional header row and header column, in a window of class
// "TableWidget" that scrolls its cells; the cells' own procedure (Tab,
// Enter, clicks on read-only cells) and what the form's window procedure
// asks of a table (its commands, colours, painting and scrolling).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/window.h"
#include "widget/controls.h"
#include "widget/widget_state.h"

namespace vk {

// The most characters a cell holds.
constexpr int kCellTextLimit = 80;
// The most cells (header cells included) a table may have: every cell is a
// window of its own.
constexpr int kMostTableCells = 4096;
// The notification a cell sends its table for Enter, and for a click on a
// read-only cell.
constexpr int kCellClicked = 0x202;

struct TableCell {
  int x = 0, y = 0, width = 0, height = 0;  // in the cell area, unscrolled
  int row = 0, col = 0;                     // 1-based; 0 in the header row or column
  WideString text;                          // at most kCellTextLimit characters
  std::uint8_t editable = 0;
  std::uint8_t just = 0;          // 0 left, 1 centre, 2 right
  std::uint8_t colour_flags = 0;  // bit 0 own background, bit 1 own text colour
  std::uint8_t mask = 0;          // verification mask
  platform::WindowId window = 0;  // the cell's edit control
  std::uint32_t background = 0, foreground = 0;
  platform::WindowProc old_proc = nullptr;
};

struct TableRecord {
  int rows = 0, cols = 0;          // data rows and columns
  int x = 0, y = 0;                // position of the table window in the form
  int client_h = 0, client_w = 0;  // size of the cell area plus one
  int total_w = 0, total_h = 0;    // all columns, all rows
  std::uint8_t border = 0;         // 0 none, 1 both, 2 rows, 3 columns
  std::uint8_t head = 0;           // bit 0 header row, bit 1 header column
  std::uint8_t frame = 0;
  std::uint8_t scroll = 0;  // 0 none, 2 vertical, 3 both
  int col_w = 0, row_h = 0;
  int col_count = 0, row_count = 0;
  int hpos = 0, vpos = 0;  // 0 .. 100
  std::vector<int> col_widths;
  std::vector<int> row_factors;
  int cell_count = 0;
  std::vector<TableCell> cells;  // row by row
  std::unordered_map<platform::WindowId, std::size_t> cell_of_window;  // position in cells
  // The window that holds the cells (inside the table window, beside its
  // scroll bars) and the scroll bars.
  platform::WindowId cell_area = 0;
  platform::WindowId bars[2] = {0, 0};  // horizontal, vertical
};

// The position in `cells` of the cell (row, col) of the table at `index`;
// row 0 and column 0 are the header cells where the table has them.
int qqtblidx(const WidgetState* st, int index, int row, int col);
// Places the cells at their positions less the scroll offsets.
void qqtblpos(WidgetState* st, int index);
// The cells' subclass procedure.
std::intptr_t qqwgcell(platform::WindowId window, int code, platform::WParam wparam, platform::LParam lparam);

// What the window procedure of forms hands to the table: a command from a
// cell; a paint of a table's window (true when the window is one); the
// colours of a cell; the scroll position of a bar and a new one.
void table_command(WidgetState* st, int index, int code, platform::WindowId cell);
bool table_paint(WidgetState* st, platform::WindowId window);
std::intptr_t table_cell_colours(WidgetState* st, int index, int code, platform::WindowId cell,
                                 controls::ControlColours* colours);
int table_scroll_position(const WidgetState* st, int index, int bar);
void table_scroll(WidgetState* st, int index, int bar, int position);
// Copies the cells' texts into the table's record (a form ending with OK).
void read_table_cells(WidgetState* st, int index);

}  // namespace vk

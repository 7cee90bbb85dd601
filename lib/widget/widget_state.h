// widget_state.h: the widget toolkit's record on the plot context (one per
// thread), the widget table, type codes and identifiers, and the helpers
// every widget routine shares: the error box, the keyword lookup, the
// parent check and the entry set-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"
#include "widget/controls.h"
#include "widget/file_dialog.h"

namespace vk {

struct PlotContext;
struct TableRecord;  // widget/table.h

using WideString = std::u16string;  // the windows' text, 16-bit units

enum WidgetType : std::uint8_t {
  kWgMain = 1,
  kWgContainer = 2,
  kWgLabel = 3,
  kWgCheck = 4,
  kWgPush = 5,
  kWgCommand = 6,
  kWgList = 7,
  kWgDropList = 8,
  kWgRadio = 9,
  kWgText = 10,
  kWgScrolledText = 11,
  kWgLabelledText = 12,
  kWgDialogText = 13,
  kWgFileEntry = 14,
  kWgFileField = 15,
  kWgScaleH = 18,
  kWgScaleV = 19,
  kWgOk = 20,
  kWgDialogOk = 21,
  kWgQuit = 22,
  kWgPopup = 23,
  kWgMenuEntry = 24,
  kWgDraw = 25,
  kWgProgress = 26,
  kWgTable = 27,
  kWgCancel = 31,
  kWgSeparator = 32,
  kWgMenuSeparator = 33,
};

enum LayoutKind : std::uint8_t { kLayoutHori = 0, kLayoutVert = 1, kLayoutForm = 2 };

// A widget's identifier is its index + 1, and so is the control identifier
// of its window and the command identifier of its menu entry. The commands
// of the form's own menu bar lie above every identifier the table can give.
constexpr int kMenuQuit = 0xFF00;
constexpr int kMenuOk = 0xFF01;
constexpr int kMenuNothing = 0xFF02;
constexpr int kMenuHelp = 0xFF03;
constexpr int kMostWidgets = 0xFF00 - 1;  // identifiers 1 .. 0xFEFF
constexpr int kTableStep = 100;           // the table grows by multiples of this
constexpr int kMostLevels = 8;
constexpr int kTextLimit = 256;  // characters of a text field's buffer

// Callbacks as the program gives them; called with values, or with the
// addresses of the values when by_reference is set.
using WidgetCallback = void (*)(int id);
using WidgetCallbackArg = void (*)(int id, int* arg);
using WidgetCallbackPair = void (*)(int id, int a, int b);
using WidgetCallbackOne = void (*)(int id, int v);

struct WidgetEntry {
  std::uint8_t type = 0;
  std::uint8_t layout = 0;
  std::uint8_t fixed_size = 0;  // main/container: size given; owner-drawn buttons: justification
  std::uint8_t level = 0;
  std::int32_t parent = 0;
  std::int32_t width = 0, height = 0;
  // The type data. `data` holds the value of a button, list, box or draw
  // widget; `text` the buffer of a text field or the command of a command
  // button; `box` the six ints of a main or container widget (x, y, width,
  // height, running x, running y) or of a separator (x, y, width, height,
  // type, style); `items` a list's, drop-down list's or radio box's items.
  std::intptr_t data = 0;
  WideString text;
  std::vector<std::int32_t> box;
  std::vector<WideString> items;
  // The value widgets: `reals` holds a scale's value, minimum and maximum,
  // or a progress bar's minimum, maximum, step, value and rectangle (x, y,
  // width, height); `mask` a file widget's file mask.
  std::vector<float> reals;
  WideString mask;
  std::shared_ptr<TableRecord> table;  // a table's cells
  std::intptr_t extra = 0;
  WidgetCallback cbk = nullptr;
  WidgetCallbackArg cb = nullptr;
  WidgetCallbackPair cb2 = nullptr;
  WidgetCallbackOne cb3 = nullptr;
  std::intptr_t cb_arg = 0;
  // The row and column a table's cb2 gets (kept here, so that cb_arg keeps
  // the argument of swgcb).
  std::int32_t cb_pair[2] = {0, 0};
  std::uint8_t status = 0;        // 0 active, 1 inactive, 2 invisible
  std::uint8_t colour_flags = 0;  // bit 0 own background, bit 1 own text colour
  std::uint8_t coding = 0;
};

struct WidgetState {
  std::vector<WidgetEntry> entries;  // `capacity` elements
  platform::WindowId main_window = 0;
  platform::WindowId frame_window = 0;
  std::vector<platform::WindowId> windows;
  controls::MenuPtr menu_bar;
  std::vector<controls::MenuPtr> popups;  // the menus of popup widgets, by index (a menu entry's own is its popup's)
  std::vector<platform::WindowProc> old_procs;
  std::vector<std::uint32_t> backgrounds;
  std::vector<std::uint32_t> foregrounds;
  std::uint32_t colours[5] = {};  // BACK, FORE, SCRO, LTEX, PBAR
  // The fonts of swgfnt: the cache (fonts, names and sizes) and the font in
  // use (null: the standard font).
  std::vector<controls::ControlFontPtr> fonts;
  std::vector<WideString> font_names;
  std::vector<std::int16_t> font_sizes;
  controls::ControlFontPtr font;
  std::vector<float> array_values;
  WideString help_text;
  bool has_help_text = false;
  WideString level_help[kMostLevels + 1];
  bool level_has_help[kMostLevels + 1] = {};
  WideString level_title[kMostLevels + 1];
  int count = 0;
  int level_main[kMostLevels + 1] = {};
  int level_end[kMostLevels + 1] = {};
  // Per level: its wgfin has started (the form is running). A form nested
  // in one still being built takes the entries made so far as the outer
  // form's and keeps what the outer form needs to go on being built.
  bool level_running[kMostLevels + 1] = {};
  struct BuildingForm {
    int form_width = 0, form_height = 0;
    std::uint8_t shown = 0, centred = 0, has_draw = 0;
    controls::MenuPtr menu_bar;
  };
  BuildingForm level_building[kMostLevels + 1];
  int focus_index = 0;
  int capacity = kTableStep;
  int level_width[kMostLevels + 1] = {};
  int level_height[kMostLevels + 1] = {};
  int margins[4] = {};
  int separator = '|';
  int level = 0;
  int default_width = 20;
  int next_x = 0, next_y = 0, next_width = 0, next_height = 0;
  int char_height = 0, char_width = 0;
  int form_width = 0, form_height = 0;
  int dialog_ok = 0;
  int table_rows = 8;
  int list_rows = 8;
  int icon_id = -1;
  int font_mode = 0;
  int drop_width = 0;
  float hspace_factor = 4.0f, vspace_factor = 0.5f;
  float scale_step = -1.0f;
  float draw_factor = 1.0f;
  std::int16_t vspace = 0, hspace = 0;
  std::int16_t inset_y = 0, inset_x = 0;
  int screen_width = 0, screen_height = 0;  // read at the first wgini
  int frame_width = 0, frame_height = 0, caption_height = 0;
  int menu_height = 0;  // the menu-bar strip the window layer draws above the client area
  bool metrics_read = false;
  WideString title;  // at most 132 characters
  char caption[9] = {};
  // Option bytes.
  std::uint8_t mode = 0;
  std::uint8_t form_open = 0, form_done = 0;
  std::uint8_t menu_ok = 1, menu_quit = 1, menu_help = 1;
  std::uint8_t title_set = 0;
  std::uint8_t by_reference = 0;
  std::uint8_t has_draw = 0;
  std::uint8_t pos_set = 0, size_set = 0;
  std::uint8_t centre_opt = 0, centred = 0, shown = 0;
  std::uint8_t margins_set = 0;
  std::uint8_t list_type = 0, box_type = 0, scale_type = 0, draw_type = 0, file_type = 0;
  std::uint8_t label_just = 0, button_just = 1;
  std::uint8_t mask_opt = 0;
  std::uint8_t close_quits = 1;
  std::uint8_t dialog_top = 0, call_opt = 0, scroll_opt = 0, close_opt = 0;
  std::uint8_t pbar_type = 0, pbar_smooth = 0, pbar_back = 1, pbar_label = 0, pbar_frame = 1;
  std::uint8_t table_edit = 0, table_type = 0, table_head = 0, table_just = 1, table_border = 1;
  std::uint8_t frame_opt = 1;
  std::uint8_t verify_mask = 0;
  std::uint8_t setting_text = 0, skip_change = 0;
  std::uint8_t dialog_status = 0;
  std::uint8_t sep_type = 0, sep_style = 0, pop_type = 0, text_type = 0;
  std::uint8_t main_resize = 0;
  std::uint8_t colour_set[5] = {};
  std::uint8_t slider_value = 0;
  std::uint8_t coding = 0;
  std::uint8_t main_scroll = 0;
  std::uint8_t destroy_main = 0;
  std::uint8_t in_drop_cb = 0;
  std::uint8_t file_opt = 1;
  std::uint8_t back_opt = 0;
  // The forms' background (swgopt "BACK"), in the window classes when it
  // was read before they were made.
  platform::Bitmap back_bitmap;
  std::uint8_t has_back_bitmap = 0, back_in_classes = 0;
  FileRequest file_request;  // the next file dialog's filter, title and hook (file_dialog.h)
  // Process-wide values of the window procedure, kept on the state: the
  // size kind of the last size message and a resize that waits for the end
  // of its drag.
  int resize_pending = 0;
  int last_size_kind = -1;
  // The exit status a Quit asks for; tests replace the ending through the
  // platform's exit hook.
};

// The entry and the window of the widget with index i.
inline WidgetEntry& entry(WidgetState* st, int i) { return st->entries[static_cast<std::size_t>(i)]; }
inline platform::WindowId window_of(const WidgetState* st, int i) { return st->windows[static_cast<std::size_t>(i)]; }

// The calling thread's widget state, made on first use; null after the
// error box when there is no context or no memory. Copies `name` into the
// caption of later error boxes.
WidgetState* qqwgget(const char* name);
// Makes room for n more entries: 0, or 1 after "Too many widgets".
int qqwggrow(WidgetState* st, int n);
// Frees the context's widget state unless a form is running.
void qqwgfree(PlotContext* ctx);
// The widget error box: ">>>> " + text + "!" with the caption.
void qqwgerr(const char* text, const char* caption);
// Keyword lookup in a list of 4-character entries joined by "+": 1 .. n, or 0
// after "Not allowed parameter ...".
int qqwgkey(const char* list, int n, const char* value, const char* caption);
// Parent check of creators: 0 passes, 1 refused after the box.
int qqwgpar(WidgetState* st, int index);
// Form-open checks: 0 passes.
int qqwgbtw(WidgetState* st);
int qqwgopen(WidgetState* st);
// Identifier checks on an index: 0 passes.
// The index of the widget with identifier id (identifiers count from 1),
// or -1 for an identifier below 1, so that no end of the int range wraps
// into an index.
inline int widget_index(int id) { return id >= 1 ? id - 1 : -1; }
int qqwgid(WidgetState* st, int index);
int qqwgidt(WidgetState* st, int index, int type);
// Fills entry `count` (not yet counted) for a new widget.
void qqwgnew(WidgetState* st, int parent, int type);
// Frees the type data of the entries from .. count - 1.
void qqwgdel(WidgetState* st, int from);
// The index of the widget whose window is `window`, or -1.
int qqwgfind(const WidgetState* st, platform::WindowId window);
// Applies a status (1 active, 2 inactive, 3 invisible) to a widget.
void qqwgstat(WidgetState* st, int index, int mode);
// Sets by_reference to 1 - flag.
void qqwgref(PlotContext* ctx, int flag);
// The default widget width in pixels.
int default_width_pixels(const WidgetState* st);

}  // namespace vk

// dialogs.cpp: the ready-made modal dialogs of the widget toolkit: message
// boxes (msgbox, dwgmsg), the yes/no question (dwgbut), a list to choose
// from (dwglis), a text to enter (dwgtxt) and a file to select (dwgfil),
// with dwgerr telling whether the last one was confirmed; and sendok, which
// ends the running form as its OK entry does.
//
// A list or text dialog is a main window of its own with its own message
// loop; its three controls are entered in the widget table for as long as
// it runs, so the window procedure of forms serves them. Without a display
// the loop takes the events given to the headless presenter; when they run
// out the dialog ends as cancelled and never waits.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "velorc.h"
#include "widget/controls_adapter.h"
#include "widget/file_dialog.h"
#include "widget/forms.h"
#include "widget/list_strings.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;

namespace {

// The state of a dialog routine, with the window classes and the metrics
// ready; the caption is the title of the last swgtit, else empty.
WidgetState* dialog_state(const char* name) {
  WidgetState* st = qqwgget(name);
  if (!st) return nullptr;
  qqwgclass(st);
  if (!st->title_set) st->title.clear();
  return st;
}

// The window a dialog belongs to: the running form's, else none.
pf::WindowId dialog_owner(const WidgetState* st) {
  if (!st->form_open || st->form_done || !pf::is_window(st->main_window)) return 0;
  return pf::top_level(st->main_window);
}

// A copy the caller frees with free().
char* new_c_string(const std::string& text) {
  char* s = static_cast<char*>(std::malloc(text.size() + 1));
  if (s) std::memcpy(s, text.c_str(), text.size() + 1);
  return s;
}

char* copy_of(const char* text) { return new_c_string(text ? text : ""); }

// A message box with the text's separators as line ends: the box's answer,
// or 0 when the text cannot be converted.
int text_box(const char* name, const char* cstr, int kind) {
  WidgetState* st = dialog_state(name);
  if (!st) return 0;
  std::optional<WideString> text = qqwgwide(st->coding, cstr, st);
  if (!text) return 0;
  for (char16_t& c : *text)
    if (c == static_cast<char16_t>(st->separator)) c = u'\n';
  if (st->dialog_top) kind |= ct::kBoxTopmost;
  return ct::message_box(dialog_owner(st), to_utf8(*text).c_str(), to_utf8(st->title).c_str(), kind);
}

// The pixel sizes of a list or text dialog (w, h: the character size).
struct DialogLayout {
  int content_width;  // C
  int outer_width, outer_height;
  int label_lines;    // L
};

DialogLayout dialog_layout(const WidgetState* st, int label_lines, int height_rows) {
  DialogLayout d;
  const int sides = 2 * (st->inset_x + st->frame_width);
  if (st->default_width >= 0) {
    d.content_width = st->default_width * st->char_width;
    d.outer_width = d.content_width + sides;
  } else {
    const double c = -st->default_width * static_cast<double>(st->screen_width) / 100.0;
    d.content_width = static_cast<int>(c);
    d.outer_width = static_cast<int>(c + sides);
  }
  d.label_lines = label_lines;
  d.outer_height = height_rows * st->char_height + 2 * (st->inset_y + st->frame_height + st->caption_height) + st->vspace;
  return d;
}

// One of the dialog's controls, entered in the widget table (the index is
// st->count before the call) and subclassed like the controls of forms.
pf::WindowId dialog_control(WidgetState* st, int type, const char* cls, const WideString& text, std::uint32_t style,
                            int x, int y, int w, int h, pf::WindowId window) {
  const int i = st->count;
  qqwgnew(st, 0, type);
  st->count += 1;
  const pf::WindowId c = create_control(cls, text, style | pf::kStyleTabStop, x, y, w, h, window, i + 1);
  st->windows[static_cast<std::size_t>(i)] = c;
  WidgetEntry& e = entry(st, i);
  e.width = w;
  e.height = h;
  if (c) {
    if (st->font_mode == 1) set_control_font(c, st->font);
    st->old_procs[static_cast<std::size_t>(i)] = subclass_control(c, qqwgedit);
  }
  return c;
}

// A list or text dialog while it runs: its window and the index of the
// first of its three entries.
struct Dialog {
  pf::WindowId window = 0;
  int first = 0;
};

// Opens the window of a list or text dialog with its label lines; the
// caller adds the field and then the buttons.
Dialog open_dialog(WidgetState* st, const DialogLayout& d, const std::vector<WideString>& lines) {
  Dialog g;
  g.first = st->count;
  const int x = (st->screen_width - d.outer_width) / 2, y = (st->screen_height - d.outer_height) / 2;
  g.window = pf::create_window("MainWidget", to_utf8(st->title).c_str(), pf::kStyleOverlapped, x, y, d.outer_width,
                               d.outer_height, 0, nullptr);
  if (!g.window) return g;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const pf::WindowId label =
        create_control(ct::kClassStatic, lines[k], ct::kStaticLeft, st->inset_x,
                       st->inset_y + static_cast<int>(k) * st->char_height, d.content_width, st->char_height, g.window, 0);
    if (label && st->font_mode == 1) set_control_font(label, st->font);
  }
  return g;
}

void add_buttons(WidgetState* st, const Dialog& g, const DialogLayout& d, int y) {
  const int w = st->char_width, bh = 3 * st->char_height / 2;
  dialog_control(st, kWgDialogOk, ct::kClassButton, u"OK", ct::kButtonDefault, st->inset_x + w, y, 8 * w, bh,
                 g.window);
  dialog_control(st, kWgCancel, ct::kClassButton, u"Cancel", ct::kButtonPush, st->inset_x + d.content_width - 9 * w, y,
                 8 * w, bh, g.window);
}

// Shows the dialog and runs its loop until OK, Enter, Cancel, Escape or the
// close box ends it (headless: or the events run out). True when confirmed.
bool run_dialog(WidgetState* st, const Dialog& g) {
  const pf::WindowId field = st->windows[static_cast<std::size_t>(g.first)];
  const pf::WindowId owner = dialog_owner(st);
  const bool owner_enabled = owner && pf::is_enabled(owner);
  const pf::WindowId old_focus = pf::focus_window();
  const int old_focus_index = st->focus_index;
  // The dialog's own close box counts as Cancel: it never ends the program.
  const std::uint8_t close_quits = st->close_quits;
  const std::uint8_t destroy_main = st->destroy_main;
  st->close_quits = 0;
  st->destroy_main = 0;
  if (owner_enabled) pf::enable_window(owner, false);
  pf::show_window(g.window, true);
  pf::bring_to_front(g.window);
  st->focus_index = g.first;
  if (field) pf::set_focus(field);
  st->dialog_ok = 0;

  const pf::WindowId ok = st->windows[static_cast<std::size_t>(g.first + 1)];
  pf::Message m{};
  while (pf::get_message(&m)) {
    if (m.code == pf::kMsgKeyDown && m.window && pf::top_level(m.window) == g.window) {
      if (m.wparam == pf::kKeyEscape) {
        st->close_quits = 0;
        pf::send_message(g.window, pf::kMsgClose, 0, 0);
        continue;
      }
      // Enter in the list confirms it (the text field and the buttons take
      // their Enter themselves).
      if (m.wparam == pf::kKeyReturn && m.window == field && entry(st, g.first).type == kWgList && ok) {
        pf::send_message(g.window, pf::kMsgCommand, pf::make_command(g.first + 2, ct::kBnClicked),
                         static_cast<pf::LParam>(ok));
        continue;
      }
    }
    pf::dispatch_message(m);
  }
  // A quit that was not the dialog's own (the program's, or the end of a
  // form's loop) is left for the loop it belongs to.
  if (pf::is_window(g.window)) {
    if (m.wparam != pf::kQuitNothingPending) pf::post_quit(static_cast<int>(m.wparam));
    st->destroy_main = 1;  // no quit of its own from the window's end
    pf::destroy_window(g.window);
  }
  const bool confirmed = st->dialog_ok != 0;
  st->close_quits = close_quits;
  st->destroy_main = destroy_main;
  if (owner_enabled && pf::is_window(owner)) pf::enable_window(owner, true);
  st->focus_index = old_focus_index;
  if (old_focus && pf::is_window(old_focus)) pf::set_focus(old_focus);
  return confirmed;
}

// Removes the dialog's entries from the table.
void close_dialog(WidgetState* st, const Dialog& g) {
  qqwgdel(st, g.first);
  st->count = g.first;
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void msgbox(const char* cstr) { text_box("msgbox", cstr, ct::kBoxOk); }

void dwgmsg(const char* cstr) { text_box("dwgmsg", cstr, ct::kBoxOk); }

int dwgbut(const char* cstr, int ival) {
  const int answer = text_box("dwgbut", cstr, ct::kBoxYesNo | (ival == 0 ? ct::kBoxDefaultSecond : 0));
  if (answer == 0) return -1;
  return answer == ct::kIdYes ? 1 : 0;
}

int dwgerr(void) {
  PlotContext* ctx = qqgetctx(0, 3, "dwgerr");
  if (!ctx || !ctx->widget_state) return -1;
  return ctx->widget_state->dialog_status;
}

void sendok(void) {
  WidgetState* st = qqwgget("sendok");
  if (!st) return;
  qqwgread(st);
  st->close_quits = 0;
  if (st->in_drop_cb) {
    st->destroy_main = 1;
    pf::post_quit(0);
  } else if (st->main_window && pf::is_window(st->main_window)) {
    pf::send_message(st->main_window, pf::kMsgClose, 0, 0);
  }
}

int dwglis(const char* clab, const char* clis, int isel) {
  WidgetState* st = dialog_state("dwglis");
  if (!st) return -1;
  std::optional<WideString> label = qqwgwide(st->coding, clab, st);
  if (!label) return -1;
  std::vector<WideString> items = list_items(st, clis);
  if (items.empty()) return -1;
  const int n = static_cast<int>(items.size());
  if (isel < 1 || isel > n) {
    qqwgerr("Selected list element out of range", "dwglis");
    isel = 1;
  }
  if (qqwggrow(st, 3) != 0) return -1;
  const std::vector<WideString> lines = split_items(st, *label);
  const int rows = std::min(n + 1, 12);
  const int count = static_cast<int>(lines.size());
  const DialogLayout d = dialog_layout(st, count, rows + count + 1);
  const Dialog g = open_dialog(st, d, lines);
  if (!g.window) return -1;
  const int top = st->inset_y + count * st->char_height + st->vspace;
  const pf::WindowId list =
      dialog_control(st, kWgList, ct::kClassListBox, u"", ct::kListNotify | pf::kStyleVScroll | pf::kStyleBorder,
                     st->inset_x, top, d.content_width, rows * st->char_height, g.window);
  WidgetEntry& e = entry(st, g.first);
  e.data = isel;
  e.items = items;
  for (const WideString& s : items) list_add(list, s);
  list_select(list, isel - 1);
  add_buttons(st, g, d, top + rows * st->char_height);
  const bool confirmed = run_dialog(st, g);
  const int chosen = static_cast<int>(entry(st, g.first).data);
  close_dialog(st, g);
  st->dialog_status = confirmed ? 0 : 1;
  return confirmed ? chosen : isel;
}

char* dwgtxt(const char* clab, const char* cval) {
  WidgetState* st = dialog_state("dwgtxt");
  if (!st) return nullptr;
  std::optional<WideString> label = qqwgwide(st->coding, clab, st);
  if (!label) return nullptr;
  std::optional<WideString> preset = qqwgwide(st->coding, cval, st);
  if (!preset) return nullptr;
  if (preset->size() > kTextLimit) preset->resize(kTextLimit);
  if (qqwggrow(st, 3) != 0) return nullptr;
  const std::vector<WideString> lines = split_items(st, *label);
  const int count = static_cast<int>(lines.size());
  const DialogLayout d = dialog_layout(st, count, count + 4);
  const Dialog g = open_dialog(st, d, lines);
  if (!g.window) return nullptr;
  const int top = st->inset_y + count * st->char_height + st->vspace;
  const pf::WindowId field =
      dialog_control(st, kWgDialogText, ct::kClassEdit, u"", ct::kEditAutoHScroll | pf::kStyleBorder, st->inset_x,
                     top, d.content_width, 3 * st->char_height / 2, g.window);
  WidgetEntry& e = entry(st, g.first);
  e.text = *preset;
  e.extra = 0;  // no verification mask
  if (field) {
    pf::send_message(field, ct::kEmLimitText, kTextLimit, 0);
    st->setting_text = 1;
    set_control_text(field, *preset);
    st->setting_text = 0;
  }
  add_buttons(st, g, d, top + 5 * st->char_height / 2);
  const bool confirmed = run_dialog(st, g);
  const WideString text = entry(st, g.first).text;
  close_dialog(st, g);
  st->dialog_status = confirmed ? 0 : 1;
  if (!confirmed) return copy_of(cval);
  std::optional<std::string> bytes = qqwgnarr(st->coding, text, st);
  return bytes ? new_c_string(*bytes) : nullptr;
}

char* dwgfil(const char* clab, const char* cfil, const char* cmask) {
  WidgetState* st = dialog_state("dwgfil");
  if (!st) return nullptr;
  std::optional<WideString> title = qqwgwide(st->coding, clab, st);
  std::optional<WideString> name = qqwgwide(st->coding, cfil, st);
  std::optional<WideString> mask = qqwgwide(st->coding, cmask, st);
  if (!title || !name || !mask) return nullptr;
  if (name->size() > kTextLimit) {
    qqwgerr("File name too long", "dwgfil");
    return nullptr;
  }
  st->file_request = FileRequest{file_filter(*mask, st->mask_opt == 1), *title, st->dialog_top == 1};
  const int chosen = qqwgfdlg(st, &*name, dialog_owner(st));
  st->file_request = FileRequest{};
  st->dialog_status = chosen ? 0 : 1;
  if (!chosen) return copy_of(cfil);
  std::optional<std::string> bytes = qqwgnarr(st->coding, *name, st);
  return bytes ? new_c_string(*bytes) : nullptr;
}

}  // extern "C"

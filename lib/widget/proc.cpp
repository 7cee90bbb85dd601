// proc.cpp: the window procedure of forms (qqwgproc): the controls'
// notifications become widget values and callbacks, typed text is checked
// against its mask, forms end by OK, Quit or the close box; the subclass
// procedure of buttons, lists and fields (qqwgedit) takes Enter and Tab;
// qqwgcall runs a widget's callbacks.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/context.h"
#include "device/screen.h"
#include "platform/platform.h"
#include "widget/controls_adapter.h"
#include "widget/fields.h"
#include "widget/form_background.h"
#include "widget/forms.h"
#include "widget/programs.h"
#include "widget/table.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;

namespace {

// A callback given as taking values, called with addresses (by_reference).
template <typename To, typename From>
To by_address(From f) {
  // The step through void (*)() avoids compiler warnings about casts between unlike function
  // types. The result may be called only if the function really takes addresses, which
  // by_reference vouches for.
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

// The index of the main widget whose window (or frame) is `window`, or -1.
int main_of_window(const WidgetState* st, pf::WindowId window) {
  for (int i = 0; i < st->count; ++i) {
    const WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
    if (e.type != kWgMain) continue;
    // A scrolled form has an inner window inside a frame, and either one finds the form. The test
    // against 0 keeps forms without a frame from matching an empty window number.
    if (window_of(st, i) == window || (e.parent != 0 && static_cast<pf::WindowId>(e.parent) == window)) return i;
  }
  return -1;
}

// Ends a form as its OK does: texts read back, the program goes on.
void end_form_ok(WidgetState* st, pf::WindowId window) {
  // The texts must be read while the controls still exist, and close_quits must be cleared before
  // the close message, because the destroy step would otherwise end the process.
  qqwgread(st);
  st->close_quits = 0;
  pf::send_message(pf::top_level(window), pf::kMsgClose, 0, 0);
}

void quit_program(pf::WindowId window) {
  // The message goes first so that the form is closed in the usual way before the process ends.
  pf::send_message(pf::top_level(window), pf::kMsgClose, 0, 0);
  pf::exit_process(0);
}

void show_help(WidgetState* st, pf::WindowId window) {
  const int m = main_of_window(st, window);
  if (m < 0) return;
  const int level = entry(st, m).level;
  // Titles and help texts are kept by menu level; the range test guards the arrays, and a level
  // without help shows nothing.
  if (level < 1 || level > kMostLevels || !st->level_has_help[level]) return;
  const std::string text = to_utf8(st->level_help[level]);
  const std::string title = to_utf8(st->level_title[level]);
  show_message_box(text.c_str(), title.c_str());
}

// The command of a command button, converted by its coding and started.
void run_command(WidgetState* st, int index) {
  const WidgetEntry& e = entry(st, index);
  // Without a converted command nothing is started, but command() still runs the widget's
  // callbacks afterwards.
  auto bytes = qqwgnarr(e.coding, e.text, st);
  if (!bytes) return;
  if (start_command(*bytes) != 0) {
    std::string message = "Command " + *bytes + " failed";
    if (message.size() > 80) message.resize(80);
    qqwgerr(message.c_str(), "wgcmd");
  }
}

// A text field's change: checked against its mask and kept, or undone.
void field_update(WidgetState* st, int index, pf::WindowId control) {
  // By now the control shows the new text while the entry holds the last accepted one. That is why
  // the entry can supply the text to put back.
  WideString text = control_text(control, kTextLimit);
  WidgetEntry& e = entry(st, index);
  // For these fields extra holds the number of the mask, and qqwgverify returns 0 for an
  // acceptable text. File fields skip the check.
  if (e.type != kWgFileField && qqwgverify(static_cast<int>(e.extra), text) != 0) {
    refuse_typed_text(st, control, e.text);
    return;
  }
  e.text = std::move(text);
}

void radio_pressed(WidgetState* st, int index) {
  const std::intptr_t group = entry(st, index).extra;
  for (int i = 1; i < st->count; ++i) {
    WidgetEntry& e = entry(st, i);
    if (e.type != kWgRadio || e.extra != group) continue;
    if (pf::WindowId w = window_of(st, i)) set_checked(w, i == index);
    // The members of the group get the same value, the place of the pressed button: with a group
    // value of 4, pressing index 6 stores 3. Members without a window get the value too.
    e.data = index - group + 1;
  }
}

// Stores the new value in the widget's entry first and runs the callbacks after it, so that a
// callback finds the value already changed. Menu ids are sorted out before the rest are read as
// widget numbers.
void command(WidgetState* st, pf::WindowId window, int id, int code, pf::WindowId control) {
  switch (id) {
    case kMenuQuit: quit_program(window); return;
    case kMenuOk: end_form_ok(st, window); return;
    case kMenuNothing: return;
    case kMenuHelp: show_help(st, window); return;
    default: break;
  }
  // Control ids are widget numbers counted from 1, table indices from 0.
  const int index = id - 1;
  if (index < 0 || index >= st->count) return;
  WidgetEntry& e = entry(st, index);
  switch (e.type) {
    case kWgCheck:
      e.data = control ? is_checked(control) : 0;
      qqwgcall(st, index);
      break;
    case kWgPush:
      e.data = 1;
      qqwgcall(st, index);
      break;
    case kWgCommand:
      run_command(st, index);
      qqwgcall(st, index);
      break;
    case kWgList:
      if (code != ct::kLbnSelChange) break;
      e.data = list_selection(control) + 1;
      qqwgcall(st, index);
      break;
    case kWgDropList:
      if (code != ct::kCbnSelChange) break;
      // Marks the time during which a drop list's callbacks run; it is cleared once they return.
      st->in_drop_cb = 1;
      e.data = list_selection(control) + 1;
      qqwgcall(st, index);
      st->in_drop_cb = 0;
      break;
    case kWgRadio:
      radio_pressed(st, index);
      qqwgcall(st, index);
      break;
    case kWgText:
    case kWgLabelledText:
    case kWgDialogText:
    case kWgFileField:
      // Text set by refuse_typed_text reports back here as well. Without this test the program's
      // own change would be checked as if it had been typed.
      if (st->setting_text) break;
      // The update notification comes before the change notification: the first checks and stores
      // the text, the second runs the callbacks, which then see accepted text.
      if (code == ct::kEnUpdate) {
        field_update(st, index, control);
      } else if (code == ct::kEnChange) {
        // After a refusal the change notification of the refused character is still to come;
        // skip_change swallows that one. Otherwise CHAN (1) and BOTH (2) of the CALL option run
        // the callbacks at each change, and RETU (0) leaves them to Enter.
        if (st->skip_change) st->skip_change = 0;
        else if (st->call_opt == 1 || st->call_opt == 2) qqwgcall(st, index);
      }
      break;
    case kWgOk:
    case kWgDialogOk:
      // The texts are read before the form closes; dialog_ok records that it ended by OK.
      qqwgread(st);
      st->dialog_ok = 1;
      st->close_quits = 0;
      pf::send_message(pf::top_level(window), pf::kMsgClose, 0, 0);
      break;
    case kWgQuit: quit_program(window); break;
    case kWgCancel:
      // Cancel reads no texts and leaves dialog_ok alone, yet must clear close_quits so that the
      // program goes on.
      st->close_quits = 0;
      pf::send_message(pf::top_level(window), pf::kMsgClose, 0, 0);
      break;
    case kWgFileEntry: file_entry_chosen(st, index, window); break;
    case kWgTable: table_command(st, index, code, control); break;
    default: qqwgcall(st, index); break;
  }
  st->in_drop_cb = 0;
}

void size_message(WidgetState* st, pf::WindowId window, int kind, int w, int h) {
  if (kind == pf::kSizeMinimized) {
    // A minimised form keeps its stored size, so restoring it to that size runs no callback.
    st->last_size_kind = 1;
    return;
  }
  const int m = qqwgfind(st, window);
  if (m >= 0 && entry(st, m).type == kWgMain) {
    const int level = std::clamp(st->level, 0, kMostLevels);
    int& lw = st->level_width[level];
    int& lh = st->level_height[level];
    // The first size of a level is just recorded; the callback is for later changes.
    if (lw == 0 && lh == 0) {
      lw = w, lh = h;
    } else if (lw != w || lh != h) {
      lw = w, lh = h;
      if (WidgetCallbackPair cb2 = entry(st, m).cb2) {
        // Maximising, or restoring from it, brings its final size in one message and is reported
        // at once. Dragging a border brings many sizes, so those set a mark and exit_size_move
        // reports the last one.
        if (kind == pf::kSizeMaximized || (kind == pf::kSizeRestored && st->last_size_kind == 2)) {
          st->resize_pending = 0;
          int id = m + 1;
          // The callback gets the addresses of local copies, so writing to them does not alter the
          // stored form size.
          if (st->by_reference) by_address<void (*)(int*, int*, int*)>(cb2)(&id, &w, &h);
          else cb2(id, w, h);
        } else {
          st->resize_pending = 1;
        }
      }
    }
  }
  st->last_size_kind = kind;
}

void exit_size_move(WidgetState* st, pf::WindowId window) {
  // Moving a form without changing its size ends here too and reports nothing.
  if (st->resize_pending != 1) return;
  const int m = qqwgfind(st, window);
  if (m < 0) return;
  if (WidgetCallbackPair cb2 = entry(st, m).cb2) {
    const int level = std::clamp(st->level, 0, kMostLevels);
    int id = m + 1, w = st->level_width[level], h = st->level_height[level];
    if (st->by_reference) by_address<void (*)(int*, int*, int*)>(cb2)(&id, &w, &h);
    else cb2(id, w, h);
  }
  st->resize_pending = 0;
  // Forgets the last kind, so that the next restore is not taken for one from the maximised state.
  st->last_size_kind = -1;
}

// The separators of the form whose main window is `window`, drawn as lines.
void paint_separators(WidgetState* st, pf::WindowId window) {
  pf::PaintTarget t;
  if (!pf::begin_paint(window, &t, true)) return;
  // The bitmap is painted first, since it would otherwise cover the lines.
  paint_back_bitmap(st, t, window);
  pf::WindowId owner = 0;
  for (int i = 0; i < st->count; ++i) {
    const WidgetEntry& e = entry(st, i);
    // Widgets follow their main widget in the table, so the last main window passed owns the
    // separators after it.
    if (e.type == kWgMain) owner = window_of(st, i);
    // The box must hold six numbers: position, size, direction and style. Shorter boxes are passed
    // over, as are entries with status 2.
    if (e.type != kWgSeparator || owner != window || e.box.size() < 6 || e.status == 2) continue;
    const int x = e.box[0], y = e.box[1], w = e.box[2], h = e.box[3];
    const bool vertical = e.box[4] == 1;
    const int style = e.box[5];  // STAN, SING, DOUB, DASH, DDAS
    // A foreground set by the program wins; otherwise the standard style is grey and the other
    // styles are black.
    const std::uint32_t colour = (e.colour_flags & 2) ? st->foregrounds[static_cast<std::size_t>(i)]
                                 : style == 0          ? pf::rgb(100, 100, 100)
                                                       : pf::rgb(0, 0, 0);
    const bool dashed = style == 3 || style == 4;
    auto line = [&](int offset, std::uint32_t c) {
      // The line runs through the middle of the box, moved aside by the offset: x = 10 and w = 20
      // put a vertical line at 20, its second one at 22.
      const int cx = x + w / 2 + offset, cy = y + h / 2 + offset;
      const int length = vertical ? h : w;
      for (int k = 0; k < length; ++k) {
        // Dashes are four pixels long with gaps of four: pixels 0 to 3 are painted, 4 to 7 left
        // out, 8 to 11 painted again.
        if (dashed && (k / 4) % 2 == 1) continue;
        const pf::Rect r = vertical ? pf::Rect{cx, y + k, cx + 1, y + k + 1} : pf::Rect{x + k, cy, x + k + 1, cy + 1};
        ct::paint_fill(t, r, c);
      }
    };
    line(0, colour);
    // The standard style gets a second line in the background colour or near white, one pixel on,
    // which makes it look engraved.
    if (style == 0) line(1, (e.colour_flags & 1) ? st->backgrounds[static_cast<std::size_t>(i)] : pf::rgb(250, 250, 250));
    // Two pixels aside leave a gap of one pixel between the lines of the double styles.
    if (style == 2 || style == 4) line(2, colour);
  }
  pf::end_paint(window);
}

// Returns 1 after filling in the colours and 0 when it has set none. A list box is found by its
// window, other controls by their id.
std::intptr_t control_colours(WidgetState* st, int code, pf::WParam wp, pf::LParam lp) {
  auto* colours = reinterpret_cast<ct::ControlColours*>(wp);
  const pf::WindowId control = static_cast<pf::WindowId>(lp);
  int index = code == pf::kMsgCtlColorListBox ? qqwgfind(st, control) : pf::control_id(control) - 1;
  if (!colours || index < 0 || index >= st->count) return 0;
  const WidgetEntry& e = entry(st, index);
  if (e.type == kWgTable) return table_cell_colours(st, index, code, control, colours);
  // Bit 1 stands for a background set by the program, bit 2 for a foreground, so 3 means both.
  const int c = e.colour_flags & 3;
  const bool button = code == pf::kMsgCtlColorButton;
  const bool grey = button && e.status == 1;
  const std::uint32_t text = grey ? ct::kColourGrayText : ct::kColourText;
  const std::size_t i = static_cast<std::size_t>(index);
  switch (c) {
    case 0:
      if (!button) return 0;
      colours->text = text;
      colours->background = ct::kColourFace;
      return 1;
    case 3:
      colours->text = grey ? ct::kColourGrayText : st->foregrounds[i];
      colours->background = st->backgrounds[i];
      return 1;
    case 2:
      // A greyed button with just a foreground of its own gives it up, so that it still looks
      // disabled.
      if (grey) {
        colours->text = text;
        colours->background = ct::kColourFace;
        return 1;
      }
      colours->text = st->foregrounds[i];
      // With no background of its own, a button or label blends into the form, while other
      // controls get the window colour.
      colours->background = button || code == pf::kMsgCtlColorStatic ? ct::kColourFace : ct::kColourWindow;
      return 1;
    default:
      colours->text = text;
      colours->background = st->backgrounds[i];
      return 1;
  }
}

void draw_button(WidgetState* st, const ct::DrawItem* item) {
  const int index = item->control_id - 1;
  if (index < 0 || index >= st->count) return;
  const WidgetEntry& e = entry(st, index);
  const bool selected = (item->state & ct::kStateSelected) != 0;
  // The face and the caption are painted for a full redraw alone; a change of selection or focus
  // repaints just the edge or the focus frame. The fill comes first, as it covers the rectangle.
  if (item->action & ct::kDrawEntire) {
    std::uint32_t text = (item->state & ct::kStateDisabled) ? ct::kColourGrayText : ct::kColourText;
    // A foreground set by the program takes precedence even over the grey of a disabled button.
    if (e.colour_flags & 2) text = st->foregrounds[static_cast<std::size_t>(index)];
    const std::uint32_t back =
        (e.colour_flags & 1) ? st->backgrounds[static_cast<std::size_t>(index)] : ct::kColourFace;
    ct::paint_fill(item->target, item->rect, back);
    const std::string caption = to_utf8(control_text(item->window, kTextLimit));
    ct::paint_text(item->target, item->rect, caption, st->font.get(), text, e.fixed_size);
  }
  if (item->action & (ct::kDrawEntire | ct::kDrawSelect)) ct::paint_edge(item->target, item->rect, selected);
  if ((item->action & (ct::kDrawFocus | ct::kDrawEntire)) && (item->state & ct::kStateFocus)) {
    const pf::Rect r = item->rect;
    // The focus frame lies three pixels inside the edge: a button from 0,0 to 80,24 gets it from
    // 3,3 to 77,21.
    ct::paint_focus_rect(item->target, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
  }
}

// The draw widget under the mouse in a form's window, or -1.
int draw_widget_under_mouse(WidgetState* st, pf::WindowId window) {
  int x = 0, y = 0;
  if (!pf::mouse_position(window, &x, &y)) return -1;
  const int i = qqwgfind(st, pf::window_from_point(window, x, y));
  return i >= 0 && entry(st, i).type == kWgDraw ? i : -1;
}

}  // namespace

// Returns the new position, or -1 for a code that moves nothing, which callers must test before
// using it. A line is 1 and a page 10; position counts for the thumb codes alone.
int scroll_target(int code, int position, int current, int maximum) {
  int p = current;
  switch (code) {
    case pf::kScrollLineUp: p = current - 1; break;
    case pf::kScrollLineDown: p = current + 1; break;
    case pf::kScrollPageUp: p = current - 10; break;
    case pf::kScrollPageDown: p = current + 10; break;
    case pf::kScrollThumbPosition:
    case pf::kScrollThumbTrack: p = position; break;
    case pf::kScrollTop: p = 0; break;
    case pf::kScrollBottom: p = maximum; break;
    default: return -1;
  }
  // Page down from 95 with a maximum of 100 gives 105, held at 100. A negative maximum is raised
  // to 0, because std::clamp needs its limits in order.
  return std::clamp(p, 0, std::max(maximum, 0));
}

void refuse_typed_text(WidgetState* st, pf::WindowId control, const WideString& kept) {
  pf::beep();
  int start = 0, end = 0;
  // The selection is read before the text is replaced, since replacing it moves the caret.
  edit_selection(control, &start, &end);
  // setting_text covers the notifications sent during the replacement, skip_change the one that
  // follows for the typed character.
  st->setting_text = 1;
  st->skip_change = 1;
  set_control_text(control, kept);
  st->setting_text = 0;
  // The caret stands where it stood before the refused character.
  const int back = std::max(0, start - 1);
  // Typing moved the caret on by one: if it now stands at 5, start and end both go back to 4. At
  // the beginning of the field the limits keep them at 0.
  edit_set_selection(control, back, std::max(back, end - 1));
}

namespace {

// The wheel over a scrolled form (it reaches the frame from the form's
// windows): three lines of the vertical bar a notch. False for any other
// window.
bool scroll_form_by_wheel(WidgetState* st, pf::WindowId window, int delta) {
  const int m = main_of_window(st, window);
  if (m < 0 || entry(st, m).parent == 0 || static_cast<pf::WindowId>(entry(st, m).parent) != window) return false;
  int lo = 0, hi = 0;
  pf::scroll_range(window, 1, &lo, &hi);
  // A notch is 120, so turning up by one from position 20 gives 17; a negative delta moves down.
  // Whole-number division makes a delta under 40 move nothing.
  const int p = std::clamp(pf::scroll_pos(window, 1) - 3 * delta / 120, lo, std::max(lo, hi));
  pf::set_scroll_pos(window, 1, p);
  qqwgscrl(st, m);
  return true;
}

}  // namespace

// Runs up to three callbacks in a fixed order: the plain one, the one with an argument, then the
// one with two numbers.
void qqwgcall(WidgetState* st, int index) {
  // The callbacks may open further forms, which may grow the table: what is
  // needed is taken first.
  const WidgetEntry& e = entry(st, index);
  const WidgetCallback cbk = e.cbk;
  const WidgetCallbackArg cb = e.cb;
  const WidgetCallbackPair cb2 = e.cb2;
  const std::intptr_t arg = e.cb_arg;
  // A table's cb2 gets the row and column of the cell that was acted on.
  const bool table = e.type == kWgTable;
  const int row = e.cb_pair[0], col = e.cb_pair[1];
  const bool by_reference = st->by_reference != 0;
  // Callbacks get the widget number counted from 1. It is set afresh before each later call,
  // because a callback taking addresses may have overwritten it.
  int id = index + 1;
  if (cbk) {
    if (by_reference) by_address<void (*)(int*)>(cbk)(&id);
    else cbk(id);
  }
  if (cb) {
    id = index + 1;
    if (by_reference) by_address<void (*)(int*, int*)>(cb)(&id, reinterpret_cast<int*>(arg));
    else cb(id, reinterpret_cast<int*>(arg));
  }
  if (cb2) {
    id = index + 1;
    // Outside tables the argument is the address of two integers; a null address gives 0 and 0.
    const int* pair = reinterpret_cast<const int*>(arg);
    int a = table ? row : pair ? pair[0] : 0, b = table ? col : pair ? pair[1] : 0;
    if (by_reference) by_address<void (*)(int*, int*, int*)>(cb2)(&id, &a, &b);
    else cb2(id, a, b);
  }
}

void qqwgscrl(WidgetState* st, int index) {
  const pf::WindowId inner = window_of(st, index);
  const pf::WindowId frame = static_cast<pf::WindowId>(entry(st, index).parent);
  // A form that does not scroll has no frame, and there is nothing to move.
  if (!inner || !frame) return;
  const pf::Rect r = pf::client_rect(inner), f = pf::client_rect(frame);
  const int w = r.right, h = r.bottom, cw = f.right, ch = f.bottom;
  int offset[2] = {0, 0};
  for (int bar = 0; bar < 2; ++bar) {
    int lo = 0, hi = 0;
    pf::scroll_range(frame, bar, &lo, &hi);
    const int pos = pf::scroll_pos(frame, bar);
    // How far the form reaches beyond its frame, in pixels.
    const int extent = bar == 0 ? w - cw : h - ch;
    // The bar's share of its range becomes the same share of the excess: a form 1000 wide in a
    // frame of 600, at 50 of 0 to 100, moves to -200. A form that fits stays at 0, and an empty
    // range is not divided by.
    offset[bar] = hi > lo ? -std::max(0, (pos - lo) * extent / (hi - lo)) : 0;
  }
  pf::move_window(inner, offset[0], offset[1], w, h, true);
}

std::intptr_t qqwgproc(pf::WindowId window, int code, pf::WParam wp, pf::LParam lp) {
  WidgetState* st = qqwgget("wgini");
  if (!st) return 0;
  switch (code) {
    case pf::kMsgCreate: return 0;
    case pf::kMsgClose: {
      const int m = main_of_window(st, window);
      // With this setting the close box acts as OK: the texts are read before the windows go, and
      // the program continues.
      if (m >= 0 && entry(st, m).extra == 1) {
        qqwgread(st);
        st->close_quits = 0;
      }
      pf::destroy_window(pf::top_level(window));
      return 0;
    }
    case pf::kMsgDestroy:
      // A form's window ends its loop (a scrolled form's inner window goes
      // with its frame and ends nothing of its own).
      if (pf::parent(window) != 0) return 0;
      // Ends the form's message loop unless destroy_main asks for it to go on.
      if (st->destroy_main != 1) pf::post_quit(0);
      // The paths for OK and Cancel clear close_quits before closing, so this ends the process for
      // a form closed in another way while the flag is still 1.
      if (st->close_quits == 1) pf::exit_process(0);
      return 0;
    case pf::kMsgSize: size_message(st, window, static_cast<int>(wp), pf::low_word(lp), pf::high_word(lp)); return 0;
    case pf::kMsgExitSizeMove:
      exit_size_move(st, window);
      return pf::default_proc(window, code, wp, lp);
    case pf::kMsgPaint:
      // A table paints its own window and is finished; the remaining steps are for forms.
      if (table_paint(st, window)) return 0;
      if (st->has_draw)
        if (PlotContext* ctx = qqcurctx()) qqwupdat(ctx);
      paint_separators(st, window);
      qqwgpbar(st, -1, window);
      return 0;
    case pf::kMsgCommand:
      command(st, window, pf::command_id(wp), pf::command_code(wp), static_cast<pf::WindowId>(lp));
      return 0;
    case pf::kMsgHScroll:
    case pf::kMsgVScroll: {
      // Scroll messages have three sources, tried in turn: a table's own bars, a scale control
      // named by lp, and the bars of a scrolled form's frame.
      const int t = qqwgfind(st, window);
      if (t >= 0 && entry(st, t).type == kWgTable) {
        const int bar = code == pf::kMsgHScroll ? 0 : 1;
        // Table bars run from 0 to 100 in both directions.
        const int p = scroll_target(pf::low_word(wp), pf::high_word(wp), table_scroll_position(st, t, bar), 100);
        if (p >= 0) table_scroll(st, t, bar, p);
        return 0;
      }
      if (lp != 0) {
        const int i = pf::control_id(static_cast<pf::WindowId>(lp)) - 1;
        if (i >= 0 && i < st->count && (entry(st, i).type == kWgScaleH || entry(st, i).type == kWgScaleV))
          scale_scrolled(st, i, pf::low_word(wp), pf::high_word(wp));
        return 0;
      }
      const int m = main_of_window(st, window);
      if (lp != 0 || m < 0 || entry(st, m).parent == 0) return 0;
      const int bar = code == pf::kMsgHScroll ? 0 : 1;
      int lo = 0, hi = 0;
      pf::scroll_range(window, bar, &lo, &hi);
      const int p = scroll_target(pf::low_word(wp), pf::high_word(wp), pf::scroll_pos(window, bar), hi);
      if (p < 0) return 0;
      // The bar is moved first, because qqwgscrl reads its position to place the form.
      pf::set_scroll_pos(window, bar, p);
      qqwgscrl(st, m);
      return 0;
    }
    case pf::kMsgCtlColorEdit:
    case pf::kMsgCtlColorListBox:
    case pf::kMsgCtlColorButton:
    case pf::kMsgCtlColorScrollBar:
    case pf::kMsgCtlColorStatic: return control_colours(st, code, wp, lp);
    case pf::kMsgDrawItem: {
      const auto* item = reinterpret_cast<const ct::DrawItem*>(lp);
      if (item && item->control_id - 1 < st->count) draw_button(st, item);
      return 0;
    }
    case pf::kMsgMouseWheel: {
      const int i = draw_widget_under_mouse(st, window);
      // A draw widget with a wheel callback takes the wheel for itself; otherwise the form
      // scrolls, and if it cannot, the message gets its default handling.
      if ((i < 0 || !entry(st, i).cb3) && scroll_form_by_wheel(st, window, pf::high_word(wp))) return 0;
      if (i < 0 || !entry(st, i).cb3) return pf::default_proc(window, code, wp, lp);
      const WidgetCallbackOne cb3 = entry(st, i).cb3;
      // The callback learns the direction, 1 or -1, not how far the wheel was turned.
      int id = i + 1, v = pf::high_word(wp) >= 0 ? 1 : -1;
      if (st->by_reference) by_address<void (*)(int*, int*)>(cb3)(&id, &v);
      else cb3(id, v);
      return 0;
    }
    case pf::kMsgParentNotify:
      // A mouse press in a child window is reported to its parent, and this is how a click on a
      // draw widget reaches its callbacks.
      if (wp == pf::kMsgLButtonDown) {
        const int i = draw_widget_under_mouse(st, window);
        if (i >= 0) qqwgcall(st, i);
      }
      return pf::default_proc(window, code, wp, lp);
    default: return pf::default_proc(window, code, wp, lp);
  }
}

// A break in the switch means the type qualifies and leads to the last test, which also asks for a
// window and status 0. Check boxes count when the caller says so.
bool takes_tab_focus(const WidgetState* st, int i, bool check_buttons) {
  const WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
  switch (e.type) {
    case kWgCheck:
      if (check_buttons) break;
      return false;
    case kWgPush:
    case kWgList:
    case kWgText:
    case kWgLabelledText:
    case kWgDialogText:
    case kWgOk:
    case kWgDialogOk:
    case kWgQuit:
    case kWgCancel: break;
    case kWgFileField:
      // A file field qualifies when the entry just before it has extra equal to 1.
      if (i > 0 && st->entries[static_cast<std::size_t>(i - 1)].extra == 1) break;
      return false;
    default: return false;
  }
  const pf::WindowId w = st->windows[static_cast<std::size_t>(i)];
  return w != 0 && e.status == 0;
}

namespace {

void move_focus(WidgetState* st, pf::WindowId from, bool backwards) {
  const pf::WindowId top = pf::top_level(from);
  const int n = st->count;
  if (n <= 0) return;
  // Tries the entries once round, starting beside the current one and ending with it; if none
  // qualifies, the focus stays.
  for (int k = 1; k <= n; ++k) {
    // Adding n before the second remainder keeps the index from being negative: with 5 widgets,
    // going back from 0 gives -1, then 4.
    const int i = ((st->focus_index + (backwards ? -k : k)) % n + n) % n;
    // Widgets of other open forms share the table, so the top-level window must be the same.
    if (!takes_tab_focus(st, i, true) || pf::top_level(st->windows[static_cast<std::size_t>(i)]) != top) continue;
    st->focus_index = i;
    pf::set_focus(st->windows[static_cast<std::size_t>(i)]);
    return;
  }
}

}  // namespace

std::intptr_t qqwgedit(pf::WindowId window, int code, pf::WParam wp, pf::LParam lp) {
  WidgetState* st = qqwgget("wgini");
  const int index = pf::control_id(window) - 1;
  if (!st || index < 0 || index >= st->count) return pf::default_proc(window, code, wp, lp);
  // The procedure the control had before; whatever is not handled here must go on to it, or the
  // control stops working.
  const pf::WindowProc old = st->old_procs[static_cast<std::size_t>(index)];
  auto pass = [&] { return old ? old(window, code, wp, lp) : pf::default_proc(window, code, wp, lp); };
  if (code == pf::kMsgSetFocus) {
    // Recorded for a mouse click as well, so that the next Tab starts from the widget the user is
    // in.
    st->focus_index = index;
    return pass();
  }
  if (code == pf::kMsgChar && (wp == pf::kKeyReturn || wp == pf::kKeyTab)) {
    // Enter and Tab were taken as keys; their characters are dropped.
    const int type = entry(st, index).type;
    if (wp == pf::kKeyTab || type == kWgPush || type == kWgOk || type == kWgQuit || type == kWgText ||
        type == kWgLabelledText || type == kWgFileField || type == kWgDialogText || type == kWgDialogOk ||
        type == kWgCancel)
      return 0;
    return pass();
  }
  if (code != pf::kMsgKeyDown) return pass();
  if (wp == pf::kKeyTab) {
    // With Shift held, Tab goes backwards.
    move_focus(st, window, (lp & pf::kKeyModShift) != 0);
    return 0;
  }
  if (wp != pf::kKeyReturn) return pass();
  const int type = entry(st, index).type;
  const pf::WindowId form = pf::parent(window);
  switch (type) {
    case kWgPush:
    case kWgOk:
    case kWgQuit:
      // Enter shows the button pressed and released, then sends the command a click would send, so
      // that both take the same way through command().
      pf::send_message(window, ct::kBmSetState, 1, 0);
      pf::send_message(window, ct::kBmSetState, 0, 0);
      pf::send_message(form, pf::kMsgCommand, pf::make_command(index + 1, ct::kBnClicked),
                       static_cast<pf::LParam>(window));
      return 0;
    case kWgText:
    case kWgLabelledText:
    case kWgFileField:
      // The counterpart of the change notification: Enter runs the callbacks for RETU and BOTH,
      // but not for CHAN, where they have already run at each change.
      if (st->call_opt != 1) qqwgcall(st, index);
      return 0;
    case kWgDialogText:
    case kWgDialogOk:
      // Enter in a dialog's text field ends the dialog just as its OK button does.
      qqwgread(st);
      st->close_quits = 0;
      st->dialog_ok = 1;
      pf::send_message(pf::top_level(window), pf::kMsgClose, 0, 0);
      return 0;
    case kWgCancel:
      st->close_quits = 0;
      pf::send_message(pf::top_level(window), pf::kMsgClose, 0, 0);
      return 0;
    // Lists and the remaining types get Enter through their own procedure.
    default: return pass();
  }
}

}  // namespace vk

// setters.cpp: the values, states and colours of existing widgets (swgbut,
// swgfoc, swglis, swgbox, swgscl, swgval, swgint, swgflt, swgtxt, swgfil,
// swgatt, swgbgd, swgfgd) and the queries of scales and file widgets
// (gwgscl, gwgfil). Each changes the widget's window at once and keeps the
// value in its entry, where the queries find it after the form ended.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/context.h"
#include "core/kernel.h"
#include "core/strutil.h"
#include "device/screen.h"
#include "velorc.h"
#include "widget/controls_adapter.h"
#include "widget/fields.h"
#include "widget/forms.h"
#include "widget/list_strings.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;

namespace {

bool one_of(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// The start of a setter: the state, an open form and a widget of one of
// the types (none: any; else "Not allowed ID"). Null when refused.
WidgetState* setter_target(const char* name, int index, std::initializer_list<int> types) {
  WidgetState* st = qqwgget(name);
  // Nothing below may touch an entry until this has passed; a refusal here ends the setter before
  // any value has changed.
  if (!st || qqwgbtw(st) != 0) return nullptr;
  if (types.size() == 0) return qqwgid(st, index) == 0 ? st : nullptr;
  // The range is tested before the type because entry() is indexed with it: identifier 0 arrives
  // here as index -1.
  if (index < 0 || index >= st->count || !one_of(entry(st, index).type, types)) {
    qqwgerr("Not allowed ID", name);
    return nullptr;
  }
  return st;
}

// True for status 1 alone. set_state stores mode - 1, so ACTI, INAC and INVI become 0, 1 and 2: a
// widget with status 2 still passes and takes new values.
bool inactive(const WidgetState* st, int index) { return st->entries[static_cast<std::size_t>(index)].status == 1; }

// Shows a text in a control without running the widget's callbacks.
void show_text(WidgetState* st, pf::WindowId w, const WideString& text) {
  if (!w) return;
  // The flag has to be up while the control changes its text, as that is the time when the control
  // reports the change; it must come down again on the way out, or later typing would look like a
  // setter's work.
  st->setting_text = 1;
  set_control_text(w, text);
  st->setting_text = 0;
}

// A new text of a text field: converted by its coding, checked against its
// mask, at most `most` characters kept and shown.
void set_field_text(WidgetState* st, int index, const char* bytes, std::size_t most, const char* name) {
  WidgetEntry& e = entry(st, index);
  auto text = qqwgwide(e.coding, bytes, st);
  if (!text) return;
  // The whole text is checked before it is cut and before the entry changes, so a refused text
  // leaves both the old value and the window as they were.
  if (qqwgverify(static_cast<int>(e.extra), *text) != 0) {
    qqwgerr("String does not match verify mask", name);
    return;
  }
  if (text->size() > most) text->resize(most);
  e.text = std::move(*text);
  show_text(st, window_of(st, index), e.text);
}

// The buttons of the box whose first button is `index`.
template <typename F>
void for_box_buttons(WidgetState* st, int index, F f) {
  // A box is a run of neighbouring entries that all carry the index of the first button in extra,
  // the first one included. With buttons at 4, 5 and 6, index 4 visits all three; index 5 visits
  // none, since entry 5 names 4.
  for (int j = index; j < st->count && entry(st, j).type == kWgRadio && entry(st, j).extra == index; ++j) f(j);
}

// The index named by a draw widget's signed identifier, else by an
// ordinary one.
int scroll_index(const WidgetState* st, int id) {
  // For a draw widget at index 2, both 3 and -3 give 2, and the caller uses the sign to choose the
  // scroll bar. A negative identifier of another widget stays negative (-3 gives -4), which the
  // callers' range test refuses.
  const int i = std::abs(id) - 1;
  if (id < 0 && i >= 0 && i < st->count && st->entries[static_cast<std::size_t>(i)].type == kWgDraw) return i;
  return id - 1;
}

// The limits may come in either order: a scale running from 10 down to 0 accepts 5. NaN fails both
// comparisons and is refused.
bool valid_value(float x, float a, float b) { return x >= std::min(a, b) && x <= std::max(a, b); }

// The state of swgatt STAT for one widget and those that belong to it.
void set_state(WidgetState* st, int index, int mode) {
  WidgetEntry& e = entry(st, index);
  // Compound widgets occupy neighbouring entries, so a state given to the main one is passed on by
  // position; the cases below depend on the order in which the entries were created.
  auto apply = [&](int j) {
    // A scale's value label hidden by "NOVA" stays hidden.
    if (entry(st, j).type == kWgLabel && entry(st, j).extra == kHiddenValueLabel) return;
    qqwgstat(st, j, mode);
  };
  switch (e.type) {
    case kWgRadio: for_box_buttons(st, index, apply); return;
    case kWgMenuEntry: {
      // A menu entry has no window of its own to change, so its status is written here and the
      // menu command, numbered index + 1, follows. Only mode 1 enables it: INVI disables the
      // command just as INAC does.
      e.status = static_cast<std::uint8_t>(mode - 1);
      ct::enable_menu_command(st->popups[static_cast<std::size_t>(index)], index + 1, mode == 1);
      return;
    }
    case kWgLabelledText:
      // The label sits directly before its text field.
      apply(index - 1);
      apply(index);
      return;
    case kWgScaleH:
    case kWgScaleV:
      // A scale lies between its label and its value label. The last step is guarded because the
      // scale may be the last entry.
      apply(index - 1);
      apply(index);
      if (index + 1 < st->count) apply(index + 1);
      return;
    case kWgFileField:
      apply(index);
      if (index > 0 && entry(st, index - 1).type == kWgFileEntry) {
        entry(st, index - 1).status = static_cast<std::uint8_t>(mode - 1);
        // The command number is the identifier of the menu entry at index - 1, which equals index.
        ct::enable_menu_command(st->popups[static_cast<std::size_t>(index - 1)], index, mode == 1);
      }
      return;
    case kWgProgress: {
      e.status = static_cast<std::uint8_t>(mode - 1);
      // The label before the bar follows only if bit 2 of the first box value is set; otherwise
      // that label is left as it is.
      if (index > 0 && entry(st, index - 1).type == kWgLabel && (e.box.size() > 0 && (e.box[0] & 2))) apply(index - 1);
      // The bar has no window: its form paints it again, or without it.
      for (int m = index; m >= 0; --m)
        if (entry(st, m).type == kWgMain) {
          pf::invalidate(window_of(st, m));
          break;
        }
      return;
    }
    default: apply(index); return;
  }
}

void set_list(WidgetState* st, int index, const char* cval) {
  WidgetEntry& e = entry(st, index);
  if (e.type != kWgList && e.type != kWgDropList) return;
  std::vector<WideString> items = list_items(st, cval);
  const int n = static_cast<int>(items.size());
  // A selection that still fits is kept, even though its text may differ. One beyond the new end
  // falls back to the first element: 5 in a list of three becomes 1, and in an empty list 0.
  if (e.data > n) e.data = std::min(n, 1);
  // The entry takes the elements before the window is looked up, so a list without a window keeps
  // them too.
  e.items = std::move(items);
  const pf::WindowId w = window_of(st, index);
  if (!w) return;
  list_reset(w);
  if (e.type == kWgDropList) {
    // The opened list may take the height of all its elements.
    int x = 0, y = 0;
    // The corner is mapped into the parent's coordinates, which move_window expects for a child,
    // so the list stays in place and only its size changes. Ten elements at a character height of
    // 16 give (10 + 3) * 16 = 208.
    pf::map_point(w, pf::parent(w), &x, &y);
    pf::move_window(w, x, y, static_cast<int>(e.extra), (n + 3) * st->char_height, true);
  }
  for (const WideString& s : e.items) list_add(w, s);
  // data counts from 1 with 0 for no selection, while the control counts from 0; hence 0 is passed
  // as -1.
  list_select(w, static_cast<int>(e.data) - 1);
}

void set_colour(const char* name, int id, float xr, float xg, float xb, bool background) {
  const int i = id - 1;
  WidgetState* st = setter_target(name, i, {});
  if (!st) return;
  std::uint32_t colour = 0;
  if (!widget_colour(xr, xg, xb, &colour)) {
    qqwgerr("Not allowed parameter", name);
    return;
  }
  // Tested after the colour, so a bad colour is reported for an inactive widget as well.
  if (inactive(st, i)) return;
  const pf::WindowId w = window_of(st, i);
  if (background) {
    st->backgrounds[static_cast<std::size_t>(i)] = colour;
    // Bit 1 marks an own background and bit 2 an own foreground; the two are independent, and
    // setting one keeps the other. The background also goes to the window itself, whereas the
    // foreground is only stored before the repaint.
    entry(st, i).colour_flags |= 1;
    if (w) pf::set_background(w, colour);
  } else {
    st->foregrounds[static_cast<std::size_t>(i)] = colour;
    entry(st, i).colour_flags |= 2;
  }
  if (w) pf::invalidate(w);
}

// The name of a file widget, as the user may have typed it.
void read_file_field(WidgetState* st, int index) {
  WidgetEntry& e = entry(st, index);
  const pf::WindowId w = window_of(st, index);
  const bool has_field = index > 0 && entry(st, index - 1).extra == 1;
  // The control is read only while its form is running at the current level and the field exists.
  // In all other cases the entry keeps its last text, which is what the query then returns.
  if (st->form_open && !st->form_done && e.level == st->level && has_field && w && pf::is_window(w))
    e.text = control_text(w, kTextLimit);  // all the field holds: a name is never cut
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void swgbut(int id, int ival) {
  const int i = id - 1;
  WidgetState* st = setter_target("swgbut", i, {kWgCheck, kWgPush});
  if (!st || inactive(st, i)) return;
  WidgetEntry& e = entry(st, i);
  const pf::WindowId w = window_of(st, i);
  if (e.type == kWgCheck) {
    // Any value other than 1 clears the check box.
    e.data = ival == 1 ? 1 : 0;
    if (w) set_checked(w, ival == 1);
  } else if (ival == 1) {
    // Pressed: its callbacks run from the form's loop.
    if (w) pf::post_message(pf::parent(w), pf::kMsgCommand, pf::make_command(id, ct::kBnClicked),
                            static_cast<pf::LParam>(w));
  } else {
    e.data = 0;
  }
}

void swgfoc(int id) {
  const int i = id - 1;
  WidgetState* st = setter_target("swgfoc", i, {kWgText, kWgLabelledText, kWgFileField, kWgList, kWgPush,
                                                kWgCheck, kWgOk, kWgQuit});
  // Stricter than inactive(): the focus needs status 0, so a widget with status 2 is refused too.
  if (!st || entry(st, i).status != 0) return;
  const pf::WindowId w = window_of(st, i);
  if (!w) return;
  // Recorded before the focus moves, so that code running during the change already finds the new
  // index.
  st->focus_index = i;
  pf::set_focus(w);
}

void swglis(int id, int ival) {
  const int i = id - 1;
  WidgetState* st = setter_target("swglis", i, {kWgList, kWgDropList});
  if (!st || inactive(st, i)) return;
  WidgetEntry& e = entry(st, i);
  // 0 is allowed and means no selection; a list of three elements accepts 0 to 3.
  if (ival < 0 || ival > static_cast<int>(e.items.size())) {
    qqwgerr("Not allowed value", "swglis");
    return;
  }
  e.data = ival;
  if (const pf::WindowId w = window_of(st, i)) list_select(w, ival - 1);
}

void swgbox(int id, int ival) {
  WidgetState* st = qqwgget("swgbox");
  if (!st || qqwgbtw(st) != 0) return;
  const int i = id - 1;
  if (qqwgidt(st, i, kWgRadio) != 0 || inactive(st, i)) return;
  // The box is its first button: the others name it in their extra.
  const int box = static_cast<int>(entry(st, i).extra);
  for_box_buttons(st, box, [&](int j) {
    // Every button of the box stores the same number, so any of them can answer for the box. With
    // the first button at index 4 and ival 2, index 5 is checked (5 - 4 + 1 = 2) and the others
    // are cleared; 0 clears them all.
    entry(st, j).data = ival;
    if (const pf::WindowId w = window_of(st, j)) set_checked(w, j - box + 1 == ival);
  });
}

void swgscl(int id, float xval) {
  WidgetState* st = qqwgget("swgscl");
  if (!st || qqwgbtw(st) != 0) return;
  const int i = scroll_index(st, id);
  if (i < 0 || i >= st->count || !one_of(entry(st, i).type, {kWgScaleH, kWgScaleV, kWgDraw})) {
    qqwgerr("Not allowed ID", "swgscl");
    return;
  }
  WidgetEntry& e = entry(st, i);
  const pf::WindowId w = window_of(st, i);
  if (e.type == kWgDraw) {
    // Any state; a draw widget without scroll bars is left alone.
    if (e.data == 0 || !w) return;
    // A positive identifier addresses bar 0, a negative one bar 1; gwgscl uses the same rule.
    const int bar = id < 0 ? 1 : 0;
    int lo = 0, hi = 0;
    pf::scroll_range(w, bar, &lo, &hi);
    // Adding a half and truncating rounds positive values to the nearest: 2.5 becomes 3. The clamp
    // is done in double, before the conversion to int, so a huge value ends at the limit of the
    // bar instead of overflowing.
    const double p = std::trunc(static_cast<double>(xval) + 0.5);
    pf::set_scroll_pos(w, bar, static_cast<int>(std::clamp(p, static_cast<double>(lo), static_cast<double>(hi))));
    if (PlotContext* ctx = qqcurctx()) qqwupdat(ctx);
    return;
  }
  // A scale keeps its value in reals[0] and its limits in reals[1] and reals[2]; with fewer
  // numbers there is nothing to set.
  if (inactive(st, i) || e.reals.size() < 3) return;
  const float xmin = e.reals[1], xmax = e.reals[2];
  if (!valid_value(xval, xmin, xmax)) {
    qqwgerr("Value is out of range", "swgscl");
    return;
  }
  e.reals[0] = xval;
  if (w) {
    int lo = 0, range = 0;
    pf::send_message(w, ct::kSbmGetRange, reinterpret_cast<pf::WParam>(&lo), reinterpret_cast<pf::LParam>(&range));
    // A vertical bar counts from the top, where the maximum lies, so its fraction is mirrored. For
    // limits 0 to 8, value 6 and range 100, a horizontal scale goes to 75 and a vertical one to
    // 25.
    const double t = e.type == kWgScaleH ? (static_cast<double>(xval) - xmin) / (static_cast<double>(xmax) - xmin)
                                         : (static_cast<double>(xval) - xmax) / (static_cast<double>(xmin) - xmax);
    pf::send_message(w, ct::kSbmSetPos, std::clamp(static_cast<int>(std::trunc(t * range)), 0, range), 0);
  }
  if (i + 1 < st->count)
    if (const pf::WindowId label = window_of(st, i + 1)) {
      char buffer[41];
      // The value label is the entry after the scale, and the scale's extra gives the digits to
      // show. The full value stays in reals[0], so this rounding does not reach gwgscl.
      qqfltstr(xval, static_cast<int>(e.extra), buffer, sizeof buffer, 0);
      if (auto text = qqwgwide(e.coding, buffer, st)) set_control_text(label, *text);
    }
}

void swgval(int id, float xval) {
  const int i = id - 1;
  WidgetState* st = setter_target("swgval", i, {kWgProgress});
  if (!st || inactive(st, i)) return;
  WidgetEntry& e = entry(st, i);
  if (e.reals.size() < 8) return;
  if (!valid_value(xval, e.reals[0], e.reals[1])) {
    qqwgerr("Value is out of range", "swgval");
    return;
  }
  // An unchanged value returns early, which skips the repaint and also the dispatching of messages
  // below.
  if (xval == e.reals[3]) return;
  e.reals[3] = xval;
  repaint_progress_bar(st, i);
  // The form stays responsive while the program computes.
  dispatch_pending();
}

void swgint(int id, int ival) {
  const int i = id - 1;
  WidgetState* st = setter_target("swgint", i, {kWgText, kWgLabelledText});
  if (!st || inactive(st, i)) return;
  char buffer[81];
  qqintstr(ival, buffer, sizeof buffer, 0, 0);
  // The number passes through the same mask check as typed text, so a mask can refuse it; 80
  // characters fit the buffer beside its terminator.
  set_field_text(st, i, buffer, 80, "swgint");
}

void swgflt(int id, float xval, int ndig) {
  const int i = id - 1;
  WidgetState* st = setter_target("swgflt", i, {kWgText, kWgLabelledText});
  if (!st || inactive(st, i)) return;
  if (ndig < -2) {
    qqwgerr("Bad number of digits", "swgflt");
    return;
  }
  char buffer[81];
  // -2 lets qqndigit choose the digits from the value; -1 and above are handed on unchanged.
  qqfltstr(xval, ndig == -2 ? qqndigit(xval) : ndig, buffer, sizeof buffer, 0);
  set_field_text(st, i, buffer, 80, "swgflt");
}

void swgtxt(int id, const char* cstr) {
  const int i = id - 1;
  WidgetState* st = setter_target("swgtxt", i,
                                  {kWgText, kWgLabelledText, kWgScrolledText, kWgLabel, kWgPush, kWgCheck, kWgOk,
                                   kWgQuit});
  if (!st || inactive(st, i)) return;
  WidgetEntry& e = entry(st, i);
  const pf::WindowId w = window_of(st, i);
  switch (e.type) {
    case kWgText:
    case kWgLabelledText: set_field_text(st, i, cstr, kTextLimit, "swgtxt"); return;
    case kWgScrolledText: {
      auto line = qqwgwide(e.coding, cstr, st);
      // The lines live in the control alone, the entry only counts them, so without a window there
      // is nowhere to put one.
      if (!line || !w) return;
      // extra is the largest number of lines and data the present one. With 3 of 3 in use, the
      // oldest line goes (2 left), the new one makes 3 again, and row 2 is selected. The second
      // test avoids deleting from an empty list.
      if (e.data >= e.extra && e.data > 0) {
        pf::send_message(w, ct::kLbDeleteString, 0, 0);
        --e.data;
      }
      list_add(w, *line);
      ++e.data;
      // Brought into view.
      list_select(w, static_cast<int>(e.data) - 1);
      return;
    }
    default: {
      // A label or push button showing an image keeps it.
      if ((e.type == kWgLabel || e.type == kWgPush) && e.extra != 0) return;
      // Only the window receives this text; e.text is not changed.
      if (auto text = qqwgwide(e.coding, cstr, st)) show_text(st, w, *text);
      return;
    }
  }
}

void swgfil(int id, const char* cfil) {
  WidgetState* st = qqwgget("swgfil");
  if (!st || qqwgbtw(st) != 0) return;
  const int i = id - 1;
  if (qqwgidt(st, i, kWgFileField) != 0 || inactive(st, i)) return;
  WidgetEntry& e = entry(st, i);
  auto name = qqwgwide(e.coding, cfil, st);
  if (!name) return;
  // A cut name would denote another file, so a long one is refused and the old name stays.
  if (name->size() > kTextLimit) {
    qqwgerr("File name is too long", "swgfil");
    return;
  }
  e.text = std::move(*name);
  // The name is stored in either case; it is shown only if the menu entry before it says, with
  // extra 1, that there is a text field.
  if (i > 0 && entry(st, i - 1).extra == 1) show_text(st, window_of(st, i), e.text);
}

void swgatt(int id, const char* cval, const char* copt) {
  const int i = id - 1;
  WidgetState* st = setter_target("swgatt", i, {});
  if (!st) return;
  std::string option(copt ? copt : "");
  // Only the first four characters count, in either case: "status" selects STAT.
  if (option.size() > 4) option.resize(4);
  qqupstr(option);
  WidgetEntry& e = entry(st, i);
  const pf::WindowId w = window_of(st, i);
  if (option == "STAT") {
    // qqwgkey gives the position of the keyword from 1, and 0 if none matches; set_state takes
    // that position directly as its mode.
    const int k = qqwgkey("ACTI+INAC+INVI", 3, cval, "swgatt");
    if (k != 0) set_state(st, i, k);
  } else if (option == "LIST") {
    set_list(st, i, cval);
  } else if (option == "CLOS") {
    const int k = qqwgkey("ACTI+INAC+INVI", 3, cval, "swgatt");
    // Only ACTI enables closing; INAC and INVI both disable it. For a widget that is not a main
    // one the option has no effect.
    if (k != 0 && e.type == kWgMain && w) pf::enable_close(pf::top_level(w), k == 1);
  } else if (option == "MENU" || option == "MINI" || option == "MAXI") {
    const int k = qqwgkey("ON  +OFF ", 2, cval, "swgatt");
    if (k != 0 && e.type == kWgMain && w) {
      const int box = option == "MENU" ? pf::kWindowSystemMenu : option == "MINI" ? pf::kWindowMinimize
                                                                                  : pf::kWindowMaximize;
      pf::set_window_box(pf::top_level(w), box, k == 1);
    }
  } else if (option == "ICON") {
    // The icon belongs to the window's class, not to this one window.
    if (w && !pf::set_class_icon(pf::window_class(w), cval ? cval : "")) {
      std::string message = "Cannot read icon file ";
      message += cval ? cval : "";
      if (message.size() > 80) message.resize(80);
      qqwgerr(message.c_str(), "swgatt");
    }
  } else if (option == "WGST") {
    if (qqwgkey("RESE", 1, cval, "swgatt") == 0) return;
    if (e.type != kWgScrolledText && e.type != kWgList) return;
    // The count and the control must be emptied together: swgtxt uses data to tell when a scrolled
    // text is full and which row to select.
    e.data = 0;
    if (e.type == kWgList) e.items.clear();
    if (w) list_reset(w);
  } else {
    std::string message = "Not allowed parameter ";
    message += copt ? copt : "";
    if (message.size() > 80) message.resize(80);
    qqwgerr(message.c_str(), "swgatt");
  }
}

void swgbgd(int id, float xr, float xg, float xb) { set_colour("swgbgd", id, xr, xg, xb, true); }

void swgfgd(int id, float xr, float xg, float xb) { set_colour("swgfgd", id, xr, xg, xb, false); }

float gwgscl(int id) {
  WidgetState* st = qqwgget("gwgscl");
  if (!st || qqwgopen(st) != 0) return -1.0f;
  const int i = scroll_index(st, id);
  if (i < 0 || i >= st->count || !one_of(entry(st, i).type, {kWgScaleH, kWgScaleV, kWgDraw})) {
    qqwgerr("Not allowed ID", "gwgscl");
    return -1.0f;
  }
  const WidgetEntry& e = entry(st, i);
  // A scale answers from its entry and so still works after its window is gone. The position of a
  // draw widget exists only in the window, so without one the answer is 0.
  if (e.type != kWgDraw) return e.reals.size() > 0 ? e.reals[0] : -1.0f;
  const pf::WindowId w = window_of(st, i);
  if (e.data == 0 || !w || !pf::is_window(w)) return 0.0f;
  return static_cast<float>(pf::scroll_pos(w, id < 0 ? 1 : 0));
}

void gwgfil(int id, char* cfil) {
  WidgetState* st = qqwgget("gwgfil");
  if (!st || qqwgopen(st) != 0) return;
  const int i = id - 1;
  if (qqwgidt(st, i, kWgFileField) != 0 || !cfil) return;
  // Brings the entry up to date with what was typed before its text is converted.
  read_file_field(st, i);
  auto bytes = qqwgnarr(entry(st, i).coding, entry(st, i).text, st);
  if (!bytes) return;
  // The caller's buffer holds kTextLimit bytes and the terminator: a name
  // that takes more bytes is refused, not cut.
  if (bytes->size() > kTextLimit) {
    qqwgerr("File name is too long", "gwgfil");
    return;
  }
  std::memcpy(cfil, bytes->c_str(), bytes->size() + 1);
}

}  // extern "C"

// values.cpp: the callbacks of widgets (swgcbk, swgcb, swgcb2, swgcb3) and
// the queries of their values (gwgxid, gwgatt, gwgbut, gwglis, gwgbox,
// gwgsiz, gwgint, gwgflt, gwgtxt); and the draw widget lookup of setxid.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/context.h"
#include "velorc.h"
#include "widget/controls_adapter.h"
#include "widget/text_coding.h"
#include "widget/widget_state.h"

namespace vk {

namespace pf = platform;

namespace {

// The state and the index of a callback setter's widget, or null.
WidgetState* callback_target(const char* name, int id, int* index) {
  // qqwgget comes first because it stores the routine's name as the caption that the two checks
  // after it show in their error boxes. Setters work only while the form is being built or run, as
  // qqwgbtw demands.
  WidgetState* st = qqwgget(name);
  if (!st || qqwgbtw(st) != 0) return nullptr;
  *index = widget_index(id);
  if (qqwgid(st, *index) != 0) return nullptr;
  return st;
}

// Refuses parents and labels; true when a callback may be set.
bool takes_callbacks(WidgetState* st, int index, const char* name) {
  // The index must already have passed callback_target, since entry() does no range check. swgcb2
  // skips this test because it accepts a main widget.
  const int type = entry(st, index).type;
  if (type == kWgMain || type == kWgContainer) {
    qqwgerr("Callbacks cannot be defined for parent widgets", name);
    return false;
  }
  if (type == kWgLabel) {
    qqwgerr("Callbacks cannot be defined for label widgets", name);
    return false;
  }
  return true;
}

// Applies f to a widget and, for a box, to each of its buttons.
template <typename F>
void for_box(WidgetState* st, int index, F f) {
  // A box's buttons follow it directly in the table and carry its index in `extra`. For a box at
  // index 4 with three buttons, f runs on 4, 5, 6 and 7 and the loop ends at the first entry that
  // doesn't belong.
  f(entry(st, index));
  if (entry(st, index).type != kWgRadio) return;
  for (int j = index + 1; j < st->count && entry(st, j).type == kWgRadio && entry(st, j).extra == index; ++j)
    f(entry(st, j));
}

// The state and index of a query's widget of one of the types (none: any),
// or null after the box.
WidgetState* query_target(const char* name, int id, std::initializer_list<int> types, int* index) {
  WidgetState* st = qqwgget(name);
  // qqwgopen asks only that a form was opened, so values can still be read after the form has
  // ended, unlike in the setters.
  if (!st || qqwgopen(st) != 0) return nullptr;
  *index = widget_index(id);
  if (types.size() == 0) return qqwgid(st, *index) == 0 ? st : nullptr;
  // The range is settled before the types are compared, because entry() would otherwise read
  // outside the table.
  bool ok = *index >= 0 && *index < st->count;
  if (ok) {
    ok = false;
    for (int t : types) ok |= entry(st, *index).type == t;
  }
  if (!ok) {
    qqwgerr("Not allowed ID", name);
    return nullptr;
  }
  return st;
}

// A widget of another level than the present one doesn't count as current, so its stored text is
// used instead of its window's.
bool current(const WidgetState* st, const WidgetEntry& e) {
  return st->form_open && !st->form_done && e.level == st->level;
}

// The text of a text field as bytes: from its window while its form runs.
bool field_bytes(WidgetState* st, int index, std::string* out) {
  WidgetEntry& e = entry(st, index);
  const pf::WindowId w = st->windows[static_cast<std::size_t>(index)];
  // The entry's text is refreshed before the conversion and stays as the stored value. When no
  // window can be asked, the text stored earlier serves.
  if (current(st, e) && w && pf::is_window(w)) e.text = control_text(w, 255);
  // The coding is the one the entry took when it was created, not the state's present one.
  auto bytes = qqwgnarr(e.coding, e.text, st);
  if (!bytes) return false;
  *out = std::move(*bytes);
  return true;
}

}  // namespace

// Reads the state directly instead of through qqwgget, so a lookup neither creates a state nor
// shows an error box. The result 0 means that no draw widget owns the window.
std::intptr_t qqfnddrw(PlotContext* ctx, std::intptr_t window) {
  const WidgetState* st = ctx ? ctx->widget_state : nullptr;
  if (!st) return 0;
  for (int i = 0; i < st->count; ++i) {
    const WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
    if (e.type == kWgDraw && static_cast<std::intptr_t>(st->windows[static_cast<std::size_t>(i)]) == window)
      return e.data;
  }
  return 0;
}

}  // namespace vk

using namespace vk;

extern "C" {

void swgcbk(int id, void (*callback)(int)) {
  int i = 0;
  WidgetState* st = callback_target("swgcbk", id, &i);
  if (!st || !takes_callbacks(st, i, "swgcbk")) return;
  for_box(st, i, [&](WidgetEntry& e) { e.cbk = callback; });
}

void swgcb(int id, void (*callback)(int, int*), int* iray) {
  int i = 0;
  WidgetState* st = callback_target("swgcb", id, &i);
  if (!st || !takes_callbacks(st, i, "swgcb")) return;
  for_box(st, i, [&](WidgetEntry& e) {
    e.cb = callback;
    // Only the address is kept, so the program's array must live as long as the callback may be
    // called.
    e.cb_arg = reinterpret_cast<std::intptr_t>(iray);
  });
}

void swgcb2(int id, void (*callback)(int, int, int)) {
  int i = 0;
  WidgetState* st = callback_target("swgcb2", id, &i);
  if (!st) return;
  // Only the entry itself is set here; there are no box buttons to cover, so for_box isn't needed.
  if (entry(st, i).type != kWgTable && entry(st, i).type != kWgMain) {
    qqwgerr("Widget is not a Table or Parent widget", "swgcb2");
    return;
  }
  entry(st, i).cb2 = callback;
}

void swgcb3(int id, void (*callback)(int, int)) {
  int i = 0;
  WidgetState* st = callback_target("swgcb3", id, &i);
  if (!st) return;
  if (entry(st, i).type != kWgDraw) {
    qqwgerr("Widget is not a DRAW widget", "swgcb3");
    return;
  }
  entry(st, i).cb3 = callback;
}

int gwgxid(int id) {
  int i = 0;
  WidgetState* st = query_target("gwgxid", id, {}, &i);
  if (!st) return -1;
  // The result is 0 for a widget whose window hasn't been made yet, and -1 after an error box.
  return static_cast<int>(st->windows[static_cast<std::size_t>(i)]);
}

int gwgatt(int id, const char* copt) {
  WidgetState* st = qqwgget("gwgatt");
  // This query uses the stricter check and refuses once the form is done.
  if (!st || qqwgbtw(st) != 0) return -1;
  const int i = widget_index(id);
  if (qqwgid(st, i) != 0) return -1;
  if (qqwgkey("STAT", 1, copt, "gwgatt") == 0) return -1;
  // The values are 0 active, 1 inactive and 2 invisible, one less than the modes qqwgstat takes.
  return entry(st, i).status;
}

int gwgbut(int id) {
  int i = 0;
  WidgetState* st = query_target("gwgbut", id, {kWgCheck, kWgPush}, &i);
  return st ? static_cast<int>(entry(st, i).data) : -1;
}

int gwglis(int id) {
  int i = 0;
  WidgetState* st = query_target("gwglis", id, {kWgList, kWgDropList}, &i);
  return st ? static_cast<int>(entry(st, i).data) : -1;
}

int gwgbox(int id) {
  WidgetState* st = qqwgget("gwgbox");
  if (!st || qqwgopen(st) != 0) return -1;
  const int i = widget_index(id);
  if (qqwgidt(st, i, kWgRadio) != 0) return -1;
  return static_cast<int>(entry(st, i).data);
}

void gwgsiz(int id, int* nw, int* nh) {
  WidgetState* st = qqwgget("gwgsiz");
  if (!st || qqwgopen(st) != 0) return;
  const int i = widget_index(id);
  // Type 0 is no widget type and marks an identifier out of range, so one test below refuses both
  // cases. On refusal the caller's variables keep their values.
  const int type = i >= 0 && i < st->count ? entry(st, i).type : 0;
  if (type == 0 || type == kWgMain || type == kWgContainer || type == kWgPopup || type == kWgMenuEntry) {
    qqwgerr("Not allowed ID", "gwgsiz");
    return;
  }
  if (nw) *nw = entry(st, i).width;
  if (nh) *nh = entry(st, i).height;
}

int gwgint(int id) {
  int i = 0;
  WidgetState* st = query_target("gwgint", id, {kWgText, kWgLabelledText}, &i);
  std::string text;
  if (!st || !field_bytes(st, i, &text)) return 0;
  errno = 0;
  // Parsing stops at the first character that doesn't fit: "12abc" gives 12, and text without a
  // leading number gives 0, the same value as after an error.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  // Where long is wider than int, the cast alone would lose the high bits, so larger values stop
  // at the ends of the int range.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

float gwgflt(int id) {
  int i = 0;
  WidgetState* st = query_target("gwgflt", id, {kWgText, kWgLabelledText}, &i);
  std::string text;
  if (!st || !field_bytes(st, i, &text)) return 0.0f;
  // strtod doesn't know the exponent letter D, so "1.5D3" is read as "1.5e3" and gives 1500. The
  // change is made in a local copy and leaves the field alone.
  for (char& c : text)
    if (c == 'd' || c == 'D') c = 'e';
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

void gwgtxt(int id, char* ctext) {
  int i = 0;
  WidgetState* st = query_target("gwgtxt", id, {kWgText, kWgLabelledText}, &i);
  std::string text;
  if (!st || !ctext || !field_bytes(st, i, &text)) return;
  // With the terminator up to kTextLimit + 1 bytes are written, so the caller's buffer needs 257.
  // If a two-byte character starts at byte 255, byte 256 is a continuation byte and n drops to
  // 255.
  std::size_t n = std::min<std::size_t>(text.size(), kTextLimit);
  // A cut UTF-8 sequence is cut whole.
  if (n < text.size() && entry(st, i).coding == 1)
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(ctext, text.data(), n);
  ctext[n] = '\0';
}

}  // extern "C"

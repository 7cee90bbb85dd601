// widget_state.cpp: the widget state's creation, growth and release, the
// error box, the keyword lookup, the parent and identifier checks and the
// entry set-up.
#include "widget/widget_state.h"

#include <cstring>
#include <new>
#include <string>

#include "core/context.h"
#include "core/strutil.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "velorc.h"
#include "widget/controls_adapter.h"

namespace vk {

namespace pf = platform;

namespace {

// qqwgget puts this into the context's hooks, through which the context can free the state without
// knowing its type.
void release_widgets(PlotContext* ctx) { qqwgfree(ctx); }

// Sizes the six parallel arrays for `capacity` elements.
void size_arrays(WidgetState* st, int capacity) {
  // One index addresses the same widget in all six arrays, so they must keep equal lengths.
  // Growing may move the elements: a reference from entry() must not be used after qqwggrow. The
  // caller updates `capacity` itself.
  st->entries.resize(static_cast<std::size_t>(capacity));
  st->windows.resize(static_cast<std::size_t>(capacity), 0);
  st->old_procs.resize(static_cast<std::size_t>(capacity), nullptr);
  st->popups.resize(static_cast<std::size_t>(capacity));
  st->backgrounds.resize(static_cast<std::size_t>(capacity), 0);
  st->foregrounds.resize(static_cast<std::size_t>(capacity), 0);
}

bool is_parent_type(int type) { return type == kWgMain || type == kWgContainer; }

}  // namespace

WidgetState* qqwgget(const char* name) {
  PlotContext* ctx = qqgetctx(0, 3, name);
  if (!ctx) return nullptr;
  WidgetState* st = ctx->widget_state;
  if (!st) {
    // The controls keep their fonts with the thread's windows: the font
    // service is started first, so that it is ended after them when the
    // thread ends.
    pf::fonts_available();
    st = new (std::nothrow) WidgetState;
    if (!st) {
      qqwgerr("Not enough memory", name);
      return nullptr;
    }
    try {
      // The size must equal the initial value of `capacity`, which is kTableStep as well.
      size_arrays(st, kTableStep);
    } catch (const std::bad_alloc&) {
      delete st;
      qqwgerr("Not enough memory", "wgini");
      return nullptr;
    }
    // The state is attached only once its arrays exist, so after a failure the context still has
    // none and the next call starts afresh.
    ctx->widget_state = st;
    ctx->hooks.release_widgets = release_widgets;
  }
  // Each widget routine that comes through here replaces the caption, so the checks that follow
  // name the routine called last.
  qqstrcpy(st->caption, name ? name : "", 8);
  return st;
}

int qqwggrow(WidgetState* st, int n) {
  if (st->count + n <= st->capacity) return 0;
  // Finds the fewest steps that make room. With 95 entries, capacity 100 and n = 110, one step
  // gives 200 for 205 entries, so k becomes 2 and the capacity 300.
  int k = 1;
  while (st->count + n - 1 - kTableStep * k >= st->capacity) ++k;
  const int wanted = st->capacity + kTableStep * k;
  // The limit applies to the capacity, not the count, and keeps identifiers below the menu bar's
  // own commands.
  if (wanted > kMostWidgets) {
    qqwgerr("Too many widgets", st->caption);
    return 1;
  }
  try {
    size_arrays(st, wanted);
  } catch (const std::bad_alloc&) {
    // Some arrays may have grown before the memory ran out; this brings all six back to the old
    // length.
    size_arrays(st, st->capacity);
    qqwgerr("Too many widgets", st->caption);
    return 1;
  }
  st->capacity = wanted;
  return 0;
}

void qqwgfree(PlotContext* ctx) {
  if (!ctx || !ctx->widget_state) return;
  WidgetState* st = ctx->widget_state;
  // Inside a form the call does nothing, since the form's entries and windows are still in use.
  if (st->level != 0) return;
  qqwgdel(st, 0);
  delete st;
  ctx->widget_state = nullptr;
}

void qqwgerr(const char* text, const char* caption) {
  std::string message = ">>>> ";
  message += text ? text : "";
  message += "!";
  if (message.size() > 132) message.resize(132);
  show_message_box(message.c_str(), caption ? caption : "");
}

int qqwgkey(const char* list, int n, const char* value, const char* caption) {
  // Four blanks are the padding for short keywords: "OCT" becomes "OCT " and matches the last
  // entry of kMaskKeys, while letters after the fourth are ignored.
  char key[4] = {' ', ' ', ' ', ' '};
  const char* v = value ? value : "";
  for (int i = 0; i < 4 && v[i]; ++i) key[i] = qqupper(v[i]);
  const std::size_t length = std::strlen(list);
  for (int i = 0; i < n; ++i) {
    // An entry takes four characters and a "+", so entry i starts at 5 * i. The length test stops
    // the comparison if n exceeds the entries in the list.
    const std::size_t at = static_cast<std::size_t>(5 * i);
    if (at + 4 > length) break;
    if (std::memcmp(list + at, key, 4) == 0) return i + 1;
  }
  std::string message = "Not allowed parameter ";
  message += v;
  if (message.size() > 80) message.resize(80);
  qqwgerr(message.c_str(), caption);
  return 0;
}

int qqwgbtw(WidgetState* st) {
  if (st->form_open == 0 || st->form_done == 1) {
    qqwgerr("No call between wgini and wgfin", st->caption);
    return 1;
  }
  return 0;
}

int qqwgopen(WidgetState* st) {
  if (st->form_open == 0) {
    qqwgerr("No call to wgini before", st->caption);
    return -1;
  }
  return 0;
}

int qqwgpar(WidgetState* st, int index) {
  if (qqwgbtw(st) != 0) return 1;
  // The order matters: the type is read only after the index has proved valid.
  if (index < 0 || index >= st->count || !is_parent_type(st->entries[static_cast<std::size_t>(index)].type)) {
    qqwgerr("Not allowed parent ID", st->caption);
    return 1;
  }
  return 0;
}

int qqwgid(WidgetState* st, int index) {
  if (index < 0 || index >= st->count) {
    qqwgerr("Not allowed widget ID", st->caption);
    return 1;
  }
  return 0;
}

int qqwgidt(WidgetState* st, int index, int type) {
  if (index < 0 || index >= st->count || st->entries[static_cast<std::size_t>(index)].type != type) {
    qqwgerr("Not allowed ID", st->caption);
    return 1;
  }
  return 0;
}

void qqwgnew(WidgetState* st, int parent, int type) {
  // The new entry sits just past the counted ones, so qqwggrow must have made room before, and the
  // caller raises `count` afterwards.
  const std::size_t i = static_cast<std::size_t>(st->count);
  WidgetEntry& e = st->entries[i];
  e = WidgetEntry{};
  e.type = static_cast<std::uint8_t>(type);
  e.parent = parent;
  e.level = static_cast<std::uint8_t>(st->level);
  e.coding = st->coding;
  st->windows[i] = 0;
  st->old_procs[i] = nullptr;
  if (st->colour_set[0]) {
    e.colour_flags |= 1;
    st->backgrounds[i] = st->colours[0];
  }
  if (st->colour_set[1]) {
    e.colour_flags |= 2;
    st->foregrounds[i] = st->colours[1];
  }
  // This comes after the general background so that it wins: with both BACK and SCRO set, a scale
  // takes the SCRO colour.
  if (((type == kWgScaleH || type == kWgScaleV) && st->colour_set[2]) || (type == kWgLabelledText && st->colour_set[3])) {
    e.colour_flags |= 1;
    st->backgrounds[i] = st->colours[type == kWgLabelledText ? 3 : 2];
  }
}

void qqwgdel(WidgetState* st, int from) {
  for (int i = from < 0 ? 0 : from; i < st->count; ++i) {
    WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
    // Swapping with an empty temporary gives the memory back, where clear() would usually keep it.
    // `count`, the types and the window numbers stay as they are.
    WideString().swap(e.text);
    std::vector<std::int32_t>().swap(e.box);
    std::vector<WideString>().swap(e.items);
    std::vector<float>().swap(e.reals);
    WideString().swap(e.mask);
    e.table.reset();
    st->popups[static_cast<std::size_t>(i)].reset();
  }
}

int qqwgfind(const WidgetState* st, pf::WindowId window) {
  // Entries without a window hold 0, so a search for 0 would otherwise return the first of them.
  if (!window) return -1;
  for (int i = 0; i < st->count; ++i)
    if (st->windows[static_cast<std::size_t>(i)] == window) return i;
  return -1;
}

void qqwgstat(WidgetState* st, int index, int mode) {
  WidgetEntry& e = st->entries[static_cast<std::size_t>(index)];
  const pf::WindowId w = st->windows[static_cast<std::size_t>(index)];
  // The status is recorded even without a window. Mode 2 also shows the window, which brings back
  // a hidden widget as inactive, and mode 3 leaves the enabled state alone.
  if (mode == 1) {
    e.status = 0;
    if (w) pf::enable_window(w, true), pf::show_window(w, true);
  } else if (mode == 2) {
    e.status = 1;
    if (w) pf::enable_window(w, false), pf::show_window(w, true);
  } else if (mode == 3) {
    e.status = 2;
    if (w) pf::show_window(w, false);
  }
}

void qqwgref(PlotContext* ctx, int flag) {
  // An existing state is used directly, which leaves its caption alone; qqwgget is called only to
  // create one.
  if (!ctx) return;
  if (WidgetState* st = ctx->widget_state ? ctx->widget_state : qqwgget("qqwgref"))
    st->by_reference = static_cast<std::uint8_t>(flag == 0 ? 1 : 0);
}

int default_width_pixels(const WidgetState* st) {
  // A width from 0 up counts characters, a negative one is a percentage of the screen: -25 on a
  // screen 1920 pixels wide gives 480. The product is formed in long long so that it can't
  // overflow an int.
  if (st->default_width >= 0) return st->default_width * st->char_width;
  return static_cast<int>(static_cast<long long>(-st->default_width) * st->screen_width / 100);
}

}  // namespace vk

extern "C" int gwggui(void) { return 3; }

// forms.cpp: forms and their layout: wgini opens a form (a main window with
// its menu bar), wgbas makes containers, qqwgpos places every new widget,
// reawgt and wgfin size and show the form, and wgfin runs the modal loop
// until the form ends; doevnt keeps windows alive during a computation.
#include "widget/forms.h"

#include <algorithm>

#include "core/context.h"
#include "device/driver.h"
#include "device/screen.h"
#include "platform/platform.h"
#include "velorc.h"
#include "widget/controls_adapter.h"
#include "widget/table.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;

namespace {

// The face colour of the three window classes that qqwgclass registers.
constexpr std::uint32_t kButtonFace = pf::rgb(240, 240, 240);

// level_main holds the widget id that the program sees, which is the table index plus one, so the
// main of a level with id 5 is entry 4.
int index_of_main(const WidgetState* st, int level) { return st->level_main[level] - 1; }

// The nearest earlier child of parent p before index `before`, or -1.
int previous_child(const WidgetState* st, int p, int before) {
  // The scan includes `before` itself and stops ahead of entry 0. Entry 0 is the outermost main,
  // which wgini makes with parent 0, so it would otherwise be found as its own child.
  for (int j = before; j >= 1; --j)
    if (st->entries[static_cast<std::size_t>(j)].parent == p) return j;
  return -1;
}

// The widget kinds whose box holds a layout cursor and grows as children are placed.
bool is_parent_type(int type) { return type == kWgMain || type == kWgContainer; }

// Writes just the position and leaves the size slots alone. On a screen 1920 wide, a form of 600
// gets x = 660; a form larger than the screen gets a negative position.
void centre_box(const WidgetState* st, std::vector<std::int32_t>& box, int w, int h) {
  box[0] = (st->screen_width - w) / 2;
  box[1] = (st->screen_height - h) / 2;
}

// Sizes a form that was not given its size and moves it to its place
// (wgfin and reawgt before the form is shown).
void size_form(WidgetState* st) {
  WidgetEntry& m = st->entries[static_cast<std::size_t>(index_of_main(st, st->level))];
  // The test of `shown` lets wgfin follow reawgt: the insets below are added to the running size,
  // so a second pass would enlarge the form again.
  if (m.fixed_size || st->shown) return;
  // qqwgpos keeps form_width and form_height as the farthest right and lower edges of the widgets;
  // the inset adds the same border there that the layout left at the left and top.
  st->form_width += st->inset_x;
  st->form_height += st->inset_y;
  // In a scrolled form the main window is a child inside the frame window. It takes the full
  // content size, while the frame keeps the size that wgini gave it.
  if (st->frame_window) {
    pf::move_window(st->main_window, 0, 0, st->form_width, st->form_height, true);
    return;
  }
  int w = st->form_width + 2 * st->frame_width;
  // The window holds the caption and, below it, the menu bar. Where the
  // window layer draws the bar itself (X11, whose window manager draws the
  // caption and frame) its own height counts; headless, the bar is as high
  // as a caption.
  const int bar = st->menu_bar && st->menu_height > 0 ? st->menu_height : st->caption_height;
  // With a content height of 200, a frame of 4, a caption of 20 and a bar of 22 the window is 200
  // + 8 + 20 + 22 = 250 high.
  int h = st->form_height + 2 * st->frame_height + st->caption_height + bar;
  // wgini centred the form with a provisional size, so the place is computed again from the final
  // one.
  if (st->centred) centre_box(st, m.box, w, h);
  pf::move_window(st->main_window, m.box[0], m.box[1], w, h, true);
}

// Shows the form once; later calls return at the `shown` test until wgini clears it for a new
// form.
void show_form(WidgetState* st, PlotContext* ctx) {
  if (st->shown) return;
  const pf::WindowId w = st->frame_window ? st->frame_window : st->main_window;
  const bool draw = st->has_draw != 0;
  // has_draw stays 0 while the window is shown and invalidated, and comes back after qqwupdat has
  // run. Without a context the update is skipped but the flag is still restored.
  st->has_draw = 0;
  pf::show_window(w, true);
  pf::invalidate(w);
  if (draw) {
    if (ctx) qqwupdat(ctx);
    st->has_draw = 1;
  }
  st->shown = 1;
}

}  // namespace

void qqwgclass(WidgetState* st) {
  // One registered class stands for all three, which are registered together.
  if (!pf::class_registered("MainWidget")) {
    pf::register_class({"MainWidget", qqwgproc, kButtonFace, pf::kCursorArrow});
    pf::register_class({"DrawWidget", qqwproc, kButtonFace, pf::kCursorArrow});
    pf::register_class({"TableWidget", qqwgproc, kButtonFace, pf::kCursorArrow});
    // The flag is taken at registration, so a bitmap loaded after the classes exist does not
    // change it, and paint_back_bitmap goes by this flag.
    st->back_in_classes = st->has_back_bitmap;
  }
  // Everything below is done once for a state; later forms reuse the stored sizes.
  if (st->metrics_read) return;
  const pf::Metrics m = pf::metrics();
  st->screen_width = m.screen_width;
  st->screen_height = m.screen_height;
  st->frame_width = m.frame_width;
  st->frame_height = m.frame_height;
  st->caption_height = m.caption_height;
  st->menu_height = m.menu_height;
  if (!st->title_set) st->title.clear();
  if (st->font_mode == 0) font_metrics(nullptr, &st->char_width, &st->char_height);
  // This must precede the insets, which are taken from the pixel spacings it sets.
  widget_spacings(st);
  st->inset_y = st->vspace;
  st->inset_x = static_cast<std::int16_t>(st->hspace / 2);
  st->metrics_read = true;
}

// The newest widget must already be counted. In a parent's box, slots 0 and 1 are the origin, 2
// and 3 the width and height, 4 and 5 the cursor where the next child goes. Positions are in the
// main window's pixels, since containers have no window of their own.
int qqwgpos(WidgetState* st, int p, int* x, int* y, int* w, int* h) {
  WidgetEntry& parent = st->entries[static_cast<std::size_t>(p)];
  std::vector<std::int32_t>& P = parent.box;
  const int* mg = st->margins;  // left, top, right, bottom
  if (parent.layout == kLayoutForm) {
    *x = st->next_x;
    *y = st->next_y;
    if (parent.type == kWgContainer) *x += P[0], *y += P[1];
    *w = st->next_width;
    *h = st->next_height;
  } else {
    // The newest widget is entry count - 1, so the search for an earlier sibling starts one before
    // it.
    const int j = previous_child(st, p, st->count - 2);
    // A container's final size is unknown when it is made, so the cursor moves past it here, when
    // the next sibling arrives. A column of two widgets 20 high with a spacing of 5 has grown to
    // 50, and the cursor moves on by that.
    if (j >= 0 && is_parent_type(st->entries[static_cast<std::size_t>(j)].type)) {
      const std::vector<std::int32_t>& B = st->entries[static_cast<std::size_t>(j)].box;
      if (parent.layout == kLayoutVert) P[5] += B[3];
      else P[4] += B[2];
    }
    *x = P[4];
    *y = P[5];
    // In a column the widget takes the parent's width and its own height moves the cursor: from
    // 10, with a height of 20, a spacing of 6 and no margins, to 36.
    if (parent.layout == kLayoutVert) {
      P[5] += st->vspace + mg[3] + mg[1] + *h;
      *w = P[2];
    } else {
      *w = default_width_pixels(st);
      P[4] += st->hspace + mg[2] + mg[0] + *w;
      // The parent field of a main is no table index when the form is scrolled: wgini stores the
      // frame window there. So the step up to the grandparent is taken for containers alone.
      if (parent.type != kWgMain) {
        WidgetEntry& grand = st->entries[static_cast<std::size_t>(parent.parent)];
        // A row does not grow its own height slot, so its height reaches the enclosing column
        // here. The maximum makes the tallest widget of the row decide where the column goes on.
        if (grand.layout == kLayoutVert)
          grand.box[5] = std::max(grand.box[5], *y + *h + st->vspace + mg[1] + mg[3]);
      }
    }
  }
  *x += mg[0];
  *y += mg[1];
  // size_form turns these farthest edges into the window size, so each placed widget has to pass
  // here.
  st->form_width = std::max(st->form_width, *x + mg[2] + *w);
  st->form_height = std::max(st->form_height, *y + mg[3] + *h);
  // A parent of given size is not enlarged by its children. Otherwise a column adds up heights, a
  // row adds up widths, and a free layout keeps the farthest edge.
  if (!parent.fixed_size) {
    if (parent.layout == kLayoutVert) P[3] += st->vspace + *h;
    else if (parent.layout == kLayoutHori) P[2] += st->hspace + *w;
    else {
      P[3] = std::max(P[3], st->vspace + st->next_height + st->next_y);
      P[2] = std::max(P[2], st->hspace + st->next_width + st->next_x);
    }
  }
  return 0;
}

// Handles what is waiting and returns without blocking, unlike the loop in wgfin.
void dispatch_pending() {
  pf::gather_input();
  if (!pf::input_pending()) return;
  pf::Message m{};
  while (pf::peek_message(&m, true)) {
    if (m.code == pf::kMsgQuit) {
      // The quit belongs to the loop of a form: it stays for that loop.
      if (m.wparam != pf::kQuitNothingPending) pf::post_quit(static_cast<int>(m.wparam));
      // Leaving the loop is needed after the quit was posted again, or the next peek would fetch
      // the same quit without end.
      break;
    }
    pf::dispatch_message(m);
  }
}

// Must run while the windows still exist, so wgfin calls it before it destroys the form. Fields
// whose window is gone keep the text they had.
void qqwgread(WidgetState* st) {
  for (int i = 0; i < st->count; ++i) {
    WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
    const pf::WindowId w = st->windows[static_cast<std::size_t>(i)];
    // A file field counts as a text field when the entry before it has extra equal to 1; the index
    // test protects entry 0, which has no predecessor.
    const bool field = e.type == kWgText || e.type == kWgLabelledText || e.type == kWgDialogText ||
                       (e.type == kWgFileField && i > 0 && st->entries[static_cast<std::size_t>(i - 1)].extra == 1);
    if (field && w && pf::is_window(w)) e.text = control_text(w, kTextLimit);
    if (e.type == kWgTable) read_table_cells(st, i);
  }
}

}  // namespace vk

using namespace vk;

extern "C" {

// Opens a form and returns its id, the table index plus one, or -1 after an error. The window gets
// a provisional size here, which size_form replaces unless the program gave one.
int wgini(const char* clay) {
  WidgetState* st = qqwgget("wgini");
  if (!st) return -1;
  if (qqwggrow(st, 1) != 0) return -1;
  const int k = qqwgkey("VERT+HORI+FORM", 3, clay, "wgini");
  if (k == 0) return -1;
  // An open form that has not ended means this call comes from inside it, so the new form is
  // nested one level deeper.
  if (st->form_open && !st->form_done) {
    if (st->level >= kMostLevels) {
      qqwgerr("Too many nested widgets", "wgini");
      return -1;
    }
    // wgfin recorded where the outer form's entries end. Whatever lies beyond belongs to an
    // earlier nested form and is dropped before the new one takes its place.
    qqwgdel(st, st->level_end[st->level]);
    st->count = st->level_end[st->level];
    st->level += 1;
  } else {
    // The entries of an ended form stay in the table until this point, so they outlive wgfin.
    if (st->form_done) {
      qqwgdel(st, 0);
      st->count = 0;
      st->form_done = 0;
    }
    st->level = 1;
  }
  const int i = st->count;
  const int outer_main = st->level > 1 ? index_of_main(st, st->level - 1) : -1;
  // Saved before both are set to zero below; the nested form's default place is computed from
  // them.
  const int outer_width = st->form_width, outer_height = st->form_height;
  qqwgnew(st, 0, kWgMain);
  WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
  e.extra = st->close_opt;
  e.colour_flags = static_cast<std::uint8_t>(st->colour_set[0] ? 1 : 0);
  static constexpr std::uint8_t kLayout[] = {kLayoutVert, kLayoutHori, kLayoutForm};
  e.layout = kLayout[k - 1];
  st->level_main[st->level] = i + 1;
  st->level_width[st->level] = st->level_height[st->level] = 0;
  // The screen sizes and insets used below are set here on the first call, so this has to come
  // first.
  qqwgclass(st);
  st->count += 1;
  st->form_open = 1;
  st->has_draw = 0;
  st->level_has_help[st->level] = st->has_help_text;
  st->level_help[st->level] = st->help_text;
  st->level_title[st->level] = st->title;

  e.box.assign(6, 0);
  if (st->pos_set) {
    e.box[0] = st->next_x;
    e.box[1] = st->next_y;
  } else if (outer_main >= 0) {
    const std::vector<std::int32_t>& O = st->entries[static_cast<std::size_t>(outer_main)].box;
    // A nested form lies towards the lower right of the outer one: an outer form at 100, 100 with
    // content of 400 by 300 puts it at 400, 300.
    e.box[0] = O[0] + 3 * outer_width / 4;
    e.box[1] = O[1] + 2 * outer_height / 3;
  }
  // For a scrolled form a given size is that of the frame, so the content inside is still free to
  // grow.
  if (st->size_set && !st->main_scroll) {
    e.box[2] = st->next_width;
    e.box[3] = st->next_height;
    e.fixed_size = 1;
  } else {
    e.box[2] = default_width_pixels(st);
    e.box[3] = st->char_height;
    e.fixed_size = 0;
  }
  if (e.layout != kLayoutForm) {
    e.box[4] = st->inset_x;
    e.box[5] = st->inset_y;
  }
  st->form_width = st->form_height = 0;

  st->menu_bar = controls::create_menu();
  if (st->menu_ok || st->menu_quit) {
    const controls::MenuPtr exit_menu = controls::create_menu();
    if (st->menu_ok) menu_append(exit_menu, u"&OK", kMenuOk);
    if (st->menu_quit) menu_append(exit_menu, u"&Quit", kMenuQuit);
    menu_append_popup(st->menu_bar, u"&Exit", exit_menu);
  }
  if (st->menu_help) menu_append(st->menu_bar, u"&Help", kMenuHelp);
  st->shown = 0;

  int ww = e.box[2], wh = e.box[3];
  if (st->main_scroll) {
    ww = st->size_set ? st->next_width : 2 * st->screen_width / 3;
    wh = st->size_set ? st->next_height : 2 * st->screen_height / 3;
  }
  st->centred = st->centre_opt == 1;
  if (st->centred) centre_box(st, e.box, ww, wh);
  const std::string title = to_utf8(st->title);
  st->frame_window = 0;
  if (!st->main_scroll) {
    st->main_window = pf::create_window("MainWidget", title.c_str(), pf::kStyleOverlapped, e.box[0], e.box[1], ww,
                                        wh, 0, nullptr);
    controls::set_window_menu(st->main_window, st->menu_bar);
  } else {
    st->frame_window = pf::create_window("MainWidget", title.c_str(), pf::kStyleOverlapped, e.box[0], e.box[1], ww,
                                         wh, 0, nullptr);
    controls::set_window_menu(st->frame_window, st->menu_bar);
    pf::set_scroll_range(st->frame_window, 0, 0, 100);
    pf::set_scroll_range(st->frame_window, 1, 0, 100);
    // The main's parent field keeps the frame window. wgfin reads it to restore the frame when a
    // nested form ends, and zero there means a form without scrolling.
    e.parent = static_cast<std::int32_t>(st->frame_window);
    st->main_window = pf::create_window("MainWidget", "", pf::kStyleChild | pf::kStyleVisible, 0, 0, e.box[2],
                                        e.box[3], st->frame_window, nullptr);
    pf::show_window(st->frame_window, true);
  }
  st->windows[static_cast<std::size_t>(i)] = st->main_window;
  // From here on the box width is what a widget in a column gets. With a width of 500, an inset of
  // 5 and a frame of 3 it is 500 - 16 = 484. The windows were made before this, so they keep the
  // full width.
  if (st->size_set) e.box[2] = st->next_width - 2 * (st->inset_x + st->frame_width);
  return st->count;
}

// Makes a layout container without a window and returns its id, or -1. Its children are placed by
// qqwgpos through the box filled in here.
int wgbas(int ip, const char* clay) {
  WidgetState* st = qqwgget("wgbas");
  if (!st) return -1;
  const int p = ip - 1;
  if (qqwgpar(st, p) != 0 || qqwggrow(st, 1) != 0) return -1;
  const int k = qqwgkey("VERT+HORI+FORM", 3, clay, "wgbas");
  if (k == 0) return -1;
  const int i = st->count;
  qqwgnew(st, p, kWgContainer);
  WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
  e.colour_flags = 0;
  static constexpr std::uint8_t kLayout[] = {kLayoutVert, kLayoutHori, kLayoutForm};
  e.layout = kLayout[k - 1];
  e.box.assign(6, 0);
  WidgetEntry& parent = st->entries[static_cast<std::size_t>(p)];
  std::vector<std::int32_t>& P = parent.box;
  if (parent.layout == kLayoutForm) {
    e.box[0] = st->next_x;
    e.box[1] = st->next_y;
    // Positions in a free layout are relative to the container, so its origin is added to get main
    // window pixels.
    if (parent.type == kWgContainer) e.box[0] += P[0], e.box[1] += P[1];
    e.box[2] = st->next_width;
    e.box[3] = st->next_height;
    e.box[4] = e.box[0];
    e.box[5] = e.box[1];
    e.fixed_size = 1;
  } else {
    // The container is not counted yet, so its index is `i` and the search starts at the entry
    // before.
    const int j = previous_child(st, p, i - 1);
    if (j >= 0 && is_parent_type(st->entries[static_cast<std::size_t>(j)].type)) {
      const std::vector<std::int32_t>& B = st->entries[static_cast<std::size_t>(j)].box;
      if (parent.layout == kLayoutVert) P[5] += B[3] + st->vspace;
      else P[4] += B[2] + st->hspace;
    }
    // The container begins at the parent's cursor, and its own cursor starts at the same point.
    e.box[0] = e.box[4] = P[4];
    e.box[1] = e.box[5] = P[5];
    e.box[2] = default_width_pixels(st);
    // The height starts at zero because qqwgpos adds each child of a column to it.
    e.box[3] = 0;
    e.fixed_size = 0;
  }
  st->count += 1;
  return st->count;
}

// Shows the form ahead of wgfin, which then finds it shown and goes straight to its loop.
void reawgt(void) {
  WidgetState* st = qqwgget("reawgt");
  if (!st || qqwgbtw(st) != 0) return;
  size_form(st);
  show_form(st, qqcurctx());
}

void wgfin(void) {
  WidgetState* st = qqwgget("wgfin");
  if (!st) return;
  if (!st->form_open || st->form_done) {
    qqwgerr("No call to wgini before", "wgfin");
    return;
  }
  PlotContext* ctx = qqcurctx();
  // A form opened by a callback during the loop starts its entries here, so the mark must be set
  // before messages are dispatched.
  st->level_end[st->level] = st->count;
  size_form(st);
  show_form(st, ctx);
  // Position and size settings were meant for this form; cleared now, they do not reach a form
  // opened from its callbacks.
  st->pos_set = st->size_set = 0;

  const int main_index = index_of_main(st, st->level);
  const pf::WindowId form_window = st->main_window;
  // Kept in a local, because a nested form changes the window fields of the state while the loop
  // runs.
  const pf::WindowId outer_window = st->frame_window ? st->frame_window : st->main_window;
  pf::Message m{};
  bool ended = false;
  while (pf::get_message(&m)) pf::dispatch_message(m);
  // `ended` is false for one case: the loop stopped because no message can come any more, not
  // because something quit the form.
  ended = !(m.code == pf::kMsgQuit && m.wparam == pf::kQuitNothingPending);
  if (!ended && pf::is_window(outer_window)) {
    // Headless, the events given to the form have all been delivered: the
    // form ends as with OK, its texts read back.
    qqwgread(st);
    st->close_quits = 0;
    st->destroy_main = 1;
  }
  if (st->destroy_main) {
    if (pf::is_window(outer_window)) pf::destroy_window(outer_window);
    st->destroy_main = 0;
  }
  (void)form_window;
  (void)main_index;

  st->level = std::max(st->level - 1, 0);
  st->close_quits = 1;
  st->pos_set = st->size_set = st->margins_set = 0;
  st->focus_index = 0;
  if (st->level == 0) st->form_done = 1;
  // The level is already lowered, so this is the end of the outer form's entries, and just the
  // entries of the ended form lose their colour flag.
  const int from = st->level == 0 ? 0 : st->level_end[st->level];
  if (st->colour_set[0])
    for (int i = from; i < st->count; ++i) st->entries[static_cast<std::size_t>(i)].colour_flags = 0;
  // A chosen font lasts through nested forms and is dropped when the outermost one ends.
  if (st->font_mode != 0 && st->level == 0) {
    st->fonts.clear();
    st->font_names.clear();
    st->font_sizes.clear();
    st->font.reset();
    // The character size is measured again here because qqwgclass does so on its first run alone.
    if (st->font_mode == 1) font_metrics(nullptr, &st->char_width, &st->char_height);
    st->font_mode = 0;
  }
  if (st->level >= 1) {
    // The nearest main below the mark is the outer form, and its windows become the current ones
    // again for the callback that opened the nested form.
    for (int i = st->level_end[st->level] - 1; i >= 0; --i) {
      const WidgetEntry& e = st->entries[static_cast<std::size_t>(i)];
      if (e.type != kWgMain) continue;
      st->main_window = st->windows[static_cast<std::size_t>(i)];
      if (e.parent != 0) {
        st->frame_window = static_cast<pf::WindowId>(e.parent);
        st->main_scroll = 1;
      } else {
        st->frame_window = 0;
      }
      break;
    }
  }
}

// Returns at once when there is neither a running or open form nor a screen device. The device is
// asked for its abilities from level 1 on.
void doevnt(void) {
  PlotContext* ctx = qqgetctx(0, 3, "doevnt");
  if (!ctx) return;
  const WidgetState* st = ctx->widget_state;
  const bool form = st && st->form_open && !st->form_done;
  const bool screen = ctx->level >= 1 && (device_caps(ctx->device_number) & kCapScreen);
  if (!form && !screen) return;
  dispatch_pending();
}

}  // extern "C"

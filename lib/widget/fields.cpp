// fields.cpp: the value widgets: labelled text fields (wgltxt), scrolled
// texts (wgstxt), scales (wgscl), progress bars (wgpbar, painted by the
// toolkit through qqwgpbar) and file widgets (wgfil); and what the window
// procedure does with them: a scale's scroll requests and the file entry of
// the "File" menu.
#include "widget/fields.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/strutil.h"
#include "velorc.h"
#include "widget/controls_adapter.h"
#include "widget/creators.h"
#include "widget/file_dialog.h"
#include "widget/forms.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;
using namespace creators;

namespace {

// A progress bar's values in `reals`.
enum BarValue : std::size_t { kBarMin, kBarMax, kBarStep, kBarValue, kBarX, kBarY, kBarWidth, kBarHeight };
// Its flag word (box[0]) and colours (box[1..3]).
enum BarFlag : int { kBarSmooth = 1, kBarVertical = 2, kBarLabel = 4, kBarBack = 8, kBarFrame = 16 };
constexpr int kMostBlocks = 1000;  // beyond this a bar is blocks of single pixels anyway

// The characters of a title without its trailing blanks.
std::size_t trimmed_length(const char* text) {
  // A null title counts as empty, and blanks alone count as no title, so wgscl gives such a scale
  // no title line.
  std::size_t n = text ? std::char_traits<char>::length(text) : 0;
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// A static text of the toolkit's own making (labels of scales and bars).
pf::WindowId make_label(WidgetState* st, int index, const WideString& text, std::uint32_t align, const Place& at) {
  // The control id is the widget number, index + 1. Only the window goes into the table here, so a
  // caller that wants a size recorded for the label sets the entry's width and height itself.
  const pf::WindowId w = create_control(ct::kClassStatic, text, align, at.x, at.y, at.w, at.h, st->main_window,
                                        index + 1);
  st->windows[static_cast<std::size_t>(index)] = w;
  if (w && st->font_mode == 1) set_control_font(w, st->font);
  return w;
}

// The scroll steps of a new scale.
int scale_steps(const WidgetState* st, float xmin, float xmax) {
  // Written as a negated comparison so that a NaN step takes the default of 100 too, along with
  // zero and negative ones.
  if (!(st->scale_step > 0.0f)) return 100;
  // The absolute value allows scales that run downwards (xmin above xmax). A range of 0 to 10 with
  // step 0.5 gives 20 scroll steps.
  const double s = std::round(std::fabs(static_cast<double>(xmax) - xmin) / st->scale_step);
  if (s > 10000.0 || !std::isfinite(s)) {
    qqwgerr("Too small step size", "wgscl");
    return 100;
  }
  // A step more than twice as wide as the range rounds to 0 steps; at least one is kept so that
  // the bar can still move from end to end.
  return std::max(1, static_cast<int>(s));
}

// The bar position of a scale value: 0 at the left or at the top.
int scale_position(int type, float value, float xmin, float xmax, int range, bool rounded) {
  // A vertical scale has its maximum at the top, so its distance is measured from xmax. On a scale
  // of 0 to 10 with 100 steps, the value 2.5 is position 25 when horizontal and 75 when vertical.
  // The limits must differ, which wgscl checks before it calls this.
  const double t = type == kWgScaleH ? (static_cast<double>(value) - xmin) / (static_cast<double>(xmax) - xmin)
                                     : (static_cast<double>(xmax) - value) / (static_cast<double>(xmax) - xmin);
  const double p = t * range;
  return std::clamp(static_cast<int>(rounded ? std::round(p) : std::trunc(p)), 0, range);
}

// The text of a value with `decimals` decimals, in the widget's coding.
WideString value_text(const WidgetState* st, int coding, float value, int decimals) {
  char buffer[41];
  qqfltstr(value, decimals, buffer, sizeof buffer, 0);
  // A text that cannot be converted becomes an empty label; the widget itself is kept.
  return qqwgwide(coding, buffer, st).value_or(WideString());
}

// The index of the main widget whose window a widget lies in.
int owning_main(const WidgetState* st, int index) {
  // Ownership follows from table order: the nearest main widget at or before the index is the
  // owner. The result is -1 when there is none.
  for (int j = index; j >= 0; --j)
    if (st->entries[static_cast<std::size_t>(j)].type == kWgMain) return j;
  return -1;
}

// How far a progress bar is filled, 0 to 1, and the percentage it shows.
double bar_fraction(const WidgetEntry& e) {
  // wgpbar accepts only a minimum below the maximum, so the divisor is positive. With limits 0 and
  // 50, the value 20 gives 0.4, shown as 40 %. A value outside the limits shows as an empty or a
  // full bar.
  const double r = (static_cast<double>(e.reals[kBarValue]) - e.reals[kBarMin]) /
                   (static_cast<double>(e.reals[kBarMax]) - e.reals[kBarMin]);
  return std::clamp(r, 0.0, 1.0);
}
int bar_percent(const WidgetEntry& e) { return static_cast<int>(std::lround(100.0 * bar_fraction(e))); }

// Paints from back to front: background, frame, filled part and then the percentage, so that a
// horizontal bar's text lies over its filling. All geometry comes from the values wgpbar stored,
// because the bar has no window of its own.
void paint_bar(const WidgetState* st, const WidgetEntry& e, int index, const pf::PaintTarget& t) {
  const int flags = e.box[0];
  const int x = static_cast<int>(e.reals[kBarX]), y = static_cast<int>(e.reals[kBarY]);
  const int w = static_cast<int>(e.reals[kBarWidth]), h = static_cast<int>(e.reals[kBarHeight]);
  const bool vertical = (flags & kBarVertical) != 0;
  // With a side of two pixels or less, nothing is left inside the one-pixel border.
  if (w <= 2 || h <= 2) return;
  if (flags & kBarBack) ct::paint_fill(t, {x, y, x + w, y + h}, static_cast<std::uint32_t>(e.box[1]));
  if (flags & kBarFrame) {
    constexpr std::uint32_t kBlack = 0;
    ct::paint_fill(t, {x, y, x + w, y + 1}, kBlack);
    ct::paint_fill(t, {x, y + h - 1, x + w, y + h}, kBlack);
    ct::paint_fill(t, {x, y, x + 1, y + h}, kBlack);
    ct::paint_fill(t, {x + w - 1, y, x + w, y + h}, kBlack);
  }
  // The part from the minimum to the value, one pixel inside the frame.
  const int length = vertical ? h : w;
  // The border pixel at each end is left out even when no frame is drawn. A bar 102 pixels long
  // has 100 to fill, so a fraction of 0.4 fills 40.
  const int inner = length - 2;
  const int filled = static_cast<int>(std::lround(inner * bar_fraction(e)));
  const std::uint32_t bar = static_cast<std::uint32_t>(e.box[3]);
  // A run [from, to) along the bar, counted from its left or bottom end.
  auto run = [&](int from, int to) {
    if (to <= from) return;
    // The vertical case turns the run around, since y grows downwards. With y = 0 and h = 102, the
    // run 0 to 40 covers the rows from 61 up to, but not including, 101.
    if (vertical) ct::paint_fill(t, {x + 1, y + h - 1 - to, x + w - 1, y + h - 1 - from}, bar);
    else ct::paint_fill(t, {x + 1 + from, y + 1, x + 1 + to, y + h - 1}, bar);
  };
  if (flags & kBarSmooth) {
    run(0, filled);
  } else {
    // One block stands for one step of the value range. A step as large as the whole range gives
    // 1, which the clamp raises to 2 blocks; clamping while still in double also keeps a huge
    // quotient from overflowing the int.
    const double steps = std::round((static_cast<double>(e.reals[kBarMax]) - e.reals[kBarMin]) / e.reals[kBarStep]);
    const int n = static_cast<int>(std::clamp(steps, 2.0, static_cast<double>(kMostBlocks)));
    // The block pitch is rounded up so that n blocks reach the end of the bar. A length of 104 and
    // 10 steps give (100 + 9) / 10 = 10 pixels.
    const int block = std::max(1, (length - 4 + n - 1) / n);
    // Each block is painted two pixels shorter than its pitch to leave a gap, but at least one
    // pixel long. With pitch 10 and 51 pixels filled, the runs are 0-8, 10-18 and so on up to
    // 40-48, and then 50-51, cut off at the filled length.
    for (int k = 0; k < n && k * block < filled; ++k) run(k * block, std::min(k * block + std::max(1, block - 2), filled));
  }
  if (!(flags & kBarLabel)) return;
  const std::string label = std::to_string(bar_percent(e)) + " %";
  if (vertical) {
    // The label window made before the bar.
    const pf::WindowId w = index > 0 ? window_of(st, index - 1) : 0;
    // The text is written only when it differs, so that repainting an unchanged bar leaves the
    // label window alone.
    if (w && to_utf8(control_text(w, 16)) != label) set_control_text(w, from_utf8(label));
  } else {
    ct::paint_text(t, {x, y, x + w, y + h}, label, st->font.get(), static_cast<std::uint32_t>(e.box[2]),
                   ct::kAlignCenter);
  }
}

}  // namespace

// Paints one bar, or with a negative index all bars that lie in the given window. Nothing is
// painted when the window is null or painting cannot begin.
void qqwgpbar(WidgetState* st, int index, pf::WindowId window) {
  pf::PaintTarget t;
  if (!window || !pf::begin_paint(window, &t, false)) return;
  for (int i = index < 0 ? 0 : index; i < (index < 0 ? st->count : index + 1); ++i) {
    const WidgetEntry& e = entry(st, i);
    // Entries with status 2 are passed over. The size checks protect the fixed positions paint_bar
    // reads: eight values in reals and four in box.
    if (e.type != kWgProgress || e.status == 2 || e.reals.size() < 8 || e.box.size() < 4) continue;
    // The table can hold several main widgets, so a bar is painted only into the window of its
    // own.
    const int m = owning_main(st, i);
    if (m < 0 || window_of(st, m) != window) continue;
    paint_bar(st, e, i, t);
  }
  pf::end_paint(window);
}

void repaint_progress_bar(WidgetState* st, int index) {
  const int m = owning_main(st, index);
  if (m < 0) return;
  qqwgpbar(st, index, window_of(st, m));
}

// Turns a scroll request into a new scale value: the bar's present position and range give the
// target step, the step gives the value, and then the bar and the value label are brought into
// line. Last, the scroll option decides whether qqwgcall runs.
void scale_scrolled(WidgetState* st, int index, int code, int position) {
  WidgetEntry& e = entry(st, index);
  const pf::WindowId bar = window_of(st, index);
  if (!bar || e.reals.size() < 3) return;
  const bool horizontal = e.type == kWgScaleH;
  int lo = 0, range = 0;
  pf::send_message(bar, ct::kSbmGetRange, reinterpret_cast<pf::WParam>(&lo), reinterpret_cast<pf::LParam>(&range));
  // The end of scrolling brings no new position; it matters only for the callback decision below.
  if (code != pf::kScrollEnd) {
    const int current = static_cast<int>(pf::send_message(bar, ct::kSbmGetPos, 0, 0));
    const int p = scroll_target(code, position, current, range);
    // A negative target leaves everything as it is and skips the callback as well.
    if (p < 0) return;
    const float xmin = e.reals[1], xmax = e.reals[2];
    // The inverse of scale_position: of 100 steps on a scale of 0 to 10, position 25 is the value
    // 2.5 when horizontal and 7.5 when vertical. An empty range counts as position 0 instead of
    // dividing by zero.
    const double t = range > 0 ? static_cast<double>(p) / range : 0.0;
    const float value = horizontal ? static_cast<float>(xmin + (static_cast<double>(xmax) - xmin) * t)
                                   : static_cast<float>(xmax + (static_cast<double>(xmin) - xmax) * t);
    e.reals[0] = value;
    pf::send_message(bar, ct::kSbmSetPos, p, 0);
    // wgscl enters the value label directly after the scale, hence index + 1. Status 2 marks a
    // label it created hidden, which is not updated. The coding and decimals are those kept in the
    // scale's own entry, not the current settings.
    if (index + 1 < st->count && entry(st, index + 1).status != 2)
      if (const pf::WindowId label = window_of(st, index + 1))
        set_control_text(label, value_text(st, e.coding, value, static_cast<int>(e.extra)));
  }
  // For a horizontal scale, option 0 calls for all requests except thumb tracking, option 1 for
  // all of them, and option 2 only at the end of scrolling. A vertical scale does not call at the
  // end of scrolling: option 0 leaves out thumb tracking too, while the other options call for all
  // remaining requests.
  const int option = st->scroll_opt;  // BUTT, TRAC, END
  bool call = false;
  if (horizontal)
    call = option == 1 || (option == 0 && code != pf::kScrollThumbTrack) || (option == 2 && code == pf::kScrollEnd);
  else
    call = code != pf::kScrollEnd && !(option == 0 && code == pf::kScrollThumbTrack);
  if (call) qqwgcall(st, index);
}

// Runs when the menu entry at `index` is picked. The widget's name and mask are in the entry after
// it, which wgfil adds straight after the menu entry, and the callback goes to that second entry.
void file_entry_chosen(WidgetState* st, int index, pf::WindowId window) {
  const int field = index + 1;
  if (field >= st->count || entry(st, field).type != kWgFileField) return;
  WidgetEntry& f = entry(st, field);
  const bool has_field = entry(st, index).extra == 1;
  const pf::WindowId edit = window_of(st, field);
  // What the user has typed into the field is fetched first, so the file dialog starts from the
  // visible name.
  if (has_field && edit && pf::is_window(edit)) f.text = control_text(edit, kTextLimit);
  // The dialog works on a copy, so a cancelled choice or a name that is too long does not replace
  // the stored one.
  WideString name = f.text;
  st->file_request = FileRequest{file_filter(f.mask, st->mask_opt == 1), {}};
  if (qqwgfdlg(st, &name, pf::top_level(window)) != 1) return;
  if (name.size() > kTextLimit) {
    qqwgerr("File name is too long", "wgfil");
    return;
  }
  f.text = std::move(name);
  if (has_field && edit) {
    // The flag is raised only while the program itself writes the field, which sets this change
    // apart from typing.
    st->setting_text = 1;
    set_control_text(edit, f.text);
    st->setting_text = 0;
  }
  qqwgcall(st, field);
}

}  // namespace vk

using namespace vk;
using namespace vk::creators;

extern "C" {

// Makes two entries, the label and then the field, that share one row of the layout. The returned
// number is the field's; the label's is one less.
int wgltxt(int ip, const char* clab, const char* cstr, int iper) {
  int p = 0;
  WidgetState* st = begin("wgltxt", ip, 2, &p);
  if (!st) return -1;
  auto label = qqwgwide(st->coding, clab, st);
  if (!label) return -1;
  auto text = qqwgwide(st->coding, cstr, st);
  if (!text) return -1;
  // A text that fails the mask is reported but does not stop the creator: the field is made empty.
  if (qqwgverify(st->verify_mask, *text) != 0) {
    qqwgerr("String does not match verify mask", "wgltxt");
    text->clear();
  }
  if (text->size() > kTextLimit) text->resize(kTextLimit);
  const int l = add_entry(st, p, kWgLabel);
  // Placed while the label is the newest entry, and only once, because the field shares this row.
  const Place at = place(st, p, half_again(st));
  entry(st, l).width = at.w;
  entry(st, l).height = at.h;
  make_label(st, l, *label, ct::kStaticLeft, at);
  const int i = add_entry(st, p, kWgLabelledText);
  WidgetEntry& e = entry(st, i);
  e.extra = st->verify_mask;
  e.text = *text;
  const int percent = std::clamp(iper, 0, 100);
  // The field takes the right-hand part of the row and the label starts at its left edge. With a
  // row of 200 pixels and iper 60, the field is 120 wide and starts 80 pixels in.
  const int fw = at.w * percent / 100;
  make_edit_field(st, i, *text, Place{at.x + at.w - fw, at.y, fw, at.h});
  // The entry records the size of the whole row, not just the field's share.
  e.width = at.w;
  e.height = at.h;
  return i + 1;
}

int wgstxt(int ip, int nsiz, int nmax) {
  int p = 0;
  WidgetState* st = begin("wgstxt", ip, 1, &p);
  if (!st) return -1;
  if (nsiz < 1 || nmax < 1) {
    qqwgerr("Non positive paramter", "wgstxt");
    return -1;
  }
  const int i = add_entry(st, p, kWgScrolledText);
  entry(st, i).data = 0;
  entry(st, i).extra = nmax;
  // Room for nsiz lines and two more character heights: 10 lines at a height of 16 give 192
  // pixels. The sum is made in 64 bits and capped, so that a very large nsiz cannot overflow.
  const long long h = (static_cast<long long>(nsiz) + 2) * st->char_height;
  const Place at = place(st, p, static_cast<int>(std::min<long long>(h, 0x7FFF)));
  const std::uint32_t style =
      ct::kListNoSelection | ct::kListNotify | pf::kStyleBorder | pf::kStyleHScroll | pf::kStyleVScroll;
  // The horizontal extent is what gives the list box a width to scroll sideways over.
  if (const pf::WindowId w = make_control(st, i, ct::kClassListBox, u"", style, at))
    pf::send_message(w, ct::kLbSetHorizontalExtent, 1280, 0);
  return i + 1;
}

// Makes three entries in a fixed order: title, scale and value label. All three exist even when
// the title is blank or the value hidden, because scale_scrolled looks for the label right after
// the scale. The returned number is the middle one's.
int wgscl(int ip, const char* cstr, float xmin, float xmax, float xval, int ndez) {
  int p = 0;
  WidgetState* st = begin("wgscl", ip, 3, &p);
  if (!st) return -1;
  // The limits may run downwards but must differ, since scale_position divides by their
  // difference.
  if (!(xmin != xmax) || !std::isfinite(xmin) || !std::isfinite(xmax)) {
    qqwgerr("Bad scaling values", "wgscl");
    return -1;
  }
  // Stated as what must hold and then negated, so a NaN value is refused as well.
  if (!(xval >= std::min(xmin, xmax) && xval <= std::max(xmin, xmax))) {
    qqwgerr("Value out of range", "wgscl");
    return -1;
  }
  auto title = qqwgwide(st->coding, cstr, st);
  if (!title) return -1;
  const int c = st->char_height;
  const int dw = default_width_pixels(st);
  const bool horizontal = st->scale_type == 0;
  const bool titled = trimmed_length(cstr) > 0;
  // With a character height of 16, a horizontal scale is 56 pixels high with a title and 36
  // without. A vertical one is 20 plus two thirds of the default width, whether titled or not.
  const int H = horizontal ? (titled ? 3 * c + c / 2 : 2 * c + c / 4) : c + c / 4 + 2 * dw / 3;
  const int steps = scale_steps(st, xmin, xmax);

  // The layout places the first of the three entries: the one before it
  // tells the layout whether a container came just before.
  const int t = add_entry(st, p, kWgLabel);
  Place at = place(st, p, H);
  const int type = horizontal ? kWgScaleH : kWgScaleV;
  const int i = add_entry(st, p, type);
  if (titled) {
    make_label(st, t, *title, ct::kStaticLeft, Place{at.x, at.y, at.w, c});
    at.y += c / 4 + c;
  }
  WidgetEntry& e = entry(st, i);
  e.reals = {xval, xmin, xmax};
  e.extra = ndez;
  // The bar gets what is left after one and a quarter character heights for the value label and,
  // when horizontal, the same again for the title. With 16-pixel characters, both 56 - 20 - 20 and
  // 36 - 20 leave 16. A vertical scale gives up this space once, for its title.
  int b = at.h - (c / 4 + c);
  if (horizontal && titled) b -= c / 4 + c;
  b = std::max(b, 1);
  const Place bar = horizontal ? Place{at.x, at.y, at.w, b} : Place{at.x, at.y, c, b};
  const pf::WindowId w = create_control(ct::kClassScrollBar, u"", (horizontal ? ct::kBarHorizontal : ct::kBarVertical) |
                                                                      pf::kStyleTabStop,
                                        bar.x, bar.y, bar.w, bar.h, st->main_window, i + 1);
  st->windows[static_cast<std::size_t>(i)] = w;
  e.width = at.w;
  e.height = H;
  if (w) {
    // The bar counts from 0 to the number of steps, whatever the scale's own limits;
    // scale_position and scale_scrolled convert between the two.
    pf::send_message(w, ct::kSbmSetRange, 0, steps);
    pf::send_message(w, ct::kSbmSetPos, scale_position(type, xval, xmin, xmax, steps, true), 0);
  }

  const int v = add_entry(st, p, kWgLabel);
  // The value stands below a horizontal bar, or to the right of a vertical one at half its height.
  const Place label = horizontal ? Place{at.x, at.y + c / 4 + c, at.w, c}
                                 : Place{at.x + c + c / 2, at.y + b / 2 - c / 2, at.w - (c + c / 2), c};
  const bool shown = st->slider_value == 0;
  const pf::WindowId lw = make_label(st, v, shown ? value_text(st, st->coding, xval, ndez) : WideString(),
                                     horizontal ? ct::kStaticCenter : ct::kStaticLeft, label);
  if (!shown) {
    entry(st, v).status = 2;
    entry(st, v).extra = kHiddenValueLabel;
    if (lw) pf::show_window(lw, false);
  }
  return i + 1;
}

int wgpbar(int ip, float xmin, float xmax, float xstp) {
  int p = 0;
  WidgetState* st = begin("wgpbar", ip, 2, &p);
  if (!st) return -1;
  // The negated comparisons also refuse NaN. The last test catches limits that are finite
  // themselves but whose difference overflows a float.
  if (!(xmin < xmax) || !(xstp > 0.0f) || !(xstp <= xmax - xmin) || !std::isfinite(xmax - xmin)) {
    qqwgerr("Bad scaling values", "wgpbar");
    return -1;
  }
  const int c = st->char_height;
  const bool vertical = st->pbar_type == 1;
  const int H = vertical ? 2 * default_width_pixels(st) / 3 + c + c / 4 : static_cast<int>(1.25f * c);
  // A vertical bar's label comes first, without the pending background;
  // the layout places the first entry (see wgscl).
  const bool back = st->colour_set[0];
  if (vertical) st->colour_set[0] = 0;
  const int first = add_entry(st, p, vertical ? kWgLabel : kWgProgress);
  // The background setting comes back before a vertical bar's own entry is added, and before the
  // colours are read below.
  st->colour_set[0] = back;
  const Place at = place(st, p, H);
  const int label = first;
  const int i = vertical ? add_entry(st, p, kWgProgress) : first;
  const int bw = vertical ? static_cast<int>(1.25f * c) : at.w;
  WidgetEntry& e = entry(st, i);
  // The order is that of BarValue. The bar starts at its minimum, and its position and size are
  // kept here for paint_bar.
  e.reals = {xmin, xmax, xstp, xmin, static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(bw),
             static_cast<float>(at.h)};
  const int flags = (st->pbar_smooth ? kBarSmooth : 0) | (vertical ? kBarVertical : 0) |
                    (st->pbar_label ? kBarLabel : 0) | (st->pbar_back ? kBarBack : 0) |
                    (st->pbar_frame ? kBarFrame : 0);
  // Flags and colours are fixed at creation, so later changes of the settings do not alter this
  // bar. A colour that was not set gets its default here.
  e.box = {flags, static_cast<std::int32_t>(st->colour_set[0] ? st->colours[0] : 0xFFFFFFu),
           static_cast<std::int32_t>(st->colour_set[1] ? st->colours[1] : 0u),
           static_cast<std::int32_t>(st->colour_set[4] ? st->colours[4] : 0x00FF00u)};
  e.width = bw;
  e.height = at.h;
  if (vertical) {
    const Place where{at.x + bw + c, at.y + at.h / 2 - c / 2, 10 * st->char_width, c};
    make_label(st, label, u"0 %", ct::kStaticLeft, where);
    entry(st, label).width = where.w;
    entry(st, label).height = where.h;
  }
  // The bar is drawn on the main window's surface, so that window is asked to repaint to make it
  // appear.
  pf::invalidate(st->main_window);
  return i + 1;
}

// Makes two entries: the item in the "File" menu and the field that holds name and mask. The texts
// are converted and their lengths checked first, so a refused call leaves both the table and the
// menu bar as they were.
int wgfil(int ip, const char* clab, const char* cstr, const char* cmask) {
  int p = 0;
  WidgetState* st = begin("wgfil", ip, 2, &p);
  if (!st) return -1;
  auto label = qqwgwide(st->coding, clab, st);
  if (!label) return -1;
  auto name = qqwgwide(st->coding, cstr, st);
  if (!name) return -1;
  auto mask = qqwgwide(st->coding, cmask, st);
  if (!mask) return -1;
  if (name->size() > kTextLimit) {
    qqwgerr("File name is too long", "wgfil");
    return -1;
  }
  if (mask->size() > kFileMaskLimit) {
    qqwgerr("File mask is too long", "wgfil");
    return -1;
  }
  // The "File" popup of this form: the one an earlier file widget of the
  // same form made, else a new one in the menu bar.
  ct::MenuPtr menu;
  // level_main holds a widget number, one more than the index; the outer limit keeps the search
  // from starting below 0.
  const int first = std::max(st->level_main[std::clamp(st->level, 0, kMostLevels)] - 1, 0);
  for (int j = first; j < st->count && !menu; ++j)
    if (entry(st, j).type == kWgFileEntry && entry(st, j).level == st->level) menu = st->popups[static_cast<std::size_t>(j)];
  if (!menu) {
    menu = ct::create_menu();
    menu_insert_popup(st->menu_bar, st->menu_help ? kMenuHelp : -1, u"File", menu);
    ct::redraw_menu_bar(st->frame_window ? st->frame_window : st->main_window);
  }
  const int m = add_entry(st, p, kWgFileEntry);
  entry(st, m).extra = st->file_opt;
  // The entry keeps the popup so that the search above finds it for the form's next file widget.
  st->popups[static_cast<std::size_t>(m)] = menu;
  // The menu item's id is the widget number of the menu entry, not of the field.
  menu_append(menu, *label, m + 1);
  // The name field is placed as the first entry would be (see wgscl).
  Place at;
  // Without a visible field the widget takes no room in the layout.
  if (st->file_opt == 1) at = place(st, p, half_again(st));
  // This must stay the very next entry after the menu entry, as file_entry_chosen reaches it by
  // index + 1.
  const int i = add_entry(st, p, kWgFileField);
  WidgetEntry& e = entry(st, i);
  e.text = *name;
  e.mask = *mask;
  if (st->file_opt == 1) make_edit_field(st, i, *name, at);
  return i + 1;
}

}  // extern "C"

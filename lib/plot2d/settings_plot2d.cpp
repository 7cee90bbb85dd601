// settings_plot2d.cpp: the axis, label, title and curve settings whose
// arguments fit no row shape, the default steps of the axis layer, and the
// title block of title.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "plot2d/plot2d.h"
#include "pen/linestyle.h"
#include "pen/pen.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {

namespace {

// The first three characters of a selector, upper-cased.
void key3(const char* s, char out[4]) {
  // Starting from three blanks makes a short or null selector compare cleanly: "x" gives "X  ",
  // and a null pointer gives all blanks.
  out[0] = out[1] = out[2] = ' ';
  out[3] = 0;
  // The test of s[i] stops at the terminator, so nothing past the end of a short string is read.
  for (int i = 0; i < 3 && s && s[i]; ++i)
    out[i] = qqupper(s[i]);
}

enum class Selector { kAxes, kBars, kPie, kContour };

// Only the first three characters count, in either case, so "bars" and "BAR" select the same
// group. There is no error result: whatever is not BAR, PIE or CON counts as an axis selector.
Selector selector_of(const char* s) {
  char k[4];
  key3(s, k);
  if (std::strcmp(k, "BAR") == 0) return Selector::kBars;
  if (std::strcmp(k, "PIE") == 0) return Selector::kPie;
  if (std::strcmp(k, "CON") == 0) return Selector::kContour;
  return Selector::kAxes;
}

// Calls f with 0, 1 or 2 for each axis whose bit is set in the mask of qqaxsmask. A null string is
// passed on as an empty one.
template <class F>
void each_axis(const char* axes, F f) {
  const int mask = qqaxsmask(axes ? axes : "");
  for (int i = 0; i < 3; ++i)
    if (mask & (1 << i)) f(i);
}

// The order matters: labels stores the position less one as the label kind, so the entries must
// stay in step with the kLabel constants. Keys are padded to four characters, and labels passes
// their number, 17, separately.
constexpr const char* kLabelKinds =
    "NONE+FLOA+EXP +LOG +CLOG+ELOG+MAP +DMAP+LMAP+TIME+HOUR+SECO+MYLA+FEXP+DATE+MAPN+XEXP";

}  // namespace

// Default steps of the axis layer. Step 5: the axis system from the page
// format, the lengths of two axes (reset "AXSL") or of all three, and the
// position.
void qqdefaxislen2(PlotContext* ctx, const SettingRow&) {
  ctx->axis_length[0] = ctx->default_axis_length_x;
  ctx->axis_length[1] = ctx->default_axis_length_y;
}

void qqdefaxislen(PlotContext* ctx, const SettingRow& row) {
  qqdefaxislen2(ctx, row);
  // The third axis has no default of its own and takes the one of y.
  ctx->axis_length[2] = ctx->default_axis_length_y;
}

void qqdefaxispos(PlotContext* ctx, const SettingRow&) {
  // Both values are copied as they are, without the qqyflip that axspos applies to its y argument.
  ctx->axis_pos_x = ctx->default_axis_x;
  ctx->axis_pos_y = ctx->default_axis_y;
}

// Step 10: NaN values are not gaps, unless the mode is -1.
void qqdefnanmode(PlotContext* ctx, const SettingRow&) {
  if (ctx->nan_mode != -1) ctx->nan_mode = 0;
}

// The sides are bottom, right, top and left, with the codes that setgrf stores: 0 NONE, 1 LINE, 2
// TICK, 3 LABE, 4 NAME. By default bottom and left go up to the name, right and top only up to the
// ticks.
void qqdefsides(PlotContext* ctx, const SettingRow&) {
  ctx->side_mode[0] = 4;
  ctx->side_mode[1] = 2;
  ctx->side_mode[2] = 2;
  ctx->side_mode[3] = 4;
}

// The codes are positions in the key lists of labmod, so 0 means the first key, such as DMY or
// ENGL, and the day form 1 means SHOR. The separator is terminated here because labmod replaces
// only its first character.
void qqdefdates(PlotContext* ctx, const SettingRow&) {
  for (int i = 0; i < 3; ++i) {
    ctx->date_order[i] = ctx->date_language[i] = ctx->date_month_form[i] = 0;
    ctx->date_year_form[i] = ctx->date_step[i] = ctx->date_upper[i] = 0;
    ctx->date_day_form[i] = 1;
    ctx->date_separator[i][0] = '-';
    ctx->date_separator[i][1] = 0;
  }
}

void qqdefnames(PlotContext* ctx, const SettingRow&) { std::memset(ctx->axis_name, 0, sizeof ctx->axis_name); }

// Texts and counts go together: mylab warns when a slot still holds text, and it raises the count
// from its old value.
void qqdeflabs(PlotContext* ctx, const SettingRow&) {
  std::memset(ctx->user_labels, 0, sizeof ctx->user_labels);
  std::memset(ctx->user_label_count, 0, sizeof ctx->user_label_count);
}

void qqdeftitle(PlotContext* ctx, const SettingRow&) {
  std::memset(ctx->title_lines, 0, sizeof ctx->title_lines);
  std::memset(ctx->title_underline, 0, sizeof ctx->title_underline);
}

// Only the flags are cleared. The old limits may stay, since setscl writes both limits whenever it
// sets a flag.
void qqdefscl(PlotContext* ctx, const SettingRow&) {
  for (int i = 0; i < 3; ++i) ctx->auto_set[i] = 0;
}

// The decimals of the axis labels as velini gives them (reset "INTA").
void qqdefaxdigits(PlotContext* ctx, const SettingRow&) {
  // The comma joins both assignments into the loop body, so each axis gets one decimal and loses
  // its automatic mode.
  for (int i = 0; i < 3; ++i) ctx->label_digits[i] = 1, ctx->auto_digits[i] = 0;
}

// The decimals of the axis, bar and pie labels (reset "DIGI").
void qqdefdigits(PlotContext* ctx, const SettingRow& row) {
  qqdefaxdigits(ctx, row);
  ctx->bar_label_digits = 1;
  ctx->pie_value_digits = ctx->pie_percent_digits = 1;
}

void qqdefcurve(PlotContext* ctx, const SettingRow&) {
  // The 30 entries repeat after 18: entries 0 to 17 hold 0 to 17, and entries 18 to 29 hold 0 to
  // 11 again.
  for (int i = 0; i < 30; ++i) ctx->cycle_patterns[i] = i % 18;
  ctx->cycle_index = 1;
  ctx->cycle_counter = 1;
  ctx->legend_curve = 1;
  ctx->legend_pending = 1;
  ctx->legend_curve_count = 0;
  // The legend lines that the curves, bars and pies of the last plot
  // recorded are not this plot's.
  for (LegendLine& l : ctx->legend_lines) l = LegendLine{};
  // This flag is raised by legpat, whose lines have just been wiped, so it has to fall with them.
  ctx->legend_line_set = 0;
  ctx->bar_calls = 0;
  ctx->bar_group_index = 0;
  ctx->vector_colour = -1;
  ctx->head_angle = 20;
  ctx->head_length = 0.25f;
  ctx->head_size = 1.0f;
  ctx->vector_scale = 0;
}

}  // namespace vk

using namespace vk;

extern "C" {

void ticks(int n, const char* cax) {
  PlotContext* ctx = qqctxany("ticks");
  if (qqchkrng(ctx, n, 0, 1000) != 0) return;
  each_axis(cax, [&](int i) { ctx->tick_count[i] = n; });
}

void ticlen(int nmaj, int nmin) {
  PlotContext* ctx = qqctxany("ticlen");
  // Both lengths are checked before either is stored, so a bad minor length leaves the major one
  // unchanged too.
  if (qqchkrng(ctx, nmaj, 1, 10000) != 0 || qqchkrng(ctx, nmin, 1, 10000) != 0) return;
  ctx->major_tick = nmaj;
  ctx->minor_tick = nmin;
}

void noline(const char* cax) {
  PlotContext* ctx = qqctxany("noline");
  each_axis(cax, [&](int i) { ctx->line_on[i] = 0; });
}

void name(const char* cstr, const char* cax) {
  PlotContext* ctx = qqctxany("name");
  // A null text empties the name. Longer texts are cut at 132 characters.
  each_axis(cax, [&](int i) { qqstrcpy(ctx->axis_name[i], cstr ? cstr : "", 132); });
}

void namdis(int n, const char* cax) {
  PlotContext* ctx = qqctxany("namdis");
  each_axis(cax, [&](int i) { ctx->name_spacing[i] = n; });
}

// Stores a user label for tick itick, counted from 1, on each selected axis. An earlier text in
// the slot is replaced after a warning.
void mylab(const char* cstr, int itick, const char* cax) {
  PlotContext* ctx = qqctxany("mylab");
  if (qqchkrng(ctx, itick, 1, 100) != 0) return;
  bool warned = false;
  each_axis(cax, [&](int i) {
    char* slot = ctx->user_labels[i][itick - 1];
    // The flag limits the warning to one a call, even if the slot is filled on several axes.
    if (qqtrmlen(slot) > 0 && !warned) {
      qqwarni(ctx, 6, itick);
      warned = true;
    }
    qqstrcpy(slot, cstr ? cstr : "", 32);
    // The count is the highest tick number given so far, not the number of labels: after ticks 3
    // and 7 it is 7, and a later tick 2 leaves it at 7. The sign of the old value is dropped.
    ctx->user_label_count[i] = std::max(std::abs(ctx->user_label_count[i]), itick);
  });
}

void labdis(int n, const char* csel) {
  PlotContext* ctx = qqctxany("labdis");
  // The range applies to the contour distance only; for axes n is stored unchecked.
  if (selector_of(csel) == Selector::kContour) {
    if (qqchkrng(ctx, n, 1, 10000) == 0) ctx->contour_label_distance = static_cast<float>(n);
    return;
  }
  each_axis(csel, [&](int i) { ctx->label_spacing[i] = n; });
}

// Uses key3 directly because DAT and PER, which set the two pie values separately, have no
// Selector of their own. PIE sets both at once.
void labdig(int n, const char* csel) {
  PlotContext* ctx = qqctxany("labdig");
  if (qqchkrng(ctx, n, -2, 100) != 0) return;
  char k[4];
  key3(csel, k);
  if (std::strcmp(k, "BAR") == 0) {
    ctx->bar_label_digits = n;
  } else if (std::strcmp(k, "CON") == 0) {
    ctx->contour_label_digits = n;
  } else if (std::strcmp(k, "PIE") == 0) {
    ctx->pie_value_digits = ctx->pie_percent_digits = n;
  } else if (std::strcmp(k, "DAT") == 0) {
    ctx->pie_value_digits = n;
  } else if (std::strcmp(k, "PER") == 0) {
    ctx->pie_percent_digits = n;
  } else {
    each_axis(csel, [&](int i) {
      // For axes -2 is a switch, not a number of decimals: it turns the automatic mode on and
      // keeps the stored decimals. Another value replaces them and turns the mode off.
      if (n == -2) {
        ctx->auto_digits[i] = 1;
      } else {
        ctx->label_digits[i] = n;
        ctx->auto_digits[i] = 0;
      }
    });
  }
}

void digits(int n, const char* csel) {
  qqctxany("digits");
  labdig(n, csel);
}

void intax(void) {
  if (!qqgetctx(1, 3, "intax")) return;
  // The key "XYZ" matches none of the special selectors of labdig, so the call reaches the axis
  // branch, where -1 also ends the automatic mode.
  labdig(-1, "xyz");
}

// Each selector has its own key list, and the stored code is the position less one. An unknown key
// changes nothing.
void labels(const char* ckey, const char* csel) {
  PlotContext* ctx = qqctxany("labels");
  switch (selector_of(csel)) {
    case Selector::kBars: {
      const int k = qqkeyidx(ctx, "NONE+SECO+FIRS+MAXI+MINI+DELT+POSI", 7, ckey);
      if (k != 0) ctx->bar_label_kind = k - 1;
      return;
    }
    case Selector::kPie: {
      const int k = qqkeyidx(ctx, "NONE+PERC+DATA+BOTH", 4, ckey);
      if (k != 0) ctx->pie_label_kind = k - 1;
      return;
    }
    case Selector::kContour: {
      const int k = qqkeyidx(ctx, "NONE+FLOA+CONL", 3, ckey);
      if (k != 0) ctx->contour_label_kind = k - 1;
      return;
    }
    case Selector::kAxes: break;
  }
  const int k = qqkeyidx(ctx, kLabelKinds, 17, ckey);
  if (k == 0) return;
  const int kind = k - 1;
  // MAP, DMAP and LMAP are neighbours in the list and form a range; MAPN stands near its end and
  // needs its own test.
  const bool map = (kind >= kLabelMap && kind <= kLabelLMap) || kind == kLabelMapN;
  // Kinds without a class of their own, MYLA among them, count as numbers.
  const int cls = kind >= kLabelTime && kind <= kLabelSecond ? kClassTimes
                  : map                                       ? kClassMap
                  : kind == kLabelDate                        ? kClassDates
                                                              : kClassNumbers;
  each_axis(csel, [&](int i) {
    ctx->label_kind[i] = kind;
    ctx->label_class[i] = cls;
    // Both forms are rewritten on every call, so nothing of an earlier kind remains. CLOG sets log
    // form 1 and exponent form 1, ELOG gives 3 and 0, and FLOA gives 2 and 0.
    ctx->log_label_form[i] = (kind == kLabelLog || kind == kLabelCLog) ? 1 : kind == kLabelELog ? 3 : 2;
    ctx->label_exp_form[i] = (kind == kLabelExp || kind == kLabelXExp || kind == kLabelCLog) ? 1 : 0;
  });
}

void labpos(const char* ckey, const char* csel) {
  PlotContext* ctx = qqctxany("labpos");
  switch (selector_of(csel)) {
    case Selector::kBars: {
      // The codes are not positions, hence the table. LEFT and ABOV share 21, RIGH and BELO share
      // 23: the key BELO is the seventh, so kCodes[6] gives 23.
      static constexpr int kCodes[] = {0, 22, 12, 21, 21, 23, 23, 32};
      const int k = qqkeyidx(ctx, "AUTO+INSI+OUTS+LEFT+ABOV+RIGH+BELO+CENT", 8, ckey);
      if (k != 0) ctx->bar_label_pos = kCodes[k - 1];
      return;
    }
    case Selector::kPie: {
      const int k = qqkeyidx(ctx, "INTE+EXTE+ALIG", 3, ckey);
      if (k != 0) ctx->pie_label_pos = k - 1;
      return;
    }
    default: break;
  }
  const int k = qqkeyidx(ctx, "TICK+CENT+SHIF", 3, ckey);
  if (k == 0) return;
  each_axis(csel, [&](int i) { ctx->label_pos[i] = k - 1; });
}

void labtyp(const char* ckey, const char* csel) {
  PlotContext* ctx = qqctxany("labtyp");
  char k3[4];
  key3(csel, k3);
  if (std::strcmp(k3, "PIE") == 0) {
    const int k = qqkeyidx(ctx, "CENT+LEFT+RIGH+TYPS+OUTW+INWA", 6, ckey);
    if (k != 0) ctx->pie_label_justify = k - 1;
    return;
  }
  // Handled before the common key list because polar labels accept HORI only; VERT on the y axis
  // takes the flag back below.
  if (std::strcmp(k3, "POL") == 0) {
    if (qqkeyidx(ctx, "HORI", 1, ckey) != 0) ctx->polar_labels_flat = 1;
    return;
  }
  const int k = qqkeyidx(ctx, "HORI+VERT", 2, ckey);
  if (k == 0) return;
  if (std::strcmp(k3, "CON") == 0) {
    ctx->contour_label_orient = k - 1;
    return;
  }
  each_axis(csel, [&](int i) {
    ctx->label_orient[i] = k - 1;
    // Setting the orientation of the y axis overrides an earlier HORI for POL.
    if (i == 1) ctx->polar_labels_flat = 0;
  });
}

void labclr(int nclr, const char* csel) {
  PlotContext* ctx = qqctxany("labclr");
  if (qqchkrng(ctx, nclr, -1, -2) != 0) return;
  switch (selector_of(csel)) {
    case Selector::kBars: ctx->bar_label_colour = nclr; break;
    case Selector::kPie: ctx->pie_label_colour = nclr; break;
    case Selector::kContour: ctx->contour_label_colour = nclr; break;
    // Axis labels have no colour here, so a selector that names no bar, pie or contour labels only
    // draws a warning.
    case Selector::kAxes: qqwarns(ctx, 2, csel ? csel : ""); break;
  }
}

void labmod(const char* ckey, const char* cmode, const char* cax) {
  PlotContext* ctx = qqctxany("labmod");
  char k[4];
  key3(ckey, k);
  struct Mode {
    const char* key;
    const char* list;
    int count;
    std::int32_t* field;
  };
  // Each row ties a key to its word list, the number of words and the three-element field it sets.
  // The number must be kept equal to the words in the list.
  const Mode modes[] = {
      {"YEA", "FULL+SHOR+NONE", 3, ctx->date_year_form},
      {"DAY", "NAME+SHOR+NONE+FULL+LONG", 5, ctx->date_day_form},
      {"MON", "NAME+SHOR+NONE+FULL+LONG+TINY", 6, ctx->date_month_form},
      {"LAN", "ENGL+GERM+SPAN", 3, ctx->date_language},
      {"FOR", "DMY +DYM +MDY +MYD +YDM +YMD ", 6, ctx->date_order},
      {"CAS", "NONE+UPPE", 2, ctx->date_upper},
      {"STE", "DAYS+MONT+QUAR+HALF+YEAR+DMON+DYEA+QYEA", 8, ctx->date_step},
  };
  if (std::strcmp(k, "SEP") == 0) {
    // The separator is taken literally, without a key list; a null or empty mode gives a blank.
    const char c = (cmode && cmode[0]) ? cmode[0] : ' ';
    each_axis(cax, [&](int i) { ctx->date_separator[i][0] = c; });
    return;
  }
  for (const Mode& m : modes) {
    if (std::strcmp(k, m.key) != 0) continue;
    // An unknown word leaves the field alone, and the return below ends the search once the key
    // has matched.
    const int v = qqkeyidx(ctx, m.list, m.count, cmode ? cmode : "");
    if (v != 0) each_axis(cax, [&](int i) { m.field[i] = v - 1; });
    return;
  }
  qqwarns(ctx, 2, ckey ? ckey : "");
}

void setgrf(const char* c1, const char* c2, const char* c3, const char* c4) {
  PlotContext* ctx = qqgetctx(1, 1, "setgrf");
  if (!ctx) return;
  // Arguments: bottom, left, top, right; side_mode: bottom, right, top, left.
  const char* keys[4] = {c1, c4, c3, c2};
  int values[4];
  for (int s = 0; s < 4; ++s) {
    values[s] = qqkeyidx(ctx, "NONE+LINE+TICK+LABE+NAME", 5, keys[s] ? keys[s] : "");
    if (values[s] == 0) return;
  }
  // Stored only after all four keys were recognised, so a bad key leaves every side as it was.
  for (int s = 0; s < 4; ++s) ctx->side_mode[s] = values[s] - 1;
}

// The axis string also selects the action: "RESET" clears all axes, "XRESET" clears x, "XAXIS"
// sets x, and otherwise each of X, Y and Z among the first three characters is set.
void setscl(const float* xray, int n, const char* cax) {
  PlotContext* ctx = qqgetctx(1, 1, "setscl");
  if (!ctx || !cax || !cax[0]) return;
  char k[4];
  key3(cax, k);
  if (std::strcmp(k, "RES") == 0) {
    for (int i = 0; i < 3; ++i) ctx->auto_set[i] = 0;
    return;
  }
  if (k[1] == 'R' && k[2] == 'E' && (k[0] == 'X' || k[0] == 'Y' || k[0] == 'Z')) {
    ctx->auto_set[k[0] - 'X'] = 0;
    return;
  }
  // Checked after the reset forms, which need no data.
  if (!xray || qqchkrng(ctx, n, 1, 0) != 0) return;
  // A NaN or infinity would spoil the limits, so the whole array is checked before the search for
  // them.
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(xray[i])) {
      qqwarnc(ctx, 2);
      return;
    }
  }
  float lo = xray[0], hi = xray[0];
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, xray[i]);
    hi = std::max(hi, xray[i]);
  }
  // Constant data would give an empty range, so it is widened after a warning: values all equal to
  // 5 give 4 to 6.
  if (hi - lo < 1e-35f) {
    qqwarnc(ctx, 25);
    lo -= 1;
    hi += 1;
  }
  const auto set = [&](int i) {
    ctx->auto_set[i] = 1;
    ctx->auto_min[i] = lo;
    ctx->auto_max[i] = hi;
  };
  if (k[1] == 'A' && k[2] == 'X' && (k[0] == 'X' || k[0] == 'Y' || k[0] == 'Z')) {
    set(k[0] - 'X');
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (std::strchr(k, 'X' + i)) set(i);
}

void titlin(const char* cstr, int n) {
  PlotContext* ctx = qqctxany("titlin");
  if (n == INT32_MIN) {  // has no magnitude to check
    qqwarni(ctx, 2, n);
    return;
  }
  if (qqchkrng(ctx, std::abs(n), 1, 4) != 0) return;
  const int i = std::abs(n) - 1;
  qqstrcpy(ctx->title_lines[i], cstr ? cstr : "", 132);
  ctx->title_underline[i] = n < 0 ? 1 : 0;
}

void polmod(const char* cpos, const char* cdir) {
  PlotContext* ctx = qqctxany("polmod");
  const int p = qqkeyidx(ctx, "RIGH+TOP +LEFT+BOTT", 4, cpos ? cpos : "");
  // Both keys must be known before either setting changes.
  if (p == 0) return;
  const int d = qqkeyidx(ctx, "ANTI+CLOC", 2, cdir ? cdir : "");
  if (d == 0) return;
  ctx->polar_zero = p - 1;
  ctx->polar_sense = d - 1;
}

void neglog(float x) {
  PlotContext* ctx = qqctxany("neglog");
  // Written as a negation so that NaN fails as well as zero and negative values. The logarithm is
  // stored, so 0.01 becomes -2.
  if (!(x > 0) || !std::isfinite(x)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->neg_log_set = 1;
  ctx->neg_log_exponent = std::log10(x);
}

void pieval(float x, const char* ckey) {
  PlotContext* ctx = qqctxany("pieval");
  const int k = qqkeyidx(ctx, "GAP +DIST", 2, ckey);
  // GAP takes x unchecked, while DIST below needs a positive value and sets both distances.
  if (k == 1) ctx->pie_gap = x;
  if (k != 2) return;
  if (!(x > 0)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->pie_distance[0] = ctx->pie_distance[1] = x;
}

void marker(int n) {
  PlotContext* ctx = qqctxany("marker");
  // The user symbol is accepted even if its number lies outside the range of the built-in ones.
  const bool user = ctx->user_symbol_count > 0 && n == ctx->user_symbol_number;
  if (!user && qqchkrng(ctx, n, -1, ctx->max_symbol > 0 ? ctx->max_symbol : 23) != 0) return;
  ctx->marker_symbol = n;
}

void patcyc(int i, int ipat) {
  PlotContext* ctx = qqctxany("patcyc");
  if (qqchkrng(ctx, i, 1, 30) != 0 || qqchkrng(ctx, ipat, 0, 180000) != 0) return;
  ctx->cycle_patterns[i - 1] = ipat;
}

void title(void) {
  PlotContext* ctx = qqgetctx(2, 3, "title");
  if (!ctx) return;
  const std::int32_t kept = ctx->text_height;
  // Must come before the lines are measured, because their width and spacing depend on the height.
  // The old height is put back at the end.
  if (ctx->title_height != 0) qqsetheight(ctx, ctx->title_height);
  const int h = ctx->text_height;
  const double s = ctx->line_spacing;
  const int lx = ctx->axis_length[0], ly = ctx->axis_length[1];
  const int left = ctx->axis_pos_x, bottom = ctx->axis_pos_y;
  for (int i = 1; i <= 4; ++i) {
    const char* line = ctx->title_lines[i - 1];
    // An empty line is skipped but keeps its place, since y depends on i alone.
    if (qqtrmlen(line) == 0) continue;
    const int len = qqtxtlen(ctx, line);
    if (len <= 0) continue;
    int x = left;
    if (ctx->title_justify == 0) x = left + (lx - len) / 2;
    else if (ctx->title_justify == 2) x = left + lx - len;
    int y;
    if (ctx->title_below == 0)
      y = qqsatint(bottom - ctx->title_shift - ly - (4 - i) * s * h - 3.0 * h);
    else
      y = qqsatint(bottom - ctx->title_shift + (i - 1) * s * h + 4.0 * h);
    qqtextat(ctx, line, x, y, 0, h);
    if (ctx->title_underline[i - 1] == 1) {
      const int yu = qqsatint(1.2 * h + y);
      qqsegmnt(ctx, x - h / 2, yu, x + h / 2 + len, yu);
    }
  }
  if (ctx->title_height != 0) qqsetheight(ctx, kept);
}

}  // extern "C"

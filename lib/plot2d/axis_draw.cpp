// axis_draw.cpp: one axis with its line, major and minor ticks, labels and
// name, each in its own colour; the label selection and width measure, and
// the exchange of two axes' settings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "plot2d/plot2d.h"
#include "pen/pen.h"
#include "text/text.h"

namespace vk {

namespace {

// Text modes that a label switches for its duration, given back on leave.
class LabelModes {
 public:
  // Saves the modes before a caller changes them; a label routine therefore creates this object
  // first and switches modes afterwards. The axis counts from 1 and indexes label_just without a
  // clamp, so it must be 1 to 3.
  explicit LabelModes(PlotContext* ctx, int axis)
      : ctx_(ctx),
        mix_(ctx->mix_alphabets_on),
        tex_(ctx->tex_mode),
        mixed_on_(ctx->mixed_alphabets_on),
        shift_on_(ctx->shift_chars_on),
        just_(ctx->label_just[axis - 1]),
        axis_(axis - 1) {
    std::memcpy(mixed0_, ctx->mixed_alphabet[0], sizeof mixed0_);
    std::memcpy(shift_, ctx->shift_chars, sizeof shift_);
  }
  // Restoring here covers every way out of a label routine. qqlabwid opens a second object while
  // the one of qqaxlabs is alive; the inner one gives back the modes qqaxlabs has switched, the
  // outer one those of the caller.
  ~LabelModes() {
    ctx_->mix_alphabets_on = mix_;
    ctx_->tex_mode = tex_;
    ctx_->mixed_alphabets_on = mixed_on_;
    ctx_->shift_chars_on = shift_on_;
    ctx_->label_just[axis_] = just_;
    std::memcpy(ctx_->mixed_alphabet[0], mixed0_, sizeof mixed0_);
    std::memcpy(ctx_->shift_chars, shift_, sizeof shift_);
  }
  // A copy would write the saved modes back a second time, possibly over changes made in between.
  LabelModes(const LabelModes&) = delete;
  LabelModes& operator=(const LabelModes&) = delete;

  // Call it before a label is measured as well as before it is drawn, because widths taken in
  // another mode would not fit the text.
  void mixing() {
    ctx_->mix_alphabets_on = 1;
    ctx_->tex_mode = 0;
  }

 private:
  PlotContext* ctx_;
  std::int32_t mix_, tex_, mixed_on_, shift_on_, just_;
  int axis_;
  std::int32_t mixed0_[3];
  char shift_[8];
};

bool exponent_labels(const PlotContext* ctx, int log, int i) { return log == 1 && ctx->log_label_form[i] == 1; }

// Colour -1 means that the part has no colour of its own and keeps the current one. The returned
// colour is what give_colour takes back later.
std::int32_t keep_colour(PlotContext* ctx, std::int32_t colour) {
  const std::int32_t kept = ctx->current_colour;
  if (colour != -1 && colour != kept) qqdcolour(ctx, colour);
  return kept;
}

void give_colour(PlotContext* ctx, std::int32_t kept) {
  if (ctx->current_colour != kept) qqdcolour(ctx, kept);
}

// Cap of a count with its warning.
int capped(PlotContext* ctx, long long n, int cap, const char* what) {
  // A negative count, from a step that points away from the axis end, becomes 0 without a warning;
  // 5000 against a cap of 2000 warns and gives 2000.
  if (n <= cap) return static_cast<int>(std::max(n, 0LL));
  qqwarn(ctx, 2, what);
  return cap;
}

// One tick across the axis at position p along it.
void cross_tick(PlotContext* ctx, int axis, int p, int base, int len) {
  // The length carries the direction: a negative one, as qqticdir sets it, runs the tick towards
  // smaller coordinates.
  const int end = qqsatint(static_cast<double>(base) + len);
  if (axis == 1)
    qqtick(ctx, p, base, p, end);
  else
    qqtick(ctx, base, p, end, p);
}

// Plot y grows downwards, so an offset is added along x and subtracted along y. With origin 500
// and offset 20 the x case converts 520.5 and the y case 480.5.
int along(int axis, int origin, double offset) {
  return axis == 1 ? qqsatint(offset + origin + 0.5) : qqsatint(origin + 0.5 - offset);
}

}  // namespace

// Scope-bound form of keep_colour and give_colour: the colour holds as long as the object lives,
// and -1 changes nothing.
PartColour::PartColour(PlotContext* ctx, std::int32_t colour) : ctx_(ctx), kept_(ctx->current_colour) {
  if (colour != -1 && colour != kept_) qqdcolour(ctx, colour);
}

PartColour::~PartColour() {
  if (ctx_->current_colour != kept_) qqdcolour(ctx_, kept_);
}

// Counts the steps from the label origin to the axis end, so labels run from 0 to the result
// inclusive: origin 0, end 10, step 2 gives 5 and six labels. The 0.0001 keeps a quotient such as
// 4.99999 from losing the last label.
int qqlabcnt(PlotContext* ctx, float e, float or_, float step) {
  const double n = std::trunc((static_cast<double>(e) - or_) / step + 0.0001);
  // Only NaN differs from itself; it arises here from 0/0, when the step is 0 and the origin lies
  // on the end.
  if (!(n == n)) return 0;
  // A huge or infinite quotient is replaced before the cast, since converting a double beyond the
  // range of long long is undefined. It then ends at the cap with the warning.
  return capped(ctx, n > 1e12 ? 1000000000000LL : static_cast<long long>(n), kMaxLabels,
                "Too many labels: limited to 2000");
}

// Turns the end mode into a loop over label indices 0 to n. For n = 5, mode 3 gives 1 to 4, mode 4
// gives 0 and 5, mode 6 gives 5 alone. With n = 1, mode 3 leaves first above last, and the loop
// draws nothing.
void qqlabsel(int n, int mode, int* first, int* last, int* stride) {
  *first = 0, *last = n, *stride = 1;
  switch (mode) {
    case 1: *first = 1; break;
    case 2: *last = n - 1; break;
    case 3: *first = 1, *last = n - 1; break;
    case 4: *stride = n; break;
    case 5: *last = 0; break;
    case 6: *first = n; break;
    default: break;
  }
  // Mode 4 with n = 0 would otherwise give stride 0, and the label loops would never end.
  if (*stride < 1) *stride = 1;  // one label position only: label it once
}

// Signs both tick lengths for the side of the axis, positive towards larger plot coordinates.
// Taking the magnitude first makes repeated calls harmless. The lengths stay signed in the context
// until qqaxdraw makes them positive again.
int qqticdir(PlotContext* ctx, int side, int tick_pos) {
  const int sign = ((tick_pos == 1 && side == 1) || (tick_pos != 1 && side == 0)) ? 1 : -1;
  ctx->minor_tick = std::abs(ctx->minor_tick) * sign;
  ctx->major_tick = std::abs(ctx->major_tick) * sign;
  return ctx->major_tick;
}

// Successive ticks are drawn in opposite directions, so that the pen finishes one tick on the side
// where the next one starts.
void qqtick(PlotContext* ctx, int x1, int y1, int x2, int y2) {
  if (ctx->tick_toggle == 0)
    qqsegmnt(ctx, x1, y1, x2, y2);
  else
    qqsegmnt(ctx, x2, y2, x1, y1);
  ctx->tick_toggle = 1 - ctx->tick_toggle;
}

// Works out the spacing of the ticks and how many lie on either side of the label origin. A false
// result means that no ticks are to be drawn. The count must be at least 1, because it divides the
// step; qqticks checks that beforehand.
bool tick_steps(PlotContext* ctx, float a, float e, float or_, float step, int count, int log, int i,
                TickSteps* t) {
  t->big = step;
  t->per_label = count;
  t->decades = false;
  if (log == 1 && count >= 2) {
    // With full log ticks a whole step such as 2 or 3 qualifies for decade ticks; otherwise only a
    // step of 1 or -1 does. The label origin must be a whole exponent too, or the ticks at 2 to 9
    // would not start from a power of ten.
    const long long k = ctx->log_minor_ticks == 1 ? std::llround(step) : 1;
    if ((std::fabs(step - k) < 0.0001 || std::fabs(k + step) < 0.0001) &&
        std::fabs(std::nearbyint(or_) - or_) < 0.0001) {
      // One tick per decade replaces the even subdivision; qqticks adds the uneven ones between
      // when decades is set.
      t->big = step < 0 ? -1 : 1;
      t->per_label = 1;
      t->decades = true;
    }
  }
  if (ctx->label_class[i] == kClassDates) {
    if (ctx->date_step[i] == 0) t->per_label = 1;
    // These two tick modes count in days whatever the label step is: mode 1 gives one tick a day,
    // mode 7 divides the day into 24.
    if (ctx->date_minor_ticks[i] == 1 || ctx->date_minor_ticks[i] == 7) {
      t->big = step < 0 ? -1 : 1;
      t->per_label = ctx->date_minor_ticks[i] == 1 ? 1 : 24;
    }
  }
  t->tick = t->big / t->per_label;
  // Ticks are counted from the label origin both ways, so that they coincide with the labels. For
  // an axis 0 to 10 with origin 2, step 4 and count 2 the tick is 2, with 1 below and 4 above:
  // positions 0 to 10.
  const double k1d = std::trunc((static_cast<double>(or_) - a) / t->tick + 0.0001);
  const double k2d = std::trunc((static_cast<double>(e) - or_) / t->tick + 0.0001);
  if (!(k1d == k1d) || !(k2d == k2d)) return false;
  // Each count is checked on its own: an origin far outside the axis makes
  // both huge with a small sum, and the ticks are still counted from it.
  if (k1d + k2d > kMaxTicks || !(std::fabs(k1d) < kFarTicks) || !(std::fabs(k2d) < kFarTicks)) {
    qqwarn(ctx, 2, "Too many ticks: none drawn");
    return false;
  }
  t->below = static_cast<long long>(k1d);
  t->above = static_cast<long long>(k2d);
  return true;
}

// Collects ticks for labels at calendar steps, whose distances are uneven and cannot come from one
// constant spacing. Major ticks start at the label origin and run towards the axis end; minor ones
// may run both ways.
std::vector<DateTick> date_ticks(PlotContext* ctx, float a, float e, float or_, int i, const TickSteps& t) {
  std::vector<DateTick> out;
  const int kind = ctx->date_step[i];
  const int months = std::min(qqmonstp(ctx, or_, e, kind), kMaxTicks);
  float days;
  for (int k = 0; k <= months; ++k) out.push_back({qqdatstp(ctx, or_, e, &days, k, kind), true});
  const int mk = ctx->date_minor_ticks[i];
  if (mk == 0 || mk == 7) return out;
  long long lo, hi;
  if (mk == 1) {
    // Day ticks are evenly spaced, so the counts of tick_steps serve directly; its tick is 1 or -1
    // in this mode.
    lo = t.below, hi = t.above;
  } else {
    // The other modes lie one above the step kinds, hence mk - 1: tick mode 2 uses step kind 1.
    lo = std::min(qqmonstp(ctx, or_, a, mk - 1), kMaxTicks);
    hi = std::min(qqmonstp(ctx, or_, e, mk - 1), kMaxTicks);
  }
  // Negative k stands for steps towards the axis start; below, the sign picks the target end and
  // the step count is passed as a magnitude.
  for (long long k = -lo; k <= hi; ++k) {
    double v;
    if (mk == 1)
      v = or_ + static_cast<double>(k) * t.tick;
    else
      v = qqdatstp(ctx, or_, k < 0 ? a : e, &days, static_cast<int>(k < 0 ? -k : k), mk - 1);
    out.push_back({v, false});
  }
  return out;
}

void qqticks(PlotContext* ctx, float a, float e, float or_, float step, int length, int minor, int major,
             int count, int x, int y, int log, int tick_pos, int axis) {
  if (count < 1) return;
  const int i = std::clamp(axis - 1, 0, 2);
  const bool dates = ctx->label_class[i] == kClassDates;
  // Plot units per axis unit. An axis of length points has its last point length - 1 away from the
  // first: 0 to 10 over 1001 points gives 100.
  const double f = (length - 1) / (static_cast<double>(e) - a);
  const int base = axis == 1 ? y : x;
  // A centred tick starts half its length before the axis and is then drawn at full length. The
  // integer division makes 25 start 12 back.
  const int minor_base = tick_pos == 2 ? qqsatint(static_cast<double>(base) - minor / 2) : base;
  const int major_base = tick_pos == 2 ? qqsatint(static_cast<double>(base) - major / 2) : base;
  if (!(f == f)) return;
  TickSteps t;
  if (!tick_steps(ctx, a, e, or_, step, count, log, i, &t)) return;
  const double big = t.big, s = t.tick;
  const int n = t.per_label;
  const bool decades = t.decades;
  const long long k1 = t.below, k2 = t.above;
  const int origin = axis == 1 ? x : y;
  if (dates && ctx->date_step[i] != 0) {
    for (const DateTick& d : date_ticks(ctx, a, e, or_, i, t))
      cross_tick(ctx, axis, along(axis, origin, (d.value - a) * f), major_base, d.major ? major : minor);
    return;
  }
  // Each position is computed from j and not by adding up, so rounding errors don't grow along the
  // axis.
  for (long long j = -k1; j <= k2; ++j) {
    const double off = s * static_cast<double>(j) * f + f * (static_cast<double>(or_) - a);
    const int p = along(axis, origin, off);
    // The remainder is also 0 for negative multiples, so with n = 5 the ticks at j = -5, 0 and 5
    // are major.
    if (j % n == 0)
      cross_tick(ctx, axis, p, major_base, major);
    else
      cross_tick(ctx, axis, p, minor_base, minor);
  }
  if (!decades) return;
  // The extra 1 reaches past both axis ends, so that a decade which the axis covers in part still
  // gets its ticks; the range test in the loop drops those outside.
  const int d1 = qqsatint((static_cast<double>(or_) - a) / big + 0.0001 + 1);
  const int d2 = qqsatint((static_cast<double>(e) - or_) / big + 0.0001 + 1);
  if (d1 + d2 > kMaxTicks) return;
  const double lo = std::min(a, e), hi = std::max(a, e);
  for (int k = -d1; k <= d2; ++k) {
    for (int m = 2; m <= 9; ++m) {
      // Position of m times a power of ten in exponents: origin 0, k = 1 and m = 2 give log10(20),
      // about 1.301.
      const double u = std::log10(m * std::pow(10.0, k * big + or_));
      if (u < lo || u > hi) continue;
      const int p = axis == 1 ? x + qqnint(static_cast<float>((u - a) * f))
                              : y - qqnint(static_cast<float>((u - a) * f));
      cross_tick(ctx, axis, p, minor_base, minor);
    }
  }
}

// Width of the widest selected label, by which qqaxlabs justifies the others. It returns 0 when no
// label is measured.
int qqlabwid(PlotContext* ctx, float e, float or_, float step, int axis) {
  const int i = std::clamp(axis - 1, 0, 2);
  const int n = qqlabcnt(ctx, e, or_, step);
  int first, last, stride;
  qqlabsel(n, ctx->axis_ends[i], &first, &last, &stride);
  LabelModes modes(ctx, axis);
  if (exponent_labels(ctx, ctx->axis_log[i], i) || ctx->label_class[i] == kClassMap) modes.mixing();
  int widest = 0;
  char text[81];
  for (int k = first; k <= last; k += stride) {
    const float v = static_cast<float>(k * static_cast<double>(step) + or_);
    if (ctx->axis_style == 1 && v < 0) continue;
    qqlabstr(ctx, v, k, ctx->axis_log[i], axis, text, sizeof text);
    widest = std::max(widest, qqtxtlen(ctx, text));
  }
  return widest;
}

// Draws the labels and returns how far they extend across the axis: the widest label when they
// stand across it, a text height when they run along it. qqaxname needs that to clear them.
// Spacing and tick length must already be signed for the side, as qqaxdraw arranges.
int qqaxlabs(PlotContext* ctx, float a, float e, float or_, float step, int length, int side, int x, int y,
             int log, int axis) {
  const int i = std::clamp(axis - 1, 0, 2);
  const int kind = ctx->label_kind[i];
  if (kind == kLabelNone) return 0;
  // Ticks on the label side push the labels out by their length, centred ones by half of it. With
  // an axis at 1000, spacing 24 and ticks of 24 on the label side, labels start at 1048.
  double at = static_cast<double>(axis == 1 ? y : x) + ctx->label_spacing[i];
  if (ctx->tick_count[i] > 0) {
    if (ctx->tick_pos[i] == 0) at += ctx->major_tick;
    else if (ctx->tick_pos[i] == 2) at += ctx->major_tick / 2;
  }
  const int p = qqsatint(at);
  auto shift = [](int v, double d) { return qqsatint(v + d); };
  const bool date_steps = ctx->label_class[i] == kClassDates && ctx->date_step[i] != 0;
  int n = date_steps ? std::min(qqmonstp(ctx, or_, e, ctx->date_step[i]), kMaxLabels) : qqlabcnt(ctx, e, or_, step);
  // Labels centred between ticks belong to intervals, one fewer than the ticks: 5 steps leave
  // indices 0 to 4.
  if (ctx->label_pos[i] == 1) --n;
  const double f = (length - 1) / (static_cast<double>(e) - a);
  int first, last, stride;
  qqlabsel(n, ctx->axis_ends[i], &first, &last, &stride);
  // Has to come before qqlabwid and the label loop, which format with these digits. LabelModes
  // doesn't save the value, so it stays in the context.
  if (ctx->auto_digits[i] == 1 && ctx->auto_set[i] == 0 && !date_steps)
    ctx->label_digits[i] = std::max(qqndigit(or_), qqndigit(step));

  LabelModes modes(ctx, axis);
  const bool expo = exponent_labels(ctx, log, i);
  int w10 = 0;
  if (expo) {
    // The mode is switched first so that the width of "10" is measured as it will be drawn.
    modes.mixing();
    w10 = qqtxtlen(ctx, "10");
    if (ctx->label_just[i] == 0) ctx->label_just[i] = 1;
  }
  if (kind == kLabelMyLab) {
    if (ctx->label_just[i] == 0) ctx->label_just[i] = 1;
    if (ctx->right_user_labels == 1) ctx->label_just[i] = 2;
  }
  if (ctx->label_class[i] == kClassMap || kind == kLabelExp || kind == kLabelXExp) modes.mixing();
  if (kind == kLabelXExp) {
    ctx->mixed_alphabet[0][0] = 3;
    ctx->mixed_alphabet[0][1] = '{';
    ctx->mixed_alphabet[0][2] = '}';
    ctx->mixed_alphabets_on = 1;
  }
  // The slot that receives '!' depends on the language; the change ends with the LabelModes object
  // above.
  if (ctx->label_class[i] == kClassDates && (ctx->date_language[i] == 1 || ctx->date_language[i] == 2)) {
    ctx->shift_chars_on = 1;
    ctx->shift_chars[ctx->date_language[i] == 1 ? 0 : 2] = '!';
  }

  const int h = ctx->text_height;
  const float size_shift = ctx->index_shift + ctx->index_size;
  const int hp = expo ? qqsatint(size_shift * h + 0.5) : h;
  const int orient = ctx->label_orient[i];
  // Read after the adjustments above, which replace automatic justification for exponent and user
  // labels.
  const int just = ctx->label_just[i];
  int angle = 0, extent = 0, c = 0, tx = 0, ty = 0, wide = 0;
  if (axis != 1) {
    if (orient != 0) {
      angle = 90;
      tx = shift(p, -h);
      if (side == 0) {
        tx = p;
        if (ctx->up_y_names == 0) {
          angle = 270;
          tx = shift(p, h);
        } else if (expo) {
          tx = qqsatint((size_shift - 1) * h + p);
        }
      }
      extent = hp;
    } else {
      wide = qqlabwid(ctx, e, or_, step, axis);
      extent = wide;
      c = h / 2;
      // Moves the centring line for a label with a raised exponent: height 36 and a factor of 1.5
      // give 9 in place of 18.
      if (expo && ctx->label_exp_form[i] == 1) c = qqsatint(h - size_shift * h / 2);
    }
  } else {
    if (orient != 0) {
      angle = orient == 2 ? 270 : 90;
      c = h / 2;
      if (expo && ctx->label_exp_form[i] == 1) c = qqsatint(h - size_shift * h / 2);
      if (orient == 2) c = -c;
      wide = qqlabwid(ctx, e, or_, step, axis);
      extent = wide;
    } else {
      extent = hp;
      if (side == 1)
        ty = shift(p, -h);
      else
        ty = expo ? qqsatint((size_shift - 1) * h + p) : p;
    }
  }

  char text[81];
  const int user_count = ctx->user_label_count[i];
  for (int k = first; k <= last; k += stride) {
    float days;
    double v = date_steps ? qqdatstp(ctx, or_, e, &days, k, ctx->date_step[i])
                          : k * static_cast<double>(step) + or_;
    const bool exponent = kind == kLabelExp || kind == kLabelFExp || kind == kLabelXExp;
    // Rounding leaves tiny remainders where the value should be zero, and an exponent format would
    // show them. The second test spares axes with tiny steps: with step 1e-8 the label 1e-8 stays,
    // as it isn't below half a step.
    if (exponent && std::fabs(v) < 1e-7 && std::fabs(v) < std::fabs(step) / 2)
      v = 0;
    if (ctx->axis_style == 1 && std::fabs(v) < 1e-35) continue;
    // A negative count marks user labels in reverse order: with n = 4, index 0 takes label 4.
    const int index = (kind == kLabelMyLab && user_count < 0) ? n - k : k;
    qqlabstr(ctx, static_cast<float>(v), index, log, axis, text, sizeof text);
    int w = qqtxtlen(ctx, text);
    // Centring then uses the width of "10" alone, so the exponent doesn't pull the base off its
    // tick.
    if (expo && ((axis == 1 && orient == 0 && ctx->label_exp_form[i] == 0) ||
                 (axis != 1 && orient != 0 && ctx->label_exp_form[i] == 1)))
      w = w10;
    // Done after the text is formatted: the label keeps the value of its step but moves to the
    // middle of the interval.
    if (ctx->label_pos[i] == 1) v += step / 2.0;
    const double off = (v - a) * f;
    if (axis == 1) {
      const int x0 = x;
      if (orient != 0) {
        tx = qqsatint(off + x0 + 0.5 - c);
        const bool at270 = angle == 270;
        if (side == 0) {
          // At 90 degrees text starts at its lower end, so the anchor lies a text width further
          // down; at 270 degrees it starts at the upper end, and the width is taken off again.
          ty = (just == 1 || just == 3) ? shift(p, wide) : shift(p, w);
          if (at270) ty = shift(ty, -w);
        } else if (just == 1 || just == 4) {
          ty = at270 ? shift(p, -wide) : p;
        } else {
          ty = at270 ? shift(p, -w) : shift(p, static_cast<double>(w) - wide);
        }
      } else {
        tx = qqsatint(off + x0 + 0.5 - w / 2.0);
      }
      // Shifted labels are held within the axis. For x0 = 100, length 1000 and a label 60 wide, tx
      // stays between 100 and 1040. At 270 degrees the anchor is the right edge, so the left edge
      // is tested at tx - h.
      if (ctx->label_pos[i] == 2) {
        if (angle == 270) {
          tx = shift(std::max(shift(tx, -h), x0), h);
          tx = std::min(tx, shift(x0, length));
        } else {
          const int right = orient != 0 ? h : w;
          tx = std::min(std::max(tx, x0), shift(x0, static_cast<double>(length) - right));
        }
      }
    } else {
      const int y0 = y;
      if (orient != 0) {
        ty = qqsatint(y0 - 0.5 - off + w / 2);
        if (angle == 270) ty = shift(ty, -w);
      } else {
        ty = qqsatint(y0 - 0.5 - off - c);
        if (side == 1)
          tx = (just == 1 || just == 3) ? shift(p, -wide) : shift(p, -w);
        else
          tx = (just == 1 || just == 4) ? p : shift(p, static_cast<double>(wide) - w);
      }
      if (ctx->label_pos[i] == 2) {
        if (angle == 90) {
          // Here the anchor is the lower end of the text, so the upper bound of the axis is
          // reached a text width earlier.
          ty = std::max(std::min(ty, y0), shift(y0, static_cast<double>(w) - length));
        } else {
          const int ep = orient == 0 ? h : w;
          ty = std::max(std::min(ty, shift(y0, -ep)), shift(y0, -static_cast<double>(length)));
        }
      }
    }
    qqtextat(ctx, text, tx, ty, angle, h);
  }
  return extent;
}

// The distance from the axis adds name spacing, ticks and label spacing, all signed for the side.
// The extent from qqaxlabs is positive and is therefore subtracted on side 1.
void qqaxname(PlotContext* ctx, const char* name, int length, int side, int x, int y, int extent, int axis) {
  if (!name || qqtrmlen(name) == 0) return;
  const int i = axis == 1 ? 0 : 1;
  // Positions are summed in double and held to the int range: spacings,
  // lengths and positions may each lie near its ends.
  double d = ctx->name_spacing[i];
  if (ctx->tick_count[i] != 0) {
    if (ctx->tick_pos[i] == 0) d += ctx->major_tick;
    else if (ctx->tick_pos[i] == 2) d += ctx->major_tick / 2;
  }
  if (ctx->label_kind[i] != kLabelNone) d += ctx->label_spacing[i];
  const int nh = ctx->name_height;
  const std::int32_t kept_height = ctx->text_height;
  // Measured at the name's own height, then the text height is put back; qqtextat gets the name
  // height as an argument.
  qqsetheight(ctx, nh);
  int hh = 0, dd = 0, w = 0;
  qqtxtsiz(ctx, name, &hh, &dd, &w);
  qqsetheight(ctx, kept_height);
  double o = 0;
  // Offset along the axis: length 1000 and width 300 give 350 centred and 700 at the far end. It
  // turns negative for a name longer than the axis.
  if (ctx->name_just[i] == 0) o = qqsatint((static_cast<double>(length) - w) * 0.5);
  else if (ctx->name_just[i] == 2) o = static_cast<double>(length) - w;
  double tx, ty;
  int angle;
  if (axis == 1) {
    angle = 0;
    tx = x + o;
    ty = side == 0 ? y + d + extent + hh - nh : y + d - dd - extent - nh;
  } else if (side == 1) {
    angle = 90;
    tx = x + d - hh - extent;
    ty = y - o;
  } else if (ctx->up_y_names == 1) {
    angle = 90;
    tx = x + dd + d + extent;
    ty = y - o;
  } else {
    angle = 270;
    tx = x + hh + d + extent;
    // Text at 270 degrees reads downwards, so it starts from the upper end of the axis.
    ty = static_cast<double>(y) - length + o + 1;
  }
  qqtextat(ctx, name, qqsatint(tx), qqsatint(ty), angle, nh);
}

// The order matters: the spacings and tick lengths get their signs first, all parts then read them
// from the context, and the labels come before the name, which needs their extent. The signs are
// undone at the end.
void qqaxdraw(PlotContext* ctx, float a, float e, float or_, float step, int length, const char* name,
              int side, int x, int y, int log, int axis) {
  const int i = std::clamp(axis - 1, 0, 2);
  const int ticks = ctx->tick_count[i], tpos = ctx->tick_pos[i];
  const std::int32_t label_spacing = ctx->label_spacing[i], name_spacing = ctx->name_spacing[i];
  if (side == 1) {
    ctx->label_spacing[i] = qqsatint(-static_cast<double>(label_spacing));
    ctx->name_spacing[i] = qqsatint(-static_cast<double>(name_spacing));
  }
  const std::int32_t* colours = ctx->axis_part_colour[i];
  const std::int32_t kept = ctx->current_colour;
  qqticdir(ctx, side, tpos);
  // The four part colours are line, ticks, labels and name in this order; the caller's colour
  // returns after each part, so that a part with -1 doesn't inherit the previous one's.
  if (ctx->line_on[i] != 0) {
    keep_colour(ctx, colours[0]);
    if (axis == 1)
      qqsegmnt(ctx, x, y, qqsatint(static_cast<double>(x) + length - 1), y);
    else
      qqsegmnt(ctx, x, y, x, qqsatint(static_cast<double>(y) - length + 1));
    give_colour(ctx, kept);
  }
  keep_colour(ctx, colours[1]);
  qqticks(ctx, a, e, or_, step, length, ctx->minor_tick, ctx->major_tick, ticks, x, y, log, tpos, axis);
  give_colour(ctx, kept);
  keep_colour(ctx, colours[2]);
  const int extent = qqaxlabs(ctx, a, e, or_, step, length, side, x, y, log, axis);
  give_colour(ctx, kept);
  keep_colour(ctx, colours[3]);
  int nx = x, ny = y, nlen = length;
  if (ctx->axis_style == 1 || ctx->axis_system_type == 1) {
    if (axis == 1) {
      // The name is laid out from the axis origin while the far end stays in place: x = 200,
      // length 1000 and origin 100 give a start of 100 and a length of 1100, both ending at 1200.
      nlen = qqsatint(static_cast<double>(nlen) - (static_cast<double>(ctx->axis_origin_x) - x));
      nx = ctx->axis_origin_x;
    } else {
      nlen = qqsatint(static_cast<double>(nlen) - (static_cast<double>(y) - ctx->axis_origin_y));
      ny = ctx->axis_origin_y;
    }
  }
  qqaxname(ctx, name, nlen, side, nx, ny, extent, axis);
  give_colour(ctx, kept);
  // Outside this routine the tick lengths and spacings are kept without the side's sign, and the
  // next axis relies on that.
  ctx->major_tick = std::abs(ctx->major_tick);
  ctx->minor_tick = std::abs(ctx->minor_tick);
  ctx->label_spacing[i] = label_spacing;
  ctx->name_spacing[i] = name_spacing;
}

// Equal or out-of-range axis numbers leave everything as it is.
void qqaxswap(PlotContext* ctx, int a1, int a2) {
  if (a1 == a2 || a1 < 1 || a1 > 3 || a2 < 1 || a2 > 3) return;
  const int p = a1 - 1, q = a2 - 1;
  std::int32_t* fields[] = {ctx->label_class,  ctx->line_on,     ctx->label_kind,     ctx->label_spacing,
                            ctx->name_spacing, ctx->label_digits, ctx->auto_digits,   ctx->tick_count,
                            ctx->axis_log,     ctx->log_label_form, ctx->label_exp_form, ctx->tick_pos,
                            ctx->label_pos,    ctx->label_orient, ctx->axis_ends,      ctx->name_just,
                            ctx->label_just};
  for (std::int32_t* f : fields) std::swap(f[p], f[q]);
  // Counts may be negative for reverse order, hence the magnitudes. The larger one decides, so
  // that the longer list moves completely; 100 is the size of the table.
  const int labels = std::max(std::abs(ctx->user_label_count[p]), std::abs(ctx->user_label_count[q]));
  for (int k = 0; k < std::min(labels, 100); ++k) std::swap(ctx->user_labels[p][k], ctx->user_labels[q][k]);
  std::swap(ctx->user_label_count[p], ctx->user_label_count[q]);
  for (int k = 0; k < 4; ++k) std::swap(ctx->axis_part_colour[p][k], ctx->axis_part_colour[q][k]);
}

}  // namespace vk

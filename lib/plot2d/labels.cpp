// labels.cpp: the text of one axis label: numbers, exponent forms, powers of
// ten, times of day, map degrees with hemisphere letters, dates with month
// and weekday names in three languages, user labels; and the month stepping
// of date axes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/dates.h"
#include "core/kernel.h"
#include "core/strutil.h"
#include "plot2d/plot2d.h"

namespace vk {

namespace {

// Indexed by language, then month - 1. The '!' before a vowel takes up a character of its own,
// which matters wherever a name is cut to a length.
constexpr const char* kMonths[3][12] = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Januar", "Februar", "M!arz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre",
     "Noviembre", "Diciembre"},
};
// Monday comes first, to match qqweekday, whose result minus 1 is the index. The language rows are
// in the same order as in kMonths.
constexpr const char* kWeekdays[3][7] = {
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Sonnabend", "Sonntag"},
    {"Lunes", "Martes", "Mi!ercoles", "Jueves", "Viernes", "S!abado", "Domingo"},
};

void number_text(float v, int digits, char* text, int size) { qqfltstr(v, digits, text, size, 0); }

void append(char* text, int size, const char* part) { qqstrcat(text, part, size - 1); }

// Day, month and year parts of a date label, each at most 15 characters.
void date_part(char* out, const char* name, int cut, bool caps) {
  // A cut of 0 keeps the whole name; the limit of 15 fits the 16-byte parts of qqdatlab.
  qqstrcpy(out, name, cut > 0 ? std::min(cut, 15) : 15);
  if (caps) qqupstr(out);
}

}  // namespace

// Day n counts from the base day of the context. The year is clamped because a distant day could
// give one that does not fit int.
void qqday2dat(PlotContext* ctx, std::int32_t n, int* day, int* month, int* year) {
  long long y;
  qqdaycivil(qqbasedays(ctx) + n, day, month, &y);
  *year = static_cast<int>(std::clamp(y, -2147483647LL, 2147483647LL));
}

// Inverse of qqday2dat as long as neither result is clamped.
std::int32_t qqdat2day(PlotContext* ctx, int day, int month, int year) {
  const long long n = qqcivday(year, month, day) - qqbasedays(ctx);
  return static_cast<std::int32_t>(std::clamp(n, -2147483647LL, 2147483647LL));
}

int qqweekday(PlotContext* ctx, std::int32_t n) {
  const long long z = qqbasedays(ctx) + n;
  // The second modulo brings negative remainders into 0 to 6. z = 0 gives 3 and so returns 4,
  // Thursday; z = -4 gives 6 and returns 7, Sunday.
  const long long w = ((z + 3) % 7 + 7) % 7;  // 1 January 1970 was a Thursday
  return static_cast<int>(w) + 1;
}

// Splits the value into a mantissa and a power of ten and joins them in the given style. The
// result is the text length plus one for the terminator.
int qqexplab(PlotContext* ctx, float value, int digits, char* text, int size, int style) {
  float m = std::fabs(value);
  int e = 0;
  if (m != 0 && std::isfinite(m)) {
    // Scales m into 1 to 10: 0.00052 becomes 5.2 with e = -4, and 1250 becomes 1.25 with e = 3.
    // Zero, infinity and NaN skip the loops and keep exponent 0.
    for (int n = 0; n < 100 && m < 1; ++n) m *= 10, --e;
    for (int n = 0; n < 100 && m >= 10; ++n) m /= 10, ++e;
  }
  if (value < 0) m = -m;
  char mant[22];
  number_text(m, digits, mant, sizeof mant);
  // Rounding in number_text can carry the mantissa up to 10, which shows only in the text. 9.996
  // with two digits gives "10.00"; it is divided by 10 and written again as "1.00" with the
  // exponent one higher.
  if (std::strncmp(mant, "10.", 3) == 0 || std::strncmp(mant, "-10.", 4) == 0 || std::strcmp(mant, "10") == 0 ||
      std::strcmp(mant, "-10") == 0) {
    m /= 10;
    ++e;
    number_text(m, digits, mant, sizeof mant);
  }
  char expo[16];
  std::snprintf(expo, sizeof expo, "%d", e);
  const char ec[2] = {ctx->control_chars[0], 0}, rc[2] = {ctx->control_chars[2], 0};
  text[0] = 0;
  append(text, size, mant);
  // For 1250 with two digits, style 1 writes 1.25*10 and then the 3 between the two control
  // characters; styles other than 1 and 4 write 1.25E3.
  if (style == 1 || style == 4) {
    append(text, size, style == 1 ? "*10" : "{D}10");
    append(text, size, ec);
    append(text, size, expo);
    append(text, size, rc);
  } else {
    append(text, size, "E");
    append(text, size, expo);
  }
  return static_cast<int>(std::strlen(text)) + 1;
}

void qqdatjn(const char* p1, int len1, const char* p2, int len2, const char* p3, int len3, char separator,
             char* text, int size) {
  const char* parts[3] = {p1, p2, p3};
  const int lens[3] = {len1, len2, len3};
  int pos = 0;
  for (int k = 0; k < 3; ++k) {
    // An empty part is left out together with its separator, so "12", "" and "1999" with '-' give
    // "12-1999".
    if (lens[k] <= 0 || !parts[k]) continue;
    if (pos > 0 && pos < size - 1) text[pos++] = separator;
    for (int c = 0; c < lens[k] && parts[k][c] && pos < size - 1; ++c) text[pos++] = parts[k][c];
  }
  // The loops stop at size - 1, which keeps a place for the terminator.
  if (size > 0) text[std::min(pos, size - 1)] = 0;
}

void qqdatlab(PlotContext* ctx, int day, int month, int year, int axis, char* text, int size) {
  const int i = std::clamp(axis - 1, 0, 2);
  const int lang = std::clamp(ctx->date_language[i], 0, 2);
  const bool caps = ctx->date_upper[i] == 1;
  char d[16] = "", m[16] = "", y[16] = "";
  // A form without a case leaves its part empty, and qqdatjn then omits it. The month and year
  // switches work the same way.
  switch (ctx->date_day_form[i]) {
    case 1: std::snprintf(d, sizeof d, "%d", day); break;
    case 4: std::snprintf(d, sizeof d, "%02d", day); break;
    case 0:
    case 3: {
      const int wd = qqweekday(ctx, qqdat2day(ctx, day, month, year));
      const char* name = kWeekdays[lang][wd - 1];
      // Short German names have two letters. Sonnabend is written as "Sa" because its first two
      // letters would equal those of Sonntag.
      if (ctx->date_day_form[i] == 3)
        date_part(d, name, 0, caps);
      else if (lang == 1 && wd == 6)
        date_part(d, "Sa", 2, caps);
      else
        date_part(d, name, lang == 1 ? 2 : 3, caps);
      break;
    }
    default: break;
  }
  // The clamp protects only the table index; the numeric forms print month as it was passed.
  const int mi = std::clamp(month, 1, 12) - 1;
  switch (ctx->date_month_form[i]) {
    // German March is cut after four characters, since the '!' counts as one: "M!ar".
    case 0: date_part(m, kMonths[lang][mi], (lang == 1 && mi == 2) ? 4 : 3, caps); break;
    case 3: date_part(m, kMonths[lang][mi], 0, caps); break;
    // English and German months share their initials, so row 0 serves both; Spanish needs its own
    // because of Enero. The initials are capitals already.
    case 5: date_part(m, kMonths[lang == 2 ? 2 : 0][mi], 1, false); break;
    case 1: std::snprintf(m, sizeof m, "%d", month); break;
    case 4: std::snprintf(m, sizeof m, "%02d", month); break;
    default: break;
  }
  switch (ctx->date_year_form[i]) {
    case 0: std::snprintf(y, sizeof y, "%d", year); break;
    // The added 100 keeps negative years in 0 to 99: 1999 gives 99 and -1 gives 99 too.
    case 1: std::snprintf(y, sizeof y, "%02d", ((year % 100) + 100) % 100); break;
    default: break;
  }
  const char* order[6][3] = {{d, m, y}, {d, y, m}, {m, d, y}, {m, y, d}, {y, d, m}, {y, m, d}};
  const auto& o = order[std::clamp(ctx->date_order[i], 0, 5)];
  const char sep = ctx->date_separator[i][0] ? ctx->date_separator[i][0] : '-';
  qqdatjn(o[0], static_cast<int>(std::strlen(o[0])), o[1], static_cast<int>(std::strlen(o[1])), o[2],
          static_cast<int>(std::strlen(o[2])), sep, text, size);
}

// The tests run in a fixed order: the label kinds for user text, dates and exponents win over the
// log form, and that wins over the time and map classes. What is left is written as a plain
// number.
void qqlabstr(PlotContext* ctx, float value, int index, int log, int axis, char* text, int size) {
  if (size < 1) return;
  text[0] = 0;
  const int i = std::clamp(axis - 1, 0, 2);
  const int kind = ctx->label_kind[i];
  const int d = ctx->label_digits[i];
  // On a log axis value is the exponent and v the number itself: value 3 gives v = 1000.
  const float v = log == 1 ? std::pow(10.0f, value) : value;
  if (kind == kLabelMyLab) {
    // index counts from 0. Outside the stored labels the text stays empty.
    if (index >= 0 && index < std::min(std::abs(ctx->user_label_count[i]), 100))
      qqstrcpy(text, ctx->user_labels[i][index], size - 1);
    return;
  }
  if (kind == kLabelDate) {
    int day, month, year;
    qqday2dat(ctx, qqnint(value), &day, &month, &year);
    qqdatlab(ctx, day, month, year, axis, text, size);
    return;
  }
  if (kind == kLabelFExp) {
    qqexplab(ctx, v, d, text, size, 2);
    return;
  }
  if (kind == kLabelExp || kind == kLabelXExp) {
    qqexplab(ctx, v, d, text, size, kind == kLabelExp ? 1 : 4);
    return;
  }
  const char ec[2] = {ctx->control_chars[0], 0}, rc[2] = {ctx->control_chars[2], 0};
  if (log == 1 && ctx->log_label_form[i] == 1) {
    char num[40];
    number_text(value, d, num, sizeof num);
    append(text, size, "10");
    append(text, size, ec);
    append(text, size, num);
    append(text, size, rc);
    return;
  }
  const int cls = ctx->label_class[i];
  if (cls == kClassTimes) {
    const double tv = (log == 1 && ctx->log_label_form[i] == 2) ? v : value;
    double t = std::round(tv);
    if (!std::isfinite(t)) t = 0;
    // Folds the seconds into one day, negative ones included: -60 becomes 86340, shown as 23:59.
    t = std::fmod(std::fmod(t, 86400.0) + 86400.0, 86400.0);
    const int ti = static_cast<int>(t);
    int h = ti / 3600;
    const int r = ti - 3600 * h;
    if (kind == kLabelHour) {
      // Rounds to the nearest hour, and the modulo turns 24 into 0: 86000 seconds are 23.9 hours
      // and print as 0.
      std::snprintf(text, static_cast<std::size_t>(size), "%d", (static_cast<int>(std::round(t / 3600.0))) % 24);
      return;
    }
    int m, s = 0;
    if (kind == kLabelSecond) {
      m = r / 60;
      s = r - 60 * m;
    } else {
      m = static_cast<int>(std::round(r / 60.0));
    }
    // Rounded minutes can reach 60 and carry into the hour: 3599 seconds give 01:00, and 86399
    // give 00:00 after the modulo.
    if (m == 60) m = 0, ++h;
    h %= 24;
    const char* colon = ctx->time_colons == 1 ? ":" : "";
    if (kind == kLabelSecond)
      std::snprintf(text, static_cast<std::size_t>(size), "%02d%s%02d%s%02d", h, colon, m, colon, s);
    else
      std::snprintf(text, static_cast<std::size_t>(size), "%02d%s%02d", h, colon, m);
    return;
  }
  if (cls == kClassMap) {
    // Mode 1 shows the signed value without folding or letter; mode 2 uses capital hemisphere
    // letters and mode 3 small ones.
    const int mode = (kind == kLabelMap || kind == kLabelMapN) ? 2 : kind == kLabelDMap ? 1 : 3;
    float fv = value;
    if (mode != 1) {
      if (i == 0) {
        // Folds by one turn at most: 190 becomes -170, a western longitude. The margin of 0.001
        // keeps 180 itself from changing sides.
        if (fv > 180.001f) fv -= 360;
        else if (fv < -180.001f) fv += 360;
      } else {
        // A latitude past the pole comes back down the other side: 100 becomes 80.
        if (fv > 90.001f) fv = 180 - fv;
        else if (fv < -90.001f) fv = -180 - fv;
      }
    }
    char num[40];
    // The sign is dropped where a hemisphere letter will stand for it.
    number_text(mode == 1 ? fv : std::fabs(fv), d, num, sizeof num);
    append(text, size, num);
    if (kind != kLabelMapN) {
      append(text, size, ec);
      append(text, size, "o");
      append(text, size, rc);
    }
    const char* pos = mode == 1 ? " " : i == 0 ? (mode == 2 ? "E" : "e") : (mode == 2 ? "N" : "n");
    const char* neg = mode == 1 ? " " : i == 0 ? (mode == 2 ? "W" : "w") : (mode == 2 ? "S" : "s");
    // Values within 0.001 of zero get no letter, as the equator and the zero meridian belong to
    // neither side.
    if (fv > 0.001f) {
      append(text, size, " ");
      append(text, size, pos);
    } else if (fv < -0.001f) {
      append(text, size, " ");
      append(text, size, neg);
    }
    return;
  }
  const float shown = (log == 1 && ctx->log_label_form[i] == 2) ? v : value;
  number_text(shown, d, text, size);
}

// Counts the whole calendar months that fit between from and to, then divides by the months of one
// step of this kind.
int qqmonstp(PlotContext* ctx, float from, float to, int kind) {
  const double f = from;
  // The 0.1, applied away from zero, keeps a day number stored slightly short, such as 10.95, on
  // day 11.
  const std::int32_t start = qqsatint(f >= 0 ? f + 0.1 : f - 0.1);
  // A falling axis is mirrored to count forwards: from = 100 and to = 40 give t = 160.
  const double t = to >= from ? to : 2.0 * from - to;
  int day, month, year;
  qqday2dat(ctx, start, &day, &month, &year);
  (void)day;
  long long sum = 0;
  int k = 0;
  constexpr int kMonthsMax = kMaxLabels * 48;
  // The limit also ends the walk when from or to is NaN, since the comparison below then never
  // succeeds.
  while (k < kMonthsMax) {
    sum += qqmdays(month, year);
    if (f + static_cast<double>(sum) > t) break;
    ++k;
    if (++month > 12) month = 1, ++year;
  }
  static constexpr int kPer[8] = {1, 1, 3, 6, 12, 2, 24, 48};
  // The division drops an unfinished step: 26 months in steps of 6 give 4.
  return k / kPer[std::clamp(kind, 1, 7)];
}

// Returns the position of the k-th step by adding real month lengths; it uses the same months per
// kind as qqmonstp.
float qqdatstp(PlotContext* ctx, float start, float end, float* days, int k, int kind) {
  kind = std::clamp(kind, 1, 7);
  // These are nominal lengths handed out through days; they play no part in the returned position.
  static constexpr int kDays[8] = {30, 30, 30, 30, 365, 30, 730, 1461};
  static constexpr int kPer[8] = {1, 1, 3, 6, 12, 2, 24, 48};
  if (days) *days = static_cast<float>(kDays[kind]);
  if (k <= 0) return start;
  const std::int32_t first = qqsatint(start >= 0 ? start + 0.1 : start - 0.1);
  int day, month, year;
  qqday2dat(ctx, first, &day, &month, &year);
  long long sum = 0;
  // The product is formed in 64 bits and capped, so a large k neither overflows nor loops for
  // long.
  const long long steps = std::min<long long>(static_cast<long long>(k) * kPer[kind], kMaxLabels * 48LL);
  for (long long s = 0; s < steps; ++s) {
    // Going up, the current month is added before moving on: 1 January plus 31 days is 1 February.
    // Going down, the month is stepped back first, so 1 March loses the days of February and lands
    // on 1 February.
    if (start <= end) {
      sum += qqmdays(month, year);
      if (++month > 12) month = 1, ++year;
    } else {
      if (--month < 1) month = 12, --year;
      sum -= qqmdays(month, year);
    }
  }
  return static_cast<float>(start + static_cast<double>(sum));
}

}  // namespace vk

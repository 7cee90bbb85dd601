// dates.cpp: basdat, incdat, trfdat and nwkday, and the clock's date and
// time texts of plot-file heads and the protocol. Day numbers are computed in
// closed form in 64 bits, so no year loops and no difference overflows
// before the result is checked against the routine's 32-bit range.
#include "core/dates.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "velorc.h"

namespace vk {

namespace {

// Turns calendar dates into day numbers and back, so that date routines reduce to subtraction,
// addition and remainders. basdat stores a checked base date in the context; incdat and trfdat
// read it through qqbasedays and warn when base_date_set is not 1. nwkday measures from a fixed
// Monday instead and needs no base date.
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();

// Floor division for the era arithmetic (C++ division truncates).
constexpr long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

void qqclocktext(char date[11], char time[9]) {
  const platform::LocalTime t = platform::local_time();
  // The remainder holds each field to its printed width, so the texts fill exactly 10 and 8
  // characters plus the terminator.
  auto u = [](int v, unsigned m) { return static_cast<unsigned>(v) % m; };
  std::snprintf(date, 11, "%02u.%02u.%04u", u(t.day, 100), u(t.month, 100), u(t.year, 10000));
  std::snprintf(time, 9, "%02u:%02u:%02u", u(t.hour, 100), u(t.minute, 100), u(t.second, 100));
}

// Years are taken to start in March, which puts the leap day last and makes month lengths regular:
// April has index 1 and starts at (153 + 2) / 5 = 31. 1 January 1970 becomes year 1969, era 4, yoe
// 369, doy 306, and 584388 + 135080 - 719468 = 0.
long long qqcivday(long long y, int m, int d) {
  y -= m <= 2;
  const long long era = floor_div(y, 400);
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void qqdaycivil(long long z, int* d, int* m, long long* y) {
  z += 719468;
  const long long era = floor_div(z, 146097);
  const long long doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. The last day of an era, 146096,
  // gives (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would give year 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

int qqleap(long long year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

int qqmdays(int month, long long year) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 30;
  return month == 2 && qqleap(year) ? 29 : kLengths[month - 1];
}

long long qqbasedays(const PlotContext* ctx) {
  if (ctx->base_date_set != 1) return qqcivday(1900, 1, 1);
  return qqcivday(ctx->base_date[2], ctx->base_date[1], ctx->base_date[0]);
}

}  // namespace vk

using namespace vk;

extern "C" {

void basdat(int day, int month, int year) {
  PlotContext* ctx = qqgetctx(0, 3, "basdat");
  if (!ctx || qqchkdat(ctx, day, month, year) != 0) return;
  ctx->base_date[0] = day;
  ctx->base_date[1] = month;
  ctx->base_date[2] = year;
  ctx->base_date_set = 1;
  // For 1 March 2024 this adds 31 and 29 to 1, giving 61.
  int doy = day;
  for (int m = 1; m < month; ++m) doy += qqmdays(m, year);
  ctx->base_day_of_year = doy;
}

int incdat(int day, int month, int year) {
  PlotContext* ctx = qqgetctx(0, 3, "incdat");
  if (!ctx || qqchkdat(ctx, day, month, year) != 0) return 0;
  if (ctx->base_date_set != 1) {
    qqwarn(ctx, 105, "No base date is defined with basdat");
    return 0;
  }
  const long long n = qqcivday(year, month, day) - qqbasedays(ctx);
  if (n > kInt32Max || n < kInt32Min) {
    qqwarni(ctx, 2, year);
    return 0;
  }
  return static_cast<int>(n);
}

void trfdat(int ndays, int* day, int* month, int* year) {
  PlotContext* ctx = qqgetctx(0, 3, "trfdat");
  if (!ctx) return;
  if (ctx->base_date_set != 1) {
    qqwarn(ctx, 111, "No base date is defined with basdat");
    return;
  }
  int d = 0, m = 0;
  long long y = 0;
  // The addition is done in 64 bits, so a large ndays cannot wrap.
  qqdaycivil(qqbasedays(ctx) + ndays, &d, &m, &y);
  if (y > kInt32Max || y < kInt32Min) {
    qqwarni(ctx, 2, ndays);
    d = m = 0;
    y = 0;
  }
  // A year out of range stores zeros here, while a missing base date leaves the caller's values
  // untouched.
  if (day) *day = d;
  if (month) *month = m;
  if (year) *year = static_cast<int>(y);
}

int nwkday(int day, int month, int year) {
  PlotContext* ctx = qqgetctx(0, 3, "nwkday");
  if (!ctx || qqchkdat(ctx, day, month, year) != 0) return 0;
  // 5 July 1999 was a Monday.
  const long long diff = qqcivday(year, month, day) - qqcivday(1999, 7, 5);
  // Adding 7 corrects the negative remainder of earlier dates: 4 July 1999 has diff -1 and gives
  // 7, Sunday. Valid dates give 1 to 7, so 0 marks a refused one.
  return static_cast<int>(((diff % 7) + 7) % 7) + 1;
}

}  // extern "C"

// checks.cpp: keyword, range and date checks.
#include "core/checks.h"

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"

namespace vk {

int qqkeyidx(PlotContext* ctx, const char* list, int n, const char* key) {
  char want[4];
  qqkey4(key, want);
  for (int i = 0; i < n; ++i) {
    // Entries lie five characters apart, four letters and a separator: in "OFF +ON  " the second
    // starts at offset 5, and a match there returns 2.
    const char* entry = list + 5 * i;
    char have[4];
    for (int j = 0; j < 4; ++j) have[j] = qqupper(entry[j]);
    if (have[0] == want[0] && have[1] == want[1] && have[2] == want[2] && have[3] == want[3]) return i + 1;
  }
  qqwarns(ctx, 2, key ? key : "");
  return 0;
}

int qqchkrng(PlotContext* ctx, std::int32_t value, std::int32_t min, std::int32_t max) {
  // A max below min switches the upper bound off: with min 1 and max 0, 500 passes and 0 still
  // fails.
  if (value < min || (min <= max && value > max)) {
    qqwarni(ctx, 2, value);
    return 1;
  }
  return 0;
}

bool arrays_given(PlotContext* ctx, std::initializer_list<const void*> pointers) {
  for (const void* p : pointers) {
    if (!p) {
      qqwarnc(ctx, 2);
      return false;
    }
  }
  return true;
}

int qqchkdat(PlotContext* ctx, std::int32_t day, std::int32_t month, std::int32_t year) {
  bool bad = false;
  std::int32_t reported = 0;
  if (day < 1 || day > 31) {
    bad = true;
    reported = day;
  } else if (month < 1 || month > 12) {
    bad = true;
    reported = month;
  } else if (year < 1000) {
    bad = true;
    reported = year;
  }
  // Runs even after an earlier failure, so a bad February day replaces the year as the reported
  // value. 29 February passes for 2000, divisible by 400, but not for 1900.
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > 29 || (day == 29 && !leap)) {
      bad = true;
      reported = day;
    }
  }
  if (!bad) return 0;
  qqwarni(ctx, 2, reported);
  return 1;
}

}  // namespace vk

// Base date and day counting against the calendar of std::chrono, the
// weekday, and date axes that count from the base date.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <random>
#include <string>

#include "core/dates.h"
#include "plot2d/plot2d.h"
#include "support/fresh_context.h"

namespace vk::test {
namespace {

namespace chr = std::chrono;

using Dates = FreshContext;

// Exercises the day arithmetic around a stored base date: basdat sets it, incdat turns a date into
// a day offset from it, and trfdat turns an offset back into a date. Results are compared with
// hand-counted values or with the serial day numbers of std::chrono. The base date persists
// between calls, so each query depends on the last accepted basdat, and two tests begin by
// expecting that none is set.
long long chrono_days(int d, int m, int y) {
  return chr::sys_days{chr::year{y} / chr::month{static_cast<unsigned>(m)} / chr::day{static_cast<unsigned>(d)}}
      .time_since_epoch()
      .count();
}

// A random valid date from year 1000 to 32767 (std::chrono's range).
chr::year_month_day random_date(std::mt19937& rng) {
  // Days run to 31 for every month, so drafts such as 31 April occur; ok() rejects them and the
  // loop draws again.
  std::uniform_int_distribution<int> year(1000, 32767), month(1, 12), day(1, 31);
  for (;;) {
    const chr::year_month_day ymd{chr::year{year(rng)}, chr::month{static_cast<unsigned>(month(rng))},
                                  chr::day{static_cast<unsigned>(day(rng))}};
    if (ymd.ok()) return ymd;
  }
}

TEST_F(Dates, EdgeCasesOfTheCalendar) {
  basdat(1, 1, 2000);
  // 2000 is a leap year: 31 days of January and 29 of February make 60.
  EXPECT_EQ(incdat(1, 3, 2000), 60);
  EXPECT_EQ(incdat(1, 1, 2001), 366);
  EXPECT_EQ(incdat(31, 12, 1999), -1);
  EXPECT_EQ(incdat(1, 1, 2000), 0);
  basdat(1, 3, 1900);
  EXPECT_EQ(incdat(1, 3, 1901), 365);
  // 0 is also the correct offset of the base date itself, so only the warning tells a refusal
  // apart.
  const std::string out = stdout_of([] { EXPECT_EQ(incdat(30, 2, 2001), 0); });
  EXPECT_NE(out.find("Warning 2:"), std::string::npos);
  EXPECT_NE(out.find("( 30)"), std::string::npos);
  for (auto [y, leap] : {std::pair{2000, 1}, {1900, 0}, {2004, 1}, {2001, 0}}) EXPECT_EQ(qqleap(y), leap) << y;
  EXPECT_EQ(qqmdays(2, 2000), 29);
  EXPECT_EQ(qqmdays(2, 2100), 28);
  EXPECT_EQ(nwkday(5, 7, 1999), 1);
  EXPECT_EQ(nwkday(4, 7, 1999), 7);
}

TEST_F(Dates, RefusalsLeaveTheBaseDateAlone) {
  EXPECT_NE(stdout_of([] { EXPECT_EQ(incdat(1, 1, 2000), 0); }).find("No base date is defined with basdat"),
            std::string::npos);
  int d = -1, m = -1, y = -1;
  EXPECT_NE(stdout_of([&] { trfdat(5, &d, &m, &y); }).find("Warning 111"), std::string::npos);
  EXPECT_EQ(d, -1);
  basdat(15, 6, 2010);
  // One fault per tuple: day, month, a year below 1000, and 29 February in a common year.
  for (auto [dd, mm, yy] : {std::tuple{32, 1, 2000}, {1, 13, 2000}, {1, 1, 999}, {29, 2, 2001}}) {
    EXPECT_NE(stdout_of([&] { basdat(dd, mm, yy); }).find("Warning 2:"), std::string::npos);
    EXPECT_NE(stdout_of([&] { EXPECT_EQ(nwkday(dd, mm, yy), 0); }).find("Warning 2:"), std::string::npos);
  }
  // Offset 0 gives back the base date, which shows that none of the four refused dates replaced 15
  // June 2010.
  trfdat(0, &d, &m, &y);
  EXPECT_EQ(d, 15);
  EXPECT_EQ(m, 6);
  EXPECT_EQ(y, 2010);
  EXPECT_EQ(qqcurctx()->base_day_of_year, 31 + 28 + 31 + 30 + 31 + 15);
}

TEST_F(Dates, RandomDatesAgreeWithChrono) {
  std::mt19937 rng(12345);
  for (int i = 0; i < 3000; ++i) {
    const auto base = random_date(rng), date = random_date(rng);
    const int bd = static_cast<int>(unsigned(base.day())), bm = static_cast<int>(unsigned(base.month()));
    const int by = static_cast<int>(base.year());
    const int dd = static_cast<int>(unsigned(date.day())), dm = static_cast<int>(unsigned(date.month()));
    const int dy = static_cast<int>(date.year());
    basdat(bd, bm, by);
    // The epoch of std::chrono cancels out in the difference, which is negative when the date lies
    // before the base.
    const long long expect = chrono_days(dd, dm, dy) - chrono_days(bd, bm, by);
    ASSERT_EQ(incdat(dd, dm, dy), expect) << dd << "." << dm << "." << dy << " from " << bd << "." << bm << "." << by;
    int d, m, y;
    trfdat(static_cast<int>(expect), &d, &m, &y);
    ASSERT_EQ(chr::year_month_day(chr::year{y} / m / d), date);
    const unsigned iso = chr::weekday{chr::sys_days{date}}.iso_encoding();  // 1 Monday .. 7 Sunday
    ASSERT_EQ(nwkday(dd, dm, dy), static_cast<int>(iso));
  }
}

TEST_F(Dates, YearsBeyondChronoNeitherHangNorOverflow) {
  // 400 Gregorian years hold 146097 days, the cycle that checks the far years.
  basdat(1, 1, 2000);
  EXPECT_EQ(incdat(1, 1, 2400), 146097);
  // Both years are multiples of 400, so one full cycle lies between them. 146097 is 7 * 20871,
  // hence the weekday repeats too.
  basdat(1, 1, 2147483200);
  EXPECT_EQ(incdat(1, 1, 2147483600), 146097);
  EXPECT_EQ(nwkday(1, 1, 2147483600), nwkday(1, 1, 2000));
  int d, m, y;
  // 146097 days reach 1 January 2147483600; 60 more pass 31 + 29 days and land on 1 March.
  trfdat(146097 + 60, &d, &m, &y);  // 2147483600 is a leap year
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 2147483600);
  // A day number whose year leaves the 32-bit range gives a warning and 0.
  EXPECT_NE(stdout_of([&] { trfdat(INT_MAX, &d, &m, &y); }).find("Warning 2:"), std::string::npos);
  EXPECT_EQ(y, 0);
  // The span is about 784 billion days, far more than an int can return.
  basdat(1, 1, 1000);
  EXPECT_NE(stdout_of([] { EXPECT_EQ(incdat(1, 1, 2147483647), 0); }).find("Warning 2:"), std::string::npos);
}

TEST_F(Dates, DateAxesCountFromTheBaseDate) {
  PlotContext* ctx = qqgetctx(0, 3, "test");
  int d, m, y;
  qqday2dat(ctx, 0, &d, &m, &y);  // no base date yet: 1 January 1900
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000101);
  basdat(29, 2, 2024);
  qqday2dat(ctx, 0, &d, &m, &y);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
  qqday2dat(ctx, 1, &d, &m, &y);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240301);
  // Both ways of counting must agree; here the offset is 366 - 60 + 1 = 307.
  EXPECT_EQ(qqdat2day(ctx, 1, 1, 2025), incdat(1, 1, 2025));
}

}  // namespace
}  // namespace vk::test

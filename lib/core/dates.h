// dates.h: the Gregorian calendar of the library: day numbers of dates,
// dates of day numbers, month lengths, the leap-year rule, today's date and
// time as text and the base date of basdat from which date axes, incdat and
// trfdat count.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Days from 1 January 1970 of a Gregorian date; any year, no overflow for
// years that fit in 32 bits.
long long qqcivday(long long year, int month, int day);
// The date of a day number counted from 1 January 1970.
void qqdaycivil(long long days, int* day, int* month, long long* year);

// 1 for a leap year of the Gregorian calendar, else 0.
int qqleap(long long year);
// Length of month 1..12 of the year (30 for a month out of range).
int qqmdays(int month, long long year);

// Today's date as dd.mm.yyyy and the time as hh:mm:ss, from the platform
// clock (which tests replace).
void qqclocktext(char date[11], char time[9]);

// Day number (from 1 January 1970) of the base date; 1 January 1900 while
// no base date is set, the origin that date axes have without basdat.
long long qqbasedays(const PlotContext* ctx);

}  // namespace vk

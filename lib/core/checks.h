// checks.h: the argument checks of the public routines. Each reports its own
// failure with warning 2, so the caller only has to stop.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vk {

struct PlotContext;

// 1-based position of key among the n four-character entries of list
// ("OFF +ON  "), or 0 after warning 2.
int qqkeyidx(PlotContext* ctx, const char* list, int n, const char* key);
// 0 when min <= value (and value <= max when min <= max), else 1 after warning 2.
int qqchkrng(PlotContext* ctx, std::int32_t value, std::int32_t min, std::int32_t max);
// 0 for a valid day, month and year, else 1 after warning 2.
int qqchkdat(PlotContext* ctx, std::int32_t day, std::int32_t month, std::int32_t year);
// True when every array or output pointer is given, else false after
// warning 2: a routine stops before it reads or writes through a null.
bool arrays_given(PlotContext* ctx, std::initializer_list<const void*> pointers);

}  // namespace vk

// kernel.h: shading-pattern selection and the small numeric and text helpers
// that every layer calls.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Selects pattern 0..17 of the built-in table, or a larger value taken as a
// code angle*1000 + type*100 + density*10 + cross. Callers refuse negatives.
void qqshdpat(PlotContext* ctx, std::int32_t pattern);
// Stores the four pattern parameters, their code and the hatch spacing and
// line groups that the fills use.
void qqsetpat(PlotContext* ctx, std::int32_t angle, std::int32_t type, std::int32_t density,
              std::int32_t cross);

// Extremes of n elements; n < 2 gives the first; the first extreme met wins.
std::int32_t qqimax(const std::int32_t* a, int n);
std::int32_t qqimin(const std::int32_t* a, int n);

std::int32_t qqnint(float x);          // nearest integer, halves away from zero
// A real value or a wide sum as an int32: truncated toward zero and held to
// the int32 range; NaN gives 0. Every conversion of a float, or of a sum
// that may leave the range, to an int goes through it.
std::int32_t qqsatint(double x);
// The same with rounding: trunc(x + 0.5).
inline std::int32_t qqsatrnd(double x) { return qqsatint(x + 0.5); }
float qqdeg2rd(float degrees);
float qqangnrm(float radians);         // into [-0.00001, 6.2831955]
std::int32_t qqunits(PlotContext* ctx, float length);  // 0.1 mm to plot units
std::int32_t qqyflip(PlotContext* ctx, std::int32_t y);  // page-origin flip
int qqchrpos(const char* text, char c);                  // 1-based, 0 absent
int qqndigit(float x);                                   // decimals needed, -1 none

// Stores value into *x, *y, *z for each of the letters X, Y, Z found in the
// first three characters of axes (any case); the others are left alone.
void qqaxslet(const char* axes, std::int32_t value, std::int32_t* x, std::int32_t* y,
              std::int32_t* z);
// The same as a mask: bit 0 x, bit 1 y, bit 2 z.
int qqaxsmask(const char* axes);

}  // namespace vk

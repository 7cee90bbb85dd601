// linestyle.h: line patterns (lintyp with its eight styles, myline), the
// colour keywords of color, the page border, the filled figure areaf and
// the user clip window. The public routines are declared in velorc.h.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

constexpr int kLineStyles = 8;

// Entry lengths of style n (0..7) in tenths of a millimetre, count first.
struct StylePattern {
  int count;
  int lengths[4];
};
extern const StylePattern kStylePatterns[kLineStyles];

// Makes lengths[0..n-1] (plot units, each at least 1, n 1..10) the line
// pattern and restarts it; the colour cycle is left alone.
void qqsetdash(PlotContext* ctx, const std::int32_t* lengths, int n);

// The colour value of color's keyword k (1-based position in its list).
std::int32_t qqkeyclr(PlotContext* ctx, int k);

}  // namespace vk

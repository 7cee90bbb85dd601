// strokefont.h: the compiled glyph sets of the stroke fonts.
//
// A glyph record is a run of int16 words: its length (this word included),
// then strokes, each either (n, s): n points of the coordinate table from
// the 1-based entry s, or (-n, s, d): the same points displaced by d (low
// byte dx, high byte dy, both signed, times the displacement factor: 0.5 for
// stroke glyphs, 2.0 for outline glyphs). Records run in code order from
// code 33 on; the blank has none.
//
// Packed coordinates hold one point a word (low byte x, high byte y, both
// signed); outline sets keep separate x and y tables.
#pragma once

#include <cstdint>

namespace vk::fontdata {

struct StrokeSet {
  const std::int16_t* coords_a;  // packed table, or the x table
  const std::int16_t* coords_b;  // the y table (== coords_a when packed)
  std::int32_t ncoords;          // > 0 packed words, < 0 separate points
  const std::int16_t* records;
  std::int32_t record_words;
  std::int32_t record_count;
  std::int32_t glyph_count;      // largest glyph index the alphabet accepts
};

extern const StrokeSet kVelalfStandard, kVelalfGreek, kSimplxStandard, kSimplxGreek,
    kComplxStandard, kGreek, kComplxItalic, kMath, kScript, kCyrillic, kDuplxStandard,
    kTriplxStandard, kGothicStandard, kGothicItalic, kGothicScript, kHelveOutline,
    kHelvesOutline, kHelvetOutline, kSerifOutline;

}  // namespace vk::fontdata

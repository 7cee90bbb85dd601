// contour_fields.h: the plot-context fields of the contour layer.
#pragma once

#include <cstdint>

namespace vk {

constexpr int kContourColours = 256;  // conclr
constexpr int kContourLabelText = 21;  // conlab, 20 characters

struct ContourFields {
  float contour_shade_angle;        // conang, 0..360
  float contour_gap;                // congap
  float contour_mod_factor;         // conmod
  float contour_mod_quotient;
  char contour_label_text[kContourLabelText];  // conlab
  std::int32_t contour_colour_count;           // conclr, 0: colours from the colour bar
  std::int32_t contour_colours[kContourColours];
  float contour_level;              // the level traced last (conpts keeps it)
};

}  // namespace vk

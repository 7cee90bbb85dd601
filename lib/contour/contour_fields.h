// contour_fields.h: the plot-context fields of the contour layer.
#pragma once

#include <cstdint>

namespace vk {

struct ContourFields {
  float contour_shade_angle;        // conang, 0..360
  float contour_gap;                // congap
  float contour_mod_factor;         // conmod
  float contour_mod_quotient;
};

}  // namespace vk

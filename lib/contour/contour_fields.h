// contour_fields.h: the plot-context fields of the contour layer.
#pragma once

#include <cstdint>

namespace vk {

struct ContourFields {
};

}  // namespace vk

// axis_fields.h: the plot-context fields of the axis layer.
#pragma once

#include <cstdint>

namespace vk {

struct AxisFields {
};

}  // namespace vk

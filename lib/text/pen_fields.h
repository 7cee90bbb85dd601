// pen_fields.h: the plot-context fields of the pen layer.
#pragma once

#include <cstdint>

namespace vk {

struct PenFields {
};

}  // namespace vk

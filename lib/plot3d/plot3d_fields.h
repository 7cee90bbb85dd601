// plot3d_fields.h: the plot-context fields of the plot3d layer.
#pragma once

#include <cstdint>

namespace vk {

struct Plot3dFields {
};

}  // namespace vk

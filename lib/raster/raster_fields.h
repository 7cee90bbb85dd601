// raster_fields.h: the plot-context fields of the raster layer.
#pragma once

#include <cstdint>

namespace vk {

struct RasterFields {
};

}  // namespace vk

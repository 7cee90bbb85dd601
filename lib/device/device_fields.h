// device_fields.h: the plot-context fields of the device layer.
#pragma once

#include <cstdint>

namespace vk {

struct DeviceFields {
};

}  // namespace vk

// settings_fields.h: the plot-context fields of the settings layer.
#pragma once

#include <cstdint>

namespace vk {

struct SettingsFields {
};

}  // namespace vk

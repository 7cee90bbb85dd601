// text_fields.h: the plot-context fields of text and fonts.
#pragma once

#include <cstdint>

namespace vk {

struct TextFields {
};

}  // namespace vk

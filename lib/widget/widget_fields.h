// widget_fields.h: the plot-context field of the widget toolkit.
#pragma once

namespace vk {

struct WidgetState;

struct WidgetFields {
  WidgetState* widget_state;  // made by the first widget routine, freed by qqwgfree
};

}  // namespace vk

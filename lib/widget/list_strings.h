// list_strings.h: the items of a list string, split at the separator.
#pragma once

#include <vector>

#include "widget/widget_state.h"

namespace vk {

// The items of a 16-bit list (an empty list is one empty item).
std::vector<WideString> split_items(const WidgetState* st, const WideString& list);
// The items of a byte list converted by the form's coding; none after the
// conversion's error box.
std::vector<WideString> list_items(WidgetState* st, const char* list);

}  // namespace vk

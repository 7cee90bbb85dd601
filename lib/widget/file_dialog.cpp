// file_dialog.cpp: the toolkit's file dialog.
#include "widget/file_dialog.h"

#include "widget/widget_state.h"

namespace vk {

std::u16string file_filter(const std::u16string& mask, bool user) {
  std::u16string list = user ? mask : u"Mask (" + mask + u")+" + mask + u"+All Files (*.*)+*.*";
  for (char16_t& c : list)
    if (c == u'+') c = 0;
  list.push_back(0);
  list.push_back(0);
  return list;
}

int qqwgfdlg(WidgetState* st, std::u16string* name, platform::WindowId owner) {
  (void)st;
  (void)name;
  (void)owner;
  return 0;
}

}  // namespace vk

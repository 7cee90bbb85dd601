// ascii.h: the upper case of keywords, names and file headers: ASCII
// letters only, every other byte as it is, whatever the locale.
#pragma once

#include <cstddef>
#include <string>

namespace vk {

constexpr char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline void upper_ascii(std::string& text) {
  for (char& c : text) c = upper_ascii(c);
}

}  // namespace vk

// fixed_width.h: fixed-width numeric fields of the text plot files, written
// without the C locale.
#pragma once

#include <charconv>
#include <cstring>

namespace vk {

// value with the given decimals, right-aligned in width characters;
// returns the characters written (width, or more when the number is wider).
inline int qqfield(char* out, int size, double value, int decimals, int width) {
  char tmp[48];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::fixed, decimals);
  int len = r.ec == std::errc() ? static_cast<int>(r.ptr - tmp) : 0;
  const int pad = len < width ? width - len : 0;
  if (pad + len >= size) return 0;
  std::memset(out, ' ', static_cast<std::size_t>(pad));
  std::memcpy(out + pad, tmp, static_cast<std::size_t>(len));
  out[pad + len] = '\0';
  return pad + len;
}

}  // namespace vk

// screenshot.h: a window's composed image written as a PNG through the
// library's own writer, for the widget tests' reference pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"
#include "velorc.h"

namespace vk::test {

inline void write_window_png(const platform::Bitmap& b, const std::string& file) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(b.width) * b.height * 3);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t c = b.get_pixel(x, y);
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * b.width + x) * 3];
      p[0] = static_cast<unsigned char>(c), p[1] = static_cast<unsigned char>(c >> 8);
      p[2] = static_cast<unsigned char>(c >> 16);
    }
  metafl("PNG");
  setfil(file.c_str());
  filmod("DELETE");
  winsiz(b.width, b.height);
  imgfmt("RGB");
  velini();
  imgmod("RGB");
  imgini();
  wpixls(rgb.data(), 0, 0, b.width, b.height);
  imgfin();
  velfin();
}

}  // namespace vk::test

// bitmap_colours.h: colours and a pixel count for tests that read platform
// bitmaps back.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace vk::test {

constexpr std::uint32_t kWhite = platform::rgb(255, 255, 255);
constexpr std::uint32_t kRed = platform::rgb(255, 0, 0);

// The number of pixels of colour c in the bitmap.
inline int count_colour(const platform::Bitmap& b, std::uint32_t c) {
  int n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) n += b.get_pixel(x, y) == c;
  return n;
}

}  // namespace vk::test

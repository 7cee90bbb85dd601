// bitmap.cpp: backing bitmaps: their pixels read as colours, the background
// clear, and the copying of blocks between bitmaps with the conversion of
// pixel formats that presenting needs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/window.h"

namespace vk::platform {

namespace {

// The top bits are repeated in the low ones so that the full range is reached: a red of 31 gives
// 248 | 7 = 255, and 16 gives 128 | 4 = 132.
constexpr std::uint32_t from565(std::uint16_t v) {
  const std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return rgb(static_cast<int>((r << 3) | (r >> 2)), static_cast<int>((g << 2) | (g >> 4)),
             static_cast<int>((b << 3) | (b >> 2)));
}

// Stores a colour (an index on 8-bit bitmaps) at x, y, which lie on the bitmap.
void store(Bitmap& b, int x, int y, std::uint32_t v) {
  // No bounds are tested here; clear_bitmap loops within the size and copy_block clips first.
  std::uint8_t* p = b.row(y);
  switch (b.bits) {
    case 8: p[x] = static_cast<std::uint8_t>(v); break;
    case 16: {
      const std::uint16_t w = pack_565(v);
      std::memcpy(p + 2 * x, &w, 2);
      break;
    }
    default:
      // In memory the order is blue, green, red and an unused byte, while a colour value has red
      // in its lowest byte.
      p[4 * x] = static_cast<std::uint8_t>(v >> 16);
      p[4 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      p[4 * x + 2] = static_cast<std::uint8_t>(v);
      p[4 * x + 3] = 0;
  }
}

}  // namespace

int nearest_palette_entry(const std::uint32_t* palette, int count, std::uint32_t c) {
  // The start value lies above the largest possible distance, 3 * 255 = 765. Of equally near
  // entries the lowest index wins, and a count of 0 gives 0.
  int best = 0, best_d = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = palette[i];
    const int d = std::abs(static_cast<int>(p & 0xFF) - static_cast<int>(c & 0xFF)) +
                  std::abs(static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((c >> 8) & 0xFF)) +
                  std::abs(static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((c >> 16) & 0xFF));
    if (d < best_d) {
      best_d = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

Bitmap::Bitmap(int w, int h, int bits_per_pixel)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      bits(bits_per_pixel == 8 || bits_per_pixel == 16 ? bits_per_pixel : 32) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 16 bits take 10 bytes, and the stride is
  // 12.
  stride = ((width * (bits / 8)) + 3) & ~3;
  data.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
}

std::uint32_t Bitmap::get_pixel(int x, int y) const {
  // Outside the bitmap the answer is 0, the same as for a black pixel.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = row(y);
  switch (bits) {
    case 8: return palette[p[x]] & 0xFFFFFF;
    case 16: {
      std::uint16_t v;
      std::memcpy(&v, p + 2 * x, 2);
      return from565(v);
    }
    default: return rgb(p[4 * x + 2], p[4 * x + 1], p[4 * x]);
  }
}

void clear_bitmap(Bitmap& b, std::uint32_t colour) {
  std::uint32_t v;
  // The colour is resolved once, before the loops: to an index for 8-bit bitmaps, to a plain
  // colour for the others.
  if (is_palette_index(colour)) {
    const int i = static_cast<int>(colour & 0xFF);
    v = b.bits == 8 ? static_cast<std::uint32_t>(i) : b.palette[i] & 0xFFFFFF;
  } else {
    colour &= 0xFFFFFF;
    v = b.bits == 8 ? static_cast<std::uint32_t>(nearest_palette_entry(b.palette, 256, colour)) : colour;
  }
  for (int y = 0; y < b.height; ++y) {
    if (b.bits == 8) {
      std::memset(b.row(y), static_cast<int>(v & 0xFF), static_cast<std::size_t>(b.width));
    } else {
      for (int x = 0; x < b.width; ++x) store(b, x, y, v);
    }
  }
}

void copy_block(Bitmap& target, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy) {
  for (int j = 0; j < h; ++j) {
    const int ys = sy + j, yd = dy + j;
    if (ys < 0 || ys >= src.height || yd < 0 || yd >= target.height) continue;
    int x0 = 0, x1 = w;
    // Clips the columns to both bitmaps. With sx = -2 and dx = 0 the copy starts at column 2 of
    // the block.
    x0 = std::max({x0, -sx, -dx});
    x1 = std::min({x1, src.width - sx, target.width - dx});
    if (x0 >= x1) continue;
    // Equal depths are copied as bytes, so 8-bit indices move over without a look at either
    // palette. The two areas must not overlap, as memcpy requires.
    if (src.bits == target.bits) {
      const int bpp = src.bits / 8;
      std::memcpy(target.row(yd) + (dx + x0) * bpp, src.row(ys) + (sx + x0) * bpp,
                  static_cast<std::size_t>(x1 - x0) * bpp);
      continue;
    }
    for (int i = x0; i < x1; ++i) {
      const std::uint32_t c = src.get_pixel(sx + i, ys);
      store(target, dx + i, yd,
            target.bits == 8 ? static_cast<std::uint32_t>(nearest_palette_entry(target.palette, 256, c)) : c);
    }
  }
}

}  // namespace vk::platform

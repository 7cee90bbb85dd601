// raster_pen.h: the small inline pieces every raster drawer shares: the
// effective clip window and the writing of pixels and spans in the current
// colour of the record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "raster/device_record.h"

namespace vk {

// Inclusive pixel window that drawing may touch.
struct ClipBox {
  int x0, y0, x1, y1;
  bool inside(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool row_in(int y) const { return y >= y0 && y <= y1; }
  bool col_in(int x) const { return x >= x0 && x <= x1; }
};

// The clip window when clipping is on, else the raster; always cut to the
// raster so that no drawer can leave the pixel block.
inline ClipBox raster_clip(const DeviceRecord& r) {
  ClipBox box{0, 0, r.area_width - 1, r.area_height - 1};
  if (r.clipping_on) {
    box.x0 = std::max(box.x0, r.clip_x1);
    box.y0 = std::max(box.y0, r.clip_y1);
    box.x1 = std::min(box.x1, r.clip_x2);
    box.y1 = std::min(box.y1, r.clip_y2);
  }
  return box;
}

// The current colour as it is stored.
struct Ink {
  std::uint8_t* pixels;
  std::size_t row_bytes;
  bool rgb;
  std::uint8_t index, red, green, blue, alpha;

  explicit Ink(const DeviceRecord& r)
      : pixels(r.raster_pixels),
        row_bytes(static_cast<std::size_t>(r.raster_row_bytes)),
        rgb(r.raster_rgba != 0),
        index(r.raster_index),
        red(r.current_red),
        green(r.current_green),
        blue(r.current_blue),
        alpha(r.alpha_value) {}

  std::uint8_t* at(int x, int y) const {
    return pixels + static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x) * (rgb ? 4 : 1);
  }
  void put(int x, int y) const {
    std::uint8_t* p = at(x, y);
    if (rgb) {
      p[0] = red, p[1] = green, p[2] = blue, p[3] = alpha;
    } else {
      *p = index;
    }
  }
  void put_in(const ClipBox& c, int x, int y) const {
    if (c.inside(x, y)) put(x, y);
  }
  // Inclusive span of row y, already inside the raster.
  void span(int y, int xa, int xb) const {
    if (xa > xb) std::swap(xa, xb);
    std::uint8_t* p = at(xa, y);
    const int n = xb - xa + 1;
    if (!rgb) {
      std::memset(p, index, static_cast<std::size_t>(n));
      return;
    }
    for (int i = 0; i < n; ++i, p += 4) p[0] = red, p[1] = green, p[2] = blue, p[3] = alpha;
  }
  // Span cut to the clip box; nothing when the row is outside.
  void span_in(const ClipBox& c, int y, int xa, int xb) const {
    if (!c.row_in(y)) return;
    if (xa > xb) std::swap(xa, xb);
    xa = std::max(xa, c.x0);
    xb = std::min(xb, c.x1);
    if (xa <= xb) span(y, xa, xb);
  }
};

}  // namespace vk

// screen_pixels.cpp: direct access to the pixels of the current window, for
// the image routines: the snapshot that starts and ends it, rectangles read
// as colour indices or red-green-blue triples, and rows and single pixels
// written.
//
// Every window draws into its backing bitmap, so the snapshot is that
// bitmap itself: starting it flushes the pending polyline, ending it shows
// the bitmap in the window again.
#include <algorithm>
#include <cstring>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/screen_state.h"

namespace vk {

namespace pf = platform;

namespace {

ScreenState* screen_of(PlotContext* ctx) {
  DeviceRecord* r = ctx ? ctx->device_record : nullptr;
  return r ? r->screen_state : nullptr;
}

// A value of the transparent colour (imgtpr) is not written: an index equal
// to it, or an explicit colour equal to its red, green and blue.
bool transparent(const DeviceRecord* r, std::int32_t value) {
  if (r->transparent_colour == -1) return false;
  const auto v = static_cast<std::uint32_t>(value);
  if ((v >> 24) == 1)
    return (v & 0xFF) == r->transparent_red && ((v >> 8) & 0xFF) == r->transparent_green &&
           ((v >> 16) & 0xFF) == r->transparent_blue;
  return value == r->transparent_colour;
}

}  // namespace

void qqwsnap(PlotContext* ctx, int mode, int* status) {
  *status = 0;
  ScreenState* s = screen_of(ctx);
  if (mode == 0) {
    if (!s || !s->current_bitmap || s->current_bitmap->data.empty()) {
      *status = 1;
      return;
    }
    qqwflush(ctx, 1);
    pf::Bitmap& b = *s->current_bitmap;
    s->pixels = b.data.data();
    s->pixel_bytes = static_cast<std::int32_t>(std::min<std::size_t>(b.data.size(), INT32_MAX));
    return;
  }
  if (!s) return;
  s->pixels = nullptr;
  s->pixel_bytes = 0;
  const WindowSlot& slot = s->slots[s->current_slot];
  if (slot.slot_window && slot.open) pf::invalidate(slot.slot_window);
}

void qqwgetrw(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height, int mode) {
  if (width < 1 || height == 0) return;
  const int rows = height < 0 ? -height : height;
  const std::size_t bytes = mode == 0 ? 1 : 3;
  const std::size_t row_size = static_cast<std::size_t>(width) * bytes;
  ScreenState* s = screen_of(ctx);
  if (!s || !s->current_bitmap) {
    std::memset(buffer, 0, row_size * static_cast<std::size_t>(rows));
    return;
  }
  const DeviceRecord* r = ctx->device_record;
  const pf::Bitmap& b = *s->current_bitmap;
  // Nearest-index searches are slow; neighbouring pixels mostly share a colour.
  std::uint32_t last_colour = 0xFFFFFFFFu;
  int last_index = 0;
  for (int k = 0; k < rows; ++k) {
    // A negative height reads the rows ending at y, from the bottom row up.
    const int row = height < 0 ? y - k : y + k;
    std::uint8_t* out = buffer + row_size * static_cast<std::size_t>(k);
    for (int i = 0; i < width; ++i) {
      const int px = x + i;
      const bool inside = px >= 0 && row >= 0 && px < b.width && row < b.height;
      const std::uint32_t c = inside ? b.get_pixel(px, row) : 0;
      if (mode != 0) {
        out[3 * i] = static_cast<std::uint8_t>(c);
        out[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        out[3 * i + 2] = static_cast<std::uint8_t>(c >> 16);
      } else if (b.bits == 8) {
        const int v = inside ? qqwixpal(r, b.row(row)[px]) : 0;
        out[i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
      } else {
        if (c != last_colour) {
          last_colour = c;
          last_index = qqwrgbix(r, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
        out[i] = static_cast<std::uint8_t>(last_index);
      }
    }
  }
}

void qqwputrw(PlotContext* ctx, const std::uint8_t* data, int x, int y, int n, int mode) {
  ScreenState* s = screen_of(ctx);
  if (!s || !s->current_bitmap || n < 1) return;
  DeviceRecord* r = ctx->device_record;
  const std::int32_t saved = r->device_colour;
  for (int i = 0; i < n; ++i) {
    std::int32_t value;
    if (mode != 0) {
      const std::uint8_t* p = data + 3 * static_cast<std::size_t>(i);
      value = static_cast<std::int32_t>(0x01000000u | p[0] | (p[1] << 8) | (p[2] << 16));
    } else {
      value = data[i];
    }
    if (!transparent(r, value)) qqwpoint(ctx, x + i, y, value);
  }
  qqwcolour(ctx, saved);
}

void qqwputpx(PlotContext* ctx, int x, int y, std::int32_t colour) {
  ScreenState* s = screen_of(ctx);
  if (!s || !s->current_bitmap) return;
  if (transparent(ctx->device_record, colour)) return;
  const std::int32_t saved = ctx->device_record->device_colour;
  qqwpoint(ctx, x, y, colour);
  qqwcolour(ctx, saved);
}

std::int32_t qqwgetpx(PlotContext* ctx, int x, int y, int mode) {
  std::uint8_t v[3] = {0, 0, 0};
  qqwgetrw(ctx, v, x, y, 1, 1, mode);
  if (mode == 0) return v[0];
  return static_cast<std::int32_t>(0x01000000u | v[0] | (v[1] << 8) | (v[2] << 16));
}

}  // namespace vk

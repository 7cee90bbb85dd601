// screen_pixels.cpp: pixel access to the current window for the image
// routines and the image export: the window's backing bitmap is the copy
// that an open image reads and writes, shown again when the image ends.
#include <cstdlib>
#include <cstring>

#include "core/context.h"
#include "device/device_record.h"
#include "device/screen_state.h"

namespace vk {

namespace pf = platform;

namespace {

// Explicit colour values are 0x01BBGGRR.
constexpr bool is_explicit_colour(std::int32_t value) {
  return (static_cast<std::uint32_t>(value) & 0xFF000000u) == 0x01000000u;
}
constexpr std::int32_t explicit_colour(int red, int green, int blue) {
  return 0x01000000 + blue * 65536 + green * 256 + red;
}

pf::Canvas* canvas_of(PlotContext* ctx) {
  ScreenState* s = ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
  return s && s->current_bitmap ? &s->draw_dc : nullptr;
}

// A colour value as the canvas takes it: an explicit colour's bytes, or a
// table index through the window's palette.
std::uint32_t canvas_colour(const DeviceRecord* r, std::int32_t value) {
  if (is_explicit_colour(value)) return pf::rgb(value & 255, (value >> 8) & 255, (value >> 16) & 255);
  const int i = value & 255;
  return pf::rgb(r->table_red[i], r->table_green[i], r->table_blue[i]);
}

int nearest_index(const DeviceRecord* r, int red, int green, int blue) {
  int best = 0, best_sum = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int d = std::abs(r->table_red[i] - red) + std::abs(r->table_green[i] - green) + std::abs(r->table_blue[i] - blue);
    if (d < best_sum) best_sum = d, best = i;
    if (d == 0) break;
  }
  return best;
}

}  // namespace

void qqwupdat(PlotContext* ctx);

void qqwsnap(PlotContext* ctx, int mode, int* status) {
  pf::Canvas* c = canvas_of(ctx);
  if (mode == 0) {
    *status = c ? 0 : 1;
    return;
  }
  *status = 0;
  if (c) qqwupdat(ctx);
}

void qqwputpx(PlotContext* ctx, int x, int y, std::int32_t colour) {
  if (pf::Canvas* c = canvas_of(ctx)) c->set_pixel(x, y, canvas_colour(ctx->device_record, colour));
}

std::int32_t qqwgetpx(PlotContext* ctx, int x, int y, int mode) {
  pf::Canvas* c = canvas_of(ctx);
  if (!c) return 0;
  const std::uint32_t v = c->get_pixel(x, y);
  const int red = v & 255, green = (v >> 8) & 255, blue = (v >> 16) & 255;
  if (mode == 1) return explicit_colour(red, green, blue);
  return nearest_index(ctx->device_record, red, green, blue);
}

void qqwputrw(PlotContext* ctx, const std::uint8_t* rgb, int x, int y, int n) {
  pf::Canvas* c = canvas_of(ctx);
  if (!c) return;
  for (int i = 0; i < n; ++i) c->set_pixel(x + i, y, pf::rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
}

void qqwputix(PlotContext* ctx, const std::uint8_t* indices, int x, int y, int n) {
  pf::Canvas* c = canvas_of(ctx);
  if (!c) return;
  for (int i = 0; i < n; ++i) c->set_pixel(x + i, y, canvas_colour(ctx->device_record, indices[i]));
}

void qqwgetrw(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height, int mode) {
  const int rows = height < 0 ? -height : height;
  const int step = height < 0 ? -1 : 1;
  const std::size_t bpp = mode == 0 ? 1 : 3;
  pf::Canvas* c = canvas_of(ctx);
  if (!c) {
    std::memset(buffer, 0, static_cast<std::size_t>(width) * rows * bpp);
    return;
  }
  const DeviceRecord* r = ctx->device_record;
  for (int k = 0; k < rows; ++k) {
    std::uint8_t* out = buffer + static_cast<std::size_t>(k) * width * bpp;
    for (int i = 0; i < width; ++i) {
      const std::uint32_t v = c->get_pixel(x + i, y + k * step);
      const int red = v & 255, green = (v >> 8) & 255, blue = (v >> 16) & 255;
      if (mode == 0) {
        out[i] = static_cast<std::uint8_t>(nearest_index(r, red, green, blue));
      } else {
        out[3 * i] = static_cast<std::uint8_t>(red);
        out[3 * i + 1] = static_cast<std::uint8_t>(green);
        out[3 * i + 2] = static_cast<std::uint8_t>(blue);
      }
    }
  }
}

}  // namespace vk

// depth_raster.cpp: the depth buffer and the transparency layer of a device
// record, and the canvas state that depth-tested drawing takes from it.
#include "raster/depth_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/system.h"
#include "raster/device_record.h"
#include "raster/raster.h"

namespace vk {

namespace {

// Matches the callback form the canvas takes: depth_canvas_state hands over the record as the
// untyped data, so the cast here and the pointer passed there must keep the same type.
int nearest_of_record(const void* data, int red, int green, int blue) {
  return qqrnear(*static_cast<const DeviceRecord*>(data), red, green, blue);
}

void fill_far(float* depth, std::size_t n) { std::fill(depth, depth + n, kDepthFar); }

}  // namespace

// Dividing the limit by the width keeps the test itself from overflowing. With a width of 16384
// the limit is 2^28 / 16384 = 16384 rows: 16384 rows pass, 16385 give 0.
std::size_t depth_pixel_count(long long width, long long height) {
  if (width < 1 || height < 1) return 0;
  const auto w = static_cast<unsigned long long>(width), h = static_cast<unsigned long long>(height);
  if (w > kMaxDepthPixels || h > kMaxDepthPixels / w) return 0;
  return static_cast<std::size_t>(w * h);
}

int depth_buffer_control(DeviceRecord& r, int mode, int width, int height) {
  switch (mode) {
    case 0: {
      if (r.depth_on) return kDepthNotActive;
      const std::size_t n = depth_pixel_count(width, height);
      if (n == 0) return kDepthNoMemory;
      // The new buffer is allocated and filled before the record changes, so a failed start leaves
      // the record as it was.
      auto* depth = static_cast<float*>(qqbigalloc(n * sizeof(float)));
      if (!depth) return kDepthNoMemory;
      fill_far(depth, n);
      std::free(r.depth_buffer);
      r.depth_buffer = depth;
      r.depth_width = width;
      r.depth_height = height;
      r.depth_on = 1;
      return kDepthDone;
    }
    case 1:
      if (!r.depth_on) return kDepthNotActive;
      std::free(r.depth_buffer);
      r.depth_buffer = nullptr;
      r.depth_width = r.depth_height = 0;
      r.depth_on = 0;
      return kDepthDone;
    case 2:
      if (!r.depth_on) return kDepthNotActive;
      // The stored size passed depth_pixel_count when the buffer was started, so this product
      // stays within kMaxDepthPixels.
      fill_far(r.depth_buffer, static_cast<std::size_t>(r.depth_width) * static_cast<std::size_t>(r.depth_height));
      return kDepthDone;
    default:
      return kDepthDone;
  }
}

void depth_canvas_state(const DeviceRecord& r, Canvas& c) {
  if (r.depth_on && r.depth_buffer) c.set_depth(r.depth_buffer, r.depth_width, r.depth_height);
  c.set_blending(r.blend_on != 0, r.alpha_value);
  // Lit colours are the colours every other device shows: a reversed page
  // does not turn a fully lit white into black.
  c.set_white_black_swap(false);
  c.set_colour_table(r.table_red, r.table_green, r.table_blue, nearest_of_record, &r);
}

Canvas raster_depth_canvas(const DeviceRecord& r) {
  Canvas c;
  // Without a raster the canvas goes back as constructed, with no clip window, depth or colour
  // table set.
  if (!r.raster_pixels) return c;
  c.set_raster(r.raster_pixels, r.area_width, r.area_height, static_cast<std::size_t>(r.raster_row_bytes),
               r.raster_rgba != 0);
  c.set_clip(r.clip_x1, r.clip_y1, r.clip_x2, r.clip_y2);
  depth_canvas_state(r, c);
  return c;
}

bool open_layer(DeviceRecord& r, int width, int height, std::size_t row_bytes) {
  // A layer of another size is dropped with its drawing; one of the same size keeps its pixels, so
  // a later group draws over the earlier ones.
  if (r.transparency_layer && (r.layer_width != width || r.layer_height != height)) {
    std::free(r.transparency_layer);
    r.transparency_layer = nullptr;
  }
  if (!r.transparency_layer) {
    if (depth_pixel_count(width, height) == 0) return false;
    const std::size_t bytes = row_bytes * static_cast<std::size_t>(height);
    auto* layer = static_cast<std::uint8_t*>(qqbigalloc(bytes));
    if (!layer) return false;
    if (r.reversed && r.raster_rgba) {
      std::memset(layer, 255, bytes);
      // Every fourth byte, starting at index 3, is the alpha: each pixel becomes 255, 255, 255, 0.
      for (std::size_t i = 3; i < bytes; i += 4) layer[i] = 0;
    } else {
      std::memset(layer, 0, bytes);
    }
    r.transparency_layer = layer;
    r.layer_width = width;
    r.layer_height = height;
  }
  r.raster_pixels = r.transparency_layer;
  // The mode must be saved before it is overwritten with 2, because close_layer restores it from
  // here. Each opening is meant to be followed by a closing before the next.
  r.saved_raster_mode = r.raster_mode;
  r.raster_mode = 2;
  return true;
}

// Neither frees nor clears the layer, so open_layer can take it up again.
void close_layer(DeviceRecord& r) {
  r.raster_pixels = r.raster_memory;
  r.raster_mode = r.saved_raster_mode;
}

}  // namespace vk

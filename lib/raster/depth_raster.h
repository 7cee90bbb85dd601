// depth_raster.h: the depth buffer and the transparency layer of a device record,
// and the canvas that draws depth-tested, shaded and colour-value figures
// into the record's memory raster (the page's raster, the page image of a
// PostScript or PDF z-buffer, or the transparency layer).
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/canvas.h"

namespace vk {

struct DeviceRecord;

// 0-based indices of the smallest, middle and largest of three integers.
void qqsort3(const std::int32_t* y, int* low, int* mid, int* high);

// Status of the depth operations.
enum DepthStatus : int { kDepthDone = 0, kDepthNoMemory = 1, kDepthNotActive = 2 };

// The depth value of an empty pixel: farther than anything visible.
constexpr float kDepthFar = 2.0f;
// The largest depth buffer or layer, in pixels: beyond it a page (a z-buffer
// raster scaled up on a big page) is refused rather than allocated.
constexpr std::size_t kMaxDepthPixels = std::size_t{1} << 28;

// The pixel count of a width x height page, or 0 when it is empty or
// beyond kMaxDepthPixels.
std::size_t depth_pixel_count(long long width, long long height);

// The depth buffer of a page of width x height pixels: mode 0 start (every
// depth far; kDepthNotActive when one is active), 1 stop, 2 every depth
// back to far (those two kDepthNotActive without a buffer).
int depth_buffer_control(DeviceRecord& r, int mode, int width, int height);

// Gives a canvas the record's depth buffer, blending, white/black swap
// (reversed page with lighting) and colour table.
void depth_canvas_state(const DeviceRecord& r, Canvas& c);
// The canvas of the record's memory raster (where raster drawing goes now)
// with that state and the clip window; no target without a raster.
Canvas raster_depth_canvas(const DeviceRecord& r);

// The transparency layer: opened on first use with the geometry of the
// raster (row_bytes x height, filled white with alpha 0 on a reversed RGBA
// page, else 0), made the drawing target. false when it cannot be
// allocated.
bool open_layer(DeviceRecord& r, int width, int height, std::size_t row_bytes);
// Drawing goes back to the raster; the layer stays for the next group.
void close_layer(DeviceRecord& r);

}  // namespace vk

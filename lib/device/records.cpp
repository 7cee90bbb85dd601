// records.cpp: the device record's making, reset and release.
#include "device/records.h"

#include <cstdlib>

#include "core/context.h"
#include "device/gl_driver.h"
#include "device/image_out.h"
#include "device/screen_state.h"

namespace vk {

void qqwreset(DeviceRecord* r) {
  r->lighting = 0;
  r->hardware_font_kind = 0;
  r->depth_tolerance = 0.001f;
  r->resized_window = 0;
  r->blend_background = 1;
  r->transparent_colour = -1;
  r->alpha_value = 255;
  r->pixel_line_width = 1;
  r->pen_cap = 2;
  r->pen_join = 2;
}

namespace {

void release_device(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  // Pixel memory of the raster and its layers; the screen driver and the
  // raster release their own state before this through their families.
  // raster_pixels always points into one of the two blocks below.
  qqwfree(ctx, r);  // the screen windows and their state
  std::free(r->raster_memory);
  std::free(r->transparency_layer);
  release_gl_state(r);
  std::free(r->depth_buffer);
  std::free(r);
  ctx->device_record = nullptr;
}

}  // namespace

DeviceRecord* qqwalloc(PlotContext* ctx) {
  if (ctx->device_record) return ctx->device_record;
  auto* r = static_cast<DeviceRecord*>(std::calloc(1, sizeof(DeviceRecord)));
  if (!r) return nullptr;
  r->callback_by_reference = 1;
  qqwreset(r);
  ctx->device_record = r;
  ctx->hooks.release_device = release_device;
  qqrowhooks(ctx);
  return r;
}

}  // namespace vk

// records.cpp: the device record's making, reset and release.
#include "device/records.h"

#include <cstdlib>
#include <utility>

#include "core/context.h"
#include "device/driver_state.h"
#include "device/image_out.h"
#include "device/ply.h"
#include "device/psfont.h"
#include "device/screen_state.h"

namespace vk {

void qqwreset(DeviceRecord* r) {
  r->transparent_colour = -1;
  r->pixel_line_width = 1;
  r->pen_cap = 2;
  r->pen_join = 2;
  r->raster_count = 0;
  r->depth_tolerance = 0.001f;
  r->resized_window = 0;
  r->alpha_value = 255;
  r->blend_background = 1;
  r->callback_by_reference = 1;
  r->raster_mode = 0;
  r->saved_raster_mode = 0;
}

namespace {

void release_record(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  // Pixel memory of the raster and its layers; the screen driver and the
  // raster release their own state before this through their families.
  // raster_pixels always points into one of the two blocks below.
  qqwfree(ctx, r);  // the screen windows and their state
  std::free(r->raster_memory);
  std::free(r->transparency_layer);
  std::free(r->gl_row_buffer);
  std::free(r->depth_buffer);
  std::free(r);
  ctx->device_record = nullptr;
}

// Everything the device layer keeps on the context.
void release_device(PlotContext* ctx) {
  release_record(ctx);
  release_driver_states(ctx);
  free_ps_font_settings(ctx);
  free_ply_collection(ctx);
}

}  // namespace

void set_device_release(PlotContext* ctx) { ctx->hooks.release_device = release_device; }

void* find_driver_state(PlotContext* ctx, const DeviceDriver& driver, bool make) {
  DriverStateSlot* slots = ctx->driver_states;
  for (int i = 0; i < kDriverStateSlots && slots[i].driver; ++i) {
    if (slots[i].driver != &driver) continue;
    std::swap(slots[0], slots[i]);
    return slots[0].state;
  }
  if (!make || !driver.create) return nullptr;
  int free_slot = 0;
  while (free_slot < kDriverStateSlots && slots[free_slot].driver) ++free_slot;
  if (free_slot == kDriverStateSlots) return nullptr;
  void* state = driver.create(ctx);
  if (!state) return nullptr;
  set_device_release(ctx);
  slots[free_slot] = slots[0];
  slots[0] = {&driver, state};
  return state;
}

void release_driver_states(PlotContext* ctx) {
  for (DriverStateSlot& slot : ctx->driver_states) {
    if (slot.driver && slot.driver->release) slot.driver->release(slot.state);
    slot = {};
  }
}

DeviceRecord* qqwalloc(PlotContext* ctx) {
  if (ctx->device_record) return ctx->device_record;
  auto* r = static_cast<DeviceRecord*>(std::calloc(1, sizeof(DeviceRecord)));
  if (!r) return nullptr;
  qqwreset(r);
  ctx->device_record = r;
  set_device_release(ctx);
  qqrowhooks(ctx);
  return r;
}

}  // namespace vk

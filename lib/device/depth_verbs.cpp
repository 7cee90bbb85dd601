// depth_verbs.cpp: depth-tested drawing and transparency on the current
// device: the operations that pick the driver's verb (or the page image's
// raster), and the verbs of the memory raster and the screen windows, all
// drawn by the one canvas. Device 81 draws through the same software canvas
// as the other windows: its lines take the fixed depth tolerance 0.001.
#include "device/depth.h"

#include <cstdlib>

#include "core/context.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "platform/window.h"
#include "raster/depth_raster.h"
#include "raster/device_record.h"
#include "raster/raster.h"

namespace vk {

namespace pf = platform;

namespace {

// A colour value as red, green and blue: an explicit colour (high byte 1)
// gives its bytes, anything else indexes the record's table modulo 256.
void decode_colour(const DeviceRecord& r, std::int32_t value, int* red, int* green, int* blue) {
  if ((static_cast<std::uint32_t>(value) >> 24) == 1) {
    *red = value & 255, *green = (value >> 8) & 255, *blue = (value >> 16) & 255;
    return;
  }
  const int i = ((value % 256) + 256) % 256;
  *red = r.table_red[i], *green = r.table_green[i], *blue = r.table_blue[i];
}

// The raster of the record, its pending polyline drawn; null without one.
DeviceRecord* flushed_raster(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  if (!r || !r->raster_pixels) return nullptr;
  qqrflush(*r);
  return r;
}

// The canvas of the current window with the record's clip window and depth
// state; no target without a window.
Canvas window_canvas(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  ScreenState* s = r ? r->screen_state : nullptr;
  if (!s || !s->current_bitmap) return Canvas();
  qqwflush(ctx, 1);
  Canvas c = s->draw_dc;
  c.set_clip(r->clip_x1, r->clip_y1, r->clip_x2, r->clip_y2);
  depth_canvas_state(*r, c);
  // Window bitmaps find the byte of a colour in their own palette.
  c.set_colour_table(r->table_red, r->table_green, r->table_blue, nullptr, nullptr);
  return c;
}

// The driver whose verbs draw now: the one in use, or for a device without
// the verb, the raster when a page image is open on it.
template <class Verb>
bool use_raster_instead(PlotContext* ctx, Verb verb) {
  return !verb && ctx->device_record && ctx->device_record->raster_pixels;
}

}  // namespace

// ----------------------------------------------------------- dispatchers

void qqzdepth(PlotContext* ctx, int mode, int, int* status) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->depth_control)
    *status = d->depth_control(ctx, mode);
  else if (use_raster_instead(ctx, d->depth_control))
    *status = raster_depth_control(ctx, mode);
  else
    *status = mode == 0 ? kDepthNoMemory : kDepthNotActive;
}

void qqzline(PlotContext* ctx, const float x[2], const float y[2], std::int32_t colour, const float z[2], int) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->depth_line)
    d->depth_line(ctx, x, y, z, colour);
  else if (use_raster_instead(ctx, d->depth_line))
    raster_depth_line(ctx, x, y, z, colour);
}

int qqztri(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const float r[3], const float g[3],
           const float b[3], int) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->shaded_triangle)
    d->shaded_triangle(ctx, x, y, z, r, g, b);
  else if (use_raster_instead(ctx, d->shaded_triangle))
    raster_shaded_triangle(ctx, x, y, z, r, g, b);
  return 0;
}

void qqitri(PlotContext* ctx, const int col[3], const int row[3], const std::int32_t value[3], int) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->value_triangle)
    d->value_triangle(ctx, col, row, value);
  else if (use_raster_instead(ctx, d->value_triangle))
    raster_value_triangle(ctx, col, row, value);
}

void qqbltri(PlotContext* ctx, const int col[4], const int row[4], const std::int32_t value[4], int half, int) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->bilinear_half)
    d->bilinear_half(ctx, col, row, value, half);
  else if (use_raster_instead(ctx, d->bilinear_half))
    raster_bilinear_half(ctx, col, row, value, half);
}

void qqlayer(PlotContext* ctx, int mode, int* status) {
  // The layer belongs to the page: while a group has moved drawing to the
  // raster, the page's own driver closes it.
  const DeviceDriver* d = ctx->group_depth > 0 ? qqdriver(ctx->group_saved_device) : qqcurdrv(ctx);
  *status = d->layer ? d->layer(ctx, mode) : 0;
}

// ----------------------------------------------------------------- raster

int raster_depth_control(PlotContext* ctx, int mode) {
  DeviceRecord* r = flushed_raster(ctx);
  if (!r) return mode == 0 ? kDepthNoMemory : kDepthNotActive;
  if (mode != 3) return depth_buffer_control(*r, mode, r->area_width, r->area_height);
  if (!r->depth_on) return kDepthNotActive;
  qqrerase(ctx);
  return kDepthDone;
}

void raster_depth_line(PlotContext* ctx, const float x[2], const float y[2], const float z[2], std::int32_t colour) {
  DeviceRecord* r = flushed_raster(ctx);
  if (!r) return;
  int red, green, blue;
  decode_colour(*r, colour, &red, &green, &blue);
  raster_depth_canvas(*r).depth_line(x, y, z, red, green, blue, r->depth_tolerance);
}

void raster_shaded_triangle(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const float r[3],
                            const float g[3], const float b[3]) {
  if (DeviceRecord* rec = flushed_raster(ctx)) raster_depth_canvas(*rec).shaded_triangle(x, y, z, r, g, b);
}

void raster_value_triangle(PlotContext* ctx, const int col[3], const int row[3], const std::int32_t value[3]) {
  if (DeviceRecord* r = flushed_raster(ctx)) {
    Canvas c = raster_depth_canvas(*r);
    c.set_depth(nullptr, 0, 0);
    c.set_blending(false, r->alpha_value);
    c.value_triangle(col, row, value);
  }
}

void raster_bilinear_half(PlotContext* ctx, const int col[4], const int row[4], const std::int32_t value[4], int half) {
  if (DeviceRecord* r = flushed_raster(ctx)) {
    Canvas c = raster_depth_canvas(*r);
    c.set_depth(nullptr, 0, 0);
    c.set_blending(false, r->alpha_value);
    c.bilinear_half(col, row, value, half);
  }
}

int raster_layer(PlotContext* ctx, int mode) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return 0;
  switch (mode) {
    case 1:
      qqrflush(*r);
      // An index raster has no alpha to blend with: its figures stay opaque.
      if (!r->raster_memory || !r->raster_rgba || r->raster_mode == 2) return 0;
      return open_layer(*r, r->area_width, r->area_height, static_cast<std::size_t>(r->raster_row_bytes)) ? 0 : 1;
    case 2: {
      qqrflush(*r);
      if (r->raster_mode != 2) return 0;
      Canvas page;
      page.set_raster(r->raster_memory, r->area_width, r->area_height, static_cast<std::size_t>(r->raster_row_bytes),
                      true);
      page.merge_layer(r->transparency_layer, static_cast<std::size_t>(r->raster_row_bytes), r->area_width,
                       r->area_height, r->blend_background == 0, r->reversed ? 255 : 0);
      close_layer(*r);
      return 0;
    }
    case 3: r->blend_on = 1; return 0;
    case 4: r->blend_on = 0; return 0;
    default: return 0;
  }
}

// ----------------------------------------------------------------- screen

int screen_depth_control(PlotContext* ctx, int mode) {
  DeviceRecord* r = ctx->device_record;
  if (!r || !r->screen_state) return mode == 0 ? kDepthNoMemory : kDepthNotActive;
  qqwflush(ctx, 1);
  const bool gl = r->opengl != 0;
  if (mode == 3) {
    // The OpenGL window clears its colour buffer whatever the depth state.
    if (!r->depth_on && !gl) return kDepthNotActive;
    ScreenState* s = r->screen_state;
    if (s->current_bitmap && s->current_bitmap->bits == 16) {
      qqwrfill(ctx, 0, 0, r->area_width, r->area_height, 0);
    } else if (s->current_bitmap) {
      const int v = r->reversed ? 255 : 0;
      Canvas c = s->draw_dc;
      c.clear_clip();
      c.fill_rect(0, 0, s->current_bitmap->width, s->current_bitmap->height, pf::rgb(v, v, v));
    }
    return kDepthDone;
  }
  if (gl && mode == 0 && r->depth_on) mode = 2;  // the OpenGL depth test is simply cleared
  const int status = depth_buffer_control(*r, mode, r->area_width, r->area_height);
  // OpenGL reports no missing buffer for a stop or a reset.
  return gl && status == kDepthNotActive ? kDepthDone : status;
}

void screen_depth_line(PlotContext* ctx, const float x[2], const float y[2], const float z[2], std::int32_t colour) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  Canvas c = window_canvas(ctx);
  if (!c.has_target()) return;
  int red, green, blue;
  decode_colour(*r, colour, &red, &green, &blue);
  c.depth_line(x, y, z, red, green, blue, r->opengl ? 0.001f : r->depth_tolerance);
}

void screen_shaded_triangle(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const float r[3],
                            const float g[3], const float b[3]) {
  Canvas c = window_canvas(ctx);
  if (c.has_target()) c.shaded_triangle(x, y, z, r, g, b);
}

void screen_value_triangle(PlotContext* ctx, const int col[3], const int row[3], const std::int32_t value[3]) {
  Canvas c = window_canvas(ctx);
  if (!c.has_target()) return;
  c.set_depth(nullptr, 0, 0);
  c.set_blending(false, 255);
  c.set_white_black_swap(false);
  c.value_triangle(col, row, value);
}

void screen_bilinear_half(PlotContext* ctx, const int col[4], const int row[4], const std::int32_t value[4], int half) {
  Canvas c = window_canvas(ctx);
  if (!c.has_target()) return;
  c.set_depth(nullptr, 0, 0);
  c.set_blending(false, 255);
  c.set_white_black_swap(false);
  c.bilinear_half(col, row, value, half);
}

int screen_layer(PlotContext* ctx, int mode) {
  DeviceRecord* r = ctx->device_record;
  ScreenState* s = r ? r->screen_state : nullptr;
  if (!s) return 0;
  switch (mode) {
    case 1: {
      qqwflush(ctx, 1);
      if (r->raster_mode == 2) return 0;
      const std::size_t row_bytes = static_cast<std::size_t>(r->area_width > 0 ? r->area_width : 0) * 4;
      if (row_bytes > 0x7FFFFFFF) return 1;
      r->raster_row_bytes = static_cast<std::int32_t>(row_bytes);
      r->raster_rgba = 1;
      if (!open_layer(*r, r->area_width, r->area_height, row_bytes)) {
        r->raster_pixels = r->raster_memory;
        return 1;
      }
      qqrcolour(ctx, r->device_colour);
      return 0;
    }
    case 2: {
      qqrflush(*r);
      if (r->raster_mode == 2) {
        if (s->current_bitmap) {
          Canvas page = s->draw_dc;
          page.clear_clip();
          page.merge_layer(r->transparency_layer, static_cast<std::size_t>(r->raster_row_bytes), r->layer_width,
                           r->layer_height, r->blend_background == 0, r->reversed ? 255 : 0);
        }
        close_layer(*r);
      }
      qqwcolour(ctx, r->device_colour);
      return 0;
    }
    case 3: r->blend_on = 1; return 0;
    case 4: r->blend_on = 0; return 0;
    default: return 0;
  }
}

}  // namespace vk

// screen_options.cpp: the settings of the screen driver and the pixel
// devices (the outside window, transparency, callbacks, cursor, lighting,
// depth tolerance, smoothing), the capability query behind getscr, getbpp
// and getwin, and the clip and pen verbs of the pixel drivers.
#include <algorithm>

#include "core/context.h"
#include "core/kernel.h"
#include "raster/device_record.h"
#include "device/records.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "raster/raster.h"

namespace vk {

namespace pf = platform;

namespace {

// The screen state of the record, made for a setting that needs it.
ScreenState* screen_of(PlotContext* ctx, DeviceRecord* r) { return r->screen_state ? r->screen_state : qqwscreen(ctx); }

bool screen_active(const DeviceRecord* r) { return r->screen_active != 0; }

// The pending pixels of the screen or the raster, before a pen or clip change.
void flush_pixels(PlotContext* ctx, DeviceRecord* r) {
  if (screen_active(r)) qqwflush(ctx, 1);
  else qqrflush(*r);
}

// The clip rectangle in pixels, its corners in turn.
void set_clip_rect(PlotContext* ctx, const std::int32_t v[4]) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  const bool screen = screen_active(r);
  ScreenState* s = r->screen_state;
  // Raster pixels still pending belong to the old rectangle and are written before it is replaced.
  // The screen needs no flush here, because draw_dc keeps its old clip until set_clip_mode.
  if (!screen) qqrflush(*r);
  r->clip_x1 = v[0], r->clip_y1 = v[1], r->clip_x2 = v[2], r->clip_y2 = v[3];
  // The current window's slot keeps a copy of the rectangle beside the one in the record.
  if (screen && s)
    for (int i = 0; i < 4; ++i) s->slots[s->current_slot].clip[i] = v[i];
}

// Clipping to that rectangle on (mode 0) or off (1).
void set_clip_mode(PlotContext* ctx, int mode) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  ScreenState* s = screen_of(ctx, r);
  const bool screen = screen_active(r);
  if (!screen) qqrflush(*r);
  if (screen && s) {
    // The buffered polyline is drawn under the old clip before draw_dc gets the new one.
    qqwflush(ctx, 1);
    if (mode != 1) s->draw_dc.set_clip(r->clip_x1, r->clip_y1, r->clip_x2, r->clip_y2);
    else s->draw_dc.clear_clip();
  }
  // The flag changes last, so the flushes above still run with the previous mode.
  r->clipping_on = mode != 1;
}

// Widths below 1 become 1. On an OpenGL window the new width goes into the record alone and no pen
// is built.
void set_pen_width(PlotContext* ctx, int pixels) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  ScreenState* s = screen_of(ctx, r);
  const bool screen = screen_active(r);
  if (!screen) qqrflush(*r);
  r->pixel_line_width = std::max(pixels, 1);
  if (screen && s && !r->opengl) {
    // The gathered polyline is stroked with the pen draw_dc still holds; after qqwpen it would
    // come out in the new width.
    qqwflush(ctx, 1);
    qqwpen(r, s, s->pen.colour);  // a new width, the colour stays
  }
}

// The flag cap selects which of the two settings value replaces, the cap or the join.
void set_pen_end(PlotContext* ctx, bool cap, int value) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  ScreenState* s = screen_of(ctx, r);
  const bool screen = screen_active(r);
  flush_pixels(ctx, r);
  (cap ? r->pen_cap : r->pen_join) = value;
  if (screen && s && !r->opengl) {
    // Cap 0 is flat, 1 round and other values square; join 1 is round, 2 bevel and other values
    // miter. These are stored styles: draw_dc changes when qqwpen next builds a pen.
    s->pen_style_cap = r->pen_cap == 0 ? kLineCapFlat : r->pen_cap == 1 ? kLineCapRound : kLineCapSquare;
    s->pen_style_join = r->pen_join == 2 ? kLineJoinBevel : r->pen_join == 1 ? kLineJoinRound : kLineJoinMiter;
  }
}

}  // namespace

void screen_draw_target(PlotContext* ctx, DrawTarget target, std::intptr_t handle) {
  // A bitmap target leaves outside_window as it was; the two window targets are recorded there
  // even if no device record can be had.
  if (target != DrawTarget::kOutsideBitmap) ctx->outside_window = static_cast<std::int32_t>(target);
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  ScreenState* s = screen_of(ctx, r);
  if (!s) return;
  switch (target) {
    case DrawTarget::kOwnWindow:
      // Returning to the own window clears both flags, whereas each outside target sets its own
      // flag and leaves the other alone.
      s->external = 0, s->external_pixmap = 0;
      break;
    case DrawTarget::kOutsideWindow:
      s->external_window = static_cast<WindowId>(handle), s->external = 1;
      break;
    case DrawTarget::kOutsideBitmap:
      // The handle is kept as a plain pointer with no copy of the bitmap, so the bitmap has to
      // outlive its use here.
      s->external_bitmap = reinterpret_cast<pf::Bitmap*>(handle), s->external_pixmap = 1;
      break;
  }
}

void screen_scrolled_widget(PlotContext* ctx, bool scrolled) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  if (ScreenState* s = screen_of(ctx, r)) s->scrolled_widget = scrolled ? 1 : 0;
}

// The result is -1 when there is no record or screen state.
std::intptr_t screen_current_window(PlotContext* ctx) {
  DeviceRecord* r = qqwalloc(ctx);
  ScreenState* s = r ? screen_of(ctx, r) : nullptr;
  return s ? static_cast<std::intptr_t>(s->current_window) : -1;
}

// A null result means the state exists but no bitmap is current; -1 means there is no state at
// all.
std::intptr_t screen_current_bitmap(PlotContext* ctx) {
  DeviceRecord* r = qqwalloc(ctx);
  ScreenState* s = r ? screen_of(ctx, r) : nullptr;
  return s ? reinterpret_cast<std::intptr_t>(s->current_bitmap) : -1;
}

void screen_cursor_type(PlotContext* ctx, int type) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  if (ScreenState* s = screen_of(ctx, r)) s->cursor_type = type;
}

void screen_cursor_shape(PlotContext* ctx, int shape) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  ScreenState* s = screen_of(ctx, r);
  // A shape outside 1 to 3 leaves both the window class and the stored shape unchanged.
  if (s && shape >= 1 && shape <= 3) {
    pf::set_class_cursor("velmain", shape);
    s->cursor_shape = shape;
  }
}

void pixel_lighting(PlotContext* ctx, bool on) {
  if (DeviceRecord* r = qqwalloc(ctx)) r->lighting = on ? 1 : 0;
}

void pixel_depth_tolerance(PlotContext* ctx, bool fine) {
  if (DeviceRecord* r = qqwalloc(ctx)) r->depth_tolerance = fine ? 0.00001f : 0.001f;
}

// The low eight bits are kept, so 255 is the largest value and 256 would wrap to 0.
void pixel_alpha(PlotContext* ctx, int alpha) {
  if (DeviceRecord* r = qqwalloc(ctx)) r->alpha_value = static_cast<std::uint8_t>(alpha);
}

void pixel_blend_background(PlotContext* ctx, bool blend) {
  if (DeviceRecord* r = qqwalloc(ctx)) r->blend_background = blend ? 1 : 0;
}

// The record stores the opposite sense, so by_value true becomes 0.
void pixel_callbacks_by_value(PlotContext* ctx, bool by_value) {
  if (DeviceRecord* r = qqwalloc(ctx)) r->callback_by_reference = by_value ? 0 : 1;
}

// Afterwards transparent_colour is -1 or an index from 0 to 255. The components are copied from
// the table as it is now; a later qqwvlt does not update them.
void pixel_transparent_colour(PlotContext* ctx, std::int32_t c) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  r->transparent_colour = c;
  if (c == -1) return;
  if ((static_cast<std::uint32_t>(c) >> 24) == 1) {
    r->transparent_red = static_cast<std::uint8_t>(c);
    r->transparent_green = static_cast<std::uint8_t>(c >> 8);
    r->transparent_blue = static_cast<std::uint8_t>(c >> 16);
    // The index is that of the nearest table entry, while the components keep the exact colour
    // asked for.
    r->transparent_colour = qqwrgbix(r, r->transparent_red, r->transparent_green, r->transparent_blue);
  } else {
    const int i = ((c % 256) + 256) % 256;
    r->transparent_colour = i;
    r->transparent_red = r->table_red[i];
    r->transparent_green = r->table_green[i];
    r->transparent_blue = r->table_blue[i];
  }
}

void pixel_antialias(PlotContext* ctx, bool smooth) {
  if (DeviceRecord* r = qqwalloc(ctx)) r->antialias = smooth ? 1 : 0;
}

// Mode 1 gives the client size of the current window and mode 2 its position, left in width and
// top in height. Other modes give the size and depth of the screen, from the record once a window
// is open and from the platform before that.
void qqwcaps(PlotContext* ctx, int* width, int* height, int* depth, int mode) {
  ScreenState* s = ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
  DeviceRecord* r = ctx ? ctx->device_record : nullptr;
  if (mode != 1 && mode != 2) {
    if (s && s->opened) {
      *width = r->screen_width;
      *height = r->screen_height;
      *depth = r->bits_per_pixel;
    } else {
      const pf::Metrics m = pf::metrics();
      *width = m.screen_width;
      *height = m.screen_height;
      *depth = m.bits_per_pixel;
    }
    return;
  }
  *width = *height = 0;
  // With no open window, width and height come back as 0 and depth keeps the caller's value.
  if (!s || !s->opened) return;
  // Waiting messages are handled first, so that a move or resize still in the queue can take
  // effect before the window is measured.
  pf::Message msg;
  while (pf::peek_message(&msg, true)) pf::dispatch_message(msg);
  *depth = 0;
  if (mode == 1) {
    const pf::Rect cr = pf::client_rect(s->current_window);
    *width = cr.right;
    *height = cr.bottom;
  } else {
    const pf::Rect wr = pf::window_rect(s->current_window);
    *width = wr.left;
    *height = wr.top;
  }
}

// The pixel rectangle of the screen and the raster: the clip options, then
// the clip mode.
void qqpixclip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int e) {
  if (!ctx->device_record) return;
  const float k = ctx->device_scale;
  // The margin e widens the rectangle in plot units here and is taken off again in pixels after
  // scaling: x from 100 to 200 with e = 1 and scale 0.5 gives pixels 51 to 100.
  std::int32_t a = x1 - e, b = y1 - e, c = x2 + e, d = y2 + e;
  if (ctx->page_rotation == 1) {
    // On a rotated page a point (x, y) becomes (y, width - x): with page width 2970, (100, 200)
    // turns into (200, 2870).
    const std::int32_t w = ctx->page_width;
    const std::int32_t v[4] = {b, w - a, d, w - c};
    a = v[0], b = v[1], c = v[2], d = v[3];
  }
  const std::int32_t v[4] = {qqsatint(a * k + 0.5) + e, qqsatint(b * k + 0.5) + e,
                             qqsatint(c * k + 0.5) - e, qqsatint(d * k + 0.5) - e};
  // The rectangle has to be set first, because set_clip_mode reads it from the record when it sets
  // the clip of draw_dc.
  set_clip_rect(ctx, v);
  set_clip_mode(ctx, mode);
}

void pixel_line_width(PlotContext* ctx, float width, bool own) {
  int pixels = 1;
  if (own) {
    // A width that rounds to 0 counts as 1 before scaling, and the result is at least one pixel:
    // width 5 at scale 0.5 gives 3, width 1 at scale 0.2 gives 1.
    const std::int32_t n = qqnint(width) == 0 ? 1 : qqnint(width);
    pixels = std::max(1, static_cast<int>(static_cast<float>(n) * ctx->device_scale + 0.5f));
  }
  set_pen_width(ctx, pixels);
}

namespace {

// A cap or join reaches the pixel pen only while the device draws the
// width; the pen is made again with it.
void pixel_pen_end(PlotContext* ctx, bool cap, int value) {
  if (ctx->hw_lines == 0) return;
  set_pen_end(ctx, cap, value);
  // A negative line_width holds the width with its sign turned. Setting that width again runs
  // qqwpen, which brings the new cap or join into the pen.
  if (ctx->line_width < 0) pixel_line_width(ctx, static_cast<float>(-ctx->line_width), true);
}

}  // namespace

void pixel_line_cap(PlotContext* ctx, int cap) { pixel_pen_end(ctx, true, cap); }

void pixel_line_join(PlotContext* ctx, int join) { pixel_pen_end(ctx, false, join); }

}  // namespace vk

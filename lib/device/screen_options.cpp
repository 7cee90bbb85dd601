// screen_options.cpp: the numbered options of the screen driver (the outside
// window, clip rectangle, line width, cap and join, transparency, callbacks,
// cursor), the capability query behind getscr, getbpp and getwin, and the pen
// verbs of the pixel drivers.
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

bool needs_screen(int code) {
  return code == kOptOwnWindow || code == kOptOutsideWindow || code == kOptOutsideBitmap ||
         code == kOptScrolledWidget || code == kOptCursorType || (code >= kOptPenWidth && code <= kOptCursorShape) ||
         code == kOptClipMode;
}

}  // namespace

void qqwopt(PlotContext* ctx, int code, std::intptr_t* value, int set) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return;
  ScreenState* s = r->screen_state;
  if (!s && (!set || needs_screen(code))) s = qqwscreen(ctx);
  if (!set) {
    if (!s) return;
    if (code == kOptOwnWindow) *value = static_cast<std::intptr_t>(s->current_window);
    else if (code == kOptOutsideBitmap) *value = reinterpret_cast<std::intptr_t>(s->current_bitmap);
    else *value = -1;
    return;
  }
  const std::intptr_t v = value ? *value : 0;
  const bool screen = r->screen_active != 0;
  switch (code) {
    case kOptOwnWindow:
      if (s) s->external = 0, s->external_pixmap = 0;
      break;
    case kOptOutsideWindow:
      if (s) s->external_window = static_cast<WindowId>(v), s->external = 1;
      break;
    case kOptOutsideBitmap:
      if (s) s->external_bitmap = reinterpret_cast<pf::Bitmap*>(v), s->external_pixmap = 1;
      break;
    case kOptLighting: r->lighting = static_cast<std::uint8_t>(v); break;
    case kOptScrolledWidget:
      if (s) s->scrolled_widget = static_cast<std::uint8_t>(v);
      break;
    case kOptClipX1: case kOptClipY1: case kOptClipX2: case kOptClipY2: {
      if (code == kOptClipX1 && !screen) qqrflush(*r);
      const int c = static_cast<int>(v);
      std::int32_t* field = code == kOptClipX1   ? &r->clip_x1
                            : code == kOptClipY1 ? &r->clip_y1
                            : code == kOptClipX2 ? &r->clip_x2
                                                 : &r->clip_y2;
      *field = c;
      if (screen && s) s->slots[s->current_slot].clip[code - kOptClipX1] = c;
      break;
    }
    case kOptDepthFine: r->depth_tolerance = 0.00001f; break;
    case kOptDepthCoarse: r->depth_tolerance = 0.001f; break;
    case kOptAlpha: r->alpha_value = static_cast<std::uint8_t>(v); break;
    case kOptCursorType:
      if (s) s->cursor_type = static_cast<std::int32_t>(v);
      break;
    case kOptBlendBackground: r->blend_background = static_cast<std::uint8_t>(v == 0 ? 1 : 0); break;
    case kOptPenWidth:
      if (!screen) qqrflush(*r);
      r->pixel_line_width = std::max(static_cast<int>(v), 1);
      if (screen && s && s->rules->pen_from_options) {
        qqwflush(ctx, 1);
        qqwpen(r, s, s->pen.colour);  // a new width, the colour stays
      }
      break;
    case kOptPenCap:
    case kOptPenJoin:
      if (screen) qqwflush(ctx, 1);
      else qqrflush(*r);
      (code == kOptPenCap ? r->pen_cap : r->pen_join) = static_cast<std::int32_t>(v);
      if (screen && s && s->rules->pen_from_options) {
        s->pen_style_cap = r->pen_cap == 0 ? kLineCapFlat : r->pen_cap == 1 ? kLineCapRound : kLineCapSquare;
        s->pen_style_join = r->pen_join == 2 ? kLineJoinBevel : r->pen_join == 1 ? kLineJoinRound : kLineJoinMiter;
      }
      break;
    case kOptCursorShape:
      if (s && v >= 1 && v <= 3) {
        pf::set_class_cursor("velmain", static_cast<int>(v));
        s->cursor_shape = static_cast<std::int32_t>(v);
      }
      break;
    case kOptCallbackByValue: r->callback_by_reference = static_cast<std::uint8_t>(v == 0 ? 1 : 0); break;
    case kOptTransparentColour: {
      const auto c = static_cast<std::int32_t>(v);
      r->transparent_colour = c;
      if (c == -1) break;
      if ((static_cast<std::uint32_t>(c) >> 24) == 1) {
        r->transparent_red = static_cast<std::uint8_t>(c);
        r->transparent_green = static_cast<std::uint8_t>(c >> 8);
        r->transparent_blue = static_cast<std::uint8_t>(c >> 16);
        r->transparent_colour = qqwrgbix(r, r->transparent_red, r->transparent_green, r->transparent_blue);
      } else {
        const int i = ((c % 256) + 256) % 256;
        r->transparent_colour = i;
        r->transparent_red = r->table_red[i];
        r->transparent_green = r->table_green[i];
        r->transparent_blue = r->table_blue[i];
      }
      break;
    }
    case kOptClipMode:
      if (!screen) qqrflush(*r);
      if (screen && s) {
        qqwflush(ctx, 1);
        if (v != 1) s->draw_dc.set_clip(r->clip_x1, r->clip_y1, r->clip_x2, r->clip_y2);
        else s->draw_dc.clear_clip();
      }
      r->clipping_on = v != 1;
      break;
    case kOptAntialias: r->antialias = static_cast<std::uint8_t>(v == 2 ? 1 : 0); break;
    case kOptNewPlot:
      // A new plot starts without the callbacks of the last one.
      r->projection_callback = nullptr;
      r->pie_callback = nullptr;
      r->window_callback = nullptr;
      qqwreset(r);
      qqwscrreset(r);
      break;
    default: break;
  }
}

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
  if (!s || !s->opened) return;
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
  std::int32_t a = x1 - e, b = y1 - e, c = x2 + e, d = y2 + e;
  if (ctx->page_rotation == 1) {
    const std::int32_t w = ctx->page_width;
    const std::int32_t v[4] = {b, w - a, d, w - c};
    a = v[0], b = v[1], c = v[2], d = v[3];
  }
  const std::int32_t v[4] = {qqsatint(a * k + 0.5) + e, qqsatint(b * k + 0.5) + e,
                             qqsatint(c * k + 0.5) - e, qqsatint(d * k + 0.5) - e};
  for (int i = 0; i < 4; ++i) {
    std::intptr_t value = v[i];
    qqwopt(ctx, kOptClipX1 + i, &value, 1);
  }
  std::intptr_t m = mode;
  qqwopt(ctx, kOptClipMode, &m, 1);
}

void pixel_line_width(PlotContext* ctx, float width, bool own) {
  std::intptr_t pixels = 1;
  if (own) {
    const std::int32_t n = qqnint(width) == 0 ? 1 : qqnint(width);
    pixels = std::max(1, static_cast<int>(static_cast<float>(n) * ctx->device_scale + 0.5f));
  }
  qqwopt(ctx, kOptPenWidth, &pixels, 1);
}

namespace {

// A cap or join reaches the pixel pen only while the device draws the
// width; the pen is made again with it.
void pixel_pen_end(PlotContext* ctx, int code, int value) {
  if (ctx->hw_lines == 0) return;
  std::intptr_t v = value;
  qqwopt(ctx, code, &v, 1);
  if (ctx->line_width < 0) pixel_line_width(ctx, static_cast<float>(-ctx->line_width), true);
}

}  // namespace

void pixel_line_cap(PlotContext* ctx, int cap) { pixel_pen_end(ctx, kOptPenCap, cap); }

void pixel_line_join(PlotContext* ctx, int join) { pixel_pen_end(ctx, kOptPenJoin, join); }

}  // namespace vk

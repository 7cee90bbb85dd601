// gl_driver.cpp: the GL window (device 81) behind the device driver
// interface. It opens, waits and closes like the screen windows and draws
// into their backing bitmaps through the one canvas, with the GL window's
// own rules: colours straight from the colour table, lines from the last
// pen position in window units, polygons as triangles and quadrilaterals
// or a span fill, no circle symbols, glyphs at the em size standing on the
// baseline, lines depth-tested with a fixed tolerance, and a depth test
// that a start simply clears.
#include "device/gl_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/context.h"
#include "device/depth.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "platform/window.h"
#include "raster/depth.h"
#include "raster/device_record.h"
#include "raster/raster.h"

namespace vk {

namespace pf = platform;

// The GL window's own state on the device record, made at its first use.
struct GlState {
  float last_x, last_y;          // the pen position in window units
  std::uint8_t* row_buffer;      // one row of the span fill, 4 bytes a pixel
  std::int32_t list_base;        // first display list of the font's glyphs
};

namespace {

// Depth-tested lines on the GL window take this tolerance whatever the
// depth setting.
constexpr float kGlDepthTolerance = 0.001f;

constexpr WindowRules kGlWindowRules = {
    .title = "VELKOR GL ",
    .true_colour = true,
    .always_painted = true,
    .fonts_per_window = true,
    .pen_from_options = false,
};

GlState* gl_state(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return nullptr;
  if (!r->gl_state) r->gl_state = static_cast<GlState*>(std::calloc(1, sizeof(GlState)));
  return r->gl_state;
}

ScreenState* window_of(PlotContext* ctx) {
  return ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
}

// ---- verbs

int gl_open(PlotContext* ctx) { return open_window_page(ctx, kGlWindowRules); }

// The colour buffer is cleared to the background, black or white.
void gl_erase(PlotContext* ctx) {
  qqwcolour(ctx, 0);
  if (ScreenState* s = window_of(ctx)) {
    DeviceRecord* r = ctx->device_record;
    qqwflush(ctx, 1);
    if (Canvas* c = window_canvas(s)) {
      const std::uint32_t bg = r->reversed ? pf::rgb(255, 255, 255) : 0;
      c->fill_rect(0, 0, r->area_width, r->area_height, bg);
    }
  }
  qqwcolour(ctx, ctx->current_colour);
}

// winmod "NONE" and "NOHO" turn the wait at a new page off.
void gl_new_page(PlotContext* ctx) {
  if (ctx->window_mode_flags != kWaitNone && ctx->window_mode_flags != kWaitNoHold) qqwnpage(ctx);
  gl_erase(ctx);
}

void gl_move_or_draw(PlotContext* ctx, float x, float y, int pen) {
  GlState* g = gl_state(ctx);
  if (!g) return;
  if (pen == kPenDraw) qqwglline(ctx, g->last_x, g->last_y, x, y);
  g->last_x = x;
  g->last_y = y;
}

void gl_line(PlotContext* ctx, float x, float y, int pen) {
  float fx, fy;
  qqdform(ctx, CoordForm::kScreen, x, y, &fx, &fy);
  gl_move_or_draw(ctx, fx, fy, pen);
}

void gl_pixel_line(PlotContext* ctx, int x, int y, int pen) {
  gl_move_or_draw(ctx, static_cast<float>(x), static_cast<float>(y), pen);
}

// Triangles and quadrilaterals are filled as such, longer polygons by spans.
int gl_fill(PlotContext* ctx, float* x, float* y, int n) {
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kScreen, x[i], y[i], &x[i], &y[i]);
  ScreenState* s = window_of(ctx);
  if (!s || n < 1) return kFillDone;
  if (n != 3 && n != 4) return qqwglfil(ctx, x, y, n) != 0 ? kFillNoMemory : kFillDone;
  std::vector<CanvasPoint> pts;
  try {
    pts.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return kFillNoMemory;
  }
  for (int i = 0; i < n; ++i) pts[i] = {window_pixel(x[i]), window_pixel(y[i])};
  if (Canvas* c = window_canvas(s)) c->polygon(pts.data(), n, static_cast<std::uint32_t>(s->colour), false);
  return kFillDone;
}

// The circles and the symbols drawn with them are left to strokes.
bool gl_symbol(PlotContext* ctx, int n, int x, int y, int size) {
  if (n < 0 || n > 23 || n == 15 || n >= 21) return false;
  ScreenState* s = window_of(ctx);
  if (!s) return true;
  if (Canvas* c = window_canvas(s)) c->screen_symbol(n, x, y, size, static_cast<std::uint32_t>(s->colour), false);
  return true;
}

// Inside a drawing group the triangle goes to the group's raster.
void gl_flat_triangle(PlotContext* ctx, const float x[3], const float y[3], std::int32_t colour) {
  int px[3], py[3];
  qqdformin(ctx, CoordForm::kScreen, x, y, px, py, 3);
  if (ctx->group_depth > 0) {
    const std::int32_t colours[3] = {colour, colour, colour};
    qqrtri(ctx, px, py, colours);
    return;
  }
  ScreenState* s = window_of(ctx);
  if (!s) return;
  qqwcolour(ctx, colour);
  Canvas* c = window_canvas(s);
  if (!c) return;
  const CanvasPoint pts[3] = {{px[0], py[0]}, {px[1], py[1]}, {px[2], py[2]}};
  c->polygon(pts, 3, static_cast<std::uint32_t>(s->colour), false);
}

int gl_system_font(PlotContext* ctx, const char* face, int height, int angle, int coding) {
  return make_window_font(ctx, face, height, angle, coding, pf::FontHeight::kEm);
}

void gl_system_glyph(PlotContext* ctx, int code, float x, float y) {
  if (!ctx->device_record) return;
  int px, py;
  qqdformi(ctx, CoordForm::kScreen, x, y, &px, &py);
  draw_window_glyph(ctx, code, px, py);
}

// The picture is cleared whatever the depth state; a start while the test
// is on clears it, and a stop or reset never reports a missing buffer.
int gl_depth_control(PlotContext* ctx, int mode) {
  DeviceRecord* r = ctx->device_record;
  if (!r || !r->screen_state) return mode == 0 ? kDepthNoMemory : kDepthNotActive;
  qqwflush(ctx, 1);
  if (mode == 3) {
    clear_window_picture(ctx);
    return kDepthDone;
  }
  if (mode == 0 && r->depth_on) mode = 2;
  const int status = depth_buffer_control(*r, mode, r->area_width, r->area_height);
  return status == kDepthNotActive ? kDepthDone : status;
}

void gl_depth_line(PlotContext* ctx, const float x[2], const float y[2], const float z[2], std::int32_t colour) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  Canvas c = window_depth_canvas(ctx);
  if (!c.has_target()) return;
  int red, green, blue;
  colour_value_bytes(*r, colour, &red, &green, &blue);
  c.depth_line(x, y, z, red, green, blue, kGlDepthTolerance);
}

}  // namespace

void qqwglline(PlotContext* ctx, float x1, float y1, float x2, float y2) {
  ScreenState* s = window_of(ctx);
  if (!s) return;
  Canvas* c = window_canvas(s);
  if (!c) return;
  if (std::fabs(x2 - x1) < 0.5f && std::fabs(y2 - y1) < 0.5f) {
    c->set_pixel(window_pixel(x1), window_pixel(y1), static_cast<std::uint32_t>(s->colour));
    return;
  }
  const CanvasPoint pts[2] = {{window_pixel(x1), window_pixel(y1)}, {window_pixel(x2), window_pixel(y2)}};
  c->polyline(pts, 2);
}

int qqwglfil(PlotContext* ctx, const float* x, const float* y, int n) {
  ScreenState* s = window_of(ctx);
  if (!s || n < 2) return 0;
  DeviceRecord* r = ctx->device_record;
  GlState* g = gl_state(ctx);
  if (!g) return 1;
  if (!g->row_buffer) {
    g->row_buffer = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(std::max(r->area_width, 1)) * 4));
    if (!g->row_buffer) return 1;
  }
  Canvas* c = window_canvas(s);
  if (!c) return 0;
  return c->fill_polygon_rows(x, y, n, static_cast<std::uint32_t>(s->colour), r->clip_x1, r->clip_y1, r->clip_x2,
                              r->clip_y2);
}

void release_gl_state(DeviceRecord* r) {
  if (!r->gl_state) return;
  std::free(r->gl_state->row_buffer);
  std::free(r->gl_state);
  r->gl_state = nullptr;
}

extern const DeviceDriver kGlDriver = {
    .name = "gl",
    .caps = kCapPixels | kCapRawColour | kCapScreen,
    .open = gl_open,
    .close = screen_close,
    .new_page = gl_new_page,
    .line = gl_line,
    .colour = screen_colour,
    .palette = screen_palette,
    .fill = gl_fill,
    .rect_fill = screen_rect_fill,
    .pixel_line = gl_pixel_line,
    .symbol = gl_symbol,
    .point = screen_point,
    .erase = gl_erase,
    // block null: image blocks on the screen go through the pixel routines
    .clip = qqpixclip,
    .line_width = pixel_line_width,
    .line_cap = pixel_line_cap,
    .line_join = pixel_line_join,
    .system_font = gl_system_font,
    .system_glyph_width = qqwtxtex,
    .system_glyph = gl_system_glyph,
    .flat_triangle = gl_flat_triangle,
    .depth_control = gl_depth_control,
    .depth_line = gl_depth_line,
    .shaded_triangle = screen_shaded_triangle,
    .value_triangle = screen_value_triangle,
    .bilinear_half = screen_bilinear_half,
    .layer = screen_layer,
};

}  // namespace vk

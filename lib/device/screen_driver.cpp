// screen_driver.cpp: the screen family (devices 72-81) behind the device
// driver interface: opening the window at velini with the device scale, the
// page end, the newpag wait, and the primitives converted to pixels of the
// current window.
#include <algorithm>
#include <vector>

#include "core/context.h"
#include "core/messages.h"
#include "raster/device_record.h"
#include "raster/raster.h"
#include "device/devtable.h"
#include "device/depth.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "platform/window.h"

namespace vk {

namespace pf = platform;

namespace {

// Window settings of the plot that the screen opening reads: the placement
// (winjus), the frame type (wintyp) and the backing store (x11mod).
struct WindowSettings {
  int corner = 0;        // winjus: 0 none, 1 RBOT .. 5 CENT
  int type = 0;          // wintyp: 0 STAN, 1 POPU
  int backing = 0;       // x11mod: 0 STOR, 1 NOST, 2 AUTO, 3 PIXM
};

WindowSettings settings_of(const PlotContext* ctx) {
  return {ctx->window_corner, ctx->window_type, ctx->backing_store};
}

int screen_open(PlotContext* ctx) {
  const int device = ctx->device_number;
  const int number = device >= 72 && device <= 79 ? device - 71 : 1;
  int pw = std::max(ctx->page_width, 1), ph = std::max(ctx->page_height, 1);
  if (ctx->page_rotation == 1) std::swap(pw, ph);
  const WindowSettings ws = settings_of(ctx);
  const int setting = ctx->window_mode;
  int x = 0, y = 0, w = ctx->plot_window_width, h = ctx->plot_window_height;
  if (setting == 1) x = ctx->plot_window_x, y = ctx->plot_window_y;
  const int reversal = ctx->background_mode == 2 ? 2 : ctx->background_mode;
  const int code = reversal + 10 * ws.corner + 100 * ws.type;
  int depth = 8, px = 0, py = 0;
  if (qqwopen(ctx, device, pw, ph, setting, x, y, w, h, &depth, ctx->screen_colour_mode, &px, &py, ws.backing,
              code) != 0)
    return 53;
  // Without a display the windows are drawn in memory only: the user hears
  // of it once rather than getting a normal end and no window.
  if (pf::display_missing_once()) {
    qqsetmsg(ctx, "No display available: screen output is not shown");
    qqwarnc(ctx, 197);
  }
  // A window of one pixel must not give a scale of zero.
  const float px1 = static_cast<float>(std::max(px - 1, 1)), py1 = static_cast<float>(std::max(py - 1, 1));
  float s = std::min(px1 / static_cast<float>(pw), py1 / static_cast<float>(ph));
  if (ctx->scale_mode == 0) s = std::min(s, ctx->scale_factor * (pw > ph ? px1 : py1) / 2969.0f);
  ctx->device_scale = s;
  ctx->colour_depth = depth > 8 ? 24 : 8;
  qqwkeep(ctx, number, s);
  return 0;
}

void screen_close(PlotContext* ctx) { qqwend(ctx, qqwaitcode(ctx)); }

void screen_erase(PlotContext* ctx) {
  qqwcolour(ctx, 0);
  qqwclear(ctx);
  qqwcolour(ctx, ctx->current_colour);
}

// winmod "NONE" and "NOHO" turn the wait at a new page off.
void screen_new_page(PlotContext* ctx) {
  if (ctx->window_mode_flags != kWaitNone && ctx->window_mode_flags != kWaitNoHold) qqwnpage(ctx);
  screen_erase(ctx);
}

void screen_line(PlotContext* ctx, float x, float y, int pen) {
  if (ctx->device_record && ctx->device_record->opengl) {
    float fx, fy;
    qqdform(ctx, CoordForm::kScreen, x, y, &fx, &fy);
    if (pen == kPenDraw) qqwglline(ctx, ctx->gl_last_x, ctx->gl_last_y, fx, fy);
    ctx->gl_last_x = fx;
    ctx->gl_last_y = fy;
    return;
  }
  int ix, iy;
  qqdformi(ctx, CoordForm::kScreen, x, y, &ix, &iy);
  qqwline(ctx, ix, iy, pen);
}

void screen_colour(PlotContext* ctx, const DevColour& c) { qqwcolour(ctx, c.value); }

void screen_palette(PlotContext* ctx) {
  const int kind = ctx->table_id == 0 ? 0 : ctx->table_id == 7 ? 7 : 1;
  qqwvlt(ctx, kind, ctx->colour_table);
}

int screen_fill(PlotContext* ctx, float* x, float* y, int n) {
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kScreen, x[i], y[i], &x[i], &y[i]);
  return qqwpoly(ctx, x, y, n) != 0 ? kFillNoMemory : kFillDone;
}

void screen_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  int ax, ay, bx, by;
  qqdformi(ctx, CoordForm::kScreen, x1, y1, &ax, &ay);
  qqdformi(ctx, CoordForm::kScreen, x2, y2, &bx, &by);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  qqwrfill(ctx, ax, ay, bx - ax + 1, by - ay + 1, colour);
}

void screen_pixel_line(PlotContext* ctx, int x, int y, int pen) {
  if (ctx->device_record && ctx->device_record->opengl) {
    if (pen == kPenDraw) qqwglline(ctx, ctx->gl_last_x, ctx->gl_last_y, static_cast<float>(x), static_cast<float>(y));
    ctx->gl_last_x = static_cast<float>(x);
    ctx->gl_last_y = static_cast<float>(y);
    return;
  }
  qqwline(ctx, x, y, pen);
}

bool screen_symbol(PlotContext* ctx, int n, int x, int y, int size) {
  if (n < 0 || n > 23) return false;
  if (ctx->device_record && ctx->device_record->opengl && (n == 15 || n >= 21)) return false;
  qqwsymb(ctx, n, x, y, size);
  return true;
}

void screen_point(PlotContext* ctx, int x, int y, std::int32_t colour) { qqwpoint(ctx, x, y, colour); }

int screen_pixel_access(PlotContext* ctx, bool start) {
  int status = 0;
  qqwsnap(ctx, start ? 0 : 1, &status);
  return status;
}

// Anything but triples is taken as colour indices.
void screen_put_pixel_row(PlotContext* ctx, const std::uint8_t* pixels, int x, int y, int n, int mode) {
  qqwputrw(ctx, pixels, x, y, n, mode == 1 ? 1 : 0);
}

void screen_put_pixel(PlotContext* ctx, int x, int y, std::int32_t colour) {
  const DeviceRecord* r = ctx->device_record;
  if (r && x >= 0 && y >= 0 && x < r->area_width && y < r->area_height) qqwputpx(ctx, x, y, colour);
}

// Inside a drawing group the triangle goes to the group's raster.
void screen_flat_triangle(PlotContext* ctx, const float x[3], const float y[3], std::int32_t colour) {
  int px[3], py[3];
  qqdformin(ctx, CoordForm::kScreen, x, y, px, py, 3);
  if (ctx->group_depth > 0) {
    const std::int32_t colours[3] = {colour, colour, colour};
    qqrtri(ctx, px, py, colours);
    return;
  }
  qqwtri(ctx, px, py, colour);
}

}  // namespace

extern const DeviceDriver kScreenDriver = {
    .name = "screen",
    .caps = kCapPixels | kCapRawColour | kCapScreen,
    .open = screen_open,
    .close = screen_close,
    .new_page = screen_new_page,
    .line = screen_line,
    .colour = screen_colour,
    .palette = screen_palette,
    .fill = screen_fill,
    .rect_fill = screen_rect_fill,
    .pixel_line = screen_pixel_line,
    .symbol = screen_symbol,
    .point = screen_point,
    .erase = screen_erase,
    // block null: image blocks on the screen go through the pixel routines
    .clip = qqpixclip,
    .line_width = pixel_line_width,
    .line_cap = pixel_line_cap,
    .line_join = pixel_line_join,
    .pixel_access = screen_pixel_access,
    .put_pixel_row = screen_put_pixel_row,
    .get_pixel_rows = qqwgetrw,
    .put_pixel = screen_put_pixel,
    .get_pixel = qqwgetpx,
    .system_font = qqwfont,
    .system_glyph_width = qqwtxtex,
    .system_glyph = screen_system_glyph,
    .flat_triangle = screen_flat_triangle,
    .depth_control = screen_depth_control,
    .depth_line = screen_depth_line,
    .shaded_triangle = screen_shaded_triangle,
    .value_triangle = screen_value_triangle,
    .bilinear_half = screen_bilinear_half,
    .layer = screen_layer,
};

}  // namespace vk

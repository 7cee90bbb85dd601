// raster_driver.cpp: the memory-raster family of devices (601 to 607): the
// prologue that makes the raster, the epilogue that writes it as an image
// file, and the primitives that draw into it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/records.h"
#include "device/devtable.h"
#include "device/depth.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "device/image_out.h"
#include "raster/raster.h"

namespace vk {
namespace {

// Gives 0, or 53 when the device record or the raster cannot be made. qqwalloc runs first because
// the raster is kept on the record it makes.
int open(PlotContext* ctx) {
  const bool rgb = ctx->device_number == dev::kPpm || ctx->image_format == 1;
  ctx->colour_depth = rgb ? 24 : 8;
  int width = ctx->plot_window_width, height = ctx->plot_window_height;
  // The window size counts only when both sides are positive; one side alone leaves given false.
  // It is worked out before qqrinit, which gets width and height by address.
  const bool given = width > 0 && height > 0;
  if (!qqwalloc(ctx) || qqrinit(ctx, ctx->page_width, ctx->page_height, &width, &height, given, ctx->background_mode, rgb ? 1 : 0))
    return 53;
  // Device units per plot unit: the page fills the image, limited in DOWN
  // mode to what the standard page would get.
  const bool portrait = ctx->page_rotation == 1;
  const double pw = std::max(portrait ? ctx->page_height : ctx->page_width, 1);
  const double ph = std::max(portrait ? ctx->page_width : ctx->page_height, 1);
  // Pixels run from 0 to width - 1, so the spans are one less than the sizes. A page of 2970 by
  // 2100 in a raster of 1486 by 1051 gives 1485 / 2970 and 1050 / 2100, both 0.5. The smaller
  // ratio keeps the page inside in both directions.
  double s = std::min((width - 1) / pw, (height - 1) / ph);
  if (ctx->scale_mode == 0) {
    const double k = static_cast<double>(ctx->units_factor) * ctx->scale_factor;
    // This can only lower s. With a longer side of 2970 pixels the quotient is 1 and the limit is
    // k itself.
    s = std::min(s, k * (std::max(width, height) - 1) / 2969.0);
  }
  ctx->device_scale = static_cast<float>(s);
  return 0;
}

void close(PlotContext* ctx) {
  // The image has to be written before qqrfree gives up the raster. Subtracting 600 turns devices
  // 601 to 607 into the format numbers 1 to 7.
  if (ctx->device_number != dev::kVirt && ctx->plot_file)
    qqimgout(ctx, ctx->plot_file, ctx->plot_file_name, ctx->device_number - 600);
  qqrfree(ctx);
}

void line(PlotContext* ctx, float x, float y, int pen) {
  if (pen != kPenDraw && pen != kPenMove) return;
  int px, py;
  qqdformi(ctx, CoordForm::kScreen, x, y, &px, &py);
  qqrline(ctx, px, py, pen);
}

// Points are converted in blocks so that the pixel arrays can stay on the stack at a fixed size:
// 300 points go out as 128, 128 and 44.
void lines(PlotContext* ctx, const float* x, const float* y, int n) {
  constexpr int kBlock = 128;
  int px[kBlock], py[kBlock];
  for (int i = 0; i < n; i += kBlock) {
    const int m = std::min(n - i, kBlock);
    qqdformin(ctx, CoordForm::kScreen, x + i, y + i, px, py, m);
    qqrlines(ctx, px, py, m);
  }
}

void colour(PlotContext* ctx, const DevColour& c) { qqrcolour(ctx, c.value); }

void palette(PlotContext* ctx) { qqrvlt(ctx, ctx->table_id, ctx->colour_table); }

int fill(PlotContext* ctx, float* x, float* y, int n) {
  // The pixel coordinates overwrite the caller's x and y, so the arrays no longer hold plot
  // coordinates after the call.
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kScreen, x[i], y[i], &x[i], &y[i]);
  int overflow = 0;
  qqrfill(ctx, x, y, n, &overflow);
  return overflow ? kFillNoMemory : kFillDone;
}

void rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t c) {
  int ax, ay, bx, by;
  qqdformi(ctx, CoordForm::kScreen, x1, y1, &ax, &ay);
  qqdformi(ctx, CoordForm::kScreen, x2, y2, &bx, &by);
  qqrrfill(ctx, ax, ay, bx, by, c);
}

void pixel_line(PlotContext* ctx, int x, int y, int pen) { qqrline(ctx, x, y, pen); }

bool symbol(PlotContext* ctx, int n, int x, int y, int size) {
  // False means that nothing was drawn; only the numbers 0 to 23 reach the raster.
  if (n < 0 || n > 23) return false;
  qqrsymb(ctx, n, x, y, size);
  return true;
}

void point(PlotContext* ctx, int x, int y, std::int32_t c) { qqrpoint(ctx, x, y, c); }

void erase(PlotContext* ctx) { qqrerase(ctx); }

void flat_triangle(PlotContext* ctx, const float x[3], const float y[3], std::int32_t colour) {
  int px[3], py[3];
  qqdformin(ctx, CoordForm::kScreen, x, y, px, py, 3);
  const std::int32_t colours[3] = {colour, colour, colour};
  qqrtri(ctx, px, py, colours);
}

// The rows are packed without padding: with a width of 10, row 2 starts at byte 60. Widening k
// first keeps the offset from overflowing int on large blocks.
void block(PlotContext* ctx, int x, int y, int width, int height, const std::uint8_t* rgb) {
  for (int k = 0; k < height; ++k)
    qqrputrw(ctx, rgb + static_cast<std::size_t>(k) * width * 3, x, y + k, width, 1);
}

}  // namespace

// A const object at namespace scope is local to its source file unless extern is written. The
// initialisers have to keep the order in which DeviceDriver declares its members. No glyph_run is
// set here, a member that qqpschr tests before it calls it.
extern const DeviceDriver kRasterDriver = {
    .name = "raster",
    .caps = kCapPixels | kCapRawColour,
    .open = open,
    .close = close,
    .line = line,
    .colour = colour,
    .palette = palette,
    .fill = fill,
    .rect_fill = rect_fill,
    .pixel_line = pixel_line,
    .symbol = symbol,
    .point = point,
    .erase = erase,
    .block = block,
    .clip = qqpixclip,
    .lines = lines,
    .line_width = pixel_line_width,
    .line_cap = pixel_line_cap,
    .line_join = pixel_line_join,
    .put_pixel_row = qqrputrw,
    .get_pixel_rows = qqrget,
    .put_pixel = qqrputpx,
    .get_pixel = qqrgetpx,
    .flat_triangle = flat_triangle,
    .depth_control = raster_depth_control,
    .depth_line = raster_depth_line,
    .shaded_triangle = raster_shaded_triangle,
    .value_triangle = raster_value_triangle,
    .bilinear_half = raster_bilinear_half,
    .layer = raster_layer,
};

}  // namespace vk

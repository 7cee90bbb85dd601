// primitives.cpp: the output primitives. Each works out what is common to
// all devices (colour bytes, the pen layer's waiting polyline) and hands the
// rest to the driver of the open device.
#include "device/primitives.h"

#include "core/context.h"
#include "device/driver.h"

namespace vk {

// --- colour depth and background, for the raster layer ---------------------

int qqdevdepth(const PlotContext* ctx) { return ctx->colour_depth; }
int qqbgmode(const PlotContext* ctx) { return ctx->background_mode; }

// --- move and draw ----------------------------------------------------------

void qqdline(PlotContext* ctx, float x, float y, int pen) {
  if (pen == 2) ++ctx->vector_count;
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->line) d->line(ctx, x, y, pen);
}

void qqdlines(PlotContext* ctx, const float* x, const float* y, int n) {
  if (n <= 0) return;
  ctx->vector_count += n;
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->lines)
    d->lines(ctx, x, y, n);
  else if (d->line)
    for (int i = 0; i < n; ++i) d->line(ctx, x[i], y[i], kPenDraw);
}

// --- colours ----------------------------------------------------------------

void qqdcolour(PlotContext* ctx, std::int32_t colour) {
  if (!ctx->flush_active) qqpenflush(ctx);
  ctx->current_colour = colour;
  const DeviceDriver* d = qqcurdrv(ctx);
  if (!d->colour) return;
  if (d->caps & kCapRawColour)
    d->colour(ctx, DevColour{colour, colour, 0, 0, 0});
  else
    d->colour(ctx, qqdevclr(ctx, colour));
}

void qqdvlt(PlotContext* ctx) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->palette) d->palette(ctx);
}

// --- clipping ----------------------------------------------------------------

void qqdevclip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int grace) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->clip) d->clip(ctx, x1, y1, x2, y2, mode, grace);
}

}  // namespace vk

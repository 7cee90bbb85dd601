// pixels.cpp: open images and the pixel routines. Between imgini and imgfin
// the page image can be read and written pixel by pixel, by rows and by
// blocks: on a screen the window's bitmap, on a raster device the raster
// itself, on PostScript and PDF a memory raster that imgfin writes into
// the plot file as one RGB image.
#include <algorithm>
#include <cstdint>

#include "core/context.h"
#include "core/messages.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/plotfile.h"
#include "device/records.h"
#include "pen/pen.h"
#include "pen/pixels.h"
#include "raster/image_memory.h"
#include "raster/raster.h"
#include "velorc.h"

namespace vk {


bool qqimgopen(const PlotContext* ctx) { return ctx->image_open != 0; }

namespace {

// The driver whose pixels the page image is: inside a drawing group on a
// screen (which draws into a memory raster) still the screen's; on paper
// the memory raster that imgini makes.
const DeviceDriver* page_driver(const PlotContext* ctx) {
  const DeviceDriver* d = qqdriver(ctx->device_number);
  if (ctx->group_depth > 0 && (d->caps & kCapPixels)) {
    const DeviceDriver* saved = qqdriver(ctx->group_saved_device);
    if (saved->caps & kCapScreen) return saved;
  }
  return d;
}

int page_width(const PlotContext* ctx) { return ctx->device_record ? ctx->device_record->area_width : 0; }
int page_height(const PlotContext* ctx) { return ctx->device_record ? ctx->device_record->area_height : 0; }

void swap_image_size(PlotContext* ctx) {
  std::swap(ctx->plot_window_width, ctx->image_size[0]);
  std::swap(ctx->plot_window_height, ctx->image_size[1]);
}

// The prologue of the pixel routines: the context when an image is open.
PlotContext* open_image(const char* name) {
  PlotContext* ctx = qqgetctx(1, 3, name);
  if (!ctx) return nullptr;
  if (!ctx->image_open) {
    qqwarnc(ctx, 55);
    return nullptr;
  }
  return ctx;
}

// One run of n values of row y from x, already inside the page.
void put_run(PlotContext* ctx, const std::uint8_t* buffer, int x, int y, int n) {
  const DeviceDriver* d = page_driver(ctx);
  if (d->put_pixel_row) d->put_pixel_row(ctx, buffer, x, y, n, ctx->image_transfer);
}

void get_rows(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height) {
  const DeviceDriver* d = page_driver(ctx);
  if (d->get_pixel_rows) d->get_pixel_rows(ctx, buffer, x, y, width, height, ctx->image_transfer);
}

// Writes the columns of one buffer row that lie on the page.
void put_clipped(PlotContext* ctx, const std::uint8_t* buffer, std::int64_t x, int y, std::int64_t n) {
  const int bpp = ctx->image_transfer == 1 ? 3 : 1;
  const std::int64_t w = page_width(ctx);
  if (y < 0 || y >= page_height(ctx) || x >= w || n <= 0) return;
  if (x < 0) {
    buffer += -x * bpp;
    n += x;
    x = 0;
  }
  n = std::min(n, w - x);
  if (n >= 1) put_run(ctx, buffer, static_cast<int>(x), y, static_cast<int>(n));
}

// ---- the image on a PostScript or PDF page ----

// Where the raster goes on the page; false when nothing is to be written.
bool place(PlotContext* ctx, PageImage* p) {
  const double W = std::max(page_width(ctx) - 1, 1), H = std::max(page_height(ctx) - 1, 1);
  const double pw = ctx->page_width, ph = ctx->page_height;
  if (ctx->image_for_zbuffer) {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    qqrbbox(ctx, &x0, &y0, &x1, &y1);
    if (x1 < 0 || y1 < 0) return false;
    p->x0 = x0, p->y0 = y0, p->w = x1 - x0 + 1, p->h = y1 - y0 + 1;
    const double left = pw * x0 / W, right = pw * x1 / W, top = ph * y0 / H, bottom = ph * y1 / H;
    p->left = left;
    p->width = right - left + 1;
    p->height = bottom - top + 1;
    p->lower = top + p->height - 1;
    return true;
  }
  p->x0 = 0, p->y0 = 0, p->w = page_width(ctx), p->h = page_height(ctx);
  if (ctx->image_box_set) {
    p->left = ctx->image_box[0];
    p->lower = static_cast<double>(ctx->image_box[1]) + ctx->image_box[3] - 1;
    p->width = ctx->image_box[2];
    p->height = ctx->image_box[3];
  } else {
    p->left = 0;
    p->lower = ph;
    p->width = pw + 1;
    p->height = ph + 1;
  }
  return p->w > 0 && p->h > 0;
}

}  // namespace

int qqimgbeg(PlotContext* ctx) {
  if (ctx->image_open) return 54;
  const DeviceDriver* d = page_driver(ctx);
  if (!d->put_pixel_row) return 40;
  qqflush(ctx);
  if (d->pixel_access) {
    if (d->pixel_access(ctx, true) != 0) return 53;
  } else if (d->page_image) {
    const bool swap = ctx->image_size_set && !ctx->image_for_zbuffer;
    if (swap) swap_image_size(ctx);
    int w = ctx->plot_window_width, h = ctx->plot_window_height;
    if (!qqwalloc(ctx) || qqrinit(ctx, ctx->page_width, ctx->page_height, &w, &h, true, ctx->background_mode, 1) != 0) {
      qqrfree(ctx);
      if (swap) swap_image_size(ctx);
      return 53;
    }
    qqrvlt(ctx, ctx->table_id, ctx->colour_table);
    ctx->image_size_swapped = swap ? 1 : 0;
  }
  ctx->image_open = 1;
  return 0;
}

int qqimgclose(PlotContext* ctx) {
  if (!ctx->image_open) return 55;
  qqflush(ctx);
  const DeviceDriver* d = page_driver(ctx);
  if (d->pixel_access) {
    d->pixel_access(ctx, false);
  } else if (d->page_image) {
    PageImage p{};
    const DeviceDriver* current = qqcurdrv(ctx);
    if (place(ctx, &p) && current->page_image) current->page_image(ctx, p);
    qqrfree(ctx);
    if (ctx->image_size_swapped) swap_image_size(ctx);
    ctx->image_size_swapped = 0;
  }
  ctx->image_open = 0;
  return 0;
}

void qqimgend(PlotContext* ctx) {
  if (ctx->image_open) qqimgclose(ctx);
}

void qqimgpix(PlotContext* ctx, int x, int y, std::int32_t colour) {
  const DeviceDriver* d = page_driver(ctx);
  if (d->put_pixel) d->put_pixel(ctx, x, y, colour);
}

}  // namespace vk

using namespace vk;

extern "C" {

void imgini(void) {
  PlotContext* ctx = qqgetctx(1, 3, "imgini");
  if (!ctx) return;
  if (const int code = qqimgbeg(ctx)) qqwarnc(ctx, code);
}

void imgfin(void) {
  PlotContext* ctx = qqgetctx(1, 3, "imgfin");
  if (!ctx) return;
  if (const int code = qqimgclose(ctx)) qqwarnc(ctx, code);
}

void wpixel(int ix, int iy, int iclr) {
  PlotContext* ctx = open_image("wpixel");
  if (!ctx) return;
  qqimgpix(ctx, ix, iy, iclr);
}

void rpixel(int ix, int iy, int* iclr) {
  PlotContext* ctx = open_image("rpixel");
  if (!ctx) return;
  if (ix < 0 || iy < 0 || ix >= page_width(ctx) || iy >= page_height(ctx)) {
    qqwarnc(ctx, 58);
    return;
  }
  const DeviceDriver* d = page_driver(ctx);
  *iclr = d->get_pixel ? d->get_pixel(ctx, ix, iy, ctx->image_transfer) : 0;
}

void wpxrow(const unsigned char* iray, int ix, int iy, int n) {
  PlotContext* ctx = open_image("wpxrow");
  if (!ctx || !iray) return;
  put_clipped(ctx, iray, ix, iy, n);
}

void rpxrow(unsigned char* iray, int ix, int iy, int n) {
  PlotContext* ctx = open_image("rpxrow");
  if (!ctx || !iray || n < 0) return;
  if (ix < 0 || iy < 0 || iy >= page_height(ctx) || static_cast<std::int64_t>(ix) + n - 1 >= page_width(ctx)) {
    qqwarnc(ctx, 58);
    return;
  }
  if (n > 0) get_rows(ctx, iray, ix, iy, n, 1);
}

void wpixls(const unsigned char* iray, int ix, int iy, int nw, int nh) {
  PlotContext* ctx = open_image("wpixls");
  if (!ctx || !iray || nw < 1 || nh < 1) return;
  const bool bottom = ctx->image_row_order == 1;
  const std::int64_t top = bottom ? static_cast<std::int64_t>(iy) + 1 - nh : iy;
  if (top >= page_height(ctx) || top + nh <= 0 || ix >= page_width(ctx) || static_cast<std::int64_t>(ix) + nw <= 0)
    return;
  const std::size_t row_bytes = static_cast<std::size_t>(nw) * (ctx->image_transfer == 1 ? 3 : 1);
  // Only the buffer rows that land on the page are visited.
  const std::int64_t h = page_height(ctx);
  const std::int64_t first = bottom ? std::max<std::int64_t>(0, iy - h + 1) : std::max<std::int64_t>(0, -iy);
  const std::int64_t last = bottom ? std::min<std::int64_t>(nh - 1, iy) : std::min<std::int64_t>(nh - 1, h - 1 - iy);
  for (std::int64_t k = first; k <= last; ++k) {
    const std::int64_t y = bottom ? iy - k : iy + k;
    put_clipped(ctx, iray + row_bytes * static_cast<std::size_t>(k), ix, static_cast<int>(y), nw);
  }
}

void rpixls(unsigned char* iray, int ix, int iy, int nw, int nh) {
  PlotContext* ctx = open_image("rpixls");
  if (!ctx || !iray || nw < 1 || nh < 1) return;
  const bool bottom = ctx->image_row_order == 1;
  const std::int64_t first = bottom ? static_cast<std::int64_t>(iy) - nh + 1 : iy;
  const std::int64_t last = bottom ? iy : static_cast<std::int64_t>(iy) + nh - 1;
  if (ix < 0 || first < 0 || last >= page_height(ctx) || static_cast<std::int64_t>(ix) + nw > page_width(ctx)) {
    qqwarnc(ctx, 58);
    return;
  }
  get_rows(ctx, iray, ix, iy, nw, bottom ? -nh : nh);
}

}  // extern "C"

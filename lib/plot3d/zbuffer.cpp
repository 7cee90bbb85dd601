// zbuffer.cpp: the z-buffer. Between zbfini and zbffin 3-D output takes the
// z-buffer route: lines and shaded triangles are drawn with their depths
// and the depth test keeps the nearest surface. Screens and raster devices
// are drawn in place; on a PostScript or PDF page zbfini opens an image on
// a raster of the page's size (scaled by zbfscl) and zbffin writes it into
// the page.
#include <cmath>

#include "core/context.h"
#include "core/messages.h"
#include "device/driver.h"
#include "device/window_options.h"
#include "pen/pixels.h"
#include "plot3d/hidden_surface.h"
#include "plot3d/plot3d.h"
#include "raster/colour.h"
#include "raster/depth_raster.h"
#include "raster/device_record.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr const char* kNoZbuffer = "No initialization of z-buffer";

// The factor of the page image's pixels on a paper device, 0 elsewhere.
float paper_factor(PlotContext* ctx) { return qqcurdrv(ctx)->zbuffer_page_factor; }

// The record's flag that drawing groups read; blending switched on by a
// group inside the z-buffer ends with it.
void set_record_flag(PlotContext* ctx, bool on) {
  if (!ctx->device_record) return;
  ctx->device_record->zbuffer_on = on ? 1 : 0;
  if (!on) ctx->device_record->blend_on = 0;
}

// Puts back the raster size and scale that a start on a paper device set.
void restore_paper(PlotContext* ctx) {
  ctx->plot_window_width = ctx->zbuf_saved_w;
  ctx->plot_window_height = ctx->zbuf_saved_h;
  ctx->zbuffer_raster_scale = 1.0f;
  ctx->image_for_zbuffer = 0;
}

int start(PlotContext* ctx) {
  if (ctx->zbuf_on) {
    qqwarn(ctx, 120, "z-buffer is already in use");
    return 1;
  }
  ctx->zbuf_starting = 1;
  const float f = paper_factor(ctx);
  if (f > 0.0f) {
    ctx->zbuf_saved_w = ctx->plot_window_width;
    ctx->zbuf_saved_h = ctx->plot_window_height;
    const double scale = static_cast<double>(f) * ctx->zbuf_scale;
    const double w = std::trunc(ctx->page_width * static_cast<double>(ctx->device_scale) * scale + 0.5);
    const double h = std::trunc(ctx->page_height * static_cast<double>(ctx->device_scale) * scale + 0.5);
    // A raster beyond what a depth buffer may hold is refused before any
    // size is converted or allocated.
    if (!(w >= 1 && h >= 1 && w <= 1e9 && h <= 1e9) ||
        depth_pixel_count(static_cast<long long>(w), static_cast<long long>(h)) == 0) {
      qqwarnc(ctx, 53);
      ctx->zbuf_starting = 0;
      return 1;
    }
    ctx->plot_window_width = static_cast<int>(w);
    ctx->plot_window_height = static_cast<int>(h);
    ctx->zbuffer_raster_scale = static_cast<float>(scale);
    ctx->image_for_zbuffer = 1;
  }
  if (const int code = qqimgbeg(ctx)) {
    qqwarnc(ctx, code);
    if (f > 0.0f) restore_paper(ctx);
    ctx->zbuf_starting = 0;
    return 1;
  }
  if (ctx->z_buffer_on) {
    int status = 0;
    qqzdepth(ctx, 0, ctx->device_number, &status);
    if (status == kDepthNoMemory) qqwarnc(ctx, 53);
  }
  ctx->zbuf_on = 1;
  set_record_flag(ctx, true);
  return 0;
}

int finish(PlotContext* ctx) {
  if (!ctx->zbuf_on) {
    qqwarn(ctx, 115, kNoZbuffer);
    return 1;
  }
  if (ctx->z_buffer_on) {
    int ignored = 0;
    qqzdepth(ctx, 1, ctx->device_number, &ignored);
  }
  // A depth buffer left by a zbfmod change between start and end goes too.
  if (ctx->device_record && ctx->device_record->depth_on) depth_buffer_control(*ctx->device_record, 1, 0, 0);
  qqimgclose(ctx);
  if (paper_factor(ctx) > 0.0f) restore_paper(ctx);
  ctx->zbuf_starting = 0;
  ctx->zbuf_on = 0;
  set_record_flag(ctx, false);
  return 0;
}

}  // namespace

bool zbuffer_device(PlotContext* ctx) {
  return (device_caps(ctx->device_number) & kCapPixels) || qqcurdrv(ctx)->zbuffer_page_factor > 0.0f;
}

void qqzbuf(PlotContext* ctx, int mode, int* status) {
  *status = 0;
  switch (mode) {
    case 0: *status = start(ctx); return;
    case 1: *status = finish(ctx); return;
    case 2:
    case 3:
      if (ctx->z_buffer_on) {
        int s = 0;
        qqzdepth(ctx, mode, ctx->device_number, &s);
        if (s == kDepthNotActive) {
          qqwarn(ctx, 115, kNoZbuffer);
          *status = 1;
        }
      }
      return;
    default: return;
  }
}

}  // namespace vk

using namespace vk;

extern "C" {

int zbfini(void) {
  PlotContext* ctx = qqgetctx(1, 3, "zbfini");
  if (!ctx) return 1;
  if (!zbuffer_device(ctx)) {
    qqwarnc(ctx, 40);
    return 1;
  }
  int status = 0;
  qqzbuf(ctx, 0, &status);
  return status;
}

void zbffin(void) {
  PlotContext* ctx = qqgetctx(1, 3, "zbffin");
  if (!ctx) return;
  int status = 0;
  qqzbuf(ctx, 1, &status);
}

void zbfres(void) {
  PlotContext* ctx = qqgetctx(1, 3, "zbfres");
  if (!ctx) return;
  int status = 0;
  qqzbuf(ctx, 2, &status);
}

// A depth-tested triangle in user coordinates with a colour value at each
// corner, shaded smoothly between them.
void zbftri(const float* x, const float* y, const float* z, const int* ic) {
  PlotContext* ctx = qqgetctx(3, 3, "zbftri");
  if (!ctx || !x || !y || !z || !ic) return;
  if (ctx->axis_system_type != 3) {
    qqwarnc(ctx, 35);
    return;
  }
  if (!ctx->zbuf_on) {
    qqwarn(ctx, 115, kNoZbuffer);
    return;
  }
  float bx[kTri3dRoom] = {x[0], x[1], x[2]}, by[kTri3dRoom] = {y[0], y[1], y[2]}, bz[kTri3dRoom] = {z[0], z[1], z[2]};
  float r[kTri3dRoom], g[kTri3dRoom], b[kTri3dRoom];
  for (int i = 0; i < 3; ++i) qqclrrgb(ctx, ic[i], &r[i], &g[i], &b[i]);
  qqu2boxa(ctx, bx, by, bz, 3);
  qqtri3d(ctx, bx, by, bz, r, g, b, 3, 0);
}

// A depth-tested line in user coordinates in the current colour, with the
// fine depth tolerance so that it shows on a surface it lies in.
void zbflin(float x1, float y1, float z1, float x2, float y2, float z2) {
  PlotContext* ctx = qqgetctx(3, 3, "zbflin");
  if (!ctx) return;
  if (ctx->axis_system_type != 3) return qqwarnc(ctx, 35);
  if (!ctx->zbuf_on) return qqwarn(ctx, 115, kNoZbuffer);
  float x[2] = {x1, x2}, y[2] = {y1, y2}, z[2] = {z1, z2};
  qqu2boxa(ctx, x, y, z, 2);
  qqsetopt(ctx, kOptDepthFine, 0);
  qqzlin3d(ctx, x[0], y[0], z[0], x[1], y[1], z[1], ctx->current_colour);
  qqsetopt(ctx, kOptDepthCoarse, 0);
}

void zbfers(void) {
  PlotContext* ctx = qqgetctx(1, 3, "zbfers");
  if (!ctx) return;
  int status = 0;
  qqzbuf(ctx, 3, &status);
}

}  // extern "C"

// pixpos.cpp: nxpixl and nypixl, the device pixel of a plot position on the
// devices that have pixels (screen windows, WMF and EMF, memory rasters).
#include "core/context.h"
#include "core/messages.h"
#include "device/devtable.h"
#include "velorc.h"

namespace vk {

namespace {

// Column (axis 0) or row (axis 1) of the plot point, or 0 after warning 161
// on a device without pixels.
int pixel(const char* name, int x, int y, int axis) {
  PlotContext* ctx = qqgetctx(1, 3, name);
  if (!ctx) return 0;
  const int n = ctx->device_number;
  const DeviceClass kind = qqdevclass(n);
  if (!dev::is_screen_not_file(n) && !dev::is_raster(n) && kind != DeviceClass::kWmf && kind != DeviceClass::kEmf) {
    qqwarn(ctx, 161, "Bad output device");
    return 0;
  }
  double v;
  if (ctx->page_rotation == 1)
    v = axis == 0 ? y : static_cast<double>(ctx->page_width) - x;
  else
    v = axis == 0 ? x : y;
  const double p = v * ctx->device_scale + 0.5;
  if (!(p > -2147483648.0)) return p == p ? -2147483647 - 1 : 0;
  if (p >= 2147483647.0) return 2147483647;
  return static_cast<int>(p);
}

}  // namespace

}  // namespace vk

extern "C" {

int nxpixl(int ix, int iy) { return vk::pixel("nxpixl", ix, iy, 0); }
int nypixl(int ix, int iy) { return vk::pixel("nypixl", ix, iy, 1); }

}  // extern "C"

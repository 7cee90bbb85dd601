// prologue.cpp: opening and ending the device of a plot: the driver is
// chosen from the device number, its prologue fixes the device scale and
// colour depth, its epilogue ends the file before the plot file is closed.
#include "core/context.h"
#include "core/messages.h"
#include "device/devtable.h"
#include "device/plotfile.h"
#include "device/driver.h"

namespace vk {

void qqfhead(PlotContext* ctx) {
  const DeviceDriver* d = qqdriver(ctx->device_number);
  ctx->device_driver = d;
  ctx->device_scale = 1.0f;
  if (!d->open) return;
  const int code = d->open(ctx);
  if (code != 0) {
    qqwarnc(ctx, code);
    // A device that writes a file (PDF opens its own) has none.
    if (!dev::is_screen_below_file(ctx->device_number) && ctx->device_number != dev::kVirt) ++ctx->lost_plot_count;
    // and the file opened for it is not kept.
    if (ctx->plot_file) {
      ctx->plot_file_failed = 2;
      qqfshut(ctx);
    }
    ctx->level = 0;
    ctx->device_driver = nullptr;
  }
}

int qqfepil(PlotContext* ctx) {
  const int device = ctx->device_number;
  const DeviceDriver* d = qqcurdrv(ctx);
  if (device >= 201 && device <= 300) qqpenflush(ctx);
  if (d->close) d->close(ctx);
  ctx->device_driver = nullptr;
  return dev::is_screen_below_file(device) || device == dev::kVirt ? 0 : 1;
}

}  // namespace vk

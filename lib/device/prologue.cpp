// prologue.cpp: opening and ending the device of a plot: the driver is
// chosen from the device number, its prologue fixes the device scale and
// colour depth, its epilogue ends the file before the plot file is closed.
#include "core/context.h"
#include "core/messages.h"
#include "device/devtable.h"
#include "device/driver.h"
#include "device/plot_output.h"
#include "device/plotfile.h"
#include "device/ply.h"
#include "device/primitives.h"
#include "device/screen_state.h"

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
    ctx->level = 0;
    ctx->device_driver = nullptr;
  }
}

int qqfepil(PlotContext* ctx) {
  const int device = ctx->device_number;
  const DeviceDriver* d = qqcurdrv(ctx);
  if (device >= 201 && device <= 300) qqpenflush(ctx);
  if (d->close) d->close(ctx);
  ctx->poly_count = 0;
  ctx->device_driver = nullptr;
  return dev::is_screen_below_file(device) || device == dev::kVirt ? 0 : 1;
}

void open_plot_output(PlotContext* ctx) {
  if (!(device_caps(ctx->device_number) & kCapScreen)) {
    if (qqfopen(ctx) == 0 && ctx->level == 1) qqfhead(ctx);
  } else {
    qqfhead(ctx);  // the screen family opens its window
  }
}

int close_plot_output(PlotContext* ctx) {
  discard_ply(ctx);
  const int mode = qqfepil(ctx);
  qqfclose(ctx);
  if (ctx->plot_file_failed == 1) report_plot_file_error(ctx);
  return mode;
}

void finish_plot_output(PlotContext* ctx) {
  if (device_caps(ctx->device_number) & kCapScreen) qqwcbk(ctx);
}

}  // namespace vk

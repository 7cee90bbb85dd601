// group.cpp: drawing groups around transparent figures.
#include "pen/group.h"

#include "core/context.h"
#include "core/messages.h"
#include "device/driver.h"
#include "raster/device_record.h"
#include "pen/pen.h"

namespace vk {

namespace {

bool zbuffer_on(const PlotContext* ctx) {
  return ctx->device_record != nullptr && ctx->device_record->zbuffer_on != 0;
}

}  // namespace

bool qqgrpauto(const PlotContext* ctx) {
  return ctx->transparency_auto == 1 && ctx->transparency_alpha != 255;
}

void qqgroup(PlotContext* ctx, int op) { qqgroup(ctx, op, qqtprlay); }

void qqgroup(PlotContext* ctx, int op, LayerOp layer) {
  if (op != kGroupBegin && op != kGroupEnd) return;
  if (op == kGroupBegin && ctx->group_depth > 0) {
    ++ctx->group_depth;
    return;
  }
  if (op == kGroupEnd && ctx->group_depth > 1) {
    --ctx->group_depth;
    return;
  }
  qqflush(ctx);
  const bool zbuffer = zbuffer_on(ctx);
  int error = 0;
  layer(ctx, zbuffer ? op + 2 : op, &error);
  if (op == kGroupBegin) {
    if (error != 0) {
      qqwarnc(ctx, 53);
      return;
    }
    ctx->group_depth = 1;
    ctx->group_saved_device = ctx->device_number;
    if (!zbuffer) ctx->device_number = group_layer_device(ctx->device_number);
    return;
  }
  // An end leaves the group closed and the device restored even when the
  // blend failed: drawing must not stay diverted into the layer.
  if (error != 0) qqwarnc(ctx, 53);
  if (ctx->group_depth == 1) {
    ctx->group_depth = 0;
    ctx->device_number = ctx->group_saved_device;
  }
}

void qqgrpfin(PlotContext* ctx) {
  if (ctx->group_depth <= 0) return;
  ctx->group_depth = 1;
  qqgroup(ctx, kGroupEnd);
}

}  // namespace vk

// settings_axis.cpp: the axis-system settings that do not fit a row shape,
// the hook of center, and axsers, which erases the axis-system area.
#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "plot2d/plot2d.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {
namespace {

// axsorg and axspos: the position must lie in the page once the page
// origin of origin is added.
bool page_position_ok(PlotContext* ctx, std::int32_t nx, std::int32_t ny) {
  if (qqchkrng(ctx, nx + ctx->page_origin_x, 0, ctx->page_width) != 0) return false;
  return qqchkrng(ctx, ny + ctx->page_origin_y, 0, ctx->page_height) == 0;
}

}  // namespace

// center asks once: a second call has no effect until the flag is cleared.
bool qqcenter_pre(PlotContext* ctx, const SettingRow&) { return ctx->axis_centred == 0; }

}  // namespace vk

using namespace vk;

extern "C" {

void ax3len(int nx, int ny, int nz) {
  PlotContext* ctx = qqgetctx(1, 1, "ax3len");
  if (!ctx) return;
  const std::int32_t largest = ctx->page_width > ctx->page_height ? ctx->page_width : ctx->page_height;
  if (qqchkrng(ctx, nz, 2, largest) != 0) return;
  ctx->axis_length[2] = nz;
  const std::int32_t smaller = nx < ny ? nx : ny;
  if (qqchkrng(ctx, smaller, 2, 1) != 0) return;
  ctx->axis_length[0] = nx;
  ctx->axis_length[1] = ny;
}

void axsorg(int nx, int ny) {
  PlotContext* ctx = qqgetctx(1, 1, "axsorg");
  if (!ctx || !page_position_ok(ctx, nx, ny)) return;
  ctx->axis_origin_x = nx;
  ctx->axis_origin_y = qqyflip(ctx, ny);
  ctx->origin_given = 1;
}

void axspos(int nx, int ny) {
  PlotContext* ctx = qqgetctx(1, 1, "axspos");
  if (!ctx || !page_position_ok(ctx, nx, ny)) return;
  ctx->axis_pos_x = nx;
  ctx->axis_pos_y = qqyflip(ctx, ny);
  ctx->origin_given = 0;
}

void axstyp(const char* copt) {
  PlotContext* ctx = qqgetctx(1, 1, "axstyp");
  if (!ctx) return;
  const int i = qqkeyidx(ctx, "RECT+CROS+IMPE+ADMI", 4, copt);
  if (i == 1 || i == 2)
    ctx->axis_style = i - 1;
  else if (i == 3 || i == 4)
    ctx->smith_kind = i - 3;
}

// Erases the inside of the axis system, one device unit (at least one plot
// unit) clear of its frame on every side.
void axsers(void) {
  PlotContext* ctx = qqgetctx(2, 3, "axsers");
  if (!ctx) return;
  std::int32_t d = 1;
  if (!(device_caps(ctx->device_number) & kCapPlotUnits) && ctx->device_scale > 0.0f) {
    const float steps = 1.0f / ctx->device_scale + 0.5f;
    d = steps >= 2.0f && steps < 1e6f ? static_cast<std::int32_t>(steps) : 1;
  }
  const std::int64_t lx = ctx->axis_length[0], ly = ctx->axis_length[1];
  const std::int64_t w = lx - 2 * d, h = ly - 2 * d;
  if (w < 1 || h < 1) return;  // nothing inside the frame
  const std::int32_t colour = ctx->axis_background != -1 ? ctx->axis_background : ctx->background_colour;
  // A primitive in user coordinates: no page-origin flip.
  qqrecfll(ctx, static_cast<float>(ctx->axis_pos_x + d), static_cast<float>(ctx->axis_pos_y - ly + d + 1),
           static_cast<float>(w), static_cast<float>(h), colour);
}

void axclrs(int nclr, const char* copt, const char* cax) {
  PlotContext* ctx = qqctxany("axclrs");
  if (qqchkrng(ctx, nclr, -1, -2) != 0) return;
  const int part = qqkeyidx(ctx, "LINE+TICK+LABE+NAME+ALL ", 5, copt);
  if (part == 0) return;
  const int mask = qqaxsmask(cax);
  for (int axis = 0; axis < 3; ++axis) {
    if (!(mask & (1 << axis))) continue;
    for (int p = 0; p < 4; ++p)
      if (part == 5 || part == p + 1) ctx->axis_part_colour[axis][p] = nclr;
  }
}

}  // extern "C"

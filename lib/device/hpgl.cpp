// hpgl.cpp: HP-GL plotter instructions: pen up and pen down moves in
// integer plotter units and pen selection by colour index. Everything after
// the prologue goes through the line buffer, so no instruction is split.
#include <cmath>
#include <algorithm>
#include <cstdio>

#include "core/context.h"
#include "device/devtable.h"
#include "device/driver.h"
#include "device/plotfile.h"

namespace vk {

namespace {

// Paper of the plotter devices 402-405: plotter units along the page's
// longer and shorter sides.
struct Paper {
  int longer, shorter;
};
constexpr Paper kPapers[4] = {{10870, 7600}, {15970, 10870}, {21360, 13440}, {30280, 21360}};

void put(PlotContext* ctx, const char* text, int n) { qqsbuf(ctx, text, n); }

int hp_open(PlotContext* ctx) {
  const float k = ctx->units_factor * ctx->scale_factor;
  const int dev = ctx->device_number;
  ctx->colour_depth = 8;
  if (dev == dev::kHpgl) {
    ctx->device_scale = 4 * k;
  } else {
    const Paper& p = kPapers[(dev - dev::kHpgl - 1) & 3];
    const float big = static_cast<float>(std::max(ctx->page_width, ctx->page_height));
    const float small = static_cast<float>(std::min(ctx->page_width, ctx->page_height));
    float s = big > 0 && small > 0 ? std::fmin(p.longer / big, p.shorter / small) : 1.0f;
    if (ctx->scale_mode == 0) s = std::fmin(s, 4 * k);
    ctx->device_scale = s;
  }
  if (ctx->plot_file) {
    if (ctx->hpgl_mode == 1 && std::fputs("IN;SP1;LT;PU;\n", ctx->plot_file) < 0) ctx->plot_file_failed = 1;
    if (std::fputs(" SP1;\n", ctx->plot_file) < 0) ctx->plot_file_failed = 1;
  }
  return 0;
}

void hp_close(PlotContext* ctx) { put(ctx, "PU0,0;", 6); }

void hp_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen != kPenDraw && pen != kPenMove) return;
  const CoordForm form = ctx->device_number == dev::kHpgl ? CoordForm::kFlipped : CoordForm::kPlotter;
  int px, py;
  qqdformi(ctx, form, x, y, &px, &py);
  char text[40];
  const int n = std::snprintf(text, sizeof text, "%s%d,%d;", pen == kPenDraw ? "PD" : "PU", px, py);
  put(ctx, text, n);
}

void hp_colour(PlotContext* ctx, const DevColour& c) {
  int index = c.index % 256;
  if (index < 0) index += 256;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "SP%d;", index);
  put(ctx, text, n);
}

}  // namespace

extern const DeviceDriver kHpglDriver = {
    .name = "hpgl",
    .open = hp_open,
    .close = hp_close,
    .line = hp_line,
    .colour = hp_colour,
};

}  // namespace vk

// svg_driver.cpp: the SVG device behind the driver interface.
#include <algorithm>
#include <cmath>

#include "core/context.h"
#include "device/driver.h"
#include "device/paper_driver.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/svg.h"

namespace vk {

namespace {

int svg_open(PlotContext* ctx) {
  PdfState* st = qqpdfstate(ctx);
  if (!st) return 53;
  const float s = qqsvgscale(ctx);
  ctx->device_scale = s;
  ctx->colour_depth = 24;
  qqsvg(ctx, 0, 0, kPathFinish);  // an earlier plot's writer ends here
  if (!st->svg) {
    qqsvgclr(ctx, 0, 0, 0);
    if (!st->svg) return 53;
  }
  st->svg->sink = ctx->plot_sink;
  // The image size of velini: 853 x 603, 603 x 853 for an upright page, or
  // the window size given.
  const float nx = static_cast<float>(std::max(1, ctx->plot_window_width));
  const float ny = static_cast<float>(std::max(1, ctx->plot_window_height));
  qqsvg(ctx, nx - 1, ny - 1, kPathOpen);
  if (ctx->background_mode != kBackgroundReversed) qqsvgrect(ctx, 0, 0, nx - 1, ny - 1, 0, 0, 0);
  return 0;
}

void svg_close(PlotContext* ctx) {
  qqsvg(ctx, 0, 0, kPathFinish);
  PdfState* st = ctx->pdf_state;
  if (st && st->svg) st->svg->sink = nullptr;
  // The SVG file is closed here, not by the plot-file layer.
  qqfshut(ctx);
}

void svg_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  draw_converted(ctx, CoordForm::kScreen, x, y, n, qqsvgdraws);
}

void svg_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen == kPenDraw) {
    draw_one(ctx, CoordForm::kScreen, x, y, qqsvgdraws);
    return;
  }
  float dx, dy;
  qqdform(ctx, CoordForm::kScreen, x, y, &dx, &dy);
  qqsvg(ctx, dx, dy, pen);
}

void svg_colour(PlotContext* ctx, const DevColour& c) { qqsvgclr(ctx, c.red, c.green, c.blue); }

// A polygon is written as such while the file clips it, or when it lies
// inside the clip window; the others are filled in software, where the pen
// layer clips them.
int svg_fill(PlotContext* ctx, float* x, float* y, int n) {
  const SvgWriter* w = ctx->pdf_state ? ctx->pdf_state->svg.get() : nullptr;
  for (int i = 0; i < n && !(w && w->clipped); ++i) {
    const float rx = std::floor(x[i] + 0.5f), ry = std::floor(y[i] + 0.5f);
    if (!(rx >= ctx->clip_x1 && rx <= ctx->clip_x2 && ry >= ctx->clip_y1 && ry <= ctx->clip_y2))
      return kFillSoftware;
  }
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kScreen, x[i], y[i], &x[i], &y[i]);
  qqsvgpoly(ctx, x, y, n);
  return kFillDone;
}

void svg_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  const float s = ctx->device_scale;
  const DevColour c = qqdevclr(ctx, colour);
  if (ctx->page_rotation == 1) {
    const float x = s * y1, y = s * (ctx->page_width - x2);
    qqsvgrect(ctx, x, y, s * y2 - x + 1, s * (ctx->page_width - x1) - y + 1, c.red, c.green, c.blue);
  } else {
    qqsvgrect(ctx, s * x1, s * y1, s * (x2 - x1) + 1, s * (y2 - y1) + 1, c.red, c.green, c.blue);
  }
}

// The clip window becomes a clip path of the file: fills reaching beyond
// it stay polygons.
void svg_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int) {
  float ax, ay, bx, by;
  qqdform(ctx, CoordForm::kScreen, static_cast<float>(x1), static_cast<float>(y1), &ax, &ay);
  qqdform(ctx, CoordForm::kScreen, static_cast<float>(x2), static_cast<float>(y2), &bx, &by);
  qqsvgclip(ctx, mode == 0, ax, ay, bx, by);
}

// The width in pixels: the device's own, else one pixel.
void svg_line_width(PlotContext* ctx, float width, bool own) { qqsvg(ctx, own ? width : 1.0f, 0, kPathWidth); }

}  // namespace

extern const DeviceDriver kSvgDriver = {
    .name = "svg",
    .caps = kCapPsFonts | kCapPsCopyright,
    .open = svg_open,
    .close = svg_close,
    .line = svg_line,
    .colour = svg_colour,
    .fill = svg_fill,
    .rect_fill = svg_rect_fill,
    .clip = svg_clip,
    .lines = svg_lines,
    .line_width = svg_line_width,
    .glyph_run = svg_glyph_run,
    .font_size = svg_font_size,
};

}  // namespace vk

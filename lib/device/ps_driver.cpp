// ps_driver.cpp: the PostScript and EPS devices behind the driver interface.
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/kernel.h"
#include "device/driver.h"
#include "device/paper_driver.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/ps.h"

namespace vk {

namespace {

int ps_open(PlotContext* ctx) {
  if (!qqpdfstate(ctx)) return 53;
  ctx->device_scale = qqpsscale(ctx);
  ctx->colour_depth = 24;
  qqpsend(ctx, kPsHead);
  return 0;
}

void ps_close(PlotContext* ctx) { qqpsend(ctx, kPsTrailer); }

void ps_new_page(PlotContext* ctx) { qqpspage(ctx); }

void ps_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  draw_converted(ctx, CoordForm::kPaper, x, y, n, qqpsdraws);
}

void ps_line(PlotContext* ctx, float x, float y, int pen) {
  // Device commands: line width and the clip rectangle, in PostScript units.
  switch (pen) {
    case kPenWidth:
      qqpswidth(ctx, x);
      return;
    case kPenClipFirst:
    case kPenClipSecond:
    case kPenClipSet:
      qqpsclip(ctx, x, y, pen);
      return;
    case kPenDraw:
      draw_one(ctx, CoordForm::kPaper, x, y, qqpsdraws);
      return;
    default:
      break;
  }
  float dx, dy;
  qqdform(ctx, CoordForm::kPaper, x, y, &dx, &dy);
  qqpsline(ctx, dx, dy, pen);
}

void ps_colour(PlotContext* ctx, const DevColour& c) { qqpsclr(ctx, c.red, c.green, c.blue); }

int ps_fill(PlotContext* ctx, float* x, float* y, int n) {
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kPaper, x[i], y[i], &x[i], &y[i]);
  qqpsfill(ctx, x, y, n);
  return kFillDone;
}

void ps_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  int ax, ay, bx, by;
  qqdformi(ctx, CoordForm::kPaper, x1, y2, &ax, &ay);
  qqdformi(ctx, CoordForm::kPaper, x2, y1, &bx, &by);
  if (turned(ctx)) {
    qqdformi(ctx, CoordForm::kPaper, x1, y1, &ax, &ay);
    qqdformi(ctx, CoordForm::kPaper, x2, y2, &bx, &by);
  }
  const DevColour c = qqdevclr(ctx, colour);
  qqpsrect(ctx, ax, ay, bx, by, c.red, c.green, c.blue);
}

void ps_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int) {
  const float k = ctx->device_scale;
  qqpsline(ctx, 0, 0, kPathBreak);
  qqtbuf(ctx, "initclip ", 9);
  if (mode != 0) return;
  std::int32_t v[4];
  if (turned(ctx)) {
    v[0] = y1, v[1] = x1, v[2] = y2, v[3] = x2;
  } else {
    v[0] = x1, v[1] = ctx->page_height - y1, v[2] = x2, v[3] = ctx->page_height - y2;
  }
  char item[80];
  std::snprintf(item, sizeof item, "%d %d %d %d clp ", qqsatint(v[0] * k + 0.5), qqsatint(v[1] * k + 0.5),
                qqsatint(v[2] * k + 0.5), qqsatint(v[3] * k + 0.5));
  qqtbuf(ctx, item, static_cast<int>(std::strlen(item)));
}

// The sector operator of the prologue: centre, radii, angles and colour.
void ps_sector(PlotContext* ctx, float cx, float cy, int r1, int r2, float alpha, float beta,
               std::int32_t colour) {
  const float k = ctx->device_scale;
  const bool rotated = turned(ctx);
  const std::int32_t v1 = qqnint(rotated ? cy * k : cx * k);
  const std::int32_t v2 = qqnint(rotated ? cx * k : (ctx->page_height - cy) * k);
  const float a1 = rotated ? alpha + 90 : alpha, a2 = rotated ? beta + 90 : beta;
  DevColour c = qqdevclr(ctx, colour % 256);
  char line[160];
  std::snprintf(line, sizeof line, "%d %d %d %d %.2f %.2f %d %d %d sec ", v1, v2, qqnint(r1 * k),
                qqnint(r2 * k), static_cast<double>(a1), static_cast<double>(a2), c.red, c.green, c.blue);
  qqpsline(ctx, 0, 0, kPathBreak);
  qqtbuf(ctx, line, static_cast<int>(std::strlen(line)));
}

}  // namespace

extern const DeviceDriver kPsDriver = {
    .name = "postscript",
    .caps = kCapWideLines | kCapRecolour,
    .open = ps_open,
    .close = ps_close,
    .new_page = ps_new_page,
    .line = ps_line,
    .colour = ps_colour,
    .fill = ps_fill,
    .rect_fill = ps_rect_fill,
    .clip = ps_clip,
    .sector = ps_sector,
    .lines = ps_lines,
};

}  // namespace vk

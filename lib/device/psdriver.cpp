// psdriver.cpp: the PostScript/EPS, PDF and SVG device families behind the
// driver interface, and the public routines of the PDF device (pdfmrk,
// pdfbuf).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/devtable.h"
#include "device/driver.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/primitives.h"
#include "device/ps.h"
#include "device/svg.h"
#include "velorc.h"

namespace vk {

namespace {

// Turns plot positions, colours, fills and clip windows into PostScript, PDF and SVG output
// through three driver tables. The open routine of each family stores its scale in
// ctx->device_scale, which later clip, sector and rectangle code reads, so it has to run first.
// Line and polygon positions are converted by qqdform or its block form before a writer gets them,
// while line widths go through as plain values. The PDF and SVG writers keep their state in
// ctx->pdf_state between calls. The factor below is about 0.1417.
constexpr float kPointsPerUnit = 0.5f * 72.0f / 254.0f;  // points per PostScript unit

// True when a page wider than high is laid on upright paper with its axes exchanged; page_rotation
// 2 keeps it unturned.
bool turned(const PlotContext* ctx) { return ctx->page_width > ctx->page_height && ctx->page_rotation != 2; }

// ---- PostScript and EPS ----

int ps_open(PlotContext* ctx) {
  // The state block is obtained before anything is written, so a failure returns 53 with no
  // prologue sent.
  if (!qqpdfstate(ctx)) return 53;
  ctx->device_scale = qqpsscale(ctx);
  ctx->colour_depth = 24;
  qqpsend(ctx, kPsHead);
  return 0;
}

void ps_close(PlotContext* ctx) { qqpsend(ctx, kPsTrailer); }

void ps_new_page(PlotContext* ctx) { qqpspage(ctx); }

// Converts runs of plot positions to the device's form in blocks and hands
// each block to draw.
template <class Draw>
void draw_converted(PlotContext* ctx, CoordForm form, const float* x, const float* y, int n, Draw&& draw) {
  constexpr int kBlock = 256;
  float dx[kBlock], dy[kBlock];
  // The fixed stack buffers avoid an allocation for long runs: n = 600 gives draw calls of 256,
  // 256 and 88 points. With n of zero or less draw is not called.
  for (int i = 0; i < n; i += kBlock) {
    const int m = std::min(n - i, kBlock);
    qqdformn(ctx, form, x + i, y + i, dx, dy, m);
    draw(ctx, dx, dy, m);
  }
}

// One position, converted, to draw.
template <class Draw>
void draw_one(PlotContext* ctx, CoordForm form, float x, float y, Draw&& draw) {
  float dx, dy;
  qqdform(ctx, form, x, y, &dx, &dy);
  draw(ctx, &dx, &dy, 1);
}

void ps_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  draw_converted(ctx, CoordForm::kPaper, x, y, n, qqpsdraws);
}

void ps_line(PlotContext* ctx, float x, float y, int pen) {
  // Device commands: line width and the clip rectangle, in PostScript units.
  switch (pen) {
    case kPenWidth:
      // The width travels in x and must not pass through qqdform, which would treat it as a
      // position.
      qqpswidth(ctx, x);
      return;
    case kPenClipFirst:
    case kPenClipSecond:
    case kPenClipSet:
      qqpsclip(ctx, x, y, pen);
      return;
    case kPenDraw:
      // A single draw goes to the same writer as a run from ps_lines, as a run of one point.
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
  // The conversion overwrites the caller's arrays, so they hold paper coordinates on return. That
  // fits the kFillDone result, after which no software fill needs the plot positions.
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kPaper, x[i], y[i], &x[i], &y[i]);
  qqpsfill(ctx, x, y, n);
  return kFillDone;
}

void ps_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  int ax, ay, bx, by;
  // Plot y grows downwards and PostScript y upwards, so on an unturned page the lower left corner
  // comes from x1 and y2, the upper right one from x2 and y1.
  qqdformi(ctx, CoordForm::kPaper, x1, y2, &ax, &ay);
  qqdformi(ctx, CoordForm::kPaper, x2, y1, &bx, &by);
  if (turned(ctx)) {
    // On a turned page plot y becomes paper x and plot x becomes paper y, both rising, so (x1, y1)
    // is already the lower left corner and no flip is needed.
    qqdformi(ctx, CoordForm::kPaper, x1, y1, &ax, &ay);
    qqdformi(ctx, CoordForm::kPaper, x2, y2, &bx, &by);
  }
  const DevColour c = qqdevclr(ctx, colour);
  qqpsrect(ctx, ax, ay, bx, by, c.red, c.green, c.blue);
}

void ps_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int) {
  const float k = ctx->device_scale;
  // The path under construction is ended first, so that the clip operators do not land in the
  // middle of it.
  qqpsline(ctx, 0, 0, kPathBreak);
  // initclip puts back the full clip area. PostScript clips otherwise only intersect, so without
  // it a new window could never be larger than the previous one. A mode other than 0 stops here
  // and leaves clipping off.
  qqtbuf(ctx, "initclip ", 9);
  if (mode != 0) return;
  std::int32_t v[4];
  if (turned(ctx)) {
    v[0] = y1, v[1] = x1, v[2] = y2, v[3] = x2;
  } else {
    // The y values are measured from the bottom edge here: with page_height 2100, y1 = 100 becomes
    // 2000 before scaling.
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
  // Exchanging the axes turns directions by 90 degrees: a sector edge pointing right in the plot
  // points up on the paper, so 0 becomes 90. The radii need no such change.
  const float a1 = rotated ? alpha + 90 : alpha, a2 = rotated ? beta + 90 : beta;
  // Only the remainder modulo 256 is looked up, so a colour of 300 is drawn as 44.
  DevColour c = qqdevclr(ctx, colour % 256);
  char line[160];
  std::snprintf(line, sizeof line, "%d %d %d %d %.2f %.2f %d %d %d sec ", v1, v2, qqnint(r1 * k),
                qqnint(r2 * k), static_cast<double>(a1), static_cast<double>(a2), c.red, c.green, c.blue);
  qqpsline(ctx, 0, 0, kPathBreak);
  qqtbuf(ctx, line, static_cast<int>(std::strlen(line)));
}

// ---- PDF ----

float pdf_scale(const PlotContext* ctx, float* a, float* b) {
  *a = (ctx->hw_page_set ? 2.0f * ctx->hw_page[0] : 3900.0f) * kPointsPerUnit;
  *b = (ctx->hw_page_set ? 2.0f * ctx->hw_page[1] : 5600.0f) * kPointsPerUnit;
  // The lower bound of 1 keeps the divisions below defined for a page size of zero.
  const float w = static_cast<float>(std::max(1, ctx->page_width));
  const float h = static_cast<float>(std::max(1, ctx->page_height));
  // The smaller ratio makes the page fit both ways. With the default paper of about 552.8 by 793.7
  // points, a 2100 x 2970 page gives 0.2632 and 0.2672, so s is 0.2632.
  float s = turned(ctx) ? std::min(*a / h, *b / w) : std::min(*a / w, *b / h);
  // In scale mode 0 the natural size is an upper limit, so a small page is not enlarged to fill
  // the paper. With both factors 1 the limit is 0.2835, and the 0.2632 above stays as it is.
  if (ctx->scale_mode == 0) s = std::min(s, ctx->units_factor * ctx->scale_factor * 72.0f / 254.0f);
  return s;
}

int pdf_open(PlotContext* ctx) {
  float a, b;
  const float s = pdf_scale(ctx, &a, &b);
  ctx->device_scale = s;
  ctx->colour_depth = 24;
  const bool turn = turned(ctx);
  const float w = static_cast<float>(ctx->page_width), h = static_cast<float>(ctx->page_height);
  // The media size is cut to whole points after adding 1, so the scaled page always fits: 552.76
  // becomes 553. A turned page exchanges the two sides.
  const int mw = static_cast<int>(s * (turn ? h : w) + 1), mh = static_cast<int>(s * (turn ? w : h) + 1);
  std::FILE* file = nullptr;
  // In memory mode no file is created, and qqpdfopn gets a null file pointer together with the
  // mode.
  if (!(ctx->pdf_mode & kPdfMemory)) {
    int code = 0;
    file = qqfcreate(ctx, ctx->plot_file_name, kPlotNameSize, "wb", &code);
    // The creation error is passed on when there is one; otherwise 36 stands for the failed open,
    // as it does for a result of -1 below.
    if (!file) return code ? code : 36;
  }
  const int rc = qqpdfopn(ctx, file, mw, mh, ctx->pdf_mode, turn ? 1 : 0);
  if (rc == -1) return 36;
  if (rc == -2) return 53;
  // A fresh PDF page shows as white, so the black background has to be painted before anything
  // else is drawn on it.
  if (ctx->background_mode != kBackgroundReversed) {
    qqpdfclr(ctx, 0, 0, 0, kPdfFill);
    if (turn) qqpdfrec(ctx, 0, 0, s * h, s * w);
    else qqpdfrec(ctx, 0, 0, s * w, s * h);
  }
  return 0;
}

void pdf_close(PlotContext* ctx) {
  // The finishing step comes before the error test, so that a failure while writing the end of the
  // document is noticed too.
  qqpdfops(ctx, 0, 0, kPdfOpFinish);
  // The PDF writes its own file: a failed write or close is the plot file's.
  const PdfState* st = ctx->pdf_state;
  // An earlier failure code is kept, and memory output is left out because it has no plot file.
  if (st && st->write_error && !st->to_memory && ctx->plot_file_failed == 0) ctx->plot_file_failed = 1;
}

void pdf_new_page(PlotContext* ctx) {
  qqpdfops(ctx, 0, 0, kPdfOpNextPage);
  // The new page is black as the first was, unless the colours are reversed.
  if (ctx->background_mode != kBackgroundReversed) {
    const float s = ctx->device_scale;
    const float w = static_cast<float>(ctx->page_width + 1), h = static_cast<float>(ctx->page_height + 1);
    qqpdfclr(ctx, 0, 0, 0, kPdfFill);
    if (turned(ctx)) qqpdfrec(ctx, 0, 0, s * h, s * w);
    else qqpdfrec(ctx, 0, 0, s * w, s * h);
  }
  // PDF graphics state does not carry over from one page to the next, so join, cap and width are
  // sent again for the new page.
  qqpdfops(ctx, static_cast<float>(ctx->line_join), 0, kPdfOpJoin);
  qqpdfops(ctx, static_cast<float>(ctx->line_cap), 0, kPdfOpCap);
  float width = 2.0f * std::fabs(static_cast<float>(ctx->line_width)) * ctx->units_factor;
  // Widths below 5 units are raised to 5: line_width 1 with a units factor of 1 gives 2, then 5,
  // which is about 0.71 points. A line_width of 10 gives 20, about 2.83 points.
  if (width < 5) width = 5;
  qqpdfops(ctx, width * kPointsPerUnit, 0, kPdfOpWidth);
}

void pdf_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  draw_converted(ctx, CoordForm::kPaper, x, y, n, qqpdfdraws);
}

void pdf_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen == kPenDraw) {
    draw_one(ctx, CoordForm::kPaper, x, y, qqpdfdraws);
    return;
  }
  // Moves and the two corners of a clip rectangle are positions.
  if (pen == kPenDraw || pen == kPenMove || pen == kPenClipFirst || pen == kPenClipSecond) {
    float dx, dy;
    qqdform(ctx, CoordForm::kPaper, x, y, &dx, &dy);
    qqpdfops(ctx, dx, dy, pen);
    return;
  }
  // Device commands carry values: the line width in points, and whether the
  // clip ends (kPenClipSet), which must not turn with a landscape page.
  qqpdfops(ctx, x, y, pen);
}

void pdf_colour(PlotContext* ctx, const DevColour& c) {
  // PDF keeps separate colours for stroking and filling, so both are set to make lines and filled
  // areas agree.
  qqpdfclr(ctx, c.red, c.green, c.blue, kPdfStroke);
  qqpdfclr(ctx, c.red, c.green, c.blue, kPdfFill);
}

int pdf_fill(PlotContext* ctx, float* x, float* y, int n) {
  // An empty polygon counts as done, since a fill operator without a path before it would have
  // nothing to paint.
  if (n < 1) return kFillDone;
  for (int i = 0; i < n; ++i) {
    float dx, dy;
    qqdform(ctx, CoordForm::kPaper, x[i], y[i], &dx, &dy);
    // The first point starts the path and the others extend it; the fill follows only after the
    // last. Unlike ps_fill, the caller's arrays stay unchanged.
    qqpdfops(ctx, dx, dy, i == 0 ? kPdfOpMove : kPdfOpDraw);
  }
  qqpdfops(ctx, 0, 0, kPdfOpFill);
  return kFillDone;
}

void pdf_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  float ax, ay, bx, by;
  qqdform(ctx, CoordForm::kPaper, x1, y1, &ax, &ay);
  qqdform(ctx, CoordForm::kPaper, x2, y2, &bx, &by);
  const DevColour c = qqdevclr(ctx, colour);
  qqpdfclr(ctx, c.red, c.green, c.blue, kPdfFill);
  // Conversion can flip or exchange the axes, so the corners are sorted into a lowest corner with
  // a positive width and height.
  qqpdfrec(ctx, std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay));
}

void pdf_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int) {
  if (mode == 0) {
    // The window is sent as pen codes in a fixed order: both corners, then kPenClipSet with a zero
    // value to put it in force.
    qqdline(ctx, static_cast<float>(x1), static_cast<float>(y1), kPenClipFirst);
    qqdline(ctx, static_cast<float>(x2), static_cast<float>(y2), kPenClipSecond);
    qqdline(ctx, 0, 0, kPenClipSet);
  } else {
    const float k = ctx->device_scale;
    // A non-zero value with kPenClipSet ends the clip. The fallback of 1 avoids dividing by a zero
    // scale.
    qqdline(ctx, k != 0 ? 1.0f / k : 1.0f, 0, kPenClipSet);
  }
}

// ---- SVG ----


int svg_open(PlotContext* ctx) {
  PdfState* st = qqpdfstate(ctx);
  if (!st) return 53;
  const float s = qqsvgscale(ctx);
  ctx->device_scale = s;
  ctx->colour_depth = 24;
  qqsvg(ctx, 0, 0, kPathFinish);  // an earlier plot's writer ends here
  // When no writer exists yet, setting the colour is what brings it into being, so st->svg is
  // tested again afterwards; still null means 53.
  if (!st->svg) {
    qqsvgclr(ctx, 0, 0, 0);
    if (!st->svg) return 53;
  }
  st->svg->sink = ctx->plot_sink;
  // The image size of velini: 853 x 603, 603 x 853 for an upright page, or
  // the window size given.
  const float nx = static_cast<float>(std::max(1, ctx->plot_window_width));
  const float ny = static_cast<float>(std::max(1, ctx->plot_window_height));
  // Coordinates start at 0, so the far corner is one less than the size: a width of 853 ends at
  // 852.
  qqsvg(ctx, nx - 1, ny - 1, kPathOpen);
  if (ctx->background_mode != kBackgroundReversed) qqsvgrect(ctx, 0, 0, nx - 1, ny - 1, 0, 0, 0);
  return 0;
}

void svg_close(PlotContext* ctx) {
  qqsvg(ctx, 0, 0, kPathFinish);
  PdfState* st = ctx->pdf_state;
  // The finish above still needs the sink. Afterwards the pointer is dropped, so the writer, which
  // lives on in the state, does not keep the sink of a closed plot.
  if (st && st->svg) st->svg->sink = nullptr;
  // The SVG file is closed here, not by the plot-file layer.
  qqfshut(ctx);
}

void svg_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  draw_converted(ctx, CoordForm::kScreen, x, y, n, qqsvgdraws);
}

void svg_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen == kPenWidth) {
    qqsvg(ctx, x, 0, kPathWidth);
    return;
  }
  if (pen == kPenDraw) {
    draw_one(ctx, CoordForm::kScreen, x, y, qqsvgdraws);
    return;
  }
  float dx, dy;
  qqdform(ctx, CoordForm::kScreen, x, y, &dx, &dy);
  qqsvg(ctx, dx, dy, pen);
}

void svg_colour(PlotContext* ctx, const DevColour& c) { qqsvgclr(ctx, c.red, c.green, c.blue); }

// Only a polygon that lies inside the clip window is written as such; the
// others are filled in software, where the pen layer clips them.
int svg_fill(PlotContext* ctx, float* x, float* y, int n) {
  for (int i = 0; i < n; ++i) {
    const float rx = std::floor(x[i] + 0.5f), ry = std::floor(y[i] + 0.5f);
    // Vertices are rounded as pixels first: with clip_x2 = 100, 100.4 is inside and 100.5 is
    // outside. One vertex outside is enough to refuse the polygon, and the negated test refuses
    // NaN as well.
    if (!(rx >= ctx->clip_x1 && rx <= ctx->clip_x2 && ry >= ctx->clip_y1 && ry <= ctx->clip_y2))
      return kFillSoftware;
  }
  // Conversion in place waits until all vertices have passed, because the software fill needs the
  // original plot positions.
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kScreen, x[i], y[i], &x[i], &y[i]);
  qqsvgpoly(ctx, x, y, n);
  return kFillDone;
}

void svg_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  const float s = ctx->device_scale;
  const DevColour c = qqdevclr(ctx, colour);
  if (ctx->page_rotation == 1) {
    const float x = s * y1, y = s * (ctx->page_width - x2);
    // Plot y becomes image x, and image y runs back from the page width. With s = 0.5, page_width
    // 2000, x 100 to 300 and y 200 to 400, the rectangle starts at (100, 850) and is 101 x 101.
    qqsvgrect(ctx, x, y, s * y2 - x + 1, s * (ctx->page_width - x1) - y + 1, c.red, c.green, c.blue);
  } else {
    // The extra 1 covers the last row and column, so that a rectangle with equal corners still has
    // a size of 1.
    qqsvgrect(ctx, s * x1, s * y1, s * (x2 - x1) + 1, s * (y2 - y1) + 1, c.red, c.green, c.blue);
  }
}

}  // namespace

// The entries are matched by position, so they must follow the member order of DeviceDriver, with
// nullptr for what the device lacks. A const object at namespace scope is local to its file by
// default; extern makes it visible to others.
extern const DeviceDriver kPsDriver = {
    "postscript", kCapWideLines | kCapRecolour | kCapPsFonts, ps_open, ps_close, ps_new_page, ps_line, ps_colour, nullptr,
    ps_fill, ps_rect_fill, nullptr, nullptr, nullptr, nullptr, nullptr, ps_clip, ps_sector, ps_lines,
    ps_glyph_run, ps_font_select, ps_font_size,
};

// Glyph runs share the PostScript routine, but there is no sector entry and none for selecting a
// font or its size.
extern const DeviceDriver kPdfDriver = {
    "pdf", kCapWideLines | kCapRecolour | kCapPsFonts | kCapPsCopyright, pdf_open, pdf_close, pdf_new_page, pdf_line, pdf_colour, nullptr,
    pdf_fill, pdf_rect_fill, nullptr, nullptr, nullptr, nullptr, nullptr, pdf_clip, nullptr, pdf_lines,
    ps_glyph_run, nullptr, nullptr,
};

// There is no clip entry, which is why svg_fill tests the clip window itself, and none for a new
// page.
extern const DeviceDriver kSvgDriver = {
    "svg", kCapWideLines | kCapPsFonts | kCapPsCopyright, svg_open, svg_close, nullptr, svg_line, svg_colour, nullptr,
    svg_fill, svg_rect_fill, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, svg_lines,
    svg_glyph_run, nullptr, svg_font_size,
};

}  // namespace vk

using namespace vk;

extern "C" {

void pdfmrk(const char* ctext, const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "pdfmrk");
  if (!ctx) return;
  // The keyword's place in the list gives the level from 1 to 5, and the writer counts from 0:
  // SUBS is third and is passed as 2. An unmatched option ends the call.
  const int level = qqkeyidx(ctx, "CHAP+SECT+SUBS+PARA+SUBP", 5, copt ? copt : "");
  if (level == 0) return;
  // On other devices the call is silently ignored, so a program can keep its bookmark calls for
  // every output format; pdfbuf warns instead.
  if (ctx->device_number != dev::kPdf) return;
  const int rc = qqpdfmrk(ctx, ctext ? ctext : "", level - 1);
  if (rc == 131) {
    qqsetmsg(ctx, "Bad structure for bookmarks");
    qqwarnc(ctx, 131);
  } else if (rc != 0) {
    qqwarnc(ctx, rc);
  }
}

int pdfbuf(char* cbuf, int n) {
  PlotContext* ctx = qqgetctx(0, 0, "pdfbuf");
  if (!ctx) return 0;
  if (ctx->device_number != dev::kPdf) {
    qqsetmsg(ctx, "Output format is not PDF");
    qqwarnc(ctx, 127);
    return 0;
  }
  if (!(ctx->pdf_mode & kPdfMemory)) {
    qqsetmsg(ctx, "Buffer output is not enabled for PDF");
    qqwarnc(ctx, 128);
    return 0;
  }
  // A null buffer is accepted only together with n = 0.
  if (n < 0 || (n > 0 && !cbuf)) {
    qqwarni(ctx, 2, n);
    return 0;
  }
  std::int64_t rc = qqpdfget(ctx, reinterpret_cast<std::uint8_t*>(cbuf), n);
  // The count is held in 64 bits and tested before the cast to int; a size above 2147483647 is
  // reported as warning 51 instead of wrapping round.
  if (rc > 0x7FFFFFFF) rc = -1;  // not expressible as the result
  switch (rc) {
    case -1:
      qqwarnc(ctx, 51);
      return 0;
    case -2:
      qqsetmsg(ctx, "Internal PDF buffer is empty");
      qqwarnc(ctx, 129);
      return 0;
    case -3:
      qqsetmsg(ctx, "Buffer too small for PDF file");
      qqwarnc(ctx, 130);
      return 0;
    default:
      // Failures all return 0 after a warning, so a positive result is the value from qqpdfget.
      return static_cast<int>(rc);
  }
}

}  // extern "C"

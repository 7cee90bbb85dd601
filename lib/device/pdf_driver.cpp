// pdf_driver.cpp: the PDF device behind the driver interface, and its
// public routines (pdfmrk, pdfbuf).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/devtable.h"
#include "device/driver.h"
#include "device/paper_driver.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/primitives.h"
#include "device/ps.h"
#include "raster/raster.h"
#include "velorc.h"

namespace vk {

namespace {

// Returns the factor from plot units to points and leaves the paper size, in points, in a and b.
// The smaller of the two side ratios wins so that the whole page fits; on a turned page the height
// is measured against a and the width against b.
float pdf_scale(const PlotContext* ctx, float* a, float* b) {
  *a = (ctx->hw_page_set ? 2.0f * ctx->hw_page[0] : 3900.0f) * kPointsPerUnit;
  *b = (ctx->hw_page_set ? 2.0f * ctx->hw_page[1] : 5600.0f) * kPointsPerUnit;
  // At least 1, so that an empty page size cannot divide by zero below.
  const float w = static_cast<float>(std::max(1, ctx->page_width));
  const float h = static_cast<float>(std::max(1, ctx->page_height));
  float s = turned(ctx) ? std::min(*a / h, *b / w) : std::min(*a / w, *b / h);
  // In mode 0 the page is shrunk to fit but not enlarged past its nominal size: with both factors
  // 1, 2540 units become 720 points unless the fit gives less.
  if (ctx->scale_mode == 0) s = std::min(s, ctx->units_factor * ctx->scale_factor * 72.0f / 254.0f);
  return s;
}

// Returns 0 or a warning code. The scale must be in the context first, since the page size and the
// background rectangle are built from it.
int pdf_open(PlotContext* ctx) {
  float a, b;
  const float s = pdf_scale(ctx, &a, &b);
  ctx->device_scale = s;
  ctx->colour_depth = 24;
  const bool turn = turned(ctx);
  const float w = static_cast<float>(ctx->page_width), h = static_cast<float>(ctx->page_height);
  // Adding 1 before the cut to an integer keeps the media from being smaller than the drawing:
  // 595.2 points give 596, and so do exactly 595.
  const int mw = static_cast<int>(s * (turn ? h : w) + 1), mh = static_cast<int>(s * (turn ? w : h) + 1);
  std::FILE* file = nullptr;
  if (!(ctx->pdf_mode & kPdfMemory)) {
    int code = 0;
    file = qqfcreate(ctx, ctx->plot_file_name, kPlotNameSize, "wb", &code);
    if (!file) return code ? code : 36;
  }
  // The writer owns the file from this call on, so the error returns below do not close it. In
  // memory mode the file is null.
  const int rc = qqpdfopn(ctx, file, mw, mh, ctx->pdf_mode, turn ? 1 : 0);
  if (rc == -1) return 36;
  if (rc == -2) return 53;
  // The black page is painted before anything else, because later marks in a PDF cover earlier
  // ones.
  if (ctx->background_mode != kBackgroundReversed) {
    qqpdfclr(ctx, 0, 0, 0, kPdfFill);
    if (turn) qqpdfrec(ctx, 0, 0, s * h, s * w);
    else qqpdfrec(ctx, 0, 0, s * w, s * h);
  }
  return 0;
}

// Finishing comes first because it still writes to the file; the error flag is read only
// afterwards, from the state that outlives the document.
void pdf_close(PlotContext* ctx) {
  qqpdfops(ctx, 0, 0, kPdfOpFinish);
  // The PDF writes its own file: a failed write or close is the plot file's.
  const PdfState* st = ctx->pdf_state;
  // An earlier failure code is kept, and a memory document has no plot file to blame.
  if (st && st->write_error && !st->to_memory && ctx->plot_file_failed == 0) ctx->plot_file_failed = 1;
}

void next_page(PlotContext* ctx) {
  qqpdfops(ctx, 0, 0, kPdfOpNextPage);
  // The new page is black as the first was, unless the colours are reversed.
  if (ctx->background_mode != kBackgroundReversed) {
    const float s = ctx->device_scale;
    // One unit more each way than the rectangle painted at opening.
    const float w = static_cast<float>(ctx->page_width + 1), h = static_cast<float>(ctx->page_height + 1);
    qqpdfclr(ctx, 0, 0, 0, kPdfFill);
    if (turned(ctx)) qqpdfrec(ctx, 0, 0, s * h, s * w);
    else qqpdfrec(ctx, 0, 0, s * w, s * h);
  }
  // A PDF page starts with default graphics parameters, so join, cap and width are sent again or
  // the new page would lose them.
  qqpdfops(ctx, static_cast<float>(ctx->line_join), 0, kPdfOpJoin);
  qqpdfops(ctx, static_cast<float>(ctx->line_cap), 0, kPdfOpCap);
  // The width is doubled and held at 5 or more before conversion to points: line width 1 with a
  // units factor of 1 gives 2, which becomes 5.
  float width = 2.0f * std::fabs(static_cast<float>(ctx->line_width)) * ctx->units_factor;
  if (width < 5) width = 5;
  qqpdfops(ctx, width * kPointsPerUnit, 0, kPdfOpWidth);
}

// A new page begins with its own pen state and takes the current colour
// again.
void pdf_new_page(PlotContext* ctx) { with_page_state(ctx, next_page); }

void pdf_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  draw_converted(ctx, CoordForm::kPaper, x, y, n, qqpdfdraws);
}

// A draw takes the same route as pdf_lines, for a single point. Other pen codes go on unchanged as
// the operation, which works because kPdfOpMove equals kPenMove.
void pdf_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen == kPenDraw) {
    draw_one(ctx, CoordForm::kPaper, x, y, qqpdfdraws);
    return;
  }
  float dx, dy;
  qqdform(ctx, CoordForm::kPaper, x, y, &dx, &dy);
  qqpdfops(ctx, dx, dy, pen);
}

// PDF keeps separate colours for stroking and filling, so both are set to keep lines and filled
// areas alike.
void pdf_colour(PlotContext* ctx, const DevColour& c) {
  qqpdfclr(ctx, c.red, c.green, c.blue, kPdfStroke);
  qqpdfclr(ctx, c.red, c.green, c.blue, kPdfFill);
}

// Three points give a move, two draws and a fill. The fill closes the path, so the first point
// need not be repeated.
int pdf_fill(PlotContext* ctx, float* x, float* y, int n) {
  if (n < 1) return kFillDone;
  for (int i = 0; i < n; ++i) {
    float dx, dy;
    qqdform(ctx, CoordForm::kPaper, x[i], y[i], &dx, &dy);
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
  // The corners may come in either order, or be swapped by the conversion: (10, 80) and (40, 20)
  // give origin (10, 20), width 30 and height 60.
  qqpdfrec(ctx, std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay));
}

// The clip rectangle's corners are positions; whether the clip ends is a
// value, which must not turn with a landscape page.
void pdf_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int) {
  if (mode == 0) {
    float dx, dy;
    qqdform(ctx, CoordForm::kPaper, static_cast<float>(x1), static_cast<float>(y1), &dx, &dy);
    qqpdfops(ctx, dx, dy, kPdfOpClipFirst);
    qqdform(ctx, CoordForm::kPaper, static_cast<float>(x2), static_cast<float>(y2), &dx, &dy);
    qqpdfops(ctx, dx, dy, kPdfOpClipSecond);
    // The 0 selects clipping to the two corners stored just before, so both must be sent first.
    qqpdfops(ctx, 0, 0, kPdfOpClipSet);
  } else {
    const float k = ctx->device_scale;
    qqpdfops(ctx, k != 0 ? 1.0f / k : 1.0f, 0, kPdfOpClipSet);
  }
}

void pdf_line_width(PlotContext* ctx, float width, bool own) {
  qqpdfops(ctx, paper_line_width(ctx, width, own) * kPointsPerUnit, 0, kPdfOpWidth);
}

void pdf_line_cap(PlotContext* ctx, int cap) { qqpdfops(ctx, static_cast<float>(cap), 0, kPdfOpCap); }

void pdf_line_join(PlotContext* ctx, int join) { qqpdfops(ctx, static_cast<float>(join), 0, kPdfOpJoin); }

void pdf_miter_limit(PlotContext* ctx, float limit) {
  qqpdfops(ctx, paper_miter_width(ctx) * limit * kPointsPerUnit, 0, kPdfOpMiter);
}

// The page image as an image stream placed on the page.
void pdf_page_image(PlotContext* ctx, const PageImage& p) {
  // The z-buffer's picture lets through what lies under its empty (white)
  // pixels, as on PostScript.
  const bool mask = ctx->image_transparency != -1 || (ctx->image_for_zbuffer && !ctx->colour_plot);
  const bool turn = turned(ctx);
  const float s = ctx->device_scale;
  // Applies to the next image, so it must precede the begin; it is taken back at the end so that
  // later images are painted whole.
  if (mask) qqpdfops(ctx, 1.0f, 0.0f, kPdfOpImageMask);
  qqpdfops(ctx, static_cast<float>(p.w + 0.5), static_cast<float>(p.h + 0.5), kPdfOpImageBegin);
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(p.w));
  // The rows must add up to the size announced at the begin: 100 by 50 pixels need 50 rows of 300
  // bytes.
  for (int k = 0; k < p.h; ++k) {
    qqrget(ctx, row.data(), p.x0, p.y0 + k, p.w, 1, 1);
    qqpdfraw(ctx, row.data(), static_cast<std::int64_t>(row.size()));
  }
  qqpdfops(ctx, 0, 0, kPdfOpImageEnd);
  const double ph = ctx->page_height;
  // From the image end to its placing the graphics state is saved, so shift and turn affect this
  // image alone. PDF's y runs upwards: page height 2970, lower edge 2000 and scale 0.25 put the
  // origin at y 242.5.
  if (turn)
    qqpdfops(ctx, static_cast<float>(p.lower * s), static_cast<float>(p.left * s), kPdfOpShift);
  else
    qqpdfops(ctx, static_cast<float>(p.left * s), static_cast<float>((ph - p.lower) * s), kPdfOpShift);
  // Turning follows the shift, whose position is given in the unturned axes.
  if (turn) qqpdfops(ctx, 0, 0, kPdfOpTurn);
  qqpdfops(ctx, static_cast<float>(p.width * s), static_cast<float>(p.height * s), kPdfOpImagePlace);
  if (mask) qqpdfops(ctx, 0.0f, 0.0f, kPdfOpImageMask);
}

}  // namespace

// The extern is needed because a const object at namespace scope is otherwise local to its source
// file.
extern const DeviceDriver kPdfDriver = {
    .name = "pdf",
    .caps = kCapRecolour | kCapPaper | kCapPsFonts | kCapPsCopyright | kCapEvenBrackets,
    .open = pdf_open,
    .close = pdf_close,
    .new_page = pdf_new_page,
    .line = pdf_line,
    .colour = pdf_colour,
    .fill = pdf_fill,
    .rect_fill = pdf_rect_fill,
    .clip = pdf_clip,
    .lines = pdf_lines,
    .line_width = pdf_line_width,
    .line_cap = pdf_line_cap,
    .line_join = pdf_line_join,
    .miter_limit = pdf_miter_limit,
    .page_image = pdf_page_image,
    .glyph_run = ps_glyph_run,
    .zbuffer_page_factor = 1.0f,
};

}  // namespace vk

using namespace vk;

extern "C" {

void pdfmrk(const char* ctext, const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "pdfmrk");
  if (!ctx) return;
  // The index counts from 1 and 0 means no match, so PARA gives 4 and is stored as level 3.
  const int level = qqkeyidx(ctx, "CHAP+SECT+SUBS+PARA+SUBP", 5, copt ? copt : "");
  if (level == 0) return;
  if (ctx->device_number != dev::kPdf) return;
  const int rc = qqpdfmrk(ctx, ctext ? ctext : "", level - 1);
  if (rc == 131) {
    qqsetmsg(ctx, "Bad structure for bookmarks");
    qqwarnc(ctx, 131);
  } else if (rc != 0) {
    qqwarnc(ctx, rc);
  }
}

// Returns the byte count, or 0 after a warning. A call with n = 0 gives the length, so that a
// caller can size the buffer for a second call.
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
  // A null buffer is accepted only when measuring.
  if (n < 0 || (n > 0 && !cbuf)) {
    qqwarni(ctx, 2, n);
    return 0;
  }
  std::int64_t rc = qqpdfget(ctx, reinterpret_cast<std::uint8_t*>(cbuf), n);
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
      return static_cast<int>(rc);
  }
}

}  // extern "C"

// raster.cpp: opening, erasing and freeing the memory raster, its colour and
// colour table, the polyline buffer, the canvas that draws into it (filled
// rectangles, polygons, triangles, lines, circles and symbols), cropping,
// the bounding box and pixel access.
#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/context.h"
#include "core/system.h"
#include "raster/device_record.h"
#include "raster/colour.h"
#include "raster/canvas.h"

namespace vk {
namespace {

// Off-raster stand-in for positions that are huge or not a number.
constexpr int kFar = 1 << 29;

int table_size(int kind) { return qqvltsize(kind); }

void fill_background(DeviceRecord& r) {
  const std::size_t bytes = static_cast<std::size_t>(r.raster_row_bytes) * static_cast<std::size_t>(r.area_height);
  // A reversed RGBA raster starts white with alpha 0; the others start with zero bytes, which is
  // index 0 or transparent black.
  if (r.raster_rgba && r.reversed) {
    std::memset(r.raster_pixels, 255, bytes);
    // Alpha is the fourth byte of a pixel, so the loop starts at 3 and steps by 4.
    for (std::size_t i = 3; i < bytes; i += 4) r.raster_pixels[i] = 0;
  } else {
    std::memset(r.raster_pixels, 0, bytes);
  }
}

// The raster of a context, flushed; null when none is open.
DeviceRecord* open_raster(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  if (!r || !r->raster_pixels) return nullptr;
  // Buffered lines must reach the pixels before these are read, erased or drawn over, or they
  // would appear later in the wrong order.
  qqrflush(*r);
  return r;
}

// Index of the transparent colour on this raster, -1 for none.
int transparent_index(const DeviceRecord& r) {
  if (r.transparent_colour == -1) return -1;
  // An explicit colour may be missing from the table, so the nearest entry stands for it.
  if (is_explicit_colour(r.transparent_colour))
    return qqrnear(r, r.transparent_red, r.transparent_green, r.transparent_blue);
  return r.transparent_colour & 255;
}

// The canvas of the raster, in the current colour, with the clip window
// while clipping is on and the pen of the record.
Canvas raster_canvas(const DeviceRecord& r) {
  // Built anew from the record for each drawing call, so a change of raster, colour, pen or clip
  // window takes effect with the next call.
  Canvas c;
  c.set_raster(r.raster_pixels, r.area_width, r.area_height, static_cast<std::size_t>(r.raster_row_bytes),
               r.raster_rgba != 0);
  if (r.clipping_on) c.set_clip(r.clip_x1, r.clip_y1, r.clip_x2, r.clip_y2);
  c.set_ink(r.raster_index, r.current_red, r.current_green, r.current_blue, r.alpha_value);
  CanvasPen pen;
  pen.width = r.pixel_line_width;
  pen.cap = r.pen_cap;
  pen.join = r.pen_join;
  pen.smooth = r.antialias != 0;
  c.set_pen(pen);
  return c;
}

// The ink of a colour value on the raster's canvas (the current colour of
// the record stays).
void use_colour(Canvas& c, const DeviceRecord& r, std::int32_t colour) {
  if (is_explicit_colour(colour)) {
    const int red = colour & 255, green = (colour >> 8) & 255, blue = (colour >> 16) & 255;
    // An RGBA raster needs no table index, so the search through the table is spared.
    const int index = r.raster_rgba ? r.raster_index : qqrnear(r, red, green, blue);
    c.set_ink(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
              static_cast<std::uint8_t>(blue), r.alpha_value);
  } else {
    const int i = colour & 255;
    c.set_ink(static_cast<std::uint8_t>(i), r.table_red[i], r.table_green[i], r.table_blue[i], r.alpha_value);
  }
}

// Nearest index with a one-entry cache, for whole-raster conversions.
struct NearCache {
  // Held by reference and not watched for changes: the colour table must stay the same while a
  // cache is in use.
  const DeviceRecord& r;
  // A packed colour has only 24 bits and cannot equal this value, so the first call always
  // searches.
  std::uint32_t key = 0xFFFFFFFFu;
  int index = 0;
  int operator()(int red, int green, int blue) {
    const std::uint32_t k = static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
    if (k != key) {
      key = k;
      index = qqrnear(r, red, green, blue);
    }
    return index;
  }
};

}  // namespace

// Limits a position to plus or minus 2^29, which leaves room in an int for later sums. Values in
// between are truncated towards zero, so -0.5 becomes 0.
int qqrpix(double v) {
  // Written as a negated comparison because any comparison with NaN is false; NaN thus ends up far
  // off the raster.
  if (!(v > -kFar)) return -kFar;  // also NaN
  if (v > kFar) return kFar;
  return static_cast<int>(v);
}

// The distance is the sum of the absolute differences of red, green and blue. An exact match ends
// the search at once, otherwise the smallest sum wins.
int qqrnear(const DeviceRecord& r, int red, int green, int blue) {
  const int n = table_size(r.table_kind);
  const int last = n - 1;
  auto same = [&](int i) { return r.table_red[i] == red && r.table_green[i] == green && r.table_blue[i] == blue; };
  // Black and white try the two ends of the table first, so that a duplicate in between is not
  // chosen instead.
  if ((red == 0 && green == 0 && blue == 0) || (red == 255 && green == 255 && blue == 255)) {
    if (same(0)) return 0;
    if (same(last)) return last;
  }
  int best = 0, best_sum = std::numeric_limits<int>::max();
  auto consider = [&](int i) {
    const int sum = std::abs(r.table_red[i] - red) + std::abs(r.table_green[i] - green) + std::abs(r.table_blue[i] - blue);
    // The strict comparison lets the entry visited first win a tie, which makes the scan direction
    // below part of the result.
    if (sum < best_sum) best_sum = sum, best = i;
    return sum == 0;
  };
  // Colours without blue scan downwards, the others upwards. If 255, 0, 0 stands at both 20 and
  // 200, the result is 200; a duplicate colour with blue in it gives the lower index.
  if (blue == 0) {
    for (int i = last; i >= 0; --i)
      if (consider(i)) return i;
  } else {
    for (int i = 0; i <= last; ++i)
      if (consider(i)) return i;
  }
  return best;
}

// Returns 0, or 1 when there is no record, the size is unusable or memory is short. The old raster
// is given up first, so after a failure none is open.
int qqrinit(PlotContext* ctx, int page_width, int page_height, int* width, int* height, bool explicit_size,
            int background_mode, int format) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return 1;
  r->screen_active = 0;
  std::free(r->raster_memory);
  std::free(r->transparency_layer);
  // raster_pixels points into raster_memory, so all three pointers are cleared together, ahead of
  // the early returns below.
  r->raster_memory = r->transparency_layer = r->raster_pixels = nullptr;
  r->raster_rgba = format == 1 ? 1 : 0;
  r->reversed = background_mode == 2 ? 1 : 0;
  // The default size is written back through width and height, so the caller learns what was
  // opened. A square page gets the upright form.
  if (!explicit_size) {
    if (page_height < page_width)
      *width = 853, *height = 603;
    else
      *width = 603, *height = 853;
  }
  const int bpp = r->raster_rgba ? 4 : 1;
  if (*width < 1 || *height < 1) return 1;
  const auto w = static_cast<std::size_t>(*width), h = static_cast<std::size_t>(*height);
  constexpr std::size_t kMaxRow = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  // The row length is kept in a 32-bit signed field: with 4 bytes a pixel, the widest raster is
  // 536870911 pixels.
  if (w > kMaxRow / bpp) return 1;
  const std::size_t row = w * bpp;
  if (h > std::numeric_limits<std::size_t>::max() / row) return 1;
  // This block is released with std::free here, in qqrfree and in qqrcrop, so qqbigalloc must
  // return memory that std::free accepts.
  auto* block = static_cast<std::uint8_t*>(qqbigalloc(row * h));
  if (!block) return 1;
  r->raster_memory = r->raster_pixels = block;
  r->area_width = *width;
  r->area_height = *height;
  r->raster_row_bytes = static_cast<std::int32_t>(row);
  r->raster_mode = 1;
  // A count of 0 means there is no start point: draws are ignored until a move sets one.
  r->raster_count = 0;
  r->raster_pen_only = 0;
  // Needs the pixel pointer, row length, height, raster_rgba and reversed, so it comes after these
  // are set.
  fill_background(*r);
  r->clip_x1 = r->clip_y1 = 0;
  r->clip_x2 = *width - 1;
  r->clip_y2 = *height - 1;
  // Clipping starts switched off, but the window still has to be valid because qqrsymb uses it
  // regardless.
  r->clipping_on = 0;
  // The raster's copy of the table starts as the context's.
  r->table_kind = static_cast<std::uint8_t>(ctx->table_id);
  for (int i = 0; i < 256; ++i) {
    // Table entries keep red in the high byte (0xRRGGBB), whereas explicit colour values keep it
    // in the low byte, as the shifts in qqrcolour show.
    r->table_red[i] = static_cast<std::uint8_t>(ctx->colour_table[i] >> 16);
    r->table_green[i] = static_cast<std::uint8_t>(ctx->colour_table[i] >> 8);
    r->table_blue[i] = static_cast<std::uint8_t>(ctx->colour_table[i]);
  }
  return 0;
}

// Points still in the line buffer are dropped, not drawn. The record itself stays, and a second
// call does no harm because the pointers are null by then.
void qqrfree(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  std::free(r->raster_memory);
  std::free(r->transparency_layer);
  r->raster_memory = r->transparency_layer = r->raster_pixels = nullptr;
  r->raster_mode = 0;
  r->raster_count = 0;
}

void qqrerase(PlotContext* ctx) {
  if (DeviceRecord* r = open_raster(ctx)) fill_background(*r);
}

void qqrcolour(PlotContext* ctx, std::int32_t colour) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  // The buffered lines belong to the old colour, so they are drawn before it changes.
  qqrflush(*r);
  r->device_colour = colour;
  if (is_explicit_colour(colour)) {
    r->current_red = colour & 255;
    r->current_green = (colour >> 8) & 255;
    r->current_blue = (colour >> 16) & 255;
    // An RGBA raster can store the exact colour, so no table entry is looked up and raster_index
    // stays as it was.
    if (r->raster_rgba) return;
    const int i = qqrnear(*r, r->current_red, r->current_green, r->current_blue);
    r->raster_index = static_cast<std::uint8_t>(i);
    // An indexed raster can show only table colours, so the current colour becomes that of the
    // entry found, not the one asked for.
    r->current_red = r->table_red[i];
    r->current_green = r->table_green[i];
    r->current_blue = r->table_blue[i];
    return;
  }
  const int i = colour & 255;
  r->raster_index = static_cast<std::uint8_t>(i);
  r->current_red = r->table_red[i];
  r->current_green = r->table_green[i];
  r->current_blue = r->table_blue[i];
}

// Pixels of an indexed raster keep their indices and so take on the new colours. Entries from the
// size of the new table upwards keep their old values.
void qqrvlt(PlotContext* ctx, int table_id, const std::int32_t* table) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  qqrflush(*r);
  r->table_kind = static_cast<std::uint8_t>(table_id);
  const int n = table_size(table_id);
  for (int i = 0; i < n; ++i) {
    r->table_red[i] = static_cast<std::uint8_t>(table[i] >> 16);
    r->table_green[i] = static_cast<std::uint8_t>(table[i] >> 8);
    r->table_blue[i] = static_cast<std::uint8_t>(table[i]);
  }
}

// Draws the buffered polyline and keeps its last point as the start of the next one, so a line can
// go on after a flush. Repeated calls draw nothing more, since raster_pen_only is then set.
void qqrflush(DeviceRecord& r) {
  if (r.raster_count <= 0) return;
  const int n = std::min(r.raster_count, 100);
  // A single point is drawn only if a draw ended on it, which gives a dot; a point that was merely
  // moved to leaves no mark.
  if (r.raster_pixels && (n > 1 || !r.raster_pen_only)) qqrpline(r, r.raster_x, r.raster_y, n);
  r.raster_x[0] = r.raster_x[n - 1];
  r.raster_y[0] = r.raster_y[n - 1];
  r.raster_count = 1;
  r.raster_pen_only = 1;
}

// Pen 2 draws to the point, any other value moves there. Points are gathered and drawn as one
// polyline, at a move, at a flush or when 100 are held.
void qqrline(PlotContext* ctx, int x, int y, int pen) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  int& n = r->raster_count;
  if (pen == 2) {
    if (n == 0) return;  // a draw without a start point
    // A repeated point is not stored, but raster_pen_only is still cleared below, so a draw of
    // zero length leaves a dot.
    if (x != r->raster_x[n - 1] || y != r->raster_y[n - 1]) {
      r->raster_x[n] = x;
      r->raster_y[n] = y;
      ++n;
    }
    r->raster_pen_only = 0;
    if (n < 100) return;
    if (r->raster_pixels) qqrpline(*r, r->raster_x, r->raster_y, n);
  } else if (n > 1 || (n == 1 && !r->raster_pen_only)) {
    if (r->raster_pixels) qqrpline(*r, r->raster_x, r->raster_y, n);
  }
  // A full buffer continues from its last point, a move from the new one.
  r->raster_x[0] = pen == 2 ? r->raster_x[n - 1] : x;
  r->raster_y[0] = pen == 2 ? r->raster_y[n - 1] : y;
  n = 1;
  r->raster_pen_only = 1;
}

// Has the effect of qqrline with pen 2 for each point, but works on local copies of the count and
// last point and stores the state once at the end.
void qqrlines(PlotContext* ctx, const int* x, const int* y, int n) {
  DeviceRecord* r = ctx->device_record;
  if (!r || n <= 0) return;
  int count = r->raster_count;
  if (count == 0) return;  // draws without a start point
  int* bx = r->raster_x;
  int* by = r->raster_y;
  // A point equal to the one before it adds nothing; the last point taken
  // is always the last point seen.
  int lx = bx[count - 1], ly = by[count - 1];
  // Ends up true only if the last point seen filled the buffer and was drawn with it. If an equal
  // point follows, it is false again, as after a draw in qqrline.
  bool pen_only = false;
  for (int i = 0; i < n; ++i) {
    const int px = x[i], py = y[i];
    pen_only = false;
    if (px != lx || py != ly) {
      bx[count] = lx = px;
      by[count] = ly = py;
      // Goes on to the next point while the buffer has room; only the hundredth point falls
      // through to the drawing below.
      if (++count < 100) continue;
    } else {
      continue;
    }
    // A full buffer is drawn and continues from its last point.
    r->raster_count = count;
    if (r->raster_pixels) qqrpline(*r, bx, by, count);
    bx[0] = lx;
    by[0] = ly;
    count = 1;
    pen_only = true;
  }
  r->raster_count = count;
  r->raster_pen_only = pen_only ? 1 : 0;
}

void qqrrfill(PlotContext* ctx, int x0, int y0, int x1, int y1, std::int32_t colour) {
  DeviceRecord* r = open_raster(ctx);
  if (!r) return;
  Canvas c = raster_canvas(*r);
  use_colour(c, *r, colour);
  // The rows are put in order and limited to the raster, so far-off coordinates cost no empty
  // passes. The x bounds go to span as given.
  if (y0 > y1) std::swap(y0, y1);
  for (int y = std::max(y0, 0), last = std::min(y1, r->area_height - 1); y <= last; ++y) c.span(y, x0, x1);
}

void qqrpoint(PlotContext* ctx, int x, int y, std::int32_t colour) {
  DeviceRecord* r = open_raster(ctx);
  if (!r) return;
  Canvas c = raster_canvas(*r);
  use_colour(c, *r, colour);
  c.put(x, y);
}

// Does not flush, so a caller that needs the line order kept must do so first, as qqrfill does
// through open_raster. Without a raster there is nothing to fill, which counts as success.
bool qqrfillpoly(DeviceRecord& r, const double* x, const double* y, int n) {
  if (!r.raster_pixels) return true;
  return raster_canvas(r).raster_fill(x, y, n);
}

// Must not flush the buffer itself: qqrflush calls it, and the two would call each other without
// end.
void qqrpline(DeviceRecord& r, const int* x, const int* y, int n) {
  if (r.raster_pixels) raster_canvas(r).raster_polyline(x, y, n);
}

void qqrsymb(PlotContext* ctx, int n, int x, int y, int size) {
  DeviceRecord* r = ctx->device_record;
  if (!r || !r->raster_pixels) return;
  qqrflush(*r);
  // Symbols are always cut to the clip window.
  Canvas c = raster_canvas(*r);
  c.set_clip(r->clip_x1, r->clip_y1, r->clip_x2, r->clip_y2);
  c.raster_symbol(n, x, y, size);
}

// Intersects the endless lines through points 1, 2 and 3, 4, not the segments. Returns 0 and
// leaves x and y alone if they are parallel. The lines (0,0)-(2,2) and (0,2)-(2,0) have slopes 1
// and -1 and offsets 0 and 2, which gives the point (1, 1).
int qqrlnint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
             double* y) {
  const bool v1 = x1 == x2, v2 = x3 == x4;
  if (v1 && v2) return 0;
  // A vertical line has no slope, and the division would be by zero; the 0 is a placeholder, since
  // the two branches below use only the other line's slope.
  const double m1 = v1 ? 0 : (y2 - y1) / (x2 - x1);
  const double m2 = v2 ? 0 : (y4 - y3) / (x4 - x3);
  const double b1 = y1 - m1 * x1, b2 = y3 - m2 * x3;
  if (v2) {
    *x = x3;
    *y = m1 * x3 + b1;
    return 1;
  }
  if (v1) {
    *x = x1;
    *y = m2 * x1 + b2;
    return 1;
  }
  // Slopes this close count as parallel, which keeps the divisor below away from zero.
  if (std::fabs(m1 - m2) < 0.001) return 0;
  *x = (b1 - b2) / (m2 - m1);
  *y = (b1 * m2 - b2 * m1) / (m2 - m1);
  return 1;
}

void qqrfill(PlotContext* ctx, const float* x, const float* y, int n, int* overflow) {
  *overflow = 0;
  DeviceRecord* r = open_raster(ctx);
  if (!r || n < 2) return;
  // Up to 64 points are converted on the stack; larger polygons take one heap block, x values in
  // the first half and y values in the second.
  double sx[64], sy[64];
  double* dx = sx;
  double* dy = sy;
  if (n > 64) {
    dx = static_cast<double*>(std::malloc(sizeof(double) * 2 * static_cast<std::size_t>(n)));
    if (!dx) {
      *overflow = 1;
      return;
    }
    dy = dx + n;
  }
  for (int i = 0; i < n; ++i) dx[i] = x[i], dy[i] = y[i];
  // A fill that fails and a failed allocation above are reported in the same way, through
  // overflow.
  if (!qqrfillpoly(*r, dx, dy, n)) *overflow = 1;
  // dx differs from sx only when the heap block was taken, and freeing dx releases the y half with
  // it.
  if (dx != sx) std::free(dx);
}

void qqrtri(PlotContext* ctx, const int x[3], const int y[3], const std::int32_t colours[3]) {
  // Flushes pending lines and makes the first colour the current one, which it remains after the
  // triangle. It must run before the canvas is built, because that copies the colour.
  qqrcolour(ctx, colours[0]);
  DeviceRecord* r = ctx->device_record;
  if (!r || !r->raster_pixels) return;
  raster_canvas(*r).raster_triangle(x, y);
}

// Returns 0, -3 when no raster is open or the region is not wholly on it, or -2 without memory. In
// both failures the raster keeps its size and pixels.
int qqrcrop(PlotContext* ctx, int x, int y, int width, int height) {
  DeviceRecord* r = open_raster(ctx);
  if (!r) return -3;
  // The sizes are compared by subtraction because x + width could overflow an int; x and y are
  // known to be on the raster by then.
  if (x < 0 || y < 0 || width < 1 || height < 1 || x >= r->area_width || y >= r->area_height ||
      width > r->area_width - x || height > r->area_height - y)
    return -3;
  const std::size_t bpp = r->raster_rgba ? 4 : 1;
  const std::size_t row = static_cast<std::size_t>(width) * bpp;
  auto* block = static_cast<std::uint8_t*>(qqbigalloc(row * static_cast<std::size_t>(height)));
  if (!block) return -2;
  // The new rows are packed to the new width, so source and target offsets differ. On an RGBA
  // raster 100 pixels wide, a crop at x 10, y 5 starts at byte 5 * 400 + 40 = 2040.
  for (int k = 0; k < height; ++k)
    std::memcpy(block + row * k,
                r->raster_pixels + static_cast<std::size_t>(y + k) * r->raster_row_bytes + bpp * x, row);
  // Freed only now, since the copy above reads from it.
  std::free(r->raster_memory);
  if (r->transparency_layer) {
    std::free(r->transparency_layer);
    r->transparency_layer = nullptr;
  }
  r->raster_memory = r->raster_pixels = block;
  r->area_width = width;
  r->area_height = height;
  r->raster_row_bytes = static_cast<std::int32_t>(row);
  r->clip_x2 = width - 1;
  r->clip_y2 = height - 1;
  return 0;
}

// Finds the smallest box around pixels that differ from the background. On an empty raster x0 and
// y0 are the width and height and x1 and y1 are -1, so x0 > x1 tells the caller. Without a raster
// the outputs are not set.
void qqrbbox(PlotContext* ctx, int* x0, int* y0, int* x1, int* y1) {
  DeviceRecord* r = open_raster(ctx);
  if (!r) return;
  const int w = r->area_width, h = r->area_height;
  *x0 = w, *y0 = h, *x1 = -1, *y1 = -1;
  // The same byte value serves for red, green and blue, as fill_background wrote them. Alpha is
  // not compared, so something drawn in the background colour does not count.
  const std::uint8_t bg = r->raster_rgba && r->reversed ? 255 : 0;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = r->raster_pixels + static_cast<std::size_t>(y) * r->raster_row_bytes;
    int lo = -1, hi = -1;
    for (int x = 0; x < w; ++x) {
      const bool drawn = r->raster_rgba ? (p[4 * x] != bg || p[4 * x + 1] != bg || p[4 * x + 2] != bg) : p[x] != bg;
      if (drawn) {
        if (lo < 0) lo = x;
        hi = x;
      }
    }
    if (lo < 0) continue;
    // y0 still equal to the height means that no earlier row had a drawn pixel.
    if (*y0 == h) *y0 = y;
    *y1 = y;
    *x0 = std::min(*x0, lo);
    *x1 = std::max(*x1, hi);
  }
}

void qqrputpx(PlotContext* ctx, int x, int y, std::int32_t colour) {
  DeviceRecord* r = open_raster(ctx);
  if (!r || x < 0 || y < 0 || x >= r->area_width || y >= r->area_height) return;
  // A pixel in the transparent colour leaves the raster as it is. Explicit colours must match in
  // all three parts; indices are compared with the table entry that stands for the transparent
  // colour.
  if (r->transparent_colour != -1) {
    if (is_explicit_colour(colour)) {
      if ((colour & 255) == r->transparent_red && ((colour >> 8) & 255) == r->transparent_green &&
          ((colour >> 16) & 255) == r->transparent_blue)
        return;
    } else if ((colour & 255) == transparent_index(*r)) {
      return;
    }
  }
  Canvas c = raster_canvas(*r);
  use_colour(c, *r, colour);
  c.store(x, y);
}

// Kind 0 takes one index a pixel, any other value takes triples. Pixels left or right of the
// raster are skipped one by one, so the buffer position stays in step with x.
void qqrputrw(PlotContext* ctx, const std::uint8_t* buffer, int x, int y, int count, int kind) {
  DeviceRecord* r = open_raster(ctx);
  if (!r || y < 0 || y >= r->area_height) return;
  // Found once for the row. Without a transparent colour it is -1, which no byte value equals, so
  // nothing is skipped.
  const int skip_index = transparent_index(*r);
  const bool skip_rgb = r->transparent_colour != -1;
  Canvas c = raster_canvas(*r);
  NearCache near{*r};
  std::uint8_t index = r->raster_index;
  for (int i = 0; i < count; ++i) {
    // Summed in 64 bits because x + i could overflow an int.
    const long long px = static_cast<long long>(x) + i;
    if (px < 0 || px >= r->area_width) continue;
    if (kind == 0) {
      const int v = buffer[i];
      if (v == skip_index) continue;
      c.set_ink(static_cast<std::uint8_t>(v), r->table_red[v], r->table_green[v], r->table_blue[v], r->alpha_value);
    } else {
      const std::uint8_t* t = buffer + 3 * i;
      if (skip_rgb && t[0] == r->transparent_red && t[1] == r->transparent_green && t[2] == r->transparent_blue)
        continue;
      // The cache pays off here, as neighbouring pixels often have the same colour.
      if (!r->raster_rgba) index = static_cast<std::uint8_t>(near(t[0], t[1], t[2]));
      c.set_ink(index, t[0], t[1], t[2], r->alpha_value);
    }
    c.store(static_cast<int>(px), y);
  }
}

// Mode 0 gives a table index, other modes an explicit colour; on an RGBA raster the index is the
// nearest entry. Positions off the raster give 0, which in mode 0 looks the same as index 0.
std::int32_t qqrgetpx(PlotContext* ctx, int x, int y, int mode) {
  DeviceRecord* r = open_raster(ctx);
  if (!r || x < 0 || y < 0 || x >= r->area_width || y >= r->area_height) return 0;
  const std::uint8_t* p = r->raster_pixels + static_cast<std::size_t>(y) * r->raster_row_bytes +
                         static_cast<std::size_t>(x) * (r->raster_rgba ? 4 : 1);
  int red, green, blue;
  if (r->raster_rgba) {
    red = p[0], green = p[1], blue = p[2];
    if (mode == 0) return qqrnear(*r, red, green, blue);
  } else {
    if (mode == 0) return *p;
    red = r->table_red[*p], green = r->table_green[*p], blue = r->table_blue[*p];
  }
  return explicit_colour(red, green, blue);
}

// Reads a region as indices (mode 0) or triples, rows packed without padding. Whatever lies off
// the raster becomes zero bytes, so with a raster open and a positive width the requested region
// is filled completely.
void qqrget(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height, int mode) {
  DeviceRecord* r = open_raster(ctx);
  if (!r || width <= 0) return;
  // A negative height reads upwards: y 9 with height -3 delivers rows 9, 8, 7.
  const int rows = height < 0 ? -height : height;
  const int step = height < 0 ? -1 : 1;
  const std::size_t out_bpp = mode == 0 ? 1 : 3;
  NearCache near{*r};
  for (int k = 0; k < rows; ++k) {
    const long long row = static_cast<long long>(y) + static_cast<long long>(k) * step;
    std::uint8_t* out = buffer + static_cast<std::size_t>(k) * width * out_bpp;
    if (row < 0 || row >= r->area_height) {
      std::memset(out, 0, width * out_bpp);
      continue;
    }
    const std::uint8_t* line = r->raster_pixels + static_cast<std::size_t>(row) * r->raster_row_bytes;
    int i = 0;
    // The row is made in three parts: zeros left of the raster, pixels, zeros right of it. With x
    // -5, width 110 and a raster 100 wide, these are positions 0 to 4, 5 to 104 and 105 to 109.
    for (; i < width && static_cast<long long>(x) + i < 0; ++i) std::memset(out + i * out_bpp, 0, out_bpp);
    // The first output position right of the raster, limited to the row. For x beyond the right
    // edge it is 0, so the closing loop clears the whole row.
    const int end = static_cast<int>(std::clamp<long long>(static_cast<long long>(r->area_width) - x, 0, width));
    if (i >= end) {
      // nothing of the row lies on the raster
    } else if (r->raster_rgba) {
      const std::uint8_t* p = line + 4 * static_cast<std::size_t>(x + i);
      if (mode == 0)
        for (; i < end; ++i, p += 4) out[i] = static_cast<std::uint8_t>(near(p[0], p[1], p[2]));
      else
        for (std::uint8_t* o = out + 3 * i; i < end; ++i, p += 4, o += 3) o[0] = p[0], o[1] = p[1], o[2] = p[2];
    } else {
      const std::uint8_t* p = line + x + i;
      if (mode == 0) {
        // Indices are stored as they are delivered, so this part is one straight copy.
        if (end > i) std::memcpy(out + i, p, static_cast<std::size_t>(end - i));
        i = std::max(i, end);
      } else {
        for (std::uint8_t* o = out + 3 * i; i < end; ++i, ++p, o += 3)
          o[0] = r->table_red[*p], o[1] = r->table_green[*p], o[2] = r->table_blue[*p];
      }
    }
    for (; i < width; ++i) std::memset(out + i * out_bpp, 0, out_bpp);
  }
}

}  // namespace vk

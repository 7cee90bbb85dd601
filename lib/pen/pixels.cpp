// pixels.cpp: open images and the pixel routines. Between imgini and imgfin
// the page image can be read and written pixel by pixel, by rows and by
// blocks: on a screen the window's bitmap, on a raster device the raster
// itself, on PostScript and PDF a memory raster that imgfin writes into
// the plot file as one RGB image.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "core/messages.h"
#include "raster/device_record.h"
#include "device/devtable.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/records.h"
#include "device/ps.h"
#include "device/screen_state.h"
#include "pen/pen.h"
#include "pen/pixels.h"
#include "raster/image_memory.h"
#include "raster/raster.h"
#include "velorc.h"

namespace vk {


bool qqimgopen(const PlotContext* ctx) { return ctx->image_open != 0; }

namespace {

enum class Page { kNone, kScreen, kRaster, kPaper };

// What the page image is on the current device.
Page page_kind(const PlotContext* ctx) {
  const int d = ctx->device_number;
  if (ctx->group_depth > 0 && dev::is_raster(d) && dev::is_screen_not_file(ctx->group_saved_device))
    return Page::kScreen;  // a drawing group drawing into the raster of a screen
  if (dev::is_screen_not_file(d)) return Page::kScreen;
  if (dev::is_raster(d)) return Page::kRaster;
  if (dev::is_pdf(d) || dev::is_postscript(d)) return Page::kPaper;
  return Page::kNone;
}

int page_width(const PlotContext* ctx) { return ctx->device_record ? ctx->device_record->area_width : 0; }
int page_height(const PlotContext* ctx) { return ctx->device_record ? ctx->device_record->area_height : 0; }

void swap_image_size(PlotContext* ctx) {
  std::swap(ctx->plot_window_width, ctx->image_size[0]);
  std::swap(ctx->plot_window_height, ctx->image_size[1]);
}

// The prologue of the pixel routines: the context when an image is open.
PlotContext* open_image(const char* name) {
  PlotContext* ctx = qqgetctx(1, 3, name);
  if (!ctx) return nullptr;
  if (!ctx->image_open) {
    qqwarnc(ctx, 55);
    return nullptr;
  }
  return ctx;
}

// One run of n values of row y from x, already inside the page.
void put_run(PlotContext* ctx, const std::uint8_t* buffer, int x, int y, int n) {
  const int kind = ctx->image_transfer;
  if (page_kind(ctx) == Page::kScreen) {
    if (kind == 1)
      qqwputrw(ctx, buffer, x, y, n, 1);
    else
      qqwputrw(ctx, buffer, x, y, n, 0);
  } else {
    qqrputrw(ctx, buffer, x, y, n, kind);
  }
}

void get_rows(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height) {
  if (page_kind(ctx) == Page::kScreen)
    qqwgetrw(ctx, buffer, x, y, width, height, ctx->image_transfer);
  else
    qqrget(ctx, buffer, x, y, width, height, ctx->image_transfer);
}

// Writes the columns of one buffer row that lie on the page.
void put_clipped(PlotContext* ctx, const std::uint8_t* buffer, std::int64_t x, int y, std::int64_t n) {
  const int bpp = ctx->image_transfer == 1 ? 3 : 1;
  const std::int64_t w = page_width(ctx);
  if (y < 0 || y >= page_height(ctx) || x >= w || n <= 0) return;
  if (x < 0) {
    buffer += -x * bpp;
    n += x;
    x = 0;
  }
  n = std::min(n, w - x);
  if (n >= 1) put_run(ctx, buffer, static_cast<int>(x), y, static_cast<int>(n));
}

// ---- the image on a PostScript or PDF page ----

struct Placement {
  int x0, y0, w, h;          // pixel rectangle of the raster
  double left, lower;        // plot units
  double width, height;
};

// Where the raster goes on the page; false when nothing is to be written.
bool place(PlotContext* ctx, Placement* p) {
  const double W = std::max(page_width(ctx) - 1, 1), H = std::max(page_height(ctx) - 1, 1);
  const double pw = ctx->page_width, ph = ctx->page_height;
  if (ctx->image_for_zbuffer) {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    qqrbbox(ctx, &x0, &y0, &x1, &y1);
    if (x1 < 0 || y1 < 0) return false;
    p->x0 = x0, p->y0 = y0, p->w = x1 - x0 + 1, p->h = y1 - y0 + 1;
    const double left = pw * x0 / W, right = pw * x1 / W, top = ph * y0 / H, bottom = ph * y1 / H;
    p->left = left;
    p->width = right - left + 1;
    p->height = bottom - top + 1;
    p->lower = top + p->height - 1;
    return true;
  }
  p->x0 = 0, p->y0 = 0, p->w = page_width(ctx), p->h = page_height(ctx);
  if (ctx->image_box_set) {
    p->left = ctx->image_box[0];
    p->lower = static_cast<double>(ctx->image_box[1]) + ctx->image_box[3] - 1;
    p->width = ctx->image_box[2];
    p->height = ctx->image_box[3];
  } else {
    p->left = 0;
    p->lower = ph;
    p->width = pw + 1;
    p->height = ph + 1;
  }
  return p->w > 0 && p->h > 0;
}

bool page_turned(const PlotContext* ctx) { return ctx->page_width > ctx->page_height && ctx->page_rotation != 2; }

void emit_pdf(PlotContext* ctx, const Placement& p) {
  const bool mask = ctx->image_transparency != -1;
  const bool turn = page_turned(ctx);
  const float s = ctx->device_scale;
  if (mask) qqpdfops(ctx, 1.0f, 0.0f, kPdfOpImageMask);
  qqpdfops(ctx, static_cast<float>(p.w + 0.5), static_cast<float>(p.h + 0.5), kPdfOpImageBegin);
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(p.w));
  for (int k = 0; k < p.h; ++k) {
    qqrget(ctx, row.data(), p.x0, p.y0 + k, p.w, 1, 1);
    qqpdfraw(ctx, row.data(), static_cast<std::int64_t>(row.size()));
  }
  qqpdfops(ctx, 0, 0, kPdfOpImageEnd);
  const double ph = ctx->page_height;
  if (turn)
    qqpdfops(ctx, static_cast<float>(p.lower * s), static_cast<float>(p.left * s), kPdfOpShift);
  else
    qqpdfops(ctx, static_cast<float>(p.left * s), static_cast<float>((ph - p.lower) * s), kPdfOpShift);
  if (turn) qqpdfops(ctx, 0, 0, kPdfOpTurn);
  qqpdfops(ctx, static_cast<float>(p.width * s), static_cast<float>(p.height * s), kPdfOpImagePlace);
  if (mask) qqpdfops(ctx, 0.0f, 0.0f, kPdfOpImageMask);
}

// Text of the PostScript image dictionary, one item a line.
class PsLines {
 public:
  explicit PsLines(PlotContext* ctx) : ctx_(ctx) {}
  PsLines& put(const char* text) {
    qqtbuf(ctx_, text, static_cast<int>(std::strlen(text)));
    return *this;
  }
  PsLines& num(double v, int decimals) {
    char b[48];
    auto r = std::to_chars(b, b + sizeof b - 1, v, std::chars_format::fixed, decimals);
    *r.ptr++ = ' ';
    qqtbuf(ctx_, b, static_cast<int>(r.ptr - b));
    return *this;
  }
  PsLines& num(long long v) {
    char b[32];
    auto r = std::to_chars(b, b + sizeof b - 1, v);
    *r.ptr++ = ' ';
    qqtbuf(ctx_, b, static_cast<int>(r.ptr - b));
    return *this;
  }
  void end() { qqtbuf(ctx_, nullptr, -1); }

 private:
  PlotContext* ctx_;
};

void emit_ps(PlotContext* ctx, const Placement& p) {
  qqpsline(ctx, 0, 0, kPathBreak);
  const bool turn = page_turned(ctx);
  const double c = 0.1417322835 * ctx->device_scale;
  const double ph = ctx->page_height;
  double px = c * p.left, py = c * (ph - p.lower);
  if (turn) px = c * p.lower, py = c * p.left;
  PsLines ps(ctx);
  ps.put("/DeviceRGB setcolorspace ").end();
  ps.put("gsave ").num(px, 3).num(py, 3).put("translate ");
  if (turn) ps.put("90 rotate ");
  ps.num(c * p.width, 3).num(c * p.height, 3).put("scale ").end();
  ps.put("<< ").end();
  const bool masked = (ctx->image_for_zbuffer && !ctx->image_mask_off) || ctx->image_transparency != -1;
  if (masked) {
    ps.put("/ImageType 4 ").end();
    ps.put("/MaskColor [255 255 255] ").end();
  } else {
    ps.put("/ImageType 1 ").end();
  }
  ps.put("/Width ").num(p.w).end();
  ps.put("/Height ").num(p.h).end();
  ps.put("/BitsPerComponent 8 ").end();
  ps.put("/Decode [0 1 0 1 0 1] ").end();
  {
    char m[96];
    std::snprintf(m, sizeof m, "/ImageMatrix [%d 0 0 %d 0 %d] ", p.w, -p.h, p.h);
    ps.put(m).end();
  }
  ps.put("/DataSource currentfile /ASCIIHexDecode filter ").end();
  ps.put(">> image ").end();
  // The rows as hexadecimal digits, each piece filling the rest of a line.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(p.w));
  std::vector<char> hex(2 * row.size());
  for (int k = 0; k < p.h; ++k) {
    qqrget(ctx, row.data(), p.x0, p.y0 + k, p.w, 1, 1);
    for (std::size_t i = 0; i < row.size(); ++i) {
      hex[2 * i] = kHex[row[i] >> 4];
      hex[2 * i + 1] = kHex[row[i] & 15];
    }
    std::size_t done = 0;
    while (done < hex.size()) {
      const int cap = ctx->line_length > 0 && ctx->line_length <= 80 ? ctx->line_length : 80;
      int room = cap - ctx->line_pos;
      if (room <= 0) {
        ps.end();
        room = cap;
      }
      const int take = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(room), hex.size() - done));
      qqtbuf(ctx, hex.data() + done, take);
      done += static_cast<std::size_t>(take);
    }
  }
  ps.end();
  ps.put("> grestore ");
}

}  // namespace

int qqimgbeg(PlotContext* ctx) {
  if (ctx->image_open) return 54;
  const Page kind = page_kind(ctx);
  if (kind == Page::kNone) return 40;
  qqflush(ctx);
  if (kind == Page::kScreen) {
    int status = 0;
    qqwsnap(ctx, 0, &status);
    if (status != 0) return 53;
  } else if (kind == Page::kPaper) {
    const bool swap = ctx->image_size_set && !ctx->image_for_zbuffer;
    if (swap) swap_image_size(ctx);
    int w = ctx->plot_window_width, h = ctx->plot_window_height;
    if (!qqwalloc(ctx) || qqrinit(ctx, ctx->page_width, ctx->page_height, &w, &h, true, ctx->background_mode, 1) != 0) {
      qqrfree(ctx);
      if (swap) swap_image_size(ctx);
      return 53;
    }
    qqrvlt(ctx, ctx->table_id, ctx->colour_table);
    ctx->image_size_swapped = swap ? 1 : 0;
  }
  ctx->image_open = 1;
  return 0;
}

int qqimgclose(PlotContext* ctx) {
  if (!ctx->image_open) return 55;
  qqflush(ctx);
  switch (page_kind(ctx)) {
    case Page::kScreen: {
      int ignored = 0;
      qqwsnap(ctx, 1, &ignored);
      break;
    }
    case Page::kPaper: {
      Placement p{};
      if (place(ctx, &p)) {
        if (dev::is_pdf(ctx->device_number))
          emit_pdf(ctx, p);
        else
          emit_ps(ctx, p);
      }
      qqrfree(ctx);
      if (ctx->image_size_swapped) swap_image_size(ctx);
      ctx->image_size_swapped = 0;
      break;
    }
    default:
      break;
  }
  ctx->image_open = 0;
  return 0;
}

void qqimgend(PlotContext* ctx) {
  if (ctx->image_open) qqimgclose(ctx);
}

}  // namespace vk

using namespace vk;

extern "C" {

void imgini(void) {
  PlotContext* ctx = qqgetctx(1, 3, "imgini");
  if (!ctx) return;
  if (const int code = qqimgbeg(ctx)) qqwarnc(ctx, code);
}

void imgfin(void) {
  PlotContext* ctx = qqgetctx(1, 3, "imgfin");
  if (!ctx) return;
  if (const int code = qqimgclose(ctx)) qqwarnc(ctx, code);
}

void wpixel(int ix, int iy, int iclr) {
  PlotContext* ctx = open_image("wpixel");
  if (!ctx) return;
  if (page_kind(ctx) == Page::kScreen) {
    if (ix >= 0 && iy >= 0 && ix < page_width(ctx) && iy < page_height(ctx)) qqwputpx(ctx, ix, iy, iclr);
    return;
  }
  qqrputpx(ctx, ix, iy, iclr);
}

void rpixel(int ix, int iy, int* iclr) {
  PlotContext* ctx = open_image("rpixel");
  if (!ctx) return;
  if (ix < 0 || iy < 0 || ix >= page_width(ctx) || iy >= page_height(ctx)) {
    qqwarnc(ctx, 58);
    return;
  }
  const int mode = ctx->image_transfer;
  *iclr = page_kind(ctx) == Page::kScreen ? qqwgetpx(ctx, ix, iy, mode) : qqrgetpx(ctx, ix, iy, mode);
}

void wpxrow(const unsigned char* iray, int ix, int iy, int n) {
  PlotContext* ctx = open_image("wpxrow");
  if (!ctx || !iray) return;
  put_clipped(ctx, iray, ix, iy, n);
}

void rpxrow(unsigned char* iray, int ix, int iy, int n) {
  PlotContext* ctx = open_image("rpxrow");
  if (!ctx || !iray || n < 0) return;
  if (ix < 0 || iy < 0 || iy >= page_height(ctx) || static_cast<std::int64_t>(ix) + n - 1 >= page_width(ctx)) {
    qqwarnc(ctx, 58);
    return;
  }
  if (n > 0) get_rows(ctx, iray, ix, iy, n, 1);
}

void wpixls(const unsigned char* iray, int ix, int iy, int nw, int nh) {
  PlotContext* ctx = open_image("wpixls");
  if (!ctx || !iray || nw < 1 || nh < 1) return;
  const bool bottom = ctx->image_row_order == 1;
  const std::int64_t top = bottom ? static_cast<std::int64_t>(iy) + 1 - nh : iy;
  if (top >= page_height(ctx) || top + nh <= 0 || ix >= page_width(ctx) || static_cast<std::int64_t>(ix) + nw <= 0)
    return;
  const std::size_t row_bytes = static_cast<std::size_t>(nw) * (ctx->image_transfer == 1 ? 3 : 1);
  // Only the buffer rows that land on the page are visited.
  const std::int64_t h = page_height(ctx);
  const std::int64_t first = bottom ? std::max<std::int64_t>(0, iy - h + 1) : std::max<std::int64_t>(0, -iy);
  const std::int64_t last = bottom ? std::min<std::int64_t>(nh - 1, iy) : std::min<std::int64_t>(nh - 1, h - 1 - iy);
  for (std::int64_t k = first; k <= last; ++k) {
    const std::int64_t y = bottom ? iy - k : iy + k;
    put_clipped(ctx, iray + row_bytes * static_cast<std::size_t>(k), ix, static_cast<int>(y), nw);
  }
}

void rpixls(unsigned char* iray, int ix, int iy, int nw, int nh) {
  PlotContext* ctx = open_image("rpixls");
  if (!ctx || !iray || nw < 1 || nh < 1) return;
  const bool bottom = ctx->image_row_order == 1;
  const std::int64_t first = bottom ? static_cast<std::int64_t>(iy) - nh + 1 : iy;
  const std::int64_t last = bottom ? iy : static_cast<std::int64_t>(iy) + nh - 1;
  if (ix < 0 || first < 0 || last >= page_height(ctx) || static_cast<std::int64_t>(ix) + nw > page_width(ctx)) {
    qqwarnc(ctx, 58);
    return;
  }
  get_rows(ctx, iray, ix, iy, nw, bottom ? -nh : nh);
}

}  // extern "C"

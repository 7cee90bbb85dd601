// image_out.cpp: the table of image writers, the region and row fetch they
// share, qqimgout and the public export routines expimg, rtiff, rpng, rppm,
// rbmp and rgif.
#include "device/image_out.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "raster/device_record.h"
#include "device/devtable.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/screen_state.h"
#include "raster/bmp.h"
#include "raster/gif.h"
#include "raster/octree.h"
#include "raster/ppm.h"
#include "raster/psraster.h"
#include "raster/raster.h"
#include "device/rawimage.h"
#include "raster/tiff.h"
#include "velorc.h"

namespace vk {

// One row per format code; a writer of another file adds its function here.
// The single-image PDF: the page as RGB rows handed to the PDF writer,
// which writes the whole document into the open file.
int qqpdfimgwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  if (!sink.file()) return -1;
  std::vector<std::uint8_t> pixels;
  PixelRows rows;
  if (!qqjobrows(ctx, job, 1, pixels, &rows)) return -2;
  std::vector<std::uint8_t> rgb;
  const auto row_bytes = static_cast<std::size_t>(rows.width) * 3;
  if (rows.channels == 3 && rows.row_bytes == row_bytes) {
    rgb.assign(rows.data, rows.data + row_bytes * static_cast<std::size_t>(rows.height));
  } else {
    rgb.resize(row_bytes * static_cast<std::size_t>(rows.height));
    for (int y = 0; y < rows.height; ++y) qqrowrgb(rows, y, job.table, rgb.data() + row_bytes * static_cast<std::size_t>(y));
  }
  const int paper_x = ctx->hw_page_set ? ctx->hw_page[0] : 0;
  const int paper_y = ctx->hw_page_set ? ctx->hw_page[1] : 0;
  return qqpdfimg(sink.file(), rows.width, rows.height, paper_x, paper_y, ctx->pdf_mode, rgb.data());
}

const ImageFormat kImageWriters[] = {
    {1, "TIFF", "wb", qqtifwrt},
    {2, "IMAG", "wb", qqrawwrt},
    {4, "PNG ", "wb", qqpngfile},
    {5, "PPM ", "wb", qqppmwrt},
    {6, "BMP ", "wb", qqbmpwrt},
    {7, "GIF ", "wb", qqgifwrt},
    {8, "PS  ", "w", qqpsrwrt},
    {9, "PDF ", "wb", qqpdfimgwrt},
};
const int kImageWriterCount = sizeof kImageWriters / sizeof kImageWriters[0];

const ImageFormat* qqimgfmt(int code) {
  for (const ImageFormat& f : kImageWriters)
    if (f.code == code) return &f;
  return nullptr;
}

bool qqimgjob(PlotContext* ctx, ImageJob* job) {
  const DeviceRecord* r = ctx->device_record;
  if (!r) return false;
  const int w = r->area_width, h = r->area_height;
  int x0 = 0, y0 = 0, x1 = w, y1 = h;  // x1, y1 exclusive
  if (ctx->image_clip_set) {
    // The region is cut to the raster as it is now: a crop or another size
    // since imgclp must not send the fetch outside the pixels.
    const long long cx = ctx->image_clip[0], cy = ctx->image_clip[1];
    x0 = static_cast<int>(std::clamp<long long>(cx, 0, w));
    y0 = static_cast<int>(std::clamp<long long>(cy, 0, h));
    x1 = static_cast<int>(std::clamp<long long>(cx + ctx->image_clip[2], 0, w));
    y1 = static_cast<int>(std::clamp<long long>(cy + ctx->image_clip[3], 0, h));
  }
  if (x1 <= x0 || y1 <= y0) return false;
  job->device = ctx->device_number;
  job->screen = dev::is_screen_not_file(ctx->device_number);
  job->x = x0;
  job->y = y0;
  job->width = x1 - x0;
  job->height = y1 - y0;
  job->image_format = ctx->image_format;
  job->colour_depth = ctx->colour_depth;
  job->transparent = ctx->png_transparent;
  job->table = ctx->colour_table;
  return true;
}

namespace {

void get_rows(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height, int mode) {
  const DeviceDriver* d = qqdriver(ctx->device_number);
  if (d->get_pixel_rows) {
    d->get_pixel_rows(ctx, buffer, x, y, width, height, mode);
    return;
  }
  const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
  std::memset(buffer, 0, static_cast<std::size_t>(width) * rows * (mode == 0 ? 1 : 3));
}

void put_row(PlotContext* ctx, const std::uint8_t* rgb, int x, int y, int n) {
  const DeviceDriver* d = qqdriver(ctx->device_number);
  if (d->put_pixel_row) d->put_pixel_row(ctx, rgb, x, y, n, 1);
}

}  // namespace

void qqrowhooks(PlotContext* ctx) {
  ctx->hooks.put_row = put_row;
  ctx->hooks.get_rows = get_rows;
}

namespace {

// The screen window copied into a bitmap for the time a writer reads it,
// unless an image (imgini) holds one already. On the raster it does
// nothing. ok() is false when the window could not be copied (no memory).
class ScreenSnapshot {
 public:
  explicit ScreenSnapshot(PlotContext* ctx) : ctx_(ctx) {
    const DeviceDriver* d = qqdriver(ctx->device_number);
    if (!d->pixel_access) return;
    ok_ = d->pixel_access(ctx, true) == 0;
    if (ok_) access_ = d->pixel_access;
  }
  ~ScreenSnapshot() {
    if (access_) access_(ctx_, false);
  }
  ScreenSnapshot(const ScreenSnapshot&) = delete;
  ScreenSnapshot& operator=(const ScreenSnapshot&) = delete;
  bool ok() const { return ok_; }

 private:
  PlotContext* ctx_;
  bool ok_ = true;
  int (*access_)(PlotContext*, bool) = nullptr;  // set while the pixels are open
};

}  // namespace

void qqimgout(PlotContext* ctx, std::FILE* file, const char* /*name*/, int code) {
  qqpenflush(ctx);
  const ImageFormat* format = qqimgfmt(code);
  if (!format || !format->write) return;
  ScreenSnapshot snapshot(ctx);
  if (!snapshot.ok()) return qqwarnc(ctx, 53);
  ImageJob job{};
  int status = 0;
  if (qqimgjob(ctx, &job)) {
    ImageSink sink = ImageSink::to_file(file);
    status = format->write(ctx, sink, job);
    if (status == 0 && sink.failed()) status = -1;
  }
  const bool plot_file = file == ctx->plot_file;
  if (status == -1 || (code == 2 && status == 1)) {
    if (plot_file) report_plot_file_error(ctx);
    else qqwarnc(ctx, 36);
    return;
  }
  if (status == -2 || (code == 2 && status == 2))
    qqwarnc(ctx, 53);
  else if (status != 0 && code == 4)
    qqwarn(ctx, 126, "ZLIB error");
  else
    return;
  // The image file of the plot is not made.
  if (plot_file) {
    ++ctx->lost_plot_count;
    ctx->plot_file_failed = 2;
  }
}

long qqpngpage(PlotContext* ctx, std::uint8_t* buffer, std::size_t capacity) {
  qqpenflush(ctx);
  ScreenSnapshot snapshot(ctx);
  if (!snapshot.ok()) return -2;
  ImageJob job{};
  if (!qqimgjob(ctx, &job)) return -2;
  return qqpngmem(ctx, buffer, capacity, job);
}

namespace {

void export_image(const char* routine, const char* file, int code) {
  PlotContext* ctx = qqgetctx(1, 3, routine);
  if (!ctx) return;
  const int device = ctx->device_number;
  const ImageFormat* format = qqimgfmt(code);
  if (!(device <= 100 || dev::is_raster(device)) || !format || !format->write) {
    qqwarnc(ctx, 40);
    return;
  }
  char name[257];
  qqstrcpy(name, file, 256);
  int refused = 0;
  std::FILE* f = qqfcreate(ctx, name, sizeof name, format->mode, &refused);
  if (!f) {
    qqwarnc(ctx, refused);
    return;
  }
  qqimgout(ctx, f, name, code);
  if (std::fclose(f) != 0) qqwarnc(ctx, 36);
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

void expimg(const char* file, const char* format) {
  PlotContext* ctx = qqgetctx(1, 3, "expimg");
  if (!ctx) return;
  static constexpr int kCodes[] = {1, 2, 9, 4, 5, 6, 7, 8};
  const int k = qqkeyidx(ctx, "TIFF+IMAG+PDF +PNG +PPM +BMP +GIF +PS  ", 8, format);
  if (k == 0) return;
  export_image("expimg", file, kCodes[k - 1]);
}

// The page as a PNG file in the caller's buffer; n = 0 measures.
int rbfpng(char* cbuf, int n) {
  PlotContext* ctx = qqgetctx(1, 3, "rbfpng");
  if (!ctx) return 0;
  if (!(dev::is_screen_not_file(ctx->device_number) || dev::is_raster(ctx->device_number))) {
    qqwarnc(ctx, 40);
    return 0;
  }
  if (n < 0) {
    qqwarni(ctx, 2, n);
    return 0;
  }
  const std::size_t capacity = cbuf ? static_cast<std::size_t>(n) : 0;
  const long rc = qqpngpage(ctx, reinterpret_cast<std::uint8_t*>(cbuf), capacity);
  if (rc == 0) {
    qqwarn(ctx, 125, "Buffer too small for PNG file");
    return 0;
  }
  if (rc == -2) {
    qqwarnc(ctx, 53);
    return 0;
  }
  if (rc < 0) {
    qqwarn(ctx, 126, "ZLIB error");
    return 0;
  }
  if (rc > 0x7fffffff) {  // no int can tell the length
    qqwarnc(ctx, 53);
    return 0;
  }
  return static_cast<int>(rc);
}

void rtiff(const char* file) { export_image("rtiff", file, 1); }
void rpng(const char* file) { export_image("rpng", file, 4); }
void rppm(const char* file) { export_image("rppm", file, 5); }
void rbmp(const char* file) { export_image("rbmp", file, 6); }
void rgif(const char* file) { export_image("rgif", file, 7); }

}  // extern "C"

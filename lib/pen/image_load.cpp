// image_load.cpp: loading an image file into the caller's array (ldimg)
// and placing one on the page (the image path of incfil).
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/filetype.h"
#include "pen/pixels.h"
#include "raster/image_memory.h"
#include "raster/raster.h"
#include "raster/tiff_read.h"
#include "velorc.h"

namespace vk {
namespace {

// The warning of a failed reader.
void reader_warning(PlotContext* ctx, int status) {
  if (status == kImageNoFile)
    qqwarnc(ctx, 36);
  else if (status == kImageNoMemory)
    qqwarnc(ctx, 53);
  else if (status == kImageUnsupported)
    qqwarn(ctx, 123, "Not supported TIFF feature");
  else if (status == kImageWindowOutside)
    qqwarn(ctx, 123, "clipping window is outside of image");
  else
    qqwarn(ctx, 123, "Syntax error in image file");
}

// Values that mode takes for an image of w x h (five samples for kind 10).
// A count beyond INT_MAX is refused by every caller: it is returned as the
// pixel count, before the samples could take it past 64 bits.
std::int64_t value_count(std::int64_t w, std::int64_t h, int mode, int type) {
  // The operands are 64-bit, so the product of two int sizes cannot overflow.
  const std::int64_t n = w * h;
  if (mode >= 1 || n > INT_MAX) return n;
  if (mode == 0) return (type == kFileTiffSpecial ? 5 : 3) * n;
  // Mode -1 packs the sample bytes two to a short, rounded up: 5 pixels are 15 bytes and take 8
  // shorts.
  return (3 * n + 1) / 2;
}

}  // namespace

// Calls the reader with device 0 and leaves the result in the image memory for the caller. *width
// and *height are set only on kImageOk; on a failure the warning has already been given when the
// status is returned.
int qqimgload(PlotContext* ctx, const char* file, int* width, int* height) {
  int w = 0, h = 0;
  const int type = qqftype(ctx, file, &w, &h);
  if (type == kFileMissing) {
    qqwarnc(ctx, 36);
    return kImageNoFile;
  }
  // kFileTiffSpecial is not accepted here, unlike in ldimg, so such a file ends with warning 56.
  const bool accepted = type == kFileBmp || type == kFileGif || type == kFilePng || type == kFileTiff;
  ImageReader reader = accepted ? qqimgrdr(type) : nullptr;
  if (!reader) {
    qqwarnc(ctx, 56);
    return kImageSyntax;
  }
  const int status = reader(ctx, file, 0, w, h, 0, 0);
  const ImageBuffer* b = qqimgmem(ctx);
  // A reader that reports success but leaves no buffer is treated as out of memory.
  if (status != kImageOk || !b) {
    if (status == kImageOk) qqimgget(ctx, nullptr, 0, 0, -1);
    reader_warning(ctx, status == kImageOk ? kImageNoMemory : status);
    return status == kImageOk ? kImageNoMemory : status;
  }
  *width = b->width;
  *height = b->height;
  return kImageOk;
}

int qqincimg(PlotContext* ctx, const char* file, int type, int x, int y, int w, int h, int image_width,
             int image_height) {
  // The image settings are borrowed for this one call: the caller's values are saved, replaced by
  // the given box and size, and put back by restore().
  const std::int32_t saved_transfer = ctx->image_transfer;
  const std::int32_t saved_box_set = ctx->image_box_set, saved_size_set = ctx->image_size_set;
  std::int32_t saved_box[4], saved_size[2];
  std::memcpy(saved_box, ctx->image_box, sizeof saved_box);
  std::memcpy(saved_size, ctx->image_size, sizeof saved_size);
  ctx->image_transfer = 1;
  ctx->image_box_set = 1;
  ctx->image_box[0] = x, ctx->image_box[1] = y, ctx->image_box[2] = w, ctx->image_box[3] = h;
  ctx->image_size_set = 1;
  ctx->image_size[0] = image_width, ctx->image_size[1] = image_height;
  // Every return below this point has to call restore() first, or this image's box and size would
  // stay in force afterwards.
  auto restore = [&] {
    ctx->image_transfer = saved_transfer;
    ctx->image_box_set = saved_box_set;
    ctx->image_size_set = saved_size_set;
    std::memcpy(ctx->image_box, saved_box, sizeof saved_box);
    std::memcpy(ctx->image_size, saved_size, sizeof saved_size);
  };

  const int device = ctx->device_number;
  const bool paper = (device_caps(device) & kCapPaper) != 0;
  const double f = ctx->device_scale;
  // Rounds by adding a half and cutting off, so 2.6 gives 3. Values beyond the int range are held
  // at its ends, because converting them directly would be undefined.
  auto pixel = [](double v) {
    v += 0.5;
    return v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : static_cast<int>(v);
  };
  // A rotated page takes the device x from the plot y, the device y from
  // the page width less the plot x.
  const bool rotated = ctx->page_rotation == 1 && !paper;
  int xp = 0, yp = 0;
  if (!paper) {
    xp = rotated ? pixel(y * f) : pixel(x * f);
    yp = rotated ? pixel((ctx->page_width - x) * f) : pixel(y * f);
  }

  ImageReader reader = qqimgrdr(type);
  if (!reader) {
    restore();
    qqwarnc(ctx, 56);
    return kImageSyntax;
  }
  // A nonzero result doubles as the warning number. Once the call has succeeded there is no early
  // return before qqimgclose.
  if (const int code = qqimgbeg(ctx)) {
    restore();
    qqwarnc(ctx, code);
    return code == 53 ? kImageNoMemory : kImageSyntax;
  }
  const DeviceRecord* r = ctx->device_record;
  const int raster_w = r ? r->area_width : 0, raster_h = r ? r->area_height : 0;
  const int scale = ctx->file_scale_mode;
  const bool window = ctx->include_window_set != 0;
  const std::int32_t* win = ctx->include_window;
  int status;
  // The reader puts the image straight on the device when no pixel scaling or cutting has to come
  // first. A window can be set in this branch only for a paper device, where it is applied after
  // the reading.
  if (paper || (scale == 0 && !window)) {
    status = reader(ctx, file, device, raster_w, raster_h, xp, yp);
    if (status == kImageOk && window) {
      const int cut = qqrcrop(ctx, win[0], win[1], win[2], win[3]);
      status = cut == -3 ? kImageWindowOutside : cut;
    }
  } else {
    // Otherwise the image is read with device 0, cut to the window, sized and only then placed.
    // Each step runs only if the one before it succeeded.
    status = reader(ctx, file, 0, raster_w, raster_h, 0, 0);
    if (status == kImageOk && window) status = qqimgcut(ctx, win[0], win[1], win[2], win[3]);
    if (status == kImageOk) {
      const ImageBuffer* b = qqimgmem(ctx);
      int tw = b->width, th = b->height, px = xp, py = yp;
      // Mode 1 fits the image to the box: on an unrotated page, w = 1000 at a device scale of 0.1
      // gives 100 pixels. Mode 2 fills the whole raster from its corner; other modes keep the
      // image's own size at xp, yp.
      if (scale == 1) {
        tw = rotated ? pixel(h * f) : pixel(w * f);
        th = rotated ? pixel((ctx->page_width - w) * f) : pixel(h * f);
      } else if (scale == 2) {
        tw = raster_w, th = raster_h, px = 0, py = 0;
      }
      status = qqimgplc(ctx, device, tw, th, px, py);
    }
    qqimgset(ctx, nullptr);
  }
  qqimgclose(ctx);
  restore();
  if (status != kImageOk) reader_warning(ctx, status);
  return status;
}

}  // namespace vk

using namespace vk;

// Returns the number of values stored, or 0 after a failure. With nmax 0 nothing is stored and the
// number of shorts needed is returned, so a caller can size the array first.
extern "C" int ldimg(const char* cfl, short* iray, int nmax, int nc) {
  PlotContext* ctx = qqgetctx(0, 3, "ldimg");
  if (!ctx) return 0;
  if (qqchkrng(ctx, nmax, 0, -1) != 0) return 0;
  int w = 0, h = 0;
  const int type = qqftype(ctx, cfl, &w, &h);
  if (type == kFileMissing) {
    qqwarnc(ctx, 36);
    return 0;
  }
  // The file type has to be known before this check, since the five-sample kind allows nc up to 5
  // and the others up to 3.
  if (qqchkrng(ctx, nc, -1, type == kFileTiffSpecial ? 5 : 3) != 0) return 0;
  const bool accepted = type == kFileBmp || type == kFileGif || type == kFilePng || type == kFileTiff ||
                        type == kFileTiffSpecial;
  ImageReader reader = accepted ? qqimgrdr(type) : nullptr;
  if (!reader) {
    qqwarnc(ctx, 56);
    return 0;
  }
  std::int64_t n = value_count(w, h, nc, type);
  if (n > INT_MAX) {
    qqwarn(ctx, 123, "Not enough space in array");
    return 0;
  }
  // This query comes before the test of iray, so a null array is fine here. An image of 100 x 50
  // gives 15000 for nc 0, 7500 for nc -1 and 5000 for nc 1.
  if (nmax == 0) return static_cast<int>(n);
  if (nmax < n) {
    qqwarn(ctx, 123, "Not enough space in array");
    return 0;
  }
  if (!iray) return 0;
  if (type == kFileTiffSpecial) {
    // The five-sample kind writes its samples straight into the array.
    const int got = qqtif5rd(cfl, iray, nmax, nc);
    // Overflow is tested before the other negative results because it has a warning of its own,
    // which reader_warning does not know.
    if (got == kImageOverflow) {
      qqwarn(ctx, 123, "Not enough space in array");
      return 0;
    }
    if (got < 0) {
      reader_warning(ctx, got);
      return 0;
    }
    return got;
  }
  const int status = reader(ctx, cfl, 0, w, h, 0, 0);
  if (status != kImageOk) {
    reader_warning(ctx, status);
    return 0;
  }
  // The image memory's own size rules: a header the probe misread never
  // sends the copy past the image or the array.
  const ImageBuffer* b = qqimgmem(ctx);
  const std::int64_t iw = b ? b->width : 0, ih = b ? b->height : 0;
  // The count is taken again from the size actually read; the first one came from the file probe.
  n = value_count(iw, ih, nc, type);
  if (!b || n > nmax) {
    qqimgget(ctx, nullptr, 0, 0, -1);
    qqwarn(ctx, 123, "Not enough space in array");
    return 0;
  }
  const std::size_t plane = static_cast<std::size_t>(iw * ih);
  auto* bytes = reinterpret_cast<unsigned char*>(iray);
  for (std::int64_t row = 0; row < ih; ++row) {
    const std::uint8_t* p = b->rgb + 3 * static_cast<std::size_t>(row * iw);
    const std::size_t k0 = static_cast<std::size_t>(row * iw);
    // Packed bytes: with an odd byte count the last byte of the final short keeps its old value.
    if (nc == -1) {
      std::memcpy(bytes + 3 * k0, p, 3 * static_cast<std::size_t>(iw));
    } else if (nc == 0) {
      // Three planes, one after another: in an image of 100 pixels, pixel 7 goes to iray[7],
      // iray[107] and iray[207].
      for (std::int64_t c = 0; c < iw; ++c) {
        iray[k0 + c] = p[3 * c];
        iray[plane + k0 + c] = p[3 * c + 1];
        iray[2 * plane + k0 + c] = p[3 * c + 2];
      }
    } else {
      // One sample per pixel: nc 1, 2 or 3 picks byte 0, 1 or 2. The five-sample kind has returned
      // above, so nc is at most 3.
      for (std::int64_t c = 0; c < iw; ++c) iray[k0 + c] = p[3 * c + nc - 1];
    }
  }
  qqimgget(ctx, nullptr, 0, 0, -1);
  return static_cast<int>(n);
}

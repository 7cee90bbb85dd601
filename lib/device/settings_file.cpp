// settings_file.cpp: the output-file, image and hardware settings that do
// not fit a row shape.
#include <cmath>
#include <cstdint>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "raster/device_record.h"
#include "device/devtable.h"
#include "device/filetype.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "velorc.h"

namespace vk {
namespace {

std::int32_t smaller(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// filbox and filwin: corners not negative (after the flip), sizes at least 1.
bool include_box_ok(PlotContext* ctx, std::int32_t nx, std::int32_t y, std::int32_t nw,
                    std::int32_t nh) {
  if (nx < 0 || y < 0) {
    qqwarni(ctx, 1, smaller(nx, y));
    return false;
  }
  if (nw < 1 || nh < 1) {
    qqwarni(ctx, 2, smaller(nw, nh));
    return false;
  }
  return true;
}

// imgbox and imgclp: corners 0.., sizes 1..; warning 2 with the smaller.
bool image_box_ok(PlotContext* ctx, std::int32_t nx, std::int32_t ny, std::int32_t nw,
                  std::int32_t nh) {
  if (qqchkrng(ctx, smaller(nx, ny), 0, -1) != 0) return false;
  return qqchkrng(ctx, smaller(nw, nh), 1, 0) == 0;
}

bool pixel_device(int n) { return dev::is_screen_not_file(n) || dev::is_raster(n); }

// imgclp: the region must lie in the window or raster of the open plot. With
// no plot open, or on a device without pixels, there is nothing to cut
// against yet and the region is cut when the image is written.
bool image_clip_fits(PlotContext* ctx, std::int32_t nx, std::int32_t ny, std::int32_t nw, std::int32_t nh) {
  const DeviceRecord* r = ctx->device_record;
  if (ctx->level == 0 || !r || !pixel_device(ctx->device_number)) return true;
  return std::int64_t{nx} + nw <= r->area_width && std::int64_t{ny} + nh <= r->area_height;
}

// filtyp's codes for those of qqftype.
int public_type(int type) {
  switch (type) {
    case kFileBmp: return 1;
    case kFileGif: return 2;
    case kFileTiff: case kFileTiffSpecial: return 3;
    case kFilePng: return 4;
    case kFileRawImage: return 5;
    case kFileGksvel: return 6;
    case kFileCgm: return 7;
    case kFileWmf: return 8;
    case kFileHpgl: return 9;
    case kFilePostScript: return 10;
    case kFilePdf: return 11;
    case kFilePlaceableWmf: return 12;
    default: return -1;
  }
}

// The warning of filtyp and filsiz for a file they cannot tell: 36 when it
// does not open, 194 when it is shorter than two bytes (the end of the file
// came before its first word; the program goes on).
void file_type_warning(PlotContext* ctx, int type) {
  if (type == kFileMissing) qqwarnc(ctx, 36);
  else if (type == kFileShort) qqwarn(ctx, 194, "Unexpected end of CGM file");
}

void set4(std::int32_t* out, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

}  // namespace

// imgtpr: the screen and raster devices take the transparent colour at once.
void qqimgtpr_post(PlotContext* ctx, const SettingRow&) {
  if (ctx->level == 0 || !pixel_device(ctx->device_number)) return;
  pixel_transparent_colour(ctx, ctx->image_transparency);
}

}  // namespace vk

using namespace vk;

extern "C" {

void filbox(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqctxany("filbox");
  const std::int32_t y = qqyflip(ctx, ny);
  if (!include_box_ok(ctx, nx, y, nw, nh)) return;
  if (static_cast<std::int64_t>(nx) + nw - 1 > ctx->page_width ||
      static_cast<std::int64_t>(y) + nh - 1 > ctx->page_height) {
    qqwarnc(ctx, 2);
    return;
  }
  set4(ctx->include_box, nx, y, nw, nh);
  ctx->include_box_set = 1;
}

void filwin(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqctxany("filwin");
  const std::int32_t y = qqyflip(ctx, ny);
  if (!include_box_ok(ctx, nx, y, nw, nh)) return;
  set4(ctx->include_window, nx, y, nw, nh);
  ctx->include_window_set = 1;
}

void cgmver(int n) {
  PlotContext* ctx = qqgetctx(0, 0, "cgmver");
  if (!ctx) return;
  if (n != 1 && n != 4) {
    qqwarni(ctx, 2, n);
    return;
  }
  ctx->cgm_version = n;
}

void cgmbgd(float xr, float xg, float xb) {
  PlotContext* ctx = qqgetctx(0, 3, "cgmbgd");
  if (!ctx) return;
  const float in[3] = {xr, xg, xb};
  for (float c : in) {
    if (!(c >= -1e-35f && c <= 1.0f + 1e-35f)) {
      qqwarnc(ctx, 2);
      return;
    }
  }
  for (int i = 0; i < 3; ++i) ctx->cgm_background[i] = static_cast<std::int32_t>(in[i] * 255.0f + 0.5f);
  ctx->cgm_background_set = 1;
}

void bmpmod(int n, const char* cunit, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 0, "bmpmod");
  if (!ctx) return;
  if (qqkeyidx(ctx, "RESO", 1, copt) == 0) return;
  const int unit = qqkeyidx(ctx, "METE+INCH", 2, cunit);
  if (unit == 0) return;
  if (unit == 1) {
    ctx->bmp_resolution = n;
  } else {
    const double v = std::trunc(static_cast<double>(n) * 100.0 / 2.54 + 0.5);
    ctx->bmp_resolution = v > 2147483647.0 ? INT32_MAX : v < -2147483648.0 ? INT32_MIN
                                                                           : static_cast<std::int32_t>(v);
  }
}

void imgmod(const char* cmod) {
  PlotContext* ctx = qqctxany("imgmod");
  char key[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 3 && cmod && cmod[i]; ++i) key[i] = cmod[i];
  const char cut[5] = {key[0], key[1], key[2], ' ', '\0'};
  const int i = qqkeyidx(ctx, "IND +RGB +TOP +BOT ", 4, cut);
  if (i == 0) return;
  if (i <= 2)
    ctx->image_transfer = i - 1;
  else
    ctx->image_row_order = i - 3;
}

void imgbox(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqctxany("imgbox");
  if (!image_box_ok(ctx, nx, ny, nw, nh)) return;
  set4(ctx->image_box, nx, qqyflip(ctx, ny), nw, nh);
  ctx->image_box_set = 1;
}

void imgclp(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqctxany("imgclp");
  if (!image_box_ok(ctx, nx, ny, nw, nh)) return;
  if (!image_clip_fits(ctx, nx, ny, nw, nh)) {
    qqwarnc(ctx, 2);
    return;
  }
  set4(ctx->image_clip, nx, ny, nw, nh);
  ctx->image_clip_set = 1;
}

int filtyp(const char* cfil) {
  PlotContext* ctx = qqgetctx(0, 3, "filtyp");
  if (!ctx) return -1;
  const int type = qqftype(ctx, cfil, nullptr, nullptr);
  file_type_warning(ctx, type);
  return public_type(type);
}

int filsiz(const char* cfil, int* nw, int* nh) {
  int w = 0, h = 0;
  PlotContext* ctx = qqgetctx(0, 3, "filsiz");
  const int type = ctx ? qqftype(ctx, cfil, &w, &h) : kFileMissing;
  if (ctx) file_type_warning(ctx, type);
  int code = public_type(type);
  if (code > 5) code = 0;
  if (code <= 0) w = h = 0;
  if (nw) *nw = w;
  if (nh) *nh = h;
  return code;
}

void hwpage(int nw, int nh) {
  PlotContext* ctx = qqgetctx(0, 0, "hwpage");
  if (!ctx) return;
  if (qqchkrng(ctx, smaller(nw, nh), 1, 0) != 0) return;
  ctx->hw_page[0] = static_cast<std::int32_t>(static_cast<float>(nw) * ctx->units_factor + 0.5f);
  ctx->hw_page[1] = static_cast<std::int32_t>(static_cast<float>(nh) * ctx->units_factor + 0.5f);
  ctx->hw_page_set = 1;
}

}  // extern "C"

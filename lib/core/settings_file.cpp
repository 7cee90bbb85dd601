// settings_file.cpp: the output-file, image and hardware settings that do
// not fit a row shape.
#include <cmath>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "velorc.h"

namespace vk {
namespace {

// Validates the arguments of file, image and hardware settings and stores them in the plot
// context, with a flag beside most box and colour values to show that they were given. Each
// routine gets its context first, then checks everything, and writes only at the end, so a refused
// call leaves the old setting whole. The helpers here report the smaller of two values, which lets
// one test and one warning cover a pair.
std::int32_t smaller(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// filbox and filwin: corners not negative (after the flip), sizes at least 1.
bool include_box_ok(PlotContext* ctx, std::int32_t nx, std::int32_t y, std::int32_t nw,
                    std::int32_t nh) {
  // Corners are reported with code 1 and sizes with code 2; a bad corner hides a bad size.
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

void set4(std::int32_t* out, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

void filbox(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqctxany("filbox");
  const std::int32_t y = qqyflip(ctx, ny);
  if (!include_box_ok(ctx, nx, y, nw, nh)) return;
  // The sums are made in 64 bits because a large corner plus size could overflow an int. The last
  // position counts: nx 100 with nw 200 ends at 299.
  if (static_cast<std::int64_t>(nx) + nw - 1 > ctx->page_width ||
      static_cast<std::int64_t>(y) + nh - 1 > ctx->page_height) {
    qqwarnc(ctx, 2);
    return;
  }
  set4(ctx->include_box, nx, y, nw, nh);
  ctx->include_box_set = 1;
}

// The window is not compared with the page size, as filbox does with its box.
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
    // The negated test refuses a NaN too. All three parts are checked before the first is stored.
    if (!(c >= -1e-35f && c <= 1.0f + 1e-35f)) {
      qqwarnc(ctx, 2);
      return;
    }
  }
  // Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5, stored as 128.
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
    // Converts dots per inch to dots per metre, so 72 becomes 2835. The limits below are needed
    // because casting a double outside the integer range is undefined.
    const double v = std::trunc(static_cast<double>(n) * 100.0 / 2.54 + 0.5);
    ctx->bmp_resolution = v > 2147483647.0 ? INT32_MAX : v < -2147483648.0 ? INT32_MIN
                                                                           : static_cast<std::int32_t>(v);
  }
}

void imgmod(const char* cmod) {
  PlotContext* ctx = qqctxany("imgmod");
  // Cutting to three characters and padding with a blank makes longer words match the table,
  // "RGBX" being looked up as "RGB ".
  char key[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 3 && cmod && cmod[i]; ++i) key[i] = cmod[i];
  const char cut[5] = {key[0], key[1], key[2], ' ', '\0'};
  const int i = qqkeyidx(ctx, "IND +RGB +TOP +BOT ", 4, cut);
  if (i == 0) return;
  // Positions 1 and 2 set the transfer mode, 3 and 4 the row order; BOT is position 4 and stores
  // 1.
  if (i <= 2)
    ctx->image_transfer = i - 1;
  else
    ctx->image_row_order = i - 3;
}

void imgbox(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqctxany("imgbox");
  if (!image_box_ok(ctx, nx, ny, nw, nh)) return;
  // The corner was checked as given and is flipped only when stored, whereas filbox flips first.
  set4(ctx->image_box, nx, qqyflip(ctx, ny), nw, nh);
  ctx->image_box_set = 1;
}

void hwpage(int nw, int nh) {
  PlotContext* ctx = qqgetctx(0, 0, "hwpage");
  if (!ctx) return;
  if (qqchkrng(ctx, smaller(nw, nh), 1, 0) != 0) return;
  // Sizes are scaled by the units factor and rounded: 21 at a factor of 2.5 gives 52.5 + 0.5,
  // stored as 53.
  ctx->hw_page[0] = static_cast<std::int32_t>(static_cast<float>(nw) * ctx->units_factor + 0.5f);
  ctx->hw_page[1] = static_cast<std::int32_t>(static_cast<float>(nh) * ctx->units_factor + 0.5f);
  ctx->hw_page_set = 1;
}

}  // extern "C"

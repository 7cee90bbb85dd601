// window_options.cpp: the output-file and screen-window options that do not
// fit a row shape, and the option entry of the screen driver as the setting
// routines reach it.
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "velorc.h"

namespace vk {
namespace {

std::int32_t smaller(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// window and tifwin: corner not negative, size at least 1; the warning
// names the smaller value of the pair that fails.
bool window_ok(PlotContext* ctx, int nx, int ny, int nw, int nh) {
  if (nx < 0 || ny < 0) {
    qqwarni(ctx, 2, smaller(nx, ny));
    return false;
  }
  if (nw < 1 || nh < 1) {
    qqwarni(ctx, 2, smaller(nw, nh));
    return false;
  }
  return true;
}

// The item of wmfmod, pdfmod and pngmod: its first four characters,
// upper-cased; a shorter item never matches.
bool item_is(const char* item, const char* word) {
  if (!item) return false;
  for (int i = 0; i < 4; ++i) {
    const char c = qqupper(item[i]);
    if (c == '\0') return false;
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace


int qqwaitcode(const PlotContext* ctx) {
  const int mode = ctx->window_mode_flags;
  if (mode == kWaitDelay) {
    const std::int32_t delay = ctx->window_delay < kMaxDelayMs ? ctx->window_delay : kMaxDelayMs;
    return mode + 10 * delay;
  }
  return mode + 10 * ctx->window_key;
}

// winjus places the window by its corner: a position given by window is
// forgotten, its size kept.
void qqwinjus_post(PlotContext* ctx, const SettingRow&) {
  if (ctx->window_mode == 1) ctx->window_mode = 0;
}

// reset "WIND" and "WINS": the position and size of window and winsiz.
void qqforgetwin(PlotContext* ctx, const SettingRow&) { ctx->window_mode = 0; }

}  // namespace vk

using namespace vk;

extern "C" {

void window(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqgetctx(0, 3, "window");
  if (!ctx || !window_ok(ctx, nx, ny, nw, nh)) return;
  ctx->window_mode = 1;
  ctx->window_x = nx;
  ctx->window_y = ny;
  ctx->window_width = nw;
  ctx->window_height = nh;
  ctx->window_corner = 0;
}

void winsiz(int nw, int nh) {
  PlotContext* ctx = qqgetctx(0, 3, "winsiz");
  if (!ctx) return;
  if (nw < 1 || nh < 1) {
    qqwarni(ctx, 2, smaller(nw, nh));
    return;
  }
  ctx->window_mode = 2;
  ctx->window_width = nw;
  ctx->window_height = nh;
}

void winopt(int iopt, const char* copt) {
  PlotContext* ctx = qqctxany("winopt");
  if (qqchkrng(ctx, iopt, 0, -1) != 0) return;
  const int i = qqkeyidx(ctx, "DELA+MDEL", 2, copt);
  if (i == 0) return;
  if (i == 1) {
    // Seconds: the product is capped so that it cannot overflow.
    const std::int64_t ms = static_cast<std::int64_t>(iopt) * 1000;
    ctx->window_delay = ms > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(ms);
  } else {
    ctx->window_delay = iopt;
  }
}

// The name is kept whole or not at all: a cut name would write another file.
void setfil(const char* cfil) {
  PlotContext* ctx = qqgetctx(0, 0, "setfil");
  if (!ctx) return;
  if (!cfil || std::strlen(cfil) > kPlotNameSize - 1) {
    qqwarnc(ctx, 2);
    return;
  }
  qqstrcpy(ctx->plot_file_name, cfil, kPlotNameSize - 1);
  ctx->file_name_state = 1;
}

void pdfmod(const char* cmode, const char* ckey) {
  PlotContext* ctx = qqgetctx(0, 0, "pdfmod");
  if (!ctx) return;
  int bit = 0;
  if (item_is(ckey, "COMP"))
    bit = kPdfCompress;
  else if (item_is(ckey, "BUFF"))
    bit = kPdfMemory;
  if (bit == 0) {
    qqwarns(ctx, 2, ckey ? ckey : "");
    return;
  }
  const int i = qqkeyidx(ctx, "OFF +ON  ", 2, cmode);
  if (i == 0) return;
  if (i == 2)
    ctx->pdf_mode |= bit;
  else
    ctx->pdf_mode &= ~bit;
}

void tifmod(int n, const char* cunit, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 0, "tifmod");
  if (!ctx) return;
  if (qqkeyidx(ctx, "RESO", 1, copt) == 0) return;
  const int unit = qqkeyidx(ctx, "INCH+CM  ", 2, cunit);
  if (unit == 0) return;
  ctx->tiff_resolution = n;
  ctx->tiff_resolution_unit = unit + 1;
}

void tifwin(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqctxany("tifwin");
  if (!window_ok(ctx, nx, ny, nw, nh)) return;
  ctx->tiff_window[0] = nx;
  ctx->tiff_window[1] = ny;
  ctx->tiff_window[2] = nw;
  ctx->tiff_window[3] = nh;
  ctx->tiff_window_given = 1;
}

}  // extern "C"

// velini.cpp: the start and end of a plot and the end-of-run protocol.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/dates.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/ply.h"
#include "device/plotfile.h"
#include "device/primitives.h"
#include "velkor_version.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "platform/platform.h"
#include "pen/group.h"
#include "pen/pen.h"
#include "pen/pixels.h"
#include "plot3d/hidden_surface.h"
#include "text/truetype.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr char kVersion[] = VELKOR_VERSION_MAJOR_MINOR;
constexpr int kPatchLevel = VELKOR_VERSION_PATCH;

// The protocol's mode: 1 (kBannerPlotFile) when qqfepil reports a plot file
// written, 0 when none, and kBannerErrorFile added while the error file is
// open.
constexpr int kBannerPlotFile = 1;
constexpr int kBannerErrorFile = 10;

int round_half(double v) { return qqsatrnd(v); }

}  // namespace

void qqpagscl(PlotContext* ctx) {
  const double u = ctx->units_factor > 0 ? ctx->units_factor : 1.0;
  // The largest coordinate stays below INT_MAX, so that the page's extent
  // (the largest coordinate plus 1, as getpag and the devices take it) is an
  // int as well.
  constexpr double kLargestCoordinate = INT_MAX - 1.0;
  ctx->page_width = round_half(std::min(ctx->page_size_x / u, kLargestCoordinate));
  ctx->page_height = round_half(std::min(ctx->page_size_y / u, kLargestCoordinate));
  ctx->default_axis_length_x = round_half((ctx->page_width + 1.0) * 2.0 / 3.0);
  ctx->default_axis_length_y = round_half((ctx->page_height + 1.0) * 2.0 / 3.0);
  ctx->default_axis_x = (ctx->page_width - ctx->default_axis_length_x) / 2;
  ctx->default_axis_y = qqsatint(static_cast<double>(ctx->page_height) - round_half(300.0 / u));
  ctx->page_count = 1;
}

// The end-of-run protocol as framed text lines on the message stream.
void qqbanner(PlotContext* ctx, int mode) {
  if (ctx->message_unit == 0 || ctx->protocol_mode == 0) return;
  char date[11], time[9];
  qqclocktext(date, time);
  char patch[8];
  std::snprintf(patch, sizeof patch, kPatchLevel < 100 ? ".%d " : ".%d", kPatchLevel);
  char rule[68];
  rule[0] = ' ';
  std::memset(rule + 1, '<', 66);
  rule[67] = '\0';
  char vectors[16], warnings[16];
  std::snprintf(vectors, sizeof vectors, "%d", ctx->vector_count);
  std::snprintf(warnings, sizeof warnings, "%d", ctx->warning_count);
  char text[700];
  int n = std::snprintf(text, sizeof text,
                        "\n%s\n <<                END OF VELKOR / VERSION %s%s               <<"
                        "\n <<  Date    : %10s  Time    : %8s  Pageformat: %4s  <<"
                        "\n <<  Vectors : %-10s  Warnings: %-8s  Fileformat: %4s  <<",
                        rule, kVersion, patch, date, time, ctx->page_name, vectors, warnings,
                        ctx->device_keyword);
  auto add = [&](const char* fmt, const char* a, const char* b) {
    if (n < 0 || n >= static_cast<int>(sizeof text)) return;
    char item[80];
    std::snprintf(item, sizeof item, "%s%.48s", a, b);
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), fmt, item);
  };
  if (ctx->nan_count != 0) {
    char nan[16];
    std::snprintf(nan, sizeof nan, "%d", ctx->nan_count);
    add("\n <<  NaN     : %-48s  <<", "", nan);
  }
  const bool plot_file = mode % kBannerErrorFile == kBannerPlotFile, error_file = mode >= kBannerErrorFile;
  if (plot_file || !error_file) add("\n <<  %-58s  <<", "Metafile: ", plot_file ? ctx->plot_file_name : "");
  if (error_file) add("\n <<  %-58s  <<", "Err-file: ", ctx->error_file_name);
  if (n >= 0 && n < static_cast<int>(sizeof text))
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "\n%s\n\n", rule);
  std::FILE* out = ctx->message_file ? ctx->message_file : stdout;
  std::fprintf(out, "%s", text);
  std::fflush(out);
}

// The end-of-run protocol in a message box captioned "velfin".
void qqbanbox(PlotContext* ctx, int mode) {
  if (ctx->message_unit == 0 || ctx->protocol_mode == 0) return;
  char date[11], time[9];
  qqclocktext(date, time);
  char text[420];
  int n = std::snprintf(text, sizeof text,
                        "           END OF VELKOR / VERSION %s.%d \n\n Date          : %s"
                        "\n Time          : %s\n Pageformat: %s\n Vectors      : %d",
                        kVersion, kPatchLevel, date, time, ctx->page_name, ctx->vector_count);
  auto add = [&](const char* fmt, auto value) {
    if (n >= 0 && n < static_cast<int>(sizeof text))
      n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), fmt, value);
  };
  if (ctx->nan_count != 0) add("\n NaN          : %d", ctx->nan_count);
  add("\n Warnings  : %.8d", ctx->warning_count);
  add("\n Fileformat  : %s", ctx->device_keyword);
  if (mode % kBannerErrorFile == kBannerPlotFile) add("\n Metafile     : %.62s", ctx->plot_file_name);
  if (mode >= kBannerErrorFile) add("\n Error file    : %.62s", ctx->error_file_name);
  platform::message_box(text, "velfin", 0);
}

}  // namespace vk

using namespace vk;

extern "C" void velini(void) {
  PlotContext* ctx = qqgetctx(0, 0, "velini");
  if (!ctx) return;
  ctx->level = 1;
  ctx->vector_count = 0;
  // A device refused by metafl before this plot is counted in its protocol.
  ctx->warning_count = ctx->refused_device_warnings;
  ctx->refused_device_warnings = 0;
  ctx->plot_state = 0;
  ctx->poly_count = 0;
  ctx->nan_count = 0;
  ctx->outside_count = 0;
  if (ctx->device_number == 0) {
    ctx->device_number = kDefaultDevice;
    std::memcpy(ctx->device_keyword, kDefaultDeviceKeyword, 5);
  }
  ctx->background_mode = ctx->screen_mode;
  if (ctx->screen_mode == 4) ctx->background_mode = reversed_by_auto(ctx->device_number) ? 2 : 0;
  ctx->byte_order_flag = 1;
  ctx->plot_started = 1;
  qqpagscl(ctx);
  ctx->plot_window_x = ctx->plot_window_y = 0;
  if (ctx->window_mode == 1) {
    ctx->plot_window_x = ctx->window_x;
    ctx->plot_window_y = ctx->window_y;
  }
  if (ctx->window_mode == 1 || ctx->window_mode == 2) {
    ctx->plot_window_width = ctx->window_width;
    ctx->plot_window_height = ctx->window_height;
  } else if (ctx->page_width > ctx->page_height) {
    ctx->plot_window_width = 853;
    ctx->plot_window_height = 603;
  } else {
    ctx->plot_window_width = 603;
    ctx->plot_window_height = 853;
  }
  ctx->colour_depth = 8;
  if (!(device_caps(ctx->device_number) & kCapScreen)) {
    if (qqfopen(ctx) == 0 && ctx->level == 1) qqfhead(ctx);
  } else {
    qqfhead(ctx);  // the screen family opens its window
  }
  if (ctx->level != 1) return;
  if (ctx->app_type != 1 && ctx->message_device == 0) ctx->error_file = nullptr;
  qqdeflt(ctx);
  if (ctx->first_background_mode == -1) ctx->first_background_mode = ctx->background_mode;
  if (ctx->colour_depth > 8 && (device_caps(ctx->device_number) & kCapScreen) && ctx->outside_window == 0 &&
      ctx->background_mode != ctx->first_background_mode)
    erase();
  // Pie callbacks receive their values, not references.
  std::intptr_t by_value = 1;
  qqwopt(ctx, kOptCallbackByValue, &by_value, 1);
}

extern "C" void velfin(void) {
  PlotContext* ctx = qqgetctx(1, 3, "velfin");
  if (!ctx) return;
  qqflush(ctx);
  if (ctx->dbuf_on) {  // a depth store left open draws what it holds
    int status = 0;
    qqdepth(ctx, 1, 0, &status);
  }
  if (ctx->zbuf_on) {  // a z-buffer left open writes its picture
    int status = 0;
    qqzbuf(ctx, 1, &status);
  }
  qqimgend(ctx);  // an image left open is ended as imgfin would
  qqgrpfin(ctx);
  discard_ply(ctx);  // only plyfin writes the PLY file
  int mode = qqfepil(ctx);
  qqfclose(ctx);
  qqttfree(ctx);
  // A plot file cut short by a failed write, flush or close is reported
  // here at the latest, before the protocol that counts the warning.
  if (ctx->plot_file_failed == 1) report_plot_file_error(ctx);
  const bool screen = (device_caps(ctx->device_number) & kCapScreen) != 0;
  ctx->level = 0;
  ctx->plot_state = 1;
  bool written = false;
  if (ctx->app_type == 1 || ctx->message_device != 0) {
    if (ctx->error_file_open) mode += kBannerErrorFile;
    if (ctx->protocol_mode == 2) {
      if (!ctx->error_file_open) qqopnerr(ctx);
      std::FILE* before = ctx->message_file;
      if (ctx->error_file) ctx->message_file = ctx->error_file;
      {
        LibraryLock lock;
        qqbanner(ctx, mode);
      }
      ctx->message_file = before;
      written = ctx->error_file != nullptr;
    }
    if (ctx->error_file_open) qqclserr(ctx);
    if (ctx->message_unit == 17) {
      ctx->message_unit = 6;
      ctx->message_file = nullptr;
    }
  }
  if (!written) {
    if (ctx->app_type != 1) {
      LibraryLock lock;
      qqbanner(ctx, mode);
    } else {
      qqbanbox(ctx, mode);
    }
  }
  if (screen) qqwcbk(ctx);
}

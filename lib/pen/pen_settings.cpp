// pen_settings.cpp: the line, curve and clipping settings that fit no row
// shape (linwid, lncap, lnjoin, lnmlt with their device steps, linclr, the
// curve cycles and gaps), and the hooks of settings_pen.rows.
//
// Width, caps and joins act on the open device at once, through its pen
// verbs. A device with a width verb takes the width while the hardware-line
// switch of hwmode is on; line_width is then stored negative and the pen
// layer leaves the width alone. Every other device gets its wide lines from
// the pen layer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "pen/pen.h"
#include "pen/pen_hooks.h"
#include "pen/pen_settings.h"
#include "velorc.h"

namespace vk {

namespace {

// The pixel devices: those the screen options reach.
bool takes_screen_options(const PlotContext* ctx) { return (device_caps(ctx->device_number) & kCapPixels) != 0; }

void miter_step(PlotContext* ctx, float x) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->miter_limit) d->miter_limit(ctx, x);
}

// Device step of lncap and lnjoin with the stored value; a sharp join sends
// the miter limit too.
void cap_join_step(PlotContext* ctx, bool cap) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (cap) {
    if (d->line_cap) d->line_cap(ctx, ctx->line_cap);
    return;
  }
  if (!d->line_join) return;
  d->line_join(ctx, ctx->line_join);
  if (ctx->line_join == 0) miter_step(ctx, ctx->miter_limit);
}

// The style and colour cycles of step 7 for the curves 1 to 30.
void default_cycles(PlotContext* ctx) {
  for (int i = 1; i <= 30; ++i) {
    ctx->style_cycle[i - 1] = (i - 1) % 8;
    const int k = i % 8 == 0 ? 8 : i % 8;
    ctx->colour_cycle[i - 1] = ctx->default_bar_colours[k - 1];
  }
}

}  // namespace

void qqwidthstep(PlotContext* ctx, int n) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (!d->line_width) return;
  const bool own = ctx->hw_lines != 0;
  if (own) ctx->line_width = -n;
  d->line_width(ctx, static_cast<float>(n), own);
}

void qqlinwid(PlotContext* ctx, int n) {
  qqflush(ctx);
  ctx->line_width = n;
  qqwidthstep(ctx, n);
}

// ---- hooks of settings_pen.rows ----

// hwmode "LINE": a width that the device had taken (stored negative) is
// given again, so that it goes to the device or to the pen layer as the
// switch now says.
void qqhwlines_post(PlotContext* ctx, const SettingRow&) {
  if (ctx->level > 0 && ctx->line_width < 0) qqlinwid(ctx, -ctx->line_width);
}

void qqpenflushstep(PlotContext* ctx, const SettingRow&) {
  if (ctx->level > 0) qqflush(ctx);
}

bool qqpenflushpre(PlotContext* ctx, const SettingRow&) {
  qqflush(ctx);
  return true;
}

void qqhidlin(PlotContext* ctx, const SettingRow&) {
  ctx->hidden_lines_init = ctx->hidden_lines;
  if (ctx->hidden_lines == 1) qqhorizn(ctx, 0, 0, 0);
}

void qqlinmod(PlotContext* ctx, const SettingRow&) {
  if (takes_screen_options(ctx)) pixel_antialias(ctx, ctx->line_smoothing == 2);
}

// reset "CLPB"/"CLPW": the clip window is the page again.
void qqclppage(PlotContext* ctx, const SettingRow&) {
  if (ctx->level > 0) qqflush(ctx);
  ctx->circle_clip = 0;
  ctx->clip_x1 = 0;
  ctx->clip_y1 = 0;
  ctx->clip_x2 = ctx->page_width;
  ctx->clip_y2 = ctx->page_height;
  ctx->clip_border = 0;
}

void qqdefcycles(PlotContext* ctx, const SettingRow&) { default_cycles(ctx); }

// Step 13 of the defaults: line width 1 on the open device.
void qqdefwidth(PlotContext* ctx, const SettingRow&) {
  ctx->line_width = 1;
  if (ctx->level > 0) qqwidthstep(ctx, 1);
}

}  // namespace vk

using namespace vk;

extern "C" {

void linwid(int n) {
  PlotContext* ctx = qqgetctx(1, 3, "linwid");
  if (!ctx || qqchkrng(ctx, n, 1, 32000) != 0) return;
  qqlinwid(ctx, n);
}

void lncap(const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "lncap");
  if (!ctx) return;
  qqflush(ctx);
  const int k = qqkeyidx(ctx, "CUT +ROUN+LONG", 3, copt);
  if (k != 0) ctx->line_cap = k - 1;
  cap_join_step(ctx, true);
}

void lnjoin(const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "lnjoin");
  if (!ctx) return;
  qqflush(ctx);
  const int k = qqkeyidx(ctx, "SHAR+ROUN+TRUN", 3, copt);
  if (k != 0) ctx->line_join = k - 1;
  cap_join_step(ctx, false);
}

void lnmlt(float x) {
  PlotContext* ctx = qqgetctx(1, 3, "lnmlt");
  if (!ctx) return;
  if (!(x >= 1.0f) || !std::isfinite(x)) {
    qqwarnc(ctx, 2);
    return;
  }
  qqflush(ctx);
  miter_step(ctx, x);
  ctx->miter_limit = x;
}

void linclr(const int* nray, int n) {
  PlotContext* ctx = qqctxany("linclr");
  if (!ctx || qqchkrng(ctx, n, 0, kDashEntries) != 0) return;
  if (n > 0 && !nray) {
    qqwarnc(ctx, 2);
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (nray[i] < 0) {
      qqwarni(ctx, 2, nray[i]);
      return;
    }
  }
  qqflush(ctx);
  for (int i = 0; i < n; ++i) ctx->line_colour_seq[i] = nray[i];
  ctx->line_colour_count = n;
  ctx->dash_colour_pos = 1;
}

void lincyc(int index, int style) {
  PlotContext* ctx = qqctxany("lincyc");
  if (!ctx || qqchkrng(ctx, index, 1, 30) != 0 || qqchkrng(ctx, style, 0, 7) != 0) return;
  ctx->style_cycle[index - 1] = style;
}

void clrcyc(int index, int clr) {
  PlotContext* ctx = qqctxany("clrcyc");
  if (!ctx || qqchkrng(ctx, index, 1, 30) != 0 || qqchkrng(ctx, clr, 0, -1) != 0) return;
  ctx->colour_cycle[index - 1] = clr;
}

void gapcrv(float xgap) {
  PlotContext* ctx = qqctxany("gapcrv");
  if (!ctx) return;
  if (!std::isfinite(xgap)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->curve_gap[0] = xgap;
  ctx->curve_gap_on[0] = 1;
}

void gapsiz(float xgap, const char* cax) {
  PlotContext* ctx = qqctxany("gapsiz");
  if (!ctx) return;
  char head[4];
  qqkey4(cax, head);
  if (std::memcmp(head, "RES", 3) == 0) {
    for (int i = 0; i < 3; ++i) ctx->curve_gap_on[i] = 0;
    return;
  }
  if (!std::isfinite(xgap)) {
    qqwarnc(ctx, 2);
    return;
  }
  const int mask = qqaxsmask(cax ? cax : "");
  for (int i = 0; i < 3; ++i) {
    if (!(mask & (1 << i))) continue;
    ctx->curve_gap_on[i] = 1;
    ctx->curve_gap[i] = xgap;
  }
}

}  // extern "C"

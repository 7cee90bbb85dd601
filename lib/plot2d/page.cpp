// page.cpp: newpag, which ends the page and begins the next on the open
// device, pagfll, which fills the page, and paghdr, the dated header line.
#include <cstdio>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/system.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "text/text.h"
#include "velorc.h"

using namespace vk;

extern "C" {

void newpag(void) {
  PlotContext* ctx = qqgetctx(1, 1, "newpag");
  if (!ctx) return;
  qqflush(ctx);
  ++ctx->page_count;
  const DeviceDriver* d = qqcurdrv(ctx);
  if (d->new_page) d->new_page(ctx);
}

void pagfll(int ncol) {
  PlotContext* ctx = qqgetctx(1, 3, "pagfll");
  if (!ctx || qqchkrng(ctx, ncol, 0, -1) != 0) return;
  qqdrfill(ctx, 0.0f, 0.0f, static_cast<float>(ctx->page_width), static_cast<float>(ctx->page_height), ncol);
  qqdcolour(ctx, ctx->current_colour);
}

void paghdr(const char* c1, const char* c2, int iopt, int idir) {
  PlotContext* ctx = qqgetctx(1, 3, "paghdr");
  if (!ctx) return;
  // The corner is |iopt|, tested before the sign is dropped so that no
  // value (INT_MIN too) is negated out of range.
  int corner = 1;
  if (iopt >= -4 && iopt <= 4 && iopt != 0) corner = iopt < 0 ? -iopt : iopt;
  else qqwarni(ctx, 2, iopt);
  if (idir < 0 || idir > 1) {
    qqwarni(ctx, 2, idir);
    idir = 1;
  }
  char date[11], time[9];
  qqclocktext(date, time);  // dd.mm.yyyy and hh:mm:ss
  if (iopt < 0) {
    char us[11];
    std::snprintf(us, sizeof us, "%.2s/%.2s/%.4s", date + 3, date, date + 6);
    std::memcpy(date, us, sizeof us);
  }
  char text[133];
  std::snprintf(text, sizeof text, "%s %s, %s, VELKOR %.1f %s", c1 ? c1 : "", date, time,
                static_cast<double>(kLibraryVersion), c2 ? c2 : "");

  const int saved_angle = ctx->text_angle, saved_height = ctx->text_height;
  const int saved_ox = ctx->page_origin_x, saved_oy = ctx->page_origin_y;
  const int h = static_cast<int>(0.6f * static_cast<float>(saved_height));
  const int a = idir == 0 ? 0 : (corner == 1 || corner == 4) ? 90 : 270;
  qqsetheight(ctx, h);
  qqsetangle(ctx, a);
  const int len = qqtxtlen(ctx, text);
  const int w = ctx->page_width, ph = ctx->page_height;
  int x = 0, y = 0;
  if (idir == 0) {
    x = corner == 1 || corner == 4 ? 100 : w - len - 100;
    y = corner == 1 || corner == 2 ? ph - h - 15 : 15;
  } else {
    static const int kx[4] = {15, -15, -15, 15};
    x = kx[corner - 1] < 0 ? w - 15 : 15;
    y = corner == 1 ? ph - 100 : corner == 2 ? ph - len - 100 : corner == 3 ? 100 : len + 100;
  }
  // Corners of the page itself: the origin of origin does not move them.
  ctx->page_origin_x = ctx->page_origin_y = 0;
  qqtext(ctx, text, x, y);
  ctx->page_origin_x = saved_ox;
  ctx->page_origin_y = saved_oy;
  qqsetangle(ctx, saved_angle);
  qqsetheight(ctx, saved_height);
}

}  // extern "C"

// linestyle.cpp: lintyp and its presets, myline, color, pagera, areaf,
// noarln, the clip windows of clpwin and clpbor, and the default line style.
#include "pen/linestyle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/clip.h"
#include "raster/colour.h"
#include "pen/group.h"
#include "pen/pen.h"
#include "pen/pen_hooks.h"
#include "velorc.h"

namespace vk {

// The index is the style number that lintyp, the presets and hatch_style use, so the order must
// not change. Entries beyond the count are zero and are not read by set_style.
const StylePattern kStylePatterns[kLineStyles] = {
    {1, {1}},                // solid
    {2, {1, 10}},            // dot
    {2, {10, 10}},           // dash
    {4, {30, 15, 10, 15}},   // chndsh
    {4, {1, 15, 15, 15}},    // chndot
    {2, {20, 15}},           // dashm
    {2, {1, 20}},            // dotl
    {2, {30, 20}},           // dashl
};

namespace {

// The order is tied to qqkeyclr: positions 1 to 9 index named_colours, 10 to 13 are its switch
// cases. A new keyword needs a change there and in the count.
constexpr const char kColourKeys[] = "WHIT+RED +GREE+YELL+BLUE+ORAN+CYAN+MAGE+BLAC+FORE+BACK+GRAY+HALF";
constexpr int kColourKeyCount = 13;

// Style n in plot units: each length trunc(length / units + 0.5), at least 1.
void set_style(PlotContext* ctx, int n) {
  // n is used as an index unchecked; callers pass 0 or test the range first.
  const StylePattern& p = kStylePatterns[n];
  const float units = ctx->units_factor > 0 ? ctx->units_factor : 1.0f;
  std::int32_t lengths[4];
  for (int i = 0; i < p.count; ++i) {
    // With a units factor of 2.54, length 10 becomes trunc(4.44) = 4, while length 1 becomes
    // trunc(0.89) = 0 and is raised to 1.
    const auto v = static_cast<std::int32_t>(static_cast<float>(p.lengths[i]) / units + 0.5f);
    lengths[i] = v < 1 ? 1 : v;
  }
  ctx->line_style = n;
  qqsetdash(ctx, lengths, p.count);
}

// The explicit colour of three fractions, each trunc(f * 255 + 0.5).
std::int32_t rgb_of(float r, float g, float b) {
  // Clamping first keeps the result within 0..255; a fraction of 0.5 gives 128.
  auto byte = [](float f) { return static_cast<int>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return explicit_colour(byte(r), byte(g), byte(b));
}

}  // namespace

void qqsetdash(PlotContext* ctx, const std::int32_t* lengths, int n) {
  // The pattern is stored from index 1 on; dash_lengths[0] is not touched here.
  for (int i = 0; i < n; ++i) ctx->dash_lengths[i + 1] = lengths[i];
  ctx->dash_count = n;
  qqdshrst(ctx);
}

// Numbers outside the table are ignored without a warning, while lintyp puts them through the
// range check.
void qqlinsty(PlotContext* ctx, int style) {
  if (style >= 0 && style < kLineStyles) set_style(ctx, style);
}

// Numbers outside 1..13 give the current colour.
std::int32_t qqkeyclr(PlotContext* ctx, int k) {
  if (k >= 1 && k <= 9) return ctx->named_colours[k - 1];
  switch (k) {
    case 10: return ctx->foreground_colour;
    case 11: return ctx->background_colour;
    case 12: return rgb_of(0.5f, 0.5f, 0.5f);
    // Halfway between the current colour and the background, channel by channel: red on white
    // gives 255, 128, 128. The result depends on the colour in force at the call, so asking for it
    // repeatedly moves closer to the background.
    case 13: {
      float r1, g1, b1, r2, g2, b2;
      qqclrrgb(ctx, ctx->current_colour, &r1, &g1, &b1);
      qqclrrgb(ctx, ctx->background_colour, &r2, &g2, &b2);
      return rgb_of((r1 + r2) / 2, (g1 + g2) / 2, (b1 + b2) / 2);
    }
    default: return ctx->current_colour;
  }
}

// Defaults: the solid line, style 0, no colour cycle.
void qqdefstyle(PlotContext* ctx, const SettingRow&) {
  set_style(ctx, 0);
  ctx->line_colour_count = 0;
}

// reset "COLO" and "SETC": the current colour "FORE", as color gives it.
void qqdefcolour(PlotContext* ctx, const SettingRow&) {
  // Below level 1 the colour is left as it is.
  if (ctx->level >= 1) qqdcolour(ctx, qqkeyclr(ctx, 10));
}

// clpbor (after the keyword is stored): the page or the axis system's
// window becomes the clip window.
void qqclpbor(PlotContext* ctx, const SettingRow&) {
  // Lines still waiting in the pen layer belong to the old window and have to go out before it
  // changes.
  qqflush(ctx);
  // For the page, the context fields and the device window are set to the same corners: the
  // rectangle routines in marks.cpp test the fields themselves.
  if (ctx->clip_border == 0) {
    ctx->circle_clip = 0;
    ctx->clip_x1 = 0;
    ctx->clip_y1 = 0;
    ctx->clip_x2 = ctx->page_width;
    ctx->clip_y2 = ctx->page_height;
    qqdevclip(ctx, 0, 0, ctx->page_width, ctx->page_height, 1, 0);
  } else {
    ctx->clip_border = 0;  // the axis window is taken while no kept window is in force
    qqclip(ctx, 0);
    ctx->clip_border = 2;
  }
}

// noclip: with a kept window of clpwin or clpbor in force, the window is
// switched off and on again around the flag so that it takes effect at once.
bool qqnoclip(PlotContext* ctx, const SettingRow&) {
  // Without a kept window there is nothing to switch, and no_clipping is not set here.
  if (ctx->clip_border == 0) return true;
  const std::uint8_t kind = ctx->clip_border;
  // The flag is changed between the two qqclip calls, and the kind of window is put back last, so
  // clip_border ends as it began.
  ctx->clip_border = 0;
  qqclip(ctx, 1);
  ctx->no_clipping = 1;
  qqclip(ctx, 0);
  ctx->clip_border = kind;
  return true;
}

}  // namespace vk

using namespace vk;

extern "C" void lintyp(int n) {
  PlotContext* ctx = qqgetctx(1, 3, "lintyp");
  if (!ctx || qqchkrng(ctx, n, 0, kLineStyles - 1) != 0) return;
  set_style(ctx, n);
}

namespace {

// The work is left to lintyp, so a preset passes the same checks as a direct call.
void preset(const char* name, int n) {
  qqctxany(name);
  lintyp(n);
}

}  // namespace

extern "C" void solid(void) { preset("solid", 0); }
extern "C" void dot(void) { preset("dot", 1); }
extern "C" void dash(void) { preset("dash", 2); }
extern "C" void chndsh(void) { preset("chndsh", 3); }
extern "C" void chndot(void) { preset("chndot", 4); }
extern "C" void dashm(void) { preset("dashm", 5); }
extern "C" void dotl(void) { preset("dotl", 6); }
extern "C" void dashl(void) { preset("dashl", 7); }

extern "C" void myline(const int* nray, int n) {
  PlotContext* ctx = qqctxany("myline");
  if (qqchkrng(ctx, n, 1, kDashEntries) != 0 || !nray) return;
  // Every entry is tested before anything is stored, so one bad length leaves the old pattern
  // whole. The lengths are taken as plot units, without the conversion of set_style.
  for (int i = 0; i < n; ++i) {
    if (nray[i] < 1) {
      qqwarni(ctx, 2, nray[i]);
      return;
    }
  }
  std::int32_t lengths[kDashEntries];
  std::copy(nray, nray + n, lengths);
  qqsetdash(ctx, lengths, n);
}

extern "C" void color(const char* cname) {
  PlotContext* ctx = qqgetctx(1, 3, "color");
  if (!ctx) return;
  // A null name is looked up as an empty string; a result of 0 leaves the colour unchanged.
  const int k = qqkeyidx(ctx, kColourKeys, kColourKeyCount, cname ? cname : "");
  if (k == 0) return;
  qqdcolour(ctx, qqkeyclr(ctx, k));
}

extern "C" void pagera(void) {
  PlotContext* ctx = qqgetctx(1, 3, "pagera");
  if (!ctx) return;
  const auto w = static_cast<float>(ctx->page_width), h = static_cast<float>(ctx->page_height);
  // Five points, the last equal to the first, close the border.
  qqnewpl(ctx, 0, 0);
  qqaddpt(ctx, 0, h);
  qqaddpt(ctx, w, h);
  qqaddpt(ctx, w, 0);
  qqaddpt(ctx, 0, 0);
}

extern "C" void areaf(const int* nxray, const int* nyray, int n) {
  PlotContext* ctx = qqgetctx(1, 3, "areaf");
  if (!ctx || qqchkrng(ctx, n, 1, 0) != 0 || !nxray || !nyray) return;
  // Up to 8 vertices fit on the stack; larger figures use one heap block, freed on every return.
  // Either way x takes the first n floats and y the next n.
  constexpr int kFixed = 8;
  float fixed[2 * kFixed];
  std::unique_ptr<float[]> heap;
  float* x = fixed;
  if (n > kFixed) {
    heap.reset(new (std::nothrow) float[2 * static_cast<std::size_t>(n)]);
    if (!heap) {
      qqwarnc(ctx, 53);
      return;
    }
    x = heap.get();
  }
  float* y = x + n;
  // Stays true for a single point or a figure collapsed into one, which is then drawn as a dot
  // instead of being filled.
  bool all_equal = true;
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(nxray[i]);
    y[i] = static_cast<float>(qqyflip(ctx, nyray[i]));
    all_equal = all_equal && nxray[i] == nxray[0] && nyray[i] == nyray[0];
  }
  // Decided once, so that the begin and the end of the group match.
  const bool group = qqgrpauto(ctx);
  if (group) qqgroup(ctx, kGroupBegin);
  if (all_equal) {
    if (ctx->area_outline == 1 || ctx->pattern_type != 0) {
      qqmove(ctx, x[0], y[0]);
      qqdraw(ctx, x[0], y[0]);
    }
  } else {
    // The outline has to come before the fill, because qqdfill may leave the page origin added to
    // x and y.
    if (ctx->area_outline == 1) qqpolyln(ctx, x, y, n);
    if (ctx->pattern_type != 0) qqdfill(ctx, x, y, n);
  }
  if (group) qqgroup(ctx, kGroupEnd);
}

extern "C" void noarln(void) { qqctxany("noarln")->area_outline = 0; }

extern "C" void clpwin(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqgetctx(1, 3, "clpwin");
  if (!ctx) return;
  // The smaller value is reported, which is a negative one whenever this test fails.
  if (nx < 0 || ny < 0) {
    qqwarni(ctx, 2, std::min(nx, ny));
    return;
  }
  if (nw < 1 || nh < 1) {
    qqwarni(ctx, 2, std::min(nw, nh));
    return;
  }
  const std::int32_t y = qqyflip(ctx, ny);
  // The corners are inclusive: nx = 100 and nw = 50 end at 149. The sums are 64-bit because large
  // arguments would overflow an int.
  const std::int64_t x2 = static_cast<std::int64_t>(nx) + nw - 1;
  const std::int64_t y2 = static_cast<std::int64_t>(y) + nh - 1;
  if (y < 0 || x2 > ctx->page_width || y2 > ctx->page_height) {
    qqwarni(ctx, 2, x2 > ctx->page_width ? nw : nh);
    return;
  }
  // As in qqclpbor, waiting lines are drawn under the old window first.
  qqflush(ctx);
  ctx->clip_x1 = nx;
  ctx->clip_y1 = y;
  ctx->clip_x2 = static_cast<std::int32_t>(x2);
  ctx->clip_y2 = static_cast<std::int32_t>(y2);
  qqdevclip(ctx, ctx->clip_x1, ctx->clip_y1, ctx->clip_x2, ctx->clip_y2, 0, 0);
  // 1 marks a window kept from clpwin, 2 one from clpbor, and 0 none.
  ctx->clip_border = 1;
}

// logo.cpp: the institution logo. kranpl draws the vector logo, a square
// with the letters V E L K O R cut out of it, at a page corner or at the
// position of krlpos, in any size, turned and coloured; krslogo places one
// of the prepared logo images of the installation folder's krs folder.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/system.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "pen/scanfill.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {
namespace {

// The design in a 52 x 52 grid (y down), read as one list of 76 points:
// the square (0 .. 4), the bridging point (9, 9), the corner and the bridge
// again (5 .. 7), then the six letters, each a closed path joined to the
// next through the bridging point. The top row holds V E L, the bottom row
// K O R; the stem of the K rises beside the top row. O and R run round
// their counters inside them and return to their first point. The whole
// list filled even-odd is the square with the letters cut out; points 7 ..
// 75 alone fill the letters. The V comes last and starts on the diagonal
// through (0, 0) and (9, 9), so that closing the whole list back to the
// corner adds no area.
constexpr int kLogoPoints = 76;
constexpr int kFirstLetterPoint = 7;
constexpr float kLogoGrid = 52.0f;
constexpr float kLogoDesign[kLogoPoints][2] = {
    // the square, the bridge to the letters
    {0, 0}, {52, 0}, {52, 52}, {0, 52}, {0, 0}, {9, 9}, {0, 0}, {9, 9},
    // K (8 .. 19), back to the bridging point (20)
    {9, 9}, {12, 9}, {12, 33}, {16, 28}, {19, 28}, {14, 35}, {14, 36}, {19, 43}, {16, 43}, {12, 38},
    {12, 43}, {9, 43}, {9, 9},
    // O (21 .. 26), its counter (28 .. 31), the bridge (34)
    {26, 28}, {31, 31}, {31, 40}, {26, 43}, {21, 40}, {21, 31}, {26, 28},
    {24, 32}, {28, 32}, {28, 39}, {24, 39}, {24, 32}, {26, 28}, {9, 9},
    // R (35 .. 42), its counter (44 .. 47), the bridge (50)
    {33, 28}, {41, 28}, {43, 30}, {43, 43}, {40, 43}, {36, 38}, {36, 43}, {33, 43}, {33, 28},
    {36, 31}, {40, 31}, {40, 35}, {36, 35}, {36, 31}, {33, 28}, {9, 9},
    // E (51 .. 62), the bridge (64)
    {24, 9}, {33, 9}, {33, 12}, {27, 12}, {27, 15}, {32, 15}, {32, 18}, {27, 18}, {27, 21}, {33, 21},
    {33, 24}, {24, 24}, {24, 9}, {9, 9},
    // L (65 .. 68), the bridge (70)
    {35, 9}, {35, 24}, {43, 24}, {38, 21}, {35, 9}, {9, 9},
    // V (71 .. 74), closed (75)
    {18, 18}, {14, 9}, {18, 24}, {22, 9}, {18, 18}};

// The closed outlines drawn over the fill: the six letters and the two
// counters, as (first point, number of points).
constexpr int kOutlines[8][2] = {{8, 12}, {21, 6}, {28, 4}, {35, 8}, {44, 4}, {51, 12}, {65, 4}, {71, 4}};

// One span of the logo's fill: a line through the pen layer, whatever the
// shading pattern.
void logo_span(PlotContext* ctx, const float* x, const float* y) {
  qqmove(ctx, x[0], y[0]);
  qqdraw(ctx, x[1], y[1]);
}

// Fills n points of the list even-odd with lines step apart.
void fill_points(PlotContext* ctx, const float* x, const float* y, int n, float step) {
  std::uint32_t vertex_chain[kLogoPoints + 20];
  float crossings[100];
  std::uint32_t crossing_chain[110];
  qqscnfil(ctx, n, x, y, step, kLogoPoints + 20, vertex_chain, 100, crossings, 110, crossing_chain, logo_span);
}

void set_colour(PlotContext* ctx, std::int32_t colour) {
  qqflush(ctx);
  qqdcolour(ctx, colour);
}

// Both colours of krlclr and colkrl in first .. last; each one outside is
// reported, and then neither is stored.
void store_logo_colours(PlotContext* ctx, int nbg, int nfg, int first, int last) {
  const int bad = qqchkrng(ctx, nbg, first, last) + qqchkrng(ctx, nfg, first, last);
  if (bad != 0) return;
  ctx->logo_colours[0] = nbg;
  ctx->logo_colours[1] = nfg;
  ctx->logo_colours_set = 1;
}

struct LogoImage {
  int size;
  int width[2], height[2];  // the "note" and the "text" image
};

constexpr LogoImage kLogoImages[] = {
    {100, {100, 100}, {40, 58}},  {125, {124, 124}, {52, 71}},  {150, {149, 148}, {65, 82}},
    {175, {176, 176}, {76, 96}},  {200, {200, 200}, {100, 120}}, {300, {300, 300}, {130, 170}},
};

}  // namespace

void qqlogodr(PlotContext* ctx, float x, float y, std::int32_t fg, std::int32_t bg, int size, int fill, float angle) {
  const float units = ctx->units_factor > 0.0f ? ctx->units_factor : 1.0f;
  const float step = (ctx->fine_solid_fill ? 0.4f : 2.0f) / units;
  const float s = static_cast<float>(size) / kLogoGrid;
  const float cx = x + static_cast<float>(size) / 2.0f, cy = y + static_cast<float>(size) / 2.0f;
  const double a = -static_cast<double>(angle) * 3.14159265358979 / 180.0;
  const float sin_a = static_cast<float>(std::sin(a)), cos_a = static_cast<float>(std::cos(a));
  float px[kLogoPoints], py[kLogoPoints];
  for (int i = 0; i < kLogoPoints; ++i) {
    const float u = kLogoDesign[i][0] * s + x - cx, v = kLogoDesign[i][1] * s + y - cy;
    px[i] = u * cos_a - v * sin_a + cx;
    py[i] = u * sin_a + v * cos_a + cy;
  }
  const std::int32_t before = ctx->current_colour;
  if (bg != 0) {
    set_colour(ctx, bg);
    fill_points(ctx, px, py, kLogoPoints, step);
    qqpolyln(ctx, px, py, 4);
  }
  set_colour(ctx, fg);
  if (fill == 1)
    fill_points(ctx, px + kFirstLetterPoint, py + kFirstLetterPoint, kLogoPoints - kFirstLetterPoint, step);
  for (const auto& outline : kOutlines) qqpolyln(ctx, px + outline[0], py + outline[0], outline[1]);
  set_colour(ctx, before);
}

}  // namespace vk

using namespace vk;

extern "C" {

void krlclr(int nbg, int nfg) {
  PlotContext* ctx = qqctxany("krlclr");
  store_logo_colours(ctx, nbg, nfg, 0, 255);
}

void colkrl(int nbg, int nfg) {
  PlotContext* ctx = qqctxany("colkrl");
  const int first = ctx->lowest_colour < ctx->highest_colour ? ctx->lowest_colour : ctx->highest_colour;
  const int last = ctx->lowest_colour < ctx->highest_colour ? ctx->highest_colour : ctx->lowest_colour;
  store_logo_colours(ctx, nbg, nfg, first, last);
}

void kranpl(int ncor) {
  PlotContext* ctx = qqgetctx(1, 3, "kranpl");
  if (!ctx) return;
  std::int32_t fg = 0, bg = 0;
  if (ctx->logo_colours_set == 1) {
    bg = ctx->logo_colours[0];
    fg = ctx->logo_colours[1];
  } else {
    qqlogoclr(ctx, &fg, &bg);
  }
  const int size = ctx->logo_size;
  // The pen layer adds the page shift: a corner is the page's own, a set
  // position is shifted with the plot.
  float x = 0, y = 0;
  if (ctx->logo_corner_mode == 1) {
    const int w = ctx->page_width, h = ctx->page_height;
    switch (ncor) {
      case 1: x = 0, y = static_cast<float>(h - size + 1); break;
      case 2: x = static_cast<float>(w - size + 1), y = static_cast<float>(h - size + 1); break;
      case 3: x = static_cast<float>(w - size + 1), y = 0; break;
      case 4: break;
      default: return qqwarni(ctx, 2, ncor);
    }
    x -= static_cast<float>(ctx->page_origin_x);
    y -= static_cast<float>(ctx->page_origin_y);
  } else {
    x = static_cast<float>(ctx->logo_position[0]);
    y = static_cast<float>(ctx->logo_position[1]);
  }
  qqlogodr(ctx, x, y, fg, bg, size, ctx->logo_fill, ctx->logo_angle);
}

void krslogo(int nx, int ny, int nsize, const char* cvar) {
  PlotContext* ctx = qqgetctx(1, 3, "krslogo");
  if (!ctx) return;
  const std::uint32_t caps = device_caps(ctx->device_number);
  if (!(caps & (kCapPixels | kCapPaper))) return qqwarnc(ctx, 40);
  const int kind = qqkeyidx(ctx, "NOTE+TEXT", 2, cvar);
  if (kind == 0) return;
  char folder[257];
  if (qqinspath(ctx, folder, sizeof folder) != 0) return qqwarnc(ctx, 36);
  const LogoImage* image = nullptr;
  for (const LogoImage& candidate : kLogoImages)
    if (candidate.size == nsize) image = &candidate;
  if (!image) return qqwarn(ctx, 152, "Bad size for KRS logo");
  const int factor = (caps & kCapPaper) ? 3 : 1;
  char path[300];
  const int n = std::snprintf(path, sizeof path, "%s/krs/logo%d%s.gif", folder, nsize, kind == 2 ? "t" : "");
  if (n < 0 || n >= static_cast<int>(sizeof path)) return qqwarnc(ctx, 36);
  const std::int32_t frame_kept = ctx->frame_thickness;
  ctx->frame_thickness = 0;
  filbox(nx, ny, image->width[kind - 1] * factor, image->height[kind - 1] * factor);
  incfil(path);
  ctx->frame_thickness = frame_kept;
}

}  // extern "C"

namespace vk {

void qqlogopos_post(PlotContext* ctx, const SettingRow&) { ctx->logo_corner_mode = 0; }

}  // namespace vk

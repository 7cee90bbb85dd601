// settings_chart.cpp: the legend, bar and pie settings that do not fit a row
// shape, and the starting values of a legend.
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "plot2d/chart.h"
#include "pen/linestyle.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr float kLegendSizes[6] = {4.0f, 0.5f, 1.0f, 0.8f, 2.0f, 1.0f};

// The prologue of the legend settings that need a begun legend.
PlotContext* legend_ctx(const char* name) {
  PlotContext* ctx = qqctxany(name);
  if (ctx->legend_begun != 1) {
    qqwarnc(ctx, 15);
    return nullptr;
  }
  return ctx;
}

// Copies at most n characters of text into a field of n + 1.
void copy_text(char* field, const char* text, int n) {
  if (!text) text = "";
  qqstrcpy(field, text, n);
}

}  // namespace

void qqlegstart(PlotContext* ctx) {
  ctx->legend_begun = 1;
  std::memcpy(ctx->legend_sizes, kLegendSizes, sizeof kLegendSizes);
  ctx->legend_auto_pos = 1;
  ctx->legend_table_size = 3;
  ctx->legend_table_order = 0;
  copy_text(ctx->legend_title, "Legende", 80);
  ctx->legend_line_set = 0;
  // The attributes recorded from the curves stay; only the lines that
  // legpat defined are forgotten.
  for (LegendLine& l : ctx->legend_lines) l.set = 0;
  ctx->legend_max_width = ctx->legend_max_height = 0;
  ctx->legend_block_width = 0;
  ctx->legend_title_wider = 0;
}

bool qqlegbegun_pre(PlotContext* ctx, const SettingRow&) {
  if (ctx->legend_begun == 1) return true;
  qqwarnc(ctx, 15);
  return false;
}

// legtyp decides the layout that legini prepares: after legini it is late.
bool qqlegtyp_pre(PlotContext* ctx, const SettingRow&) {
  if (ctx->legend_begun != 1) return true;
  qqwarn(ctx, 182, "legtyp must be called before legini");
  return false;
}

}  // namespace vk

using namespace vk;

extern "C" {

void legopt(float xf1, float xf2, float xf3) {
  PlotContext* ctx = legend_ctx("legopt");
  if (!ctx) return;
  if (!(xf1 >= 0.0f) || !(xf2 > 0.0f) || !(xf3 > 0.0f)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->legend_sizes[0] = xf1;
  ctx->legend_sizes[1] = xf2;
  ctx->legend_sizes[2] = xf3;
}

void legval(float x, const char* copt) {
  PlotContext* ctx = legend_ctx("legval");
  if (!ctx) return;
  const int i = qqkeyidx(ctx, "PATT+MARG+LINE+SYMB+HSPA+DIST", 6, copt);
  if (i == 0) return;
  ctx->legend_sizes[i - 1] = x;
}

void legpos(int nx, int ny) {
  PlotContext* ctx = legend_ctx("legpos");
  if (!ctx) return;
  ctx->legend_pos[0] = nx;
  ctx->legend_pos[1] = qqyflip(ctx, ny);
  ctx->legend_auto_pos = 0;
}

void legsel(const int* nray, int n) {
  PlotContext* ctx = qqctxany("legsel");
  if (qqchkrng(ctx, n, -1, kLegendSelection) != 0) return;
  if (n > 0 && !nray) return;
  for (int i = 0; i < n; ++i)
    if (qqchkrng(ctx, nray[i], 1, 0) != 0) return;
  ctx->legend_selection_count = n;
  for (int i = 0; i < n; ++i) ctx->legend_selection[i] = nray[i];
}

void legtbl(int n, const char* copt) {
  PlotContext* ctx = legend_ctx("legtbl");
  if (!ctx || qqchkrng(ctx, n, 1, 0) != 0) return;
  const int i = qqkeyidx(ctx, "VERT+HORI", 2, copt);
  if (i == 0) return;
  ctx->legend_table_size = n;
  ctx->legend_table_order = i - 1;
}

void legpat(int ityp, int ithk, int isym, int iclr, int ipat, int ilin) {
  PlotContext* ctx = legend_ctx("legpat");
  if (!ctx) return;
  bool bad = qqchkrng(ctx, ilin, 1, kLegendLines) != 0;
  bad = qqchkrng(ctx, ityp, -1, kLineStyles - 1) != 0 || bad;
  bad = qqchkrng(ctx, isym, -1, 23) != 0 || bad;
  bad = qqchkrng(ctx, ithk, 1, 0) != 0 || bad;
  bad = qqchkrng(ctx, iclr, -1, -2) != 0 || bad;
  if (bad) return;
  ctx->legend_line_set = 1;
  LegendLine& l = ctx->legend_lines[ilin - 1];
  l.set = 1;
  l.style = ityp;
  if (ityp >= 0) {
    // The pattern that lintyp would give, taken without touching the pen.
    const StylePattern& p = kStylePatterns[ityp];
    const float units = ctx->units_factor > 0 ? ctx->units_factor : 1.0f;
    l.dash_count = p.count;
    for (int i = 0; i < p.count; ++i) {
      const auto v = static_cast<std::int32_t>(static_cast<float>(p.lengths[i]) / units + 0.5f);
      l.dash_lengths[i] = v < 1 ? 1 : v;
    }
    l.colour_count = ctx->line_colour_count;
    for (int i = 0; i < kDashEntries; ++i) l.colour_seq[i] = ctx->line_colour_seq[i];
  }
  l.symbol = isym;
  l.thick_flag = 1;
  l.thickness = ithk;
  l.colour = iclr == -1 ? ctx->current_colour : iclr;
  l.marker_colour = ctx->marker_colour;
  l.pattern = ipat;
}

void bargrp(int n, float xgap) {
  PlotContext* ctx = qqctxany("bargrp");
  if (qqchkrng(ctx, n, 1, 30) != 0) return;
  ctx->bar_group_count = n;
  ctx->bar_group_gap = xgap;
}

void bartyp(const char* ctyp) {
  PlotContext* ctx = qqctxany("bartyp");
  const int i = qqkeyidx(ctx, "VERT+HORI+3DVE+3DHO+TICK+CAND", 6, ctyp);
  if (i == 0) return;
  if (i <= 4)
    ctx->bar_kind = i - 1;
  else
    ctx->fin_bar_kind = i - 5;
}

void barpos(const char* copt) {
  PlotContext* ctx = qqctxany("barpos");
  const int i = qqkeyidx(ctx, "NONE+TICK+AXIS+BOTH", 4, copt);
  if (i == 0) return;
  ctx->bar_on_ticks = (i == 2 || i == 4) ? 1 : 0;
  ctx->bar_on_axis = (i == 3 || i == 4) ? 1 : 0;
}

// Checked in order: the first bad colour ends the call.
void barclr(int ic1, int ic2, int ic3) {
  PlotContext* ctx = qqctxany("barclr");
  const int c[3] = {ic1, ic2, ic3};
  for (int v : c)
    if (qqchkrng(ctx, v, -1, -2) != 0) return;
  for (int i = 0; i < 3; ++i) ctx->bar_colours[i] = c[i];
}

void baropt(float xf1, float xf2) {
  PlotContext* ctx = qqctxany("baropt");
  ctx->bar_option1 = xf1;
  ctx->bar_option2 = xf2;
}

// Each pair is checked and stored by itself; a failing pair is skipped and
// then the count is left as it was.
void pieclr(const int* nc1, const int* nc2, int n) {
  PlotContext* ctx = qqctxany("pieclr");
  if (qqchkrng(ctx, n, 0, kPieColourPairs) != 0) return;
  if (n > 0 && (!nc1 || !nc2)) return;
  bool failed = false;
  for (int i = 0; i < n; ++i) {
    if (qqchkrng(ctx, nc1[i], -1, -2) != 0 || qqchkrng(ctx, nc2[i], -1, -2) != 0) {
      failed = true;
      continue;
    }
    ctx->pie_colours[i][0] = nc1[i];
    ctx->pie_colours[i][1] = nc2[i];
  }
  if (failed) return;
  ctx->pie_colour_count = n;
  for (int i = n; i < kPieColourPairs; ++i) ctx->pie_colours[i][0] = ctx->pie_colours[i][1] = -1;
}

void pielab(const char* cstr, const char* copt) {
  PlotContext* ctx = qqctxany("pielab");
  const int i = qqkeyidx(ctx, "LEFT+RIGH", 2, copt);
  if (i == 0) return;
  copy_text(i == 1 ? ctx->pie_left_text : ctx->pie_right_text, cstr, 20);
}

// The angle and the height are checked and stored each by itself.
void pieopt(float xf, float xang) {
  PlotContext* ctx = qqctxany("pieopt");
  if (xang > 0.0f && xang <= 90.0f)
    ctx->pie_angle = xang;
  else
    qqwarnc(ctx, 2);
  if (xf > 0.0f)
    ctx->pie_height = xf;
  else
    qqwarnc(ctx, 2);
}

void pievec(int ivec, const char* copt) {
  PlotContext* ctx = qqctxany("pievec");
  if (qqchkrng(ctx, ivec, 0, 9999) == 0) ctx->pie_label_arrow = ivec;
  const int i = qqkeyidx(ctx, "BROK+STRA+NONE", 3, copt);
  if (i != 0) ctx->pie_connector = i - 1;
}

}  // extern "C"

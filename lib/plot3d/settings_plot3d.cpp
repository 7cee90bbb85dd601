// settings_plot3d.cpp: the 3-D, surface and colour-plot settings that do not
// fit a row shape, and the hooks of their rows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {
namespace {

// shdmod: each key with its own keywords and the fields they go to.
struct ShadeKey {
  // Pointers to members let one table row name the context field it sets, so shdmod needs no
  // branch per key. The count must match the keywords in modes, and second stays null for keys
  // that set a single field.
  const char* key;
  const char* modes;
  int count;
  std::int32_t PlotContext::*field;
  std::int32_t PlotContext::*second;  // CURV: the keywords from split_at on
  int split_at;
};

// The rows must keep the order of kShadeKeyList, because shdmod uses the position found there as
// the index here. Keyword order matters too, since the position becomes the stored value.
const ShadeKey kShadeKeys[] = {
    {"SURF", "FLAT+SMOO", 2, &PlotContext::surface_shading, nullptr, 0},
    {"CONT", "CELL+POLY", 2, &PlotContext::contour_shading, nullptr, 0},
    {"CURV", "RECT+SYMB+PIXE+2D  +3D  ", 5, &PlotContext::colour_plot_points, &PlotContext::colour_curve_dim, 4},
    {"CELL", "BOTH+UPPE+LOWE+NONE", 4, &PlotContext::cell_edge_mode, nullptr, 0},
    {"COLO", "LOWE+MIDD+UPPE", 3, &PlotContext::cell_colour_from, nullptr, 0},
    {"CULL", "OFF +ON  +FRON", 3, &PlotContext::backface_culling, nullptr, 0},
    {"SYMB", "2D  +3D  ", 2, &PlotContext::symbol_dim, nullptr, 0},
    {"ZSCA", "ON  +OFF ", 2, &PlotContext::z_scale_off, nullptr, 0},
};
constexpr char kShadeKeyList[] = "SURF+CONT+CURV+CELL+COLO+CULL+SYMB+ZSCA";

}  // namespace

void qqautres3d_post(PlotContext* ctx, const SettingRow&) { ctx->cell3d_mode = 2; }
void qqhsym3d_post(PlotContext* ctx, const SettingRow&) { ctx->cell3d_mode = 0; }

// The rectangle size of setres: one unit of 0.1 mm in plot units, at least 1.
void qqdefcells(PlotContext* ctx, const SettingRow&) {
  // A factor of zero or below counts as 1, which avoids the division by zero.
  const float u = ctx->units_factor > 0 ? ctx->units_factor : 1.0f;
  // Adding 0.5 before the cut rounds to the nearest integer: a factor of 0.3 gives 3.83 and so 3.
  // A factor of 4 gives 0, which the next line raises to 1.
  const auto v = static_cast<std::int32_t>(1.0f / u + 0.5f);
  ctx->cell_size[0] = ctx->cell_size[1] = std::max(v, 1);
}

// reset "COLR": the colour range from one above the lowest to one below the
// highest entry of the colour table's range.
void qqdefcolran(PlotContext* ctx, const SettingRow&) {
  // The two limits may be stored in either order. A range of 0 to 255 gives 1 to 254.
  const std::int32_t lo = std::min(ctx->lowest_colour, ctx->highest_colour);
  const std::int32_t hi = std::max(ctx->lowest_colour, ctx->highest_colour);
  ctx->colour_range_first = lo + 1;
  ctx->colour_range_last = hi - 1;
}

}  // namespace vk

using namespace vk;

extern "C" {

void axis3d(float x3axis, float y3axis, float z3axis) {
  PlotContext* ctx = qqctxany("axis3d");
  // The negated comparisons also refuse NaN, and all three lengths are checked before the first is
  // stored, so a refused call leaves the old box whole.
  if (!(x3axis > 0.0f) || !(y3axis > 0.0f) || !(z3axis > 0.0f)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->box3d_size[0] = x3axis;
  ctx->box3d_size[1] = y3axis;
  ctx->box3d_size[2] = z3axis;
}

void autres(int ixdim, int iydim) {
  PlotContext* ctx = qqgetctx(1, 3, "autres");
  if (!ctx) return;
  // This pair is taken before the range check, which would refuse a zero; a single zero still ends
  // in the warning.
  if (ixdim == 0 && iydim == 0) {
    ctx->cell_size_mode = 2;
    return;
  }
  // |n| from 2 to 10000; the warning names the argument as given.
  for (const int n : {ixdim, iydim}) {
    if (n < -10000 || (n > -2 && n < 2) || n > 10000) {
      qqwarni(ctx, 2, n);
      return;
    }
  }
  const std::int32_t ax = std::abs(ixdim), ay = std::abs(iydim);
  // The signs choose the mode and the absolute values become the counts: (20, -30) gives mode 5
  // with 20 by 30 cells.
  if (ixdim > 0 && iydim > 0)
    ctx->cell_size_mode = 1;
  else if (ixdim < 0 && iydim < 0)
    ctx->cell_size_mode = 3;
  else if (ixdim < 0)
    ctx->cell_size_mode = 4;
  else
    ctx->cell_size_mode = 5;
  ctx->cell_count[0] = ax;
  ctx->cell_count[1] = ay;
  // The size depends on the axis lengths, so it is computed at once only from level 2 on; below
  // that just the mode and counts are kept.
  if (ctx->level >= 2)
    qqcellsz(ctx, &ctx->cell_size[0], &ctx->cell_size[1], ax, ay, ctx->axis_length[0], ctx->axis_length[1]);
}

void setres(int npb, int nph) {
  PlotContext* ctx = qqctxany("setres");
  // Each argument stands alone: a negative one warns and keeps its old value, while the other is
  // still stored. The mode becomes 0 either way.
  if (npb < 0)
    qqwarni(ctx, 1, npb);
  else
    ctx->cell_size[0] = npb;
  if (nph < 0)
    qqwarni(ctx, 1, nph);
  else
    ctx->cell_size[1] = nph;
  ctx->cell_size_mode = 0;
}

void setres3d(float xl, float yl, float zl) {
  PlotContext* ctx = qqctxany("setres3d");
  const float v[3] = {xl, yl, zl};
  for (int i = 0; i < 3; ++i) {
    // The lower bound keeps out zero, negative and NaN sizes. A refused size keeps its old value,
    // yet the mode is still switched.
    if (v[i] >= 1e-35f)
      ctx->cell3d_size[i] = v[i];
    else
      qqwarnc(ctx, 2);
  }
  ctx->cell3d_mode = 1;
}

void colran(int nca, int nce) {
  PlotContext* ctx = qqctxany("colran");
  if (qqchkrng(ctx, nca, 0, 255) != 0 || qqchkrng(ctx, nce, 0, 255) != 0) return;
  ctx->colour_range_first = nca;
  ctx->colour_range_last = nce;
}

void zscale(float zmin, float zmax) {
  PlotContext* ctx = qqctxany("zscale");
  // Only equal ends are refused; a falling range such as 10 to 0 is accepted and stored in that
  // order.
  if (!(zmin != zmax)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->z_scale[0] = zmin;
  ctx->z_scale[1] = zmax;
  ctx->z_scale_set = 1;
}

void mshclr(int nclr) {
  PlotContext* ctx = qqctxany("mshclr");
  if (qqchkrng(ctx, nclr, -1, -2) != 0) return;
  // The face mode in force at the time of the call picks the side, and BOTH writes both fields.
  if (ctx->face_mode == 0 || ctx->face_mode == 2) ctx->mesh_colour = nclr;
  if (ctx->face_mode == 1 || ctx->face_mode == 2) ctx->mesh_colour2 = nclr;
}

void mshcrv(int n) {
  PlotContext* ctx = qqctxany("mshcrv");
  // Any n below 4, negative values included, is stored as 0.
  ctx->mesh_curve_limit = n >= 4 ? n : 0;
}

void mdfmat(int nx, int ny, float weight) {
  PlotContext* ctx = qqctxany("mdfmat");
  // Checking the smaller of the two covers both. In getmat they are the reach of a point in grid
  // steps along x and y, and weight is the power of the distance in 1 / d^p.
  if (qqchkrng(ctx, std::min(nx, ny), 1, 0) != 0) return;
  if (!(weight > 0.0f)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->mesh_grid[0] = nx;
  ctx->mesh_grid[1] = ny;
  ctx->mesh_grid_width = weight;
}

void sursze(float xa, float xe, float ya, float ye) {
  PlotContext* ctx = qqctxany("sursze");
  // Equal ends would give a grid step of zero, by which getmat divides. Reversed ends are allowed.
  if (!(xa != xe) || !(ya != ye)) {
    qqwarnc(ctx, 10);
    return;
  }
  ctx->surface_size[0] = xa;
  ctx->surface_size[1] = xe;
  ctx->surface_size[2] = ya;
  ctx->surface_size[3] = ye;
  ctx->surface_size_set = 1;
}

void shdmod(const char* cmode, const char* ckey) {
  PlotContext* ctx = qqctxany("shdmod");
  // Positions count from 1 and 0 means no match, hence the k - 1 below.
  const int k = qqkeyidx(ctx, kShadeKeyList, 8, ckey);
  if (k == 0) return;
  const ShadeKey& s = kShadeKeys[k - 1];
  const int i = qqkeyidx(ctx, s.modes, s.count, cmode);
  if (i == 0) return;
  // For CURV, "3D" is keyword 5 and stores 5 - 4 = 1 in the second field, while "PIXE" is keyword
  // 3 and stores 2 in the first. Each call sets one of the two and leaves the other alone.
  if (s.second && i >= s.split_at)
    ctx->*s.second = i - s.split_at;
  else
    ctx->*s.field = i - 1;
}

}  // extern "C"

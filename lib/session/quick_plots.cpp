// quick_plots.cpp: whole plots in one call for a first look at data: a
// curve, curves added one by one, a scatter plot, a bar graph, a pie chart,
// a matrix as coloured cells, the contour lines of a matrix and a matrix as
// a surface. Each is a fixed sequence of public routines, as a user program
// would write it; qplscl fixes axis ranges for the quick plots that follow.
// They open and end plots, so they live beside velini and velfin.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr int kMaxQuickBars = 100;
constexpr std::int32_t kSolidPattern = 16;

// Chooses the screen when no device was chosen; the plot is not opened.
void choose_device(PlotContext* ctx) {
  if (ctx->level == 0 && ctx->device_number == 0) metafl("cons");
}

// The border around the page and the device's own font, after opening the
// plot when none is open.
void open_quick_plot(PlotContext* ctx) {
  choose_device(ctx);
  if (ctx->level == 0) velini();
  pagera();
  hwfont();
}

// The four values of one axis for graf: the fixed range, or zeros with the
// data range recorded for the automatic scaling.
void axis_values(PlotContext* ctx, int axis, const float* values, int n, float out[4]) {
  const QuickPlotScaling& q = ctx->quick_plot_scaling;
  if (q.range_given[axis] == 1) {
    out[0] = q.range_start[axis];
    out[1] = q.range_end[axis];
    out[2] = q.range_origin[axis];
    out[3] = q.range_step[axis];
    return;
  }
  static const char* const kAxisNames[] = {"x", "y", "z"};
  setscl(values, n, kAxisNames[axis]);
  std::fill(out, out + 4, 0.0f);
}

// The axis system of a curve plot, scaled from the points.
void curve_axes(PlotContext* ctx, const float* xray, const float* yray, int n) {
  float x[4], y[4];
  axis_values(ctx, 0, xray, n, x);
  axis_values(ctx, 1, yray, n, y);
  graf(x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3]);
}

// The axis values of a quick plot of a matrix: x 1..nx, y 1..ny, z over the
// matrix, after the quick plot is opened; false after warning 2 for a matrix
// that is empty or has more than 2^31 - 1 values.
bool matrix_axes(PlotContext* ctx, const float* zmat, int nx, int ny, float xa[4], float ya[4], float za[4]) {
  const std::int64_t count = static_cast<std::int64_t>(nx) * ny;
  if (nx < 1 || ny < 1 || !zmat || count > INT32_MAX) {
    qqwarni(ctx, 2, std::min(nx, ny));
    return false;
  }
  open_quick_plot(ctx);
  const float xrange[2] = {1, static_cast<float>(nx)};
  const float yrange[2] = {1, static_cast<float>(ny)};
  axis_values(ctx, 0, xrange, 2, xa);
  axis_values(ctx, 1, yrange, 2, ya);
  axis_values(ctx, 2, zmat, static_cast<int>(count), za);
  return true;
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

void qplot(const float* xray, const float* yray, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "qplot");
  if (!ctx) return;
  open_quick_plot(ctx);
  curve_axes(ctx, xray, yray, n);
  curve(xray, yray, n);
  title();
  velfin();
}

void qplsca(const float* xray, const float* yray, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "qplsca");
  if (!ctx) return;
  open_quick_plot(ctx);
  incmrk(-1);
  curve_axes(ctx, xray, yray, n);
  curve(xray, yray, n);
  title();
  velfin();
}

void qplcrv(const float* xray, const float* yray, int n, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "qplcrv");
  if (!ctx) return;
  const int key = qqkeyidx(ctx, "FIRS+NEXT+LAST", 3, copt);
  if (key == 0) return;
  if (key == 1) {
    open_quick_plot(ctx);
    curve_axes(ctx, xray, yray, n);
    curve(xray, yray, n);
    title();
    sendbf();
    return;
  }
  if (ctx->level < 2) {
    qqwarni(ctx, 3, ctx->level);
    return;
  }
  curve(xray, yray, n);
  if (key == 2) {
    sendbf();
  } else {
    velfin();
  }
}

void qplbar(const float* yray, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "qplbar");
  if (!ctx || !arrays_given(ctx, {yray})) return;
  choose_device(ctx);
  if (n > kMaxQuickBars) {
    qqwarn(ctx, 112, "Too many points");
    n = kMaxQuickBars;
  }
  float x[kMaxQuickBars], y1[kMaxQuickBars], y2[kMaxQuickBars];
  float ymax = 0;
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(i + 1);
    y1[i] = 0;
    y2[i] = yray[i];
    ymax = std::max(ymax, yray[i]);
  }
  if (ctx->level == 0) velini();
  pagera();
  hwfont();
  const float xrange[2] = {0.5f, static_cast<float>(n) + 0.5f};
  const float yrange[2] = {0, 1.5f * ymax};
  float xa[4], ya[4];
  axis_values(ctx, 0, xrange, 2, xa);
  axis_values(ctx, 1, yrange, 2, ya);
  graf(xa[0], xa[1], xa[2], xa[3], ya[0], ya[1], ya[2], ya[3]);
  qqshdpat(ctx, kSolidPattern);
  labpos("outside", "bars");
  labels("second", "bars");
  bars(x, y1, y2, n);
  color("fore");
  title();
  velfin();
}

void qplpie(const float* xray, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "qplpie");
  if (!ctx) return;
  open_quick_plot(ctx);
  chnpie("both");
  for (int i = 1; i <= 30; ++i) patcyc(i, kSolidPattern);
  // The filled segments first, then the same pie over them in the
  // foreground colour, unfilled, with the values outside.
  labels("none", "pie");
  piegrf(" ", 0, xray, n);
  endgrf();
  qqshdpat(ctx, 0);
  color("fore");
  chnpie("none");
  labels("data", "pie");
  labpos("external", "pie");
  piegrf(" ", 0, xray, n);
  title();
  velfin();
}

void qplcon(const float* zmat, int nx, int ny, int nlev) {
  PlotContext* ctx = qqgetctx(0, 3, "qplcon");
  if (!ctx) return;
  choose_device(ctx);
  if (nlev < 1) {
    qqwarn(ctx, 113, "Bad number of levels");
    nlev = 8;
  }
  if (nx < 1 || ny < 1 || !zmat) return qqwarni(ctx, 2, std::min(nx, ny));
  const std::size_t count = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  const auto [lo, hi] = std::minmax_element(zmat, zmat + count);
  const float zmin = *lo, zmax = *hi;
  const float step = nlev > 1 ? (zmax - zmin) / static_cast<float>(nlev - 1) : 0.0f;
  if (ctx->level == 0) velini();
  pagera();
  hwfont();
  const float xrange[2] = {1, static_cast<float>(nx)};
  const float yrange[2] = {1, static_cast<float>(ny)};
  float xa[4], ya[4];
  axis_values(ctx, 0, xrange, 2, xa);
  axis_values(ctx, 1, yrange, 2, ya);
  labels("float", "contour");
  graf(xa[0], xa[1], xa[2], xa[3], ya[0], ya[1], ya[2], ya[3]);
  const float u = ctx->units_factor > 0 ? ctx->units_factor : 1.0f;
  height(static_cast<int>(25 / u + 0.5f));
  for (int i = 0; i < nlev; ++i) conmat(zmat, nx, ny, zmin + static_cast<float>(i) * step);
  height(static_cast<int>(36 / u + 0.5f));
  title();
  velfin();
}

void qplclr(const float* zmat, int nx, int ny) {
  PlotContext* ctx = qqgetctx(0, 3, "qplclr");
  float xa[4], ya[4], za[4];
  if (!ctx || !matrix_axes(ctx, zmat, nx, ny, xa, ya, za)) return;
  autres(nx, ny);
  graf3(xa[0], xa[1], xa[2], xa[3], ya[0], ya[1], ya[2], ya[3], za[0], za[1], za[2], za[3]);
  crvmat(zmat, nx, ny, 1, 1);
  title();
  velfin();
}

void qplsur(const float* zmat, int nx, int ny) {
  PlotContext* ctx = qqgetctx(0, 3, "qplsur");
  float xa[4], ya[4], za[4];
  if (!ctx || !matrix_axes(ctx, zmat, nx, ny, xa, ya, za)) return;
  graf3d(xa[0], xa[1], xa[2], xa[3], ya[0], ya[1], ya[2], ya[3], za[0], za[1], za[2], za[3]);
  surmat(zmat, nx, ny, 1, 1);
  title();
  velfin();
}

void qplscl(float a, float e, float or_, float step, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "qplscl");
  if (!ctx) return;
  char key[4] = {};
  for (int i = 0; i < 3 && copt && copt[i]; ++i) key[i] = qqupper(copt[i]);
  QuickPlotScaling& q = ctx->quick_plot_scaling;
  if (key[1] == 'R' && key[2] == 'E' && (key[0] == 'X' || key[0] == 'Y' || key[0] == 'Z')) {
    q.range_given[key[0] - 'X'] = 0;
    return;
  }
  if (std::strcmp(key, "RES") == 0) {
    std::fill(q.range_given, q.range_given + 3, 0);
    return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::memchr(key, 'X' + axis, 3)) continue;
    q.range_given[axis] = 1;
    q.range_start[axis] = a;
    q.range_end[axis] = e;
    q.range_origin[axis] = or_;
    q.range_step[axis] = step;
  }
}

}  // extern "C"

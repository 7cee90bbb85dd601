// colour_plots.cpp: colour plots in the colour-bar axis system of graf3. A
// third value z becomes the colour of points (curve3 and its kin), of the
// cells of a matrix (crvmat), of triangles and quadrilaterals (crvtri,
// crvqdr: one colour each, or colour values interpolated over each pixel);
// triflc and trifll draw triangles in plot coordinates; colray and nzposn
// convert values to colours; zaxis and zaxlg draw colour bars on their own.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/depth.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "plot3d/hidden_surface.h"
#include "plot3d/plot3d.h"
#include "raster/colour.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr std::int32_t kSolidPattern = 16;
// The sub-cells of crvmat along one axis, (n - 1) x per-cell count, are held
// to this many: more than any page has pixels along an axis.
constexpr std::int64_t kMaxSubCells = 20000;

enum PointShape { kRectangles = 0, kSymbols = 1 };
enum MeshMode { kMeshOff = 0, kMeshOn = 1, kMeshOnly = 2, kMeshLine = 3 };

// The prologue of the routines that draw in the axis system of graf3.
PlotContext* colour_system(const char* name) {
  PlotContext* ctx = qqgetctx(3, 3, name);
  if (!ctx) return nullptr;
  if (ctx->axis_system_type == 3) {
    qqwarnc(ctx, 35);
    return nullptr;
  }
  return ctx;
}

bool mesh_drawn(const PlotContext* ctx) {
  return ctx->mesh_mode == kMeshOn || ctx->mesh_mode == kMeshOnly || ctx->mesh_mode == kMeshLine;
}

// One coordinate of the coloured points: an array, or one value for all.
struct Coordinate {
  const float* values;
  float one;
  float at(int i) const { return values ? values[i] : one; }
};

// One value as a symbol in its colour (NaN values under nancrv are left
// out), or as a point rectangle of the current size.
void colour_point(PlotContext* ctx, float x, float y, float z) {
  if (ctx->colour_plot_points == kSymbols) {
    if (qqisnan(ctx, x) || qqisnan(ctx, y) || qqisnan(ctx, z)) return;
    qqdcolour(ctx, qqzcolor(ctx, z));
    float px, py;
    qqu2plot(ctx, x, y, &px, &py);
    qqdcirc(ctx, ctx->marker_symbol, qqsatrnd(px), qqsatrnd(py));
    return;
  }
  qqclrpnt(ctx, x, y, z, ctx->cell_size[0], ctx->cell_size[1]);
}

void colour_points(PlotContext* ctx, Coordinate x, Coordinate y, const float* z, int n) {
  if (n < 1 || !z) return;
  const std::int32_t kept = ctx->current_colour;
  qqclip(ctx, 0);
  for (int i = 0; i < n; ++i) colour_point(ctx, x.at(i), y.at(i), z[i]);
  qqflush(ctx);
  qqclip(ctx, 1);
  qqdcolour(ctx, kept);
}

// ---- crvmat ----

// The x and y scaling that crvmat may change for the call.
struct KeptScaling {
  float user_range[4];
  std::int32_t axis_log[2];
  explicit KeptScaling(const PlotContext* ctx) {
    std::copy(ctx->user_range, ctx->user_range + 4, user_range);
    axis_log[0] = ctx->axis_log[0];
    axis_log[1] = ctx->axis_log[1];
  }
  void restore(PlotContext* ctx) const {
    std::copy(user_range, user_range + 4, ctx->user_range);
    ctx->axis_log[0] = axis_log[0];
    ctx->axis_log[1] = axis_log[1];
  }
};

// Treats axis 0 (x) or 1 (y) as linear in its axis units (the exponents of a
// logarithmic axis) for the call.
void linear_in_axis_units(PlotContext* ctx, int axis) {
  const float a = axis == 0 ? ctx->x_start : ctx->y_start;
  const float e = axis == 0 ? ctx->x_end : ctx->y_end;
  ctx->user_range[2 * axis] = std::min(a, e);
  ctx->user_range[2 * axis + 1] = std::max(a, e);
  ctx->axis_log[axis] = 0;
}

// The grid of one axis: start and step of n points over the sursze range or
// the axis range, powers of ten on an axis still logarithmic.
void grid_of(const PlotContext* ctx, int axis, int n, double* start, double* step) {
  double a, e;
  if (ctx->surface_size_set) {
    a = ctx->surface_size[2 * axis];
    e = ctx->surface_size[2 * axis + 1];
  } else {
    a = axis == 0 ? ctx->x_start : ctx->y_start;
    e = axis == 0 ? ctx->x_end : ctx->y_end;
  }
  if (ctx->axis_log[axis] == 1) {
    a = std::pow(10.0, a);
    e = std::pow(10.0, e);
  }
  *start = a;
  *step = (e - a) / (n - 1);
}

// The length in plot units that the cells of one axis cover: the axis, or
// the sursze range on it.
int cell_extent(const PlotContext* ctx, int axis) {
  if (!ctx->surface_size_set) return ctx->axis_length[axis];
  const double factor = axis == 0 ? ctx->x_factor : ctx->y_factor;
  const double d = std::fabs(static_cast<double>(ctx->surface_size[2 * axis + 1]) - ctx->surface_size[2 * axis]);
  return qqsatint(d * factor + 1.5);
}

struct Matrix {
  const float* z;
  int nx, ny;
  float at(int i, int j) const { return z[static_cast<std::size_t>(i) * ny + j]; }
};

// Cells of the matrix as rectangles between sub-grid points (cell mode 2)
// or as point rectangles of w x h at the sub-grid points, then at the points
// of the last grid row and column.
void matrix_cells(PlotContext* ctx, const Matrix& m, int ixpts, int iypts, double x0, double dx, double y0, double dy,
                  int w, int h) {
  const bool exact = ctx->cell_size_mode == 2;
  const double sx = dx / ixpts, sy = dy / iypts;
  for (int i = 0; i + 1 < m.nx; ++i) {
    for (int k = 0; k < ixpts; ++k) {
      const double x = x0 + i * dx + k * sx, u = static_cast<double>(k) / ixpts;
      for (int j = 0; j + 1 < m.ny; ++j) {
        const double z00 = m.at(i, j), z10 = m.at(i + 1, j), z01 = m.at(i, j + 1), z11 = m.at(i + 1, j + 1);
        for (int l = 0; l < iypts; ++l) {
          const double y = y0 + j * dy + l * sy, v = static_cast<double>(l) / iypts;
          const auto z = static_cast<float>((1 - u) * (1 - v) * z00 + u * (1 - v) * z10 + (1 - u) * v * z01 +
                                            u * v * z11);
          if (exact)
            qqclrrec(ctx, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + sx),
                     static_cast<float>(y + sy), z);
          else
            qqclrpnt(ctx, static_cast<float>(x), static_cast<float>(y), z, w, h);
        }
      }
      if (exact) continue;
      const int last = m.ny - 1;
      const auto z = static_cast<float>((1 - u) * m.at(i, last) + u * m.at(i + 1, last));
      qqclrpnt(ctx, static_cast<float>(x), static_cast<float>(y0 + last * dy), z, w, h);
    }
  }
  if (exact) return;
  const int last = m.nx - 1;
  const auto xl = static_cast<float>(x0 + last * dx);
  for (int j = 0; j + 1 < m.ny; ++j) {
    for (int l = 0; l < iypts; ++l) {
      const double v = static_cast<double>(l) / iypts;
      const auto z = static_cast<float>((1 - v) * m.at(last, j) + v * m.at(last, j + 1));
      qqclrpnt(ctx, xl, static_cast<float>(y0 + j * dy + l * sy), z, w, h);
    }
  }
  qqclrpnt(ctx, xl, static_cast<float>(y0 + (m.ny - 1) * dy), m.at(last, m.ny - 1), w, h);
}

// The mesh lines of one direction: for each of the n lines (constant x, or
// constant y, a0 + i da) the points b0 + j db, j < m, along the other axis.
// With point rectangles every line is shifted to the rectangles' edges,
// reaches one rectangle beyond its last point, and one more line closes the
// far side.
void mesh_lines(PlotContext* ctx, bool constant_x, int n, double a0, double da, int m, double b0, double db, bool shift,
                int w, int h) {
  const float sx = shift ? -static_cast<float>(w / 2) : 0.0f, sy = shift ? static_cast<float>(h / 2) : 0.0f;
  auto plot_of = [&](double a, double b, float* px, float* py) {
    const double x = constant_x ? a : b, y = constant_x ? b : a;
    qqpos2pt(ctx, static_cast<float>(x), static_cast<float>(y), px, py);
    *px += sx;
    *py += sy;
  };
  // The direction of the rectangles' far side, in plot units: towards the
  // last point of a line, and towards the last line.
  auto beyond = [&](double from_a, double from_b, double to_a, double to_b, float* ox, float* oy) {
    float fx, fy, tx, ty;
    plot_of(from_a, from_b, &fx, &fy);
    plot_of(to_a, to_b, &tx, &ty);
    *ox = tx > fx ? static_cast<float>(w) : tx < fx ? -static_cast<float>(w) : 0.0f;
    *oy = ty > fy ? static_cast<float>(h) : ty < fy ? -static_cast<float>(h) : 0.0f;
  };
  float line_ox = 0, line_oy = 0, end_ox = 0, end_oy = 0;
  if (shift) {
    beyond(a0, b0 + (m - 2) * db, a0, b0 + (m - 1) * db, &end_ox, &end_oy);
    beyond(a0 + (n - 2) * da, b0, a0 + (n - 1) * da, b0, &line_ox, &line_oy);
  }
  const int lines = shift ? n + 1 : n;
  for (int i = 0; i < lines; ++i) {
    const bool closing = i == n;
    const double a = a0 + (closing ? n - 1 : i) * da;
    const float ox = closing ? line_ox : 0.0f, oy = closing ? line_oy : 0.0f;
    float px, py;
    for (int j = 0; j < m; ++j) {
      plot_of(a, b0 + j * db, &px, &py);
      if (j == 0)
        qqmove(ctx, px + ox, py + oy);
      else
        qqdraw(ctx, px + ox, py + oy);
    }
    if (shift) qqdraw(ctx, px + ox + end_ox, py + oy + end_oy);
  }
  qqflush(ctx);
}

// Holds a per-cell count to the sub-cell limit of its axis.
int capped_count(PlotContext* ctx, int count, int n) {
  const std::int64_t cells = n - 1;
  if (cells * count <= kMaxSubCells) return count;
  qqwarn(ctx, 112, "Too many points");
  return static_cast<int>(std::max<std::int64_t>(1, kMaxSubCells / cells));
}

void colour_matrix(PlotContext* ctx, const Matrix& m, int ixpts, int iypts) {
  const KeptScaling kept_scaling(ctx);
  const bool symbols = ctx->colour_plot_points == kSymbols;
  const int mode = ctx->cell_size_mode;
  if (!symbols) {
    if (mode == 3 || mode == 4) linear_in_axis_units(ctx, 0);
    if (mode == 3 || mode == 5) linear_in_axis_units(ctx, 1);
  }
  int w = ctx->cell_size[0], h = ctx->cell_size[1];
  if (mode == 1 || mode == 3 || mode == 4 || mode == 5) {
    const std::int64_t cx = (static_cast<std::int64_t>(ctx->cell_count[0]) - 1) * ixpts + 1;
    const std::int64_t cy = (static_cast<std::int64_t>(ctx->cell_count[1]) - 1) * iypts + 1;
    std::int32_t sw, sh;
    qqcellsz(ctx, &sw, &sh, static_cast<int>(std::min<std::int64_t>(cx, kMaxSubCells)),
             static_cast<int>(std::min<std::int64_t>(cy, kMaxSubCells)), cell_extent(ctx, 0), cell_extent(ctx, 1));
    w = sw, h = sh;
  }
  double x0, dx, y0, dy;
  grid_of(ctx, 0, m.nx, &x0, &dx);
  grid_of(ctx, 1, m.ny, &y0, &dy);
  const std::int32_t kept = ctx->current_colour;
  qqclip(ctx, 0);
  if (ctx->mesh_mode != kMeshOnly) {
    if (symbols) {
      for (int i = 0; i < m.nx; ++i)
        for (int j = 0; j < m.ny; ++j)
          colour_point(ctx, static_cast<float>(x0 + i * dx), static_cast<float>(y0 + j * dy), m.at(i, j));
      qqflush(ctx);
    } else {
      matrix_cells(ctx, m, ixpts, iypts, x0, dx, y0, dy, w, h);
    }
  }
  qqdcolour(ctx, kept);
  if (mesh_drawn(ctx)) {
    if (ctx->mesh_colour != -1) qqdcolour(ctx, ctx->mesh_colour);
    const bool shift = !symbols && mode != 2;
    mesh_lines(ctx, true, m.nx, x0, dx, m.ny, y0, dy, shift, w, h);
    mesh_lines(ctx, false, m.ny, y0, dy, m.nx, x0, dx, shift, w, h);
    qqdcolour(ctx, kept);
  }
  kept_scaling.restore(ctx);
  qqclip(ctx, 1);
}

// ---- triangles and quadrilaterals ----

// Screens, rasters and the PostScript and PDF pages that take an image: the
// devices that hold the colour-value figures.
bool holds_value_figures(PlotContext* ctx) {
  if (zbuffer_device(ctx)) return true;
  qqwarnc(ctx, 40);
  return false;
}

// The z-buffer that the colour-value figures draw into: the one that is
// running, or one started for the call without a depth test.
class CallZBuffer {
 public:
  CallZBuffer(PlotContext* ctx, bool wanted) : ctx_(ctx) {
    if (!wanted || ctx->zbuf_on) return;
    kept_mode_ = ctx->z_buffer_on;
    ctx->z_buffer_on = 0;
    int status = 0;
    qqzbuf(ctx, 0, &status);
    if (status != 0) {
      ctx->z_buffer_on = kept_mode_;
      failed_ = true;
      return;
    }
    started_ = true;
  }
  bool failed() const { return failed_; }
  // Stops a z-buffer started here; the later calls do nothing.
  void stop() {
    if (!started_) return;
    int status = 0;
    qqzbuf(ctx_, 1, &status);
    ctx_->z_buffer_on = kept_mode_;
    started_ = false;
  }
  ~CallZBuffer() { stop(); }
  CallZBuffer(const CallZBuffer&) = delete;
  CallZBuffer& operator=(const CallZBuffer&) = delete;

 private:
  PlotContext* ctx_;
  std::uint8_t kept_mode_ = 0;
  bool started_ = false;
  bool failed_ = false;
};

// The figures of crvtri and crvqdr: count figures of corners points each
// (3 or 4), corner_of(f, k) the index of corner k of figure f, or -1 for a
// figure to leave out.
template <class CornerOf>
void colour_figures(PlotContext* ctx, const float* x, const float* y, const float* z, int figures, int corners,
                    CornerOf corner_of) {
  const bool smooth = ctx->surface_shading == 1 && ctx->mesh_mode != kMeshOnly;
  if (smooth && !holds_value_figures(ctx)) return;
  CallZBuffer zbuffer(ctx, smooth);
  if (zbuffer.failed()) return;
  const std::int32_t kept_colour = ctx->current_colour, kept_pattern = ctx->shading_pattern;
  const std::uint8_t kept_user = ctx->user_primitive_active;
  ctx->colour_plot = 1;
  ctx->user_primitive_active = 1;
  qqclip(ctx, 0);
  // Plot coordinates of the corners of figure f; false for one left out.
  float px[4], py[4], pz[4];
  auto corners_of = [&](int f) {
    for (int k = 0; k < corners; ++k) {
      const int i = corner_of(f, k);
      if (i < 0) return false;
      qqpos2pt(ctx, x[i], y[i], &px[k], &py[k]);
      pz[k] = z[i];
    }
    return true;
  };
  if (ctx->mesh_mode != kMeshOnly) {
    if (ctx->shading_pattern != kSolidPattern) qqshdpat(ctx, kSolidPattern);
    for (int f = 0; f < figures; ++f) {
      if (!corners_of(f)) continue;
      if (smooth) {
        std::int32_t value[4];
        for (int k = 0; k < corners; ++k) value[k] = qqzcolor(ctx, pz[k]);
        if (corners == 3)
          qqitri2d(ctx, px, py, value);
        else
          qqquad2d(ctx, px, py, value);
        continue;
      }
      double sum = 0;
      for (int k = 0; k < corners; ++k) sum += pz[k];
      const std::int32_t colour = qqzcolor(ctx, static_cast<float>(sum / corners));
      qqshdtri(ctx, px, py, colour);
      if (corners == 4) {
        const float qx[3] = {px[0], px[3], px[2]}, qy[3] = {py[0], py[3], py[2]};
        qqshdtri(ctx, qx, qy, colour);
      }
    }
    qqdcolour(ctx, kept_colour);
    if (ctx->shading_pattern != kept_pattern) qqshdpat(ctx, kept_pattern);
  }
  zbuffer.stop();
  if (mesh_drawn(ctx)) {
    if (ctx->mesh_colour != -1) qqdcolour(ctx, ctx->mesh_colour);
    for (int f = 0; f < figures; ++f)
      if (corners_of(f)) qqpolyln(ctx, px, py, corners);
    qqflush(ctx);
    qqdcolour(ctx, kept_colour);
  }
  qqclip(ctx, 1);
  ctx->colour_plot = 0;
  ctx->user_primitive_active = kept_user;
  // The picture of a smooth plot may cover the frame of the axis system.
  if (smooth && ctx->frame_thickness != 0 && ctx->axis_system_type != 2)
    qqdrect(ctx, ctx->axis_pos_x, qqsatint(static_cast<double>(ctx->axis_pos_y) - ctx->axis_length[1] + 1),
            ctx->axis_length[0], ctx->axis_length[1], ctx->frame_thickness, 0);
}

void colour_bar(const char* name, float a, float e, float or_, float step, int nl, const char* cname, int it,
                int ndir, int nx, int ny, int logz) {
  PlotContext* ctx = qqgetctx(1, 3, name);
  if (!ctx) return;
  const std::int32_t y = qqyflip(ctx, ny);
  if (qqaxschk(ctx, a, e, or_, step, nl, nx, y) != 0) return;
  qqclrbar(ctx, a, e, or_, step, nl, logz, ndir, cname ? cname : "", it, nx, y);
}

}  // namespace

void qqtri2d(PlotContext* ctx, const float x[3], const float y[3], const std::int32_t value[3]) {
  float rx[3], ry[3], depth[3] = {0, 0, 0}, r[3], g[3], b[3];
  for (int i = 0; i < 3; ++i) {
    plot_to_pixel(ctx, x[i], y[i], &rx[i], &ry[i]);
    qqclrrgb(ctx, value[i], &r[i], &g[i], &b[i]);
  }
  qqztri(ctx, rx, ry, depth, r, g, b, ctx->device_number);
}

}  // namespace vk

using namespace vk;

extern "C" {

void curve3(const float* xray, const float* yray, const float* zray, int n) {
  PlotContext* ctx = colour_system("curve3");
  if (!ctx || !xray || !yray) return;
  colour_points(ctx, {xray, 0}, {yray, 0}, zray, n);
}

void curvx3(const float* xray, float y, const float* zray, int n) {
  PlotContext* ctx = colour_system("curvx3");
  if (!ctx || !xray) return;
  colour_points(ctx, {xray, 0}, {nullptr, y}, zray, n);
}

void curvy3(float x, const float* yray, const float* zray, int n) {
  PlotContext* ctx = colour_system("curvy3");
  if (!ctx || !yray) return;
  colour_points(ctx, {nullptr, x}, {yray, 0}, zray, n);
}

void crvmat(const float* zmat, int ixdim, int iydim, int ixpts, int iypts) {
  PlotContext* ctx = colour_system("crvmat");
  if (!ctx) return;
  if (ixdim < 2 || iydim < 2 || ixpts < 1 || iypts < 1 || !zmat) {
    qqwarnc(ctx, 2);
    return;
  }
  ixpts = capped_count(ctx, ixpts, ixdim);
  iypts = capped_count(ctx, iypts, iydim);
  colour_matrix(ctx, {zmat, ixdim, iydim}, ixpts, iypts);
}

void crvtri(const float* xray, const float* yray, const float* zray, int n, const int* i1ray, const int* i2ray,
            const int* i3ray, int ntri) {
  PlotContext* ctx = colour_system("crvtri");
  if (!ctx || !xray || !yray || !zray || !i1ray || !i2ray || !i3ray || ntri < 1) return;
  const int* numbers[3] = {i1ray, i2ray, i3ray};
  // Point numbers count from 1; a triangle with a number outside 1..n is
  // left out, with one warning for the call.
  bool warned = false;
  colour_figures(ctx, xray, yray, zray, ntri, 3, [&](int t, int k) {
    const int p = numbers[k][t];
    if (p >= 1 && p <= n) return p - 1;
    if (!warned) qqwarni(ctx, 2, p);
    warned = true;
    return -1;
  });
}

void crvqdr(const float* xray, const float* yray, const float* zray, int n) {
  PlotContext* ctx = colour_system("crvqdr");
  if (!ctx || !xray || !yray || !zray || n < 4) return;
  colour_figures(ctx, xray, yray, zray, n / 4, 4, [](int q, int k) { return 4 * q + k; });
}

void triflc(const float* xray, const float* yray, const int* iray, int n) {
  PlotContext* ctx = qqgetctx(1, 3, "triflc");
  if (!ctx || !holds_value_figures(ctx)) return;
  if (!xray || !yray || !iray || n < 3) return;
  CallZBuffer zbuffer(ctx, true);
  if (zbuffer.failed()) return;
  const std::int32_t kept = ctx->current_colour;
  ctx->colour_plot = 1;
  for (int i = 0; i + 2 < n; i += 3) qqtri2d(ctx, xray + i, yray + i, iray + i);
  qqdcolour(ctx, kept);
  zbuffer.stop();
  ctx->colour_plot = 0;
}

void trifll(const float* x, const float* y) {
  PlotContext* ctx = qqgetctx(1, 3, "trifll");
  if (!ctx || !x || !y) return;
  const std::int32_t kept = ctx->shading_pattern;
  if (kept != kSolidPattern) qqshdpat(ctx, kSolidPattern);
  float py[3] = {y[0], y[1], y[2]};
  if (ctx->page_origin_bottom == 1)
    for (float& v : py) v = static_cast<float>(ctx->page_height) - v;
  qqshdtri(ctx, x, py, ctx->current_colour);
  if (kept != kSolidPattern) qqshdpat(ctx, kept);
}

void colray(const float* zray, int* nray, int n) {
  PlotContext* ctx = colour_system("colray");
  if (!ctx || !zray || !nray) return;
  for (int i = 0; i < n; ++i) nray[i] = qqzcolor(ctx, zray[i]);
}

int nzposn(float z) {
  PlotContext* ctx = colour_system("nzposn");
  if (!ctx) return 0;
  return qqzcolor(ctx, z);
}

void zaxis(float a, float b, float or_, float step, int nl, const char* cname, int it, int ndir, int nx, int ny) {
  colour_bar("zaxis", a, b, or_, step, nl, cname, it, ndir, nx, ny, 0);
}

void zaxlg(float a, float b, float or_, float step, int nl, const char* cname, int it, int ndir, int nx, int ny) {
  colour_bar("zaxlg", a, b, or_, step, nl, cname, it, ndir, nx, ny, 1);
}

}  // extern "C"

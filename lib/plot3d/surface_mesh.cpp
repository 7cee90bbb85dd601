// surface_mesh.cpp: surfaces z = f(x, y) as meshes of lines inside a graf3d
// axis system, from a matrix over given x and y arrays (surfce), from a
// matrix over the whole range (surmat) and from a function (surfun); and
// the gridding of scattered points into such a matrix (getmat). The lines
// go through the 3-D pen into the pen layer, whose floating horizon hides
// what lies behind lines drawn before: every routine draws from the end of
// the grid nearer to the viewer to the farther one, the two families of
// lines interleaved so that each cell is closed before the cells behind it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "pen/pen_hooks.h"
#include "plot3d/plot3d.h"
#include "plot3d/surface.h"
#include "velorc.h"

namespace vk {

namespace {

// Lines or points along one axis of surfun beyond this count are not drawn
// (warning 112): a tiny step would otherwise mean endless function calls.
constexpr std::int64_t kMaxSurfunCount = 1000;

// User units of a range end (exponents on logarithmic axes).
float user_end(const PlotContext* ctx, int axis, float v) {
  return ctx->ax3_log[axis] == 1 ? std::pow(10.0f, v) : v;
}

// The pen of the mesh routines: a user point through the 3-D pen.
void pen_to(PlotContext* ctx, bool draw, float x, float y, float z) {
  float bx, by, bz;
  qqu2box(ctx, x, y, z, &bx, &by, &bz);
  if (draw)
    qqdraw3d(ctx, bx, by, bz);
  else
    qqmove3d(ctx, bx, by, bz);
}

// The frame of the three mesh routines: the horizon switched on for the
// surface (unless nohide) and off after it (unless shlsur), the colour
// that was current at the start current again at the end.
class MeshFrame {
 public:
  MeshFrame(PlotContext* ctx, int mode) : ctx_(ctx) {
    qqflush(ctx);
    ctx->surf_colour = ctx->current_colour;
    ctx->horizon_side = 0;
    if (ctx->no_hidden3d == 0) ctx->hidden_lines = 1;
    ctx->hidden_lines_init = mode;
  }
  ~MeshFrame() {
    qqflush(ctx_);
    ctx_->hidden_lines_init = 0;
    if (ctx_->surface_shielded == 0) ctx_->hidden_lines = 0;
    if (ctx_->current_colour != ctx_->surf_colour) qqdcolour(ctx_, ctx_->surf_colour);
  }
  MeshFrame(const MeshFrame&) = delete;
  MeshFrame& operator=(const MeshFrame&) = delete;

  // Clears the horizon before a family of lines.
  void start_horizon() {
    if (ctx_->hidden_lines == 1) qqhorizn(ctx_, 0, 0, 0);
  }
  bool hidden() const { return ctx_->hidden_lines == 1; }

 private:
  PlotContext* ctx_;
};

// The 1-based indices 1 ... n in drawing order: from n down when `down`.
std::vector<int> index_order(int n, bool down) {
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = down ? n - k : k + 1;
  return order;
}

// surfce: which end of an array is drawn first, from the sign of the view
// point and whether the array runs with the axis or against it.
bool array_runs_down(float eye, float first, float last, float axis_a, float axis_e) {
  const float ratio = (first - last) / (axis_a - axis_e);
  return !((eye < 0 && ratio > 0) || (eye > 0 && ratio < 0));
}

// surfce in the bars mode: a box per grid point from the start of the z
// axis up to its value, drawn once unseen and once raising the horizon.
void surface_bars(PlotContext* ctx, const float* x, const float* y, int ny, const float* z,
                  const std::vector<int>& io, const std::vector<int>& jo) {
  const float dir_x = io[0] == 1 ? 1.0f : -1.0f, dir_y = jo[0] == 1 ? 1.0f : -1.0f;
  const float hx = dir_x * ctx->bar_width * (x[1] - x[0]) / 2;
  const float hy = dir_y * ctx->bar_width * (y[1] - y[0]) / 2;
  const float base = user_end(ctx, 2, ctx->ax3_min[2]);
  for (const int pass : {0, 2}) {
    ctx->hidden_lines_init = pass;
    for (int i : io) {
      for (int j : jo) {
        const float xv = x[i - 1], yv = y[j - 1];
        const float zv = z[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ny) + (j - 1)];
        if (!(zv >= base)) continue;
        const float tx[4] = {xv + hx, xv + hx, xv - hx, xv - hx}, ty[4] = {yv - hy, yv + hy, yv + hy, yv - hy};
        // T1 T2 T3 T4 T1 B1 B4 B3 T3, then B4 T4.
        const int path[9] = {0, 1, 2, 3, 0, 4, 7, 6, 2};
        for (int k = 0; k < 9; ++k) {
          const int c = path[k];
          pen_to(ctx, k > 0, tx[c % 4], ty[c % 4], c < 4 ? zv : base);
        }
        pen_to(ctx, false, tx[3], ty[3], base);
        pen_to(ctx, true, tx[3], ty[3], zv);
      }
    }
    qqflush(ctx);
  }
}

// One sample along an axis of surmat: the grid indices (0-based) of the
// cell it lies in, in drawing order, and its fraction of the step between
// them.
struct Sample {
  int a, b;
  float t;
};

// The samples along one axis of n grid points: `per_cell` per cell between
// every `stride`-th index counted from the first (whatever the direction),
// then the last index drawn.
std::vector<Sample> grid_samples(int n, int per_cell, int stride, bool down) {
  const int last = 1 + (n - 1) / stride * stride;  // largest 1 + m * stride <= n
  std::vector<int> idx;
  for (std::int64_t k = 1; k <= last; k += stride) idx.push_back(static_cast<int>(k - 1));
  if (down) std::reverse(idx.begin(), idx.end());
  std::vector<Sample> out;
  for (std::size_t c = 0; c + 1 < idx.size(); ++c)
    for (int s = 0; s < per_cell; ++s)
      out.push_back({idx[c], idx[c + 1], static_cast<float>(s) / static_cast<float>(per_cell)});
  out.push_back({idx.back(), idx.back(), 0.0f});
  return out;
}

// The matrix of surmat over a grid of the range.
class MatrixSurface {
 public:
  MatrixSurface(PlotContext* ctx, const float* z, int nx, int ny, const SurfaceRange& r)
      : ctx_(ctx), z_(z), ny_(ny), x0_(r.xa), y0_(r.ya),
        dx_((r.xe - r.xa) / static_cast<float>(nx - 1)), dy_((r.ye - r.ya) / static_cast<float>(ny - 1)) {}

  // The bilinear surface at an x sample and a y sample.
  void point(bool draw, const Sample& sx, const Sample& sy) const {
    const float u = sx.t, v = sy.t;
    const float zv = (1 - u) * (1 - v) * at(sx.a, sy.a) + u * (1 - v) * at(sx.b, sy.a) + (1 - u) * v * at(sx.a, sy.b) +
                     u * v * at(sx.b, sy.b);
    const float xv = x0_ + (static_cast<float>(sx.a) + u * static_cast<float>(sx.b - sx.a)) * dx_;
    const float yv = y0_ + (static_cast<float>(sy.a) + v * static_cast<float>(sy.b - sy.a)) * dy_;
    pen_to(ctx_, draw, xv, yv, zv);
  }

  // The line of constant x at sample sx through the y samples.
  void x_line(const Sample& sx, const std::vector<Sample>& ys) const {
    for (std::size_t q = 0; q < ys.size(); ++q) point(q > 0, sx, ys[q]);
  }
  // The line of constant y at sample sy through the x samples.
  void y_line(const std::vector<Sample>& xs, const Sample& sy) const {
    for (std::size_t p = 0; p < xs.size(); ++p) point(p > 0, xs[p], sy);
  }

 private:
  float at(int i, int j) const { return z_[static_cast<std::size_t>(i) * static_cast<std::size_t>(ny_) + j]; }

  PlotContext* ctx_;
  const float* z_;
  int ny_;
  float x0_, y0_, dx_, dy_;
};

// Lines per cell (k > 0) or a grid step (k < 0) of surmat; a count above
// kMaxSurfunCount lines per cell is capped with warning 112, a step beyond
// the grid draws its first and last lines.
void split_count(PlotContext* ctx, int k, int n, int* per_cell, int* stride, bool* capped) {
  *per_cell = k > 0 ? static_cast<int>(std::min<std::int64_t>(k, kMaxSurfunCount)) : 1;
  *stride = k < 0 ? static_cast<int>(std::min<std::int64_t>(-static_cast<std::int64_t>(k), n - 1)) : 1;
  if (k > kMaxSurfunCount) {
    if (!*capped) qqwarn(ctx, 112, "Too many points");
    *capped = true;
  }
}

// The prologue of the mesh routines: level 3 inside a graf3d system.
PlotContext* mesh_context(const char* name) {
  PlotContext* ctx = qqgetctx(3, 3, name);
  if (ctx && ctx->axis_system_type != 3) {
    qqwarnc(ctx, 35);
    return nullptr;
  }
  return ctx;
}

// The number of steps of `step` from a to e (a step from the end counts
// when rounding left it a hair short), capped with warning 112.
std::int64_t step_count(PlotContext* ctx, float a, float e, float step, bool* capped) {
  const double q = std::fabs((static_cast<double>(e) - a) / step);
  const double n = std::floor(q * (1 + 1e-5) + 1e-5);
  if (!(n <= static_cast<double>(kMaxSurfunCount))) {
    if (!*capped) qqwarn(ctx, 112, "Too many points");
    *capped = true;
    return kMaxSurfunCount;
  }
  return static_cast<std::int64_t>(n);
}

}  // namespace

SurfaceRange surface_range(const PlotContext* ctx) {
  if (ctx->surface_size_set != 0)
    return {ctx->surface_size[0], ctx->surface_size[1], ctx->surface_size[2], ctx->surface_size[3]};
  return {user_end(ctx, 0, ctx->ax3_min[0]), user_end(ctx, 0, ctx->ax3_max[0]), user_end(ctx, 1, ctx->ax3_min[1]),
          user_end(ctx, 1, ctx->ax3_max[1])};
}

}  // namespace vk

using namespace vk;

extern "C" {

void surfce(const float* xray, int n, const float* yray, int m, const float* zmat) {
  PlotContext* ctx = mesh_context("surfce");
  if (!ctx || !arrays_given(ctx, {xray, yray, zmat})) return;
  if (n < 2 || m < 2) return qqwarnc(ctx, 2);
  const bool bars = ctx->curve_mode == 2;
  MeshFrame frame(ctx, bars ? 0 : 1);
  const std::vector<int> io = index_order(n, array_runs_down(ctx->eye[0], xray[0], xray[n - 1], ctx->ax3_min[0],
                                                             ctx->ax3_max[0]));
  const std::vector<int> jo = index_order(m, array_runs_down(ctx->eye[1], yray[0], yray[m - 1], ctx->ax3_min[1],
                                                             ctx->ax3_max[1]));
  frame.start_horizon();
  const auto z = [&](int i, int j) {
    return zmat[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(m) + static_cast<std::size_t>(j - 1)];
  };
  const auto point = [&](bool draw, int i, int j) { pen_to(ctx, draw, xray[i - 1], yray[j - 1], z(i, j)); };
  if (bars) return surface_bars(ctx, xray, yray, m, zmat, io, jo);
  switch (ctx->surface_iso_mode) {
    case 1:  // XISO: lines of constant y
      for (int j : jo)
        for (std::size_t k = 0; k < io.size(); ++k) point(k > 0, io[k], j);
      return;
    case 2:  // YISO: lines of constant x
      for (int i : io)
        for (std::size_t k = 0; k < jo.size(); ++k) point(k > 0, i, jo[k]);
      return;
    default:
      break;
  }
  const int si = io[0] == 1 ? 1 : -1, sj = jo[0] == 1 ? 1 : -1;
  for (std::size_t k = 0; k < io.size(); ++k) point(k > 0, io[k], jo[0]);
  for (std::size_t k = 0; k < jo.size(); ++k) point(k > 0, io[0], jo[k]);
  for (std::size_t b = 1; b < jo.size(); ++b) {
    for (std::size_t a = 1; a < io.size(); ++a) {
      const int i = io[a], j = jo[b];
      point(false, i, j - sj);
      point(true, i, j);
      point(true, i - si, j);
    }
  }
}

void surmat(const float* zmat, int ixdim, int iydim, int ixpts, int iypts) {
  PlotContext* ctx = mesh_context("surmat");
  if (!ctx || !arrays_given(ctx, {zmat})) return;
  if (ixdim < 2 || iydim < 2) return qqwarnc(ctx, 2);
  if (ixpts == 0 && iypts == 0) return;
  MeshFrame frame(ctx, 1);
  const SurfaceRange r = surface_range(ctx);
  const bool down_x = ctx->eye[0] >= 0, down_y = ctx->eye[1] >= 0;
  int per_x, stride_x, per_y, stride_y;
  bool capped = false;
  split_count(ctx, ixpts, ixdim, &per_x, &stride_x, &capped);
  split_count(ctx, iypts, iydim, &per_y, &stride_y, &capped);
  const MatrixSurface s(ctx, zmat, ixdim, iydim, r);
  const std::vector<Sample> xs = grid_samples(ixdim, per_x, stride_x, down_x);
  const std::vector<Sample> ys = grid_samples(iydim, per_y, stride_y, down_y);
  if (ixpts != 0 && iypts != 0 && frame.hidden()) {
    frame.start_horizon();
    for (std::size_t p = 0; p < xs.size(); ++p) {
      s.x_line(xs[p], ys);
      if (p + 1 == xs.size()) break;
      for (const Sample& sy : ys) {
        s.point(false, xs[p], sy);
        s.point(true, xs[p + 1], sy);
      }
    }
    return;
  }
  if (ixpts != 0) {
    frame.start_horizon();
    const std::vector<Sample> rows = grid_samples(iydim, 1, stride_y, down_y);
    for (const Sample& sx : xs) s.x_line(sx, rows);
  }
  if (iypts != 0) {
    frame.start_horizon();
    const std::vector<Sample> columns = grid_samples(ixdim, 1, stride_x, down_x);
    for (const Sample& sy : ys) s.y_line(columns, sy);
  }
}

void surfun(float (*zfun)(float, float), int ixpts, float xdel, int iypts, float ydel) {
  PlotContext* ctx = mesh_context("surfun");
  if (!ctx) return;
  if (!zfun || !(xdel > 0) || !(ydel > 0) || ixpts < 0 || iypts < 0) return qqwarnc(ctx, 2);
  if (ixpts == 0 && iypts == 0) return;
  const SurfaceRange r = surface_range(ctx);
  // Start and end of each axis in drawing order: from the end nearer to the
  // viewer.
  float x0 = r.xa, x1 = r.xe, y0 = r.ya, y1 = r.ye;
  if (ctx->eye[0] >= 0) std::swap(x0, x1);
  if (ctx->eye[1] >= 0) std::swap(y0, y1);
  const float sx = x1 >= x0 ? xdel : -xdel, sy = y1 >= y0 ? ydel : -ydel;
  bool capped = false;
  // Lines of constant x lie xdel apart, lines of constant y ydel apart; along
  // a line of constant x a point every ydel / iypts, along one of constant y
  // every xdel / ixpts. Positions are taken by index, never accumulated.
  const std::int64_t lines_x = step_count(ctx, x0, x1, xdel, &capped) + 1;
  const std::int64_t lines_y = step_count(ctx, y0, y1, ydel, &capped) + 1;
  // Points per step between two lines, capped with the lines' count.
  const auto per_step = [&](int k, std::int64_t lines) {
    const std::int64_t most = std::max<std::int64_t>(1, kMaxSurfunCount / lines);
    if (k <= most) return k;
    if (!capped) qqwarn(ctx, 112, "Too many points");
    capped = true;
    return static_cast<int>(most);
  };
  ixpts = ixpts > 0 ? per_step(ixpts, lines_x) : 0;
  iypts = iypts > 0 ? per_step(iypts, lines_y) : 0;
  const std::int64_t points_y = iypts > 0 ? step_count(ctx, y0, y1, ydel / static_cast<float>(iypts), &capped) + 1 : 0;
  const std::int64_t points_x = ixpts > 0 ? step_count(ctx, x0, x1, xdel / static_cast<float>(ixpts), &capped) + 1 : 0;
  const auto xat = [&](std::int64_t k, int per) { return x0 + static_cast<float>(static_cast<double>(k) * sx / per); };
  const auto yat = [&](std::int64_t k, int per) { return y0 + static_cast<float>(static_cast<double>(k) * sy / per); };
  const auto point = [&](bool draw, float x, float y) { pen_to(ctx, draw, x, y, zfun(x, y)); };
  MeshFrame frame(ctx, 1);
  if (ixpts > 0 && iypts > 0 && frame.hidden()) {
    frame.start_horizon();
    for (std::int64_t a = 0; a < lines_x; ++a) {
      const float x = xat(a, 1);
      for (std::int64_t q = 0; q < points_y; ++q) point(q > 0, x, yat(q, iypts));
      if (a + 1 >= lines_x) break;
      for (std::int64_t b = 0; b < lines_y; ++b) {
        const float y = yat(b, 1);
        for (int k = 0; k <= ixpts; ++k) point(k > 0, xat(a * ixpts + k, ixpts), y);
      }
    }
    return;
  }
  if (iypts > 0) {
    frame.start_horizon();
    for (std::int64_t a = 0; a < lines_x; ++a)
      for (std::int64_t q = 0; q < points_y; ++q) point(q > 0, xat(a, 1), yat(q, iypts));
  }
  if (ixpts > 0) {
    frame.start_horizon();
    for (std::int64_t b = 0; b < lines_y; ++b)
      for (std::int64_t p = 0; p < points_x; ++p) point(p > 0, xat(p, ixpts), yat(b, 1));
  }
}

void getmat(const float* xray, const float* yray, const float* zray, int n, float* zmat, int nx, int ny,
            float zval, int* imat, float* wmat) {
  PlotContext* ctx = qqgetctx(2, 3, "getmat");
  if (!ctx || !arrays_given(ctx, {xray, yray, zray, zmat, imat, wmat})) return;
  if (n < 1 || nx < 2 || ny < 2) return qqwarnc(ctx, 2);
  float xa, xe, ya, ye;
  if (ctx->surface_size_set != 0) {
    xa = ctx->surface_size[0], xe = ctx->surface_size[1], ya = ctx->surface_size[2], ye = ctx->surface_size[3];
  } else if (ctx->axis_system_type == 3) {
    const SurfaceRange r = surface_range(ctx);
    xa = r.xa, xe = r.xe, ya = r.ya, ye = r.ye;
  } else {
    const auto end = [&](int axis, float v) { return ctx->axis_log[axis] == 1 ? std::pow(10.0f, v) : v; };
    xa = end(0, ctx->x_start), xe = end(0, ctx->x_end), ya = end(1, ctx->y_start), ye = end(1, ctx->y_end);
  }
  const float dx = (xe - xa) / static_cast<float>(nx - 1), dy = (ye - ya) / static_cast<float>(ny - 1);
  const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  std::fill(zmat, zmat + cells, 0.0f);
  std::fill(imat, imat + cells, 0);
  std::fill(wmat, wmat + cells, 0.0f);
  const float wx = static_cast<float>(ctx->mesh_grid[0]), wy = static_cast<float>(ctx->mesh_grid[1]);
  const float p = ctx->mesh_grid_width;
  // The window of grid indices (1-based) around a fractional position,
  // clamped to the grid before any conversion to an integer.
  const auto window = [](float f, float w, int count, int* lo, int* hi) {
    const double a = std::trunc(static_cast<double>(f) - w) + 1, b = std::trunc(static_cast<double>(f) + w);
    *lo = static_cast<int>(std::clamp(a, 1.0, static_cast<double>(count) + 1));
    *hi = static_cast<int>(std::clamp(b, 0.0, static_cast<double>(count)));
  };
  for (int k = 0; k < n; ++k) {
    const float xk = xray[k], yk = yray[k], zk = zray[k];
    const float fx = (xk - xa) / dx + 1, fy = (yk - ya) / dy + 1;
    if (!std::isfinite(fx) || !std::isfinite(fy)) continue;
    int i0, i1, j0, j1;
    window(fx, wx, nx, &i0, &i1);
    window(fy, wy, ny, &j0, &j1);
    for (int i = i0; i <= i1; ++i) {
      const float gx = xa + static_cast<float>(i - 1) * dx;
      for (int j = j0; j <= j1; ++j) {
        const float gy = ya + static_cast<float>(j - 1) * dy;
        const std::size_t c = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ny) + (j - 1);
        const float d2 = (xk - gx) * (xk - gx) + (yk - gy) * (yk - gy);
        if (d2 == 0) {
          zmat[c] = zk;
          imat[c] = -1;
        } else if (imat[c] != -1) {
          const float w = 1 / std::pow(std::sqrt(d2), p);
          ++imat[c];
          zmat[c] += w * zk;
          wmat[c] += w;
        }
      }
    }
  }
  for (std::size_t c = 0; c < cells; ++c) {
    if (imat[c] == 0)
      zmat[c] = zval;
    else if (imat[c] > 0)
      zmat[c] /= wmat[c];
  }
}

}  // extern "C"

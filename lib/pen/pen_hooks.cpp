// pen_hooks.cpp: the floating horizon of hidden lines. For every column of
// the page it remembers the highest and the lowest point drawn so far; a
// new segment is walked point by point (Bresenham) and only the runs that
// pass above or below everything drawn before reach the device. Surfaces
// drawn from the front to the back thus hide their own far parts.
#include "pen/pen_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"

namespace vk {

namespace {

constexpr std::int16_t kNoUpper = -1;
constexpr std::int16_t kNoLower = 10000;
// The walk keeps y within this bound, so that the 16-bit horizon never
// wraps; points beyond it (possible only with clipping off) are hidden.
constexpr int kHorizonYLimit = 32000;

std::int16_t* lower_of(PlotContext* ctx) { return ctx->horizon_upper + ctx->horizon_columns; }

// Makes (or remakes, when the page has another width) and clears the arrays.
void init_horizon(PlotContext* ctx) {
  const std::int32_t columns = std::max<std::int32_t>(ctx->page_width, 0) + 1;
  if (!ctx->horizon_upper || ctx->horizon_columns != columns) {
    std::free(ctx->horizon_upper);
    ctx->horizon_upper = nullptr;
    ctx->horizon_allocated = 0;
    ctx->horizon_columns = 0;
    auto* arrays = static_cast<std::int16_t*>(std::malloc(2 * static_cast<std::size_t>(columns) * sizeof(std::int16_t)));
    if (!arrays) return qqwarnc(ctx, 53);
    ctx->horizon_upper = arrays;
    ctx->horizon_columns = columns;
    ctx->horizon_allocated = 1;
  }
  std::fill(ctx->horizon_upper, ctx->horizon_upper + columns, kNoUpper);
  std::fill(lower_of(ctx), lower_of(ctx) + columns, kNoLower);
}

// The output of a visible run: code 3 moves, 2 draws from the last output
// point, around the shielded regions when there are any.
void qqhzout(PlotContext* ctx, float x, float y, int code) {
  if (ctx->shield_count > 0 && code == 2)
    qqshline(ctx, ctx->horizon_out_x, ctx->horizon_out_y, x, y);
  else
    qqdline(ctx, x, y, code);
  ctx->horizon_out_x = x;
  ctx->horizon_out_y = y;
}

// The walk of one segment over the columns of the page.
class HorizonWalk {
 public:
  explicit HorizonWalk(PlotContext* ctx) : ctx_(ctx), upper_(ctx->horizon_upper), lower_(lower_of(ctx)) {}

  // Walks from a to b; hidden_before / hidden_after: the segment goes on
  // beyond a or b outside the page, where nothing is visible.
  void run(int ax, int ay, int bx, int by, bool hidden_before, bool hidden_after) {
    const int mode = ctx_->hidden_lines_init;
    const int dx = std::abs(bx - ax), dy = std::abs(by - ay);
    const int sx = bx >= ax ? 1 : -1, sy = by >= ay ? 1 : -1;
    int x = ax, y = ay;
    bool visible = false;
    if (mode != 2) {
      const int side = visible_side(x, y);
      visible = side != 0;
      if (visible) select_side(side);
      if (visible && hidden_before) qqhzout(ctx_, static_cast<float>(x), static_cast<float>(y), 3);
    }
    if (dx >= dy) {
      int e = 2 * dy - dx;
      for (int k = 0; k < dx; ++k) {
        int ystep = 0;
        if (e < 0) {
          e += 2 * dy;
        } else {
          ystep = sy;
          e += 2 * (dy - dx);
        }
        if (mode != 0) raise(x, y);
        step(&visible, &x, &y, sx, ystep);
      }
    } else {
      int e = 2 * dx - dy;
      for (int k = 0; k < dy; ++k) {
        int xstep = 0;
        if (e < 0) {
          e += 2 * dx;
        } else {
          xstep = sx;
          e += 2 * (dx - dy);
        }
        if (xstep != 0 && mode != 0) raise(x, y);
        step(&visible, &x, &y, xstep, sy);
      }
    }
    if (mode == 2) return;
    if (visible)
      qqhzout(ctx_, static_cast<float>(x), static_cast<float>(y), 2);
    else if (!hidden_after)
      qqhzout(ctx_, static_cast<float>(x), static_cast<float>(y), 3);
  }

 private:
  void raise(int x, int y) {
    const auto v = static_cast<std::int16_t>(y);
    upper_[x] = std::max(upper_[x], v);
    lower_[x] = std::min(lower_[x], v);
  }

  // Moves one point on and ends or begins a visible run there.
  void step(bool* visible, int* x, int* y, int xstep, int ystep) {
    const int px = *x, py = *y;
    *x += xstep;
    *y += ystep;
    if (ctx_->hidden_lines_init == 2) return;
    const int side = visible_side(*x, *y);
    const bool now = side != 0;
    if (*visible && (!now || changes_colour(side))) {
      // The run ends here, or passes to the other side of the surface:
      // what was drawn so far keeps the colour of its side.
      qqhzout(ctx_, static_cast<float>(px), static_cast<float>(py), 2);
    }
    if (now) select_side(side);
    if (!*visible && now) qqhzout(ctx_, static_cast<float>(*x), static_cast<float>(*y), 3);
    *visible = now;
  }

  // 1 when the point lies above the lower edge of the horizon (the top side
  // shows; tested last, so it wins), 2 below its upper edge (the bottom
  // side), 0 hidden.
  int visible_side(int x, int y) const {
    const int vis = ctx_->surface_visibility;
    if (y < lower_[x] && vis != 2) return 1;
    if (y > upper_[x] && vis != 1) return 2;
    return 0;
  }

  std::int32_t side_colour(int side) const {
    const std::int32_t given = ctx_->surface_colours[side - 1];
    return given == -1 ? ctx_->surf_colour : given;
  }

  // The side's colour is compared with the current one, not with the side
  // selected last: the program may have set a colour of its own since.
  bool changes_colour(int side) const {
    return ctx_->surface_colours_set != 0 && ctx_->current_colour != side_colour(side);
  }

  void select_side(int side) {
    if (ctx_->surface_colours_set == 0) return;
    if (changes_colour(side)) qqdcolour(ctx_, side_colour(side));
    ctx_->horizon_side = side;
  }

  PlotContext* ctx_;
  std::int16_t* upper_;
  std::int16_t* lower_;
};

// Cuts the segment p - q to the columns of the page and the bounded rows:
// false when nothing of it lies inside; t0, t1 the fractions kept.
bool clip_to_page(double px, double py, double qx, double qy, double w, double* t0, double* t1) {
  *t0 = 0;
  *t1 = 1;
  const double d[2] = {qx - px, qy - py}, p[2] = {px, py};
  const double lo[2] = {0, -kHorizonYLimit}, hi[2] = {w, kHorizonYLimit};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - p[k]) / d[k], b = (hi[k] - p[k]) / d[k];
    if (a > b) std::swap(a, b);
    *t0 = std::max(*t0, a);
    *t1 = std::min(*t1, b);
  }
  return *t0 <= *t1;
}

void draw_to(PlotContext* ctx, float fx, float fy) {
  const int qx = qqsatint(std::trunc(static_cast<double>(fx) + 0.5));
  const int qy = qqsatint(std::trunc(static_cast<double>(fy) + 0.5));
  const int px = ctx->horizon_x, py = ctx->horizon_y;
  ctx->horizon_x = qx;
  ctx->horizon_y = qy;
  if (ctx->horizon_allocated != 1 || !std::isfinite(fx) || !std::isfinite(fy)) return;
  const int last = ctx->horizon_columns - 1;
  double t0, t1;
  if (!clip_to_page(px, py, qx, qy, last, &t0, &t1)) return;
  const auto at = [](int a, int b, double t) {
    return static_cast<int>(std::lround(static_cast<double>(a) + t * (static_cast<double>(b) - a)));
  };
  int ax = px, ay = py, bx = qx, by = qy;
  if (t0 > 0) ax = std::clamp(at(px, qx, t0), 0, last), ay = std::clamp(at(py, qy, t0), -kHorizonYLimit, kHorizonYLimit);
  if (t1 < 1) bx = std::clamp(at(px, qx, t1), 0, last), by = std::clamp(at(py, qy, t1), -kHorizonYLimit, kHorizonYLimit);
  HorizonWalk(ctx).run(ax, ay, bx, by, t0 > 0, t1 < 1);
}

}  // namespace

void qqhorizn(PlotContext* ctx, float x, float y, int pen) {
  switch (pen) {
    case 0:
      init_horizon(ctx);
      break;
    case 3:
      if (!std::isfinite(x) || !std::isfinite(y)) return;
      ctx->horizon_x = qqsatint(std::trunc(static_cast<double>(x) + 0.5));
      ctx->horizon_y = qqsatint(std::trunc(static_cast<double>(y) + 0.5));
      ctx->horizon_out_x = x;
      ctx->horizon_out_y = y;
      break;
    case 2:
      draw_to(ctx, x, y);
      break;
    case 999:
      std::free(ctx->horizon_upper);
      ctx->horizon_upper = nullptr;
      ctx->horizon_columns = 0;
      ctx->horizon_allocated = 0;
      break;
    default:
      break;
  }
}

}  // namespace vk

// view.cpp: the view settings, the view matrix, and the 3-D axis system
// (graf3d) with the box planes of grfini and grffin.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/checks.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "velorc.h"

namespace vk {

namespace {

// Collects the view settings and turns them, together with the ranges of three axes, into the view
// matrix in the plot context. The setters store their values without building a matrix; graf3d
// later reads them, brings focus, eye and lights into box units with qqeyebox and only then has
// qqviewmx fill view_mx. graf3d starts at level 1 and leaves level 3, where grfini can open a
// plane of the box. That plane drops the level to 1 again until grffin restores the 3-D system.
constexpr float kPi = 3.1415927f;
constexpr float kDegree = 0.017453292f;  // pi / 180 as a float

// A value of axis i in user units (an exponent on a logarithmic axis) to box
// units.
float user_to_box_units(const PlotContext* ctx, int i, float v, float lo, float hi) {
  // The box is centred on the origin: with lo 0, hi 10 and a length of 2, the values 0, 5 and 10
  // become -1, 0 and 1. hi must differ from lo.
  const float len = ctx->box3d_size[i];
  return (v - lo) * len / (hi - lo) - len / 2;
}

// Whether the back plane lies behind the front one (or there is none).
bool clip_planes_ordered(float front, float back) { return front > 0 && (back < 0 || back > front); }

}  // namespace

// Converts in place and sets the mode to 1, so that a later graf3d does not convert the same point
// twice. A point given in user units therefore keeps its box position even if the next axes have
// other ranges. Modes 0 and 1 leave the point alone.
void position_to_box(const PlotContext* ctx, std::int32_t* mode, float p[3], const float lo[3], const float hi[3]) {
  if (*mode == 2) {
    for (int i = 0; i < 3; ++i) p[i] = user_to_box_units(ctx, i, p[i], lo[i], hi[i]);
    *mode = 1;
  } else if (*mode == 3) {
    // The first angle turns from the y axis towards x, the second rises from the xy plane. With
    // distance 5, angles (0, 0) give (0, 5, 0), (90, 0) give (5, 0, 0) and (0, 90) give (0, 0, 5).
    // The inputs are copied first because p is overwritten.
    const float a = p[0] * kDegree, b = p[1] * kDegree, r = p[2];
    p[0] = r * std::cos(b) * std::sin(a);
    p[1] = r * std::cos(b) * std::cos(a);
    p[2] = r * std::sin(b);
    *mode = 1;
  }
}

void open_box_plane(PlotContext* ctx, const float p1[3], const float p2[3], const float p3[3]) {
  qqflush(ctx);
  for (int i = 0; i < 3; ++i) {
    // The origin is p1, u runs from p1 to p2 and v from p2 to p3, so p3 is the corner diagonally
    // opposite the origin.
    ctx->plane_org[i] = p1[i];
    ctx->plane_u[i] = p2[i] - p1[i];
    ctx->plane_v[i] = p3[i] - p2[i];
  }
  ctx->plane_projection = 1;
  // Level 1 lets routines that demand it, as graf3d does, run inside the plane.
  ctx->level = 1;
}

void close_box_plane(PlotContext* ctx) {
  qqflush(ctx);
  ctx->plane_projection = 0;
  // An axis system set up in the plane may have left another type here, and grfini accepts only
  // type 3.
  ctx->axis_system_type = 3;
  ctx->level = 3;
}

void qqeyebox(PlotContext* ctx, float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
  const float lo[3] = {xmin, ymin, zmin}, hi[3] = {xmax, ymax, zmax};
  const float* len = ctx->box3d_size;
  for (int i = 0; i < 3; ++i) {
    // Unlike the eye, the focus keeps its given values and mode; the result goes to view_focus, so
    // a focus in user units follows the ranges of each new axis system.
    if (ctx->focus_mode == 0)
      ctx->view_focus[i] = 0;
    else if (ctx->focus_mode == 2)
      ctx->view_focus[i] = user_to_box_units(ctx, i, ctx->focus[i], lo[i], hi[i]);
    else
      ctx->view_focus[i] = ctx->focus[i];
  }
  position_to_box(ctx, &ctx->eye_mode, ctx->eye, lo, hi);
  bool use_default = ctx->eye_mode == 0;
  if (!use_default) {
    bool inside = true;
    // A point on a face of the box counts as inside.
    for (int i = 0; i < 3; ++i) inside = inside && -len[i] / 2 <= ctx->eye[i] && ctx->eye[i] <= len[i] / 2;
    // A view point that is not a number cannot look at anything either.
    bool finite = std::isfinite(ctx->eye[0]) && std::isfinite(ctx->eye[1]) && std::isfinite(ctx->eye[2]);
    if (inside || !finite) {
      qqwarnc(ctx, 33);
      use_default = true;
    }
  }
  // A 2 by 2 by 2 box gets the eye (4, -5, 4). The mode stays as it was: 0 makes the next call
  // compute the default afresh, while a rejected eye keeps mode 1 with these coordinates in place
  // of its own.
  if (use_default) {
    ctx->eye[0] = 2 * len[0];
    ctx->eye[1] = -2.5f * len[1];
    ctx->eye[2] = 2 * len[2];
  }
  // Lights get no inside-the-box test.
  for (int k = 0; k < kLightCount; ++k) position_to_box(ctx, &ctx->light_mode[k], ctx->light_pos[k], lo, hi);
}

void qqviewmx(float ex, float ey, float ez, float fx, float fy, float fz, float up_angle, float half_angle,
              float front, float back, float ortho_scale, int ortho, float m[16]) {
  const double dx = ex - fx, dy = ey - fy, dz = ez - fz;
  const double c = std::cos(static_cast<double>(up_angle)), s = std::sin(static_cast<double>(up_angle));
  const double rxy = std::sqrt(dx * dx + dy * dy);
  double r0[3], u0[3], n[3];
  if (rxy >= 0.000001) {
    const double r = std::sqrt(rxy * rxy + dz * dz);
    // For an eye at (0, -5, 0) and the focus at the origin, r0 is (1, 0, 0), u0 is (0, 0, 1) and n
    // is (0, -1, 0): x runs right and z up.
    const double ca = dx / rxy, sa = dy / rxy, cb = rxy / r, sb = dz / r;
    r0[0] = -sa, r0[1] = ca, r0[2] = 0;
    u0[0] = -sb * ca, u0[1] = -sb * sa, u0[2] = cb;
    n[0] = cb * ca, n[1] = cb * sa, n[2] = sb;
  } else {
    // Seen from straight above: x to the right, y up the picture; from
    // straight below: x to the right, y down the picture (the limits of
    // the views from just in front), the view turned towards the focus.
    const double up = dz < 0 ? -1 : 1;
    // Dividing by rxy is impossible here, so the axes are fixed. An eye equal to the focus also
    // ends up here, as a view from above.
    r0[0] = 1, r0[1] = 0, r0[2] = 0;
    u0[0] = 0, u0[1] = up, u0[2] = 0;
    n[0] = 0, n[1] = 0, n[2] = up;
  }
  const double e[3] = {ex, ey, ez};
  // Rows applied to (P, 1): X0 = R0.(P - E), Y0 = U0.(P - E), d = N.(E - P).
  double xr[4], yr[4], zr[4], wr[4];
  double x0[4], y0[4];
  for (int i = 0; i < 3; ++i) {
    x0[i] = r0[i];
    y0[i] = u0[i];
    zr[i] = -n[i];
  }
  x0[3] = -(r0[0] * e[0] + r0[1] * e[1] + r0[2] * e[2]);
  y0[3] = -(u0[0] * e[0] + u0[1] * e[1] + u0[2] * e[2]);
  zr[3] = n[0] * e[0] + n[1] * e[1] + n[2] * e[2];
  for (int i = 0; i < 4; ++i) {
    // Turns the picture counterclockwise: at 90 degrees a point at (0, 1) moves to (-1, 0).
    xr[i] = c * x0[i] - s * y0[i];
    yr[i] = s * x0[i] + c * y0[i];
  }
  if (ortho == 0) {
    const double t = std::tan(static_cast<double>(half_angle));
    const double f = front, b = back;
    // w takes the plain depth times t, so it must be formed before zr is rescaled. x / w is then 1
    // at the edge of the view angle.
    for (int i = 0; i < 4; ++i) wr[i] = t * zr[i];
    if (b >= 0) {
      // Scales z so that z / w runs from 0 at the front plane to 1 at the back one. With t 1,
      // front 1 and back 5, q is 0.8 and depth 5 gives z = (5 - 1) / 0.8 = 5, equal to w. Equal
      // planes would make q zero; graf3d replaces such a pair beforehand.
      const double q = 1 - f / b;
      for (int i = 0; i < 4; ++i) zr[i] = t / q * zr[i];
      zr[3] -= t * f / q;
    } else {
      for (int i = 0; i < 4; ++i) zr[i] = t * zr[i];
      zr[3] -= t * f;
    }
  } else {
    wr[0] = wr[1] = wr[2] = 0;
    // A constant w removes the perspective: x / w is x times ortho_scale / 2 at any depth.
    wr[3] = 2.0 / ortho_scale;
    const double d = back >= 0 ? back : 2 * std::sqrt(static_cast<double>(ex) * ex + static_cast<double>(ey) * ey +
                                                       static_cast<double>(ez) * ez);
    if (d > 0)
      for (int i = 0; i < 4; ++i) zr[i] /= d;
  }
  for (int i = 0; i < 4; ++i) {
    m[i] = static_cast<float>(xr[i]);
    m[4 + i] = static_cast<float>(yr[i]);
    m[8 + i] = static_cast<float>(zr[i]);
    m[12 + i] = static_cast<float>(wr[i]);
  }
}

}  // namespace vk

using namespace vk;

extern "C" {

void view3d(float x, float y, float z, const char* copt) {
  PlotContext* ctx = qqctxany("view3d");
  // The index of the keyword is stored as eye_mode, so the order of this list must match the modes
  // tested in position_to_box.
  const int k = qqkeyidx(ctx, "ABS +USER+ANGL", 3, copt);
  if (k == 0) return;
  ctx->eye[0] = x;
  ctx->eye[1] = y;
  ctx->eye[2] = z;
  ctx->eye_mode = k;
}

void vfoc3d(float x, float y, float z, const char* copt) {
  PlotContext* ctx = qqctxany("vfoc3d");
  const int k = qqkeyidx(ctx, "ABS +USER", 2, copt);
  if (k == 0) return;
  ctx->focus[0] = x;
  ctx->focus[1] = y;
  ctx->focus[2] = z;
  ctx->focus_mode = k;
}

void vup3d(float a) {
  PlotContext* ctx = qqctxany("vup3d");
  ctx->up_angle = a * kPi / 180;
}

void vang3d(float a) {
  PlotContext* ctx = qqctxany("vang3d");
  if (!(a > 0 && a < 180)) return qqwarnc(ctx, 2);
  // Degrees to radians and halved in one step: 60 becomes about 0.5236, which is 30 degrees.
  ctx->half_angle = a * kPi / 360;
}

void vclp3d(float front, float back) {
  PlotContext* ctx = qqctxany("vclp3d");
  if (front > 0)
    ctx->front_clip = front;
  else
    qqwarnc(ctx, 2);
  // Handled even when the front value was refused, and compared with the argument, not with the
  // stored plane.
  if (back <= 0) {
    ctx->back_clip = -1;
  } else if (back >= front) {
    ctx->back_clip = back;
  } else {
    qqwarnc(ctx, 2);
  }
}

void vscl3d(float scale) {
  PlotContext* ctx = qqgetctx(1, 3, "vscl3d");
  if (!ctx) return;
  if (!(scale > 0)) return qqwarnc(ctx, 2);
  ctx->ortho_scale = scale;
}

void proj3d(const char* copt) {
  PlotContext* ctx = qqgetctx(1, 1, "proj3d");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "PERS+ORTH", 2, copt);
  if (k == 0) return;
  ctx->ortho = static_cast<std::uint8_t>(k - 1);
}

void graf3d(float xa, float xe, float xor_, float xstep, float ya, float ye, float yor, float ystep, float za,
            float ze, float zor, float zstep) {
  PlotContext* ctx = qqgetctx(1, 1, "graf3d");
  if (!ctx) return;
  qqautscl(ctx, &xa, &xe, &xor_, &xstep, 1);
  qqautscl(ctx, &ya, &ye, &yor, &ystep, 2);
  qqautscl(ctx, &za, &ze, &zor, &zstep, 3);
  const int px = 1 - ctx->page_origin_x, py = 1 - ctx->page_origin_y;
  const int ry = qqaxschk(ctx, ya, ye, yor, ystep, 2, px, py);
  const int rx = qqaxschk(ctx, xa, xe, xor_, xstep, 2, px, py);
  const int rz = qqaxschk(ctx, za, ze, zor, zstep, 2, px, py);
  // The three checks have all run by now, so one bad axis does not hide another.
  if (rx + ry + rz != 0) return;
  const float a[3] = {xa, ya, za}, e[3] = {xe, ye, ze}, org[3] = {xor_, yor, zor}, step[3] = {xstep, ystep, zstep};
  for (int i = 0; i < 3; ++i) {
    ctx->ax3_org[i] = org[i];
    ctx->ax3_step[i] = step[i];
    ctx->ax3_log[i] = ctx->axis_log[i];
  }
  ctx->level = 3;
  ctx->axis_system_type = 3;
  const int nx = ctx->axis_length[0], ny = ctx->axis_length[1];
  ctx->view_centre_x = static_cast<float>(ctx->axis_pos_x) + nx / 2.0f;
  // Plot y grows downwards from the top, so the centre lies above the axis position: position 1700
  // with length 1500 gives 950.
  ctx->view_centre_y = static_cast<float>(ctx->axis_pos_y) - ny / 2.0f;
  ctx->view_scale = static_cast<float>(std::min(nx, ny)) / 2.0f;
  for (int i = 0; i < 3; ++i) {
    ctx->ax3_min[i] = a[i];
    ctx->ax3_max[i] = e[i];
    float ulo = a[i], uhi = e[i];
    if (ctx->axis_log[i] == 1) {
      if (ctx->auto_set[i] == 1) {
        ulo = ctx->auto_min[i];
        uhi = ctx->auto_max[i];
      } else {
        ulo = std::pow(10.0f, a[i]);
        uhi = std::pow(10.0f, e[i]);
      }
    }
    // A descending axis keeps its direction in ax3_min and ax3_max; only this user-unit pair is
    // sorted.
    ctx->ax3_umin[i] = std::min(ulo, uhi);
    ctx->ax3_umax[i] = std::max(ulo, uhi);
  }
  if (ctx->axis_centred == 1) {
    const std::int32_t saved = ctx->no_axis_draw;
    ctx->no_axis_draw = 2;
    qqaxmarg(ctx);
    ctx->no_axis_draw = saved;
    ctx->axis_centred = 2;
  }
  qqeyebox(ctx, xa, xe, ya, ye, za, ze);
  // The matrix needs the front plane before the back one; settings made
  // one by one can leave them the other way round.
  if (!clip_planes_ordered(ctx->front_clip, ctx->back_clip)) {
    qqwarnc(ctx, 2);
    ctx->front_clip = 1.0f;
    ctx->back_clip = -1.0f;
  }
  qqviewmx(ctx->eye[0], ctx->eye[1], ctx->eye[2], ctx->view_focus[0], ctx->view_focus[1], ctx->view_focus[2],
           ctx->up_angle, ctx->half_angle, ctx->front_clip, ctx->back_clip, ctx->ortho_scale, ctx->ortho,
           ctx->view_mx);
  qqclpwin(ctx, nx, ny);
  // The view and the level are already set, so suppressing the axes skips only their drawing.
  if (ctx->no_axis_draw != 0) return;
  if (ctx->label3d_mode != 0) {
    qqaxsp3(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep, za, ze, zor, zstep);
    return;
  }
  qqaxstd3(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep, za, ze, zor, zstep);
}

void grfini(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) {
  PlotContext* ctx = qqgetctx(3, 3, "grfini");
  if (!ctx) return;
  if (ctx->axis_system_type != 3) return qqwarnc(ctx, 35);
  const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2}, p3[3] = {x3, y3, z3};
  open_box_plane(ctx, p1, p2, p3);
}

void grffin(void) {
  // Levels 1 to 3 are accepted because an axis system inside the plane may have raised the level;
  // plane_projection tells whether a plane is open.
  PlotContext* ctx = qqgetctx(1, 3, "grffin");
  if (!ctx) return;
  if (ctx->plane_projection != 1) return qqwarnc(ctx, 34);
  close_box_plane(ctx);
}

}  // extern "C"

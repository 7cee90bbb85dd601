// object_transform.cpp: the object transformation of 3-D box coordinates,
// composed by tr3rot, tr3scl, tr3shf and tr3axs and ended by tr3res, and
// the rotation of solids about their own point (rot3d).
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/messages.h"
#include "plot3d/plot3d.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr double kRadian = 3.1415927f / 180.0;  // pi as a float, as the angles count

// The matrix as three rows of four doubles.
struct Affine {
  double m[3][4];
};

Affine load(const PlotContext* ctx) {
  Affine a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) a.m[i][j] = ctx->object_matrix[4 * i + j];
  return a;
}

void store(PlotContext* ctx, const Affine& a) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) ctx->object_matrix[4 * i + j] = static_cast<float>(a.m[i][j]);
}

// Switches the transformation on: from the identity when it was off.
void switch_on(PlotContext* ctx) {
  if (ctx->object_transform_on) return;
  for (int i = 0; i < 12; ++i) ctx->object_matrix[i] = 0;
  ctx->object_matrix[0] = ctx->object_matrix[5] = ctx->object_matrix[10] = 1;
  ctx->object_transform_on = 1;
}

// M <- R M for a 3x3 matrix R, all four columns.
void left_multiply(PlotContext* ctx, const double r[3][3]) {
  const Affine a = load(ctx);
  Affine out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = r[i][0] * a.m[0][j] + r[i][1] * a.m[1][j] + r[i][2] * a.m[2][j];
  store(ctx, out);
}

// The right-handed rotation by angle (radians) about axis 0, 1 or 2.
void rotate_about(PlotContext* ctx, int axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int p = (axis + 1) % 3, q = (axis + 2) % 3;
  r[p][p] = c, r[p][q] = -s;
  r[q][p] = s, r[q][q] = c;
  left_multiply(ctx, r);
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void tr3rot(float a, float b, float c) {
  PlotContext* ctx = qqgetctx(3, 3, "tr3rot");
  if (!ctx) return;
  switch_on(ctx);
  const float angles[3] = {a, b, c};
  for (int axis = 0; axis < 3; ++axis)
    if (std::fabs(angles[axis]) > 0.001f) rotate_about(ctx, axis, angles[axis] * kRadian);
}

void tr3scl(float xs, float ys, float zs) {
  PlotContext* ctx = qqgetctx(3, 3, "tr3scl");
  if (!ctx) return;
  switch_on(ctx);
  const float f[3] = {xs, ys, zs};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) ctx->object_matrix[4 * i + j] = static_cast<float>(
        static_cast<double>(ctx->object_matrix[4 * i + j]) * f[i]);
}

void tr3shf(float dx, float dy, float dz) {
  PlotContext* ctx = qqgetctx(3, 3, "tr3shf");
  if (!ctx) return;
  switch_on(ctx);
  const float d[3] = {dx, dy, dz};
  for (int i = 0; i < 3; ++i) {
    const double span = static_cast<double>(ctx->ax3_max[i]) - ctx->ax3_min[i];
    ctx->object_matrix[4 * i + 3] =
        static_cast<float>(ctx->object_matrix[4 * i + 3] + ctx->box3d_size[i] * static_cast<double>(d[i]) / span);
  }
}

void tr3axs(float x, float y, float z, float a) {
  PlotContext* ctx = qqgetctx(3, 3, "tr3axs");
  if (!ctx) return;
  const float len = std::sqrt(x * x + y * y + z * z);
  if (!(len >= 1e-35f)) return qqwarnc(ctx, 2);
  switch_on(ctx);
  if (!(std::fabs(a) >= 0.001f)) return;
  const double ux = x / len, uy = y / len, uz = z / len;
  const double angle = a * kRadian, c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double r[3][3] = {{t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy},
                          {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux},
                          {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c}};
  left_multiply(ctx, r);
}

void tr3res(void) {
  PlotContext* ctx = qqgetctx(3, 3, "tr3res");
  if (!ctx) return;
  ctx->object_transform_on = 0;
}

void rot3d(float a, float b, float c) {
  PlotContext* ctx = qqctxany("rot3d");
  const float angles[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    ctx->solid_rot_angle[i] = angles[i];
    if (std::fabs(angles[i]) > 0.001f) {
      const double r = angles[i] * kRadian;
      ctx->solid_rot_sin[i] = static_cast<float>(std::sin(r));
      ctx->solid_rot_cos[i] = static_cast<float>(std::cos(r));
      ctx->solid_rot_on[i] = 1;
    } else {
      ctx->solid_rot_on[i] = 0;
    }
  }
}

}  // extern "C"

// normals.cpp: which side of a facet the viewer sees, and its unit normal.
// The normal of P0, P1, P2 is (P1 - P0) x (P2 - P1); the reverse flag takes
// the vertices in the opposite order.
#include <cmath>

#include "core/context.h"
#include "plot3d/plot3d.h"

namespace vk {

namespace {

void facet_normal(const double p0[3], const double p1[3], const double p2[3], int reverse, double n[3]) {
  double a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = reverse == 0 ? p1[i] - p0[i] : p1[i] - p2[i];
    b[i] = reverse == 0 ? p2[i] - p1[i] : p0[i] - p1[i];
  }
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

int qqfacing(const PlotContext* ctx, const float x[3], const float y[3], const float z[3], int reverse) {
  const double p0[3] = {x[0], y[0], z[0]}, p1[3] = {x[1], y[1], z[1]}, p2[3] = {x[2], y[2], z[2]};
  double n[3];
  facet_normal(p0, p1, p2, reverse, n);
  double d[3];
  for (int i = 0; i < 3; ++i) {
    const double from = ctx->ortho == 1 ? ctx->view_focus[i] : (p0[i] + p2[i]) / 2;
    d[i] = from - ctx->eye[i];
  }
  return d[0] * n[0] + d[1] * n[1] + d[2] * n[2] > 0 ? 1 : 2;
}

void qqnormal(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2, float* nx,
              float* ny, float* nz, int reverse) {
  const double p0[3] = {x0, y0, z0}, p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2};
  double n[3];
  facet_normal(p0, p1, p2, reverse, n);
  float f[3] = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
  const double len = std::sqrt(static_cast<double>(f[0]) * f[0] + static_cast<double>(f[1]) * f[1] +
                               static_cast<double>(f[2]) * f[2]);
  if (len > 1e-35)
    for (float& c : f) c = static_cast<float>(c / len);
  *nx = f[0];
  *ny = f[1];
  *nz = f[2];
}

}  // namespace vk

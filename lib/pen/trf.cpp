// trf.cpp: trfres, trfrot, trfscl and trfshf. Each composing routine starts
// from the identity after trfres (or a new plot) and composes with what is
// there otherwise, so the order of the calls decides the result.
#include "pen/trf.h"

#include <cmath>

#include "core/context.h"
#include "core/kernel.h"
#include "velorc.h"

namespace vk {

void qqtrfini(PlotContext* ctx) {
  if (ctx->transform_on) return;
  float* m = ctx->transform_matrix;
  m[0] = 1, m[1] = 0, m[2] = 0;
  m[3] = 0, m[4] = 1, m[5] = 0;
  ctx->transform_on = 1;
}

void qqtrf2d(const PlotContext* ctx, float* x, float* y) {
  const float* m = ctx->transform_matrix;
  const float ox = *x, oy = *y;
  *x = m[0] * ox + m[1] * oy + m[2];
  *y = m[3] * ox + m[4] * oy + m[5];
}

}  // namespace vk

using namespace vk;

extern "C" void trfres(void) {
  PlotContext* ctx = qqctxany("trfres");
  ctx->transform_on = 0;
}

extern "C" void trfrot(float angle, int nx, int ny) {
  PlotContext* ctx = qqctxany("trfrot");
  qqtrfini(ctx);
  ny = qqyflip(ctx, ny);
  const float rad = static_cast<float>(angle * 0.0174533f);
  const float s = std::sin(rad), c = static_cast<float>(std::cos(static_cast<double>(rad)));
  const float px = static_cast<float>(ctx->page_origin_x) + static_cast<float>(nx);
  const float py = static_cast<float>(ctx->page_origin_y) + static_cast<float>(ny);
  float* m = ctx->transform_matrix;
  m[2] -= px;
  m[5] -= py;
  const float r1[3] = {m[0], m[1], m[2]}, r2[3] = {m[3], m[4], m[5]};
  for (int i = 0; i < 3; ++i) {
    m[i] = c * r1[i] + s * r2[i];
    m[3 + i] = c * r2[i] - s * r1[i];
  }
  m[2] += px;
  m[5] += py;
}

extern "C" void trfscl(float xscale, float yscale) {
  PlotContext* ctx = qqctxany("trfscl");
  qqtrfini(ctx);
  float* m = ctx->transform_matrix;
  for (int i = 0; i < 3; ++i) {
    m[i] *= xscale;
    m[3 + i] *= yscale;
  }
}

extern "C" void trfshf(int nx, int ny) {
  PlotContext* ctx = qqctxany("trfshf");
  qqtrfini(ctx);
  ctx->transform_matrix[2] += static_cast<float>(nx);
  ctx->transform_matrix[5] += static_cast<float>(ny);
}

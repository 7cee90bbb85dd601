// plane.cpp: the plane projection of pen points and the transformation of
// every stored point (plane projection, then the user 2-D transformation).
#include "pen/plane.h"

#include "core/context.h"
#include "pen/trf.h"

namespace vk {

void qqgrfprj(const PlotContext* ctx, float* x, float* y) {
  const float ox = static_cast<float>(ctx->page_origin_x), oy = static_cast<float>(ctx->page_origin_y);
  // An axis of one unit (or none) has no extent to normalise by.
  const float lx = ctx->axis_length[0] > 1 ? static_cast<float>(ctx->axis_length[0] - 1) : 1.0f;
  const float ly = ctx->axis_length[1] > 1 ? static_cast<float>(ctx->axis_length[1] - 1) : 1.0f;
  const float u = (*x - static_cast<float>(ctx->axis_pos_x) - ox) / lx;
  const float v = (static_cast<float>(ctx->axis_pos_y) + oy - *y) / ly;
  float p[4];
  for (int i = 0; i < 3; ++i) p[i] = ctx->plane_org[i] + u * ctx->plane_u[i] + v * ctx->plane_v[i];
  p[3] = 1;
  const float* r1 = ctx->view_mx;
  const float* r2 = ctx->view_mx + 4;
  const float* r4 = ctx->view_mx + 12;
  float e1 = 0, e2 = 0, w = 0;
  for (int i = 0; i < 4; ++i) {
    e1 += r1[i] * p[i];
    e2 += r2[i] * p[i];
    w += r4[i] * p[i];
  }
  // A point in the viewer's own plane has no image; it keeps its place
  // rather than becoming infinite.
  if (w == 0) return;
  *x = ctx->view_scale * e1 / w + ctx->view_centre_x + ox;
  *y = -ctx->view_scale * e2 / w + ctx->view_centre_y + oy;
}

void qqpentrf(PlotContext* ctx, float* x, float* y) {
  if (ctx->plane_projection == 1) qqgrfprj(ctx, x, y);
  if (ctx->transform_on) qqtrf2d(ctx, x, y);
}

void qqpenprj(PlotContext* ctx, float* x, float* y) {
  if (ctx->plane_projection == 1) qqgrfprj(ctx, x, y);
}

}  // namespace vk

// axes3d.cpp: the axes of graf3d. The standard axes are ordinary 2-D axes
// drawn into faces of the box through the plane projection; which faces
// and edges depends on where the view point lies (27 cases).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/context.h"
#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "text/text.h"

namespace vk {

namespace {

// One axis of one case: the box corners of the plane (h the start, t the
// end of the axis, u the third point), whether the axis runs backwards and
// the label selection (0 all labels, 1 all but the first).
struct StandardAxis {
  std::int8_t h, t, u;
  bool reverse;
  std::int8_t labels;
};

// Per case 1 to 27 the x, y and z axes.
constexpr StandardAxis kStandardAxes[27][3] = {
    {{4, 3, 2, false, 1}, {3, 2, 1, true, 0}, {4, 3, 7, false, 1}},
    {{1, 2, 6, false, 1}, {4, 1, 5, true, 0}, {4, 3, 7, false, 1}},
    {{1, 2, 3, false, 1}, {4, 1, 2, true, 0}, {4, 3, 7, false, 1}},
    {{4, 3, 2, false, 1}, {3, 2, 1, true, 0}, {4, 1, 5, false, 1}},
    {{1, 2, 3, false, 1}, {4, 1, 5, true, 0}, {4, 1, 5, false, 1}},
    {{1, 2, 3, false, 1}, {4, 1, 2, true, 0}, {4, 1, 5, false, 1}},
    {{2, 1, 4, true, 0}, {3, 2, 1, true, 1}, {3, 2, 6, false, 1}},
    {{3, 4, 8, true, 0}, {4, 1, 5, true, 1}, {3, 2, 6, false, 1}},
    {{3, 4, 1, true, 0}, {4, 1, 2, true, 1}, {3, 2, 6, false, 1}},
    {{4, 3, 2, false, 0}, {1, 4, 3, false, 1}, {1, 2, 6, false, 1}},
    {{1, 2, 6, false, 0}, {2, 3, 4, false, 1}, {1, 2, 6, false, 1}},
    {{1, 2, 3, false, 0}, {2, 3, 4, false, 1}, {1, 2, 6, false, 1}},
    {{4, 3, 2, false, 0}, {1, 4, 3, false, 1}, {1, 2, 6, false, 1}},
    {{1, 2, 3, false, 0}, {2, 3, 4, false, 1}, {1, 2, 6, false, 1}},
    {{1, 2, 3, false, 0}, {2, 3, 4, false, 1}, {1, 2, 6, false, 1}},
    {{2, 1, 4, true, 0}, {3, 2, 1, true, 1}, {3, 4, 8, false, 1}},
    {{3, 4, 8, true, 0}, {4, 1, 2, true, 1}, {3, 4, 8, false, 1}},
    {{3, 4, 1, true, 0}, {4, 1, 2, true, 1}, {3, 4, 8, false, 1}},
    {{4, 3, 2, false, 0}, {1, 4, 3, false, 1}, {1, 4, 8, false, 1}},
    {{1, 2, 6, false, 0}, {2, 3, 7, false, 1}, {1, 4, 8, false, 1}},
    {{1, 2, 3, false, 0}, {2, 3, 4, false, 1}, {1, 4, 8, false, 1}},
    {{2, 1, 4, true, 1}, {1, 4, 3, false, 0}, {2, 3, 7, false, 1}},
    {{3, 4, 1, true, 1}, {2, 3, 7, false, 0}, {2, 3, 7, false, 1}},
    {{3, 4, 1, true, 1}, {2, 3, 4, false, 0}, {2, 3, 7, false, 1}},
    {{2, 1, 4, true, 1}, {1, 4, 3, false, 0}, {2, 1, 5, false, 1}},
    {{3, 4, 8, true, 1}, {2, 3, 7, false, 0}, {2, 1, 5, false, 1}},
    {{3, 4, 1, true, 1}, {2, 3, 4, false, 0}, {2, 1, 5, false, 1}},
};

// Box corner 1 to 8: x - + + - - + + -, y - - + + - - + +, z - - - - + + + +.
void box_corner(const PlotContext* ctx, int corner, float p[3]) {
  constexpr int kSx[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
  constexpr int kSy[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
  constexpr int kSz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  const int k = corner - 1;
  p[0] = static_cast<float>(kSx[k]) * ctx->box3d_size[0] / 2;
  p[1] = static_cast<float>(kSy[k]) * ctx->box3d_size[1] / 2;
  p[2] = static_cast<float>(kSz[k]) * ctx->box3d_size[2] / 2;
}

// 1 below -half, 2 within, 3 above.
int side_code(float v, float half) { return v < -half ? 1 : (v > half ? 3 : 2); }

struct AxisRange {
  float a, e, org, step;
};

void draw_standard_axis(PlotContext* ctx, int axis, const StandardAxis& entry, AxisRange r) {
  const bool vertical = axis == 2;
  // The 2-D slot the axis is drawn in: the horizontal axis for x and y,
  // the vertical one for z, with its settings swapped in.
  const int slot = vertical ? 1 : 0;
  if (axis == 1) qqaxswap(ctx, 1, 2);
  if (axis == 2) qqaxswap(ctx, 2, 3);
  const std::int32_t kept_ends = ctx->axis_ends[slot];
  if (ctx->first_label3d == 1) ctx->axis_ends[slot] = entry.labels;
  float p1[3], p2[3], p3[3];
  box_corner(ctx, entry.h, p1);
  box_corner(ctx, entry.t, p2);
  box_corner(ctx, entry.u, p3);
  open_box_plane(ctx, p1, p2, p3);
  if (entry.reverse) {
    const double n = std::trunc((static_cast<double>(r.e) - r.org) / r.step + 0.0001);
    r.org = static_cast<float>(r.org + n * r.step);
    r.step = -r.step;
    std::swap(r.a, r.e);
    if (ctx->label_kind[slot] == kLabelMyLab) ctx->user_label_count[slot] = -ctx->user_label_count[slot];
  }
  const float* eye = ctx->eye;
  const std::int32_t kept_orient = ctx->label_orient[slot];
  if (!vertical && kept_orient != 0) {
    const bool same_signs = (eye[0] >= 0 && eye[1] >= 0) || (eye[0] <= 0 && eye[1] <= 0);
    const bool toward_other_side = axis == 0 ? same_signs : !same_signs;
    ctx->label_orient[slot] = toward_other_side ? 2 : 1;
  }
  const bool below = eye[2] < -ctx->box3d_size[2];
  const int side = vertical || below ? 1 : 0;
  const int nx = ctx->axis_length[0], ny = ctx->axis_length[1];
  const int y = !vertical && below ? ctx->axis_pos_y - ny + 1 : ctx->axis_pos_y;
  qqaxdraw(ctx, r.a, r.e, r.org, r.step, vertical ? ny : nx, ctx->axis_name[axis], side, ctx->axis_pos_x, y,
           ctx->ax3_log[axis], vertical ? 2 : 1);
  ctx->label_orient[slot] = kept_orient;
  ctx->axis_ends[slot] = kept_ends;
  ctx->user_label_count[slot] = std::abs(ctx->user_label_count[slot]);
  if (axis == 1) qqaxswap(ctx, 1, 2);
  if (axis == 2) qqaxswap(ctx, 2, 3);
  close_box_plane(ctx);
}

}  // namespace

int axis3d_case(const PlotContext* ctx) {
  const float* len = ctx->box3d_size;
  const int cx = side_code(ctx->eye[0], len[0] / 2), cy = side_code(ctx->eye[1], len[1] / 2);
  const int cz = side_code(ctx->eye[2], len[2]);
  return 9 * (cx - 1) + 3 * (cy - 1) + cz;
}

void qqaxstd3(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
              float ystep, float za, float ze, float zor, float zstep) {
  const AxisRange ranges[3] = {{xa, xe, xor_, xstep}, {ya, ye, yor, ystep}, {za, ze, zor, zstep}};
  const StandardAxis* entries = kStandardAxes[axis3d_case(ctx) - 1];
  const std::int32_t label_height = ctx->text_height, name_height = ctx->name_height;
  // Text in a box face is foreshortened by the projection.
  qqsetheight(ctx, static_cast<int>(1.5 * label_height));
  ctx->name_height = static_cast<std::int32_t>(1.5 * name_height);
  for (int axis = 0; axis < 3; ++axis) draw_standard_axis(ctx, axis, entries[axis], ranges[axis]);
  qqsetheight(ctx, label_height);
  ctx->name_height = name_height;
}

}  // namespace vk

// view3d_fields.h: the plot-context fields of the 3-D view and axis system:
// the view settings and the matrix that graf3d builds from them, the ranges
// of the three axes, the 3-D pen, the object transformation and the solid
// rotation. The matrix itself, its page mapping and the plane of grfini are
// the pen layer's fields (pen/linestyle_fields.h), which projects through
// them.
#pragma once

#include <cstdint>

namespace vk {

struct View3dFields {
  // View settings (view3d, vfoc3d, vup3d, vang3d, vclp3d, vscl3d, proj3d).
  std::int32_t eye_mode;        // 0 not set, 1 box units, 2 user units, 3 angles and distance
  float eye[3];                 // box units after graf3d
  std::int32_t focus_mode;      // 0 box centre, 1 box units, 2 user units
  float focus[3];               // as given
  float view_focus[3];          // box units, computed by graf3d
  float up_angle;               // radians
  float half_angle;             // half the view angle, radians
  float front_clip, back_clip;  // back -1: no back plane
  float ortho_scale;            // scale of the orthographic projection (vscl3d)
  std::uint8_t ortho;           // 0 perspective, 1 orthographic

  // The axes of graf3d: ranges as scaled (exponents on logarithmic axes),
  // the same in user units ascending, origins, steps and logarithmic flags.
  float ax3_min[3], ax3_max[3];
  float ax3_umin[3], ax3_umax[3];
  float ax3_org[3], ax3_step[3];
  std::int32_t ax3_log[3];

  // The 3-D pen: the current point (box point, or view point x, y, z, w
  // with clip3d EYE) and its state.
  float pen3_pt[4];
  std::int32_t pen3_out;
  // Outline edge of the next triangles: 0 all, k the edge from vertex k-1 to k.
  std::int32_t mesh_edge;

  // Object transformation (tr3rot, tr3scl, tr3shf, tr3axs; tr3res ends it):
  // three rows of three coefficients and a shift.
  float object_matrix[12];
  std::uint8_t object_transform_on;
  // Rotation of solids about their own point (rot3d), per axis x, y, z.
  float solid_rot_angle[3], solid_rot_sin[3], solid_rot_cos[3];
  std::uint8_t solid_rot_on[3];
};

}  // namespace vk

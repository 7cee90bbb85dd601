// linestyle_fields.h: the plot-context fields of the line stages around the
// pen layer: the user 2-D transformation, the plane of the 3-D box that the
// pen points are projected into, and the few settings of other layers that
// the line-style routines read. The drawing groups' depth and device are in
// device/drawing_fields.h, where the device layer reads them.
#pragma once

#include <cstdint>

namespace vk {

struct LineStageFields {
  // User 2-D transformation (trfrot, trfscl, trfshf); transform_on is in
  // the pen layer's PenStages. a11 a12 a13 a21 a22 a23.
  float transform_matrix[6];

  // Plane of grfini (origin B, edges U and V) and the view of graf3d:
  // the 4x4 viewing matrix row by row, the projection scale and the page
  // position of the box centre. The 3-D layer sets them.
  float plane_org[3], plane_u[3], plane_v[3];
  float view_mx[16];
  float view_scale;
  float view_centre_x, view_centre_y;

  // Read by areaf and noclip; set by noarln, tprmod, tprval and noclip.
  std::int32_t area_outline;         // 1 draw the outline of filled areas
  std::int32_t transparency_auto;    // 1 every filled figure is a drawing group
  std::int32_t transparency_alpha;   // 0..255, 255 opaque
  std::int32_t transparency_background;  // tprmod BACK: 0 OPAQ, 1 NOOP
  std::int32_t transparency_in_use;  // 1 between tprini and tprfin
  std::uint8_t no_clipping;          // 1 after noclip
};

}  // namespace vk

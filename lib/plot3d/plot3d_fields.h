// plot3d_fields.h: the plot-context fields of the plot3d layer: the 3-D box,
// the sizes of 3-D cells and symbols, clipping, surfaces and meshes, the z
// scaling of colours, the z-buffer and depth-buffer switches and the shading
// modes. The cells and colour bar of colour plots are the axis layer's
// (plot2d/axis_fields.h), the sides of surfaces the hidden-line walk draws
// the pen layer's (pen/pen_fields.h).
#pragma once

#include <cstdint>

namespace vk {

struct Plot3dFields {
  float box3d_size[3];              // axis3d
  std::int32_t cell3d_mode;         // 0 symbol size, 1 setres3d, 2 autres3d
  std::int32_t cell3d_count[3];
  float cell3d_size[3];
  float symbol3d_size;
  float curve3d_thickness;
  std::int32_t clip3d_mode;         // 0 WORL, 1 EYE, 2 NONE
  std::int32_t z_scale_set;
  float z_scale[2];
  std::int32_t face_mode;           // 0 TOP, 1 BOTT, 2 BOTH
  std::int32_t mesh_colour, mesh_colour2;
  std::int32_t mesh_curve_limit;
  std::int32_t mesh_mode;           // 0 OFF, 1 ON, 2 ONLY, 3 LINE, 4 POIN
  std::int32_t mesh_grid[2];        // mdfmat
  float mesh_grid_width;
  std::int32_t surface_iso_mode;    // 0 BOTH, 1 XISO, 2 YISO
  std::int32_t surface_size_set;
  float surface_size[4];
  std::int32_t surface_shielded;
  std::int32_t no_hidden3d;
  std::uint8_t z_buffer_on, depth_buffer_on;
  // shdmod
  std::int32_t surface_shading;     // SURF: 0 FLAT, 1 SMOO
  std::int32_t contour_shading;     // CONT: 0 CELL, 1 POLY
  std::int32_t colour_curve_dim;    // CURV: 0 2D, 1 3D
  std::int32_t cell_edge_mode;      // CELL: 0 BOTH, 1 UPPE, 2 LOWE, 3 NONE
  std::int32_t cell_colour_from;    // COLO: 0 LOWE, 1 MIDD, 2 UPPE
  std::int32_t backface_culling;    // CULL: 0 OFF, 1 ON, 2 FRON
  std::int32_t symbol_dim;          // SYMB: 0 2D, 1 3D
  std::int32_t z_scale_off;         // ZSCA: 0 ON, 1 OFF
};

}  // namespace vk

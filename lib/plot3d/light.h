// light.h: lighting and materials. Points and normals are in box
// coordinates; colours are red, green and blue fractions 0 to 1. The
// material's front set lights a surface; a back pass exchanges the front
// and back sets (qqswpmat) before and after it.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// The lit colour of the point (px, py, pz) with the unit normal (nx, ny, nz),
// seen from the view point, with the front material set; each channel at
// most 1.
void qqlight(const PlotContext* ctx, float px, float py, float pz, float nx, float ny, float nz, float* red,
             float* green, float* blue);
// Exchanges the front and back mesh colours, the surface colours when
// surclr gave them and, with lighting on, the material sets. Twice
// restores everything.
void qqswpmat(PlotContext* ctx);
// Lights n vertices with the normal of the facet's first three vertices
// (reversed when flip is 1), then reduces the colours: smooth shading into
// the z-buffer or an image keeps them per vertex, otherwise every vertex
// gets their mean and, without z-buffer and image, *colour becomes the
// explicit colour of the mean.
void qqlitfac(const PlotContext* ctx, const float* x, const float* y, const float* z, float* red, float* green,
              float* blue, int n, std::int32_t* colour, int flip);
// The same with one normal per vertex: from the reference point (cx, cy,
// cz)[i] to the vertex, reversed when flip is 1, normalised unless it is
// shorter than 1e-30.
void qqlitctr(const PlotContext* ctx, const float* x, const float* y, const float* z, const float* cx,
              const float* cy, const float* cz, float* red, float* green, float* blue, int n, std::int32_t* colour,
              int flip);
// A light position in box units as qqlight uses it: lights that are still
// in user units or angles are converted with the current 3-D axes.
void light_box_position(const PlotContext* ctx, int light, float p[3]);

}  // namespace vk

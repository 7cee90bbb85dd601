// map_shade.h: the map window tests and data copies that the coastline,
// border and shading routines share (map_shade.cpp).
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// The copies of the map data a range beyond -180 ... 180 or -90 ... 90
// needs: every point (lon, lat) of a copy is drawn at (lon + shift,
// lat * factor + offset), shifts outer, bands inner.
struct MapCopies {
  float shift[3];
  float offset[3];
  float factor[3];
  int nshift;
  int nband;
};

// Copies for the current map; projections with codes from code_limit on
// (20 for the shading and borders, 10 for map's lines) get no extra ones.
void qqmapcpy(PlotContext* ctx, MapCopies* copies, int code_limit);
// The polygon of n points (degrees) against the window: 0 all inside (also
// n = 0), 1 all beyond one and the same edge, -1 crossing the border.
int qqmapclp(const float* x, const float* y, int n, float xa, float xe, float ya, float ye);
// Azimuthal maps: 0 all points within the horizon, 1 all beyond, 2 mixed
// or n = 0.
int qqmapvis(PlotContext* ctx, const float* x, const float* y, int n);
// Clips the polygon to the map's ranges and densifies its long edges (world
// projections); 1 when nothing is left, else 0 with n the new count (at most
// cap; more give warning 114).
int qqmapspl(PlotContext* ctx, float* x, float* y, float* wx, float* wy, int* n, int cap);

}  // namespace vk

// polygon_cut.h: a convex polygon with a value at each corner, cut along a
// level of that value. The shaded contours of data on triangles fill the
// pieces; the routines that triangulate data or cut surfaces share it.
#pragma once

namespace vk {

// A corner in plot coordinates and the value there.
struct PolygonCorner {
  float x, y, z;
};

// The part of the convex polygon in[0 .. n-1] where the value is above
// (keep_above) or at most (otherwise) the level, cut along the level by
// linear interpolation on its sides; returns its corners in out, which has
// room for n + 1. The cut corners carry the level as their value.
int cut_at_level(const PolygonCorner* in, int n, float level, bool keep_above, PolygonCorner* out);

}  // namespace vk

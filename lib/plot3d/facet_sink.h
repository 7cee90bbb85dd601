// facet_sink.h: the one funnel of 3-D surfaces. A routine that makes
// surfaces (qqtri3d and every routine built on it: surfaces, solids,
// isosurfaces) colours its facets and hands them here in box coordinates;
// the sink clips and projects each one and draws it by the route of the
// moment: the z-buffer, the depth-sorted store, or straight through the pen
// and device layers. Captures are tees on the sink: they see every facet as
// it arrives, before clipping and projection (the PLY collection).
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// A triangle (n = 3) or a quadrilateral (n = 4) in box coordinates with
// red, green and blue fractions per vertex, and the colour value that the
// direct and depth-store routes fill it with (the z-buffer takes the vertex
// colours). Each array has room for clip_polygon_room(n) entries: clipping
// rewrites them in place.
struct Facet3d {
  float* x;
  float* y;
  float* z;
  float* r;
  float* g;
  float* b;
  int n;
  std::int32_t colour;
};

// Draws a facet by the current route, after handing it to every tee that
// is on. A facet with a vertex that is not finite, or of another size, is
// dropped.
void draw_facet(PlotContext* ctx, Facet3d& facet);

}  // namespace vk

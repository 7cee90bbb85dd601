// plot3d.h: the 3-D core. graf3d builds a view matrix from the view
// settings; every 3-D point then passes through four coordinate systems:
//   user   the units of the three axes as graf3d scaled them;
//   box    the axis box centred at the origin, x from -L/2 to L/2 and so on
//          (L the box lengths of axis3d); the object transformation acts here;
//   view   (x, y, z, w) = view matrix x (box x, y, z, 1), visible where
//          -w <= x <= w, -w <= y <= w and 0 <= z <= w; z / w is the depth,
//          0 on the front plane and growing with distance;
//   plot   the page: px = cx + s x / w, py = cy - s y / w; the z-buffer
//          draws in the raster's pixels of those plot points.
// The 3-D primitives (3-D pen, segments, outlines, points, triangles) clip
// in box or view coordinates as clip3d says, project, and take one of three
// routes: the z-buffer (zbfini, or an open image), the depth store (dbfini
// with dbfmod ON) or the pen and device layers directly.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// ---- view (view.cpp) ----

// Converts the view point, the focus and the light positions to box units
// with the axis ranges of graf3d (exponents on logarithmic axes).
void qqeyebox(PlotContext* ctx, float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
// Converts a position given in user units (mode 2) or as two angles in
// degrees and a distance (mode 3) to box units in place with the axis ranges
// lo, hi; the mode becomes 1. Mode 1 is left as it is.
void position_to_box(const PlotContext* ctx, std::int32_t* mode, float p[3], const float lo[3], const float hi[3]);
// Builds the 4x4 viewing and projection matrix (rows x, y, z, w, each three
// coefficients and a constant). front must lie before back when back >= 0.
void qqviewmx(float ex, float ey, float ez, float fx, float fy, float fz, float up_angle, float half_angle,
              float front, float back, float ortho_scale, int ortho, float m[16]);

// The plane of a box face for 2-D drawing (grfini, grffin without their
// checks): the lower-left corner of the 2-D axis system lands on p1, its x
// extent along p1 -> p2, its y extent along p2 -> p3; level 1 meanwhile.
void open_box_plane(PlotContext* ctx, const float p1[3], const float p2[3], const float p3[3]);
void close_box_plane(PlotContext* ctx);

// ---- the axes of graf3d (axes3d.cpp) ----

// The standard axes: each drawn as a 2-D axis in a face of the box chosen
// by where the view point lies.
void qqaxstd3(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
              float ystep, float za, float ze, float zor, float zstep);
// The case 1 to 27 of the standard axes for the view point in box units.
int axis3d_case(const PlotContext* ctx);
// The axes of graf3d drawn in space (labl3d HORI, PARA, OTHE): returns the
// label room of the last axis.
int qqaxsp3(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
            float ystep, float za, float ze, float zor, float zstep);

// ---- coordinate transforms (transform.cpp) ----

// User to box coordinates, without (qqu2box) and with (qqu2boxt) the
// object transformation; qqu2boxa converts n points in place, with it.
void qqu2box(const PlotContext* ctx, float x, float y, float z, float* bx, float* by, float* bz);
void qqu2boxt(const PlotContext* ctx, float x, float y, float z, float* bx, float* by, float* bz);
void qqu2boxa(const PlotContext* ctx, float* x, float* y, float* z, int n);
// Box to user coordinates (10 to the power on logarithmic axes).
void qqbox2u(const PlotContext* ctx, float bx, float by, float bz, float* x, float* y, float* z);
// Applies the object transformation to a box point when it is on.
void apply_object_transform(const PlotContext* ctx, float* x, float* y, float* z);
// Box to view coordinates.
void qqmat4(const PlotContext* ctx, float bx, float by, float bz, float* x, float* y, float* z, float* w);
// 1 when the view point lies outside the view volume (bounds inside), else 0.
int qqoutvol(float x, float y, float z, float w);
// Per axis 1 below the box, 2 inside (bounds included), 3 above; returns the
// number of axes on which the point is outside.
int qqboxcod(const PlotContext* ctx, float bx, float by, float bz, int code[3]);
// Plot coordinates of a view point (w > 0), without the page-origin flip.
void view_to_plot(const PlotContext* ctx, float x, float y, float w, float* px, float* py);
// Raster pixel of a plot point for the z-buffer route: the raster scale
// factor times the device's, the page origin added, the page turned in
// portrait.
void plot_to_pixel(const PlotContext* ctx, float px, float py, float* rx, float* ry);
// User point to plot coordinates (no object transformation), with the
// page-origin flip; for drawing axes. false when the point has no image.
bool qqu2page(const PlotContext* ctx, float x, float y, float z, float* px, float* py);

// ---- clipping (clip3d.cpp) ----

// Clips the segment (x[0], y[0], z[0]) - (x[1], y[1], z[1]) in box
// coordinates against the box, in place: 1 when a part is visible.
int qqclpbox(const PlotContext* ctx, float x[2], float y[2], float z[2]);
// Intersection of the segment s - e with the plane x = c (y = c, z = c):
// 0 with the other two coordinates, 1 when the segment is parallel to the
// plane and not on it.
int qqxplane(float sx, float sy, float sz, float ex, float ey, float ez, float c, float* oy, float* oz);
int qqyplane(float sx, float sy, float sz, float ex, float ey, float ez, float c, float* ox, float* oz);
int qqzplane(float sx, float sy, float sz, float ex, float ey, float ez, float c, float* ox, float* oy);
// Clips a segment in view coordinates against the view volume, in place:
// 1 when a part of positive length is visible.
int qqclphom(float x[2], float y[2], float z[2], float w[2]);
// Room a polygon of n vertices needs for qqclppol: each of the six planes
// may add one vertex to a convex polygon.
constexpr int clip_polygon_room(int n) { return n + 6; }
// Largest polygon qqclppol takes.
constexpr int kClipPolygonMax = 32;
// Clips a polygon with three colour channels per vertex against the box,
// in place (arrays of clip_polygon_room(n)); returns the new vertex count,
// 0 when nothing remains. The colours are interpolated only while the
// z-buffer or an image is open. Vertices must be finite.
int qqclppol(const PlotContext* ctx, float* x, float* y, float* z, float* r, float* g, float* b, int n);
// The near plane of the projection: view points with w below it have no
// image (behind the viewer or in its own plane) and are cut off there
// before any division by w.
constexpr float kNearW = 1e-4f;
// Keeps the part of a view segment with w >= kNearW: 1 when a part is left.
int clip_near_segment(float x[2], float y[2], float z[2], float w[2]);
// The same for a polygon of view points in place (arrays of room entries,
// with colours when asked); returns the new count, 0 when nothing is left.
int clip_near_polygon(float* x, float* y, float* z, float* w, float* r, float* g, float* b, int n, int room,
                      bool colours);
// Inside test against box plane 1 to 6 (x >= c, x <= c, y >= c, ...).
bool qqinplan(float x, float y, float z, float c, int plane);

// ---- 3-D lines, points and triangles (prim3d.cpp) ----

// Room the arrays of qqtri3d need: a triangle clipped by the box; a
// quadrilateral facet needs kFacet3dRoom.
constexpr int kTri3dRoom = clip_polygon_room(3);
constexpr int kFacet3dRoom = clip_polygon_room(4);

// The routes of 3-D output: the z-buffer (zbfini, or an open image), the
// depth store (dbfini with dbfmod ON) or the pen and device layers.
enum class Route3d { kDirect, kZBuffer, kDepthStore };
Route3d route3d(const PlotContext* ctx);

void qqmove3d(PlotContext* ctx, float x, float y, float z);
void qqdraw3d(PlotContext* ctx, float x, float y, float z);
// One z-buffered segment in box coordinates.
void qqzlin3d(PlotContext* ctx, float x0, float y0, float z0, float x1, float y1, float z1, std::int32_t colour);
// The closed outline through n box points.
void qqlin3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n, std::int32_t colour);
// n points as small plus signs, each in its own colour.
void qqpts3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n, const std::int32_t* colour);
// A triangle (n = 3) or a quadrilateral facet (n = 4) in box coordinates:
// the colour value for the direct and depth-store routes, per-vertex red,
// green and blue fractions for the z-buffer. The six arrays need
// clip_polygon_room(n) entries: clipping rewrites them.
void qqtri3d(PlotContext* ctx, float* x, float* y, float* z, float* r, float* g, float* b, int n,
             std::int32_t colour);
// One flat triangle in plot coordinates on the current device.
void qqshdtri(PlotContext* ctx, const float px[3], const float py[3], std::int32_t colour);
// The colour of an unlit facet; with the z-buffer or an image open also the
// red, green and blue fractions of its n vertices.
std::int32_t qqfacclr(PlotContext* ctx, float* r, float* g, float* b, int n);

// ---- facets (normals.cpp) ----

// 1 when the facet's normal points away from the viewer, else 2.
int qqfacing(const PlotContext* ctx, const float x[3], const float y[3], const float z[3], int reverse);
// Unit normal (P1 - P0) x (P2 - P1), or the other order when reverse is set;
// a degenerate facet gives its tiny or zero normal unscaled.
void qqnormal(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2, float* nx,
              float* ny, float* nz, int reverse);

}  // namespace vk

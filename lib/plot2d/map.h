// map.h: the map layer of the axis routines: the projections, the map axis
// system (grafmp), map lines, map axes and the grid. Longitudes and
// latitudes are degrees; the projections work on one point in place.
//
// Projection codes (projection_code) come in groups: 1-9 cylindrical,
// 10-19 world, 20-29 conical, 30-39 azimuthal, 100 the user projection of
// setcbk "MYPR"; 0 is the plain rectangular map. The map fields are on the
// context (plot2d/map_fields.h); the outline of the current map is
// map_circle with circle_x, circle_y, circle_radius for hemisphere views
// and map_outline for world projections.
#pragma once

#include <cstdint>
#include <vector>

namespace vk {

struct PlotContext;

inline bool map_cylindrical(int code) { return code >= 0 && code <= 9; }
inline bool map_world(int code) { return code >= 10 && code <= 19; }
inline bool map_conical(int code) { return code >= 20 && code <= 29; }
inline bool map_azimuthal(int code) { return code >= 30 && code <= 39; }
// Meridians and parallels are straight lines (the normal cylindrical
// aspects); the transverse Mercator bends them.
inline bool map_straight_graticule(int code) { return code <= 9 && code != 4; }

// Projection groups. In: x the longitude minus the central longitude, y the
// latitude (degrees). Out: projected (u, v) on the unit sphere; conical:
// the cone angle t (radians) and radius rho. A point the projection cannot
// show (beyond a horizon, at a pole of a projection that has none) gives NaN.
void qqcylprj(PlotContext* ctx, float* x, float* y);
void qqellprj(PlotContext* ctx, float* x, float* y);
void qqconprj(PlotContext* ctx, float* x, float* y);
// Azimuthal: in longitude and latitude (not reduced); out the direction t
// (radians, anticlockwise from the right) and the angular distance g from
// the centre (radians).
void qqazipol(PlotContext* ctx, float* x, float* y);
float qqazirad(const PlotContext* ctx, float g);
// The group dispatcher of the scaling (no central-longitude reduction).
void qqmapprj(PlotContext* ctx, float* x, float* y);
float qqcolat(const PlotContext* ctx, float lat);
// Limits the distances of a segment's ends to the horizon: 0 both within,
// -1 both beyond, 1 one end pulled back.
int qqaziclp(const PlotContext* ctx, float* g1, float* g2);

// The map branch of qqpos2pt: longitude and latitude to plot coordinates
// (page origin not added), limited to +-1e6; NaN when the point cannot be
// shown, so that lines lift the pen there.
void map_to_plot(PlotContext* ctx, float lon, float lat, float* px, float* py);

// The map axis system.
int qqmapchk(PlotContext* ctx, float xa, float xe, float ya, float ye);
void qqmapscl(PlotContext* ctx, float xa, float xe, float ya, float ye, float xor_, float xstep, float yor,
              float ystep);
void qqmapfrm(PlotContext* ctx);
void qqmaplbx(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
              float ystep);
void qqmaplby(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
              float ystep);
// The projected outline of a world map in plot coordinates (page origin
// not added): m points up the meridian x_start, m down the meridian x_end,
// m = trunc(y_end - y_start + 1.5). Writes at most capacity points and
// returns the count the outline has (0 when the map is not a world map).
int map_outline(PlotContext* ctx, float* x, float* y, int capacity);
// Sizes two point arrays for n points; false when memory is short.
bool map_outline_alloc(std::vector<float>* x, std::vector<float>* y, int n);
// Places the clip circle of a hemisphere view at the map centre, page
// shift included (again after centring moves the page).
void map_place_circle(PlotContext* ctx);

// Map lines.
void qqmapmov(PlotContext* ctx, float lon, float lat);
void qqmapdrw(PlotContext* ctx, float lon, float lat);
void qqmapseg(PlotContext* ctx, float lon, float lat);

// Map axes.
void qqmapaxs(PlotContext* ctx, float a, float e, float or_, float step, int length, const char* name, int itic,
              int nx, int ny, int axis);
void qqmaptic(PlotContext* ctx, float a, float e, float or_, float step, int length, int minor, int major,
              int count, int nx, int ny, int tick_pos, int axis);
int qqmaplab(PlotContext* ctx, float a, float e, float or_, float step, int length, int itic, int nx, int ny,
             int axis);
int qqmapxcr(PlotContext* ctx, float lon, int ny, int* ix);
int qqmapycr(PlotContext* ctx, float lat, int nx, int* iy);

}  // namespace vk

// depth.h: depth-tested lines, smooth-shaded triangles, colour-value
// triangles and quadrilaterals, the depth buffer and the transparency layer
// on the current device. Each operation goes to the verb of the driver in
// use; a device without the verb but with a page image open (the
// z-buffer's raster on PostScript and PDF pages) draws into that raster,
// any other draws nothing.
//
// Positions are pixels of the window or raster, x right and y down; depths
// are 0 on the front plane and grow with distance (visible to 1).
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// The depth buffer: mode 0 start, 1 stop, 2 reset every depth to far, 3
// erase the picture; *status a DepthStatus (raster/depth.h).
void qqzdepth(PlotContext* ctx, int mode, int* status);
// Depth-tested line between two pixel positions, in one colour value.
void qqzline(PlotContext* ctx, const float x[2], const float y[2], std::int32_t colour, const float z[2]);
// Smooth-shaded, depth-tested triangle, vertex colours as fractions 0..1.
// Returns 0.
int qqztri(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const float r[3], const float g[3],
           const float b[3]);
// Triangle of integer pixels with linearly interpolated colour values.
void qqitri(PlotContext* ctx, const int col[3], const int row[3], const std::int32_t value[3]);
// One half (1 or 2) of a quadrilateral with bilinearly interpolated values.
void qqbltri(PlotContext* ctx, const int col[4], const int row[4], const std::int32_t value[4], int half);
// The transparency layer and blending of drawing groups: mode 1 open, 2
// close and merge, 3 blending on, 4 off; *status 0, or 1 without memory.
void qqlayer(PlotContext* ctx, int mode, int* status);

// The verbs of the pixel drivers.
int raster_depth_control(PlotContext* ctx, int mode);
void raster_depth_line(PlotContext* ctx, const float x[2], const float y[2], const float z[2], std::int32_t colour);
void raster_shaded_triangle(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const float r[3],
                            const float g[3], const float b[3]);
void raster_value_triangle(PlotContext* ctx, const int col[3], const int row[3], const std::int32_t value[3]);
void raster_bilinear_half(PlotContext* ctx, const int col[4], const int row[4], const std::int32_t value[4], int half);
int raster_layer(PlotContext* ctx, int mode);
int screen_depth_control(PlotContext* ctx, int mode);
void screen_depth_line(PlotContext* ctx, const float x[2], const float y[2], const float z[2], std::int32_t colour);
void screen_shaded_triangle(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const float r[3],
                            const float g[3], const float b[3]);
void screen_value_triangle(PlotContext* ctx, const int col[3], const int row[3], const std::int32_t value[3]);
void screen_bilinear_half(PlotContext* ctx, const int col[4], const int row[4], const std::int32_t value[4], int half);
int screen_layer(PlotContext* ctx, int mode);

}  // namespace vk

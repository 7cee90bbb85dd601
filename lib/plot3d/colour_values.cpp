// colour_values.cpp: triangles and quadrilaterals in plot coordinates whose
// pixels take colour values (table indices) interpolated from the corners,
// linearly over a triangle and bilinearly over a quadrilateral, for the
// smooth colour plots.
#include <cmath>

#include "core/context.h"
#include "plot3d/hidden_surface.h"

namespace vk {

namespace {

// trunc(v + 0.5), held inside the int range (not a number far off).
int pixel_of(double v) {
  const double t = v + 0.5;
  if (!(t > -1e9)) return -1000000000;
  if (t > 1e9) return 1000000000;
  return static_cast<int>(t);
}

// A plot position as the pixel of the window or raster: the page origin
// added, the device's resolution (and the z-buffer's raster scale) applied,
// turned on a rotated page.
void to_pixel(const PlotContext* ctx, float x, float y, int* col, int* row) {
  const double s = static_cast<double>(ctx->device_scale) * ctx->zbuffer_raster_scale;
  const double px = static_cast<double>(x) + ctx->page_origin_x, py = static_cast<double>(y) + ctx->page_origin_y;
  if (ctx->page_rotation == 1) {
    *col = pixel_of(py * s);
    *row = pixel_of((ctx->page_width - px) * s);
  } else {
    *col = pixel_of(px * s);
    *row = pixel_of(py * s);
  }
}

}  // namespace

void qqitri2d(PlotContext* ctx, const float x[3], const float y[3], const std::int32_t value[3]) {
  int col[3], row[3];
  for (int i = 0; i < 3; ++i) to_pixel(ctx, x[i], y[i], &col[i], &row[i]);
  qqitri(ctx, col, row, value, ctx->device_number);
}

void qqquad2d(PlotContext* ctx, const float x[4], const float y[4], const std::int32_t value[4]) {
  int col[4], row[4];
  for (int i = 0; i < 4; ++i) to_pixel(ctx, x[i], y[i], &col[i], &row[i]);
  qqbltri(ctx, col, row, value, 1, ctx->device_number);
  qqbltri(ctx, col, row, value, 2, ctx->device_number);
}

}  // namespace vk

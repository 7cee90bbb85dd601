// image_planes.cpp: images drawn through a projection. mapimg places a
// georeferenced image into the map axis system, one filled cell per image
// pixel; grfimg paints an image onto the plane of grfini, one page pixel
// per image pixel, through the 3-D view.
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "pen/pixels.h"
#include "plot2d/map_shade.h"
#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "raster/colour.h"
#include "raster/image_memory.h"
#include "velorc.h"

namespace vk {
namespace {

// Coefficients at or below this size count as no rotation.
constexpr float kNoRotation = 1e-35f;

// An image read into the image memory and a buffer for one of its rows;
// the image memory is released with it.
class LoadedImage {
 public:
  explicit LoadedImage(PlotContext* ctx) : ctx_(ctx) {}
  ~LoadedImage() {
    if (loaded_) qqimgget(ctx_, nullptr, 0, 0, -1);
  }
  LoadedImage(const LoadedImage&) = delete;
  LoadedImage& operator=(const LoadedImage&) = delete;

  // Reads the file; false after the warning.
  bool load(const char* file) {
    if (qqimgload(ctx_, file, &width_, &height_) != kImageOk) return false;
    loaded_ = true;
    row_.reset(new (std::nothrow) std::uint8_t[3 * static_cast<std::size_t>(width_)]);
    if (!row_) {
      qqwarnc(ctx_, 53);
      return false;
    }
    return true;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // Fetches row j; colour(i) then gives its pixel i as an explicit colour.
  void fetch(int j) { qqimgget(ctx_, row_.get(), 0, j, width_); }
  std::int32_t colour(int i) const {
    const std::uint8_t* p = row_.get() + 3 * static_cast<std::size_t>(i);
    return explicit_colour(p[0], p[1], p[2]);
  }

 private:
  PlotContext* ctx_;
  std::unique_ptr<std::uint8_t[]> row_;
  int width_ = 0, height_ = 0;
  bool loaded_ = false;
};

bool finite_points(const float* x, const float* y, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
  return true;
}

// A cell of the general case: the corners (x0, y0) and (x1, y1) in user
// coordinates, drawn as two triangles unless the projection hides it.
void map_cell(PlotContext* ctx, float x0, float y0, float x1, float y1, std::int32_t colour) {
  const int code = ctx->projection_code;
  const float ux[2] = {x0, x1}, uy[2] = {y0, y1};
  if (code >= 30 && code <= 39 && ctx->map_circle == 1 && qqmapvis(ctx, ux, uy, 2) == 1) return;
  if (code >= 10 && code <= 19 && qqmapclp(ux, uy, 2, ctx->x_start, ctx->x_end, ctx->y_start, ctx->y_end) == 1)
    return;
  float px[2], py[2];
  qqpos2pt(ctx, x0, y0, &px[0], &py[0]);
  qqpos2pt(ctx, x1, y1, &px[1], &py[1]);
  if (!finite_points(px, py, 2)) return;
  const float tx1[3] = {px[0], px[1], px[1]}, ty1[3] = {py[0], py[0], py[1]};
  const float tx2[3] = {px[0], px[0], px[1]}, ty2[3] = {py[0], py[1], py[1]};
  qqshdtri(ctx, tx1, ty1, colour);
  qqshdtri(ctx, tx2, ty2, colour);
}

// The page pixel of a plot point (page origin included) on the device.
void page_pixel(const PlotContext* ctx, float x, float y, int* ix, int* iy) {
  const double s = ctx->device_scale;
  const double px = ctx->page_rotation == 1 ? y : x;
  const double py = ctx->page_rotation == 1 ? static_cast<double>(ctx->page_width) - x : y;
  *ix = qqsatint(std::trunc(s * px + 0.5));
  *iy = qqsatint(std::trunc(s * py + 0.5));
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

void mapimg(const char* cfl, float a, float d, float b, float e, float c, float f) {
  PlotContext* ctx = qqgetctx(2, 3, "mapimg");
  if (!ctx) return;
  LoadedImage image(ctx);
  if (!image.load(cfl)) return;
  const int code = ctx->projection_code;
  const bool window_code = code >= 10 && code <= 19;
  const bool simple = std::fabs(b) <= kNoRotation && std::fabs(d) <= kNoRotation && code < 10;
  qqflush(ctx);
  const std::int32_t kept = ctx->current_colour;
  if (!window_code) qqclip(ctx, 0);
  for (int j = 0; j < image.height(); ++j) {
    image.fetch(j);
    const float jl = static_cast<float>(j) - 0.5f, jh = static_cast<float>(j) + 0.5f;
    for (int i = 0; i < image.width(); ++i) {
      const float il = static_cast<float>(i) - 0.5f, ih = static_cast<float>(i) + 0.5f;
      if (simple) {
        float px[2], py[2];
        qqpos2pt(ctx, a * il + c, e * jl + f, &px[0], &py[0]);
        qqpos2pt(ctx, a * ih + c, e * jh + f, &px[1], &py[1]);
        if (!finite_points(px, py, 2)) continue;
        qqdrfill(ctx, std::fmin(px[0], px[1]), std::fmin(py[0], py[1]), std::fmax(px[0], px[1]),
                 std::fmax(py[0], py[1]), image.colour(i));
      } else {
        map_cell(ctx, a * il + b * jl + c, d * il + e * jl + f, a * ih + b * jh + c, d * ih + e * jh + f,
                 image.colour(i));
      }
    }
  }
  if (!window_code) qqclip(ctx, 1);
  qqflush(ctx);
  qqdcolour(ctx, kept);
}

void grfimg(const char* cfl) {
  PlotContext* ctx = qqgetctx(1, 3, "grfimg");
  if (!ctx) return;
  if (ctx->plane_projection != 1) return qqwarnc(ctx, 34);
  if (!(device_caps(ctx->device_number) & kCapPixels)) return qqwarnc(ctx, 40);
  LoadedImage image(ctx);
  if (!image.load(cfl)) return;
  qqflush(ctx);
  if (const int code = qqimgbeg(ctx)) return qqwarnc(ctx, code);
  const float ox = static_cast<float>(ctx->page_origin_x), oy = static_cast<float>(ctx->page_origin_y);
  const int w = image.width(), h = image.height();
  // An image one pixel wide or high lies on the plane's first edge.
  const float du = w > 1 ? 1.0f / static_cast<float>(w - 1) : 0.0f;
  const float dv = h > 1 ? 1.0f / static_cast<float>(h - 1) : 0.0f;
  for (int j = 0; j < h; ++j) {
    image.fetch(j);
    const float v = static_cast<float>(j) * dv;
    for (int i = 0; i < w; ++i) {
      const float u = static_cast<float>(i) * du;
      float p[3];
      for (int k = 0; k < 3; ++k) p[k] = ctx->plane_org[k] + u * ctx->plane_u[k] + v * ctx->plane_v[k];
      float x, y, z, wv;
      qqmat4(ctx, p[0], p[1], p[2], &x, &y, &z, &wv);
      if (!(wv >= kNearW)) continue;
      float px, py;
      view_to_plot(ctx, x, y, wv, &px, &py);
      int ix, iy;
      page_pixel(ctx, px + ox, py + oy, &ix, &iy);
      qqimgpix(ctx, ix, iy, image.colour(i));
    }
  }
  qqimgclose(ctx);
}

}  // extern "C"

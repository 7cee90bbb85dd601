// screen_gl.cpp: the few OpenGL 1.1 operations that device 81 needs, done in
// software on the window's backing bitmap (the back buffer; presenting it
// is the copy to the front buffer). The projection is the orthographic box
// 0..width, 0..height, near 1, far -1, so a vertex's z in -1..1 becomes the
// depth (z + 1) / 2; the depth test passes for LEQUAL; blending mixes with
// the source alpha. Positions are window pixels, y downwards, as for every
// other screen drawing routine.
#include <algorithm>
#include <cmath>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/screen_state.h"

namespace vk {

namespace pf = platform;

namespace {

struct GlTarget {
  DeviceRecord* r;
  ScreenState* s;
  WindowSlot* slot;
  pf::Bitmap* b;
};

bool target(PlotContext* ctx, GlTarget* t) {
  t->r = ctx && ctx->device_record ? ctx->device_record : nullptr;
  t->s = t->r ? t->r->screen_state : nullptr;
  if (!t->s || !t->s->current_bitmap) return false;
  t->slot = &t->s->slots[t->s->current_slot];
  t->b = t->s->current_bitmap;
  const std::size_t n = static_cast<std::size_t>(t->b->width) * t->b->height;
  if (t->slot->gl_depth.size() != n) t->slot->gl_depth.assign(n, 1.0f);
  return true;
}

// The scissor box: the clip rectangle while clipping is on, else the bitmap.
void scissor(const GlTarget& t, int* x0, int* y0, int* x1, int* y1) {
  *x0 = 0;
  *y0 = 0;
  *x1 = t.b->width - 1;
  *y1 = t.b->height - 1;
  if (t.r->clipping_on) {
    *x0 = std::max(*x0, t.r->clip_x1);
    *y0 = std::max(*y0, t.r->clip_y1);
    *x1 = std::min(*x1, t.r->clip_x2);
    *y1 = std::min(*y1, t.r->clip_y2);
  }
}

// One fragment: depth test, blending, write.
void fragment(const GlTarget& t, pf::Canvas& c, int x, int y, float depth, float red, float green, float blue,
              float alpha) {
  float& d = t.slot->gl_depth[static_cast<std::size_t>(y) * t.b->width + x];
  if (t.s->gl_depth_test) {
    if (!(depth <= d)) return;
    d = depth;
  }
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  if (t.s->gl_blend && alpha < 1.0f) {
    const std::uint32_t old = t.b->get_pixel(x, y);
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    red = red * a + static_cast<float>(old & 0xFF) / 255.0f * (1 - a);
    green = green * a + static_cast<float>((old >> 8) & 0xFF) / 255.0f * (1 - a);
    blue = blue * a + static_cast<float>((old >> 16) & 0xFF) / 255.0f * (1 - a);
  }
  c.set_pixel(x, y, pf::rgb(byte(red), byte(green), byte(blue)));
}

}  // namespace

void qqwgldepth(PlotContext* ctx, int on) {
  if (ctx && ctx->device_record && ctx->device_record->screen_state)
    ctx->device_record->screen_state->gl_depth_test = on != 0;
}

void qqwglblend(PlotContext* ctx, int on) {
  if (ctx && ctx->device_record && ctx->device_record->screen_state) {
    ctx->device_record->screen_state->gl_blend = on != 0;
    ctx->device_record->blending = on != 0;
  }
}

void qqwglcleardepth(PlotContext* ctx) {
  GlTarget t;
  if (target(ctx, &t)) std::fill(t.slot->gl_depth.begin(), t.slot->gl_depth.end(), 1.0f);
}

void qqwgltri(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const std::uint8_t rgba[3][4]) {
  GlTarget t;
  if (!target(ctx, &t)) return;
  int sx0, sy0, sx1, sy1;
  scissor(t, &sx0, &sy0, &sx1, &sy1);
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i])) return;
  const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (std::fabs(area) < 1e-12f) return;
  const int bx0 = std::max(sx0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
  const int bx1 = std::min(sx1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
  const int by0 = std::max(sy0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
  const int by1 = std::min(sy1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
  pf::Canvas c(t.b);
  for (int py = by0; py <= by1; ++py) {
    const float fy = static_cast<float>(py) + 0.5f;
    for (int px = bx0; px <= bx1; ++px) {
      const float fx = static_cast<float>(px) + 0.5f;
      // Barycentric weights at the pixel centre.
      const float w0 = ((x[1] - fx) * (y[2] - fy) - (x[2] - fx) * (y[1] - fy)) / area;
      const float w1 = ((x[2] - fx) * (y[0] - fy) - (x[0] - fx) * (y[2] - fy)) / area;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      auto mix = [&](int k) {
        return (w0 * rgba[0][k] + w1 * rgba[1][k] + w2 * rgba[2][k]) / 255.0f;
      };
      const float depth = ((w0 * z[0] + w1 * z[1] + w2 * z[2]) + 1.0f) / 2.0f;
      fragment(t, c, px, py, depth, mix(0), mix(1), mix(2), mix(3));
    }
  }
}

void qqwglreadpix(PlotContext* ctx, int x, int y, int w, int h, std::uint8_t* rgba) {
  GlTarget t;
  if (!target(ctx, &t) || !rgba || w <= 0 || h <= 0) return;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const std::uint32_t c = t.b->get_pixel(x + i, y + j);
      std::uint8_t* p = rgba + (static_cast<std::size_t>(j) * w + i) * 4;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
      p[3] = 255;
    }
}

}  // namespace vk

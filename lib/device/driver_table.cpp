// driver_table.cpp: the driver of a device, the null driver and the
// conversions every driver shares (coordinate forms, colours).
#include "device/driver.h"

#include <cmath>

#include "core/context.h"
#include "device/devtable.h"
#include "raster/colour.h"

namespace vk {

const DeviceDriver kNullDriver = {"null", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr};

const DeviceDriver* qqdriver(int device) {
  const DeviceRow* row = qqdevrow(device);
  return row && row->driver ? row->driver : &kNullDriver;
}

const DeviceDriver* qqcurdrv(PlotContext* ctx) {
  if (ctx->device_driver) return ctx->device_driver;
  return qqdriver(ctx->device_number);
}

void qqdform(const PlotContext* ctx, CoordForm form, float x, float y, float* dx, float* dy) {
  const float s = ctx->device_scale;
  const float w = static_cast<float>(ctx->page_width);
  const float h = static_cast<float>(ctx->page_height);
  const bool portrait = ctx->page_rotation == 1;
  switch (form) {
    case CoordForm::kScreen:
      if (portrait) { *dx = y * s; *dy = (w - x) * s; }
      else { *dx = x * s; *dy = y * s; }
      return;
    case CoordForm::kFlipped:
      if (portrait) { *dx = y * s; *dy = x * s; }
      else { *dx = x * s; *dy = (h - y) * s; }
      return;
    case CoordForm::kPaper:
      if (ctx->page_width > ctx->page_height && ctx->page_rotation != 2) { *dx = y * s; *dy = x * s; }
      else { *dx = x * s; *dy = (h - y) * s; }
      return;
    case CoordForm::kPlotter:
      if (ctx->page_width <= ctx->page_height) { *dx = (h - y) * s; *dy = (w - x) * s; }
      else { *dx = x * s; *dy = (h - y) * s; }
      return;
  }
}

namespace {
// Adds 0.5 and truncates, held inside the int range (a position far off the
// page or not a number must not overflow the conversion).
int round_pos(float v) {
  if (!(v > -2.0e9f)) return v != v ? 0 : -2000000000;
  if (v > 2.0e9f) return 2000000000;
  return static_cast<int>(v + 0.5f);
}
}  // namespace

void qqdformi(const PlotContext* ctx, CoordForm form, float x, float y, int* dx, int* dy) {
  float fx = 0, fy = 0;
  qqdform(ctx, form, x, y, &fx, &fy);
  *dx = round_pos(fx);
  *dy = round_pos(fy);
}

namespace {

// The two shapes of qqdform's terms: v * s, and (c - v) * s.
void scaled(const float* v, float* out, int n, float s) {
  for (int i = 0; i < n; ++i) out[i] = v[i] * s;
}
void reflected(const float* v, float* out, int n, float c, float s) {
  for (int i = 0; i < n; ++i) out[i] = (c - v[i]) * s;
}

// round_pos without branches, so that a block converts in vector steps:
// v + 0.5 held to +-2e9 (where round_pos holds v; the sum rounds to the same
// ends), not a number to 0, then truncated.
void rounded(const float* v, int* out, int n) {
  for (int i = 0; i < n; ++i) {
    float t = v[i] + 0.5f;
    t = t < -2.0e9f ? -2.0e9f : t;
    t = t > 2.0e9f ? 2.0e9f : t;
    t = v[i] != v[i] ? 0.0f : t;
    out[i] = static_cast<int>(t);
  }
}

}  // namespace

void qqdformn(const PlotContext* ctx, CoordForm form, const float* x, const float* y, float* dx, float* dy,
              int n) {
  if (n <= 0) return;
  const float s = ctx->device_scale;
  const float w = static_cast<float>(ctx->page_width);
  const float h = static_cast<float>(ctx->page_height);
  const bool portrait = ctx->page_rotation == 1;
  switch (form) {
    case CoordForm::kScreen:
      if (portrait) scaled(y, dx, n, s), reflected(x, dy, n, w, s);
      else scaled(x, dx, n, s), scaled(y, dy, n, s);
      return;
    case CoordForm::kFlipped:
      if (portrait) scaled(y, dx, n, s), scaled(x, dy, n, s);
      else scaled(x, dx, n, s), reflected(y, dy, n, h, s);
      return;
    case CoordForm::kPaper:
      if (ctx->page_width > ctx->page_height && ctx->page_rotation != 2) scaled(y, dx, n, s), scaled(x, dy, n, s);
      else scaled(x, dx, n, s), reflected(y, dy, n, h, s);
      return;
    case CoordForm::kPlotter:
      if (ctx->page_width <= ctx->page_height) reflected(y, dx, n, h, s), reflected(x, dy, n, w, s);
      else scaled(x, dx, n, s), reflected(y, dy, n, h, s);
      return;
  }
}

void qqdformin(const PlotContext* ctx, CoordForm form, const float* x, const float* y, int* dx, int* dy, int n) {
  constexpr int kBlock = 256;
  float fx[kBlock], fy[kBlock];
  for (int i = 0; i < n; i += kBlock) {
    const int m = n - i < kBlock ? n - i : kBlock;
    qqdformn(ctx, form, x + i, y + i, fx, fy, m);
    rounded(fx, dx + i, m);
    rounded(fy, dy + i, m);
  }
}

DevColour qqdevclr(const PlotContext* ctx, std::int32_t value) {
  DevColour c{value, 0, 0, 0, 0};
  if (is_explicit_colour(value)) {
    c.red = value & 0xFF;
    c.green = (value >> 8) & 0xFF;
    c.blue = (value >> 16) & 0xFF;
    c.index = ctx->colour_depth <= 8 ? qqnearcl(ctx, c.red, c.green, c.blue) : value;
  } else {
    c.index = value % 256;
    if (ctx->colour_depth > 8) {
      // A negative remainder names no entry; take its magnitude's entry.
      const std::int32_t e = ctx->colour_table[c.index < 0 ? -c.index : c.index];
      c.red = (e >> 16) & 0xFF;
      c.green = (e >> 8) & 0xFF;
      c.blue = e & 0xFF;
    }
  }
  return c;
}

}  // namespace vk

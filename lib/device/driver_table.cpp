// driver_table.cpp: the driver of a device, the null driver and the
// conversions every driver shares (coordinate forms, colours).
#include "device/driver.h"

#include <cmath>

#include "core/context.h"
#include "device/devtable.h"
#include "raster/colour.h"

namespace vk {

const DeviceDriver kNullDriver = {.name = "null"};

const DeviceDriver* qqdriver(int device) {
  const DeviceRow* row = qqdevrow(device);
  return row && row->driver ? row->driver : &kNullDriver;
}

const DeviceDriver* qqcurdrv(PlotContext* ctx) {
  // A drawing group that moved drawing to another device (a screen's layer
  // is drawn by the raster) is drawn by that device's driver.
  const bool diverted = ctx->group_depth > 0 && ctx->device_number != ctx->group_saved_device;
  if (ctx->device_driver && !diverted) return ctx->device_driver;
  return qqdriver(ctx->device_number);
}

int group_layer_device(int device) { return device_caps(device) & kCapScreen ? dev::kTiff : device; }

bool reversed_by_auto(int device) { return qqdevtrait(device, trait::kReversedByAuto); }

namespace {

// The coordinate forms, for a run: term(v, reflect, c, axis) makes output axis
// (0 x, 1 y) from input v, as v * s, or as (c - v) * s when reflect.
template <class Term>
void each_term(const PlotContext* ctx, CoordForm form, const float* x, const float* y, Term term) {
  const float w = static_cast<float>(ctx->page_width);
  const float h = static_cast<float>(ctx->page_height);
  const bool portrait = ctx->page_rotation == 1;
  bool upright = false;  // the page lies as the device does: x to x, y to y
  switch (form) {
    case CoordForm::kScreen:
      if (portrait) return term(y, false, 0.0f, 0), term(x, true, w, 1);
      return term(x, false, 0.0f, 0), term(y, false, 0.0f, 1);
    case CoordForm::kFlipped:
      if (portrait) return term(y, false, 0.0f, 0), term(x, false, 0.0f, 1);
      upright = true;
      break;
    case CoordForm::kPaper:
      if (ctx->page_width > ctx->page_height && ctx->page_rotation != 2)
        return term(y, false, 0.0f, 0), term(x, false, 0.0f, 1);
      upright = true;
      break;
    case CoordForm::kPlotter:
      if (ctx->page_width <= ctx->page_height) return term(y, true, h, 0), term(x, true, w, 1);
      upright = true;
      break;
  }
  if (upright) term(x, false, 0.0f, 0), term(y, true, h, 1);
}

// Adds 0.5 and truncates, held inside the int range (a position far off the
// page or not a number must not overflow the conversion): v + 0.5 held to
// +-2e9, not a number to 0. Without branches, so that a block converts in
// vector steps.
inline int rounded(float v) {
  float t = v + 0.5f;
  t = t < -2.0e9f ? -2.0e9f : t;
  t = t > 2.0e9f ? 2.0e9f : t;
  t = v != v ? 0.0f : t;
  return static_cast<int>(t);
}

}  // namespace

void qqdformn(const PlotContext* ctx, CoordForm form, const float* x, const float* y, float* dx, float* dy,
              int n) {
  const float s = ctx->device_scale;
  each_term(ctx, form, x, y, [&](const float* v, bool reflect, float c, int axis) {
    float* out = axis ? dy : dx;
    if (reflect)
      for (int i = 0; i < n; ++i) out[i] = (c - v[i]) * s;
    else
      for (int i = 0; i < n; ++i) out[i] = v[i] * s;
  });
}

void qqdformin(const PlotContext* ctx, CoordForm form, const float* x, const float* y, int* dx, int* dy, int n) {
  const float s = ctx->device_scale;
  each_term(ctx, form, x, y, [&](const float* v, bool reflect, float c, int axis) {
    int* out = axis ? dy : dx;
    if (reflect)
      for (int i = 0; i < n; ++i) out[i] = rounded((c - v[i]) * s);
    else
      for (int i = 0; i < n; ++i) out[i] = rounded(v[i] * s);
  });
}

void qqdform(const PlotContext* ctx, CoordForm form, float x, float y, float* dx, float* dy) {
  qqdformn(ctx, form, &x, &y, dx, dy, 1);
}

void qqdformi(const PlotContext* ctx, CoordForm form, float x, float y, int* dx, int* dy) {
  qqdformin(ctx, form, &x, &y, dx, dy, 1);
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

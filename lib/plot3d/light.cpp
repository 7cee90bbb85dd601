// light.cpp: lighting and materials: the light and material settings, the
// local lighting equation, the exchange of the front and back sets for back
// passes, the two facet-lighting routines and the getlit query.
#include "plot3d/light.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "device/window_options.h"
#include "plot3d/plot3d.h"
#include "velorc.h"

namespace vk {

namespace {

// Computes lit colours in box coordinates and holds the setters that feed the computation. The
// setters check their arguments and write light and material values into the PlotContext; qqlight
// reads them afresh on each call, so a change acts from the next lit point on. qqlitfac and
// qqlitctr supply the normals, call qqlight per vertex and hand the results to reduce_colours,
// which keeps or averages them by output route. Because qqlight reads only material set 0,
// lighting back faces with their own material needs a qqswpmat call before and after.
constexpr float kPi = 3.1415927f;

// Which material sets a setting reaches: the front set unless setfce chose
// only the bottom faces, the back set unless it chose only the top.
bool reaches_front(const PlotContext* ctx) { return ctx->face_mode != 1; }
bool reaches_back(const PlotContext* ctx) { return ctx->face_mode != 0; }

// The light number n (1 to 8) checked; -1 after the warning.
int light_index(PlotContext* ctx, int n) { return qqchkrng(ctx, n, 1, kLightCount) == 0 ? n - 1 : -1; }

void set3(float dst[3], float r, float g, float b) {
  dst[0] = r;
  dst[1] = g;
  dst[2] = b;
}

// A colour channel limited to 0..1 (a non-number becomes 0).
float cap_channel(float c) { return std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f); }

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Reduces the lit vertex colours as the facet-lighting routines do.
void reduce_colours(const PlotContext* ctx, float* red, float* green, float* blue, int n, std::int32_t* colour) {
  const bool per_pixel = route3d(ctx) == Route3d::kZBuffer;
  if (per_pixel && ctx->surface_shading == 1) return;
  float sum[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    sum[0] += red[i];
    sum[1] += green[i];
    sum[2] += blue[i];
  }
  // The cap comes after the division: reds 1, 0.5 and 0 sum to 1.5 and give 0.5, where capping the
  // sum first would give 0.33. Both callers return early on too few vertices, so n is not zero
  // here.
  for (float& s : sum) s = cap_channel(s / static_cast<float>(n));
  // Off the z-buffer route only *colour carries the mean; the three arrays keep their per-vertex
  // values. On the z-buffer route it is the reverse, and *colour stays untouched.
  if (!per_pixel) {
    *colour = intrgb(sum[0], sum[1], sum[2]);
    return;
  }
  for (int i = 0; i < n; ++i) red[i] = sum[0], green[i] = sum[1], blue[i] = sum[2];
}

}  // namespace

void default_lights(PlotContext* ctx, const SettingRow&) {
  for (int k = 0; k < kLightCount; ++k) {
    ctx->light_enabled[k] = k == 0 ? 1 : 0;
    // Light 1 alone starts enabled, but all eight get this position and a constant attenuation of
    // 1, which means no fading with distance.
    set3(ctx->light_pos[k], 4, -5, 4);
    set3(ctx->light_att[k], 1, 0, 0);
  }
}

void light_post(PlotContext* ctx, const SettingRow&) { pixel_lighting(ctx, ctx->lighting_on == 1); }

void light_box_position(const PlotContext* ctx, int light, float p[3]) {
  // The mode is copied because position_to_box sets it to 1; the stored position and mode must
  // stay in user units or angles so that later axes convert them anew.
  std::int32_t mode = ctx->light_mode[light];
  for (int i = 0; i < 3; ++i) p[i] = ctx->light_pos[light][i];
  if (mode != 1 && ctx->axis_system_type == 3 && ctx->level == 3)
    position_to_box(ctx, &mode, p, ctx->ax3_min, ctx->ax3_max);
}

void qqlight(const PlotContext* ctx, float px, float py, float pz, float nx, float ny, float nz, float* red,
             float* green, float* blue) {
  const float p[3] = {px, py, pz}, normal[3] = {nx, ny, nz};
  float v[3] = {ctx->eye[0] - px, ctx->eye[1] - py, ctx->eye[2] - pz};
  const float vlen = std::sqrt(dot3(v, v));
  // With the eye exactly on the point v stays zero, so rv is 0 and the highlight drops out instead
  // of becoming a non-number.
  if (vlen > 0)
    for (float& c : v) c /= vlen;
  float out[3];
  // The global ambient term is added once, outside the light loop, so no attenuation reduces it.
  for (int c = 0; c < 3; ++c) out[c] = ctx->global_amb[c] * ctx->mat_amb[0][c];
  for (int k = 0; k < kLightCount; ++k) {
    if (ctx->light_enabled[k] != 1) continue;
    float l[3];
    light_box_position(ctx, k, l);
    for (int i = 0; i < 3; ++i) l[i] -= p[i];
    const float d = std::sqrt(dot3(l, l));
    // A point on the light itself has no direction to it: ambient only.
    if (d > 0)
      for (float& c : l) c /= d;
    const float s = dot3(normal, l);
    // Mirrors the light direction about the normal. With normal (0, 0, 1) and l = (0.6, 0, 0.8), s
    // is 0.8 and r is (-0.6, 0, 0.8).
    const float r[3] = {2 * s * nx - l[0], 2 * s * ny - l[1], 2 * s * nz - l[2]};
    const float rv = dot3(r, v);
    const float* att = ctx->light_att[k];
    // Uses the distance taken before l was normalised. Factors 1, 0.5, 0 at distance 2 give a = 2,
    // which halves this light's ambient, diffuse and specular parts alike.
    const float a = att[0] + att[1] * d + att[2] * d * d;
    for (int c = 0; c < 3; ++c) {
      const float diffuse = s >= 0 ? ctx->light_dif[k][c] * ctx->mat_dif[0][c] * s : 0.0f;
      const float strength = ctx->light_spec[k][c] * ctx->mat_spec[0][c];
      // The test rv > 0 must precede std::pow, which returns a non-number for a negative base with
      // a fractional exponent. The test on s keeps highlights off surfaces turned away from the
      // light.
      const float specular =
          strength > 1e-35f && s > 0.0000001f && rv > 0 ? std::pow(rv, ctx->mat_exp[0]) * strength : 0.0f;
      out[c] += (ctx->light_amb[k][c] * ctx->mat_amb[0][c] + diffuse + specular) / a;
    }
  }
  *red = cap_channel(out[0]);
  *green = cap_channel(out[1]);
  *blue = cap_channel(out[2]);
}

void qqswpmat(PlotContext* ctx) {
  std::swap(ctx->mesh_colour, ctx->mesh_colour2);
  if (ctx->surface_colours_set != 0) std::swap(ctx->surface_colours[0], ctx->surface_colours[1]);
  // Both calls of a pair must see the same lighting switch; a change in between would leave the
  // material sets exchanged.
  if (ctx->lighting_on != 1) return;
  for (auto* set : {ctx->mat_amb, ctx->mat_dif, ctx->mat_spec})
    for (int c = 0; c < 3; ++c) std::swap(set[0][c], set[1][c]);
  std::swap(ctx->mat_exp[0], ctx->mat_exp[1]);
}

void qqlitfac(const PlotContext* ctx, const float* x, const float* y, const float* z, float* red, float* green,
              float* blue, int n, std::int32_t* colour, int flip) {
  if (n < 3) return;
  float nx, ny, nz;
  qqnormal(x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], &nx, &ny, &nz, flip);
  // The normal is shared, yet the colours can differ between vertices because the directions to
  // light and eye are taken from each vertex.
  for (int i = 0; i < n; ++i) qqlight(ctx, x[i], y[i], z[i], nx, ny, nz, &red[i], &green[i], &blue[i]);
  reduce_colours(ctx, red, green, blue, n, colour);
}

void qqlitctr(const PlotContext* ctx, const float* x, const float* y, const float* z, const float* cx,
              const float* cy, const float* cz, float* red, float* green, float* blue, int n, std::int32_t* colour,
              int flip) {
  if (n < 1) return;
  const float sign = flip == 1 ? -1.0f : 1.0f;
  for (int i = 0; i < n; ++i) {
    float nv[3] = {sign * (x[i] - cx[i]), sign * (y[i] - cy[i]), sign * (z[i] - cz[i])};
    const float len = std::sqrt(dot3(nv, nv));
    // A vertex that coincides with its reference point keeps a zero normal, which leaves just the
    // ambient terms.
    if (len > 1e-30f)
      for (float& c : nv) c /= len;
    qqlight(ctx, x[i], y[i], z[i], nv[0], nv[1], nv[2], &red[i], &green[i], &blue[i]);
  }
  reduce_colours(ctx, red, green, blue, n, colour);
}

}  // namespace vk

using namespace vk;

extern "C" {

void litmod(int id, const char* copt) {
  PlotContext* ctx = qqctxany("litmod");
  const int k = light_index(ctx, id);
  if (k < 0) return;
  const int on = qqkeyidx(ctx, "OFF +ON  ", 2, copt);
  if (on == 0) return;
  ctx->light_enabled[k] = on - 1;
}

void litpos(int id, float x, float y, float z, const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "litpos");
  if (!ctx) return;
  const int k = light_index(ctx, id);
  if (k < 0) return;
  const int mode = qqkeyidx(ctx, "ABS +USER+ANGL", 3, copt);
  if (mode == 0) return;
  float* pos = ctx->light_pos[k];
  // User positions need no conversion, and outside level 3 there are no current axes to convert
  // with, so the values are stored with their mode for light_box_position to resolve later.
  if (ctx->level != 3 || mode == 2) {
    set3(pos, x, y, z);
    ctx->light_mode[k] = mode;
    return;
  }
  // Inside a 3-D axis system a box position is kept in user units, so that
  // the next axis system places the light at the same data point.
  float box[3] = {x, y, z};
  if (mode == 3) {
    const float a = x * kPi / 180, b = y * kPi / 180;
    // x is the angle from the +y axis towards +x, y the elevation and z the distance: angles 90
    // and 0 with distance 5 give about (5, 0, 0).
    set3(box, z * std::cos(b) * std::sin(a), z * std::cos(b) * std::cos(a), z * std::sin(b));
  }
  for (int i = 0; i < 3; ++i) {
    const float len = ctx->box3d_size[i];
    // Maps -len/2..len/2 onto the axis range: with length 20 and an axis from 0 to 10, box
    // position 5 becomes (5 + 10) * 10 / 20 = 7.5.
    pos[i] = (box[i] + len / 2) * (ctx->ax3_max[i] - ctx->ax3_min[i]) / len + ctx->ax3_min[i];
  }
  ctx->light_mode[k] = 2;
}

void litopt(int id, float xval, const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "litopt");
  if (!ctx) return;
  const int k = light_index(ctx, id);
  if (k < 0) return;
  const int key = qqkeyidx(ctx, "AMBI+DIFF+SPEC+CONS+LINE+QUAD", 6, copt);
  if (key == 0) return;
  // A negative linear or quadratic factor could bring the divisor in qqlight to zero or turn its
  // sign.
  if (xval < 0) return qqwarnc(ctx, 1);
  switch (key) {
    case 1: set3(ctx->light_amb[k], xval, xval, xval); break;
    case 2: set3(ctx->light_dif[k], xval, xval, xval); break;
    case 3: set3(ctx->light_spec[k], xval, xval, xval); break;
    // No attenuation at all would divide by zero: a tiny constant stands in.
    case 4: ctx->light_att[k][0] = xval == 0 ? 1e-10f : xval; break;
    // Keys 5 and 6 land in slots 1 and 2, the linear and quadratic factors.
    default: ctx->light_att[k][key - 4] = xval; break;
  }
}

void litop3(int id, float xr, float xg, float xb, const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "litop3");
  if (!ctx) return;
  const int k = light_index(ctx, id);
  if (k < 0) return;
  const int key = qqkeyidx(ctx, "AMBI+DIFF+SPEC", 3, copt);
  if (key == 0) return;
  if (xr < 0 || xg < 0 || xb < 0) return qqwarnc(ctx, 1);
  float* dst[3] = {ctx->light_amb[k], ctx->light_dif[k], ctx->light_spec[k]};
  set3(dst[key - 1], xr, xg, xb);
}

void matopt(float xval, const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "matopt");
  if (!ctx) return;
  const int key = qqkeyidx(ctx, "AMBI+DIFF+SPEC+EXPO", 4, copt);
  if (key == 0) return;
  if (xval < 0) return qqwarnc(ctx, 1);
  if (key == 4) {
    if (reaches_front(ctx)) ctx->mat_exp[0] = xval;
    if (reaches_back(ctx)) ctx->mat_exp[1] = xval;
    return;
  }
  float(*dst[3])[3] = {ctx->mat_amb, ctx->mat_dif, ctx->mat_spec};
  set3(dst[key - 1][0], xval, xval, xval);
}

void matop3(float xr, float xg, float xb, const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "matop3");
  if (!ctx) return;
  const int key = qqkeyidx(ctx, "AMBI+DIFF+SPEC", 3, copt);
  if (key == 0) return;
  if (xr < 0 || xg < 0 || xb < 0) return qqwarnc(ctx, 1);
  float(*dst[3])[3] = {ctx->mat_amb, ctx->mat_dif, ctx->mat_spec};
  // A face_mode of neither 0 nor 1 passes both tests, so both sets receive the colour.
  if (reaches_front(ctx)) set3(dst[key - 1][0], xr, xg, xb);
  if (reaches_back(ctx)) set3(dst[key - 1][1], xr, xg, xb);
}

int getlit(float xp, float yp, float zp, float xn, float yn, float zn) {
  PlotContext* ctx = qqgetctx(1, 3, "getlit");
  if (!ctx) return 0;
  if (ctx->lighting_on != 1) return ctx->current_colour;
  float r, g, b;
  // The normal is used as given: one of length 2 would double s and with it the diffuse part, so
  // callers must pass a unit vector.
  qqlight(ctx, xp, yp, zp, xn, yn, zn, &r, &g, &b);
  return intrgb(r, g, b);
}

}  // extern "C"

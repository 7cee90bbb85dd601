// map_projection.cpp: the map projections of the unit sphere in four groups
// (cylindrical, world, conical, azimuthal), the user projection, the map
// branch of the user-to-plot conversion and the projection settings projct,
// mappol, mapref and mapsph.
//
// Every projection works on one point in place in single precision; the
// arithmetic between is double precision with the context's single-precision
// pi and pi/180. A point a projection cannot show comes out as NaN, so that
// lines lift the pen there.
#include <algorithm>
#include <cmath>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "device/user_callbacks.h"
#include "plot2d/map.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr float kPlotLimit = 1000000.0f;
// The apex of the cone that carries the polyconic projection: beyond every
// point of a hemisphere, so that the cone angle and radius of a point give
// back its position.
constexpr double kPolyconicApex = 6.283185307179586;
constexpr int kMollweideSteps = 40;

double clamp1(double v) { return v < -1 ? -1 : (v > 1 ? 1 : v); }  // NaN passes

float limit(float v) {
  if (v > kPlotLimit) return kPlotLimit;
  if (v < -kPlotLimit) return -kPlotLimit;
  return v;
}

// The auxiliary angle of the Mollweide projection: 2 theta + sin 2 theta =
// pi sin phi, by Newton's method on 2 theta.
double mollweide_theta(double phi) {
  const double pi = 3.141592653589793;
  if (std::fabs(phi) >= pi / 2 - 1e-12) return phi > 0 ? pi / 2 : -pi / 2;
  const double k = pi * std::sin(phi);
  double t = 2 * phi;
  for (int i = 0; i < kMollweideSteps; ++i) {
    const double step = (t + std::sin(t) - k) / (1 + std::cos(t));
    t -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  return t / 2;
}

// The constants of the conical projections from the two parallels
// (colatitudes in radians).
void cone_constants(PlotContext* ctx) {
  const double c1 = ctx->parallel1, c2 = ctx->parallel2;
  double* k = ctx->cone_constants;
  if (ctx->parallel1 == ctx->parallel2) {
    ctx->cone_state = 1;
    const double c0 = c1;
    k[0] = std::cos(c0);
    k[3] = std::tan(c0);
    k[1] = std::cos(c0 / 2) * std::cos(c0 / 2);
    k[4] = 2 / std::cos(c0 / 2);
    k[5] = std::tan(c0) / std::pow(std::tan(c0 / 2), std::cos(c0));
    return;
  }
  ctx->cone_state = 2;
  const double m = (c1 + c2) / 2, h = (c2 - c1) / 2;
  k[6] = m;
  k[0] = std::sin(h) * std::cos(m) / h;
  k[3] = std::tan(m) * h / std::tan(h);
  // The equal-area cone: n = (sin phi1 + sin phi2) / 2 and its constant
  // C = cos^2 phi1 + 2 n sin phi1, in colatitudes.
  k[1] = (std::cos(c1) + std::cos(c2)) / 2;
  k[4] = std::sin(c1) * std::sin(c1) + 2 * k[1] * std::cos(c1);
  k[2] = (std::log10(std::sin(c2)) - std::log10(std::sin(c1))) /
         (std::log10(std::tan(c2 / 2)) - std::log10(std::tan(c1 / 2)));
  k[5] = std::sin(c2) / (k[2] * std::pow(std::tan(c2 / 2), k[2]));
}

// The American polyconic projection of (lam, phi) in radians, central
// meridian 0 and the equator as origin.
void polyconic(double lam, double phi, double* x, double* y) {
  if (std::fabs(phi) < 1e-12) {
    *x = lam;
    *y = 0;
    return;
  }
  const double e = lam * std::sin(phi);
  const double cot = 1 / std::tan(phi);
  *x = cot * std::sin(e);
  *y = phi + cot * (1 - std::cos(e));
}

}  // namespace

void qqcylprj(PlotContext* ctx, float* x, float* y) {
  const double d = ctx->deg_to_rad;
  const double lam = *x * d;
  float lat = *y;
  double v = lat;
  switch (ctx->projection_code) {
    case 1: {  // Mercator, moved off the exact poles
      if (lat == 90.0f) lat = 89.99f;
      if (lat == -90.0f) lat = -89.99f;
      const float t = static_cast<float>(std::tan((lat * 0.5 + 45) * d));
      v = std::log(static_cast<double>(t));
      break;
    }
    case 4: {  // transverse Mercator about the central meridian
      const double phi = lat * d;
      const double b = std::cos(phi) * std::sin(lam);
      *x = static_cast<float>(std::atanh(b));
      *y = static_cast<float>(std::atan2(std::tan(phi), std::cos(lam)));
      return;
    }
    case 6:  // Lambert's cylindrical equal-area
      v = std::sin(lat * d);
      break;
    default:  // equidistant cylindrical
      v = lat * d;
      break;
  }
  *x = static_cast<float>(lam);
  *y = static_cast<float>(v);
}

void qqellprj(PlotContext* ctx, float* x, float* y) {
  const int code = ctx->projection_code;
  const double d = ctx->deg_to_rad;
  const double lam = *x * d, phi = *y * d;
  if (code >= 11 && code <= 13) {
    const double dd = std::acos(clamp1(std::cos(lam / 2) * std::cos(phi)));
    double a = 0;
    if (dd != 0) a = std::acos(clamp1(std::sin(phi) / std::sin(dd)));
    if (*x < 0) a = -a;
    double u, v;
    if (code == 11) {
      u = 2 * dd * std::sin(a);
      v = dd * std::cos(a);
    } else if (code == 12) {
      u = 4 * std::sin(dd / 2) * std::sin(a);
      v = 2 * std::sin(dd / 2) * std::cos(a);
    } else {
      u = (2 * dd * std::sin(a) + lam * 0.7660444) / 2;
      v = (dd * std::cos(a) + phi) / 2;
    }
    *x = static_cast<float>(u);
    *y = static_cast<float>(v);
  } else if (code == 14) {
    const float yv = static_cast<float>(phi);
    *x = *x * static_cast<float>(std::cos(yv) * d);
    *y = yv;
  } else {  // Mollweide
    const double t = mollweide_theta(phi);
    const double pi = 3.141592653589793;
    *x = static_cast<float>(2 * std::sqrt(2.0) / pi * lam * std::cos(t));
    *y = static_cast<float>(std::sqrt(2.0) * std::sin(t));
  }
}

void qqconprj(PlotContext* ctx, float* x, float* y) {
  if (ctx->cone_state == 0) cone_constants(ctx);
  const double* k = ctx->cone_constants;
  const int state = ctx->cone_state;
  const double d = ctx->deg_to_rad;
  const double lam = *x * d;
  double c = static_cast<double>(qqcolat(ctx, *y)) * d;
  double t = lam, rho = c;
  switch (ctx->projection_code) {
    case 20: {  // Lambert's conformal conic
      const double n = state == 1 ? k[0] : k[2];
      t = static_cast<float>(n) * lam;
      if (c > 179.99 * d) c = 179.99 * d;
      rho = std::pow(std::tan(c / 2), n) * k[5];
      break;
    }
    case 21:  // Albers' equal-area conic
      t = static_cast<float>(k[1]) * lam;
      if (state == 1)
        rho = std::sin(c / 2) * k[4];
      else
        rho = std::sqrt(k[4] - 2 * k[1] * std::cos(c)) / k[1];
      break;
    case 22: {  // polyconic, carried on a cone from a far apex
      double px, py;
      polyconic(lam, ctx->pi / 2.0 - c, &px, &py);
      t = std::atan2(px, kPolyconicApex - py);
      rho = std::hypot(px, kPolyconicApex - py);
      break;
    }
    case 23:  // equidistant conic
      t = static_cast<float>(k[0]) * lam;
      rho = state == 1 ? c + k[3] - ctx->parallel1 : c + k[3] - k[6];
      break;
    default:
      break;
  }
  *x = static_cast<float>(t);
  *y = static_cast<float>(rho);
}

void qqazipol(PlotContext* ctx, float* x, float* y) {
  const double d = ctx->deg_to_rad;
  const float lon = *x, lat = *y;
  const float lam0 = ctx->centre_longitude, phi0 = ctx->centre_latitude;
  if (phi0 == 90.0f) {
    *y = static_cast<float>((90 - static_cast<double>(lat)) * d);
    *x = static_cast<float>((static_cast<double>(lon) - 90 - lam0) * d);
    return;
  }
  if (phi0 == -90.0f) {
    *y = static_cast<float>((static_cast<double>(lat) + 90) * d);
    *x = static_cast<float>(-(static_cast<double>(lon) - 90 - lam0) * d);
    return;
  }
  const double phi = lat * d, cphi = phi0 * d;
  const double cg = clamp1(std::cos(phi) * std::cos(cphi) * std::cos(std::fabs(lam0 - lon) * d) +
                           std::sin(phi) * std::sin(cphi));
  const double g = std::acos(cg);
  if (g == 0) {
    *y = 0;
    *x = static_cast<float>((static_cast<double>(lon) - 90) * d);
    return;
  }
  *y = static_cast<float>(g);
  // At the antipode every direction is the same point: it has no place.
  if (cg <= -1 + 1e-12) {
    *x = NAN;
    return;
  }
  const double a = std::acos(clamp1((std::sin(phi) - cg * std::sin(cphi)) / (std::sin(g) * std::cos(cphi))));
  // East of the centre: the longitude difference brought into -180 .. 180.
  double e = std::fmod(static_cast<double>(lon) - lam0, 360.0);
  if (e > 180) e -= 360;
  if (e <= -180) e += 360;
  const double half_pi = ctx->pi / 2.0;
  *x = static_cast<float>(e > 0 ? half_pi - a : half_pi + a);
}

float qqazirad(const PlotContext* ctx, float g) {
  const double half_pi = 1.5707963267948966;
  switch (ctx->projection_code) {
    case 30:  // beyond the horizon of the gnomonic map nothing has a place
      if (!(g < half_pi)) return NAN;
      return static_cast<float>(std::tan(static_cast<double>(g)));
    case 31:
      return static_cast<float>(g <= half_pi ? std::sin(g) : 2 - std::sin(g));
    case 32:
      if (!(g < 3.1415925f)) return NAN;
      return static_cast<float>(2 * std::tan(g / 2.0));
    case 33:
      return g;
    case 34:
      return static_cast<float>(2 * std::sin(g / 2.0));
    default:
      return 0;
  }
}

void qqmapprj(PlotContext* ctx, float* x, float* y) {
  const int code = ctx->projection_code;
  if (code < 10) {
    qqcylprj(ctx, x, y);
  } else if (code < 20) {
    qqellprj(ctx, x, y);
  } else if (code < 30) {
    qqconprj(ctx, x, y);
  } else if (code < 40) {
    qqazipol(ctx, x, y);
    *y = qqazirad(ctx, *y);
  }
}

float qqcolat(const PlotContext* ctx, float lat) { return ctx->cone_flip == 1 ? lat + 90 : 90 - lat; }

int qqaziclp(const PlotContext* ctx, float* g1, float* g2) {
  const float h = ctx->horizon_angle;
  const bool in1 = *g1 <= h, in2 = *g2 <= h;
  if (in1 && in2) return 0;
  if (!in1 && !in2) return -1;
  if (!in1)
    *g1 = h;
  else
    *g2 = h;
  return 1;
}

void map_to_plot(PlotContext* ctx, float lon, float lat, float* px, float* py) {
  const int code = ctx->projection_code;
  const float f = ctx->y_factor, ox = ctx->plot_origin_x, oy = ctx->plot_origin_y;
  const float c = (ctx->x_start + ctx->x_end) * 0.5f;
  float x = lon, y = lat, u = 0, v = 0;
  if (code >= 1 && code <= 19) {
    x = lon - c;
    if (code < 10)
      qqcylprj(ctx, &x, &y);
    else
      qqellprj(ctx, &x, &y);
    u = f * x;
    v = f * y;
  } else if (map_conical(code)) {
    x = lon - c;
    if (x < -180) x += 360;
    if (x > 180) x -= 360;
    qqconprj(ctx, &x, &y);
    u = std::sin(x) * y;
    v = ctx->cone_offset - std::cos(x) * y;
    if (ctx->cone_flip != 0) v = -v;
    u *= f;
    v *= f;
  } else if (map_azimuthal(code)) {
    qqazipol(ctx, &x, &y);
    const float r = qqazirad(ctx, y);
    u = std::cos(x) * r * f;
    v = std::sin(x) * r * f;
  } else {  // the user projection gives plot offsets itself
    qqcallpj(ctx, &x, &y);
    u = x;
    v = y;
  }
  *px = ox + u;
  *py = oy - v;
  if (!std::isfinite(*px) || !std::isfinite(*py)) {
    *px = *py = NAN;
    return;
  }
  *px = limit(*px);
  *py = limit(*py);
}

}  // namespace vk

using namespace vk;

extern "C" {

void projct(const char* cproj) {
  PlotContext* ctx = qqgetctx(1, 1, "projct");
  if (!ctx) return;
  static constexpr std::int32_t kCodes[] = {0,  1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 14,
                                            15, 20, 21, 22, 23, 30, 31, 32, 33, 34, 100};
  const int k = qqkeyidx(ctx,
                         "CYLI+MERC+EXAC+CORR+UTM +OBLI+EQUA+MOLL+AITO+HAMM+WINK+SANS+ELLI+CONF+ALBE+POLY+"
                         "CONI+GNOM+ORTH+STER+AZIM+LAMB+MYPR",
                         23, cproj);
  if (k == 0) return;
  const std::int32_t code = kCodes[k - 1];
  // Names without one projection they stand for: an oblique aspect needs a
  // pole, a "corrected" or "elliptical" map is no single projection.
  if (code == 3 || code == 5 || code == 15) {
    qqwarns(ctx, 2, cproj);
    return;
  }
  ctx->projection_code = code;
}

void mappol(float xpol, float ypol) {
  PlotContext* ctx = qqgetctx(1, 1, "mappol");
  if (!ctx) return;
  if (!(xpol >= -180.1f && xpol <= 180.1f && ypol >= -90.1f && ypol <= 90.1f)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->centre_longitude = xpol;
  ctx->centre_latitude = ypol;
}

void mapref(float ylower, float yupper) {
  PlotContext* ctx = qqgetctx(1, 1, "mapref");
  if (!ctx) return;
  if (!(ylower >= -90.1f && yupper <= 90.1f && ylower <= 90.1f && yupper >= -90.1f) ||
      (ylower < -0.1f && yupper > 0.1f) || (yupper < -0.1f && ylower > 0.1f)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->parallel1 = ylower;
  ctx->parallel2 = yupper;
  ctx->cone_state = -1;
}

void mapsph(float xrad) {
  PlotContext* ctx = qqgetctx(1, 1, "mapsph");
  if (!ctx) return;
  if (!(xrad > 0 && xrad <= 90)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->horizon_angle = xrad * ctx->deg_to_rad;
}

}  // extern "C"

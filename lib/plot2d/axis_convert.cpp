// axis_convert.cpp: user coordinates of the current axis system to plot
// coordinates and back: trfrel, pt2pos, nxposn and nyposn.
#include <cmath>
#include <utility>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

namespace {

// Converts between user and plot coordinates for polar, map, linear and logarithmic axes. The
// forward way goes through qqpos2pt for arrays or a direct scaling for a single axis value; the
// way back inverts the formula, except for maps, where map_inverse tries forward conversions until
// one lands near the point. With the page origin at the bottom and no user primitive active, y is
// mirrored last on the way out and first on the way in, so both directions agree.
bool flip_y(const PlotContext* ctx) { return ctx->page_origin_bottom == 1 && ctx->user_primitive_active == 0; }

// The inverse of a map projection by a grid search over longitude and
// latitude that narrows five times around the nearest grid point.
void map_inverse(PlotContext* ctx, float x, float y, float* xu, float* yu) {
  double lon0 = ctx->x_start, lon1 = ctx->x_end, lat0 = ctx->y_start, lat1 = ctx->y_end;
  const int code = ctx->projection_code;
  // These projections are searched over the whole sphere instead of the axis limits.
  if ((code >= 20 && code <= 29) || (code >= 30 && code <= 39 && lat1 - lat0 <= 90))
    lon0 = -180, lon1 = 180, lat0 = -90, lat1 = 90;
  if (lon1 < lon0) std::swap(lon0, lon1);
  if (lat1 < lat0) std::swap(lat0, lat1);
  // A full circle starts with steps of 10 degrees, other ranges with a tenth of their span: 60
  // degrees give a step of 6.
  double dlon = std::fabs(std::fabs(lon1 - lon0) - 360) < 0.1 ? 10 : (lon1 - lon0) / 10;
  double dlat = std::fabs(std::fabs(lat1 - lat0) - 180) < 0.1 ? 10 : (lat1 - lat0) / 10;
  double best = 1000000, blon = 0, blat = 0;
  for (int pass = 0; pass < 5; ++pass) {
    // Eleven grid lines a pass (a few more for a step of 10 over the whole
    // sphere); the count is bounded whatever the ranges hold.
    const int nlon = dlon != 0 ? static_cast<int>(std::fmin(std::floor((lon1 - lon0) / dlon + 1e-6), 400)) : 0;
    // The 1e-6 keeps the last grid line when rounding leaves the quotient just under a whole
    // number; a zero step leaves a single line.
    const int nlat = dlat != 0 ? static_cast<int>(std::fmin(std::floor((lat1 - lat0) / dlat + 1e-6), 400)) : 0;
    for (int i = 0; i <= nlon; ++i) {
      const double lon = lon0 + i * dlon;
      for (int j = 0; j <= nlat; ++j) {
        const double lat = lat0 + j * dlat;
        float px, py;
        qqpos2pt(ctx, static_cast<float>(lon), static_cast<float>(lat), &px, &py);
        const double d = (px - x) * static_cast<double>(px - x) + (py - y) * static_cast<double>(py - y);
        // The distance is squared, so this accepts a point within about 0.03 plot units and ends
        // the search early.
        if (d < 0.001) {
          *xu = static_cast<float>(lon), *yu = static_cast<float>(lat);
          return;
        }
        if (d < best) best = d, blon = lon, blat = lat;
      }
    }
    // The next window reaches one old step to each side of the best point, cut to the present
    // window. From a step of 10 degrees the five passes use 10, 1, 0.1, 0.01 and 0.001.
    const double nl0 = std::fmax(blon - dlon, std::fmin(lon0, lon1)), nl1 = std::fmin(blon + dlon, std::fmax(lon0, lon1));
    const double nb0 = std::fmax(blat - dlat, std::fmin(lat0, lat1)), nb1 = std::fmin(blat + dlat, std::fmax(lat0, lat1));
    lon0 = nl0, lon1 = nl1, lat0 = nb0, lat1 = nb1;
    dlon /= 10, dlat /= 10;
  }
  *xu = static_cast<float>(blon), *yu = static_cast<float>(blat);
}

}  // namespace

// Length in plot units of a radius in user units, its sign dropped. Polar axes scale it directly;
// type 4 measures the horizontal distance between the converted points (r, 0) and (0, 0). Other
// axis systems give 0.
std::int32_t qqradius(PlotContext* ctx, float r) {
  if (ctx->axis_system_type == 1) return qqsatint(std::fabs(ctx->x_factor * r) + 0.5);
  if (ctx->axis_system_type == 4) {
    float x1, y1, x0, y0;
    qqpos2pt(ctx, r, 0, &x1, &y1);
    qqpos2pt(ctx, 0, 0, &x0, &y0);
    return qqsatint(std::fabs(x1 - x0) + 0.5);
  }
  return 0;
}

}  // namespace vk

using namespace vk;

extern "C" {

// Overwrites both arrays in place, so a second call would convert plot coordinates again.
void trfrel(float* xray, float* yray, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "trfrel");
  if (!ctx || !xray || !yray) return;
  for (int i = 0; i < n; ++i) {
    float px, py;
    qqpos2pt(ctx, xray[i], yray[i], &px, &py);
    if (flip_y(ctx)) py = static_cast<float>(ctx->page_height) - py;
    xray[i] = px, yray[i] = py;
  }
}

void pt2pos(float x, float y, float* xu, float* yu) {
  PlotContext* ctx = qqgetctx(2, 3, "pt2pos");
  float u = 0, v = 0;
  if (ctx) {
    if (flip_y(ctx)) y = static_cast<float>(ctx->page_height) - y;
    if (ctx->axis_system_type == 1) {
      const double dx = x - static_cast<double>(ctx->axis_origin_x);
      const double dy = static_cast<double>(ctx->axis_origin_y) - y;
      u = static_cast<float>(std::sqrt(dx * dx + dy * dy) / ctx->x_factor);
      // At the centre the angle is undefined and v stays 0.
      if (std::fabs(dx) >= 0.1 || std::fabs(dy) >= 0.1) {
        const double a = std::atan2(dy, dx), pi = ctx->pi;
        // polar_zero counts quarter turns. With 1 and a polar_sense other than 1, a point straight
        // above the centre has a = pi / 2 and yields 0. The result is not reduced to one turn and
        // can be negative.
        const double zero = ctx->polar_zero * pi * 0.5;
        v = static_cast<float>(ctx->polar_sense == 1 ? zero + 2 * pi - a : a - zero);
      }
    } else if (ctx->axis_system_type == 2 && ctx->projection_code != 0) {
      map_inverse(ctx, x, y, &u, &v);
    } else {
      // On a logarithmic axis start and factor work on exponents, so the power is taken last:
      // origin 300, factor 500, start 0 and x = 1300 give 2, hence 100.
      double a = (x - ctx->plot_origin_x) / static_cast<double>(ctx->x_factor) + ctx->x_start;
      double b = (ctx->plot_origin_y - y) / static_cast<double>(ctx->y_factor) + ctx->y_start;
      if (ctx->axis_log[0] == 1) a = std::pow(10.0, a);
      if (ctx->axis_log[1] == 1) b = std::pow(10.0, b);
      u = static_cast<float>(a), v = static_cast<float>(b);
    }
  }
  // Either result may be left out with a null pointer; without a context both are set to 0.
  if (xu) *xu = u;
  if (yu) *yu = v;
}

int nxposn(float x) {
  PlotContext* ctx = qqgetctx(2, 3, "nxposn");
  if (!ctx) return 0;
  const float v = ctx->axis_log[0] == 1 ? std::log10(x) : x;
  return qqsatint((v - ctx->x_start) * ctx->x_factor + ctx->plot_origin_x + 0.5f);
}

int nyposn(float y) {
  PlotContext* ctx = qqgetctx(2, 3, "nyposn");
  if (!ctx) return 0;
  // A height on a polar plot depends on radius and angle together, so one value cannot give it.
  if (ctx->axis_system_type == 1) {
    qqwarn(ctx, 109, "Routine does not work for polar axis systems");
    return 0;
  }
  const float v = ctx->axis_log[1] == 1 ? std::log10(y) : y;
  // Plot y counts downwards, hence the subtraction: origin 2000, start 0, factor 100 and y = 3
  // give 1700.5 before qqsatint, and qqyflip follows.
  return qqyflip(ctx, qqsatint(ctx->plot_origin_y - (v - ctx->y_start) * ctx->y_factor + 0.5f));
}

}  // extern "C"

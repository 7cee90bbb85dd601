// map_axis.cpp: the map axis system grafmp: the range check, the scaling of
// a map with one factor around its centre, the outline of world maps and
// hemisphere views with its latitude labels.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "plot2d/map.h"
#include "plot2d/plot2d.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {

namespace {

// The outline of a world map is one point a degree up and down its edge
// meridians; a latitude range is at most 180.2 degrees.
constexpr int kMaxOutlineHalf = 200;

// Labels of map classes and exponent kinds mix alphabets and take no
// formulas; the modes are given back on leave.
class LatitudeLabelText {
 public:
  // Both modes are saved before the test, so the destructor can put them back whether or not they
  // were changed. Index 1 is the y axis, which carries the latitudes.
  explicit LatitudeLabelText(PlotContext* ctx) : ctx_(ctx), mix_(ctx->mix_alphabets_on), tex_(ctx->tex_mode) {
    if (ctx->label_class[1] == kClassMap || ctx->label_kind[1] == kLabelExp) {
      ctx->mix_alphabets_on = 1;
      ctx->tex_mode = 0;
    }
  }
  // Runs on every way out of the label routines, including the early return when label_range finds
  // nothing to draw.
  ~LatitudeLabelText() {
    ctx_->mix_alphabets_on = mix_;
    ctx_->tex_mode = tex_;
  }
  // A copy would give the modes back a second time, at the end of its own life, so copying is
  // ruled out.
  LatitudeLabelText(const LatitudeLabelText&) = delete;
  LatitudeLabelText& operator=(const LatitudeLabelText&) = delete;

 private:
  PlotContext* ctx_;
  std::int32_t mix_, tex_;
};

// The latitude labels to draw: first, last and stride of the indices.
bool label_range(PlotContext* ctx, float ye, float yor, float ystep, int* first, int* last, int* stride) {
  // A negative count ends the labelling; first, last and stride are then left unset and must not
  // be read.
  const int n = qqlabcnt(ctx, ye, yor, ystep);
  if (n < 0) return false;
  qqlabsel(n, ctx->axis_ends[1], first, last, stride);
  return true;
}

// The azimuthal distance of a point from the projection centre (radians).
float centre_distance(PlotContext* ctx, float lon, float lat) {
  // qqazipol works in place: the direction comes back in x and is dropped, the distance comes back
  // in y.
  float x = lon, y = lat;
  qqazipol(ctx, &x, &y);
  return y;
}

void put_label(PlotContext* ctx, const char* text, double x, double y) {
  qqtextat(ctx, text, qqsatint(x), qqsatint(y), 0, ctx->text_height);
}

}  // namespace

// Turns a failed allocation into a return value, so that no exception leaves through the C entry
// grafmp. After false, x may already have its new size while y does not.
bool map_outline_alloc(std::vector<float>* x, std::vector<float>* y, int n) {
  try {
    x->resize(static_cast<std::size_t>(n));
    y->resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// With null arrays this only counts, which lets qqmapfrm size its vectors before the second call
// fills them. It depends on axis_system_type being 2, so grafmp sets that before any outline is
// drawn.
int map_outline(PlotContext* ctx, float* x, float* y, int capacity) {
  if (ctx->axis_system_type != 2 || !map_world(ctx->projection_code)) return 0;
  const double span = static_cast<double>(ctx->y_end) - ctx->y_start;
  // For latitudes -90 to 90 the span is 180 and m = trunc(181.5) = 181, so k = 180 reaches the far
  // end and the outline has 362 points. With a fractional span the last point lies within half a
  // degree of the end.
  const int m = static_cast<int>(std::clamp(std::trunc(span + 1.5), 1.0, static_cast<double>(kMaxOutlineHalf)));
  for (int k = 0; k < m && x && y; ++k) {
    // Each half is tested against capacity by itself, since the arrays may end inside either one.
    // The returned count stays the full one.
    if (k < capacity) qqpos2pt(ctx, ctx->x_start, ctx->y_start + static_cast<float>(k), &x[k], &y[k]);
    if (m + k < capacity) qqpos2pt(ctx, ctx->x_end, ctx->y_end - static_cast<float>(k), &x[m + k], &y[m + k]);
  }
  return 2 * m;
}

int qqmapchk(PlotContext* ctx, float xa, float xe, float ya, float ye) {
  // Written as negated comparisons so that a NaN limit is refused together with a reversed or
  // empty range.
  if (!(xa < xe) || !(ya < ye)) {
    qqwarn(ctx, 52, "Map range: start not below end");
    return 1;
  }
  const int code = ctx->projection_code;
  bool ok;
  // The limits here and below carry 0.1 degree of slack for rounding. Projection 1 stops at 85
  // degrees of latitude instead of the poles.
  if (code <= 9) {
    ok = xa >= -540.1f && xe <= 540.1f;
    if (code == 0)
      ok = ok && ya >= -180.1f && ye <= 180.1f;
    else if (code == 1)
      ok = ok && ya >= -85.1f && ye <= 85.1f;
    else
      ok = ok && ya >= -90.1f && ye <= 90.1f;
  } else if (map_world(code)) {
    // A world map covers at most one full turn of longitude, wherever in -540 to 540 it starts.
    ok = xa >= -540.1f && xe <= 540.1f && ya >= -90.1f && ye <= 90.1f && xe - xa <= 360.1f;
  } else if (map_conical(code)) {
    // A conical map has to stay on one side of the equator: 20 to 60 passes, -10 to 50 does not.
    ok = ya >= -90.1f && ye <= 90.1f && !(ya < -0.1f && ye > 0.1f) && xa >= -540.1f && xe <= 540.1f;
  } else if (ye - ya > 90) {
    // More than 90 degrees of latitude selects the hemisphere view in qqmapscl, which does not
    // take its centre from the range. Code 100 also reaches this branch and the next, as it
    // belongs to none of the groups above.
    ok = true;
  } else {
    // Only the middle latitude is limited, because it becomes the projection centre; the ends may
    // run past a pole, as 60 to 120 does.
    const float mid = (ya + ye) / 2;
    ok = mid >= -90.1f && mid <= 90.1f && xa >= -180.1f && xe <= 180.1f && xe - xa <= 180.1f;
  }
  if (!ok) qqwarnc(ctx, 2);
  return ok ? 0 : 1;
}

// Places the circle of a hemisphere view on the page (page shift included).
void map_place_circle(PlotContext* ctx) {
  // World maps set map_circle too, so the projection group has to be tested with it.
  if (!(map_azimuthal(ctx->projection_code) && ctx->map_circle == 1)) return;
  // The shorter axis gives the diameter. The plot origin must already be at the map centre, where
  // qqmapscl moves it.
  const int r = std::min(ctx->axis_length[0], ctx->axis_length[1]);
  ctx->circle_x = ctx->plot_origin_x + static_cast<float>(ctx->page_origin_x);
  ctx->circle_y = ctx->plot_origin_y + static_cast<float>(ctx->page_origin_y);
  ctx->circle_radius = static_cast<float>(ctx->grace_margin + r / 2);
}

// qqsetscl lays the plain rectangular scaling first, and codes 0 and 100 keep it. For the others
// the origin moves to the map centre and y_factor is derived, the number of plot units for one
// projected unit.
void qqmapscl(PlotContext* ctx, float xa, float xe, float ya, float ye, float xor_, float xstep, float yor,
              float ystep) {
  // Cleared first, so that the flag of an earlier world map or hemisphere view does not hide the
  // axes of this one.
  ctx->map_circle = 0;
  qqsetscl(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
  const int code = ctx->projection_code;
  if (code == 0 || code == 100) return;
  const int lx = ctx->axis_length[0], ly = ctx->axis_length[1];
  if (map_world(code)) ctx->map_circle = 1;
  // Page y grows downward, so the middle of the y axis is reached by subtracting. Cylindrical maps
  // get their vertical shift at the end, once the factor is known.
  ctx->plot_origin_x += static_cast<float>(lx / 2);
  if (code >= 10) ctx->plot_origin_y -= static_cast<float>(ly / 2);
  if (map_azimuthal(code) && ye - ya > 90) {
    const int r = std::min(lx, ly);
    // Must be set before map_place_circle, which returns at once without it.
    ctx->map_circle = 1;
    map_place_circle(ctx);
    // Each case fits the horizon circle into q, the shorter axis less one. For code 33 with r =
    // 1001 and a horizon of pi/2 the factor is 1000 / pi = 318.3, which puts the horizon 500 from
    // the centre.
    const double h = ctx->horizon_angle, q = r - 1;
    const double d = ctx->deg_to_rad;
    switch (code) {
      // The tangent grows without bound towards 90 degrees, so the angle used for scaling stops at
      // 85.
      case 30: ctx->y_factor = static_cast<float>(q / (2 * std::tan(std::min(h, 85 * d)))); break;
      case 31: ctx->y_factor = static_cast<float>(q / (2 * std::sin(h))); break;
      case 32: ctx->y_factor = static_cast<float>(q / (4 * std::tan(h / 2))); break;
      case 33: ctx->y_factor = static_cast<float>(q / (2 * h)); break;
      case 34: ctx->y_factor = static_cast<float>(q / (4 * std::sin(h / 2))); break;
      default: break;
    }
    return;
  }
  if (map_azimuthal(code)) {
    // A partial map is centred on its own range, and this has to be known before qqmapprj measures
    // the ends below.
    ctx->centre_latitude = (ya + ye) / 2;
    ctx->centre_longitude = (xa + xe) / 2;
  }
  if (map_conical(code)) {
    // State -1 keeps the parallels already in the context; otherwise they lie a quarter and three
    // quarters up the range, 30 and 50 for 20 to 60. The state is then reset, so the next map
    // derives its own unless it is set to -1 again.
    if (ctx->cone_state != -1) {
      ctx->parallel1 = ya + 0.25f * (ye - ya);
      ctx->parallel2 = ya + 0.75f * (ye - ya);
    }
    ctx->cone_state = 0;
    ctx->cone_flip = (ya + ye) / 2 < 0 ? 1 : 0;
    // From here on the parallels hold radians from qqcolat, no longer latitudes in degrees.
    ctx->parallel1 = qqcolat(ctx, ctx->parallel1) * ctx->pi / 180;
    ctx->parallel2 = qqcolat(ctx, ctx->parallel2) * ctx->pi / 180;
  }
  // The centre meridian: longitudes reach the cylindrical and conical
  // projections relative to it (a transverse Mercator is scaled along it).
  const float c = code < 30 ? 0.0f : (xa + xe) / 2;
  float x1 = c, y1 = ya, x2 = c, y2 = ye;
  qqmapprj(ctx, &x1, &y1);
  qqmapprj(ctx, &x2, &y2);
  // An axis of ly points spans ly - 1 steps.
  const float q = static_cast<float>(ly - 1);
  if (code < 20) {
    ctx->y_factor = q / (y2 - y1);
  } else if (code < 30) {
    // The cone radius may fall as latitude rises, hence the absolute value. The mean radius
    // becomes the offset that centres the map vertically.
    ctx->y_factor = q / std::fabs(y2 - y1);
    ctx->cone_offset = (y1 + y2) / 2;
  } else {
    // The two ends lie on opposite sides of the projection centre, so their magnitudes add up to
    // the height.
    ctx->y_factor = q / (std::fabs(y1) + std::fabs(y2));
  }
  // Shifts the origin so that ya falls on the lower axis. If the ends project to -1 and 1 and ly
  // is 1001, the factor is 500 and the origin moves up by 500.
  if (code < 10) {
    float x = c, y = ya;
    qqmapprj(ctx, &x, &y);
    ctx->plot_origin_y += ctx->y_factor * y;
  }
}

// Draws the frame as single lines side by side, as many as the magnitude of frame_thickness, with
// pattern type 0 for the duration. Cylindrical and conical maps get nothing here; grafmp gives
// them a rectangle.
void qqmapfrm(PlotContext* ctx) {
  const int n = std::abs(ctx->frame_thickness);
  if (n == 0) return;
  const std::int32_t kept_type = ctx->pattern_type;
  ctx->pattern_type = 0;
  const int code = ctx->projection_code;
  if (map_azimuthal(code)) {
    const int r0 = std::min(ctx->axis_length[0], ctx->axis_length[1]) / 2;
    const int cx = qqnint(ctx->plot_origin_x), cy = qqnint(ctx->plot_origin_y);
    for (int i = 0; i < n; ++i) {
      // Thickness 3 on a radius of 500 draws 500, 501 and 502; thickness -3 draws 500, 499 and
      // 498. A thick inward frame on a small map stops before the radius reaches zero.
      const int r = ctx->frame_thickness > 0 ? r0 + i : r0 - i;
      if (r > 0) qqellarc(ctx, cx, cy, r, r, 0, 360, 0, 1, 0);
    }
  } else if (map_world(code)) {
    const int m = map_outline(ctx, nullptr, nullptr, 0);
    std::vector<float> x, y;
    if (!map_outline_alloc(&x, &y, m)) {
      qqwarnc(ctx, 53);
    } else {
      map_outline(ctx, x.data(), y.data(), m);
      const float u = ctx->units_factor > 0 ? ctx->units_factor : 1;
      for (int i = 0; i < n; ++i) {
        ctx->parallel_offset = static_cast<float>(ctx->frame_thickness > 0 ? i : -i) / u;
        qqdshrst(ctx);
        qqpolyln(ctx, x.data(), y.data(), m);
      }
      // Flushed while the offset still holds, so that no pending line is drawn after it is reset.
      qqflush(ctx);
      ctx->parallel_offset = 0;
    }
  }
  ctx->pattern_type = kept_type;
}

void qqmaplbx(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
              float ystep) {
  (void)xor_, (void)xstep, (void)ya;
  const int code = ctx->projection_code;
  // lat_label_sides is 0 for no labels, 1 for the left edge only and 2 for the right edge only;
  // other values label both.
  if (!map_world(code) || ctx->lat_label_sides == 0) return;
  LatitudeLabelText modes(ctx);
  int first, last, stride;
  if (!label_range(ctx, ye, yor, ystep, &first, &last, &stride)) return;
  const int h = ctx->text_height;
  const int t = ctx->major_tick, dspace = ctx->label_spacing[1];
  for (int i = first; i <= last; i += stride) {
    const float v = static_cast<float>(i) * ystep + yor;
    char text[81];
    qqlabstr(ctx, v, i, 0, 2, text, sizeof text);
    const int w = qqtxtlen(ctx, text);
    int dx = 0, dy = 0;
    // These two projections slide the label along the edge in proportion to latitude: with height
    // 36 at 60 degrees it moves 24 inward and 24 up. The others move it by half its height, and
    // only from 30 degrees on.
    if (code == 11 || code == 12) {
      dx = qqsatint(std::fabs(h * v / 90.0));
      dy = qqsatint(-h * v / 90.0);
    } else {
      dy = v >= 30 ? -(h / 2) : (v <= -30 ? h / 2 : 0);
    }
    float x, y;
    if (ctx->lat_label_sides != 2) {
      // The left label ends a tick length and the label distance before the edge, hence the
      // subtracted text width. A point that cannot be shown gets no label.
      qqpos2pt(ctx, xa, v, &x, &y);
      if (std::isfinite(x) && std::isfinite(y))
        put_label(ctx, text, std::trunc(x - w - t - dspace) + dx, std::trunc(y - h / 2.0) + dy);
    }
    if (ctx->lat_label_sides != 1) {
      qqpos2pt(ctx, xe, v, &x, &y);
      if (std::isfinite(x) && std::isfinite(y))
        put_label(ctx, text, std::trunc(t + x + dspace) - dx, std::trunc(y - h / 2.0) + dy);
    }
  }
}

// Finds where each parallel leaves the visible disc by walking away from the centre meridian, west
// for side 0 and east for side 1. grafmp calls this and qqmaplbx in turn; at most one of them
// draws, as each tests its own projection group.
void qqmaplby(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
              float ystep) {
  (void)xa, (void)xe, (void)xor_, (void)xstep, (void)ya;
  if (!map_azimuthal(ctx->projection_code) || ctx->lat_label_sides == 0) return;
  LatitudeLabelText modes(ctx);
  int first, last, stride;
  if (!label_range(ctx, ye, yor, ystep, &first, &last, &stride)) return;
  const int h = ctx->text_height;
  const int t = ctx->major_tick, dspace = ctx->label_spacing[1];
  const float lam0 = ctx->centre_longitude, phi0 = ctx->centre_latitude;
  for (int i = first; i <= last; i += stride) {
    const float v = static_cast<float>(i) * ystep + yor;
    char text[81];
    qqlabstr(ctx, v, i, 0, 2, text, sizeof text);
    const int w = qqtxtlen(ctx, text);
    const double s = h * v / 90.0;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0 && ctx->lat_label_sides == 2) || (side == 1 && ctx->lat_label_sides == 1)) continue;
      const float sign = side == 0 ? -1.0f : 1.0f;
      int k = -1;
      // Seen from a centre at (0, 0) a pole is 90 degrees away at every longitude, so the walk
      // cannot find a crossing; the label goes to the pole itself.
      if (std::fabs(std::fabs(v) - 90) <= 0.1f && std::fabs(lam0) <= 0.1f && std::fabs(phi0) <= 0.1f) {
        k = 0;
      } else {
        // Takes the first whole degree beyond the horizon: on the equator, with the centre at (0,
        // 0) and a horizon of 89.5 degrees, k is 90.
        for (int j = 0; j <= 360; ++j)
          if (centre_distance(ctx, lam0 + sign * static_cast<float>(j), v) > ctx->horizon_angle) {
            k = j;
            break;
          }
        // At -1 the parallel never crosses the horizon, and at 0 it is already hidden on the
        // centre meridian, its nearest point; neither has an edge to label.
        if (k <= 0) continue;
      }
      float x, y;
      qqpos2pt(ctx, lam0 + sign * static_cast<float>(k), v, &x, &y);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (side == 0)
        put_label(ctx, text, std::trunc(std::fabs(s)) + std::trunc(x - w - t - dspace),
                  std::trunc(y - h / 2.0) - std::trunc(s));
      else
        put_label(ctx, text, std::trunc(t + x + dspace) - std::trunc(std::fabs(s)),
                  std::trunc(y - h / 2.0) - std::trunc(s));
    }
  }
}

}  // namespace vk

using namespace vk;

namespace {

// Sides are numbered 1 bottom, 2 right, 3 top and 4 left. The two qqaxside calls bracket the
// drawing and have to stay paired for the same side.
void draw_map_axis(PlotContext* ctx, int side, int itic, int nx, int ny, int axis) {
  const bool xa = axis == 1;
  qqaxside(ctx, side, 0);
  qqmapaxs(ctx, xa ? ctx->x_start : ctx->y_start, xa ? ctx->x_end : ctx->y_end,
           xa ? ctx->x_label_origin : ctx->y_label_origin, xa ? ctx->x_label_step : ctx->y_label_step,
           ctx->axis_length[axis - 1], ctx->axis_name[axis - 1], itic, nx, ny, axis);
  qqaxside(ctx, side, 1);
}

// Narrows the x axis to the projected width of the map, centred on it.
void fit_x_axis(PlotContext* ctx, float xa, float xe, float ya) {
  // The width is measured along the start latitude ya only, so the scaling of qqmapscl must be in
  // place.
  float x1, x2, y;
  qqpos2pt(ctx, xa, ya, &x1, &y);
  qqpos2pt(ctx, xe, ya, &x2, &y);
  const double w = static_cast<double>(x2) - x1;
  // A width of 999 steps gives 1000 points; on an axis of 2000 the new start lies 500 further
  // right.
  const double len = std::trunc(w + 1.5);
  const double pos = std::trunc(ctx->axis_length[0] / 2 - (w + 1) / 2 + 0.5) + ctx->axis_pos_x;
  // The negated tests also catch a NaN from an end that cannot be projected. The axis then keeps
  // its length and position.
  if (!(pos >= 0) || !(len <= ctx->page_width) || !(len >= 2)) {
    qqwarn(ctx, 168, "X-axis does not fit the page");
    return;
  }
  ctx->axis_length[0] = qqsatint(len);
  ctx->axis_pos_x = qqsatint(pos);
}

}  // namespace

// Everything that can refuse the map comes before the level is raised, so a rejected call leaves
// level and axis system as they were. After that the order is scaling, fitting the x axis,
// centring, clipping and drawing, each step using the lengths and origins left by the one before.
extern "C" void grafmp(float xa, float xe, float xor_, float xstep, float ya, float ye, float yor, float ystep) {
  PlotContext* ctx = qqgetctx(1, 1, "grafmp");
  if (!ctx) return;
  // May replace the limits and steps in place, so it runs before the checks and all later steps
  // use the adjusted values.
  qqautscl(ctx, &xa, &xe, &xor_, &xstep, 1);
  qqautscl(ctx, &ya, &ye, &yor, &ystep, 2);
  if (qqmapchk(ctx, xa, xe, ya, ye) != 0) return;
  // Both axes are checked before either result is tested, so one call can report problems on both.
  const int r1 = qqaxschk(ctx, xa, xe, xor_, xstep, 2, 1 - ctx->page_origin_x, 1 - ctx->page_origin_y);
  const int r2 = qqaxschk(ctx, ya, ye, yor, ystep, 2, 1 - ctx->page_origin_x, 1 - ctx->page_origin_y);
  if (r1 + r2 != 0) return;
  ctx->axis_system_type = 2;
  ctx->user_primitive_active = 1;
  ctx->level = 2;
  qqmapscl(ctx, xa, xe, ya, ye, xor_, xstep, yor, ystep);
  // Maps drawn with an outline of their own keep the full axis length, and so does the plain
  // rectangular map.
  if (ctx->x_axis_fit == 1 && ctx->projection_code != 0 && ctx->map_circle == 0) fit_x_axis(ctx, xa, xe, ya);
  const std::int32_t kept_no_draw = ctx->no_axis_draw;
  // Suppresses the rectangular axes and frame for world maps and hemisphere views; the caller's
  // setting is put back before their own outline is drawn.
  if (ctx->map_circle == 1) ctx->no_axis_draw = 1;
  if (ctx->axis_centred == 1 && ctx->plane_projection != 1) {
    qqaxmarg(ctx);
    // Marks the centring as done, so that a later call does not move the page again.
    ctx->axis_centred = 2;
  }
  // Read only now, because fit_x_axis may have shortened the x axis.
  const int lx = ctx->axis_length[0], ly = ctx->axis_length[1];
  qqclpwin(ctx, lx, ly);
  // The clip circle of a hemisphere view is the map's horizon, around the
  // projection centre, wherever centring has moved the page.
  map_place_circle(ctx);
  if (ctx->no_axis_draw == 0) {
    if (ctx->axis_background != -1) qqaxsbgd(ctx);
    const int x0 = ctx->axis_pos_x, y0 = ctx->axis_pos_y;
    draw_map_axis(ctx, 1, 0, x0, y0, 1);
    draw_map_axis(ctx, 4, 1, x0, y0, 2);
    if (ctx->two_axes_only == 0) {
      // The axis position is the lower left corner: with y0 = 2000 and ly = 1000 the top axis lies
      // at 1001. The sum is formed in double so that it cannot overflow an int.
      draw_map_axis(ctx, 3, 1, x0, qqsatint(static_cast<double>(y0) - ly + 1), 1);
      draw_map_axis(ctx, 2, 0, qqsatint(static_cast<double>(x0) + lx - 1), y0, 2);
    }
    if (ctx->frame_thickness != 0)
      qqdrect(ctx, x0, qqsatint(static_cast<double>(y0) - ly + 1), lx, ly, ctx->frame_thickness, 0);
  }
  if (ctx->map_circle == 1) {
    // Restored before the test, so that axes switched off by the caller also suppress the outline
    // and its labels.
    ctx->no_axis_draw = kept_no_draw;
    if (ctx->no_axis_draw == 0) {
      if (ctx->axis_background != -1) qqaxsbgd(ctx);
      qqmapfrm(ctx);
      qqmaplbx(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
      qqmaplby(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
    }
  }
  ctx->user_primitive_active = 0;
}

// map_lines.cpp: lines in longitude and latitude (straight, interpolated or
// along great circles, cut at the horizon of azimuthal maps), the map curve
// curvmp, the grid of meridians and parallels gridmp, and the map axes
// xaxmap and yaxmap, whose ticks and labels stand where a meridian or
// parallel crosses the axis line.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/linestyle.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "plot2d/map.h"
#include "plot2d/plot2d.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {

namespace {

// Great-circle pieces are this long (radians).
constexpr double kGreatCircleStep = 0.01;

// The number of grid or tick steps from `from` to `to`, or -1 after a
// warning when it is not a number or exceeds the cap of the axes.
long long bounded_steps(PlotContext* ctx, double from, double to, double step) {
  // The 0.0001 absorbs rounding, so a quotient of 2.99995 still counts as 3 steps. A `to` that
  // lies two or more steps before `from` gives a negative count without a warning, which
  // grid_lines and qqmaptic treat as nothing to draw.
  const double n = std::trunc((to - from) / step + 0.0001);
  // n == n fails for NaN, as from 0/0, and a zero step with a real distance gives infinity, which
  // exceeds the cap. Both must be stopped before the cast, because converting such a double to an
  // integer is undefined.
  if (!(n == n) || std::fabs(n) > kMaxTicks) {
    qqwarn(ctx, 2, "Too many grid lines or ticks: none drawn");
    return -1;
  }
  return static_cast<long long>(n);
}

void move_plot(PlotContext* ctx, float x, float y) { qqmove(ctx, x, y); }

// A point (t, g) of an azimuthal map in plot coordinates.
void azimuthal_point(PlotContext* ctx, float t, float g, float* px, float* py) {
  // The pair is polar: g gives the radius through qqazirad and t the direction. Plot y grows
  // downward, so the sine is subtracted: t = 0 lies right of the origin and a quarter turn lies
  // above it.
  const float r = qqazirad(ctx, g) * ctx->y_factor;
  *px = ctx->plot_origin_x + std::cos(t) * r;
  *py = ctx->plot_origin_y - std::sin(t) * r;
}

// The map lines of one grid line: a parallel at lat from lon1 to lon2, or a
// meridian at lon from lat1 to lat2; straight for cylindrical maps, else in
// one-degree steps.
void grid_line(PlotContext* ctx, bool parallel, float fixed, float from, float to) {
  if (parallel)
    qqmapmov(ctx, from, fixed);
  else
    qqmapmov(ctx, fixed, from);
  if (map_straight_graticule(ctx->projection_code)) {
    if (parallel)
      qqmapdrw(ctx, to, fixed);
    else
      qqmapdrw(ctx, fixed, to);
    return;
  }
  // A curved line is approximated by chords between whole degrees counted from `from`. The pass
  // with k = 0 only repeats the start point, and a refused count of -1 skips the loop.
  const long long n = bounded_steps(ctx, from, to, 1.0);
  for (long long k = 0; k <= n; ++k) {
    const float v = from + static_cast<float>(k);
    if (parallel)
      qqmapdrw(ctx, v, fixed);
    else
      qqmapdrw(ctx, fixed, v);
  }
}

// Grid lines every step from origin up to hi, then down to lo.
void grid_lines(PlotContext* ctx, bool parallel, float origin, float step, float lo, float hi, float from,
                float to) {
  // Both counts are taken before any line is drawn, so a refused range leaves no half-finished
  // grid.
  const long long up = bounded_steps(ctx, origin, hi, step);
  const long long down = bounded_steps(ctx, lo, origin, step);
  if (up < 0 || down < 0) return;
  for (long long k = 0; k <= up; ++k) {
    // Each value is computed from the origin and not summed, so rounding errors do not build up.
    // The test against hi drops a last line that the tolerance in bounded_steps let through just
    // past the limit.
    const float v = origin + static_cast<float>(k) * step;
    if (v <= hi) grid_line(ctx, parallel, v, from, to);
  }
  // k starts at 1 because the upward loop has already drawn the line at the origin.
  for (long long k = 1; k <= down; ++k) {
    const float v = origin - static_cast<float>(k) * step;
    if (v >= lo) grid_line(ctx, parallel, v, from, to);
  }
}

}  // namespace

// Starts a run of map segments. The stored longitude and latitude are the start point that
// qqmapseg, and qqmapdrw on azimuthal maps, read for the next piece, so a move made with qqmove
// alone would leave them stale.
void qqmapmov(PlotContext* ctx, float lon, float lat) {
  ctx->last_longitude = lon;
  ctx->last_latitude = lat;
  float px, py;
  qqpos2pt(ctx, lon, lat, &px, &py);
  move_plot(ctx, px, py);
}

// Draws one straight piece from the current point. Only the azimuthal branch updates
// last_longitude and last_latitude; on other maps the pen position is enough here, and qqmapseg
// stores the end point itself where its later calls need it.
void qqmapdrw(PlotContext* ctx, float lon, float lat) {
  if (!map_azimuthal(ctx->projection_code)) {
    float px, py;
    qqpos2pt(ctx, lon, lat, &px, &py);
    qqdraw(ctx, px, py);
    return;
  }
  float t1 = ctx->last_longitude, g1 = ctx->last_latitude;
  float t2 = lon, g2 = lat;
  // Stored before the horizon test, so a piece that is wholly hidden still advances the start of
  // the next one.
  ctx->last_longitude = lon;
  ctx->last_latitude = lat;
  qqazipol(ctx, &t1, &g1);
  qqazipol(ctx, &t2, &g2);
  // Only the g values are handed over for change; the directions t1 and t2 stay as computed. A
  // result of -1 means there is nothing to draw, and 1 means the pen must first be moved to the
  // piece's start.
  const int r = qqaziclp(ctx, &g1, &g2);
  if (r == -1) return;
  float px, py;
  if (r == 1) {
    azimuthal_point(ctx, t1, g1, &px, &py);
    qqmove(ctx, px, py);
  }
  azimuthal_point(ctx, t2, g2, &px, &py);
  qqdraw(ctx, px, py);
}

// Draws from the stored last point to (lon, lat) in the way map_line_mode asks for, splitting the
// segment into short pieces that qqmapdrw projects one by one. qqmapmov or an earlier segment must
// have set the start.
void qqmapseg(PlotContext* ctx, float lon, float lat) {
  const int mode = ctx->map_line_mode;
  const float slon = ctx->last_longitude, slat = ctx->last_latitude;
  // With projection code 0 positions are linear in degrees, so interpolating between the ends
  // would give the same straight line; only great circles still need pieces there.
  if ((ctx->projection_code == 0 && mode != 2) || mode == 0) {
    qqmapdrw(ctx, lon, lat);
    return;
  }
  if (mode == 1) {
    const float dlon = lon - slon, dlat = lat - slat;
    // The length in degrees is cut to a whole number and used as the piece count. From (0, 0) to
    // (3, 4) it is 5, giving five pieces with steps of 0.6 and 0.8.
    const double dist = std::trunc(std::sqrt(static_cast<double>(dlon) * dlon + static_cast<double>(dlat) * dlat));
    // A segment without length, of no length (NaN) or beyond the cap of the
    // axes is drawn straight.
    if (!(dist >= 1 && dist <= kMaxTicks)) {
      // The draw comes before the update because on azimuthal maps qqmapdrw still needs the old
      // start point.
      qqmapdrw(ctx, lon, lat);
      ctx->last_longitude = lon;
      ctx->last_latitude = lat;
      return;
    }
    const int k = static_cast<int>(dist);
    const float sx = dlon / static_cast<float>(k), sy = dlat / static_cast<float>(k);
    float x = slon, y = slat;
    for (int i = 0; i < k; ++i) {
      x += sx;
      y += sy;
      qqmapdrw(ctx, x, y);
    }
    // The summed float steps can end slightly beside the target, so the last draw goes to the
    // exact end point, and the next segment starts from there without drift.
    ctx->last_longitude = lon;
    ctx->last_latitude = lat;
    qqmapdrw(ctx, lon, lat);
    return;
  }
  const double d = ctx->deg_to_rad;
  // Latitudes and longitudes in radians for the haversine formula, which stays accurate for points
  // close together. dd is the angle between the two points seen from the sphere's centre.
  const double p1 = slat * d, l1 = slon * d, p2 = lat * d, l2 = lon * d;
  const double sp = std::sin((p1 - p2) / 2), sl = std::sin((l1 - l2) / 2);
  // For opposite points rounding can push the root slightly above 1, where asin would return NaN;
  // the min prevents that.
  const double dd = 2 * std::asin(std::min(1.0, std::sqrt(sp * sp + std::cos(p1) * std::cos(p2) * sl * sl)));
  // A quarter circle has dd = 1.5708, so k is 157. As dd is at most pi, k stays near 314 at the
  // highest.
  const double kd = std::trunc(dd / kGreatCircleStep);
  const int k = kd == kd ? static_cast<int>(std::min(kd, 1000.0)) : 0;
  // On maps with an edge (all but the azimuthal ones) the curve's points
  // are taken into the map's 360 degrees from its left end; where the
  // curve crosses the edge it runs out on one side and comes in on the
  // other, never back across the map.
  const bool edged = !map_azimuthal(ctx->projection_code);
  // The smaller limit is the left end even when the axis runs from high to low.
  const float west = std::min(ctx->x_start, ctx->x_end);
  float prev_lon = slon, prev_lat = slat;
  auto step_to = [&](float plon, float plat) {
    if (edged && std::isfinite(plon)) {
      // The point needs treatment when it is over 180 degrees from the previous one or outside the
      // range from west up to, but not including, west + 360. The negated comparison also catches
      // a previous longitude that is NaN.
      if (!(std::fabs(plon - prev_lon) <= 180) || plon < west || plon >= west + 360) {
        const float wrapped = plon - 360 * std::floor((plon - west) / 360);
        if (std::fabs(wrapped - prev_lon) > 180) {
          // With west = -180, going from 170 to -170 is a jump of 340, so shift is 360. The line
          // runs on to 190, the pen moves to -190, the previous point's place one turn back, and
          // the draw below enters at -170.
          const float shift = wrapped > prev_lon ? -360.0f : 360.0f;
          qqmapdrw(ctx, wrapped + shift, plat);
          qqmapmov(ctx, prev_lon - shift, prev_lat);
        }
      }
    }
    qqmapdrw(ctx, plon, plat);
    prev_lon = plon, prev_lat = plat;
  };
  // Shorter arcs go straight to the end point. Otherwise m = k - 1 pieces need m - 1 inner points:
  // k = 3 gives a single one, halfway. k > 2 also keeps coinciding points, whose dd is 0, away
  // from the division by s.
  if (k > 2) {
    const int m = k - 1;
    const double s = std::sin(dd);
    for (int i = 1; i <= m - 1; ++i) {
      const double f = static_cast<double>(i) / m;
      // Weights of the two end points in spherical interpolation: f = 0 would give 1 and 0, f = 1
      // the reverse. Applied to the unit vectors of both ends, they give points evenly spaced
      // along the great circle.
      const double a = std::sin((1 - f) * dd) / s, b = std::sin(f * dd) / s;
      const double x = a * std::cos(p1) * std::cos(l1) + b * std::cos(p2) * std::cos(l2);
      const double y = a * std::cos(p1) * std::sin(l1) + b * std::cos(p2) * std::sin(l2);
      const double z = a * std::sin(p1) + b * std::sin(p2);
      float plon = static_cast<float>(std::atan2(y, x) / d);
      const float plat = static_cast<float>(std::atan2(z, std::sqrt(x * x + y * y)) / d);
      if (edged) {
        plon -= 360 * std::floor((plon - west) / 360);  // into the map's 360 degrees
      } else {
        // atan2 returns -180 to 180, so a curve passing the date line would jump. Each longitude
        // is kept within half a turn of the previous point, which qqmapdrw stores on these maps:
        // after 179, a result of -179.5 becomes 180.5.
        if (plon < ctx->last_longitude - 180) plon += 360;
        if (plon > ctx->last_longitude + 180) plon -= 360;
      }
      step_to(plon, plat);
    }
  }
  step_to(lon, lat);
  // Needed on maps with an edge, where qqmapdrw stores nothing and a crossing leaves the shifted
  // point of qqmapmov behind.
  ctx->last_longitude = lon;
  ctx->last_latitude = lat;
}

// Finds the plot x where the meridian lon crosses the horizontal line at ny. Returns 1 with *ix
// set, or 0 with *ix untouched when there is no crossing within the axis, and the callers then
// leave out that tick or label.
int qqmapxcr(PlotContext* ctx, float lon, int ny, int* ix) {
  float x, y;
  if (map_straight_graticule(ctx->projection_code)) {
    // Meridians are straight and upright here, so one latitude is enough to find x.
    qqpos2pt(ctx, lon, ctx->y_start, &x, &y);
    if (!std::isfinite(x)) return 0;
    const int n = qqnint(x);
    if (n < ctx->axis_pos_x || n > ctx->axis_right) return 0;
    *ix = n;
    return 1;
  }
  float xp, yp;
  // The meridian is followed from the south pole northward in one-degree pieces. Plot y falls on
  // the way, so a piece crosses the line when its new y is at or above ny and its old yp at or
  // below.
  qqpos2pt(ctx, lon, -90, &xp, &yp);
  const float fy = static_cast<float>(ny);
  for (int lat = -89; lat <= 90; ++lat) {
    qqpos2pt(ctx, lon, static_cast<float>(lat), &x, &y);
    if (y <= fy && fy <= yp) {
      // A level piece has no height to interpolate over, so its end point is taken. The first
      // crossing decides: if it lies outside the axis the search ends with 0.
      const float cx = y == yp ? x : qqxaty(xp, yp, x, y, fy);
      if (!(cx >= ctx->axis_pos_x && cx <= ctx->axis_right)) return 0;
      *ix = qqnint(cx);
      return 1;
    }
    xp = x, yp = y;
  }
  return 0;
}

// The counterpart of qqmapxcr for a parallel and the vertical line at nx, with the same return
// rule. It walks eastward from -180 and expects plot x to grow from one degree to the next.
int qqmapycr(PlotContext* ctx, float lat, int nx, int* iy) {
  float x, y;
  if (map_straight_graticule(ctx->projection_code)) {
    qqpos2pt(ctx, ctx->x_start, lat, &x, &y);
    if (!std::isfinite(y)) return 0;
    const int n = qqnint(y);
    // axis_top is the smaller value, as plot y grows downward.
    if (n < ctx->axis_top || n > ctx->axis_pos_y) return 0;
    *iy = n;
    return 1;
  }
  float xp, yp;
  qqpos2pt(ctx, -180, lat, &xp, &yp);
  const float fx = static_cast<float>(nx);
  for (int lon = -179; lon <= 180; ++lon) {
    qqpos2pt(ctx, static_cast<float>(lon), lat, &x, &y);
    if (xp <= fx && fx <= x) {
      const float cy = x == xp ? y : qqyatx(xp, yp, x, y, fx);
      if (!(cy >= ctx->axis_top && cy <= ctx->axis_pos_y)) return 0;
      *iy = qqnint(cy);
      return 1;
    }
    xp = x, yp = y;
  }
  return 0;
}

void qqmaptic(PlotContext* ctx, float a, float e, float or_, float step, int length, int minor, int major,
              int count, int nx, int ny, int tick_pos, int axis) {
  if (count == 0) return;
  // count is the number of ticks per label step: a step of 30 with count 3 puts a tick every 10
  // degrees.
  const double dstep = static_cast<double>(step) / count;
  const long long lo = bounded_steps(ctx, a, or_, dstep), hi = bounded_steps(ctx, or_, e, dstep);
  if (lo < 0 || hi < 0) return;
  // Plot units per degree. An axis of `length` points has length - 1 intervals: 1001 points over
  // 360 degrees give about 2.78.
  const double f = (length - 1) / (static_cast<double>(e) - a);
  const int base = axis == 1 ? ny : nx;
  // i counts ticks from the origin or_, negative towards a, so multiples of count fall on the
  // labelled values on both sides and get the major length.
  for (long long i = -lo; i <= hi; ++i) {
    const bool is_major = i % count == 0;
    const int len = is_major ? major : minor;
    // Position 2 centres the tick on the axis line by starting half its length before it.
    const int b = tick_pos == 2 ? qqsatint(base - len / 2.0) : base;
    const float v = static_cast<float>(or_ + i * dstep);
    int p = 0;
    // Code 0 places ticks by plain proportion; the other projections need the search for a
    // crossing, and a value without one gets no tick.
    if (ctx->projection_code == 0) {
      p = axis == 1 ? qqsatint(i * dstep * f + (static_cast<double>(or_) - a) * f + nx + 0.5)
                    : qqsatint(ny + 0.5 - (static_cast<double>(or_) - a) * f - i * dstep * f);
    } else if (axis == 1 ? qqmapxcr(ctx, v, ny, &p) == 0 : qqmapycr(ctx, v, nx, &p) == 0) {
      continue;
    }
    const int end = qqsatint(static_cast<double>(b) + len);
    if (axis == 1)
      qqtick(ctx, p, b, p, end);
    else
      qqtick(ctx, b, p, end, p);
  }
}

// Writes the labels and returns the room they take at right angles to the axis, which qqmapaxs
// passes on to place the axis name; 0 means no labels.
int qqmaplab(PlotContext* ctx, float a, float e, float or_, float step, int length, int itic, int nx, int ny,
             int axis) {
  const int i = axis == 1 ? 0 : 1;
  if (ctx->label_kind[i] == kLabelNone) return 0;
  // Labels stand off the axis line by their spacing plus the part of the major tick on that side:
  // with ny = 2000, spacing 12 and a tick of 24, p is 2036 for tick position 0 and 2024 for
  // position 2.
  double pd = (axis == 1 ? ny : nx) + static_cast<double>(ctx->label_spacing[i]);
  if (ctx->tick_count[i] != 0) {
    if (ctx->tick_pos[i] == 0) pd += ctx->major_tick;
    else if (ctx->tick_pos[i] == 2) pd += ctx->major_tick / 2;
  }
  const int p = qqsatint(pd);
  int n = qqlabcnt(ctx, e, or_, step);
  // Position 1 puts labels midway between ticks, and n + 1 ticks have only n gaps.
  if (ctx->label_pos[i] == 1) --n;
  int first, last, stride;
  qqlabsel(n, ctx->axis_ends[i], &first, &last, &stride);
  if (ctx->auto_digits[i] == 1 && ctx->auto_set[i] == 0)
    ctx->label_digits[i] = std::max(qqndigit(or_), qqndigit(step));
  // These settings are changed for the labels only and put back before the return, so an early
  // exit added after this point must restore them too.
  const std::int32_t mix = ctx->mix_alphabets_on, tex = ctx->tex_mode, just_kept = ctx->label_just[i];
  if (ctx->label_class[i] == kClassMap || ctx->label_kind[i] == kLabelExp) {
    ctx->mix_alphabets_on = 1;
    ctx->tex_mode = 0;
  }
  if (ctx->label_kind[i] == kLabelMyLab) {
    if (ctx->label_just[i] == 0) ctx->label_just[i] = 1;
    if (ctx->right_user_labels == 1) ctx->label_just[i] = 2;
  }
  const int h = ctx->text_height;
  const int orient = ctx->label_orient[i], just = ctx->label_just[i];
  // The same scale as in qqmaptic, so that labels line up with the ticks.
  const double f = (length - 1) / (static_cast<double>(e) - a);
  int angle = 0, extent = 0, tx = 0;
  // Text turned by 90 degrees on the x-axis reaches away from it by its width, level text by its
  // height; on the y-axis it is the other way round.
  if (axis == 1) {
    if (orient != 0) {
      angle = 90;
      extent = qqlabwid(ctx, e, or_, step, axis);
    } else {
      extent = h;
    }
  } else if (orient != 0) {
    angle = 90;
    extent = h;
    tx = qqsatint(static_cast<double>(p) - h);
    if (itic == 0) {
      if (ctx->up_y_names == 1) {
        tx = p;
      } else {
        tx = qqsatint(static_cast<double>(p) + h);
        angle = 270;
      }
    }
  } else {
    extent = qqlabwid(ctx, e, or_, step, axis);
  }
  // The test k >= 0 ends the loop at once if the selection gives a negative first index.
  for (int k = first; k <= last && k >= 0; k += stride) {
    double v = static_cast<double>(k) * step + or_;
    if (ctx->label_pos[i] == 1) v += step / 2.0;
    char text[81];
    qqlabstr(ctx, static_cast<float>(v), k, 0, axis, text, sizeof text);
    const int w = qqtxtlen(ctx, text);
    int at = 0;
    if (ctx->projection_code == 0) {
      at = axis == 1 ? qqsatint(0.5 + nx + (v - a) * f) : qqsatint(0.5 + ny - (v - a) * f);
    } else if (axis == 1 ? qqmapxcr(ctx, static_cast<float>(v), ny, &at) == 0
                         : qqmapycr(ctx, static_cast<float>(v), nx, &at) == 0) {
      continue;
    }
    double x, y;
    if (axis == 1) {
      double ext;
      if (orient != 0) {
        x = std::trunc(at - h / 2.0);
        if (itic == 1)
          y = (just == 1 || just == 4) ? p : p + w - extent;
        else
          y = (just == 1 || just == 3) ? p + extent : p + w;
        ext = h;
      } else {
        x = at - w / 2;
        y = itic == 1 ? p - h : p;
        ext = w;
      }
      // Position 2 keeps end labels within the axis. With nx = 300, length 2000 and a width of
      // 100, a label centred on 300 starts at 300 instead of 250, and one centred on 2300 starts
      // at 2200.
      if (ctx->label_pos[i] == 2) {
        x = std::max(x, static_cast<double>(nx));
        if (x + ext > nx + static_cast<double>(length)) x = nx + static_cast<double>(length) - ext;
      }
    } else {
      if (orient != 0) {
        x = tx;
        // Text at 90 degrees runs upward, so it starts half its width below the tick; at 270 it
        // runs downward and must start half its width above, hence the subtraction of w.
        y = at + w / 2;
        if (angle == 270) y -= w;
        if (ctx->label_pos[i] == 2) {
          // The limits follow the running direction: at 90 degrees the text covers y - w to y, at
          // 270 degrees y to y + w.
          if (angle == 90) {
            y = std::min(y, static_cast<double>(ny));
            if (y - w < ny - static_cast<double>(length)) y = ny - static_cast<double>(length) + w;
          } else {
            if (y + w > ny) y = ny - w;
            y = std::max(y, ny - static_cast<double>(length));
          }
        }
      } else {
        y = std::trunc(at - h / 2.0);
        if (itic == 1)
          x = (just == 1 || just == 3) ? p - extent : p - w;
        else
          x = (just == 1 || just == 4) ? p : p - w + extent;
        if (ctx->label_pos[i] == 2) {
          if (y + h > ny) y = ny - h;
          y = std::max(y, ny - static_cast<double>(length));
        }
      }
    }
    qqtextat(ctx, text, qqsatint(x), qqsatint(y), angle, h);
  }
  ctx->mix_alphabets_on = mix;
  ctx->tex_mode = tex;
  ctx->label_just[i] = just_kept;
  return extent;
}

void qqmapaxs(PlotContext* ctx, float a, float e, float or_, float step, int length, const char* name, int itic,
              int nx, int ny, int axis) {
  const int i = axis == 1 ? 0 : 1;
  // Both lengths are restored at the end, so that adjusting them for this axis does not carry over
  // to the next one.
  const std::int32_t kept_major = ctx->major_tick, kept_minor = ctx->minor_tick;
  // Must come first, because the ticks and the label distance are both computed from the tick
  // lengths in the context.
  qqticdir(ctx, itic, ctx->tick_pos[i]);
  if (ctx->line_on[i] == 1 && ctx->map_circle == 0) {
    PartColour colour(ctx, ctx->axis_part_colour[i][0]);
    if (axis == 1)
      qqsegmnt(ctx, nx, ny, qqsatint(static_cast<double>(nx) + length - 1), ny);
    else
      qqsegmnt(ctx, nx, ny, nx, qqsatint(static_cast<double>(ny) - length + 1));
  }
  {
    PartColour colour(ctx, ctx->axis_part_colour[i][1]);
    qqmaptic(ctx, a, e, or_, step, length, ctx->minor_tick, ctx->major_tick, ctx->tick_count[i], nx, ny,
             ctx->tick_pos[i], axis);
    // Flushed while this part's colour object is still alive, before the labels take theirs.
    qqflush(ctx);
  }
  int extent;
  {
    PartColour colour(ctx, ctx->axis_part_colour[i][2]);
    // The labels must be written before the name, which needs their extent.
    extent = qqmaplab(ctx, a, e, or_, step, length, itic, nx, ny, axis);
  }
  {
    PartColour colour(ctx, ctx->axis_part_colour[i][3]);
    qqaxname(ctx, name, length, itic, nx, ny, extent, axis);
  }
  ctx->major_tick = kept_major;
  ctx->minor_tick = kept_minor;
}

}  // namespace vk

using namespace vk;

extern "C" {

void curvmp(const float* xray, const float* yray, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "curvmp");
  if (!ctx) return;
  ctx->entry_fill = 0;
  if (n < 1 || !xray || !yray) {
    qqwarni(ctx, 2, n);
    return;
  }
  // The results are added rather than joined with ||, so both coordinates are checked even if the
  // first one fails.
  if (qqlogchk(ctx, yray, n, 2) + qqlogchk(ctx, xray, n, 1) != 0) return;
  const std::uint8_t kept_check = ctx->check_notes;
  CurveCycle cycle;
  curve_cycle_apply(ctx, &cycle);
  qqchkpts(ctx, xray, yray, n);
  ctx->check_notes = 0;
  // Clipping is switched here and switched back at the end; a return added in between would leave
  // it changed.
  const bool clip = !map_world(ctx->projection_code);
  if (clip) qqclip(ctx, 0);
  ctx->user_primitive_active = 1;
  // A marker step of 3 or -3 puts a symbol on every third point; the negative value also
  // suppresses the line below.
  if (ctx->marker_step != 0) {
    const int s = std::abs(ctx->marker_step);
    // The wide index cannot overflow when a large step is added near the end of a very long curve.
    for (long long i = 0; i < n; i += s) {
      float px, py;
      qqpos2pt(ctx, xray[i], yray[i], &px, &py);
      if (std::isfinite(px) && std::isfinite(py)) qqdcirc(ctx, ctx->marker_symbol, qqsatrnd(px), qqsatrnd(py));
    }
  }
  if (ctx->marker_step >= 0) {
    const float u = ctx->units_factor > 0 ? ctx->units_factor : 1;
    int passes = qqsatint(ctx->curve_thickness * u + 0.5);
    if (passes < 1) passes = 1;
    for (int k = 1; k <= passes; ++k) {
      // Thick curves are drawn as parallel passes alternating around the centre: five passes get
      // the offsets 0, 1, -1, 2 and -2, each divided by u.
      const int o = k == 1 ? 0 : (k % 2 == 0 ? k / 2 : -(k / 2));
      ctx->parallel_offset = static_cast<float>(o) / u;
      qqdshrst(ctx);
      if (ctx->curve_mode != 0) qqwarnc(ctx, 14);
      qqmapmov(ctx, xray[0], yray[0]);
      for (int i = 1; i < n; ++i) {
        // A gap lifts the pen, and qqmapmov also resets the start from which qqmapseg draws.
        if (qqcrvgap(ctx, xray[i], xray[i - 1], yray[i], yray[i - 1]) == 1)
          qqmapmov(ctx, xray[i], yray[i]);
        else
          qqmapseg(ctx, xray[i], yray[i]);
      }
    }
    qqflush(ctx);
    ctx->parallel_offset = 0;
  }
  ctx->user_primitive_active = 0;
  ctx->check_notes = kept_check;
  curve_cycle_restore(ctx, cycle);
  if (clip) qqclip(ctx, 1);
}

void gridmp(int ix, int iy) {
  PlotContext* ctx = qqgetctx(2, 3, "gridmp");
  if (!ctx) return;
  const std::int32_t kept_colour = ctx->current_colour;
  const int code = ctx->projection_code;
  const bool clip = !map_world(code);
  if (clip) qqclip(ctx, 0);
  ctx->user_primitive_active = 1;
  float lon1 = ctx->x_start, lon2 = ctx->x_end, lat1 = ctx->y_start, lat2 = ctx->y_end;
  // These projections draw the grid over the whole globe, whatever the axis limits. On azimuthal
  // maps -180 and 180 are the same meridian, and the limit of 179.9 keeps it from being drawn
  // twice.
  if (code >= 20) {
    lon1 = -180, lon2 = map_azimuthal(code) ? 179.9f : 180;
    lat1 = -90, lat2 = 90;
  }
  // iy is the number of lines per label step: a label step of 30 with iy = 3 gives a parallel
  // every 10 degrees. Zero or less draws none.
  if (iy > 0)
    grid_lines(ctx, true, ctx->y_label_origin, ctx->y_label_step / static_cast<float>(iy), lat1, lat2, lon1, lon2);
  if (ix > 0)
    grid_lines(ctx, false, ctx->x_label_origin, ctx->x_label_step / static_cast<float>(ix), lon1, lon2, lat1, lat2);
  qqflush(ctx);
  ctx->user_primitive_active = 0;
  if (clip) qqclip(ctx, 1);
  if (ctx->current_colour != kept_colour) qqdcolour(ctx, kept_colour);
}

void xaxmap(float a, float e, float or_, float step, const char* cname, int itic, int ny) {
  PlotContext* ctx = qqgetctx(2, 3, "xaxmap");
  if (!ctx) return;
  // The new longitude range is checked together with the latitude range already set for the map.
  if (qqmapchk(ctx, a, e, ctx->y_start, ctx->y_end) != 0) return;
  const int y = qqyflip(ctx, ny);
  // Only the lowest bit of the result stops the axis.
  if ((qqaxschk(ctx, a, e, or_, step, ctx->axis_length[0], ctx->axis_pos_x, y) & 1) != 0) return;
  qqmapaxs(ctx, a, e, or_, step, ctx->axis_length[0], cname, itic, ctx->axis_pos_x, y, 1);
  qqflush(ctx);
}

void yaxmap(float a, float e, float or_, float step, const char* cname, int itic, int nx) {
  PlotContext* ctx = qqgetctx(2, 3, "yaxmap");
  if (!ctx) return;
  if (qqmapchk(ctx, ctx->x_start, ctx->x_end, a, e) != 0) return;
  // nx is used as given, while xaxmap first passes its ny through qqyflip.
  if ((qqaxschk(ctx, a, e, or_, step, ctx->axis_length[1], nx, ctx->axis_pos_y) & 1) != 0) return;
  qqmapaxs(ctx, a, e, or_, step, ctx->axis_length[1], cname, itic, nx, ctx->axis_pos_y, 2);
  qqflush(ctx);
}

}  // extern "C"

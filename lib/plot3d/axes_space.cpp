// axes_space.cpp: the axes of graf3d drawn directly in space (labl3d HORI,
// PARA, OTHE). Each axis lies on an edge of the box chosen by where the view
// point is; line, ticks, labels and name are page strokes and texts placed
// at projected points of the edge and turned along the projected edges.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/context.h"
#include "core/strutil.h"
#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "pen/pen.h"
#include "text/text.h"

namespace vk {

namespace {

constexpr double kRadiansPerDegree = 0.017453292;

enum LabelMode { kHorizontal = 1, kParallel = 2, kOther = 3 };

// One axis in space: its range, its edge (the two other coordinates, user
// units, in the order x, y, z without its own), its side and page angles.
struct SpaceAxis {
  int index;  // 0 x, 1 y, 2 z
  float a, e, origin, step;
  float pos1, pos2;
  int side;
  int log;
  double axis_angle, tick_angle;
};

float user_end(float v, int log) { return log == 1 ? static_cast<float>(std::pow(10.0, v)) : v; }

// Page point of the value v (an exponent on a logarithmic axis) on the edge.
bool edge_point(const PlotContext* ctx, const SpaceAxis& ax, double v, double* px, double* py) {
  const float u = user_end(static_cast<float>(v), ax.log);
  float p[3];
  p[ax.index] = u;
  p[ax.index == 0 ? 1 : 0] = ax.pos1;
  p[ax.index == 2 ? 1 : 2] = ax.pos2;
  float x, y;
  if (!qqu2page(ctx, p[0], p[1], p[2], &x, &y)) return false;
  *px = x, *py = y;
  return true;
}

// Page angle from the low to the high end (page y up); reversed, the other way.
double edge_angle(const PlotContext* ctx, const SpaceAxis& ax, bool reversed) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  edge_point(ctx, ax, ax.a, &x1, &y1);
  edge_point(ctx, ax, ax.e, &x2, &y2);
  return reversed ? std::atan2(y2 - y1, x1 - x2) : std::atan2(y1 - y2, x2 - x1);
}

int whole_degrees(double radians) { return static_cast<int>(radians / kRadiansPerDegree); }

class SpaceAxisDrawer {
 public:
  SpaceAxisDrawer(PlotContext* ctx, const SpaceAxis& ax) : ctx_(ctx), ax_(ax), s_(ax.side == 0 ? 1 : -1) {}

  int draw(const char* name) {
    const int i = ax_.index;
    const std::int32_t kept_label = ctx_->label_spacing[i], kept_name = ctx_->name_spacing[i];
    if (i == 2) {
      ctx_->label_spacing[i] = qqsatint(-static_cast<double>(kept_label));
      ctx_->name_spacing[i] = qqsatint(-static_cast<double>(kept_name));
    }
    // The side already turns the ticks through s_: the lengths take the
    // sign of a horizontal axis for x and y and of a vertical one for z.
    qqticdir(ctx_, i == 2 ? 1 : 0, ctx_->tick_pos[i]);
    const std::int32_t* colours = ctx_->axis_part_colour[i == 0 ? 0 : 1];
    if (ctx_->line_on[i] != 0) {
      PartColour colour(ctx_, colours[0]);
      stroke_between(ax_.a, 0, ax_.e, 0);
    }
    if (ctx_->tick_count[i] > 0) {
      PartColour colour(ctx_, colours[1]);
      ticks();
    }
    int room = 0;
    if (ctx_->label_kind[i] != kLabelNone) {
      PartColour colour(ctx_, colours[2]);
      room = labels();
    }
    if (name && qqtrmlen(name) != 0) {
      PartColour colour(ctx_, colours[3]);
      axis_name(name, room);
    }
    qqticdir(ctx_, 0, 0);
    ctx_->label_spacing[i] = kept_label;
    ctx_->name_spacing[i] = kept_name;
    return room;
  }

 private:
  // Page offset of length r along the ticks.
  double tick_dx(double r) const { return -s_ * r * std::cos(ax_.tick_angle); }
  double tick_dy(double r) const { return s_ * r * std::sin(ax_.tick_angle); }

  // A stroke from the point of v shifted by r0 along the ticks to the point
  // of w shifted by r1.
  void stroke_between(double v, double r0, double w, double r1) {
    double x1, y1, x2, y2;
    if (!edge_point(ctx_, ax_, v, &x1, &y1) || !edge_point(ctx_, ax_, w, &x2, &y2)) return;
    qqmove(ctx_, static_cast<float>(x1 + tick_dx(r0)), static_cast<float>(y1 + tick_dy(r0)));
    qqdraw(ctx_, static_cast<float>(x2 + tick_dx(r1)), static_cast<float>(y2 + tick_dy(r1)));
  }

  // A tick of the given length at v; centred ticks start half the base
  // length back.
  void tick(double v, int length, int base_length) {
    const double start = ctx_->tick_pos[ax_.index] == 2 ? -base_length / 2.0 : 0.0;
    stroke_between(v, start, v, start + length);
  }
  void tick(double v, int length) { tick(v, length, length); }

  // Tick room across the axis, as the labels and the name see it.
  double tick_room() const {
    const int i = ax_.index;
    if (ctx_->tick_count[i] <= 0) return 0;
    if (ctx_->tick_pos[i] == 0) return ctx_->major_tick;
    if (ctx_->tick_pos[i] == 2) return ctx_->major_tick / 2;
    return 0;
  }

  void ticks() {
    const int i = ax_.index;
    TickSteps t;
    if (!tick_steps(ctx_, ax_.a, ax_.e, ax_.origin, ax_.step, ctx_->tick_count[i], ax_.log, i, &t)) return;
    if (ctx_->label_class[i] == kClassDates && ctx_->date_step[i] != 0) {
      for (const DateTick& d : date_ticks(ctx_, ax_.a, ax_.e, ax_.origin, i, t))
        tick(d.value, d.major ? ctx_->major_tick : ctx_->minor_tick, ctx_->major_tick);
      return;
    }
    for (long long k = -t.below; k <= t.above; ++k)
      tick(ax_.origin + static_cast<double>(k) * t.tick, k % t.per_label == 0 ? ctx_->major_tick : ctx_->minor_tick);
    if (!t.decades) return;
    const double lo = std::min(ax_.a, ax_.e), hi = std::max(ax_.a, ax_.e);
    for (long long k = -t.below - 1; k <= t.above + 1; ++k) {
      for (int j = 2; j <= 9; ++j) {
        const double u = std::log10(j * std::pow(10.0, ax_.origin + static_cast<double>(k) * t.tick));
        if (u >= lo && u <= hi) tick(u, ctx_->minor_tick);
      }
    }
  }

  // Widest label, with the axis's own logarithmic flag in force.
  int widest_label() {
    const int i = ax_.index;
    const std::int32_t kept = ctx_->axis_log[i];
    ctx_->axis_log[i] = ax_.log;
    const int w = qqlabwid(ctx_, ax_.e, ax_.origin, ax_.step, i + 1);
    ctx_->axis_log[i] = kept;
    return w;
  }

  bool exponent_style() const {
    const int i = ax_.index;
    return ax_.log == 1 && ctx_->log_label_form[i] == 1;
  }

  int labels() {
    const int i = ax_.index;
    const int mode = ctx_->label3d_mode;
    const double d = ctx_->label_spacing[i] + tick_room();
    const int h = ctx_->text_height;
    const double ca = std::cos(ax_.axis_angle), sa = std::sin(ax_.axis_angle);
    const double ct = std::cos(ax_.tick_angle), st = std::sin(ax_.tick_angle);
    // Date axes stepped by months label the dates of the steps.
    const int date_step = ctx_->label_class[i] == kClassDates ? ctx_->date_step[i] : 0;
    int n = date_step != 0 ? std::min(qqmonstp(ctx_, ax_.origin, ax_.e, date_step), kMaxLabels)
                           : qqlabcnt(ctx_, ax_.e, ax_.origin, ax_.step);
    const bool between = ctx_->label_pos[i] == 1;
    if (between) --n;
    int first, last, stride;
    qqlabsel(n, ctx_->axis_ends[i], &first, &last, &stride);
    char text[81];
    for (int k = first; k <= last; k += stride) {
      float days;
      double v = date_step != 0 ? qqdatstp(ctx_, ax_.origin, ax_.e, &days, k, date_step)
                                : ax_.origin + k * static_cast<double>(ax_.step);
      const float label_value = static_cast<float>(v);
      if (between) v += ax_.step / 2.0;
      double px, py;
      if (!edge_point(ctx_, ax_, v, &px, &py)) continue;
      qqlabstr(ctx_, label_value, k, ax_.log, i + 1, text, sizeof text);
      const double w = qqtxtlen(ctx_, text);
      double tx, ty, angle;
      if (i == 2) {
        angle = 0, tx = px + d * ct - w, ty = py - d * st - h / 2.0;
      } else if (mode == kHorizontal) {
        angle = 0;
        if (ax_.side == 0)
          tx = px - d * ct - w, ty = py + d * st;
        else
          tx = px + d * ct, ty = py - d * st - h / 2.0;
      } else if (ax_.side == 0) {
        angle = ax_.axis_angle, tx = px - d * ct - w / 2 * ca, ty = py + d * st + w / 2 * sa;
      } else if (mode == kParallel) {
        angle = ax_.axis_angle, tx = px + d * ct - w / 2 * ca, ty = py - d * st + w / 2 * sa;
      } else {
        angle = ax_.tick_angle, tx = px + d * ct + h / 2.0 * ca, ty = py - d * st - h / 2.0 * sa;
      }
      qqtextat(ctx_, text, qqsatint(tx), qqsatint(ty), whole_degrees(angle), h);
    }
    const bool across_height = i != 2 && (mode == kParallel || (mode == kOther && ax_.side == 0));
    if (!across_height) return widest_label();
    if (exponent_style()) return qqsatint((ctx_->index_shift + ctx_->index_size) * h + 0.5);
    return h;
  }

  void axis_name(const char* name, int room) {
    const int i = ax_.index;
    const int nh = ctx_->name_height;
    const std::int32_t kept_height = ctx_->text_height;
    qqsetheight(ctx_, nh);
    int hh = 0, dd = 0, length = 0;
    qqtxtsiz(ctx_, name, &hh, &dd, &length);
    qqsetheight(ctx_, kept_height);
    const double ca = std::cos(ax_.axis_angle), sa = std::sin(ax_.axis_angle);
    const double ct = std::cos(ax_.tick_angle), st = std::sin(ax_.tick_angle);
    double dist = ctx_->name_spacing[i] + tick_room();
    const bool labelled = ctx_->label_kind[i] != kLabelNone;
    if (labelled) dist += ctx_->label_spacing[i];
    if (i != 2) {
      dist += hh - nh;
      if (labelled) {
        if (ctx_->label3d_mode == kHorizontal)
          dist += ctx_->text_height + std::fabs(sa) * room;
        else
          dist += room;
      }
    }
    if (ax_.side == 1) dist = -dist;
    double mx, my;
    if (!edge_point(ctx_, ax_, (static_cast<double>(ax_.a) + ax_.e) / 2, &mx, &my)) return;
    double tx = mx - dist * ct - length / 2.0 * ca;
    const double ty = my + dist * st + length / 2.0 * sa;
    if (i == 2) tx -= nh + (labelled ? room : 0);
    qqtextat(ctx_, name, qqsatint(tx), qqsatint(ty), whole_degrees(ax_.axis_angle), nh);
  }

  PlotContext* ctx_;
  SpaceAxis ax_;
  int s_;
};

}  // namespace

int qqaxsp3(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
            float ystep, float za, float ze, float zor, float zstep) {
  const int* lg = ctx->ax3_log;
  const float xl = user_end(xa, lg[0]), xh = user_end(xe, lg[0]);
  const float yl = user_end(ya, lg[1]), yh = user_end(ye, lg[1]);
  const float zl = user_end(za, lg[2]);
  const bool east = ctx->eye[0] >= 0, north = ctx->eye[1] >= 0;
  // Edges, sides and reversed angles per quadrant of the view point.
  SpaceAxis x{0, xa, xe, xor_, xstep, 0, zl, 0, lg[0], 0, 0};
  SpaceAxis y{1, ya, ye, yor, ystep, 0, zl, 0, lg[1], 0, 0};
  SpaceAxis z{2, za, ze, zor, zstep, 0, 0, 1, lg[2], 0, 0};
  bool reverse_x = false, reverse_y = false;
  if (east && !north) {
    x.pos1 = yl, y.pos1 = xh, z.pos1 = xl, z.pos2 = yl, x.side = 0, y.side = 1;
  } else if (east && north) {
    x.pos1 = yh, y.pos1 = xh, z.pos1 = xh, z.pos2 = yl, x.side = 1, y.side = 0, reverse_x = true;
  } else if (north) {
    x.pos1 = yh, y.pos1 = xl, z.pos1 = xh, z.pos2 = yh, x.side = 0, y.side = 1, reverse_x = reverse_y = true;
  } else {
    x.pos1 = yl, y.pos1 = xl, z.pos1 = xl, z.pos2 = yh, x.side = 1, y.side = 0, reverse_y = true;
  }
  const std::uint8_t kept_flag = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  const double ax = edge_angle(ctx, x, reverse_x), ay = edge_angle(ctx, y, reverse_y);
  x.axis_angle = ax, x.tick_angle = ay;
  y.axis_angle = ay, y.tick_angle = ax;
  z.axis_angle = edge_angle(ctx, z, false), z.tick_angle = x.side == 1 ? ay : ax;
  int result = 0;
  for (const SpaceAxis* axis : {&x, &y, &z})
    result = SpaceAxisDrawer(ctx, *axis).draw(ctx->axis_name[axis->index]);
  ctx->user_primitive_active = kept_flag;
  return result;
}

}  // namespace vk

// pie.cpp: pie charts. piegrf sets up an invisible axis system, divides a
// circle, or the tilted elliptic disc of a 3-D pie with its front wall, into
// one segment per value, and writes a label box with the segment's lines
// of a legend buffer and its value or percentage inside or beside each
// segment. A routine registered with piecbk may change each segment.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/user_callbacks.h"
#include "device/primitives.h"
#include "pen/linestyle.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "pen/shield.h"
#include "plot2d/plot2d.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
// Smallest sum of magnitudes piegrf accepts. Added to 180 or 360 it is below the resolution of a
// double, so those angle tests act as plain comparisons.
constexpr double kTiny = 1e-35;
// 1-based code of the pies: its entry in shield_auto is at kShieldPies - 1, while shield_source
// takes the code itself.
constexpr int kShieldPies = 4;

// The colour and pattern of the pie as it started.
struct PieStart {
  // Taken by piegrf after graf and put back at the end of draw_pie; the colour also serves
  // segments whose own top colour is -1.
  std::int32_t colour, pattern;
};

struct Segment {
  // Survives the sorting of a 3-D pie, so colours, buffer lines and the callback are chosen by it
  // and not by the drawing position.
  int number;              // 1-based
  // The sign is kept because a negative value moves its segment outwards; sizes and label texts
  // use the magnitude.
  float value;             // as given
  double start, end;       // degrees; end may exceed 360 until it is drawn
};

struct Pie {
  int cx, cy, radius;      // centre and radius of the axis system's circle
  // Both stay 0 for a flat pie.
  int ry, wall;            // 3-D: vertical semi-axis and wall height
  int explode;             // offset of a moved segment
  int d1, d2;              // label distances
  bool solid3d;
  double sum;
  int count;
};

// The text of buffer line k (1-based): to a terminator or the line's end,
// trailing blanks removed.
std::string buffer_line(const PlotContext* ctx, const char* buffer, int k) {
  const int len = ctx->legend_line_length;
  // Lines lie in the buffer at a fixed distance without separators. The product is formed in
  // ptrdiff_t so that a late line of a long buffer does not overflow an int.
  const char* p = buffer + static_cast<std::ptrdiff_t>(k - 1) * len;
  int n = 0;
  while (n < len && p[n] != '\0') ++n;
  while (n > 0 && p[n - 1] == ' ') --n;
  // The cut to 256 bytes comes after the trimming, so a longer line may still end in a blank.
  return std::string(p, static_cast<std::size_t>(std::min(n, 256)));
}

// -2 lets qqndigit choose the digits for this very value, so segments of one pie can differ; other
// settings are held within -1 ... 100.
int digits_for(float v, int digits) { return digits == -2 ? qqndigit(v) : std::clamp(digits, -1, 100); }

std::string number_text(float v, int digits) {
  char buf[64];
  qqfltstr(v, digits_for(v, digits), buf, sizeof buf, 0);
  return buf;
}

// The label's lines: the segment's buffer lines (empty ones kept, they
// advance the text), then the value lines.
std::vector<std::string> label_lines(const PlotContext* ctx, const char* buffer, int lines_per_segment, int k,
                                     float value, double percent) {
  std::vector<std::string> out;
  if (buffer && lines_per_segment > 0 && ctx->legend_begun == 1) {
    const long long first = static_cast<long long>(k - 1) * lines_per_segment + 1;
    for (long long l = first; l < first + lines_per_segment && l <= ctx->legend_line_count; ++l)
      out.push_back(buffer_line(ctx, buffer, static_cast<int>(l)));
  }
  const std::string left = ctx->pie_left_text, right = ctx->pie_right_text;
  const std::string lead = left.empty() ? "" : left + " ";
  const std::string data = number_text(std::fabs(value), ctx->pie_value_digits) + " ";
  const std::string perc = number_text(static_cast<float>(percent), ctx->pie_percent_digits) + " % ";
  // Kind 3 puts the value and the percentage on two lines, and the left and right texts go with
  // the value only. Another kind adds nothing, leaving just the buffer lines.
  switch (ctx->pie_label_kind) {
    case 1: out.push_back(lead + perc + right); break;
    case 2: out.push_back(lead + data + right); break;
    case 3:
      out.push_back(lead + data + right);
      out.push_back(perc);
      break;
    default: break;
  }
  return out;
}

// widths runs parallel to the lines measured. A label without text keeps w and h at 0, and
// draw_pie then skips it by filled_lines.
struct LabelBox {
  int w = 0, h = 0;
  int widest = 0;
  int filled_lines = 0;
  std::vector<int> widths;
};

LabelBox measure_label(PlotContext* ctx, const std::vector<std::string>& lines) {
  LabelBox box;
  for (const std::string& l : lines) {
    const int w = l.empty() ? 0 : qqtxtlen(ctx, l.c_str());
    box.widths.push_back(w);
    box.widest = std::max(box.widest, w);
    if (!l.empty()) ++box.filled_lines;
  }
  if (box.filled_lines == 0) return box;
  const double s = ctx->line_spacing, h = ctx->text_height, f = ctx->frame_thickness;
  box.w = qqnint(static_cast<float>(box.widest + 0.5 * s * h + 2 * f));
  box.h = qqnint(static_cast<float>((box.filled_lines - 0.5) * s * h + h + 2 * f));
  return box;
}

double normal_angle(double a) {
  // fmod keeps the sign of its argument: -30 stays -30 and becomes 330, while 405 becomes 45.
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// 90 counts as right and 270 as left. Box side, justification and line attachment all ask this
// function, so they agree on the boundary.
bool left_half(double m) {
  const double a = normal_angle(m);
  return a > 90.0 && a <= 270.0;
}

// Degrees from m to the nearest of 0, 180 and 360.
double off_axis(double m) {
  const double a = normal_angle(m);
  return std::min({a, std::fabs(a - 180.0), 360.0 - a});
}

// The point of the ellipse (rx, ry) at the polar angle a (degrees), as the
// ellipse worker makes its polygons.
void ellipse_point(double rx, double ry, double a, double* x, double* y) {
  const double c = std::cos(a * kRad), s = std::sin(a * kRad);
  // The angle is the true direction from the centre, not the ellipse's parameter, hence the radius
  // along that direction. For rx = 100, ry = 50 and 45 degrees it is 63.2, which gives (44.7,
  // -44.7); y is negated because page y grows downwards.
  const double r = rx == ry ? rx : 1.0 / std::sqrt(c * c / (rx * rx) + s * s / (ry * ry));
  *x = r * c;
  *y = -r * s;
}

// The closed wall polygon from angle a1 to a2 of the ellipse with centre
// (x0, y0), and the same points moved down by t; empty when no points fit.
bool wall_polygon(PlotContext* ctx, double x0, double y0, double rx, double ry, double a1, double a2, int t,
                  std::vector<float>* x, std::vector<float>* y) {
  const double delta = a2 - a1;
  const double step = ctx->circle_step > 0 ? ctx->circle_step : 10.0;
  // One point per step along the arc of the larger semi-axis: radius 1000, 90 degrees and step 10
  // give 157. An arc shorter than one step is measured in single units instead, and one shorter
  // than a unit gives no polygon.
  double points = std::max(rx, ry) * delta * kRad / step;
  if (static_cast<long long>(points) == 0) points = std::max(rx, ry) * delta * kRad;
  long long np = static_cast<long long>(points);
  if (np <= 0) return false;
  np = std::clamp<long long>(np, 5, 900);
  try {
    x->resize(static_cast<std::size_t>(2 * (np + 1)));
    y->resize(static_cast<std::size_t>(2 * (np + 1)));
  } catch (const std::bad_alloc&) {
    // Only this wall is lost; the caller goes on with the rest of the pie.
    qqwarnc(ctx, 53);
    return false;
  }
  // The lowered points are stored backwards so that the outline closes without crossing itself.
  // With np = 5 there are 12 points: 0 pairs with 11, and 5 with 6.
  for (long long i = 0; i <= np; ++i) {
    double px, py;
    ellipse_point(rx, ry, a1 + delta * static_cast<double>(i) / static_cast<double>(np), &px, &py);
    (*x)[i] = static_cast<float>(x0 + px);
    (*y)[i] = static_cast<float>(y0 + py);
    (*x)[2 * (np + 1) - 1 - i] = static_cast<float>(x0 + px);
    (*y)[2 * (np + 1) - 1 - i] = static_cast<float>(y0 + py + t);
  }
  return true;
}

// area_outline and pattern_type work independently, which lets draw_pie call the same drawing
// twice, first for the fill alone and then for the border alone.
void outline_and_fill(PlotContext* ctx, std::vector<float>& x, std::vector<float>& y) {
  const int n = static_cast<int>(x.size());
  if (ctx->area_outline == 1) qqpolyln(ctx, x.data(), y.data(), n);
  if (ctx->pattern_type != 0) {
    qqflush(ctx);
    qqdfill(ctx, x.data(), y.data(), n);
  }
}

// The wall of a 3-D segment and, for a moved segment, its cut faces.
void draw_wall(PlotContext* ctx, const Pie& pie, double x0, double y0, double start, double end, bool full,
               bool offset) {
  const double rx = pie.radius, ry = pie.ry;
  // Only the lower half, 180 to 360 degrees, shows a wall, so the segment's range is cut to it:
  // 100 to 250 becomes 180 to 250, and 300 to 40, which passes 0, becomes 300 to 360. A negative
  // a1 means no wall.
  double a1 = -1, a2 = -1;
  if (full) {
    a1 = 180, a2 = 360;
  } else if (start > 180 + kTiny) {
    a1 = start;
    a2 = (end < start || end <= 180) ? 360 : end;
  } else if (end > 180 + kTiny) {
    a1 = 180, a2 = end;
  }
  std::vector<float> x, y;
  if (a1 >= 0 && wall_polygon(ctx, x0, y0, rx, ry, a1, a2, pie.wall, &x, &y)) outline_and_fill(ctx, x, y);
  if (!offset || full) return;
  // A cut face is the radius at angle a, from centre to rim, extended downwards by the wall
  // height.
  const auto cut = [&](double a) {
    double px, py;
    ellipse_point(rx, ry, a, &px, &py);
    std::vector<float> qx = {static_cast<float>(x0), static_cast<float>(x0 + px), static_cast<float>(x0 + px),
                             static_cast<float>(x0)};
    std::vector<float> qy = {static_cast<float>(y0), static_cast<float>(y0 + py),
                             static_cast<float>(y0 + py + pie.wall), static_cast<float>(y0 + pie.wall)};
    outline_and_fill(ctx, qx, qy);
  };
  // A face is seen when it looks downwards: the start face in the right half, the end face in the
  // left half. A moved segment from 300 to 60 shows its start face only.
  const double s = normal_angle(start), e = normal_angle(end);
  if (s <= 90 || s >= 270) cut(start);
  if (e >= 90 && e <= 270) cut(end);
}

// Draws the label's box: background, lines, frame and connecting line.
struct PlacedLabel {
  int x, y;
  bool inside;
  double ax, ay, px, py;   // anchor and line end of an outside label
  // The callback's vertical shift, kept apart because ay does not contain it; draw_label adds it
  // so that the line still meets the middle of the moved box.
  int shift_y;
};

// Runs before the segment is filled. It restores the colour it found, since draw_pie fills the
// segment with that colour next.
void draw_label(PlotContext* ctx, const std::vector<std::string>& lines, const LabelBox& box, const PlacedLabel& p,
                double m, bool moved) {
  const int f = ctx->frame_thickness;
  const int h = ctx->text_height;
  const double s = ctx->line_spacing;
  if (p.inside && moved) qqrecfll(ctx, static_cast<float>(p.x + f), static_cast<float>(p.y + f),
                                  static_cast<float>(box.w - 2 * f), static_cast<float>(box.h - 2 * f),
                                  qqkeyclr(ctx, 11));
  const std::int32_t kept = ctx->current_colour;
  if (ctx->pie_label_colour != -1) qqdcolour(ctx, ctx->pie_label_colour);
  int justify = ctx->pie_label_justify;
  if (justify == 3) justify = 0;
  // 4 aligns the text with the box side away from the pie, 5 with the side towards it; for a label
  // on the left, 4 therefore means left-justified.
  if (justify == 4) justify = left_half(m) ? 1 : 2;
  if (justify == 5) justify = left_half(m) ? 2 : 1;
  const int quarter = static_cast<int>(std::trunc(s * h / 4));
  int ty = p.y + f + quarter;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int w = box.widths[i];
    int tx;
    if (justify == 1)
      tx = p.x + f + quarter;
    else if (justify == 2)
      tx = p.x + box.w - f - quarter - w;
    else
      tx = p.x + (box.w - w) / 2;
    if (!lines[i].empty()) qqtextat(ctx, lines[i].c_str(), tx, ty, 0, h);
    ty += static_cast<int>(std::trunc(s * h));
  }
  qqflush(ctx);
  if (p.inside) {
    // Keeps the coming segment fill off the text. draw_pie must release this shield with shlres
    // once the fill is done, or when the segment is not drawn at all.
    shlrec(p.x + f, p.y + f, box.w - 2 * f, box.h - 2 * f);
  } else {
    if (f > 0) qqdrect(ctx, p.x + f, p.y + f, box.w - 2 * f, box.h - 2 * f, f, 0);
    const double attach_x = left_half(m) ? p.x + box.w : p.x;
    const double attach_y = p.ay + p.shift_y;
    const int style = ctx->pie_label_arrow;
    // 0 gives a broken line, from the rim to the anchor and on to the box; 1 gives one straight
    // line from the box to the rim; other values draw no line.
    if (ctx->pie_connector == 0) {
      qqarrow(ctx, static_cast<float>(p.ax), static_cast<float>(p.ay), static_cast<float>(p.px),
              static_cast<float>(p.py), style, 0, 0);
      qqmove(ctx, static_cast<float>(attach_x), static_cast<float>(attach_y));
      qqdraw(ctx, static_cast<float>(p.ax), static_cast<float>(p.ay));
    } else if (ctx->pie_connector == 1) {
      qqarrow(ctx, static_cast<float>(attach_x), static_cast<float>(attach_y), static_cast<float>(p.px),
              static_cast<float>(p.py), style, 0, 0);
    }
    qqflush(ctx);
  }
  if (ctx->current_colour != kept) qqdcolour(ctx, kept);
}

// Fixes all angles first, then takes each segment through callback, label, fill, border and shield
// entry. The caller must have checked that n is at least 1 and that the sum of magnitudes is
// finite and above zero, since both are used here untested.
void draw_pie(PlotContext* ctx, const char* buffer, int lines_per_segment, const float* values, int n,
              const PieStart& begun) {
  Pie pie{};
  const int lx = ctx->axis_length[0], ly = ctx->axis_length[1];
  pie.cx = ctx->axis_pos_x + lx / 2;
  pie.cy = ctx->axis_pos_y - ly / 2;
  pie.radius = std::min(lx / 2, ly / 2);
  pie.explode = qqnint(static_cast<float>(pie.radius * 8.0 / 100.0));
  pie.d1 = pie.d2 = static_cast<int>(std::trunc(80.0 * ctx->pie_distance[0] + 0.5));
  pie.solid3d = ctx->pie_kind == 1;
  pie.count = n;
  for (int i = 0; i < n; ++i) pie.sum += std::fabs(static_cast<double>(values[i]));
  const double R = pie.radius;
  if (pie.solid3d) {
    // The tilt term grows up to 45 degrees and shrinks again after it. With R = 1000, 45 degrees
    // gives 0.7071 + 0.09, so ry = 797, and 90 degrees gives ry = R, a full circle.
    const double a = ctx->pie_angle, a2 = a <= 45 ? a : 90 - a;
    pie.ry = static_cast<int>(std::trunc((std::sqrt(a / 90.0) + a2 / 500.0) * R));
    pie.wall = static_cast<int>(std::trunc(ctx->pie_height * R));
  }

  // The segments' angles, in drawing order.
  // The segments and, for a 3-D pie, the end angles of the disc.
  std::vector<Segment> segments;
  std::vector<double> phi;
  try {
    segments.resize(static_cast<std::size_t>(n));
    if (pie.solid3d) phi.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
    return;
  }
  if (!pie.solid3d) {
    // The first segment is centred on 0 degrees before the rotation. Values 1, 1, 2 give it 315 to
    // 405, and the second starts at 45. Its end stays above 360 so that the middle angle comes out
    // right.
    double start = 360.0 - std::fabs(values[0]) * 360.0 / (2.0 * pie.sum) + ctx->pie_rotation;
    for (int k = 0; k < n; ++k) {
      const double end = start + std::fabs(values[k]) * 360.0 / pie.sum;
      segments[k] = {k + 1, values[k], start, end};
      start = end > 360.0 ? end - 360.0 : end;
    }
  } else {
    const double ry = std::max(pie.ry, 1);
    const double half_area = kPi * R * ry / 2.0;
    double area = 0;
    for (int k = 0; k < n; ++k) {
      const double share = kPi * R * ry * std::fabs(values[k]) / pie.sum;
      area += k == 0 ? share / 2 : share;
      // Segments share the ellipse's area, not its angle. The area up to parameter theta is R * ry
      // * theta / 2, which is solved for theta and turned into a polar angle. With R = 100, ry =
      // 50 and values 1, 1, 2 the ends are 26.6, 153.4 and 333.4 degrees.
      const double theta = 2.0 * area / (R * ry);
      double a = std::atan2(std::fabs(ry * std::sin(theta)), R * std::cos(theta)) / kRad;
      if (area > half_area) a = 360.0 - a;
      phi[k] = a;
    }
    for (int k = 0; k < n; ++k) {
      const double start = k == 0 ? 360.0 - phi[0] : phi[k - 1];
      segments[k] = {k + 1, values[k], start, phi[k]};
    }
    // Segments of the upper half come first, so nearer walls are drawn over them. Segment 1 lies
    // symmetric about 0, so its start and end add up to 360 and it sorts at 180, whatever its
    // size.
    std::stable_sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
      return (a.start + a.end) / 2 < (b.start + b.end) / 2;
    });
  }

  // Aligned labels all take the widest box.
  int aligned_width = 0;
  // Needs a pass of its own, as the common width must be known before the first box is placed.
  if (ctx->pie_label_pos == 2)
    for (int k = 1; k <= n; ++k) {
      const double p = std::fabs(values[k - 1]) * 100.0 / pie.sum;
      const LabelBox b = measure_label(ctx, label_lines(ctx, buffer, lines_per_segment, k, values[k - 1], p));
      aligned_width = std::max(aligned_width, b.w);
    }

  const std::int32_t kept_outline = ctx->area_outline;
  const float label_gap = ctx->pie_distance[0] * ctx->pie_gap;
  for (const Segment& seg : segments) {
    const int k = seg.number;
    // The cycles hold 30 entries: segment 30 uses the last one and segment 31 the first again.
    const int c = k % 30 == 0 ? 30 : k % 30;
    const float value = std::fabs(seg.value);
    const double percent = value * 100.0 / pie.sum;
    const int change = ctx->pie_change;
    if (change == 1 || change == 3) {
      qqdcolour(ctx, ctx->colour_cycle[c - 1]);
    } else if (ctx->pie_colour_count != 0) {
      const std::int32_t top = ctx->pie_colours[c - 1][0];
      qqdcolour(ctx, top == -1 ? begun.colour : top);
    }
    if (change == 2 || change == 3) qqshdpat(ctx, ctx->cycle_patterns[c - 1]);

    double start = seg.start, end = seg.end;
    // Segment 1 of a 3-D pie ends past 0 degrees: its end is below its start.
    const double span = end >= start ? end - start : end + 360.0 - start;
    // Also true for one of several values when the others are practically zero; it is then drawn
    // as a whole disc without cut faces.
    const bool full = n == 1 || span > 359.999;
    double hw = (end - start) / 2, m = start + hw;
    // The general formula would put the middle at 180 here, because the end lies below the start.
    // Their sum, 360, is the true middle, and the end is half the opening.
    if (pie.solid3d && k == 1) hw = end, m = start + end;
    int offset = (ctx->pie_exploded == 1 || seg.value < 0) ? pie.explode : 0;

    // The callback's working array: radius, offset, label angle, label shift in x and y, draw
    // segment, draw text. The angle is a float whose bits travel in an integer slot, so it must be
    // copied with memcpy and never converted.
    std::int32_t v[7] = {pie.radius, offset, 0, 0, 0, 1, 1};
    float label_angle = static_cast<float>(m);
    std::memcpy(&v[2], &label_angle, sizeof label_angle);
    if (ctx->pie_callback_set == 1) {
      qqpiecb(ctx, k, value, static_cast<float>(percent), v);
      qqstrcpy(ctx->routine_name, "piegrf", 8);
      std::memcpy(&label_angle, &v[2], sizeof label_angle);
      offset = v[1];
    }
    ctx->entry_fill = 1;
    qqlegrec(ctx, c);

    int rx, ry;
    double label_radius, ellipse_radius = 0;
    if (!pie.solid3d) {
      // A changed radius counts for flat pies only, and one below 1 becomes 1.
      rx = ry = std::max(v[0], 1);
      label_radius = rx + label_gap;
    } else {
      rx = pie.radius, ry = std::max(pie.ry, 1);
      const double cm = std::cos(m * kRad), sm = std::sin(m * kRad);
      ellipse_radius = std::sqrt(1.0 / (cm * cm / (R * R) + sm * sm / (static_cast<double>(ry) * ry)));
      label_radius = ellipse_radius + label_gap;
    }
    // The segment moves along its own middle m, even if the callback has turned the label to
    // another angle.
    const int sx = static_cast<int>(std::trunc(std::cos(m * kRad) * offset));
    const int sy = static_cast<int>(std::trunc(-std::sin(m * kRad) * offset));
    const int x0 = pie.cx + sx, y0 = pie.cy + sy;

    // The label.
    bool inside_shield = false;
    const bool draw_segment = v[5] == 1, draw_text = v[6] == 1;
    if ((lines_per_segment > 0 || ctx->pie_label_kind > 0) && draw_text && std::isfinite(label_angle)) {
      const std::vector<std::string> lines = label_lines(ctx, buffer, lines_per_segment, k, seg.value, percent);
      LabelBox box = measure_label(ctx, lines);
      if (box.filled_lines > 0) {
        if (ctx->pie_label_pos == 2) box.w = aligned_width;
        const double lm = label_angle;
        const double cm = std::cos(lm * kRad), sm = std::sin(lm * kRad);
        PlacedLabel p{};
        p.shift_y = v[4];
        bool placed = false;
        if (ctx->pie_label_pos == 0) {
          const double ri = pie.solid3d ? std::trunc(ellipse_radius) : rx;
          double r_in;
          const double hwr = hw * kRad;
          if (full) {
            r_in = ri;
          } else if (std::fabs(hw) < 90) {
            // The sector is widened to the triangle of its two sides and the tangent at the rim,
            // and r_in is that triangle's inscribed circle by Heron's formula. For ri = 1000 and
            // hw = 45 the legs are 1414, the base is 2000 and r_in is 414.
            const double legs = std::fabs(ri / std::cos(hwr)), base = std::fabs(2 * std::sin(hwr) * legs);
            const double sp = (2 * legs + base) / 2;
            r_in = sp > 0 ? std::sqrt((sp - legs) * (sp - legs) * (sp - base) / sp) : 0;
          } else {
            r_in = ri / 2;
          }
          // The box fits if its diagonal is no longer than the circle's diameter; its centre then
          // lies ri - r_in from the middle, where the circle touches the rim. Otherwise the label
          // falls through to the outside placement.
          if (2 * r_in >= std::hypot(box.w, box.h)) {
            p.x = static_cast<int>(std::trunc(cm * (ri - r_in))) - box.w / 2 + sx + pie.cx;
            p.y = -static_cast<int>(std::trunc(sm * (ri - r_in))) - box.h / 2 + sy + pie.cy;
            p.inside = placed = true;
          }
        }
        if (!placed) {
          p.ax = std::trunc(cm * (pie.d1 + label_radius)) + sx + pie.cx;
          p.ay = sy - std::trunc(sm * (pie.d1 + label_radius)) + pie.cy;
          p.px = std::trunc(cm * label_radius) + sx + pie.cx;
          p.py = sy - std::trunc(sm * label_radius) + pie.cy;
          const double nm = normal_angle(lm);
          if (pie.solid3d && nm > 180 + kTiny && nm < 360 - kTiny) {
            // Labels in front of a 3-D pie must clear the wall, so they drop by its height, or by
            // half of it within 5 degrees of the horizontal.
            const int down = (nm > 185 + kTiny && nm < 355 - kTiny) ? pie.wall : pie.wall / 2;
            p.ay += down, p.py += down;
          }
          const double off = off_axis(lm);
          // The sideways gap shrinks near the horizontal: with d2 = 80 it is 40 up to 10 degrees,
          // 53 up to 30 and 80 beyond.
          const int gap = off <= 10 ? pie.d2 / 2 : off <= 30 ? static_cast<int>(std::trunc(2.0 * pie.d2 / 3.0)) : pie.d2;
          if (!left_half(lm))
            p.x = ctx->pie_label_pos == 2 ? pie.cx + sx + pie.radius + pie.d1 + pie.d2 / 2
                                          : static_cast<int>(p.ax) + gap;
          else
            p.x = ctx->pie_label_pos == 2 ? pie.cx + sx - pie.radius - pie.d1 - pie.d2 / 2 - box.w
                                          : static_cast<int>(p.ax) - gap - box.w;
          p.x += v[3];
          p.y = static_cast<int>(p.ay) + v[4] - box.h / 2;
        }
        draw_label(ctx, lines, box, p, lm, offset > 0);
        inside_shield = p.inside;
      }
    }

    // Must follow the label, which needs the unreduced angles, and precede draw_wall, which
    // recognises a segment passing 0 by its end lying below its start.
    if (end > 360.0) end -= 360.0;
    const bool wide = span > 0.1 || full;
    const bool drawable = wide && (std::fabs(start - 360.0) > 0.1 || k > 1);
    const bool outlined = pie.solid3d || ctx->pie_border_colour != -1;
    if (draw_segment) {
      // The fill pass runs without outlines; the border pass below runs with pattern_type 0 and so
      // without fills, in its own colour.
      if (outlined) ctx->area_outline = 0;
      if (drawable) {
        if (full)
          qqellarc(ctx, x0, y0, rx, ry, 0, 360, 0, 1, 1);
        else
          qqellarc(ctx, x0, y0, rx, ry, static_cast<float>(start), static_cast<float>(end), 0, 1, 1);
      }
      qqstrcpy(ctx->routine_name, "piegrf", 8);
      // Released before the walls and the border, which are therefore drawn without regard to the
      // label's box.
      if (inside_shield) shlres(1);
      if (pie.solid3d) {
        const std::int32_t colour = ctx->current_colour;
        const std::int32_t side = ctx->pie_colour_count != 0 ? ctx->pie_colours[c - 1][1] : -1;
        if (side != -1) qqdcolour(ctx, side);
        if (drawable) draw_wall(ctx, pie, x0, y0, start, end, full, offset > 0);
        if (ctx->current_colour != colour) qqdcolour(ctx, colour);
      }
      ctx->area_outline = kept_outline;
      if (outlined) {
        const std::int32_t colour = ctx->current_colour;
        const std::int32_t kept_fill = ctx->pattern_type;
        qqdcolour(ctx, ctx->pie_border_colour != -1 ? ctx->pie_border_colour : qqkeyclr(ctx, 10));
        ctx->pattern_type = 0;
        if (drawable) {
          if (full)
            qqellarc(ctx, x0, y0, rx, ry, 0, 360, 0, 1, 1);
          else
            qqellarc(ctx, x0, y0, rx, ry, static_cast<float>(start), static_cast<float>(end), 0, 1, 1);
          const double ns = normal_angle(start), ne = normal_angle(end);
          // A segment wholly in the upper half that does not pass 0 has no front wall to outline.
          const bool back = ns <= 180 && ne <= 180 && !(end < start);
          if (pie.solid3d && (full || !back)) draw_wall(ctx, pie, x0, y0, start, end, full, offset > 0);
        }
        qqflush(ctx);
        ctx->pattern_type = kept_fill;
        qqdcolour(ctx, colour);
      }
    } else if (inside_shield) {
      // The callback may switch the segment off and keep its text; the label's shield must be
      // released then too.
      shlres(1);
    }
    if (ctx->shield_auto[kShieldPies - 1] == 1 && draw_segment) {
      const std::int32_t kept = ctx->shield_source;
      ctx->shield_source = kShieldPies;
      const float r1 = static_cast<float>(normal_angle(start) * kRad), r2 = static_cast<float>(normal_angle(end) * kRad);
      // Page coordinates with the origin added, and angles in thousandths of a radian. The end
      // must exceed the start, so 315 to 45 degrees is stored as 5498 to 7069.
      const float vals[5] = {static_cast<float>(pie.cx + ctx->page_origin_x), static_cast<float>(pie.cy + ctx->page_origin_y),
                             static_cast<float>(rx), r1 * 1000.0f, (r2 < r1 || full ? r2 + 2 * static_cast<float>(kPi) : r2) * 1000.0f};
      qqshladd(ctx, kShieldPie, vals, nullptr, 5);
      ctx->shield_source = kept;
    }
  }
  ctx->area_outline = kept_outline;
  qqflush(ctx);
  qqdcolour(ctx, begun.colour);
  qqshdpat(ctx, begun.pattern);
}

}  // namespace
}  // namespace vk

using namespace vk;

// Leaves the axis system set by graf in force. cbuf may be null, in which case the labels have no
// buffer lines; a null xray returns without a warning.
extern "C" void piegrf(const char* cbuf, int nlin, const float* xray, int n) {
  PlotContext* ctx = qqgetctx(1, 1, "piegrf");
  if (!ctx) return;
  ctx->entry_fill = 1;
  if (n < 1) return qqwarni(ctx, 2, n);
  if (!xray) return;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += std::fabs(static_cast<double>(xray[i]));
  // Written as a negation so that a NaN among the values is refused as well; infinite values fail
  // the second test.
  if (!(sum > kTiny) || !std::isfinite(sum)) {
    qqwarnc(ctx, 29);
    return;
  }
  const std::int32_t kept_flag = ctx->no_axis_draw;
  // Makes graf set up its axis system without drawing it; restored at once so that later axis
  // systems are not affected.
  ctx->no_axis_draw = 2;
  graf(0, 5, 0, 1, 0, 5, 0, 1);
  ctx->no_axis_draw = kept_flag;
  qqstrcpy(ctx->routine_name, "piegrf", 8);
  // Without the level graf should have reached there is no valid position or length to place the
  // circle by, so nothing is drawn.
  if (ctx->level != 2) return;
  const PieStart begun{ctx->current_colour, ctx->shading_pattern};
  const std::uint8_t kept_user = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  draw_pie(ctx, cbuf, nlin, xray, n, begun);
  ctx->user_primitive_active = kept_user;
}

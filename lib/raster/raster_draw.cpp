// raster_draw.cpp: polylines into the memory raster (one pixel wide, two and
// three pixels wide, thick with caps and joins, anti-aliased), dots, filled
// circles, circle outlines and the 24 raster symbols.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/context.h"
#include "raster/device_record.h"
#include "raster/raster.h"
#include "raster/raster_pen.h"

namespace vk {
namespace {

// Segments reaching further than this beyond the raster are cut to it in
// reals first, so that a walk never runs over millions of off-page steps.
constexpr int kMargin = 1 << 15;
// Largest radius and line width the drawers take (far beyond any raster).
constexpr int kMaxRadius = 1 << 16;
// Positions are held within this distance of the page.
constexpr int kFar = 1 << 29;

// Offset of the k-th extra pixel across a wide line: +1, -1, +2, -2, ...
int across(int k) { return (k & 1) ? (k + 1) / 2 : -(k / 2); }

// Cuts the segment to the box in reals (Liang-Barsky); false when nothing
// of it lies inside.
bool cut_segment(int& x0, int& y0, int& x1, int& y1, double bx0, double by0, double bx1, double by1) {
  // t runs from 0 at the first point to 1 at the second; t0 only rises and t1 only falls. With x
  // from -10 to 10 and a box from 0 to 5, the left edge gives t0 = 0.5 and the right edge t1 =
  // 0.75, so x becomes 0 to 5.
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - bx0, bx1 - x0, y0 - by0, by1 - y0};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge there is no crossing to divide for: the segment is dropped when it
    // lies outside and otherwise left uncut here.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double t = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  // The old start is kept because x1 and y1 are worked out from it after x0 and y0 have been
  // overwritten.
  const int ax = x0, ay = y0;
  x0 = static_cast<int>(std::lround(ax + t0 * dx));
  y0 = static_cast<int>(std::lround(ay + t0 * dy));
  x1 = static_cast<int>(std::lround(ax + t1 * dx));
  y1 = static_cast<int>(std::lround(ay + t1 * dy));
  return true;
}

// Clip window, colour and width are copied when the drawer is built, so the record's clip flag
// must be set before that. Cap, join and antialias are read from the record while drawing.
struct Drawer {
  DeviceRecord& r;
  ClipBox clip;
  Ink ink;
  int width;

  explicit Drawer(DeviceRecord& rec)
      : r(rec), clip(raster_clip(rec)), ink(rec), width(std::clamp(rec.pixel_line_width, 1, kMaxRadius)) {}

  // Keeps a segment within reach of the raster; false when it cannot touch it.
  bool reachable(int& x0, int& y0, int& x1, int& y1) const {
    const int lo = -kMargin, hix = r.area_width + kMargin, hiy = r.area_height + kMargin;
    if (x0 >= lo && x1 >= lo && y0 >= lo && y1 >= lo && x0 <= hix && x1 <= hix && y0 <= hiy && y1 <= hiy) return true;
    return cut_segment(x0, y0, x1, y1, lo, lo, hix, hiy);
  }

  // Horizontal segment with its extra rows; the sign of the offset changes
  // only after a row that was drawn.
  void hspan(int y, int xa, int xb) const {
    // Width 3 well inside the window gives rows y, y + 1 and y - 1. On the window's last row both
    // tries are y + 1, both fail, and only row y is drawn.
    ink.span_in(clip, y, xa, xb);
    int sign = 1;
    for (int k = 1; k < width; ++k) {
      const int row = y + sign * ((k + 1) / 2);
      if (!clip.row_in(row)) continue;
      ink.span_in(clip, row, xa, xb);
      sign = -sign;
    }
  }
  void vcolumn(int x, int ya, int yb) const {
    if (ya > yb) std::swap(ya, yb);
    auto column = [&](int cx) {
      if (!clip.col_in(cx)) return;
      for (int y = std::max(ya, clip.y0), e = std::min(yb, clip.y1); y <= e; ++y) ink.put(cx, y);
    };
    column(x);
    int sign = 1;
    for (int k = 1; k < width; ++k) {
      const int col = x + sign * ((k + 1) / 2);
      if (!clip.col_in(col)) continue;
      column(col);
      sign = -sign;
    }
  }

  // Bresenham without clipping: both end points plotted.
  void fast_segment(int x0, int y0, int x1, int y1) const {
    // Both ends must be on the raster, since put writes unchecked; the walk stays within the box
    // of its ends. From (0,0) to (4,2) e starts at -2 and the pixels are (0,0), (1,0), (2,1),
    // (3,1), (4,2).
    const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int x = x0, y = y0;
    if (adx <= ady) {
      int e = -ady / 2;
      for (int i = 0; i <= ady; ++i) {
        ink.put(x, y);
        y += sy;
        e += adx;
        if (e > 0) e -= ady, x += sx;
      }
    } else {
      int e = -adx / 2;
      for (int i = 0; i <= adx; ++i) {
        ink.put(x, y);
        x += sx;
        e += ady;
        if (e > 0) e -= adx, y += sy;
      }
    }
  }

  // Bresenham with clipping and extra pixels across the walk; the index and
  // RGB rasters clip a step differently.
  void clipped_segment(int x0, int y0, int x1, int y1) const {
    const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    const bool along_y = adx <= ady;
    // Walking towards rising major positions gives the same pixels whichever end comes first.
    // fast_segment has no such swap and can settle ties differently for the reversed segment.
    if (along_y ? y0 > y1 : x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
    const int side = along_y ? (x1 >= x0 ? 1 : -1) : (y1 >= y0 ? 1 : -1);
    const int steps = along_y ? ady : adx;
    const int minor_step = along_y ? adx : ady;
    int major = along_y ? y0 : x0, minor = along_y ? x0 : y0;
    int e = -steps / 2;
    auto plot = [&](int mj, int mn) {
      const int x = along_y ? mn : mj, y = along_y ? mj : mn;
      // RGB needs only the major position inside, then clips each pixel by itself; index drops the
      // whole step when its centre is outside. With width 3 and a steep line one column right of
      // the window, RGB still sets the last column through offset -1, index sets nothing.
      if (ink.rgb) {
        if (!(along_y ? clip.row_in(y) : clip.col_in(x))) return;
        ink.put_in(clip, x, y);
      } else {
        if (!clip.inside(x, y)) return;
        ink.put(x, y);
      }
      for (int k = 1; k < width; ++k) {
        const int o = across(k);
        ink.put_in(clip, along_y ? x + o : x, along_y ? y : y + o);
      }
    };
    for (int i = 0; i <= steps; ++i) {
      plot(major, minor);
      ++major;
      e += minor_step;
      if (e > 0) e -= steps, minor += side;
    }
  }

  void blend(int x, int y, double w) const {
    if (!clip.inside(x, y)) return;
    std::uint8_t* p = ink.at(x, y);
    // Old 255, current 0 and weight 0.25 give 191.75, stored as 191. Weight 0 keeps the old value
    // and weight 1 gives the current one; alpha is replaced, not mixed.
    auto mix = [w](int old, int cur) { return static_cast<std::uint8_t>(old + (cur - old) * w + 0.5); };
    p[0] = mix(p[0], ink.red);
    p[1] = mix(p[1], ink.green);
    p[2] = mix(p[2], ink.blue);
    p[3] = ink.alpha;
  }

  // Anti-aliased segment (RGB, width 1).
  void smooth_segment(int x0, int y0, int x1, int y1) const {
    const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    if (adx == ady) {
      const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
      for (int i = 0; i <= adx; ++i) ink.put_in(clip, x0 + i * sx, y0 + i * sy);
      return;
    }
    // Both ends are set at full strength, so the loops cover only the pixels between them. As adx
    // and ady differ here, the longer one is at least 1 and the slope never divides by zero.
    ink.put_in(clip, x1, y1);
    ink.put_in(clip, x0, y0);
    if (ady < adx) {
      if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
      const double slope = static_cast<double>(y1 - y0) / (x1 - x0);
      double y = y0;
      for (int x = x0 + 1; x < x1; ++x) {
        y += slope;
        // At y = 2.25 row 3 gets weight 0.25 and row 2 gets 0.75. Floor, unlike a cast, also holds
        // for negative positions.
        const double i = std::floor(y), f = y - i;
        blend(x, static_cast<int>(i) + 1, f);
        blend(x, static_cast<int>(i), 1 - f);
      }
    } else {
      if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
      const double slope = static_cast<double>(x1 - x0) / (y1 - y0);
      double x = x0;
      for (int y = y0 + 1; y < y1; ++y) {
        x += slope;
        const double i = std::floor(x), f = x - i;
        blend(static_cast<int>(i) + 1, y, f);
        blend(static_cast<int>(i), y, 1 - f);
      }
    }
  }

  void dot(int x, int y) const {
    if (width == 1 || r.pen_cap == 0) {
      ink.put_in(clip, x, y);
    } else if (r.pen_cap == 2) {
      // Width 4 at x = 10 covers 8 to 11: an even width reaches one pixel further left and up.
      const int x0 = x - width / 2, y0 = y - width / 2;
      for (int row = y0; row < y0 + width; ++row) ink.span_in(clip, row, x0, x0 + width - 1);
    } else {
      qqrfcirc(r, x, y, width / 2, false);
    }
  }

  void polyline(const int* x, const int* y, int n) const;
  void thick(const int* x, const int* y, int n) const;
};

// Corners of a thick segment.
struct Quad {
  double l1x, l1y, l2x, l2y, r2x, r2y, r1x, r1y;
  double angle;
};

// The angle is taken with y turned upwards, so l is the left side in drawing direction. From (0,0)
// to (10,0) with h = 2 the corners are l1 (0,-2), l2 (10,-2), r2 (10,2), r1 (0,2), which in this
// order run round the outline.
Quad quad_of(double px, double py, double qx, double qy, double h) {
  Quad q;
  if (px == qx)
    q.angle = py >= qy ? 1.570796 : -1.570796;
  else
    q.angle = std::atan2(py - qy, qx - px);
  const double dx = std::sin(q.angle) * h, dy = std::cos(q.angle) * h;
  q.l1x = px - dx, q.l1y = py - dy;
  q.l2x = qx - dx, q.l2y = qy - dy;
  q.r2x = qx + dx, q.r2y = qy + dy;
  q.r1x = px + dx, q.r1y = py + dy;
  return q;
}

void fill3(DeviceRecord& r, double ax, double ay, double bx, double by, double cx, double cy) {
  const double x[3] = {ax, bx, cx}, y[3] = {ay, by, cy};
  qqrfillpoly(r, x, y, 3);
}
void fill4(DeviceRecord& r, double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const double x[4] = {ax, bx, cx, dx}, y[4] = {ay, by, cy, dy};
  qqrfillpoly(r, x, y, 4);
}

// The join at point (px, py) between segment a (before) and b (after).
void join(DeviceRecord& r, int mode, const Quad& a, const Quad& b, double px, double py) {
  // Both sides get a triangle, so the direction of the turn need not be worked out. Mode 1 draws
  // nothing here, because thick puts a circle at the point instead.
  if (mode == 2) {
    fill3(r, a.l2x, a.l2y, b.l1x, b.l1y, px, py);
    fill3(r, a.r2x, a.r2y, b.r1x, b.r1y, px, py);
  } else if (mode == 0) {
    double mx, my;
    // The side lines are extended to their meeting point, which becomes the tip of the corner.
    // Where they are nearly parallel there is no tip and that side gets no fill.
    if (qqrlnint(a.l1x, a.l1y, a.l2x, a.l2y, b.l1x, b.l1y, b.l2x, b.l2y, &mx, &my))
      fill4(r, a.l2x, a.l2y, mx, my, b.l1x, b.l1y, px, py);
    if (qqrlnint(a.r1x, a.r1y, a.r2x, a.r2y, b.r1x, b.r1y, b.r2x, b.r2y, &mx, &my))
      fill4(r, a.r2x, a.r2y, mx, my, b.r1x, b.r1y, px, py);
  }
}

// Needs at least two points. Each segment is filled as its own bar and the gaps at the corners are
// closed by join or circles; first is kept for the start cap and for the closing join of a closed
// line.
void Drawer::thick(const int* x, const int* y, int n) const {
  const double h = width / 2.0;
  const int radius = static_cast<int>(h);
  const bool closed = x[0] == x[n - 1] && y[0] == y[n - 1];
  Quad first{}, prev{}, cur{};
  for (int k = 1; k < n; ++k) {
    cur = quad_of(x[k - 1], y[k - 1], x[k], y[k], h);
    if (k == 1)
      first = cur;
    else
      join(r, r.pen_join, prev, cur, x[k - 1], y[k - 1]);
    fill4(r, cur.l1x, cur.l1y, cur.l2x, cur.l2y, cur.r2x, cur.r2y, cur.r1x, cur.r1y);
    if (r.pen_join == 1 && k < n - 1) qqrfcirc(r, x[k], y[k], radius, false);
    prev = cur;
  }
  // A line that ends where it began gets a join between its last and first segment and no caps.
  if (closed) {
    if (r.pen_join == 1)
      qqrfcirc(r, x[0], y[0], radius, false);
    else
      join(r, r.pen_join, cur, first, x[0], y[0]);
    return;
  }
  if (r.pen_cap == 1) {
    qqrfcirc(r, x[0], y[0], radius, false);
    qqrfcirc(r, x[n - 1], y[n - 1], radius, false);
  } else if (r.pen_cap == 2) {
    // The bar is lengthened by h backwards from the start. For a horizontal start at (20,10) with
    // width 6 the added block has the corners (17,7), (20,7), (20,13), (17,13).
    double c = std::cos(first.angle) * h, s = std::sin(first.angle) * h;
    double dx = s, dy = std::cos(first.angle) * h;
    const double p0x = x[0], p0y = y[0];
    fill4(r, p0x - c - dx, p0y + s - dy, p0x - dx, p0y - dy, p0x + dx, p0y + dy, p0x - c + dx, p0y + s + dy);
    // After the loop cur is the last segment; its cap reaches forwards, hence the opposite signs
    // of c and s.
    c = std::cos(cur.angle) * h, s = std::sin(cur.angle) * h;
    dx = s, dy = c;
    const double pnx = x[n - 1], pny = y[n - 1];
    fill4(r, pnx - dx, pny - dy, pnx + c - dx, pny - s - dy, pnx + c + dx, pny - s + dy, pnx + dx, pny + dy);
  }
}

void Drawer::polyline(const int* x, const int* y, int n) const {
  if (n == 1) {
    dot(x[0], y[0]);
    return;
  }
  const bool smooth = ink.rgb && r.antialias && width == 1;
  // The unclipped walk only when every point lies on the raster.
  bool fast = !smooth && !r.clipping_on && width < 2;
  // One point off the raster sends the whole polyline through the clipped routines.
  for (int k = 0; fast && k < n; ++k)
    fast = x[k] >= 0 && y[k] >= 0 && x[k] < r.area_width && y[k] < r.area_height;
  for (int k = 1; k < n; ++k) {
    int x0 = x[k - 1], y0 = y[k - 1], x1 = x[k], y1 = y[k];
    if (!fast && !reachable(x0, y0, x1, y1)) continue;
    // Tested after the cut, which may have made the ends equal. A zero-length segment becomes a
    // one-pixel span here, so the sloped walks never get one.
    if (y0 == y1)
      hspan(y0, x0, x1);
    else if (x0 == x1)
      vcolumn(x0, y0, y1);
    else if (smooth)
      smooth_segment(x0, y0, x1, y1);
    else if (fast)
      fast_segment(x0, y0, x1, y1);
    else
      clipped_segment(x0, y0, x1, y1);
  }
}

// Midpoint circle outline.
void circle_outline(const Drawer& d, int cx, int cy, int radius, bool upper_only) {
  radius = std::clamp(radius, 0, kMaxRadius);
  auto point = [&](int px, int py, bool vertical_spread) {
    d.ink.put_in(d.clip, px, py);
    for (int k = 1; k < d.width; ++k) {
      const int o = across(k);
      d.ink.put_in(d.clip, vertical_spread ? px : px + o, vertical_spread ? py + o : py);
    }
  };
  auto plot = [&](int x, int y) {
    point(cx + x, cy - y, true);
    point(cx - x, cy - y, true);
    point(cx + y, cy - x, false);
    point(cx - y, cy - x, false);
    if (upper_only) return;
    point(cx + x, cy + y, true);
    point(cx - x, cy + y, true);
    point(cx + y, cy + x, false);
    point(cx - y, cy + x, false);
  };
  // One eighth of the circle is walked and plot mirrors it; the sign of e decides whether y steps
  // inwards. Radius 3 visits (0,3), (1,3), (2,2) and stops, as x has reached y.
  int x = 0, y = radius, e = 1 - radius;
  plot(x, y);
  while (x < y) {
    ++x;
    if (e >= 0) {
      --y;
      e += 2 * (x - y) + 1;
    } else {
      e += 2 * x + 1;
    }
    plot(x, y);
  }
}

}  // namespace

void qqrpline(DeviceRecord& rec, const int* x, const int* y, int n) {
  if (n < 1 || !rec.raster_pixels) return;
  // Points beyond any page are held at a distance where no arithmetic of
  // the drawers can overflow.
  bool far = false;
  // The copy is made only when some point needs it, x in the first n places and y in the next n.
  // Held points differ by at most 2^30, which fits an int.
  for (int k = 0; k < n && !far; ++k) far = x[k] < -kFar || x[k] > kFar || y[k] < -kFar || y[k] > kFar;
  int* held = nullptr;
  if (far) {
    held = static_cast<int*>(std::malloc(sizeof(int) * 2 * static_cast<std::size_t>(n)));
    if (!held) return;
    for (int k = 0; k < n; ++k) held[k] = std::clamp(x[k], -kFar, kFar), held[n + k] = std::clamp(y[k], -kFar, kFar);
    x = held;
    y = held + n;
  }
  Drawer d(rec);
  // From width 4 on, lines are built from filled polygons; a single point of whatever width goes
  // to polyline, which draws it as a dot.
  if (d.width >= 4 && n >= 2)
    d.thick(x, y, n);
  else
    d.polyline(x, y, n);
  std::free(held);
}

void qqrfcirc(DeviceRecord& rec, int cx, int cy, int radius, bool upper_only) {
  if (!rec.raster_pixels) return;
  cx = std::clamp(cx, -kFar, kFar);
  cy = std::clamp(cy, -kFar, kFar);
  const ClipBox c = raster_clip(rec);
  const Ink ink(rec);
  // A 64-bit radius is needed because 2 * r * k can reach 2^33.
  const long long r = std::clamp(radius, 0, kMaxRadius);
  for (long long k = 0; k <= r; ++k) {
    const long long top = cy - r + k, bottom = cy + r - k;
    const bool top_in = top >= c.y0 && top <= c.y1;
    const bool bottom_in = !upper_only && bottom >= c.y0 && bottom <= c.y1;
    if (!top_in && !bottom_in) continue;
    // Half the chord k rows in from the rim. Radius 5 at k = 2 gives sqrt(20 - 4) = 4, so the row
    // reaches 4 either side of cx.
    const double d = k == 0 ? 0.0 : std::sqrt(static_cast<double>(2 * r * k - k * k));
    const int xa = qqrpix(cx - d + 0.5), xb = qqrpix(cx + d + 0.5);
    if (top_in) ink.span_in(c, static_cast<int>(top), xa, xb);
    if (bottom_in) ink.span_in(c, static_cast<int>(bottom), xa, xb);
  }
}

int qqrlnint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
             double* y) {
  const bool v1 = x1 == x2, v2 = x3 == x4;
  if (v1 && v2) return 0;
  const double m1 = v1 ? 0 : (y2 - y1) / (x2 - x1);
  const double m2 = v2 ? 0 : (y4 - y3) / (x4 - x3);
  const double b1 = y1 - m1 * x1, b2 = y3 - m2 * x3;
  if (v2) {
    *x = x3;
    *y = m1 * x3 + b1;
    return 1;
  }
  if (v1) {
    *x = x1;
    *y = m2 * x1 + b2;
    return 1;
  }
  // This also keeps the division below away from zero. The lines y = x and y = -x + 4 have slopes
  // 1 and -1 and meet at (2,2).
  if (std::fabs(m1 - m2) < 0.001) return 0;
  *x = (b1 - b2) / (m2 - m1);
  *y = (b1 * m2 - b2 * m1) / (m2 - m1);
  return 1;
}

void qqrsymb(PlotContext* ctx, int n, int x, int y, int size) {
  DeviceRecord* rec = ctx->device_record;
  if (!rec || !rec->raster_pixels) return;
  // Flushed first, so that a polyline still in the buffer is drawn before the symbol and under the
  // caller's own clip flag.
  qqrflush(*rec);
  DeviceRecord& r = *rec;
  const std::uint8_t saved_clip = r.clipping_on;
  r.clipping_on = 1;
  // Sizes 10 and 11 both give h = 5, a symbol 11 pixels across.
  const int h = std::clamp(size, 0, 2 * kMaxRadius) / 2;
  x = std::clamp(x, -kFar, kFar);
  y = std::clamp(y, -kFar, kFar);
  const int x0 = x - h, x1 = x + h, y0 = y - h, y1 = y + h, q = h / 2;

  auto outline = [&](std::initializer_list<int> pts, bool closed) {
    // Ten places are enough for the largest outline, the octagon's eight corners and the repeated
    // first one.
    int px[10], py[10], m = 0;
    for (auto it = pts.begin(); it != pts.end(); it += 2) px[m] = *it, py[m] = *(it + 1), ++m;
    if (closed) px[m] = px[0], py[m] = py[0], ++m;
    qqrpline(r, px, py, m);
  };
  auto filled = [&](std::initializer_list<int> pts) {
    double px[8], py[8];
    int m = 0;
    for (auto it = pts.begin(); it != pts.end(); it += 2) px[m] = *it, py[m] = *(it + 1), ++m;
    qqrfillpoly(r, px, py, m);
  };
  const std::initializer_list<int> square = {x0, y0, x1, y0, x1, y1, x0, y1};
  const std::initializer_list<int> octagon = {x - q, y0, x + q, y0, x1, y - q, x1, y + q,
                                              x + q, y1, x - q, y1, x0, y + q, x0, y - q};
  const std::initializer_list<int> up = {x, y0, x1, y1, x0, y1};
  const std::initializer_list<int> diamond = {x, y0, x1, y, x, y1, x0, y};
  const std::initializer_list<int> down = {x, y1, x0, y0, x1, y0};
  auto plus = [&] {
    outline({x0, y, x1, y}, false);
    outline({x, y0, x, y1}, false);
  };
  auto cross = [&] {
    outline({x0, y0, x1, y1}, false);
    outline({x0, y1, x1, y0}, false);
  };
  switch (n) {
    case 0: outline(square, true); break;
    case 1: outline(octagon, true); break;
    case 2: outline(up, true); break;
    case 3: plus(); break;
    case 4: cross(); break;
    case 5: outline(diamond, true); break;
    case 6: outline(down, true); break;
    case 7: outline(square, true), cross(); break;
    case 8: plus(), cross(); break;
    case 9: outline(diamond, true), plus(); break;
    case 10: outline(octagon, true), plus(); break;
    case 11: outline(up, true), outline(down, true); break;
    case 12: outline(square, true), plus(); break;
    case 13: outline(octagon, true), cross(); break;
    case 14: outline(square, true), outline(up, true); break;
    // Drawer(r) is built after the clip flag was set, so it takes the clip window with it.
    case 15: circle_outline(Drawer(r), x, y, h, false); break;
    case 16: outline(square, true), filled(square); break;
    case 17: outline(octagon, true), filled(octagon); break;
    case 18: outline(up, true), filled(up); break;
    case 19: outline(diamond, true), filled(diamond); break;
    case 20: outline(down, true), filled(down); break;
    case 21: qqrfcirc(r, x, y, h, false); break;
    case 22: circle_outline(Drawer(r), x, y, h, true), outline({x0, y, x1, y}, false); break;
    case 23: qqrfcirc(r, x, y, h, true); break;
    default: break;
  }
  // Every case must reach this line, or the caller's clip flag would be lost.
  r.clipping_on = saved_clip;
}

}  // namespace vk

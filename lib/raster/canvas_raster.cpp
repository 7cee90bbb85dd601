// canvas_raster.cpp: what the canvas draws by the raster's rules, in its
// ink: polylines one pixel wide, two and three pixels wide, thick with caps
// and joins, smoothed; dots, polygons by row crossings, filled circles,
// circle outlines, flat triangles and the 24 raster symbols.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "raster/canvas.h"
#include "raster/raster.h"

namespace vk {
namespace {

// Segments reaching further than this beyond the target are cut to it in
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
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  // Each index stands for one side of the box: the left, right, top and bottom limits in turn. The
  // segment meets that side at t = q / p. From x0 = -10 to x1 = 10 with bx0 = 0, p is -20 and q is
  // -10, so the part inside starts at t = 0.5.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - bx0, bx1 - x0, y0 - by0, by1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      // With no movement across this side there is no crossing to compute, and a negative q means
      // the whole segment lies outside it.
      if (q[i] < 0) return false;
    } else {
      const double t = q[i] / p[i];
      // A negative p means the segment enters through this side and raises t0; a positive p means
      // it leaves and lowers t1. The part inside is empty once t0 exceeds t1.
      if (p[i] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  // The start point is kept because x0 and y0 are overwritten before the new end point is worked
  // out from them.
  const int ax = x0, ay = y0;
  x0 = static_cast<int>(std::lround(ax + t0 * dx));
  y0 = static_cast<int>(std::lround(ay + t0 * dy));
  x1 = static_cast<int>(std::lround(ax + t1 * dx));
  y1 = static_cast<int>(std::lround(ay + t1 * dy));
  return true;
}

// Corners of a thick segment.
struct Quad {
  // The suffix 1 marks corners at the segment's start and 2 those at its end; l and r are its two
  // long sides.
  double l1x, l1y, l2x, l2y, r2x, r2y, r1x, r1y;
  double angle;
};

// Builds the rectangle reaching h to either side of the segment from p to q. Rows grow downwards,
// so the angle is taken with y negated. A horizontal segment to the right with h = 2 has angle 0,
// which puts the l side at y - 2 and the r side at y + 2.
Quad quad_of(double px, double py, double qx, double qy, double h) {
  Quad q;
  // Vertical segments get fixed angles. Two equal points also land here and give a quad of no
  // length instead of an undefined direction.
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

void fill3(Canvas& c, double ax, double ay, double bx, double by, double cx, double cy) {
  const double x[3] = {ax, bx, cx}, y[3] = {ay, by, cy};
  c.raster_fill(x, y, 3);
}
void fill4(Canvas& c, double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const double x[4] = {ax, bx, cx, dx}, y[4] = {ay, by, cy, dy};
  c.raster_fill(x, y, 4);
}

// The join at point (px, py) between segment a (before) and b (after).
void join(Canvas& c, int mode, const Quad& a, const Quad& b, double px, double py) {
  // Both sides are filled without working out which one is the outside of the bend. A round join
  // matches neither branch; thick_polyline draws its disc itself.
  if (mode == kLineJoinBevel) {
    fill3(c, a.l2x, a.l2y, b.l1x, b.l1y, px, py);
    fill3(c, a.r2x, a.r2y, b.r1x, b.r1y, px, py);
  } else if (mode == kLineJoinMiter) {
    double mx, my;
    // The tip of the mitre is where the two side lines meet. When qqrlnint reports no such point,
    // nothing is filled on that side.
    if (qqrlnint(a.l1x, a.l1y, a.l2x, a.l2y, b.l1x, b.l1y, b.l2x, b.l2y, &mx, &my))
      fill4(c, a.l2x, a.l2y, mx, my, b.l1x, b.l1y, px, py);
    if (qqrlnint(a.r1x, a.r1y, a.r2x, a.r2y, b.r1x, b.r1y, b.r2x, b.r2y, &mx, &my))
      fill4(c, a.r2x, a.r2y, mx, my, b.r1x, b.r1y, px, py);
  }
}

}  // namespace

int Canvas::line_width() const { return std::clamp(pen_.width, 1, kMaxRadius); }

// Cuts a segment that reaches far beyond the target to the margin around
// it; false when it cannot touch the target.
bool Canvas::reachable(int& x0, int& y0, int& x1, int& y1) const {
  // These limits must stay equal to those in thin_polyline, which calls this only for segments
  // with an end outside them.
  const int lo = -kMargin, hix = width_ + kMargin, hiy = height_ + kMargin;
  return cut_segment(x0, y0, x1, y1, lo, lo, hix, hiy);
}

// Horizontal segment with its extra rows; the sign of the offset changes
// only after a row that was drawn.
void Canvas::wide_row(int y, int xa, int xb, int width) {
  // The centre row comes first, then the extras at +1, -1, +2 and so on. If y + 1 fails row_in,
  // the sign stays positive and k = 2 tries y + 1 again, so the rows drawn at an edge differ from
  // those across() would give.
  span(y, xa, xb);
  int sign = 1;
  for (int k = 1; k < width; ++k) {
    const int row = y + sign * ((k + 1) / 2);
    if (!row_in(row)) continue;
    span(row, xa, xb);
    sign = -sign;
  }
}

// The same rule as wide_row with rows and columns exchanged: a column that is skipped does not
// flip the sign.
void Canvas::wide_column(int x, int ya, int yb, int width) {
  column(x, ya, yb);
  int sign = 1;
  for (int k = 1; k < width; ++k) {
    const int col = x + sign * ((k + 1) / 2);
    if (!column_in(col)) continue;
    column(col, ya, yb);
    sign = -sign;
  }
}

// Bresenham without clipping: both end points plotted.
template <int Bytes>
void Canvas::fast_segment(int x0, int y0, int x1, int y1) {
  // Pixels are written without any bounds test, so both end points must lie on the target.
  // thin_polyline checks this for the whole polyline before it chooses this walk.
  const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
  const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  int x = x0, y = y0;
  auto plot = [this](int px, int py) {
    // The casts come before the multiplications so that the byte offset is computed in size_t and
    // not in int.
    std::uint8_t* p = pixels_ + static_cast<std::size_t>(py) * row_bytes_ + static_cast<std::size_t>(px) * Bytes;
    if constexpr (Bytes == 1)
      *p = ink_[0];
    else
      std::memcpy(p, ink_, Bytes);
  };
  if (adx <= ady) {
    // The error starts at minus half the long side, which centres the sideways steps. For 1 across
    // and 3 down it runs -1, 0, 1, and the step resets it to -2, so x moves after the second pixel
    // and the offsets are 0, 0, 1, 1.
    int e = -ady / 2;
    for (int i = 0; i <= ady; ++i) {
      plot(x, y);
      y += sy;
      e += adx;
      if (e > 0) e -= ady, x += sx;
    }
  } else {
    int e = -adx / 2;
    for (int i = 0; i <= adx; ++i) {
      plot(x, y);
      x += sx;
      e += ady;
      if (e > 0) e -= adx, y += sy;
    }
  }
}

// Bresenham with clipping and extra pixels across the walk; the index and
// RGBA rasters clip a step differently.
void Canvas::clipped_segment(int x0, int y0, int x1, int y1, int width) {
  const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
  const bool along_y = adx <= ady;
  // The walk runs upwards along the major axis, so a segment and its reverse set the same pixels.
  // Both coordinates must be swapped together, and side has to be computed afterwards.
  if (along_y ? y0 > y1 : x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
  const int side = along_y ? (x1 >= x0 ? 1 : -1) : (y1 >= y0 ? 1 : -1);
  const int steps = along_y ? ady : adx;
  const int minor_step = along_y ? adx : ady;
  int major = along_y ? y0 : x0, minor = along_y ? x0 : y0;
  int e = -steps / 2;
  const bool rgba = bytes_ == 4;
  auto plot = [&](int mj, int mn) {
    const int x = along_y ? mn : mj, y = along_y ? mj : mn;
    if (rgba) {
      // RGBA tests only the coordinate along the walk, so a centre pixel lying off to the side
      // still lets its extra pixels be put. The other formats drop the extras together with a
      // centre that fails inside().
      if (!(along_y ? row_in(y) : column_in(x))) return;
      put(x, y);
    } else {
      if (!inside(x, y)) return;
      store(x, y);
    }
    for (int k = 1; k < width; ++k) {
      // Extra pixels are set at right angles to the major axis: sideways for a steep segment,
      // above and below for a flat one.
      const int o = across(k);
      put(along_y ? x + o : x, along_y ? y : y + o);
    }
  };
  for (int i = 0; i <= steps; ++i) {
    plot(major, minor);
    ++major;
    e += minor_step;
    if (e > 0) e -= steps, minor += side;
  }
}

// Smoothed segment (RGBA, width 1).
void Canvas::smooth_segment(int x0, int y0, int x1, int y1) {
  const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
  // An exact diagonal passes through pixel centres, so nothing has to be blended. Handling it here
  // also leaves the two branches below with a divisor that is never zero.
  if (adx == ady) {
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    for (int i = 0; i <= adx; ++i) put(x0 + i * sx, y0 + i * sy);
    return;
  }
  // The end points get full ink, which is why both loops below run strictly between them.
  put(x1, y1);
  put(x0, y0);
  if (ady < adx) {
    if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
    const double slope = static_cast<double>(y1 - y0) / (x1 - x0);
    double y = y0;
    for (int x = x0 + 1; x < x1; ++x) {
      y += slope;
      // The ink is shared between the two rows around the true position. At y = 3.25 row 4 gets
      // 0.25 and row 3 gets 0.75, so the weights always add up to 1.
      const double i = std::floor(y), f = y - i;
      blend(x, static_cast<int>(i) + 1, f);
      blend(x, static_cast<int>(i), 1 - f);
    }
  } else {
    // The swap makes y rise, as the loop needs; the slope is now x per row, and the blending is
    // shared between two columns.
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

void Canvas::dot(int x, int y, int width) {
  // With a flat cap a lone point is a single pixel, whatever the width.
  if (width == 1 || pen_.cap == kLineCapFlat) {
    put(x, y);
  } else if (pen_.cap == kLineCapSquare) {
    // An even width cannot be centred, so the extra pixel goes to the left and top: width 4 covers
    // x - 2 to x + 1, width 3 covers x - 1 to x + 1.
    const int x0 = x - width / 2, y0 = y - width / 2;
    for (int row = y0; row < y0 + width; ++row) span(row, x0, x0 + width - 1);
  } else {
    raster_disc(x, y, width / 2, false);
  }
}

// Takes single points of any width, but longer polylines only up to width 3, since raster_polyline
// sends wider ones to thick_polyline. Each segment goes to the simplest walk that fits it.
void Canvas::thin_polyline(const int* x, const int* y, int n, int width) {
  if (n == 1) {
    dot(x[0], y[0], width);
    return;
  }
  const bool smooth = format_ == PixelFormat::kRasterRgba && pen_.smooth && width == 1;
  // The unclipped walk only when every point lies on the target.
  bool fast = !smooth && !clipping_ && width < 2;
  // The loop ends at the first point off the target, and from then on the whole polyline uses the
  // clipped walks.
  for (int k = 0; fast && k < n; ++k) fast = x[k] >= 0 && y[k] >= 0 && x[k] < width_ && y[k] < height_;
  const int lo = -kMargin, hix = width_ + kMargin, hiy = height_ + kMargin;
  for (int k = 1; k < n; ++k) {
    int x0 = x[k - 1], y0 = y[k - 1], x1 = x[k], y1 = y[k];
    // Segments with both ends inside the margin skip the cutting in reals. One that cannot touch
    // the target is dropped alone and the polyline goes on with the next.
    if (!fast && !(x0 >= lo && x1 >= lo && y0 >= lo && y1 >= lo && x0 <= hix && x1 <= hix && y0 <= hiy && y1 <= hiy) &&
        !reachable(x0, y0, x1, y1))
      continue;
    // Horizontal segments are tested first, which also catches two equal points. The sloping walks
    // further down therefore never get a segment without length.
    if (y0 == y1)
      wide_row(y0, x0, x1, width);
    else if (x0 == x1 && width == 1)
      column(x0, y0, y1);
    else if (x0 == x1)
      wide_column(x0, y0, y1, width);
    else if (smooth)
      smooth_segment(x0, y0, x1, y1);
    else if (!fast)
      clipped_segment(x0, y0, x1, y1, width);
    else if (bytes_ == 1)
      fast_segment<1>(x0, y0, x1, y1);
    else if (bytes_ == 4)
      fast_segment<4>(x0, y0, x1, y1);
    else
      fast_segment<2>(x0, y0, x1, y1);
  }
}

// Needs at least two points. Every segment is filled as a rectangle, joined to the one before it,
// and the ends are finished last by a join or by caps.
void Canvas::thick_polyline(const int* x, const int* y, int n, int width) {
  const double h = width / 2.0;
  // The disc radius is cut to whole pixels: width 5 gives h = 2.5 but radius 2.
  const int radius = static_cast<int>(h);
  const bool closed = x[0] == x[n - 1] && y[0] == y[n - 1];
  Quad first{}, prev{}, cur{};
  for (int k = 1; k < n; ++k) {
    cur = quad_of(x[k - 1], y[k - 1], x[k], y[k], h);
    if (k == 1)
      first = cur;
    else
      join(*this, pen_.join, prev, cur, x[k - 1], y[k - 1]);
    fill4(*this, cur.l1x, cur.l1y, cur.l2x, cur.l2y, cur.r2x, cur.r2y, cur.r1x, cur.r1y);
    // Only inner points get a disc here; the first and last are left to the closing join or the
    // caps below.
    if (pen_.join == kLineJoinRound && k < n - 1) raster_disc(x[k], y[k], radius, false);
    prev = cur;
  }
  // A closed line has no caps. Its last segment is joined to the first, which is why the first
  // quad was kept.
  if (closed) {
    if (pen_.join == kLineJoinRound)
      raster_disc(x[0], y[0], radius, false);
    else
      join(*this, pen_.join, cur, first, x[0], y[0]);
    return;
  }
  if (pen_.cap == kLineCapRound) {
    raster_disc(x[0], y[0], radius, false);
    raster_disc(x[n - 1], y[n - 1], radius, false);
  } else if (pen_.cap == kLineCapSquare) {
    // The cap is a rectangle reaching h backwards from the first point. For a line to the right
    // from (10, 20) with width 4, c is 2, s is 0 and dy is 2, so it covers x 8 to 10 and y 18 to
    // 22.
    double c = std::cos(first.angle) * h, s = std::sin(first.angle) * h;
    double dx = s, dy = std::cos(first.angle) * h;
    const double p0x = x[0], p0y = y[0];
    fill4(*this, p0x - c - dx, p0y + s - dy, p0x - dx, p0y - dy, p0x + dx, p0y + dy, p0x - c + dx, p0y + s + dy);
    // The last segment's angle gives the cap at the other end, now extended forwards.
    c = std::cos(cur.angle) * h, s = std::sin(cur.angle) * h;
    dx = s, dy = c;
    const double pnx = x[n - 1], pny = y[n - 1];
    fill4(*this, pnx - dx, pny - dy, pnx + c - dx, pny - s - dy, pnx + c + dx, pny - s + dy, pnx + dx, pny + dy);
  }
}

void Canvas::raster_polyline(const int* x, const int* y, int n) {
  if (n < 1 || !pixels_) return;
  // Points beyond any page are held at a distance where no arithmetic of
  // the drawers can overflow.
  bool far = false;
  // With both ends within kFar, a difference of two coordinates is at most 2^30, which still fits
  // an int.
  for (int k = 0; k < n && !far; ++k) far = x[k] < -kFar || x[k] > kFar || y[k] < -kFar || y[k] > kFar;
  int* held = nullptr;
  if (far) {
    // One block holds all x values followed by all y values, so a single free releases both. If it
    // cannot be had, nothing is drawn.
    held = static_cast<int*>(std::malloc(sizeof(int) * 2 * static_cast<std::size_t>(n)));
    if (!held) return;
    for (int k = 0; k < n; ++k) held[k] = std::clamp(x[k], -kFar, kFar), held[n + k] = std::clamp(y[k], -kFar, kFar);
    x = held;
    y = held + n;
  }
  const int width = line_width();
  if (width >= 4 && n >= 2)
    thick_polyline(x, y, n, width);
  else
    thin_polyline(x, y, n, width);
  // In the usual case held is null, and free then does nothing.
  std::free(held);
}

// Fills by the even-odd rule, so overlapping parts can leave holes. The result is false only when
// memory ran out and crossings were lost; an empty or off-page polygon counts as complete.
bool Canvas::raster_fill(const double* x, const double* y, int n) {
  if (n < 2 || !pixels_) return true;
  double ymin = y[0], ymax = y[0];
  for (int i = 1; i < n; ++i) ymin = std::min(ymin, y[i]), ymax = std::max(ymax, y[i]);
  int first = qqrpix(ymin + 0.5), last = qqrpix(ymax + 0.5);
  // A NaN in y[0] stays in ymin and ymax, because every comparison with it is false, and ends the
  // fill here.
  if (std::isnan(ymin) || std::isnan(ymax) || first > cy2_ || last < cy1_) return true;
  first = std::max(first, cy1_);
  last = std::min(last, cy2_);
  // Crossings of one row: a small stack array, grown on the heap for
  // polygons that cross a row more often.
  int local[128];
  int* cross = local;
  int capacity = 128;
  bool complete = true;
  for (int row = first; row <= last; ++row) {
    int count = 0;
    const double yr = row;
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 < n ? i + 1 : 0;
      // A vertex exactly on the row counts as below it, so a side passing through is counted once
      // and level edges never count. The row at ymin thus stays empty while the one at ymax is
      // filled: corners at y 18 and 22 give rows 19 to 22, four rows for width 4.
      if ((y[i] >= yr) == (y[j] >= yr)) continue;
      double xc;
      // On a nearly level edge the division would magnify rounding errors, so the edge's start x
      // is used.
      if (std::fabs(y[j] - y[i]) < 0.01)
        xc = x[i] + 0.5;
      else
        xc = x[i] + (x[j] - x[i]) * (yr - y[i]) / (y[j] - y[i]) + 0.5;
      if (count == capacity) {
        int* grown = static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(capacity) * 2));
        if (!grown) {
          complete = false;
          continue;
        }
        // The crossings found so far are copied before the old block is released. The stack array
        // must never reach free, hence the comparison with local.
        std::memcpy(grown, cross, sizeof(int) * static_cast<std::size_t>(count));
        if (cross != local) std::free(cross);
        cross = grown;
        capacity *= 2;
      }
      cross[count++] = qqrpix(xc);
    }
    std::sort(cross, cross + count);
    // Sorted crossings are taken in pairs, inside between the first and second, outside up to the
    // third. If a crossing was lost, the odd one left over is ignored.
    for (int k = 0; k + 1 < count; k += 2) span(row, cross[k], cross[k + 1]);
  }
  if (cross != local) std::free(cross);
  return complete;
}

void Canvas::raster_disc(int cx, int cy, int radius, bool upper_only) {
  if (!pixels_) return;
  cx = std::clamp(cx, -kFar, kFar);
  cy = std::clamp(cy, -kFar, kFar);
  // 64 bits are needed because 2 * r * k reaches about 8.6e9 at the largest radius.
  const long long r = std::clamp(radius, 0, kMaxRadius);
  for (long long k = 0; k <= r; ++k) {
    // Rows are taken in pairs from the outermost ones inwards and meet at the centre when k = r,
    // so upper_only still includes the centre row.
    const long long top = cy - r + k, bottom = cy + r - k;
    const bool top_in = top >= cy1_ && top <= cy2_;
    const bool bottom_in = !upper_only && bottom >= cy1_ && bottom <= cy2_;
    if (!top_in && !bottom_in) continue;
    // Half the chord, from r² - (r - k)². With r = 5 and k = 2 the root of 20 - 4 is 4, so the
    // rows three away from the centre reach four pixels to each side.
    const double d = k == 0 ? 0.0 : std::sqrt(static_cast<double>(2 * r * k - k * k));
    const int xa = qqrpix(cx - d + 0.5), xb = qqrpix(cx + d + 0.5);
    if (top_in) span(static_cast<int>(top), xa, xb);
    if (bottom_in) span(static_cast<int>(bottom), xa, xb);
  }
}

void Canvas::raster_triangle(const int x[3], const int y[3]) {
  if (!pixels_) return;
  int o[3] = {0, 1, 2};
  // Sorting the indices leaves the caller's arrays untouched and gives yt <= ym <= yb, on which
  // the divisions below rely.
  std::sort(o, o + 3, [&](int a, int b) { return y[a] < y[b]; });
  const double xt = x[o[0]], xm = x[o[1]], xb = x[o[2]];
  const long long yt = y[o[0]], ym = y[o[1]], yb = y[o[2]];
  if (yt == yb) {
    span(static_cast<int>(yt), std::min({x[0], x[1], x[2]}), std::max({x[0], x[1], x[2]}));
    return;
  }
  // Walks down two edges at once, a and b being their x on the current row and sa and sb their
  // change per row.
  auto run = [&](double a, double sa, double b, double sb, long long from, long long to) {
    // Rows outside the clip window are skipped without stepping each one.
    if (from < cy1_) {
      a += sa * static_cast<double>(cy1_ - from), b += sb * static_cast<double>(cy1_ - from);
      from = cy1_;
    }
    to = std::min<long long>(to, cy2_);
    for (long long row = from; row <= to; ++row, a += sa, b += sb)
      span(static_cast<int>(row), qqrpix(a + 0.5), qqrpix(b + 0.5));
  };
  const double sb = (xb - xt) / static_cast<double>(yb - yt);
  if (yt != ym) {
    const double sa = (xm - xt) / static_cast<double>(ym - yt);
    // The upper part includes the middle row. For corners (0, 0), (6, 2), (0, 4) it draws up to x
    // = 0, 3 and 6, and the lower part goes on with 3 and 0.
    run(xt, sa, xt, sb, yt, ym);
    // A level bottom edge is finished here; going on would divide by zero.
    if (ym == yb) return;
    const double sa2 = (xb - xm) / static_cast<double>(yb - ym);
    // Both edges are advanced to row ym + 1, so the middle row is not drawn twice.
    run(xm + sa2, sa2, xt + sb * static_cast<double>(ym + 1 - yt), sb, ym + 1, yb);
  } else {
    run(xm, (xb - xm) / static_cast<double>(yb - ym), xt, sb, yt, yb);
  }
}

// Midpoint circle outline.
void Canvas::circle_outline(int cx, int cy, int radius, bool upper_only) {
  const int width = line_width();
  radius = std::clamp(radius, 0, kMaxRadius);
  auto point = [&](int px, int py, bool vertical_spread) {
    put(px, py);
    for (int k = 1; k < width; ++k) {
      const int o = across(k);
      put(vertical_spread ? px : px + o, vertical_spread ? py + o : py);
    }
  };
  // Mirrors one point of an eighth of the circle into the others. The flat parts at top and bottom
  // spread a wide pen vertically, the steep sides horizontally.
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
  // The sign of e decides whether y drops with the next x. For radius 5 it runs -4, -1, 4, 3, 6
  // and the points are (0,5), (1,5), (2,5), (3,4), (4,3), where x passes y.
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

void Canvas::raster_symbol(int n, int x, int y, int size) {
  if (!pixels_) return;
  // Halving drops an odd unit, so sizes 8 and 9 both give h = 4 and reach from x - 4 to x + 4.
  const int h = std::clamp(size, 0, 2 * kMaxRadius) / 2;
  x = std::clamp(x, -kFar, kFar);
  y = std::clamp(y, -kFar, kFar);
  const int x0 = x - h, x1 = x + h, y0 = y - h, y1 = y + h, q = h / 2;

  auto outline = [&](std::initializer_list<int> pts, bool closed) {
    // Ten places cover the largest shape, the octagon, with its first point repeated to close it.
    int px[10], py[10], m = 0;
    for (auto it = pts.begin(); it != pts.end(); it += 2) px[m] = *it, py[m] = *(it + 1), ++m;
    if (closed) px[m] = px[0], py[m] = py[0], ++m;
    raster_polyline(px, py, m);
  };
  auto filled = [&](std::initializer_list<int> pts) {
    double px[8], py[8];
    int m = 0;
    for (auto it = pts.begin(); it != pts.end(); it += 2) px[m] = *it, py[m] = *(it + 1), ++m;
    raster_fill(px, py, m);
  };
  // These lists are named variables so that their numbers live until the switch uses them.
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
    case 15: circle_outline(x, y, h, false); break;
    // The fill leaves out the topmost row of a shape, and the outline supplies it. The same holds
    // for the other filled shapes up to 20.
    case 16: outline(square, true), filled(square); break;
    case 17: outline(octagon, true), filled(octagon); break;
    case 18: outline(up, true), filled(up); break;
    case 19: outline(diamond, true), filled(diamond); break;
    case 20: outline(down, true), filled(down); break;
    case 21: raster_disc(x, y, h, false); break;
    // The half circle is closed by a line through the centre.
    case 22: circle_outline(x, y, h, true), outline({x0, y, x1, y}, false); break;
    case 23: raster_disc(x, y, h, true); break;
    default: break;
  }
}

}  // namespace vk

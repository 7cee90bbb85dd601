// window_canvas.cpp: backing bitmaps and the software canvas that draws into
// them: pixels, rectangles, thin and thick lines with caps and joins, filled
// polygons and ellipses. Every pixel write is clipped to the bitmap and to
// the canvas's clip rectangle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/window.h"

namespace vk::platform {

namespace {

// The inverse direction is from565. Low bits are dropped, not rounded: rgb(255, 128, 0) becomes 31
// << 11 | 32 << 5 | 0 = 0xFC00.
constexpr std::uint16_t to565(std::uint32_t c) {
  const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Refills the low bits lost by the 5-6-5 packing with a copy of the channel's high bits, so full
// intensity stays full: 31 gives 248 | 7 = 255, where a plain shift would stop at 248.
constexpr std::uint32_t from565(std::uint16_t v) {
  const std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return rgb(static_cast<int>((r << 3) | (r >> 2)), static_cast<int>((g << 2) | (g >> 4)),
             static_cast<int>((b << 3) | (b >> 2)));
}

// Linear search by the sum of the three channel differences. The strict comparison keeps the
// lowest index among equals, and an empty palette gives 0. The sum is at most 765, so the first
// entry always replaces the starting distance.
int nearest_entry(const std::uint32_t* palette, int count, std::uint32_t c) {
  int best = 0, best_d = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = palette[i];
    const int d = std::abs(static_cast<int>(p & 0xFF) - static_cast<int>(c & 0xFF)) +
                  std::abs(static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((c >> 8) & 0xFF)) +
                  std::abs(static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((c >> 16) & 0xFF));
    if (d < best_d) {
      best_d = d;
      best = i;
      // An exact match cannot be beaten, so stopping here changes only the time taken.
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

// Negative sizes become 0 and any depth other than 8 or 16 becomes 32, so the pixel code can treat
// 32 bits as its default case.
Bitmap::Bitmap(int w, int h, int bits_per_pixel)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      bits(bits_per_pixel == 8 || bits_per_pixel == 16 ? bits_per_pixel : 32) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 16 bits take 6 bytes and get a stride of
  // 8. Step between rows with stride, not with width times pixel size.
  stride = ((width * (bits / 8)) + 3) & ~3;
  data.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
}

std::uint32_t Bitmap::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = row(y);
  switch (bits) {
    case 8: return palette[p[x]] & 0xFFFFFF;
    case 16: {
      // Copied through memcpy because the byte buffer may not be read through a 16-bit pointer
      // under the aliasing rules.
      std::uint16_t v;
      std::memcpy(&v, p + 2 * x, 2);
      return from565(v);
    }
    // Memory holds blue, green, red, unused, while colour values keep red in the low byte, hence
    // the reversed order. put and hspan write the same layout.
    default: return rgb(p[4 * x + 2], p[4 * x + 1], p[4 * x]);
  }
}

Canvas::Canvas(Bitmap* target) : target_(target) {}

void Canvas::set_target(Bitmap* target) { target_ = target; }

void Canvas::set_palette(const std::uint32_t* entries, int count) {
  // The count is bounded by the 256 entries copied at most. Entries past it keep their old values,
  // but resolve tests the count and never returns them.
  palette_count_ = std::clamp(count, 0, 256);
  if (palette_count_ > 0) std::memcpy(palette_, entries, sizeof(std::uint32_t) * palette_count_);
}

// All four edges are inclusive, unlike the right and bottom of fill_rect. The rectangle may reach
// outside the bitmap, since the writers check the bitmap's bounds separately.
void Canvas::set_clip(int x1, int y1, int x2, int y2) {
  cx1_ = x1;
  cy1_ = y1;
  cx2_ = x2;
  cy2_ = y2;
  clipped_ = true;
}

void Canvas::clear_clip() { clipped_ = false; }

// The value stored in the target: a palette byte on 8-bit bitmaps, else an
// RGB colour.
std::uint32_t Canvas::resolve(std::uint32_t colour) const {
  const bool indexed = target_ && target_->bits == 8;
  if (is_palette_index(colour)) {
    const int i = static_cast<int>(colour & 0xFF);
    if (indexed) return static_cast<std::uint32_t>(i);
    // On a target without palette bytes an index is looked up in the canvas's own palette, and one
    // past the entries set gives black.
    return i < palette_count_ ? palette_[i] & 0xFFFFFF : 0;
  }
  colour &= 0xFFFFFF;
  // The search runs over the target's palette, not the canvas's, because the stored byte is later
  // read back through the target's palette. It costs up to 256 comparisons, so the drawing methods
  // resolve a colour once per shape and not per pixel.
  if (indexed) return static_cast<std::uint32_t>(nearest_entry(target_->palette, 256, colour));
  return colour;
}

// Expects a value that resolve has already converted: a palette byte for 8-bit targets, otherwise
// a colour. Passing a raw colour to an 8-bit target would store its red byte as an index.
void Canvas::put(int x, int y, std::uint32_t v) {
  Bitmap* b = target_;
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return;
  if (clipped_ && (x < cx1_ || x > cx2_ || y < cy1_ || y > cy2_)) return;
  std::uint8_t* p = b->row(y);
  switch (b->bits) {
    case 8: p[x] = static_cast<std::uint8_t>(v); break;
    case 16: {
      const std::uint16_t w = to565(v);
      std::memcpy(p + 2 * x, &w, 2);
      break;
    }
    default:
      p[4 * x] = static_cast<std::uint8_t>(v >> 16);
      p[4 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      p[4 * x + 2] = static_cast<std::uint8_t>(v);
      p[4 * x + 3] = 0;
  }
}

// Fills x1 to x2, both included, with a resolved value. Bounds and clip are applied once for the
// whole span, so callers may pass ends outside the bitmap; an empty or reversed span draws
// nothing.
void Canvas::hspan(int x1, int x2, int y, std::uint32_t v) {
  Bitmap* b = target_;
  if (!b || y < 0 || y >= b->height) return;
  int lo = std::max(x1, 0), hi = std::min(x2, b->width - 1);
  if (clipped_) {
    if (y < cy1_ || y > cy2_) return;
    lo = std::max(lo, cx1_);
    hi = std::min(hi, cx2_);
  }
  if (lo > hi) return;
  std::uint8_t* p = b->row(y);
  if (b->bits == 32) {
    const std::uint8_t px[4] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                static_cast<std::uint8_t>(v), 0};
    // The four bytes are assembled in memory order and copied as one word, which keeps the layout
    // the same whatever the machine's byte order.
    std::uint32_t word;
    std::memcpy(&word, px, 4);
    for (int x = lo; x <= hi; ++x) std::memcpy(p + 4 * x, &word, 4);
  } else if (b->bits == 8) {
    std::memset(p + lo, static_cast<int>(v & 0xFF), static_cast<std::size_t>(hi - lo + 1));
  } else {
    for (int x = lo; x <= hi; ++x) put(x, y, v);
  }
}

void Canvas::set_pixel(int x, int y, std::uint32_t colour) { put(x, y, resolve(colour)); }

std::uint32_t Canvas::get_pixel(int x, int y) const { return target_ ? target_->get_pixel(x, y) : 0; }

void Canvas::fill_rect(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  if (!target_) return;
  const std::uint32_t v = resolve(colour);
  const int top = std::max(y1, 0), bottom = std::min(y2, target_->height);
  // The right and bottom edges are exclusive here but hspan includes its last column, hence x2 -
  // 1. Only the rows are cut here; hspan cuts the columns.
  for (int y = top; y < bottom; ++y) hspan(x1, x2 - 1, y, v);
}

// The integer line algorithm: the error starts at minus half the longer
// difference, the shorter coordinate steps when it turns positive. Only the
// steps whose longer coordinate lies on the bitmap are walked: after i steps
// the shorter coordinate has moved k = ceil((e0 + i * short) / long) times
// (at least 0), so the walk can start at the first visible step.
void Canvas::thin_line(int x0, int y0, int x1, int y1, std::uint32_t v, bool last) {
  if (!target_) return;
  // Widened to 64 bits before subtracting, since the difference of two int coordinates, and later
  // its products, can exceed 32 bits.
  const long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = std::llabs(static_cast<long long>(y1) - y0);
  const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  const bool steep = dx <= dy;
  const long long major = steep ? dy : dx, minor = steep ? dx : dy;
  const long long steps = major - (last ? 0 : 1);
  // A line of zero length has no steps unless its last point is wanted, in which case it is a
  // single pixel.
  if (steps < 0) return;
  const long long e0 = -(major / 2);
  // Steps i at which the major coordinate lies inside the bitmap.
  const long long m0 = steep ? y0 : x0;
  const int ms = steep ? sy : sx;
  const long long extent = steep ? target_->height : target_->width;
  long long lo = 0, hi = steps;
  // Solves 0 <= m0 + ms * i < extent for i. Going up, i starts at -m0 when the line begins before
  // the bitmap; going down, the two bounds trade places.
  if (ms > 0) {
    lo = std::max(lo, -m0);
    hi = std::min(hi, extent - 1 - m0);
  } else {
    lo = std::max(lo, m0 - (extent - 1));
    hi = std::min(hi, m0);
  }
  if (lo > hi) return;
  auto moved = [&](long long i) {
    // A single-point line has no longer difference to divide by.
    if (major == 0) return 0LL;
    const long long t = e0 + i * minor;
    return t <= 0 ? 0LL : (t + major - 1) / major;
  };
  long long k = moved(lo);
  // Restores the error the full walk would have at step lo. Between steps it stays above -major
  // and at most 0, which is why one correction per step is enough.
  long long err = e0 + lo * minor - k * major;
  long long a = m0 + ms * lo;
  long long b = (steep ? x0 : y0) + static_cast<long long>(steep ? sx : sy) * k;
  const int bs = steep ? sx : sy;
  const long long minor_extent = steep ? target_->width : target_->height;
  // Unclipped 32-bit bitmaps take the pixel word straight.
  const bool direct = target_->bits == 32 && !clipped_;
  const std::uint8_t px[4] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                              static_cast<std::uint8_t>(v), 0};
  std::uint32_t word;
  std::memcpy(&word, px, 4);
  std::uint8_t* base = target_->data.data();
  const std::size_t stride = static_cast<std::size_t>(target_->stride);
  for (long long i = lo;; ++i) {
    if (b >= 0 && b < minor_extent) {
      const int x = static_cast<int>(steep ? b : a), y = static_cast<int>(steep ? a : b);
      if (direct) std::memcpy(base + y * stride + 4 * static_cast<std::size_t>(x), &word, 4);
      else put(x, y, v);
    }
    if (i == hi) break;
    a += ms;
    err += minor;
    if (err > 0) {
      err -= major;
      b += bs;
    }
  }
}

// Covers the pixels whose centres lie within the circle, row by row. With cx = 5.5 and r = 1.5 the
// middle row runs from ceil(3.5) = 4 to ceil(6.5) - 1 = 6, three pixels. v must already be
// resolved.
void Canvas::disc(float cx, float cy, float r, std::uint32_t v) {
  if (!target_) return;
  const int top = static_cast<int>(std::floor(cy - r)), bottom = static_cast<int>(std::ceil(cy + r));
  for (int y = std::max(top, 0); y <= std::min(bottom, target_->height - 1); ++y) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    const float h2 = r * r - dy * dy;
    // The rounded-out first and last rows may have their centres outside the circle, where the
    // square root would be of a negative number.
    if (h2 < 0) continue;
    const float h = std::sqrt(h2);
    const int a = static_cast<int>(std::ceil(cx - h - 0.5f));
    const int b = static_cast<int>(std::ceil(cx + h - 0.5f)) - 1;
    hspan(a, b, y, v);
  }
}

// Thin pens go to thin_line. Wide geometric pens are built from one filled quadrilateral per
// segment, join shapes between segments and caps at the two ends, all in the same colour, so
// overlaps do not show.
void Canvas::polyline(const Point* pts, int n) {
  if (!target_ || n < 1) return;
  const std::uint32_t v = resolve(pen_.colour);
  if (!pen_.geometric || pen_.width <= 1) {
    // Each segment leaves out its last pixel because the next one starts there. The final point of
    // the whole line therefore stays undrawn, and a closed shape must repeat its first point to be
    // complete.
    for (int i = 0; i + 1 < n; ++i) thin_line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, v, false);
    return;
  }
  const float hw = static_cast<float>(pen_.width) / 2.0f;
  auto unit = [](float dx, float dy, float* ux, float* uy) {
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return false;
    *ux = dx / len;
    *uy = dy / len;
    return true;
  };
  // Pixel centres sit at +0.5: a width-w line covers w pixels across.
  auto fx = [](int c) { return static_cast<float>(c) + 0.5f; };
  for (int i = 0; i + 1 < n; ++i) {
    float ux, uy;
    const float x0 = fx(pts[i].x), y0 = fx(pts[i].y), x1 = fx(pts[i + 1].x), y1 = fx(pts[i + 1].y);
    // Repeated points have no direction, so the segment is skipped.
    if (!unit(x1 - x0, y1 - y0, &ux, &uy)) continue;
    float ax = x0, ay = y0, bx = x1, by = y1;
    if (pen_.cap == kCapSquare) {
      // Only the two outer ends of the line are lengthened, by half the width; inner ends are left
      // to the joins.
      if (i == 0) ax -= ux * hw, ay -= uy * hw;
      if (i + 2 == n) bx += ux * hw, by += uy * hw;
    }
    // The normal scaled to half the width gives the four corners. A width of 3 along row 5 spans y
    // from 4.0 to 7.0, which fills rows 4, 5 and 6.
    const float nx = -uy * hw, ny = ux * hw;
    const float qx[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
    const float qy[4] = {ay + ny, by + ny, by - ny, ay - ny};
    // fill_polygon_f resolves colours itself, so it gets the pen's colour, while disc takes the
    // resolved v. Handing v over here would resolve it twice and turn a palette byte into a
    // colour.
    fill_polygon_f(qx, qy, 4, pen_.colour);
    // Join with the next segment.
    if (i + 2 < n) {
      float vx, vy;
      const float x2 = fx(pts[i + 2].x), y2 = fx(pts[i + 2].y);
      if (!unit(x2 - x1, y2 - y1, &vx, &vy)) continue;
      const float mx = -vy * hw, my = vx * hw;
      if (pen_.join == kJoinRound) {
        disc(x1, y1, hw, v);
      } else {
        // Both sides are filled, so the code need not work out which way the line turns. The
        // triangle closes the wedge between the two segments' corners and alone makes the bevel.
        for (int side = -1; side <= 1; side += 2) {
          const float s = static_cast<float>(side);
          const float tx[3] = {x1, x1 + s * nx, x1 + s * mx};
          const float ty[3] = {y1, y1 + s * ny, y1 + s * my};
          fill_polygon_f(tx, ty, 3, pen_.colour);
          if (pen_.join == kJoinMiter) {
            // The mitre point where the two outer edges meet, within a
            // length limit of ten half widths.
            const float cosang = ux * vx + uy * vy;
            const float denom = 1.0f + cosang;
            // The sum approaches 0 when the line doubles back on itself, where the mitre point
            // runs off to infinity. Such corners keep the bevel.
            if (denom > 0.02f) {
              const float bxm = nx + mx, bym = ny + my;
              // Equals 1 / (1 + cosang). For a right angle with hw = 2 the normals (0,2) and
              // (-2,0) add to (-2,2), the scale is 2 / 8 * 4 = 1, and the tip lies 2 pixels out on
              // both axes.
              const float scale = 2.0f / (bxm * bxm + bym * bym) * hw * hw;
              const float px = x1 + s * bxm * scale, py = y1 + s * bym * scale;
              if (std::hypot(px - x1, py - y1) <= 10.0f * hw) {
                const float kx[3] = {x1 + s * nx, px, x1 + s * mx};
                const float ky[3] = {y1 + s * ny, py, y1 + s * my};
                fill_polygon_f(kx, ky, 3, pen_.colour);
              }
            }
          }
        }
      }
    }
  }
  if (pen_.cap == kCapRound) {
    disc(fx(pts[0].x), fx(pts[0].y), hw, v);
    disc(fx(pts[n - 1].x), fx(pts[n - 1].y), hw, v);
  }
  // A line that is a single point got no quadrilateral above. A round cap has already drawn its
  // disc, a square cap draws a block of the pen's width, and other caps leave nothing.
  if (n == 1 || (n == 2 && pts[0].x == pts[1].x && pts[0].y == pts[1].y)) {
    if (pen_.cap == kCapRound) return;
    if (pen_.cap == kCapSquare) {
      const int h = pen_.width / 2;
      fill_rect(pts[0].x - h, pts[0].y - h, pts[0].x - h + pen_.width, pts[0].y - h + pen_.width,
                pen_.colour);
    }
  }
}

// Scanline fill by the even-odd rule, testing pixel centres. The colour is unresolved, and the
// polygon closes itself from the last vertex to the first.
void Canvas::fill_polygon_f(const float* x, const float* y, int n, std::uint32_t colour) {
  if (!target_ || n < 3) return;
  const std::uint32_t v = resolve(colour);
  float ymin = y[0], ymax = y[0];
  for (int i = 1; i < n; ++i) ymin = std::min(ymin, y[i]), ymax = std::max(ymax, y[i]);
  if (!(ymin == ymin) || !(ymax == ymax)) return;  // NaN
  const float limit = static_cast<float>(target_->height);
  // First row whose centre is at or below ymin; bottom is one past the last. A range of 2.0 to 5.0
  // gives rows 2, 3 and 4. Limiting the float before the cast keeps far-off coordinates within
  // int.
  int top = static_cast<int>(std::clamp(std::ceil(ymin - 0.5f), 0.0f, limit));
  int bottom = static_cast<int>(std::min(std::ceil(ymax - 0.5f), static_cast<float>(target_->height)));
  if (clipped_) top = std::max(top, cy1_), bottom = std::min(bottom, cy2_ + 1);
  std::vector<float> xs;
  xs.reserve(16);
  for (int row = top; row < bottom; ++row) {
    const float yc = static_cast<float>(row) + 0.5f;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 == n ? 0 : i + 1;
      const float ya = y[i], yb = y[j];
      // Each edge includes its upper end and excludes its lower one, so a vertex shared by two
      // edges is not counted twice along one side and crossings come in pairs. Horizontal edges
      // never match, which also rules out a division by zero.
      if ((ya <= yc && yc < yb) || (yb <= yc && yc < ya))
        xs.push_back(x[i] + (x[j] - x[i]) * (yc - ya) / (yb - ya));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Limits just outside the bitmap keep the casts to int in range without changing the visible
      // pixels.
      const float a = std::max(xs[k], -1.0f), b = std::min(xs[k + 1], static_cast<float>(target_->width) + 1);
      if (!(a < b)) continue;
      // The left end is inclusive and the right exclusive by pixel centre, so polygons sharing an
      // edge neither overlap nor leave a gap.
      hspan(static_cast<int>(std::ceil(a - 0.5f)), static_cast<int>(std::ceil(b - 0.5f)) - 1, row, v);
    }
  }
}

// Vertices sit on pixel centres, so a square from 0 to 4 fills columns and rows 0 to 3, and the
// outline, drawn afterwards, covers the rest of the border. Fewer than three points have no area
// and get only the outline.
void Canvas::polygon(const Point* pts, int n, std::uint32_t brush, bool outline) {
  if (!target_ || n < 1) return;
  if (n >= 3) {
    std::vector<float> fx(static_cast<std::size_t>(n)), fy(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      fx[i] = static_cast<float>(pts[i].x) + 0.5f;
      fy[i] = static_cast<float>(pts[i].y) + 0.5f;
    }
    fill_polygon_f(fx.data(), fy.data(), n, brush);
  }
  if (outline) {
    std::vector<Point> ring(pts, pts + n);
    ring.push_back(pts[0]);
    polyline(ring.data(), static_cast<int>(ring.size()));
  }
}

// The box excludes x2 and y2, so centre and radii are taken from the first and last pixel inside
// it: 0 to 10 gives centre 4.5 and radius 4.5. An empty or reversed box draws nothing.
void Canvas::ellipse(int x1, int y1, int x2, int y2, std::uint32_t brush, bool fill, bool outline) {
  if (!target_ || x2 <= x1 || y2 <= y1) return;
  const float cx = (static_cast<float>(x1) + static_cast<float>(x2 - 1)) / 2.0f;
  const float cy = (static_cast<float>(y1) + static_cast<float>(y2 - 1)) / 2.0f;
  const float rx = static_cast<float>(x2 - 1 - x1) / 2.0f, ry = static_cast<float>(y2 - 1 - y1) / 2.0f;
  if (fill) {
    const std::uint32_t v = resolve(brush);
    for (int y = std::max(y1, 0); y < std::min(y2, target_->height); ++y) {
      // A box one row high has no vertical radius; t = 0 then fills its full width.
      const float t = ry > 0 ? (static_cast<float>(y) - cy) / ry : 0.0f;
      const float h = t * t <= 1.0f ? rx * std::sqrt(1.0f - t * t) : 0.0f;
      hspan(static_cast<int>(std::lround(cx - h)), static_cast<int>(std::lround(cx + h)), y, v);
    }
  }
  if (outline) {
    // The number of points grows with the size, within 8 to 4096: a 10 by 6 box has radii 4.5 and
    // 2.5 and gets 36. Neighbours that round to the same pixel are harmless, as polyline draws
    // nothing for such a segment.
    const int steps = std::clamp(static_cast<int>(4 * (rx + ry)) + 8, 8, 4096);
    std::vector<Point> ring(static_cast<std::size_t>(steps) + 1);
    // The last point repeats the first to close the ring, which polyline needs since it does not
    // draw a thin line's final point.
    for (int i = 0; i <= steps; ++i) {
      const double a = 2.0 * 3.14159265358979 * i / steps;
      ring[i] = {static_cast<int>(std::lround(cx + rx * std::cos(a))),
                 static_cast<int>(std::lround(cy + ry * std::sin(a)))};
    }
    polyline(ring.data(), steps + 1);
  }
}

// Draws the half of the ellipse above its centre row, that row included, and closes it with a
// straight base. The outline is drawn whether or not fill is set.
void Canvas::chord_upper(int x1, int y1, int x2, int y2, std::uint32_t brush, bool fill) {
  if (!target_ || x2 <= x1 || y2 <= y1) return;
  const float cx = (static_cast<float>(x1) + static_cast<float>(x2 - 1)) / 2.0f;
  const float cy = (static_cast<float>(y1) + static_cast<float>(y2 - 1)) / 2.0f;
  const float rx = static_cast<float>(x2 - 1 - x1) / 2.0f, ry = static_cast<float>(y2 - 1 - y1) / 2.0f;
  const int cyi = static_cast<int>(std::lround(cy));
  if (fill) {
    const std::uint32_t v = resolve(brush);
    for (int y = std::max(y1, 0); y <= std::min(cyi, target_->height - 1); ++y) {
      const float t = ry > 0 ? (static_cast<float>(y) - cy) / ry : 0.0f;
      const float h = t * t <= 1.0f ? rx * std::sqrt(1.0f - t * t) : 0.0f;
      hspan(static_cast<int>(std::lround(cx - h)), static_cast<int>(std::lround(cx + h)), y, v);
    }
  }
  const int steps = std::clamp(static_cast<int>(2 * (rx + ry)) + 4, 4, 2048);
  std::vector<Point> arc(static_cast<std::size_t>(steps) + 2);
  for (int i = 0; i <= steps; ++i) {
    const double a = 3.14159265358979 * i / steps;
    // y grows downwards, so the sine is subtracted to get the upper half; the arc runs from the
    // right end over the top to the left.
    arc[i] = {static_cast<int>(std::lround(cx + rx * std::cos(a))),
              static_cast<int>(std::lround(cy - ry * std::sin(a)))};
  }
  // The segment back to the start is the base line.
  arc[steps + 1] = arc[0];
  polyline(arc.data(), steps + 2);
}

void Canvas::blit(int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy) {
  if (!target_) return;
  for (int j = 0; j < h; ++j) {
    const int ys = sy + j, yd = dy + j;
    if (ys < 0 || ys >= src.height || yd < 0 || yd >= target_->height) continue;
    int x0 = 0, x1 = w;
    // First column offset inside both bitmaps: with sx = -3 and dx = -1 it is 3. Together with x1
    // it moves source and target by the same amount, so the picture stays aligned when cut.
    x0 = std::max({x0, -sx, -dx});
    x1 = std::min({x1, src.width - sx, target_->width - dx});
    if (x0 >= x1) continue;
    // Rows are copied whole only without a clip rectangle, because memcpy cannot honour it; put
    // tests it for every pixel.
    if (src.bits == target_->bits && !clipped_) {
      const int bpp = src.bits / 8;
      std::memcpy(target_->row(yd) + (dx + x0) * bpp, src.row(ys) + (sx + x0) * bpp,
                  static_cast<std::size_t>(x1 - x0) * bpp);
      continue;
    }
    for (int i = x0; i < x1; ++i) {
      const std::uint32_t c = src.get_pixel(sx + i, ys);
      // The source pixel arrives as a colour, so an 8-bit target needs the nearest entry of its
      // own palette, while put does the 5-6-5 packing for 16 bits.
      put(dx + i, yd, target_->bits == 8 ? static_cast<std::uint32_t>(nearest_entry(target_->palette, 256, c)) : c);
    }
  }
}

}  // namespace vk::platform

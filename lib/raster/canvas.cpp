// canvas.cpp: the canvas's targets, clip window and ink, its spans and
// blending in every pixel format, and what it draws by the screen's rules:
// thin and geometric lines with caps and joins, polygons filled at pixel
// centres, ellipses, the software OpenGL row fill and the marker symbols.
#include "raster/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk {

namespace pf = platform;

// ------------------------------------------------------------------ targets

void Canvas::set_bitmap(pf::Bitmap* target) {
  bitmap_ = target;
  rules_ = CanvasRules::kScreen;
  if (!target) {
    pixels_ = nullptr;
    // A zero size turns the clip box into 0..-1, which is empty, so span() returns before it would
    // touch the null pixel pointer.
    width_ = height_ = 0;
    update_clip_box();
    return;
  }
  pixels_ = target->data.data();
  width_ = target->width;
  height_ = target->height;
  row_bytes_ = static_cast<std::size_t>(target->stride);
  // Spans, inks and blending handle 1, 2 and 4 bytes a pixel, matching the 8, 16 and 32 bit
  // formats chosen on the next line.
  bytes_ = target->bits / 8;
  format_ = target->bits == 8 ? PixelFormat::kScreen8 : target->bits == 16 ? PixelFormat::kScreen16 : PixelFormat::kScreen32;
  update_clip_box();
}

// Keeps the pointer, not a copy, so the memory must outlive the drawing. With bitmap_ cleared,
// get_pixel() answers 0. The ink bytes are laid out for the format of the moment, so the ink has
// to be set again after a change of target.
void Canvas::set_raster(std::uint8_t* pixels, int width, int height, std::size_t row_bytes, bool rgba) {
  bitmap_ = nullptr;
  rules_ = CanvasRules::kRaster;
  pixels_ = pixels;
  width_ = pixels ? width : 0;
  height_ = pixels ? height : 0;
  row_bytes_ = row_bytes;
  bytes_ = rgba ? 4 : 1;
  format_ = rgba ? PixelFormat::kRasterRgba : PixelFormat::kRasterIndex;
  update_clip_box();
}

// Entries are copied. A count of 0 leaves the old entries in place, but resolve() tests indices
// against the count and no longer reaches them.
void Canvas::set_palette(const std::uint32_t* entries, int count) {
  palette_count_ = std::clamp(count, 0, 256);
  if (palette_count_ > 0) std::memcpy(palette_, entries, sizeof(std::uint32_t) * palette_count_);
}

// The clip window asked for stays when the target changes; the box is
// always cut to the target.
void Canvas::update_clip_box() {
  // The box includes both ends. On a target 100 wide, a window asked for as 90..120 becomes
  // 90..99; a window wholly outside leaves cx1_ > cx2_, which span() treats as nothing to draw.
  cx1_ = cy1_ = 0;
  cx2_ = width_ - 1;
  cy2_ = height_ - 1;
  if (!clipping_) return;
  cx1_ = std::max(cx1_, clip_asked_[0]);
  cy1_ = std::max(cy1_, clip_asked_[1]);
  cx2_ = std::min(cx2_, clip_asked_[2]);
  cy2_ = std::min(cy2_, clip_asked_[3]);
}

void Canvas::set_clip(int x1, int y1, int x2, int y2) {
  clipping_ = true;
  clip_asked_[0] = x1, clip_asked_[1] = y1, clip_asked_[2] = x2, clip_asked_[3] = y2;
  update_clip_box();
}

void Canvas::clear_clip() {
  clipping_ = false;
  update_clip_box();
}

// Stores the ink twice: as ready bytes in the target's layout for plain writes, and as separate
// channels, which blend() needs for mixing. The layout follows format_, so call this after the
// target is set.
void Canvas::set_ink(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  red_ = red, green_ = green, blue_ = blue, alpha_ = alpha;
  switch (format_) {
    case PixelFormat::kRasterIndex:
    case PixelFormat::kScreen8: ink_[0] = index; break;
    case PixelFormat::kRasterRgba: ink_[0] = red, ink_[1] = green, ink_[2] = blue, ink_[3] = alpha; break;
    // 32-bit screen pixels lie in memory as blue, green, red and a fourth byte kept at 0.
    case PixelFormat::kScreen32: ink_[0] = blue, ink_[1] = green, ink_[2] = red, ink_[3] = 0; break;
    case PixelFormat::kScreen16: {
      const std::uint16_t w = pf::pack_565(pf::rgb(red, green, blue));
      std::memcpy(ink_, &w, 2);
      break;
    }
  }
}

// ---------------------------------------------------------- pixels and spans

void Canvas::span(int y, int xa, int xb) {
  // Both ends are included and may come in either order. Callers with a possibly empty range must
  // test it first, because reversed ends are swapped rather than taken as empty.
  if (!row_in(y)) return;
  if (xa > xb) std::swap(xa, xb);
  xa = std::max(xa, cx1_);
  xb = std::min(xb, cx2_);
  if (xa > xb) return;
  std::uint8_t* p = at(xa, y);
  const auto n = static_cast<std::size_t>(xb - xa + 1);
  if (bytes_ == 1) {
    std::memset(p, ink_[0], n);
  } else if (bytes_ == 4) {
    for (std::size_t i = 0; i < n; ++i, p += 4) std::memcpy(p, ink_, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i, p += 2) std::memcpy(p, ink_, 2);
  }
}

// Mixes the ink into one pixel with weight w from 0 to 1; formats other than 4 bytes a pixel are
// left untouched. The added 0.5 rounds: old 100, ink 200 and w 0.25 give 125.5, stored as 125.
void Canvas::blend(int x, int y, double w) {
  if (bytes_ != 4 || !inside(x, y)) return;
  std::uint8_t* p = at(x, y);
  auto mix = [w](int old, int cur) { return static_cast<std::uint8_t>(old + (cur - old) * w + 0.5); };
  const bool rgba = format_ == PixelFormat::kRasterRgba;
  // Green is byte 1 in both 4-byte layouts; red and blue trade places between them.
  const int r = rgba ? 0 : 2, b = rgba ? 2 : 0;
  p[r] = mix(p[r], red_);
  p[1] = mix(p[1], green_);
  p[b] = mix(p[b], blue_);
  // The fourth byte is replaced, not mixed: 0 on screen bitmaps, the ink's alpha on RGBA rasters.
  p[3] = ink_[3];
}

// ------------------------------------------------------------ screen colours

// The value stored in the target: a palette byte on 8-bit bitmaps, else an
// RGB colour.
std::uint32_t Canvas::resolve(std::uint32_t colour) const {
  const bool indexed = format_ == PixelFormat::kScreen8;
  if (pf::is_palette_index(colour)) {
    const int i = static_cast<int>(colour & 0xFF);
    if (indexed) return static_cast<std::uint32_t>(i);
    // An index past the loaded palette gives black instead of reading a stale entry.
    return i < palette_count_ ? palette_[i] & 0xFFFFFF : 0;
  }
  colour &= 0xFFFFFF;
  if (indexed && bitmap_) return static_cast<std::uint32_t>(pf::nearest_palette_entry(bitmap_->palette, 256, colour));
  return colour;
}

// One value serves both meanings: the low byte is the index on 8-bit targets and red elsewhere.
// For example 0x00FF8010 gives red 0x10, green 0x80 and blue 0xFF, and set_ink() picks what the
// format needs.
void Canvas::use_screen_ink(std::uint32_t v) {
  set_ink(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), 0);
}

void Canvas::set_pixel(int x, int y, std::uint32_t colour) {
  if (!pixels_) return;
  use_screen_ink(resolve(colour));
  put(x, y);
}

std::uint32_t Canvas::get_pixel(int x, int y) const { return bitmap_ ? bitmap_->get_pixel(x, y) : 0; }

// The right and bottom edges are excluded. Like the other screen drawing calls, this leaves its
// colour behind as the current ink.
void Canvas::fill_rect(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  if (!pixels_) return;
  use_screen_ink(resolve(colour));
  const int top = std::max(y1, 0), bottom = std::min(y2, height_);
  // An empty width must stop here: with x1 = x2 = 5 the call would be span(y, 5, 4), whose ends
  // get swapped and would paint two pixels.
  if (x1 > x2 - 1) return;
  for (int y = top; y < bottom; ++y) span(y, x1, x2 - 1);
}

// ------------------------------------------------------------- screen lines

// The integer line algorithm: the error starts at minus half the longer
// difference, the shorter coordinate steps when it turns positive. Only the
// steps whose longer coordinate lies on the target are walked: after i steps
// the shorter coordinate has moved k = ceil((e0 + i * short) / long) times
// (at least 0), so the walk can start at the first visible step.
void Canvas::thin_line(int x0, int y0, int x1, int y1, bool last) {
  // Differences are taken in 64 bits, since two int coordinates can lie further apart than an int
  // holds.
  const long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = std::llabs(static_cast<long long>(y1) - y0);
  const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  const bool steep = dx <= dy;
  const long long major = steep ? dy : dx, minor = steep ? dx : dy;
  // Without the last pixel a line of length 0 has -1 steps and draws nothing; with it, a single
  // point is drawn.
  const long long steps = major - (last ? 0 : 1);
  if (steps < 0) return;
  const long long e0 = -(major / 2);
  // Steps i at which the major coordinate lies inside the target.
  const long long m0 = steep ? y0 : x0;
  const int ms = steep ? sy : sx;
  const long long extent = steep ? height_ : width_;
  long long lo = 0, hi = steps;
  // Solves 0 <= m0 + ms * i <= extent - 1 for i, separately for each direction of travel. A line
  // starting far off the target thus costs no steps before its first visible one.
  if (ms > 0) {
    lo = std::max(lo, -m0);
    hi = std::min(hi, extent - 1 - m0);
  } else {
    lo = std::max(lo, m0 - (extent - 1));
    hi = std::min(hi, m0);
  }
  if (lo > hi) return;
  // Counts the minor steps taken by step i. For (0,0) to (10,3), e0 is -5; at i = 2, t = -5 + 6 =
  // 1, which rounds up to k = 1, just where the stepwise walk first turns positive.
  auto moved = [&](long long i) {
    if (major == 0) return 0LL;
    const long long t = e0 + i * minor;
    return t <= 0 ? 0LL : (t + major - 1) / major;
  };
  long long k = moved(lo);
  // Restores the error the walk would have had on reaching step lo, so a clipped line hits the
  // same pixels as the whole one. In the example above, -5 + 6 - 10 = -9.
  long long err = e0 + lo * minor - k * major;
  long long a = m0 + ms * lo;
  long long b = (steep ? x0 : y0) + static_cast<long long>(steep ? sx : sy) * k;
  const int bs = steep ? sx : sy;
  const long long minor_extent = steep ? width_ : height_;
  for (long long i = lo;; ++i) {
    // The minor coordinate was not limited beforehand, so it is tested per pixel; this also keeps
    // the casts to int in range.
    if (b >= 0 && b < minor_extent) put(static_cast<int>(steep ? b : a), static_cast<int>(steep ? a : b));
    if (i == hi) break;
    a += ms;
    err += minor;
    // One correction is enough: the error was at most 0 and grew by minor, which never exceeds
    // major.
    if (err > 0) {
      err -= major;
      b += bs;
    }
  }
}

void Canvas::invert_line(int x0, int y0, int x1, int y1) {
  if (!pixels_) return;
  // The flag is a member and would affect later drawing, so it is raised only around this walk.
  // The end pixel is left out, so lines chained end to start touch their shared pixel once.
  inverting_ = true;
  thin_line(x0, y0, x1, y1, false);
  inverting_ = false;
}

void Canvas::coverage_mask(int x, int y, const std::uint8_t* mask, int w, int h, int pitch, std::uint32_t colour) {
  if (!pixels_ || !mask) return;
  use_screen_ink(resolve(colour));
  for (int j = 0; j < h; ++j) {
    const int py = y + j;
    if (!row_in(py)) continue;
    const std::uint8_t* m = mask + static_cast<std::ptrdiff_t>(j) * pitch;
    for (int i = 0; i < w; ++i) {
      const int cover = m[i];
      if (cover == 0 || !column_in(x + i)) continue;
      // Full cover needs no mixing, and formats that cannot blend fall back to a threshold: cover
      // 127 is dropped and 128 drawn. On 4-byte pixels 128 blends with weight 128/255, about 0.5.
      if (cover == 255 || bytes_ != 4) {
        if (cover >= 128) store(x + i, py);
      } else {
        blend(x + i, py, cover / 255.0);
      }
    }
  }
}

// Draws with the ink as it stands, so the caller sets it first. A pixel belongs to the disc when
// its centre lies in [cx - h, cx + h): with cx 10.5 and r 2.5 the middle row covers 8 to 12, five
// pixels.
void Canvas::screen_disc(float cx, float cy, float r) {
  const int top = static_cast<int>(std::floor(cy - r)), bottom = static_cast<int>(std::ceil(cy + r));
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    const float h2 = r * r - dy * dy;
    if (h2 < 0) continue;
    const float h = std::sqrt(h2);
    const int a = static_cast<int>(std::ceil(cx - h - 0.5f));
    const int b = static_cast<int>(std::ceil(cx + h - 0.5f)) - 1;
    if (a <= b) span(y, a, b);
  }
}

void Canvas::polyline(const CanvasPoint* pts, int n) {
  if (!pixels_ || n < 1) return;
  const std::uint32_t v = resolve(pen_.colour);
  use_screen_ink(v);
  // Thin segments leave out their end pixel, which the next segment draws as its start. A closed
  // ring is therefore complete, while an open line lacks its last point.
  if (!pen_.geometric || pen_.width <= 1) {
    for (int i = 0; i + 1 < n; ++i) thin_line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, false);
    return;
  }
  const float hw = static_cast<float>(pen_.width) / 2.0f;
  // Returns false for a segment of length 0, which has no direction; such a segment gets neither a
  // body nor a join.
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
    if (!unit(x1 - x0, y1 - y0, &ux, &uy)) continue;
    float ax = x0, ay = y0, bx = x1, by = y1;
    // Only the outer ends of the whole line are lengthened, by half the pen width; inner ends are
    // left to the joins.
    if (pen_.cap == kLineCapSquare) {
      if (i == 0) ax -= ux * hw, ay -= uy * hw;
      if (i + 2 == n) bx += ux * hw, by += uy * hw;
    }
    // The normal scaled to half the width gives the corners of the body. A width 4 line along y =
    // 10 has edges at 8.5 and 12.5, and fill_polygon_f() then covers rows 8 to 11.
    const float nx = -uy * hw, ny = ux * hw;
    const float qx[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
    const float qy[4] = {ay + ny, by + ny, by - ny, ay - ny};
    fill_polygon_f(qx, qy, 4, pen_.colour);
    // Join with the next segment.
    if (i + 2 < n) {
      float vx, vy;
      const float x2 = fx(pts[i + 2].x), y2 = fx(pts[i + 2].y);
      if (!unit(x2 - x1, y2 - y1, &vx, &vy)) continue;
      const float mx = -vy * hw, my = vx * hw;
      if (pen_.join == kLineJoinRound) {
        use_screen_ink(v);
        screen_disc(x1, y1, hw);
      } else {
        // Both sides get a triangle between the two segments' edges, so the turning direction need
        // not be worked out; the one on the inner side falls mostly on pixels already covered.
        for (int side = -1; side <= 1; side += 2) {
          const float s = static_cast<float>(side);
          const float tx[3] = {x1, x1 + s * nx, x1 + s * mx};
          const float ty[3] = {y1, y1 + s * ny, y1 + s * my};
          fill_polygon_f(tx, ty, 3, pen_.colour);
          if (pen_.join == kLineJoinMiter) {
            // The mitre point where the two outer edges meet, within a
            // length limit of ten half widths.
            const float cosang = ux * vx + uy * vy;
            // Close to 0 when the line doubles back on itself, where the mitre point runs off to
            // infinity and the division below would fail. The mitre length is hw * sqrt(2 /
            // denom), so 0.02 matches the ten half widths tested further down.
            const float denom = 1.0f + cosang;
            if (denom > 0.02f) {
              const float bxm = nx + mx, bym = ny + my;
              // Scales the sum of both normals out to the mitre point. For a right angle with hw =
              // 2, the normals (0,2) and (-2,0) sum to (-2,2); the scale is 2 / 8 * 4 = 1, so the
              // offset is (-2,2) itself.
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
  use_screen_ink(v);
  if (pen_.cap == kLineCapRound) {
    screen_disc(fx(pts[0].x), fx(pts[0].y), hw);
    screen_disc(fx(pts[n - 1].x), fx(pts[n - 1].y), hw);
  }
  // A lone point or a segment of length 0 got no body above. Round caps have already drawn it as a
  // disc, square caps draw a square here, and other caps leave it blank.
  if (n == 1 || (n == 2 && pts[0].x == pts[1].x && pts[0].y == pts[1].y)) {
    if (pen_.cap == kLineCapRound) return;
    if (pen_.cap == kLineCapSquare) {
      // Width 5 at x = 10 gives h = 2 and fill_rect() from 8 to 13, which is pixels 8 to 12.
      const int h = pen_.width / 2;
      fill_rect(pts[0].x - h, pts[0].y - h, pts[0].x - h + pen_.width, pts[0].y - h + pen_.width, pen_.colour);
    }
  }
}

// ----------------------------------------------------------- screen fills

void Canvas::fill_polygon_f(const float* x, const float* y, int n, std::uint32_t colour) {
  // Fills by the even-odd rule: each row collects the edges crossing its centre line, sorts them
  // and paints between pairs.
  if (!pixels_ || n < 3) return;
  use_screen_ink(resolve(colour));
  float ymin = y[0], ymax = y[0];
  for (int i = 1; i < n; ++i) ymin = std::min(ymin, y[i]), ymax = std::max(ymax, y[i]);
  if (!(ymin == ymin) || !(ymax == ymax)) return;  // NaN
  const float limit = static_cast<float>(height_);
  // Limits are applied while still in float, because converting a float outside the int range is
  // undefined. Top is included and bottom is not: ymin 8.5 and ymax 12.5 give 8 and 12.
  int top = static_cast<int>(std::clamp(std::ceil(ymin - 0.5f), 0.0f, limit));
  int bottom = static_cast<int>(std::min(std::ceil(ymax - 0.5f), limit));
  top = std::max(top, cy1_), bottom = std::min(bottom, cy2_ + 1);
  std::vector<float> xs;
  xs.reserve(16);
  for (int row = top; row < bottom; ++row) {
    const float yc = static_cast<float>(row) + 0.5f;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 == n ? 0 : i + 1;
      const float ya = y[i], yb = y[j];
      // An edge owns its smaller y but not its larger one, so a vertex passed by two edges counts
      // once and the crossings stay paired. Horizontal edges match neither case, which keeps the
      // divisor from being 0.
      if ((ya <= yc && yc < yb) || (yb <= yc && yc < ya))
        xs.push_back(x[i] + (x[j] - x[i]) * (yc - ya) / (yb - ya));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Cutting to just outside the target keeps the conversions to int in range without changing
      // visible pixels.
      const float a = std::max(xs[k], -1.0f), b = std::min(xs[k + 1], static_cast<float>(width_) + 1);
      if (!(a < b)) continue;
      // Pixels whose centre lies in [a, b) are taken, so shapes sharing an edge do not both paint
      // it: 2.0 to 5.0 gives pixels 2, 3 and 4.
      const int xa = static_cast<int>(std::ceil(a - 0.5f)), xb = static_cast<int>(std::ceil(b - 0.5f)) - 1;
      if (xa <= xb) span(row, xa, xb);
    }
  }
}

namespace {

// Rounds halves upward (2.5 to 3, -2.5 to -2). The negated comparison also catches NaN, which
// becomes 0, and the bounds keep the cast within int.
int round_half(float v) {
  if (!(v > -1.0e9f)) return v != v ? 0 : -1000000000;
  if (v > 1.0e9f) return 1000000000;
  return static_cast<int>(std::floor(v + 0.5f));
}

}  // namespace

// Unlike fill_polygon_f(), this samples at whole row numbers and paints both rounded ends of a
// pair. The box bx1..by2 includes its edges and applies besides the clip window. Returns 1 if a
// row had more than 99 crossings, else 0.
int Canvas::fill_polygon_rows(const float* x, const float* y, int n, std::uint32_t colour, int bx1, int by1, int bx2,
                              int by2) {
  if (!pixels_ || n < 2) return 0;
  use_screen_ink(resolve(colour));
  float ymin = y[0], ymax = y[0];
  for (int i = 1; i < n; ++i) ymin = std::min(ymin, y[i]), ymax = std::max(ymax, y[i]);
  int r0 = round_half(ymin), r1 = round_half(ymax);
  if (r1 < by1 || r0 > by2) return 0;
  r0 = std::max({r0, by1, 0});
  r1 = std::min({r1, by2, height_ - 1});
  int error = 0;
  int cross[99];
  for (int row = r0; row <= r1; ++row) {
    const float fr = static_cast<float>(row);
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 == n ? 0 : i + 1;
      // Here an edge owns its larger y instead: one from 2 to 5 crosses rows 3, 4 and 5.
      if (!((y[i] < fr && fr <= y[j]) || (y[j] < fr && fr <= y[i]))) continue;
      // A nearly flat edge takes its start x, avoiding a division by a tiny difference.
      const float xi = std::fabs(y[i] - y[j]) < 0.01f ? x[i] : x[i] + (x[j] - x[i]) * (fr - y[i]) / (y[j] - y[i]);
      if (m == 99) {
        // Crossings past the 99th are dropped and reported; the row is still filled from those
        // kept.
        error = 1;
        continue;
      }
      cross[m++] = round_half(xi);
    }
    std::sort(cross, cross + m);
    for (int k = 0; k + 1 < m; k += 2) {
      int a = cross[k], b = cross[k + 1];
      // Pairs are sorted, so nothing further right can reach the box; a pair left of it is merely
      // skipped, as later ones may.
      if (a > bx2) break;
      if (b < bx1) continue;
      a = std::max(a, bx1);
      b = std::min(b, bx2);
      if (a <= b) span(row, a, b);
    }
  }
  return error;
}

void Canvas::polygon(const CanvasPoint* pts, int n, std::uint32_t brush, bool outline) {
  if (!pixels_ || n < 1) return;
  if (n >= 3) {
    std::vector<float> fx(static_cast<std::size_t>(n)), fy(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Vertices move to pixel centres, as in polyline(). A square from 2 to 5 then fills pixels 2
      // to 4, and the right and bottom edges are left to the outline.
      fx[i] = static_cast<float>(pts[i].x) + 0.5f;
      fy[i] = static_cast<float>(pts[i].y) + 0.5f;
    }
    fill_polygon_f(fx.data(), fy.data(), n, brush);
  }
  if (outline) {
    std::vector<CanvasPoint> ring(pts, pts + n);
    ring.push_back(pts[0]);
    polyline(ring.data(), static_cast<int>(ring.size()));
  }
}

void Canvas::ellipse(int x1, int y1, int x2, int y2, std::uint32_t brush, bool fill, bool outline) {
  if (!pixels_ || x2 <= x1 || y2 <= y1) return;
  // x2 and y2 are excluded, so the centre lies between x1 and x2 - 1: a box from 8 to 13 has
  // centre 10 and radius 2, covering 8 to 12.
  const float cx = (static_cast<float>(x1) + static_cast<float>(x2 - 1)) / 2.0f;
  const float cy = (static_cast<float>(y1) + static_cast<float>(y2 - 1)) / 2.0f;
  const float rx = static_cast<float>(x2 - 1 - x1) / 2.0f, ry = static_cast<float>(y2 - 1 - y1) / 2.0f;
  if (fill) {
    use_screen_ink(resolve(brush));
    for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y) {
      const float t = ry > 0 ? (static_cast<float>(y) - cy) / ry : 0.0f;
      // Rounding can push t * t slightly over 1; the test keeps the square root from a negative
      // number.
      const float h = t * t <= 1.0f ? rx * std::sqrt(1.0f - t * t) : 0.0f;
      span(y, static_cast<int>(std::lround(cx - h)), static_cast<int>(std::lround(cx + h)));
    }
  }
  if (outline) {
    // The vertex count grows with the size, so small shapes stay cheap: both radii 2 give 24
    // steps. The extra point at i = steps comes back to the start and closes the ring.
    const int steps = std::clamp(static_cast<int>(4 * (rx + ry)) + 8, 8, 4096);
    std::vector<CanvasPoint> ring(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
      const double a = 2.0 * 3.14159265358979 * i / steps;
      ring[i] = {static_cast<int>(std::lround(cx + rx * std::cos(a))),
                 static_cast<int>(std::lround(cy + ry * std::sin(a)))};
    }
    polyline(ring.data(), steps + 1);
  }
}

// Draws the half of the ellipse with the smaller y values, down to and including the centre row.
// The outline is drawn whether or not the half is filled.
void Canvas::chord_upper(int x1, int y1, int x2, int y2, std::uint32_t brush, bool fill) {
  if (!pixels_ || x2 <= x1 || y2 <= y1) return;
  const float cx = (static_cast<float>(x1) + static_cast<float>(x2 - 1)) / 2.0f;
  const float cy = (static_cast<float>(y1) + static_cast<float>(y2 - 1)) / 2.0f;
  const float rx = static_cast<float>(x2 - 1 - x1) / 2.0f, ry = static_cast<float>(y2 - 1 - y1) / 2.0f;
  const int cyi = static_cast<int>(std::lround(cy));
  if (fill) {
    use_screen_ink(resolve(brush));
    for (int y = std::max(y1, 0); y <= std::min(cyi, height_ - 1); ++y) {
      const float t = ry > 0 ? (static_cast<float>(y) - cy) / ry : 0.0f;
      const float h = t * t <= 1.0f ? rx * std::sqrt(1.0f - t * t) : 0.0f;
      span(y, static_cast<int>(std::lround(cx - h)), static_cast<int>(std::lround(cx + h)));
    }
  }
  const int steps = std::clamp(static_cast<int>(2 * (rx + ry)) + 4, 4, 2048);
  std::vector<CanvasPoint> arc(static_cast<std::size_t>(steps) + 2);
  // Runs from the right end over the top to the left end; the sine is subtracted because y grows
  // downward. Repeating the first point afterwards adds the straight base.
  for (int i = 0; i <= steps; ++i) {
    const double a = 3.14159265358979 * i / steps;
    arc[i] = {static_cast<int>(std::lround(cx + rx * std::cos(a))),
              static_cast<int>(std::lround(cy - ry * std::sin(a)))};
  }
  arc[steps + 1] = arc[0];
  polyline(arc.data(), steps + 2);
}

// ---------------------------------------------------------- screen symbols

void Canvas::screen_symbol(int symbol, int x, int y, int size, std::uint32_t brush, bool circles) {
  if (!pixels_ || symbol < 0 || symbol > 23) return;
  // A radius of at least 1 keeps sizes 0 and 1 visible. Size 10 gives r = 5 and d = 2, where d
  // places the octagon's corners.
  const int r = std::max(size / 2, 1);
  const int d = r / 2;
  enum Part { kSquare, kOctagon, kTriangle, kInverted, kDiamond, kPlus, kCross, kCircle };
  auto shape = [&](Part part, bool filled) {
    std::vector<CanvasPoint> p;
    switch (part) {
      case kSquare: p = {{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}}; break;
      case kOctagon:
        p = {{x - d, y - r}, {x + d, y - r}, {x + r, y - d}, {x + r, y + d},
             {x + d, y + r}, {x - d, y + r}, {x - r, y + d}, {x - r, y - d}};
        break;
      case kTriangle: p = {{x, y - r}, {x + r, y + r}, {x - r, y + r}}; break;
      case kInverted: p = {{x, y + r}, {x - r, y - r}, {x + r, y - r}}; break;
      case kDiamond: p = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}}; break;
      // Plus and cross are open strokes and ignore the fill flag. They must return here, since the
      // code after the switch reads p[0] and p is empty for them.
      case kPlus: {
        const CanvasPoint h[2] = {{x - r, y}, {x + r, y}}, v[2] = {{x, y - r}, {x, y + r}};
        polyline(h, 2);
        polyline(v, 2);
        return;
      }
      case kCross: {
        const CanvasPoint a[2] = {{x - r, y - r}, {x + r, y + r}}, b[2] = {{x - r, y + r}, {x + r, y - r}};
        polyline(a, 2);
        polyline(b, 2);
        return;
      }
      case kCircle:
        // Without the circles flag nothing is drawn for the round symbols. The added 1 makes up
        // for the excluded right and bottom edges, so the shape reaches x + r.
        if (circles) ellipse(x - r, y - r, x + r + 1, y + r + 1, brush, filled);
        return;
    }
    std::vector<CanvasPoint> ring = p;
    ring.push_back(p[0]);
    polyline(ring.data(), static_cast<int>(ring.size()));
    // The fill comes after the outline here, so for a thin-lined square the brush covers the left
    // and top edge pixels.
    if (filled) polygon(p.data(), static_cast<int>(p.size()), brush, false);
  };
  switch (symbol) {
    case 0: shape(kSquare, false); break;
    case 1: shape(kOctagon, false); break;
    case 2: shape(kTriangle, false); break;
    case 3: shape(kPlus, false); break;
    case 4: shape(kCross, false); break;
    case 5: shape(kDiamond, false); break;
    case 6: shape(kInverted, false); break;
    // Compound symbols are simple shapes drawn over each other at the same centre and radius.
    case 7: shape(kSquare, false), shape(kCross, false); break;
    case 8: shape(kPlus, false), shape(kCross, false); break;
    case 9: shape(kDiamond, false), shape(kPlus, false); break;
    case 10: shape(kOctagon, false), shape(kPlus, false); break;
    case 11: shape(kTriangle, false), shape(kInverted, false); break;
    case 12: shape(kSquare, false), shape(kPlus, false); break;
    case 13: shape(kOctagon, false), shape(kCross, false); break;
    case 14: shape(kSquare, false), shape(kTriangle, false); break;
    case 15: shape(kCircle, false); break;
    case 16: shape(kSquare, true); break;
    case 17: shape(kOctagon, true); break;
    case 18: shape(kTriangle, true); break;
    case 19: shape(kDiamond, true); break;
    case 20: shape(kInverted, true); break;
    case 21: shape(kCircle, true); break;
    case 22:
    case 23:
      // Both symbols are the same upper half; 23 adds the fill.
      if (circles) chord_upper(x - r, y - r, x + r + 1, y + r + 1, brush, symbol == 23);
      break;
  }
}

}  // namespace vk

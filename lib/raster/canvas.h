// canvas.h: the one software canvas that draws every pixel of the library:
// the memory raster, the screen windows' backing bitmaps and the software
// OpenGL path all draw through it.
//
// A canvas writes into one pixel block in one of five formats: the raster's
// index bytes or red-green-blue-alpha quadruples, or a screen bitmap of 32
// (blue green red 0), 16 (5-6-5) or 8 bits (palette index). Every write is
// cut to the block and to the clip window.
//
// What it draws follows one of two sets of rules, chosen with the target:
//
//  - the screen's (a platform bitmap): positions are pixel corners and a
//    fill covers the pixels whose centres lie inside; a one-pixel line ends
//    before its last point, which the caller draws; the geometric pen is a
//    band of the pen's width with flat, round or square caps and mitre,
//    round or bevel joins; colours are given with each call as 0x00BBGGRR or
//    a palette index 0x01000000 + i;
//
//  - the raster's (a raster block): a fill takes the crossings of each row
//    through the pixels' corners; lines include both end points and widen
//    to two and three pixels by extra rows or columns, from four pixels as
//    bands with caps and joins; circles, symbols, flat triangles and
//    smoothed lines (alpha blending over what is there); everything in the
//    current ink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/window.h"

namespace vk {

enum class PixelFormat : std::uint8_t {
  kRasterIndex,  // one colour-index byte a pixel
  kRasterRgba,   // red, green, blue, alpha
  kScreen32,     // blue, green, red, 0
  kScreen16,     // 5-6-5, red in the high bits
  kScreen8,      // an index of the bitmap's palette
};

enum class CanvasRules : std::uint8_t { kScreen, kRaster };

// Line caps and joins, with the codes of the pen settings.
enum LineCap : int { kLineCapFlat = 0, kLineCapRound = 1, kLineCapSquare = 2 };
enum LineJoin : int { kLineJoinMiter = 0, kLineJoinRound = 1, kLineJoinBevel = 2 };

struct CanvasPen {
  std::uint32_t colour = 0xFFFFFF;  // screen rules: the pen's colour value
  int width = 1;                    // 1: one pixel
  bool geometric = false;           // screen rules: width, caps and joins apply
  int cap = kLineCapSquare;
  int join = kLineJoinBevel;
  bool smooth = false;              // raster rules: one-pixel lines smoothed (RGBA)
};

struct CanvasPoint {
  int x, y;
};

// The indices of three keys in ascending order (first, middle, last), ties
// resolved as the shaded triangles need them.
void qqsort3f(const float key[3], int* first, int* middle, int* last);
// Pure white becomes pure black and pure black pure white; other colours
// stay.
void qqbwswap(int rgb[3]);
// The colour value at a pixel of the quadrilateral with corners (cols[i],
// rows[i]) and values[i], interpolated bilinearly, or -1 when the pixel lies
// outside it (or the figure is degenerate).
int qqbilin(double col, double row, const int cols[4], const int rows[4], const int values[4]);

class Canvas {
 public:
  Canvas() = default;
  // A screen bitmap (screen rules); null: nothing to draw on.
  explicit Canvas(platform::Bitmap* target) { set_bitmap(target); }

  // ------------------------------------------------------------- targets
  void set_bitmap(platform::Bitmap* target);
  // A raster block of width x height pixels (raster rules).
  void set_raster(std::uint8_t* pixels, int width, int height, std::size_t row_bytes, bool rgba);
  bool has_target() const { return pixels_ != nullptr; }
  CanvasRules rules() const { return rules_; }
  PixelFormat format() const { return format_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // ------------------------------------------------------------ the state
  void set_pen(const CanvasPen& pen) { pen_ = pen; }
  const CanvasPen& pen() const { return pen_; }
  // Logical palette that palette-index colours take on 16- and 32-bit
  // bitmaps.
  void set_palette(const std::uint32_t* entries, int count);
  // The clip window, inclusive and cut to the target; x1 > x2: nothing.
  void set_clip(int x1, int y1, int x2, int y2);
  void clear_clip();
  bool clipping() const { return clipping_; }
  // The ink of the raster rules: an index and the colour it stands for.
  void set_ink(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

  // ------------------------------------------------- pixels in the ink
  // Pixel and inclusive span (xa, xb in any order), cut to the clip window.
  void put(int x, int y) {
    if (!inside(x, y)) return;
    if (inverting_) {
      invert(x, y);
    } else {
      store(x, y);
    }
  }
  void span(int y, int xa, int xb);
  // Mixes the ink into the pixel with weight w (0..1); the alpha byte takes
  // the ink's. 32-bit formats only.
  void blend(int x, int y, double w);
  // Unclipped pixel: x, y must lie on the target.
  void store(int x, int y) {
    std::uint8_t* p = at(x, y);
    if (bytes_ == 1) {
      *p = ink_[0];
    } else {
      std::memcpy(p, ink_, static_cast<std::size_t>(bytes_));
    }
  }

  // ------------------------------------------------------ screen rules
  void set_pixel(int x, int y, std::uint32_t colour);
  std::uint32_t get_pixel(int x, int y) const;
  // Rectangle x1 <= x < x2, y1 <= y < y2.
  void fill_rect(int x1, int y1, int x2, int y2, std::uint32_t colour);
  // Lines through the points with the pen; the last pixel is not drawn for
  // one-pixel pens (as a pixel of the next segment's start would double).
  void polyline(const CanvasPoint* points, int count);
  // Interior filled (even-odd) with the brush colour, outline with the pen.
  void polygon(const CanvasPoint* points, int count, std::uint32_t brush, bool outline = true);
  // Ellipse in the box x1 <= x < x2, y1 <= y < y2.
  void ellipse(int x1, int y1, int x2, int y2, std::uint32_t brush, bool fill, bool outline = true);
  // Upper half of an ellipse with its diameter line.
  void chord_upper(int x1, int y1, int x2, int y2, std::uint32_t brush, bool fill);
  // Fills the pixels whose centres lie inside a polygon of float vertices
  // (even-odd).
  void fill_polygon_f(const float* x, const float* y, int count, std::uint32_t colour);
  // The software OpenGL fill: crossings of the integer rows, rounded, at
  // most 99 a row (1 when some were dropped, else 0), spans cut to the
  // inclusive box.
  int fill_polygon_rows(const float* x, const float* y, int count, std::uint32_t colour, int box_x1, int box_y1,
                        int box_x2, int box_y2);
  // A one-pixel line without its last point whose pixels are inverted (all
  // bits of the pixel flipped), so that drawing it twice restores them.
  void invert_line(int x0, int y0, int x1, int y1);
  // Mixes a colour into the pixels under a coverage mask (0 none .. 255
  // full; w by h values, rows pitch bytes apart) placed with its top left
  // at x, y: 32-bit bitmaps blend, the others take the colour where the
  // coverage is at least half.
  void coverage_mask(int x, int y, const std::uint8_t* mask, int w, int h, int pitch, std::uint32_t colour);
  // Marker symbols 0-23 with the pen, filled ones in the brush colour;
  // without circles, symbols 15 and 21-23 draw nothing.
  void screen_symbol(int symbol, int x, int y, int size, std::uint32_t brush, bool circles);

  // ------------------------------------------------------ raster rules
  // Polyline in the ink with the pen's width, caps, joins and smoothing.
  void raster_polyline(const int* x, const int* y, int count);
  // Polygon fill over double corners; false when crossings had to be
  // dropped for want of memory.
  bool raster_fill(const double* x, const double* y, int count);
  // Filled circle (the upper half only when asked).
  void raster_disc(int cx, int cy, int radius, bool upper_only);
  // Flat triangle of integer corners.
  void raster_triangle(const int x[3], const int y[3]);
  // Symbols 0-23 of the given size at x, y.
  void raster_symbol(int symbol, int x, int y, int size);

  // ------------------------------------ depth, shading and colour values
  // The z-buffer route of 3-D output and the colour-value figures. These
  // follow one set of rules on every target (positions are pixel centres,
  // a position's pixel is trunc(v + 0.5)); only the pixel written depends
  // on the format. Row and column ranges are cut to the clip window before
  // any loop runs, so a figure of any size costs at most the target.
  //
  // The depth buffer: one float a pixel, index y * width + x, width and
  // height at least the target's; null: no depth test and nothing stored.
  void set_depth(float* depth, int width, int height);
  bool depth_on() const { return depth_ != nullptr; }
  // Blending of shaded spans with opacity alpha (32-bit formats only); the
  // alpha is also the fourth byte of every RGBA raster pixel they write.
  void set_blending(bool on, std::uint8_t alpha);
  // Pure white and pure black exchanged in shaded pixels.
  void set_white_black_swap(bool on) { swap_white_black_ = on; }
  // The colour table that colour values index (256 entries each) and the
  // byte that stands for a colour on index formats (raster index, 8-bit
  // screen); without a finder index formats take the canvas's own choice.
  using NearestIndex = int (*)(const void* data, int red, int green, int blue);
  void set_colour_table(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                        NearestIndex nearest, const void* data);

  // Depth-tested line between two pixel positions in one colour: a pixel is
  // drawn where the stored depth d >= z - bias.
  void depth_line(const float x[2], const float y[2], const float z[2], int red, int green, int blue, float bias);
  // Smooth-shaded, depth-tested triangle; vertex colours as fractions 0..1.
  void shaded_triangle(const float x[3], const float y[3], const float z[3], const float r[3], const float g[3],
                       const float b[3]);
  // One span of a shaded triangle: columns trunc(xl + 0.5) .. trunc(xr + 0.5)
  // of row y, colours 0..255 at the ends, depths zl and zr.
  void shaded_span(double xl, double xr, int y, const double left[3], const double right[3], double zl, double zr);
  // Triangle of integer pixels whose colour values (table indices) are
  // interpolated linearly.
  void value_triangle(const int col[3], const int row[3], const int value[3]);
  void value_span(int xl, int xr, int y, double vl, double vr);
  // Half 1 (corners 0, 1, 2) or 2 (corners 0, 3, 2) of a quadrilateral
  // whose colour values are interpolated bilinearly over the whole figure.
  void bilinear_half(const int col[4], const int row[4], const int value[4], int half);
  void bilinear_span(int xl, int xr, int y, const int col[4], const int row[4], const int value[4]);
  // Merges a red-green-blue-alpha layer of the target's size into the
  // target: each pixel whose alpha a is not 0 mixes in with weight
  // (a + 1) / 256 (a = 255 copies), or is copied where the target shows the
  // background grey (g, g, g) and copy_on_background is set; the layer's
  // alpha bytes go back to 0, an RGBA raster takes them. Only the bounding
  // box of the marked pixels is visited.
  void merge_layer(std::uint8_t* layer, std::size_t layer_row_bytes, int width, int height, bool copy_on_background,
                   int background);

 private:
  std::uint8_t* at(int x, int y) const {
    return pixels_ + static_cast<std::size_t>(y) * row_bytes_ + static_cast<std::size_t>(x) * bytes_;
  }
  bool inside(int x, int y) const { return x >= cx1_ && x <= cx2_ && y >= cy1_ && y <= cy2_; }
  void invert(int x, int y) {
    std::uint8_t* p = at(x, y);
    for (int k = 0; k < (bytes_ == 4 ? 3 : bytes_); ++k) p[k] = static_cast<std::uint8_t>(~p[k]);
  }
  bool row_in(int y) const { return y >= cy1_ && y <= cy2_; }
  bool column_in(int x) const { return x >= cx1_ && x <= cx2_; }
  void update_clip_box();
  // Screen colours: the value stored (a palette byte on 8-bit bitmaps, else
  // 0x00BBGGRR), and the ink that holds it.
  std::uint32_t resolve(std::uint32_t colour) const;
  void use_screen_ink(std::uint32_t resolved);

  // Screen-rule pieces.
  void thin_line(int x0, int y0, int x1, int y1, bool last);
  void screen_disc(float cx, float cy, float r);

  // Raster-rule pieces (canvas_raster.cpp).
  bool reachable(int& x0, int& y0, int& x1, int& y1) const;
  int line_width() const;
  void wide_row(int y, int xa, int xb, int width);
  // Inclusive column (ya, yb in any order), cut to the clip window.
  void column(int x, int ya, int yb) {
    if (!column_in(x)) return;
    if (ya > yb) std::swap(ya, yb);
    const int from = ya > cy1_ ? ya : cy1_, to = yb < cy2_ ? yb : cy2_;
    if (from > to) return;
    std::uint8_t* p = at(x, from);
    if (bytes_ == 1) {
      for (int y = from; y <= to; ++y, p += row_bytes_) *p = ink_[0];
    } else {
      for (int y = from; y <= to; ++y, p += row_bytes_) std::memcpy(p, ink_, static_cast<std::size_t>(bytes_));
    }
  }
  void wide_column(int x, int ya, int yb, int width);
  template <int Bytes>
  void fast_segment(int x0, int y0, int x1, int y1);
  void clipped_segment(int x0, int y0, int x1, int y1, int width);
  void smooth_segment(int x0, int y0, int x1, int y1);
  void dot(int x, int y, int width);
  void thin_polyline(const int* x, const int* y, int n, int width);
  void thick_polyline(const int* x, const int* y, int n, int width);
  void circle_outline(int cx, int cy, int radius, bool upper_only);

  // Depth pieces (canvas_depth.cpp).
  bool depth_pass(int x, int y, float z, float bias, bool strict);
  void put_shaded(int x, int y, int red, int green, int blue, bool blended);
  void put_value(int x, int y, int value);
  int index_of(int red, int green, int blue) const;
  template <class Span>
  void scan_integer_triangle(const int col[3], const int row[3], const double value[3], Span span);

  std::uint8_t* pixels_ = nullptr;
  std::size_t row_bytes_ = 0;
  int width_ = 0, height_ = 0;
  int bytes_ = 1;
  PixelFormat format_ = PixelFormat::kRasterIndex;
  CanvasRules rules_ = CanvasRules::kRaster;
  platform::Bitmap* bitmap_ = nullptr;
  // Clip window, inclusive, always inside the target.
  int cx1_ = 0, cy1_ = 0, cx2_ = -1, cy2_ = -1;
  int clip_asked_[4] = {0, 0, -1, -1};
  bool clipping_ = false;
  bool inverting_ = false;  // put inverts the pixel (invert_line)
  CanvasPen pen_;
  // The ink as stored (bytes_ of them) and the colour it stands for.
  std::uint8_t ink_[4] = {};
  std::uint8_t red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
  std::uint32_t palette_[256];  // the first palette_count_ are set
  int palette_count_ = 0;
  // Depth, blending and colour values.
  float* depth_ = nullptr;
  int depth_width_ = 0, depth_height_ = 0;
  bool blending_ = false;
  bool swap_white_black_ = false;
  std::uint8_t shade_alpha_ = 255;
  const std::uint8_t* table_red_ = nullptr;
  const std::uint8_t* table_green_ = nullptr;
  const std::uint8_t* table_blue_ = nullptr;
  NearestIndex nearest_ = nullptr;
  const void* nearest_data_ = nullptr;
};

}  // namespace vk

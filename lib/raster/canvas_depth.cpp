// canvas_depth.cpp: the canvas's depth-tested lines and smooth-shaded
// triangles with their blending, and the triangles and quadrilaterals whose
// colour values (table indices) are interpolated, linearly or bilinearly.
//
// Every figure here clips its row range, then each row its column range,
// before a loop runs: positions are reals of any size (a projected line can
// be a billion pixels long), and only the pixels of the clip window cost
// anything. Values along an edge or a span are the start value plus the
// step times the distance, so a clipped start lands where the full walk
// would have.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "raster/canvas.h"
#include "raster/depth_raster.h"

namespace vk {

namespace pf = platform;

namespace {

// Two positions held at opposite limits are 2^53 apart, which still fits a long long and is exact
// in a double, so row and column differences taken further down neither overflow nor lose a unit.
constexpr long long kFar = 1LL << 52;

// The pixel of a position: trunc(v + 0.5), held far off the target for
// huge values.
long long pixel_of(double v) {
  // The cast drops the fraction toward zero: 2.5 gives pixel 3, while 0.4 and -1.2 both give pixel
  // 0. The first test is written as a negation so that a NaN also takes the far negative result
  // instead of reaching the cast.
  const double t = v + 0.5;
  if (!(t > -static_cast<double>(kFar))) return -kFar;
  if (t > static_cast<double>(kFar)) return kFar;
  return static_cast<long long>(t);
}

// Rounds to the nearest whole number before clamping, so 254.6 becomes 255, and a value a little
// outside the range through interpolation ends at 0 or 255 instead of wrapping in the byte.
int channel(double v) {
  const long long c = static_cast<long long>(v + 0.5);
  return static_cast<int>(std::clamp<long long>(c, 0, 255));
}

// Wraps a value into the 256 table entries. The remainder of a negative number is negative in C++,
// hence the added 256: -1 becomes 255, 256 becomes 0 and 300 becomes 44.
int table_index(long long v) { return static_cast<int>(((v % 256) + 256) % 256); }

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// An edge of a shaded triangle: x, the three colour channels and z at its
// start row, and their steps per row.
struct ShadedEdge {
  // The order is fixed: 0 is x, 1 to 3 are red, green and blue, 4 is z. The vertex arrays of
  // shaded_triangle use the same order, and its span step passes v + 1 on as a colour triple.
  double v[5];
  double step[5];
  long long row;
  void start(const double from[5], const double to[5], long long row0, long long rows) {
    row = row0;
    for (int k = 0; k < 5; ++k) {
      v[k] = from[k];
      // An edge without height keeps its start values; the zero step avoids a division by zero.
      step[k] = rows != 0 ? (to[k] - from[k]) / static_cast<double>(rows) : 0.0;
    }
  }
  // Works from the start row instead of adding steps up, so rows may be asked for in any order and
  // rounding errors do not accumulate down a long edge.
  void at(long long r, double out[5]) const {
    const double d = static_cast<double>(r - row);
    for (int k = 0; k < 5; ++k) out[k] = v[k] + d * step[k];
  }
};

}  // namespace

// Ties matter to the result: three equal keys give 2, 1, 0, and equal keys 0 and 2 above key 1
// give 1, 0, 2. The order decides which vertex starts an edge, so changing a <= to a < can move
// pixels. With distinct keys such as 3, 1, 2 the result is 1, 2, 0.
void qqsort3f(const float a[3], int* first, int* middle, int* last) {
  int o[3];
  if (a[1] <= a[0]) {
    if (a[1] >= a[2]) {
      o[0] = 2, o[1] = 1, o[2] = 0;
    } else if (a[0] <= a[2]) {
      o[0] = 1, o[1] = 0, o[2] = 2;
    } else {
      o[0] = 1, o[1] = 2, o[2] = 0;
    }
  } else if (a[0] >= a[2]) {
    o[0] = 2, o[1] = 0, o[2] = 1;
  } else if (a[1] <= a[2]) {
    o[0] = 0, o[1] = 1, o[2] = 2;
  } else {
    o[0] = 0, o[1] = 2, o[2] = 1;
  }
  *first = o[0], *middle = o[1], *last = o[2];
}

// The integer counterpart of qqsort3f. Its tests are arranged differently but give the same order
// in every case, ties included, so three equal keys again yield 2, 1, 0.
void qqsort3(const std::int32_t* y, int* low, int* mid, int* high) {
  int l, m, h;
  if (y[0] >= y[1]) {
    if (y[2] > y[1] && y[2] < y[0]) {
      l = 1, m = 2, h = 0;
    } else if (y[2] > y[1]) {
      l = 1, m = 0, h = 2;
    } else {
      l = 2, m = 1, h = 0;
    }
  } else {
    if (y[2] > y[0] && y[2] < y[1]) {
      l = 0, m = 2, h = 1;
    } else if (y[2] > y[0]) {
      l = 0, m = 1, h = 2;
    } else {
      l = 2, m = 0, h = 1;
    }
  }
  *low = l, *mid = m, *high = h;
}

// The second test must stay an else branch: run after the first, it would turn a white that has
// just become black back to white.
void qqbwswap(int rgb[3]) {
  if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255) {
    rgb[0] = rgb[1] = rgb[2] = 0;
  } else if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) {
    rgb[0] = rgb[1] = rgb[2] = 255;
  }
}

// A point of the figure is corner 0 + s * a + t * b + s * t * c, where s runs from corner 0 to
// corner 1 and t from corner 0 to corner 3. The pixel's s and t are solved for first and then
// applied to the values. For a square with columns 0, 10, 10, 0, rows 0, 0, 10, 10 and values 0,
// 100, 200, 100, pixel (5, 5) has s = t = 0.5 and gives 100.
int qqbilin(double col, double row, const int cols[4], const int rows[4], const int values[4]) {
  const double a_col = cols[1] - cols[0], a_row = rows[1] - rows[0], a_val = values[1] - values[0];
  const double b_col = cols[3] - cols[0], b_row = rows[3] - rows[0], b_val = values[3] - values[0];
  const double c_col = static_cast<double>(cols[2]) - cols[3] - cols[1] + cols[0];
  const double c_row = static_cast<double>(rows[2]) - rows[3] - rows[1] + rows[0];
  const double c_val = static_cast<double>(values[2]) - values[3] - values[1] + values[0];
  const double p_col = col - cols[0], p_row = row - rows[0];
  // Eliminating s from the column and row equations leaves A * t * t + B * t + C = 0. For a
  // parallelogram c is zero, so A vanishes and the equation is linear in t.
  const double A = b_col * c_row - b_row * c_col;
  const double B = p_row * c_col - p_col * c_row + b_col * a_row - b_row * a_col;
  const double C = p_row * a_col - p_col * a_row;
  // s from t by whichever coordinate's equation is better conditioned: a
  // first edge that is vertical (or horizontal) in pixels leaves one of
  // them without a divisor.
  auto s_of = [&](double t) {
    const double den_col = t * c_col + a_col, den_row = t * c_row + a_row;
    // The larger divisor is used. If both are zero the NaN fails the range test below, and the
    // pixel counts as outside.
    if (std::fabs(den_col) >= std::fabs(den_row)) return den_col != 0.0 ? (p_col - t * b_col) / den_col : NAN;
    return (p_row - t * b_row) / den_row;
  };
  // The margin of 0.01 keeps pixels on an edge that rounding puts just outside 0..1. A NaN fails
  // both comparisons.
  auto in_range = [](double v) { return v >= -0.01 && v <= 1.01; };
  double t;
  // A comes from integer corners, so this test means A is zero. With B near zero as well, nothing
  // determines t and the figure is degenerate here.
  if (std::fabs(A) < 0.01) {
    if (std::fabs(B) < 0.01) return -1;
    t = -C / B;
  } else {
    const double D = B * B - 4 * A * C;
    // Without a real root no s and t reach this pixel, so it lies outside.
    if (D < 0) return -1;
    if (std::fabs(D) < 0.01) {
      t = -B / (2 * A);
    } else {
      const double root = std::sqrt(D);
      t = (-B + root) / (2 * A);
      // Both roots can be real while only one belongs to the figure, so the second is taken when
      // the first puts t or s out of range. The second is not checked here; the common test after
      // the branches does that.
      if (!in_range(t) || !in_range(s_of(t))) t = (-B - root) / (2 * A);
    }
  }
  const double s = s_of(t);
  if (!in_range(s) || !in_range(t)) return -1;
  const double v = values[0] + s * a_val + t * b_val + s * t * c_val + 0.5;
  return static_cast<int>(std::trunc(v));
}

// ------------------------------------------------------------------ state

void Canvas::set_depth(float* depth, int width, int height) {
  // Only the pointer is kept, so the buffer must outlive its use here. Drawing both reads and
  // writes it.
  depth_ = depth;
  depth_width_ = depth ? width : 0;
  depth_height_ = depth ? height : 0;
}

void Canvas::set_blending(bool on, std::uint8_t alpha) {
  blending_ = on;
  // The alpha is kept even with blending off, because opaque shaded pixels and colour-value pixels
  // also write it as the fourth byte of an RGBA raster.
  shade_alpha_ = alpha;
}

void Canvas::set_colour_table(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                              NearestIndex nearest, const void* data) {
  // The tables and the finder's data are kept by pointer and must stay valid while figures are
  // drawn. A null table makes that channel equal to the colour value itself.
  table_red_ = red, table_green_ = green, table_blue_ = blue;
  nearest_ = nearest;
  nearest_data_ = data;
}

// ----------------------------------------------------------- pixel writers

int Canvas::index_of(int red, int green, int blue) const {
  // A finder takes precedence on both index formats. Without one an 8-bit screen resolves the
  // colour through its palette, and an index raster gets 0.
  if (nearest_) return nearest_(nearest_data_, red, green, blue);
  if (format_ == PixelFormat::kScreen8) return static_cast<int>(resolve(pf::rgb(red, green, blue)));
  return 0;
}

// The depth test of a pixel inside the target: opaque drawing passes where
// the stored depth d >= z - bias, blended drawing (strict) only where
// d > z + bias.
bool Canvas::depth_pass(int x, int y, float z, float bias, bool strict) {
  if (!depth_) return true;
  // A pixel beyond the depth buffer fails, which also protects the depth writes of the callers,
  // since they store only after a pass. Negative positions are not tested here; callers clip
  // first.
  if (x >= depth_width_ || y >= depth_height_) return false;
  const double d = depth_[static_cast<std::size_t>(y) * static_cast<std::size_t>(depth_width_) + x];
  // With a stored depth of 0.5, z = 0.5005 and a bias of 0.001, opaque drawing passes (0.5 >=
  // 0.4995) and blended drawing fails. The strict form also rejects a second blended pixel at the
  // depth just stored, so triangles sharing an edge do not mix twice there.
  return strict ? d > static_cast<double>(z) + bias : d >= static_cast<double>(z) - bias;
}

// Writes without any clip or depth test, so x and y must already be inside the target. The blended
// flag has an effect on the two 32-bit formats only.
void Canvas::put_shaded(int x, int y, int red, int green, int blue, bool blended) {
  std::uint8_t* p = at(x, y);
  int c[3] = {red, green, blue};
  if (format_ == PixelFormat::kScreen32 || format_ == PixelFormat::kRasterRgba) {
    const bool rgba = format_ == PixelFormat::kRasterRgba;
    const int ir = rgba ? 0 : 2, ib = rgba ? 2 : 0;
    if (blended) {
      const double a = shade_alpha_ / 255.0;
      const int old[3] = {p[ir], p[1], p[ib]};
      // With alpha 128 an old 100 and a new 200 give 49.8 + 100.4 + 0.5, cut to 150.
      for (int k = 0; k < 3; ++k) c[k] = static_cast<int>((1 - a) * old[k] + a * c[k] + 0.5);
    }
    // The exchange comes after the mixing, so it looks at the final colour: a mix that ends as
    // pure white is stored as black.
    if (swap_white_black_) qqbwswap(c);
    p[ir] = static_cast<std::uint8_t>(c[0]);
    p[1] = static_cast<std::uint8_t>(c[1]);
    p[ib] = static_cast<std::uint8_t>(c[2]);
    if (rgba) p[3] = shade_alpha_;
    return;
  }
  if (swap_white_black_) qqbwswap(c);
  if (format_ == PixelFormat::kScreen16) {
    const std::uint16_t w = pf::pack_565(pf::rgb(c[0], c[1], c[2]));
    // Copied as bytes, since the pixel pointer is a byte pointer with no promise of 16-bit
    // alignment.
    std::memcpy(p, &w, 2);
  } else {
    *p = static_cast<std::uint8_t>(index_of(c[0], c[1], c[2]));
  }
}

// v must be 0 to 255 because it indexes the tables unchecked; the span functions pass it through
// table_index first. An index raster stores the value itself, without table or finder. Neither
// blending nor the white and black exchange applies here.
void Canvas::put_value(int x, int y, int v) {
  std::uint8_t* p = at(x, y);
  if (format_ == PixelFormat::kRasterIndex) {
    *p = static_cast<std::uint8_t>(v);
    return;
  }
  const int red = table_red_ ? table_red_[v] : v, green = table_green_ ? table_green_[v] : v,
            blue = table_blue_ ? table_blue_[v] : v;
  switch (format_) {
    case PixelFormat::kScreen32: p[0] = static_cast<std::uint8_t>(blue), p[1] = static_cast<std::uint8_t>(green),
                                 p[2] = static_cast<std::uint8_t>(red); break;
    case PixelFormat::kRasterRgba:
      p[0] = static_cast<std::uint8_t>(red), p[1] = static_cast<std::uint8_t>(green);
      p[2] = static_cast<std::uint8_t>(blue), p[3] = shade_alpha_;
      break;
    case PixelFormat::kScreen16: {
      const std::uint16_t w = pf::pack_565(pf::rgb(red, green, blue));
      std::memcpy(p, &w, 2);
      break;
    }
    default: *p = static_cast<std::uint8_t>(index_of(red, green, blue)); break;
  }
}

// ------------------------------------------------------- depth-tested line

void Canvas::depth_line(const float x[2], const float y[2], const float z[2], int red, int green, int blue,
                        float bias) {
  if (!pixels_ || !std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(y[0]) || !std::isfinite(y[1]) ||
      !std::isfinite(z[0]) || !std::isfinite(z[1]))
    return;
  auto plot = [&](long long cx, long long cy, double depth) {
    // Compared as long long before narrowing to int, so a far-off position cannot wrap round into
    // the window.
    if (cx < cx1_ || cx > cx2_ || cy < cy1_ || cy > cy2_) return;
    const int px = static_cast<int>(cx), py = static_cast<int>(cy);
    const auto zf = static_cast<float>(depth);
    if (!depth_pass(px, py, zf, bias, false)) return;
    put_shaded(px, py, red, green, blue, false);
    if (depth_) depth_[static_cast<std::size_t>(py) * static_cast<std::size_t>(depth_width_) + px] = zf;
  };
  const long long c0 = pixel_of(x[0]), r0 = pixel_of(y[0]), c1 = pixel_of(x[1]), r1 = pixel_of(y[1]);
  // A line within one pixel takes the first point's depth. Leaving here also guarantees that the
  // pixel count along the leading axis is at least 1 when it is used as a divisor.
  if (c0 == c1 && r0 == r1) {
    plot(c0, r0, z[0]);
    return;
  }
  // The axis with the greater pixel distance leads, so each step gives one pixel and the line has
  // no gaps. An exact diagonal goes along y.
  const bool along_y = std::llabs(c1 - c0) <= std::llabs(r1 - r0);
  // Along y from the end with the smaller y (the second on a tie), else
  // along x from the end with the smaller x.
  const float* lead = along_y ? y : x;
  const float* other = along_y ? x : y;
  const int s = lead[0] < lead[1] ? 0 : 1, e = 1 - s;
  const long long first = pixel_of(lead[s]), last = pixel_of(lead[e]);
  // Steps are per pixel of the leading axis, not per unit of real length, so the last pixel lands
  // on the end point's own position and depth. From x = 1 to 3 over rows 0 to 4 the step is 0.5,
  // giving columns 1, 2, 2, 3, 3.
  const double count = static_cast<double>(last - first);
  const double step_o = (static_cast<double>(other[e]) - other[s]) / count;
  const double step_z = (static_cast<double>(z[e]) - z[s]) / count;
  // Only the leading axis is cut here; plot tests the other coordinate. The distance is still
  // counted from first, so starting at row 0 of a line that began at row -1000 uses d = 1000.
  const long long lo = std::max<long long>(first, along_y ? cy1_ : cx1_);
  const long long hi = std::min<long long>(last, along_y ? cy2_ : cx2_);
  for (long long k = lo; k <= hi; ++k) {
    const double d = static_cast<double>(k - first);
    const long long o = pixel_of(other[s] + d * step_o);
    const double depth = z[s] + d * step_z;
    if (along_y)
      plot(o, k, depth);
    else
      plot(k, o, depth);
  }
}

// ------------------------------------------------------- shaded triangles

void Canvas::shaded_span(double xl, double xr, int y, const double left[3], const double right[3], double zl,
                         double zr) {
  // Expects xl <= xr. The ends may lie far outside the window, as the columns are compared before
  // they are narrowed to int.
  if (!pixels_ || !row_in(y)) return;
  const long long cl = pixel_of(xl), cr = pixel_of(xr);
  if (cl > cx2_ || cr < cx1_) return;
  double sc[3] = {0, 0, 0}, sz = 0;
  // Different end pixels imply different xl and xr, so the division is sound. Within a single
  // pixel the slopes stay zero, which avoids huge steps from a tiny width.
  if (cl != cr) {
    for (int k = 0; k < 3; ++k) sc[k] = (left[k] - right[k]) / (xl - xr);
    sz = (zl - zr) / (xl - xr);
  }
  const bool blended = blending_ && bytes_ == 4;
  const int from = static_cast<int>(std::max<long long>(cl, cx1_)), to = static_cast<int>(std::min<long long>(cr, cx2_));
  for (int c = from; c <= to; ++c) {
    double v[3], z;
    // A pixel centre outside the real span takes the nearer end's values instead of extrapolating.
    // With xl = 3.4 the first column is 3, left of xl, and it gets the left colour and depth
    // unchanged.
    if (c < xl) {
      v[0] = left[0], v[1] = left[1], v[2] = left[2], z = zl;
    } else if (c <= xr) {
      const double d = c - xl;
      for (int k = 0; k < 3; ++k) v[k] = left[k] + d * sc[k];
      z = zl + d * sz;
    } else {
      v[0] = right[0], v[1] = right[1], v[2] = right[2], z = zr;
    }
    const auto zf = static_cast<float>(z);
    // The opaque bias only absorbs rounding, so equal depths pass and the later triangle wins. The
    // blended one demands a clear step nearer. Blended pixels store their depth too, so whatever
    // is drawn later behind them fails the test.
    if (depth_ && !depth_pass(c, y, zf, blended ? 0.001f : 0.000001f, blended)) continue;
    put_shaded(c, y, channel(v[0]), channel(v[1]), channel(v[2]), blended);
    if (depth_) depth_[static_cast<std::size_t>(y) * static_cast<std::size_t>(depth_width_) + c] = zf;
  }
}

// The vertices are sorted by y; one edge runs from first to last over the whole height, and the
// two shorter edges form the other side in turn. Each row between them becomes one shaded_span.
void Canvas::shaded_triangle(const float x[3], const float y[3], const float z[3], const float r[3],
                             const float g[3], const float b[3]) {
  // One NaN or infinity in any input drops the whole triangle; it would upset the sorting and
  // spread through the steps.
  if (!pixels_ || !finite3(x) || !finite3(y) || !finite3(z) || !finite3(r) || !finite3(g) || !finite3(b)) return;
  // Per vertex: x, red, green, blue (0..255) and z.
  double vert[3][5];
  for (int i = 0; i < 3; ++i) {
    vert[i][0] = x[i];
    vert[i][1] = r[i] * 255.0;
    vert[i][2] = g[i] * 255.0;
    vert[i][3] = b[i] * 255.0;
    vert[i][4] = z[i];
  }
  int f, m, l;
  qqsort3f(y, &f, &m, &l);
  const long long row0 = pixel_of(y[f]);
  // Vertices less than 0.1 apart in y share a row even when rounding would separate them: 4.45 and
  // 4.52 would fall on rows 4 and 5, but both take row 4. This avoids an edge whose steps cover
  // its full width in a single row.
  const long long row1 = std::fabs(y[m] - y[f]) < 0.1f ? row0 : pixel_of(y[m]);
  const long long row2 = std::fabs(y[l] - y[f]) < 0.1f   ? row0
                         : std::fabs(y[l] - y[m]) < 0.1f ? row1
                                                         : pixel_of(y[l]);
  auto span = [&](long long row, const double* a, const double* bb) {
    if (row < cy1_ || row > cy2_) return;
    // Either edge can be the left one, so the ends are ordered by x in every row, and colour and
    // depth move along with their x.
    const double* lft = bb[0] <= a[0] ? bb : a;
    const double* rgt = bb[0] <= a[0] ? a : bb;
    shaded_span(lft[0], rgt[0], static_cast<int>(row), lft + 1, rgt + 1, lft[4], rgt[4]);
  };
  // With all vertices on one row there are no edges to walk. Sorting by x and drawing left to
  // middle and middle to right keeps the middle vertex's colour and depth.
  if (row0 == row1 && row1 == row2) {
    int a, mm, c;
    qqsort3f(x, &a, &mm, &c);
    shaded_span(vert[a][0], vert[mm][0], static_cast<int>(row0), vert[a] + 1, vert[mm] + 1, vert[a][4], vert[mm][4]);
    shaded_span(vert[mm][0], vert[c][0], static_cast<int>(row0), vert[mm] + 1, vert[c] + 1, vert[mm][4], vert[c][4]);
    return;
  }
  // Rows are walked only where they meet the clip window.
  auto rows = [&](long long from, long long to, const ShadedEdge& ea, const ShadedEdge& eb) {
    from = std::max<long long>(from, cy1_);
    to = std::min<long long>(to, cy2_);
    for (long long row = from; row <= to; ++row) {
      double va[5], vb[5];
      ea.at(row, va);
      eb.at(row, vb);
      span(row, va, vb);
    }
  };
  ShadedEdge edge_b, edge_a;
  edge_b.start(vert[f], vert[l], row0, row2 - row0);
  if (row1 != row0) {
    // This side ends at the middle row, which it draws itself. If the last vertex shares that row,
    // the triangle has a flat end and is finished.
    edge_a.start(vert[f], vert[m], row0, row1 - row0);
    rows(row0, row1, edge_a, edge_b);
    if (row2 != row1) {
      edge_a.start(vert[m], vert[l], row1, row2 - row1);
      // Starts one row later because the middle row is already drawn; with blending and no depth
      // buffer a second pass would mix it twice.
      rows(row1 + 1, row2, edge_a, edge_b);
    }
  } else {
    // The first two vertices share a row, so only the lower short edge remains. Its row count
    // cannot be zero, as the case of a single row has returned above.
    edge_a.start(vert[m], vert[l], row1, row2 - row1);
    rows(row1, row2, edge_a, edge_b);
  }
}

// --------------------------------------------------- colour-value figures

// The scan of a triangle of integer corners that both colour-value figures
// share: span(row, column a, value a, column b, value b) for each row that
// meets the clip window, the values carried along the edges from the
// corners' values.
template <class Span>
void Canvas::scan_integer_triangle(const int col[3], const int row[3], const double value[3], Span span) {
  // Widened so that differences between far-apart int corners cannot overflow.
  const long long rw[3] = {row[0], row[1], row[2]};
  int f, m, l;
  qqsort3(row, &f, &m, &l);
  if (rw[f] == rw[m] && rw[m] == rw[l]) {
    const long long cw[3] = {col[0], col[1], col[2]};
    int a, mm, c;
    qqsort3(col, &a, &mm, &c);
    // The row is not clipped on this path; the span functions reject a row outside the window
    // themselves.
    span(rw[f], cw[a], value[a], cw[mm], value[mm]);
    span(rw[f], cw[mm], value[mm], cw[c], value[c]);
    return;
  }
  struct Edge {
    double col, value, col_step, value_step;
    long long start_row;
  };
  auto edge = [&](int from, int to, long long start_row) {
    // Callers make an edge only between corners on different rows, so this divisor is never zero.
    const double rows = static_cast<double>(rw[to] - rw[from]);
    return Edge{static_cast<double>(col[from]), value[from], (static_cast<double>(col[to]) - col[from]) / rows,
                (value[to] - value[from]) / rows, start_row};
  };
  auto walk = [&](long long from, long long to, const Edge& ea, const Edge& eb) {
    from = std::max<long long>(from, cy1_);
    to = std::min<long long>(to, cy2_);
    for (long long r = from; r <= to; ++r) {
      const double da = static_cast<double>(r - ea.start_row), db = static_cast<double>(r - eb.start_row);
      // Columns are passed rounded to pixels but values unrounded, and a may lie to the right of
      // b. Putting the ends in order is left to the callback.
      span(r, pixel_of(ea.col + da * ea.col_step), ea.value + da * ea.value_step, pixel_of(eb.col + db * eb.col_step),
           eb.value + db * eb.value_step);
    }
  };
  const Edge b = edge(f, l, rw[f]);
  if (rw[m] != rw[f]) {
    walk(rw[f], rw[m], edge(f, m, rw[f]), b);
    // The second edge starts one step past the middle corner.
    if (rw[l] != rw[m]) walk(rw[m] + 1, rw[l], edge(m, l, rw[m]), b);
  } else {
    walk(rw[m], rw[l], edge(m, l, rw[m]), b);
  }
}

void Canvas::value_span(int xl, int xr, int y, double vl, double vr) {
  if (!pixels_ || !row_in(y) || xl > cx2_ || xr < cx1_) return;
  // The cast comes before the subtraction to avoid int overflow. From value 10 at column 0 to 20
  // at column 4 the slope is 2.5, so column 3 gives 17.5, rounded to 18, also when clipping makes
  // it the first column drawn.
  const double slope = xl == xr ? 0.0 : (vl - vr) / (static_cast<double>(xl) - xr);
  for (int c = std::max(xl, cx1_), to = std::min(xr, cx2_); c <= to; ++c) {
    const double v = (static_cast<double>(c) - xl) * slope + vl + 0.5;
    put_value(c, y, table_index(static_cast<long long>(std::trunc(v))));
  }
}

void Canvas::value_triangle(const int col[3], const int row[3], const int value[3]) {
  if (!pixels_) return;
  const double v[3] = {static_cast<double>(value[0]), static_cast<double>(value[1]), static_cast<double>(value[2])};
  scan_integer_triangle(col, row, v, [&](long long r, long long ca, double va, long long cb, double vb) {
    // Each value must move with its column, otherwise the colours would run backwards along the
    // span.
    if (ca > cb) std::swap(ca, cb), std::swap(va, vb);
    value_span(static_cast<int>(ca), static_cast<int>(cb), static_cast<int>(r), va, vb);
  });
}

void Canvas::bilinear_span(int xl, int xr, int y, const int col[4], const int row[4], const int value[4]) {
  if (!pixels_ || !row_in(y) || xl > cx2_ || xr < cx1_) return;
  for (int c = std::max(xl, cx1_), to = std::min(xr, cx2_); c <= to; ++c) {
    // Each pixel is solved against the whole quadrilateral instead of being interpolated between
    // the span's ends. Pixels reported as outside keep what is there.
    const int v = qqbilin(c, y, col, row, value);
    if (v != -1) put_value(c, y, table_index(v));
  }
}

void Canvas::bilinear_half(const int col[4], const int row[4], const int value[4], int half) {
  if (!pixels_ || (half != 1 && half != 2)) return;
  // Both halves share the diagonal from corner 0 to corner 2. As both evaluate the same
  // four-corner figure, a pixel on the diagonal gets the same value from either, and no crease
  // shows.
  const int k = half == 1 ? 1 : 3;
  const int tc[3] = {col[0], col[k], col[2]}, tr[3] = {row[0], row[k], row[2]};
  // The scan is used only for its columns here, so the carried values are zeros and the callback
  // ignores them.
  const double none[3] = {0, 0, 0};
  scan_integer_triangle(tc, tr, none, [&](long long r, long long ca, double, long long cb, double) {
    if (ca > cb) std::swap(ca, cb);
    bilinear_span(static_cast<int>(ca), static_cast<int>(cb), static_cast<int>(r), col, row, value);
  });
}

// ------------------------------------------------------ transparency merge

void Canvas::merge_layer(std::uint8_t* layer, std::size_t layer_row_bytes, int width, int height,
                         bool copy_on_background, int background) {
  if (!pixels_ || !layer) return;
  // Cutting the size to the target keeps the direct pixel access below within its block.
  width = std::min(width, width_);
  height = std::min(height, height_);
  // The bounding box of the marked pixels.
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  // This pass finds the box of marked pixels. With none marked, y1 stays -1 and the merging loop
  // does not run.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = layer + static_cast<std::size_t>(y) * layer_row_bytes;
    for (int x = 0; x < width; ++x) {
      if (p[4 * x + 3] == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  const bool rgba = format_ == PixelFormat::kRasterRgba;
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t* l = layer + static_cast<std::size_t>(y) * layer_row_bytes;
    for (int x = x0; x <= x1; ++x) {
      std::uint8_t* lp = l + 4 * static_cast<std::size_t>(x);
      const int a = lp[3];
      if (a == 0) continue;
      int t[3];
      std::uint8_t* tp = nullptr;
      if (rgba || format_ == PixelFormat::kScreen32) {
        tp = at(x, y);
        // The target is read as red, green, blue whatever its byte order; the layer is in that
        // order already.
        t[0] = tp[rgba ? 0 : 2], t[1] = tp[1], t[2] = tp[rgba ? 2 : 0];
      } else {
        const std::uint32_t v = get_pixel(x, y);
        t[0] = static_cast<int>(v & 255), t[1] = static_cast<int>((v >> 8) & 255), t[2] = static_cast<int>((v >> 16) & 255);
      }
      // Adding 1 lets a = 255 give 256, a full weight for the shift by 8. With a = 127 the weight
      // is 128, and a target of 100 under a layer of 200 becomes 100 + (12800 >> 8) = 150.
      const int w = a + 1;
      int out[3];
      // All three channels must equal the background. Where they do and copying is asked for, the
      // layer's colour goes in at full strength, so a shape is not tinted by the empty background.
      const bool on_background = t[0] == background && t[1] == background && t[2] == background;
      for (int k = 0; k < 3; ++k) {
        if (w == 256 || (copy_on_background && on_background))
          out[k] = lp[k];
        else
          out[k] = t[k] + (((lp[k] - t[k]) * w) >> 8);
      }
      if (tp) {
        tp[rgba ? 0 : 2] = static_cast<std::uint8_t>(out[0]);
        tp[1] = static_cast<std::uint8_t>(out[1]);
        tp[rgba ? 2 : 0] = static_cast<std::uint8_t>(out[2]);
        if (rgba) tp[3] = lp[3];
      } else if (format_ != PixelFormat::kRasterIndex) {
        set_pixel(x, y, pf::rgb(out[0], out[1], out[2]));
      }
      // Must follow the copy of the alpha into an RGBA raster. Clearing it unmarks the pixel, so
      // the layer can be drawn on again and a repeated merge does not mix the same pixel twice.
      lp[3] = 0;
    }
  }
}

}  // namespace vk

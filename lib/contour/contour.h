// contour.h: the contour layer's internal pieces: the level tracer over
// rectangular grids, the contour point receiver with its labels and its
// polygon collection, the band colours and the piece filler of the shaded
// contours, and the segment finding and linking over triangles. The public
// routines are declared in velorc.h.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "pen/pen.h"

namespace vk {

struct PlotContext;

// ---- grids -------------------------------------------------------------

// A grid of nx by ny points, the value of point (i, j) at z[i * ny + j]:
// with straight grid lines (x[nx], y[ny]) or with every point's
// coordinates given (x and y of nx * ny values).
struct ContourGrid {
  const float* x;
  const float* y;
  const float* z;
  int nx, ny;
  bool every_point;  // x and y hold nx * ny values

  std::size_t index(int i, int j) const { return static_cast<std::size_t>(i) * ny + j; }
  float value(int i, int j) const { return z[index(i, j)]; }
  float px(int i, int j) const { return every_point ? x[index(i, j)] : x[i]; }
  float py(int i, int j) const { return every_point ? y[index(i, j)] : y[j]; }
  bool inside(int i, int j) const { return i >= 0 && i < nx && j >= 0 && j < ny; }
  // A point of the grid with a finite value: only cells of four such
  // corners are contoured.
  bool defined(int i, int j) const { return inside(i, j) && std::isfinite(value(i, j)); }
  bool all_finite() const {
    for (std::size_t k = 0, n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny); k < n; ++k)
      if (!std::isfinite(z[k])) return false;
    return true;
  }
};

// The crossing of the level on the segment from P1 to P2, as every grid
// tracer's receiver places it: P1 itself when the values at both ends (or
// P1's value and the level) cannot be told apart.
inline void level_crossing(float x1, float y1, float z1, float x2, float y2, float z2, float level, float* x,
                           float* y) {
  constexpr float kTiny = 1e-35f;
  *x = x1, *y = y1;
  if (std::fabs(z1 - z2) < kTiny || std::fabs(z1 - level) < kTiny) return;
  const float t = (z1 - level) / (z1 - z2);
  *x = x1 - (x1 - x2) * t;
  *y = y1 - (y1 - y2) * t;
}

// One bit per grid point: a row edge crossed from below (left) to above
// (right) marks its right-hand point.
class VisitMap {
 public:
  bool allocate(int nx, int ny);
  bool test(int i, int j) const { return (words_[bit(i, j) >> 5] >> (bit(i, j) & 31)) & 1u; }
  // Marks the point; true when it was marked already.
  bool test_and_set(int i, int j);

 private:
  std::size_t bit(int i, int j) const { return static_cast<std::size_t>(j) * row_ + i; }
  std::unique_ptr<std::uint32_t[]> words_;
  std::size_t row_ = 0;
};

// What the tracer hands on. begin_line starts a line at the grid edge from
// B (below) to A (above); crossing passes the segment from P1 (above) to
// P2 (below) whose crossing with the level is the next point; end_line
// says whether the line left the grid through the edge B-A of the border
// (an open line) or came back to its first edge (a closed line).
class ContourSink {
 public:
  virtual ~ContourSink() = default;
  virtual void begin_line(int iB, int jB, int iA, int jA) = 0;
  virtual void crossing(float x1, float y1, float z1, float x2, float y2, float z2) = 0;
  virtual void end_line(bool at_border, int iB, int jB, int iA, int jA) = 0;
};

// Traces every line of the level: open lines from the border walked
// counter-clockwise, then closed lines in scan order. false after warning
// 53 when the visited map has no memory.
bool qqcongrd(PlotContext* ctx, const ContourGrid& grid, float level, ContourSink& sink);

// ---- the contour point receiver ----------------------------------------

// Receives the points of one call of a drawing routine in user
// coordinates: draws them through the pen layer, cuts gaps and writes
// labels into them, or collects them into polygons for filling.
class ContourReceiver : public ContourSink {
 public:
  ContourReceiver(PlotContext* ctx, int label_mode);
  // Per level: the level, and the gap and label lengths when labels are on.
  void set_level(float level);
  void set_label_mode(int mode) { label_mode_ = mode; }
  int label_mode() const { return label_mode_; }

  // The receiver's three states: a line starts, next point, end of level.
  void start_line() { state_ = kStart; }
  void point(float x, float y);
  void end_level();

  // ContourSink: crossings are interpolated at the level (qqconint).
  void begin_line(int iB, int jB, int iA, int jA) override;
  void crossing(float x1, float y1, float z1, float x2, float y2, float z2) override;
  void end_line(bool at_border, int iB, int jB, int iA, int jA) override;

  // Fill mode: the lines of a level become rings around the area above it
  // (open lines closed along the grid's border), filled at end_level in
  // the current colour.
  void collect_polygons(const ContourGrid* grid) { grid_ = grid; }

 private:
  enum State { kStart = 3, kNext = 2, kEnd = 4 };
  void label_point(float px, float py);
  void place_label(float px, float py);
  void write_label(float gx, float gy, float ex, float ey, float c);
  void drain();
  void fill_level();
  float border_key(int iB, int jB, int iA, int jA, float x, float y) const;
  void border_corner(float key, float* x, float* y) const;

  PlotContext* ctx_;
  int state_ = kStart;
  int label_mode_;
  float level_ = 0;
  // Labels: gap width and label length of the level, in plot units.
  float gap_ = 0, label_len_ = 0;
  std::vector<float> buf_x_, buf_y_;  // the points of a label stretch
  bool active_ = false;
  float acc_ = 0, threshold_ = 100, last_x_ = 0, last_y_ = 0;
  float start_x_ = 0, start_y_ = 0, path_ = 0, dir_prev_ = 0;
  // Fill mode.
  const ContourGrid* grid_ = nullptr;
  struct Line {
    std::vector<float> x, y;  // user coordinates
    float first_key = -1, last_key = -1;  // border positions of open lines
    int first_edge[4] = {0, 0, 0, 0};     // iB, jB, iA, jA of the first crossing
  };
  std::vector<Line> lines_;
};

// The copies of a thick contour line: their number from the curve
// thickness, and the perpendicular offset of copy k (1, 2, ...).
int qqconcopies(const PlotContext* ctx);
void qqconoffset(PlotContext* ctx, int k);

// Traces a contour line once per copy of a thick line: trace() after the
// copy's offset is set (and the dash pattern restarted when asked); from
// the second copy on, labels cut their gaps without writing the text. The
// receiver's label mode is as before afterwards.
template <class Trace>
void qqconcopy(PlotContext* ctx, ContourReceiver& receiver, bool restart_dashes, Trace trace) {
  const int mode = receiver.label_mode(), copies = qqconcopies(ctx);
  for (int k = 1; k <= copies; ++k) {
    if (k >= 2 && mode != 0) receiver.set_label_mode(3);
    qqconoffset(ctx, k);
    if (restart_dashes) qqdshrst(ctx);
    trace();
  }
  receiver.set_label_mode(mode);
}

// Saves what a contour drawing routine changes (marker increment, colour,
// label mode, text angle, clip window) and records its legend entry; the
// destructor restores them. angle_to_zero: the text angle ends as 0
// (concrv, contri) in place of its former value (contur).
class ContourDrawing {
 public:
  ContourDrawing(PlotContext* ctx, bool angle_to_zero);
  ~ContourDrawing();
  ContourDrawing(const ContourDrawing&) = delete;
  ContourDrawing& operator=(const ContourDrawing&) = delete;

 private:
  PlotContext* ctx_;
  bool angle_to_zero_;
  std::int32_t marker_step_, colour_, angle_;
};

// ---- shaded contours -----------------------------------------------------

// The band colours of one shading call: the levels, their caller's
// positions (1-based) and the band rules in force.
struct ContourBands {
  std::vector<float> levels;  // sorted ascending for the cell method
  std::vector<int> index;     // caller's position of each level
  int method = 0;             // 0 cell rules, 1 polygon rules
  // Band of a value: 0 at or below the lowest level, n above the highest.
  int band(float v) const;
};
// The colour value of band k, or -1 when the band stays unfilled.
std::int32_t qqconbcl(PlotContext* ctx, const ContourBands& bands, int k);
// Fills one piece of n points in plot coordinates in the current colour.
void qqconfil(PlotContext* ctx, float* px, float* py, int n);
// The bands of a shading call: warning 162 when conclr gave fewer colours
// than levels, the levels sorted for the cell method.
void qqconbands(PlotContext* ctx, const float* zlev, int nlev, int method, ContourBands* bands);
// The solid pattern and the legend entries of the bands' levels.
void qqconlegend(PlotContext* ctx, const ContourBands& bands);
// Sets up a shading call (levels sorted for the cell method, the z scale,
// pattern, legend entries, clip window); false after a warning.
bool qqconshdini(PlotContext* ctx, const float* zlev, int nlev, int method, ContourBands* bands);

// ---- triangles ---------------------------------------------------------

// The lines of one level through data on triangles (1-based vertex
// numbers), each a sequence of points; segments of edges lying on the
// level are kept once. linked false: every segment alone, as found.
struct TriangleLines {
  std::vector<std::vector<float>> x, y;
};
// false after warning 53; vertex numbers outside 1..n are skipped with a
// warning.
bool qqtrilines(PlotContext* ctx, const float* x, const float* y, const float* z, int n, const int* i1,
                const int* i2, const int* i3, int ntri, float level, bool linked, TriangleLines* out);

// Draws one line through the receiver (the polyline worker).
void qqconply(PlotContext* ctx, ContourReceiver& receiver, const float* x, const float* y, int n, float level);

// Checks a grid's sizes and levels: at least 2 points on a side and, when
// nlev is given (not -1), at least one level; false after warning 2.
bool qqcongrdchk(PlotContext* ctx, int nx, int ny, int nlev);

}  // namespace vk

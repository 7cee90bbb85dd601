// quick_statements.cpp: the quick-plot statements PLOT, SCATTR, PLOT3,
// PLOT3R, SURF3, CONTOUR, CONSHADE, SURFACE and SURSHADE. They open a plot
// or erase the open page, apply the system variables, scale the axes from
// the data or from %XMIN ... %ZSTEP, draw the curves, coloured points,
// rectangles or cells, the contours or the surfaces and send the buffer; the
// plot stays open for the next one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bridge.h"
#include "eval.h"
#include "program.h"
#include "value.h"
#include "velorc.h"

namespace vsl {
namespace {

// The system variable %NAME as a checked value, or null when it is missing
// or of another type (after the type message).
ValueRecord* system_value(const char* name, int type) {
  char full[kNameSize];
  std::snprintf(full, sizeof full, "%%%s", name);
  int index = find_variable(full);
  if (index < 0) return nullptr;
  if (check_system_variable(index, type) < 0) return nullptr;
  return &variable(index);
}

// Prepares the page: erases an open plot's page, or opens a plot.
void quick_plot_setup() {
  if (::getlev() > 0) {
    const ValueRecord* erase_flag = system_value("ERASE", kInt);
    if (!erase_flag || erase_flag->value.i == 1) ::erase();
    ::reset("setscl");
  } else {
    if (!bridge_state().metafl_called) ::metafl(std::strcmp(display_type(), "NONE") != 0 ? "xwin" : "cons");
    ::velini();
    ::complx();
    ::nochek();
  }
  if (::getlev() >= 2) ::endgrf();
  ::pagera();
}

// The scaling of one axis (0 x, 1 y, 2 z): automatic over the data range,
// automatic over %XMIN..%XMAX, or the four values %XMIN, %XMAX, %XOR, %XSTEP.
void axis_range(const float range[2], int axis) {
  static const char* const kAxis[] = {"X", "Y", "Z"};
  const char* letter = kAxis[axis];
  char name[12];
  std::snprintf(name, sizeof name, "%sAUTO", letter);
  const ValueRecord* automatic = system_value(name, kInt);
  if (automatic && automatic->value.i != 0) {
    ::setscl(range, 2, letter);
    return;
  }
  int logs[3] = {};
  ::getscl(&logs[0], &logs[1], &logs[2]);
  static const char* const kParts[] = {"MIN", "MAX", "OR", "STEP"};
  const ValueRecord* part[4];
  for (int k = 0; k < 4; ++k) {
    std::snprintf(name, sizeof name, "%s%s", letter, kParts[k]);
    part[k] = system_value(name, kDouble);
  }
  if (part[0] && part[1] && part[2] && part[3]) {
    for (int k = 0; k < 4; ++k) bridge_state().kept_axis[axis][k] = static_cast<float>(part[k]->value.d);
    return;
  }
  if (part[0] && part[1]) {
    float given[2] = {static_cast<float>(part[0]->value.d), static_cast<float>(part[1]->value.d)};
    if (logs[axis] == 1) {
      given[0] = static_cast<float>(std::pow(10.0, part[0]->value.d));
      given[1] = static_cast<float>(std::pow(10.0, part[1]->value.d));
    }
    ::setscl(given, 2, letter);
    return;
  }
  ::setscl(range, 2, letter);
}

void refuse(const char* text) {
  release_stack_from(0);
  print_message(text);
}

// PLOT (mode 1, lines) and SCATTR (mode 2, symbols): X1, Y1, X2, Y2, ...
void exec_curves(int mode) {
  const int count = stack_count();
  // Without arguments there is no data to scale the axes from.
  if (count % 2 != 0 || count == 0) return refuse("Missing parameters in PLOT");
  std::vector<const ValueRecord*> arrays;
  for (int i = 0; i < count; ++i) {
    int type = stack_at(i).type;
    const ValueRecord* v = operand_value(i, type);
    if (!v) return release_stack_from(0);
    if (v->type != kFloatArray) return refuse("Parameters in PLOT must be floatingpoint arrays");
    arrays.push_back(v);
  }
  float xr[2] = {0, 0}, yr[2] = {0, 0};
  bool any = false;
  for (int i = 0; i < count; i += 2) {
    if (arrays[i]->count != arrays[i + 1]->count) return refuse("Mismatch of arry sizes in PLOT");
    const float* x = arrays[i]->data<float>();
    const float* y = arrays[i + 1]->data<float>();
    for (int k = 0; k < arrays[i]->count; ++k) {
      if (!any) {
        xr[0] = xr[1] = x[k];
        yr[0] = yr[1] = y[k];
        any = true;
      }
      xr[0] = std::min(xr[0], x[k]);
      xr[1] = std::max(xr[1], x[k]);
      yr[0] = std::min(yr[0], y[k]);
      yr[1] = std::max(yr[1], y[k]);
    }
  }
  // Arrays without any element give no data range either.
  if (!any) return refuse("Missing parameters in PLOT");

  quick_plot_setup();
  if (mode == 2) {
    ::incmrk(-1);
    ::marker(3);
    ::hsymbl(10);
  } else {
    ::incmrk(0);
  }
  apply_system_variables(-1);
  axis_range(xr, 0);
  axis_range(yr, 1);
  const auto& kept = bridge_state().kept_axis;
  ::graf(kept[0][0], kept[0][1], kept[0][2], kept[0][3], kept[1][0], kept[1][1], kept[1][2], kept[1][3]);
  ::title();
  for (int i = 0; i < count; i += 2) {
    const int n = arrays[i]->count;
    if (mode == 2 && n == 0) continue;
    ::curve(arrays[i]->data<float>(), arrays[i + 1]->data<float>(), n);
  }
  ::sendbf();
  release_stack_from(0);
}

// A message naming the statement, after which it ends.
void refuse_named(const char* format, const char* name) {
  char text[120];
  std::snprintf(text, sizeof text, format, name);
  refuse(text);
}

// The statement's arguments as values; false, with the stack emptied,
// when one is not.
bool take_arguments(int count, std::vector<const ValueRecord*>* args) {
  for (int i = 0; i < count; ++i) {
    int type = stack_at(i).type;
    const ValueRecord* v = operand_value(i, type);
    if (!v) {
      release_stack_from(0);
      return false;
    }
    args->push_back(v);
  }
  return true;
}

// The matrix of a statement, a two-dimensional FLOAT array; false after
// the message.
bool take_matrix(const ValueRecord* z, const char* name) {
  if (!is_array(z->type) || z->ndim != 2 || !z->dims) {
    refuse_named("A two-dimensional array must be passed to %s", name);
    return false;
  }
  if (z->type != kFloatArray) {
    refuse_named("Parameter 1 must be a floatingpoint array in %s", name);
    return false;
  }
  return true;
}

// The smallest and largest of n values (n >= 1).
void range_of(const float* v, int n, float range[2]) {
  const auto [lo, hi] = std::minmax_element(v, v + n);
  range[0] = *lo;
  range[1] = *hi;
}

// The arguments of PLOT3 and PLOT3R: count FLOAT arrays of one size with at
// least one element; false after the statement's message.
bool colour_arrays(const char* name, int count, const ValueRecord** arrays) {
  if (stack_count() != count) {
    refuse_named("Illegal number of parameters in %s", name);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    int type = stack_at(i).type;
    arrays[i] = operand_value(i, type);
    if (!arrays[i]) {
      release_stack_from(0);
      return false;
    }
    if (arrays[i]->type != kFloatArray) {
      refuse_named("Parameters in %s must be floatingpoint arrays", name);
      return false;
    }
  }
  for (int i = 1; i < count; ++i) {
    if (arrays[i]->count != arrays[0]->count) {
      refuse_named("Mismatch of array sizes in %s", name);
      return false;
    }
  }
  // Empty arrays give no data range to scale the axes from.
  if (arrays[0]->count < 1) {
    refuse_named("Missing parameters in %s", name);
    return false;
  }
  return true;
}

// graf3 with the kept values of the three axes, scaled over the data ranges
// unless the system variables fix them, and the title.
void colour_axes(const float xr[2], const float yr[2], const float zr[2]) {
  apply_system_variables(-1);
  axis_range(xr, 0);
  axis_range(yr, 1);
  axis_range(zr, 2);
  const auto& k = bridge_state().kept_axis;
  ::graf3(k[0][0], k[0][1], k[0][2], k[0][3], k[1][0], k[1][1], k[1][2], k[1][3], k[2][0], k[2][1], k[2][2],
          k[2][3]);
  ::title();
}

// PLOT3 X, Y, Z: coloured points.
void exec_colour_points() {
  const ValueRecord* a[3];
  if (!colour_arrays("PLOT3", 3, a)) return;
  const int n = a[0]->count;
  float xr[2], yr[2], zr[2];
  range_of(a[0]->data<float>(), n, xr);
  range_of(a[1]->data<float>(), n, yr);
  range_of(a[2]->data<float>(), n, zr);
  quick_plot_setup();
  colour_axes(xr, yr, zr);
  ::curve3(a[0]->data<float>(), a[1]->data<float>(), a[2]->data<float>(), n);
  ::sendbf();
  release_stack_from(0);
}

// PLOT3R X1, Y1, X2, Y2, Z: rectangles from (X1, Y1) to (X2, Y2) in the
// colour of Z.
void exec_colour_rectangles() {
  const ValueRecord* a[5];
  if (!colour_arrays("PLOT3R", 5, a)) return;
  const int n = a[0]->count;
  const float* x1 = a[0]->data<float>();
  const float* y1 = a[1]->data<float>();
  const float* x2 = a[2]->data<float>();
  const float* y2 = a[3]->data<float>();
  const float* z = a[4]->data<float>();
  float r1[2], r2[2], xr[2], yr[2], zr[2];
  range_of(x1, n, r1);
  range_of(x2, n, r2);
  xr[0] = std::min(r1[0], r2[0]);
  xr[1] = std::max(r1[1], r2[1]);
  range_of(y1, n, r1);
  range_of(y2, n, r2);
  yr[0] = std::min(r1[0], r2[0]);
  yr[1] = std::max(r1[1], r2[1]);
  range_of(z, n, zr);
  quick_plot_setup();
  colour_axes(xr, yr, zr);
  if (::getlev() == 3) {
    ::clpbor("axis");
    for (int i = 0; i < n; ++i) {
      const int px1 = ::nxposn(x1[i]), py1 = ::nyposn(y1[i]), px2 = ::nxposn(x2[i]), py2 = ::nyposn(y2[i]);
      const auto w = static_cast<std::int64_t>(std::abs(static_cast<std::int64_t>(px2) - px1)) + 1;
      const auto h = static_cast<std::int64_t>(std::abs(static_cast<std::int64_t>(py2) - py1)) + 1;
      ::recfll(std::min(px1, px2), std::min(py1, py2), static_cast<int>(std::min<std::int64_t>(w, INT32_MAX)),
               static_cast<int>(std::min<std::int64_t>(h, INT32_MAX)), ::nzposn(z[i]));
    }
    ::clpbor("page");
    ::box2d();
  }
  ::sendbf();
  release_stack_from(0);
}

// The width in plot units of the cell around element i of the n positions
// v: the distance to the next position (to the previous one for the last)
// plus one; one plot unit for a single position.
int cell_width(const float* v, int n, int i, int (*position)(float)) {
  if (n < 2) return 1;
  const int j = i + 1 < n ? i + 1 : i - 1;
  const std::int64_t d = std::abs(static_cast<std::int64_t>(position(v[j])) - position(v[i])) + 1;
  return static_cast<int>(std::min<std::int64_t>(d, INT32_MAX));
}

// The positions of one axis of SURF3: the given array of count elements, or
// made as k + 0.5; with their data range. False after the message.
bool matrix_axis(const ValueRecord* given, int count, int parameter, std::vector<float>* made, const float** v,
                 float range[2]) {
  if (given) {
    char format[64];
    if (given->type != kFloatArray) {
      std::snprintf(format, sizeof format, "Parameter %d must be a floatingpoint array in %%s", parameter);
      refuse_named(format, "SURF3");
      return false;
    }
    if (given->count != count) {
      refuse_named("Dimension mismatch in %s", "SURF3");
      return false;
    }
    *v = given->data<float>();
    const float d = count > 1 ? ((*v)[1] - (*v)[0]) / 2 : 0.0f;
    range[0] = (*v)[0] - d;
    range[1] = (*v)[count - 1] + d;
    return true;
  }
  made->resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) (*made)[static_cast<std::size_t>(k)] = static_cast<float>(k) + 0.5f;
  *v = made->data();
  range[0] = 0;
  range[1] = static_cast<float>(count);
  return true;
}

// SURF3 Z [, X [, Y]]: the matrix as coloured cells around the positions.
void exec_colour_matrix() {
  const char* name = "SURF3";
  const int count = stack_count();
  if (count == 0) return refuse_named("Missing parameters in %s", name);
  if (count > 3) return refuse_named("Too many parameters in %s", name);
  const ValueRecord* args[3] = {};
  for (int i = 0; i < count; ++i) {
    int type = stack_at(i).type;
    args[i] = operand_value(i, type);
    if (!args[i]) return release_stack_from(0);
  }
  const ValueRecord* z = args[0];
  if (!is_array(z->type) || z->ndim != 2 || !z->dims) return refuse_named("A two-dimensional array must be passed to %s", name);
  if (z->type != kFloatArray) return refuse_named("Parameter 1 must be a floatingpoint array in %s", name);
  const int n = z->dims[0], m = z->dims[1];
  const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
  if (n < 1 || m < 1 || cells > static_cast<std::size_t>(z->count)) return refuse_named("Dimension mismatch in %s", name);
  std::vector<float> made_x, made_y;
  const float* x;
  const float* y;
  float xr[2], yr[2], zr[2];
  if (!matrix_axis(args[1], n, 2, &made_x, &x, xr)) return;
  if (!matrix_axis(args[2], m, 3, &made_y, &y, yr)) return;
  const float* zv = z->data<float>();
  range_of(zv, static_cast<int>(cells), zr);
  quick_plot_setup();
  colour_axes(xr, yr, zr);
  if (::getlev() == 3) {
    // Each column's cells go to curvy3 with their size as setres gives it,
    // one call per run of rows of equal height; the size in force before
    // is set again afterwards.
    int kept_size[2] = {0, 0};
    ::getres(&kept_size[0], &kept_size[1]);
    const int kept = ::getclr();
    std::vector<int> heights(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) heights[static_cast<std::size_t>(j)] = cell_width(y, m, j, ::nyposn);
    for (int i = 0; i < n; ++i) {
      const int w = cell_width(x, n, i, ::nxposn);
      for (int j = 0; j < m;) {
        int k = j + 1;
        while (k < m && heights[static_cast<std::size_t>(k)] == heights[static_cast<std::size_t>(j)]) ++k;
        ::setres(w, heights[static_cast<std::size_t>(j)]);
        ::curvy3(x[i], y + j, zv + static_cast<std::size_t>(i) * m + j, k - j);
        j = k;
      }
    }
    ::setres(kept_size[0], kept_size[1]);
    ::setclr(kept);
  }
  ::sendbf();
  release_stack_from(0);
}

// CONTOUR (mode 0) and CONSHADE (mode 1): Z [, ZLEV] or Z, X, Y [, ZLEV].
void exec_contours(int mode, const char* name) {
  const int count = stack_count();
  if (count == 0) return refuse_named("Missing parameters in %s", name);
  // With five or more arguments no argument is the level list.
  if (count > 4) return refuse_named("Too many parameters in %s", name);
  std::vector<const ValueRecord*> args;
  if (!take_arguments(count, &args) || !take_matrix(args[0], name)) return;
  const ValueRecord* z = args[0];
  const int n = z->dims[0], m = z->dims[1];
  const ValueRecord* levels_given = count == 2 ? args[1] : (count == 4 ? args[3] : nullptr);
  if (levels_given && levels_given->type != kFloatArray)
    return refuse_named(count == 2 ? "Parameter 2 must be a floatingpoint array in %s"
                                   : "Parameter 4 must be a floatingpoint array in %s",
                        name);
  std::vector<float> made_x, made_y;
  const float* x;
  const float* y;
  if (count >= 3) {
    if (args[1]->type != kFloatArray) return refuse_named("Parameter 2 must be a floatingpoint array in %s", name);
    if (args[2]->type != kFloatArray) return refuse_named("Parameter 3 must be a floatingpoint array in %s", name);
    if (args[1]->count != n || args[2]->count != m) return refuse_named("Dimension mismatch in %s", name);
    x = args[1]->data<float>();
    y = args[2]->data<float>();
  } else {
    for (int i = 0; i < n; ++i) made_x.push_back(static_cast<float>(i));
    for (int j = 0; j < m; ++j) made_y.push_back(static_cast<float>(j));
    x = made_x.data();
    y = made_y.data();
  }
  const float* zv = z->data<float>();
  const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
  if (n < 1 || m < 1 || cells > static_cast<std::size_t>(z->count)) return refuse_named("Dimension mismatch in %s", name);
  const auto [zlo, zhi] = std::minmax_element(zv, zv + cells);
  std::vector<float> made_levels;
  const float* levels;
  int nlev;
  if (levels_given) {
    levels = levels_given->data<float>();
    nlev = levels_given->count;
  } else {
    for (int k = 0; k < 10; ++k) made_levels.push_back(*zlo + static_cast<float>(k) * (*zhi - *zlo) / 9);
    levels = made_levels.data();
    nlev = 10;
  }
  const auto [xlo, xhi] = std::minmax_element(x, x + n);
  const auto [ylo, yhi] = std::minmax_element(y, y + m);
  quick_plot_setup();
  ::labels("float", "contour");
  apply_system_variables(-1);
  const float xr[2] = {*xlo, *xhi}, yr[2] = {*ylo, *yhi};
  axis_range(xr, 0);
  axis_range(yr, 1);
  const auto& kept = bridge_state().kept_axis;
  ::graf(kept[0][0], kept[0][1], kept[0][2], kept[0][3], kept[1][0], kept[1][1], kept[1][2], kept[1][3]);
  ::title();
  if (mode == 1) {
    ::conshd(x, n, y, m, zv, levels, nlev);
  } else {
    const int height = ::gethgt();
    ::height(25);
    for (int k = 0; k < nlev; ++k) ::contur(x, n, y, m, zv, levels[k]);
    ::height(height);
  }
  ::sendbf();
  release_stack_from(0);
}

// SURFACE (mode 1) and SURSHADE (mode 2): Z [, X [, Y]], a matrix as a
// mesh or a shaded surface over x = 0 ... n - 1 and y = 0 ... m - 1 unless
// X and Y are given.
void exec_surfaces(int mode, const char* name) {
  const int count = stack_count();
  if (count == 0) return refuse_named("Missing parameters in %s", name);
  if (count > 3) return refuse_named("Too many parameters in %s", name);
  std::vector<const ValueRecord*> args;
  if (!take_arguments(count, &args) || !take_matrix(args[0], name)) return;
  const ValueRecord* z = args[0];
  const int n = z->dims[0], m = z->dims[1];
  const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
  if (n < 1 || m < 1 || cells > static_cast<std::size_t>(z->count)) return refuse_named("Dimension mismatch in %s", name);
  // A given axis array, or 0 ... count - 1.
  std::vector<float> made[2];
  const float* axis[2];
  const int sizes[2] = {n, m};
  for (int k = 0; k < 2; ++k) {
    if (count > k + 1) {
      const ValueRecord* a = args[static_cast<std::size_t>(k + 1)];
      if (a->type != kFloatArray)
        return refuse_named(k == 0 ? "Parameter 2 must be a floatingpoint array in %s"
                                   : "Parameter 3 must be a floatingpoint array in %s",
                            name);
      if (a->count != sizes[k]) return refuse_named("Dimension mismatch in %s", name);
      axis[k] = a->data<float>();
    } else {
      for (int i = 0; i < sizes[k]; ++i) made[k].push_back(static_cast<float>(i));
      axis[k] = made[k].data();
    }
  }
  const float* zv = z->data<float>();
  const auto [zlo, zhi] = std::minmax_element(zv, zv + cells);
  const float xr[2] = {axis[0][0], axis[0][n - 1]}, yr[2] = {axis[1][0], axis[1][m - 1]};
  const float zr[2] = {*zlo, *zhi};
  quick_plot_setup();
  apply_system_variables(-1);
  axis_range(xr, 0);
  axis_range(yr, 1);
  axis_range(zr, 2);
  const auto& kept = bridge_state().kept_axis;
  ::noclip();
  ::graf3d(kept[0][0], kept[0][1], kept[0][2], kept[0][3], kept[1][0], kept[1][1], kept[1][2], kept[1][3], kept[2][0],
           kept[2][1], kept[2][2], kept[2][3]);
  ::title();
  if (mode == 1)
    ::surfce(axis[0], n, axis[1], m, zv);
  else
    ::surshd(axis[0], n, axis[1], m, zv);
  ::reset("noclip");
  ::sendbf();
  release_stack_from(0);
}

}  // namespace

void exec_quick_plot(const char* keyword) {
  if (std::strcmp(keyword, "PLOT") == 0) return exec_curves(1);
  if (std::strcmp(keyword, "SCATTR") == 0) return exec_curves(2);
  if (std::strcmp(keyword, "PLOT3") == 0) return exec_colour_points();
  if (std::strcmp(keyword, "PLOT3R") == 0) return exec_colour_rectangles();
  if (std::strcmp(keyword, "SURF3") == 0) return exec_colour_matrix();
  if (std::strcmp(keyword, "CONTOUR") == 0) return exec_contours(0, "CONTOUR");
  if (std::strcmp(keyword, "CONSHADE") == 0) return exec_contours(1, "CONSHADE");
  if (std::strcmp(keyword, "SURFACE") == 0) return exec_surfaces(1, "SURFACE");
  if (std::strcmp(keyword, "SURSHADE") == 0) return exec_surfaces(2, "SURSHADE");
  release_stack_from(0);
  print_message_text("Undefined command", keyword);
}

}  // namespace vsl

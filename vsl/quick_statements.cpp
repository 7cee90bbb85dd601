// quick_statements.cpp: the quick-plot statements PLOT and SCATTR. They
// open a plot or erase the open page, apply the system variables, scale the
// axes from the data or from %XMIN ... %YSTEP, draw the curves and send the
// buffer; the plot stays open for the next one. The statements of
// surfaces, contours and colour-coded points are not part of this version.
#include <algorithm>
#include <cmath>
#include <cstdio>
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

}  // namespace

void exec_quick_plot(const char* keyword) {
  if (std::strcmp(keyword, "PLOT") == 0) return exec_curves(1);
  if (std::strcmp(keyword, "SCATTR") == 0) return exec_curves(2);
  release_stack_from(0);
  print_message_text("Undefined command", keyword);
}

}  // namespace vsl

// sysvars.cpp: system variables ("%" names). A script sets plot settings by
// assignment; they reach the library's setting routines as soon as a plot
// is open, and all of them after VELINI.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bridge.h"
#include "program.h"
#include "name_index.h"
#include "state.h"
#include "tables_gen.h"

namespace vsl {
namespace {

// The action picks the branch of apply that carries a value to the library. Rows with kNotApplied
// are only checked for their type here.
enum Action : std::int8_t {
  kNotApplied, kIntSetting, kTitle, kShdmod, kPolcrv, kName, kLen3, kView3, kDigits, kLabels, kAxisLength,
  kAxisPosition, kResolution, kScale, kTicks
};

struct SystemVariable {
  const char* name;
  // The type the script's variable must have; check_system_variable widens INT and FLOAT to DOUBLE
  // but converts nothing else.
  std::int8_t type;
  Action action;
  std::int16_t entry;  // routine entry of an INT setting
  std::int8_t axis;    // 0 x, 1 y, 2 z; the title line for T1 ... T4
};

// The nine rows that all three axes share. The axis letter is joined to each name as adjacent
// string literals, so "X" "LEN" becomes "XLEN".
#define AXIS_ROWS(L, a)                                                                                      \
  {L "3LEN", kDouble, kLen3, 0, a}, {L "3VIEW", kDouble, kView3, 0, a}, {L "AUTO", kInt, kNotApplied, 0, a}, \
      {L "DIG", kInt, kDigits, 0, a}, {L "LAB", kString, kLabels, 0, a}, {L "LEN", kInt, kAxisLength, 0, a}, \
      {L "MAX", kDouble, kNotApplied, 0, a}, {L "MIN", kDouble, kNotApplied, 0, a},                          \
      {L "OR", kDouble, kNotApplied, 0, a}

// Names stand without their "%", which the caller skips before searching. Z has no rows for
// position and resolution, and the two-element arrays in apply rely on that.
constexpr SystemVariable kSystemVariables[] = {
    {"ARG1", kString, kNotApplied, 0, 0}, {"ARG2", kString, kNotApplied, 0, 0},
    {"ARG3", kString, kNotApplied, 0, 0}, {"ARG4", kString, kNotApplied, 0, 0},
    {"ARG5", kString, kNotApplied, 0, 0}, {"ARG6", kString, kNotApplied, 0, 0},
    {"ARG7", kString, kNotApplied, 0, 0}, {"ARG8", kString, kNotApplied, 0, 0},
    {"CONSHD", kString, kShdmod, 0, 0},   {"ERASE", kInt, kNotApplied, 0, 0},
    {"H", kInt, kIntSetting, kR_HEIGHT, 0}, {"HNAME", kInt, kIntSetting, kR_HNAME, 0},
    {"HSYMBL", kInt, kIntSetting, kR_HSYMBL, 0}, {"HTITLE", kInt, kIntSetting, kR_HTITLE, 0},
    {"INCMRK", kInt, kIntSetting, kR_INCMRK, 0}, {"MARKER", kInt, kIntSetting, kR_MARKER, 0},
    {"NARGS", kInt, kNotApplied, 0, 0},   {"POLCRV", kString, kPolcrv, 0, 0},
    {"T1", kString, kTitle, 0, 1},        {"T2", kString, kTitle, 0, 2},
    {"T3", kString, kTitle, 0, 3},        {"T4", kString, kTitle, 0, 4},
    {"VTITLE", kInt, kIntSetting, kR_VKYTIT, 0},
    {"X", kString, kName, 0, 0},
    AXIS_ROWS("X", 0),
    {"XPOS", kInt, kAxisPosition, 0, 0}, {"XRES", kInt, kResolution, 0, 0},
    {"XSCL", kString, kScale, 0, 0},      {"XSTEP", kDouble, kNotApplied, 0, 0},
    {"XTIC", kInt, kTicks, 0, 0},
    {"Y", kString, kName, 0, 1},
    AXIS_ROWS("Y", 1),
    {"YPOS", kInt, kAxisPosition, 0, 1}, {"YRES", kInt, kResolution, 0, 1},
    {"YSCL", kString, kScale, 0, 1},      {"YSTEP", kDouble, kNotApplied, 0, 1},
    {"YTIC", kInt, kTicks, 0, 1},
    {"Z", kString, kName, 0, 2},
    AXIS_ROWS("Z", 2),
    {"ZSCL", kString, kScale, 0, 2},      {"ZSTEP", kDouble, kNotApplied, 0, 2},
    {"ZTIC", kInt, kTicks, 0, 2},
};
// Guards against a lost or doubled row: 23 general rows, 15 each for X and Y, and 13 for Z.
static_assert(sizeof kSystemVariables / sizeof kSystemVariables[0] == 66);

#undef AXIS_ROWS


const char* const kAxisNames[3] = {"x", "y", "z"};

// Calls a routine entry with integer, float and pointer arguments; output
// cells come back in frame.cells.
void call_entry(int index, CallFrame& frame, std::initializer_list<std::int32_t> ints,
                std::initializer_list<float> floats, std::initializer_list<const void*> pointers) {
  AnyFn fn = routine_fn(index);
  // A routine without a binding is passed over silently, and the frame stays as it was.
  if (!fn) return;
  int k = 0;
  // Integers, floats and pointers each have their own list, so the position counter restarts for
  // each kind and the order between kinds is not recorded.
  for (std::int32_t v : ints) frame.args.int_args[k++] = v;
  k = 0;
  for (float v : floats) frame.args.float_args[k++] = v;
  k = 0;
  for (const void* v : pointers) frame.args.pointer_args[k++] = const_cast<void*>(v);
  // Each output position points at its own zeroed cell, so a getter's results can be read from
  // frame.cells after the call.
  for (int p = 0; p < kMaxCallArguments; ++p) {
    frame.cells[p].i = 0;
    frame.slot[p] = &frame.cells[p];
  }
  call_shim(kRoutineTable[index], fn, frame);
}

void call_entry(int index, std::initializer_list<std::int32_t> ints, std::initializer_list<float> floats,
                std::initializer_list<const void*> pointers) {
  // For calls whose outputs nobody reads; the frame is dropped on return.
  CallFrame frame;
  call_entry(index, frame, ints, floats, pointers);
}

int library_level() {
  AnyFn fn = function_fn(kF_GETLEV);
  // Without the level function, the bridge's own note of a started plot stands in and gives 1 or
  // 0.
  if (!fn) return bridge_state().plot_started ? 1 : 0;
  CallFrame frame;
  frame.result.i = 0;
  call_shim(kFunctionTable[kF_GETLEV], fn, frame);
  return frame.result.i;
}

void apply(const SystemVariable& s, const ValueRecord& v) {
  // Only the local that matches the row's type gets the value, and the others stay null or zero.
  // The record must therefore have passed check_system_variable, or the wrong member would be
  // read.
  const char* text = s.type == kString ? v.text() : nullptr;
  std::int32_t n = s.type == kInt ? v.value.i : 0;
  float x = s.type == kDouble ? static_cast<float>(v.value.d) : 0.0f;
  // Title rows keep the line number 1 to 4 in this field, so the modulo holds the index inside the
  // name table; the title branch does not use the result.
  const char* axis = kAxisNames[s.axis % 3];
  switch (s.action) {
    case kNotApplied: break;
    case kIntSetting: call_entry(s.entry, {n}, {}, {}); break;
    case kTitle: call_entry(kR_TITLIN, {s.axis}, {}, {text}); break;
    case kShdmod: call_entry(kR_SHDMOD, {}, {}, {text, "CONTOUR"}); break;
    case kPolcrv: call_entry(kR_POLCRV, {}, {}, {text}); break;
    case kName: call_entry(kR_NAME, {}, {}, {text, axis}); break;
    case kDigits: call_entry(kR_DIGITS, {n}, {}, {axis}); break;
    case kLabels: call_entry(kR_LABELS, {}, {}, {text, axis}); break;
    case kScale: call_entry(kR_SCALE, {}, {}, {text, axis}); break;
    case kTicks: call_entry(kR_TICKS, {n}, {}, {axis}); break;
    case kLen3: {
      // The routine takes all three lengths at once, so the two others come from the kept values:
      // with 2, 2, 2 kept, setting Y3LEN to 3 sends 2, 3, 2.
      float l[3] = {vm().kept_length[0], vm().kept_length[1], vm().kept_length[2]};
      l[s.axis] = x;
      call_entry(kR_AXIS3D, {}, {l[0], l[1], l[2]}, {});
      // Only a positive length is remembered; zero or less reaches the library once but does not
      // spread to later calls for the other axes.
      if (x > 0) vm().kept_length[s.axis] = x;
      break;
    }
    case kView3: {
      // Unlike the lengths, a view coordinate is kept whatever its sign, since zero and negative
      // positions are ordinary values. All three are sent each time.
      vm().kept_view[s.axis] = x;
      call_entry(kR_VIEW3D, {}, {vm().kept_view[0], vm().kept_view[1], vm().kept_view[2]}, {"ABS"});
      break;
    }
    case kAxisLength: {
      CallFrame f;
      call_entry(kR_GETLEN, f, {}, {}, {});
      std::int32_t len[3] = {f.cells[0].i, f.cells[1].i, f.cells[2].i};
      // The setters take the axes together, so the lengths in force are fetched first and just the
      // one assigned is replaced. Z goes through the three-axis routine, X and Y through the
      // two-axis one.
      len[s.axis] = n;
      if (s.axis == 2) call_entry(kR_AX3LEN, {len[0], len[1], len[2]}, {}, {});
      else call_entry(kR_AXSLEN, {len[0], len[1]}, {}, {});
      break;
    }
    case kAxisPosition:
    case kResolution: {
      CallFrame f;
      call_entry(s.action == kAxisPosition ? kR_GETPOS : kR_GETRES, f, {}, {}, {});
      std::int32_t pos[2] = {f.cells[0].i, f.cells[1].i};
      // The same fetch, replace and set as for the lengths, for X and Y only.
      pos[s.axis] = n;
      call_entry(s.action == kAxisPosition ? kR_AXSPOS : kR_SETRES, {pos[0], pos[1]}, {}, {});
      break;
    }
  }
}

}  // namespace

int find_system_variable(const char* name) {
  // The index is built from the table on the first call and kept for the rest of the run.
  static const NameIndex index(static_cast<int>(sizeof kSystemVariables / sizeof kSystemVariables[0]),
                               [](int i) { return kSystemVariables[i].name; });
  return index.find(name);
}

int check_system_variable(int index, int type) {
  ValueRecord& v = variable(index);
  // The variable itself is widened, not a copy, so a script that assigned the integer 5 holds the
  // double 5.0 afterwards. The number is taken out before the type and value are overwritten.
  if (type == kDouble && (v.type == kInt || v.type == kFloat)) {
    double d = v.type == kInt ? v.value.i : v.value.f;
    v.type = kDouble;
    v.value.d = d;
  }
  if (v.type == type) return index;
  char text[96];
  std::snprintf(text, sizeof text, "Variable %s must be of type %s", v.name, type_name(type));
  print_message(text);
  return -1;
}

void apply_system_variables(int variable_index) {
  // At level 0 nothing is sent and no type is checked; the values wait in their variables for a
  // later call.
  if (library_level() == 0) return;
  // A negative index means the whole table, any other index just that variable.
  int first = variable_index < 0 ? 0 : variable_index;
  int last = variable_index < 0 ? kMaxVariables - 1 : variable_index;
  for (int i = first; i <= last; ++i) {
    const ValueRecord& v = variable(i);
    if (v.type == kFree || v.name[0] != '%') continue;
    int row = find_system_variable(v.name + 1);
    // An unknown name or a wrong type is reported and skipped, so one bad variable does not hold
    // up the rest.
    if (row < 0) {
      print_message_text("Undefined system variable", v.name);
      continue;
    }
    const SystemVariable& s = kSystemVariables[row];
    // The check comes before apply because it may change the record's type and value to what the
    // row expects.
    if (check_system_variable(i, s.type) < 0) continue;
    apply(s, variable(i));
  }
}

}  // namespace vsl

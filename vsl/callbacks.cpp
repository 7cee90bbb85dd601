// callbacks.cpp: library routines that call back into scripts. A script
// names a routine file; the library gets one of the interpreter's own
// callback functions, which runs that file at a new routine level by
// re-entering the reader loop and hands the results back.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/strutil.h"
#include "bridge.h"
#include "program.h"
#include "reader.h"
#include "state.h"
#include "tables_gen.h"

namespace vsl {
namespace {

constexpr std::size_t kCallbackNameLength = 40;

CallbackNames& names() { return vm().callbacks; }

// One argument on its way into a script variable. `type` decides which member counts: `f` for
// kFloat, otherwise `i`, which for kRef holds the slot of the variable referred to.
struct CallbackArgument {
  int type;  // kInt, kFloat or kRef
  std::int32_t i;
  float f;
};

// Makes one variable at the given level; -1 when no slot is left.
int make_variable(int level, const char* name, const CallbackArgument& a) {
  int slot = new_variable();
  if (slot < 0) return -1;
  ValueRecord& v = variable(slot);
  // A slot may carry remains of an earlier use; clearing it makes the new variable a scalar
  // without dimensions before the fields below are set.
  std::memset(&v, 0, sizeof v);
  copy_name(v.name, name);
  v.level = static_cast<std::int8_t>(level);
  v.type = static_cast<std::int8_t>(a.type);
  v.count = 1;
  if (a.type == kFloat) v.value.f = a.f;
  else v.value.i = a.i;
  return slot;
}

// Runs routine file R with the arguments "$1" ... at a new level. Arguments
// marked in `write_back` are name references to variables of the caller's
// level, left in `kept` for the caller to read and free. False when the
// routine could not run.
bool run_callback(const std::string& routine, int kind, const CallbackArgument* args, int n,
                  bool write_back = false, int* kept = nullptr) {
  // No routine has been registered for this callback. Nothing has been changed yet, so there is
  // nothing to undo.
  if (routine.empty()) return false;
  std::string upper = routine.substr(0, kNameSize - 1);
  vk::qqupstr(upper);
  copy_name(vm().called_routine_name, upper.c_str());
  // The file name keeps the script's spelling, while the routine name above is upper case. The
  // passed name may lie in the callback table; it is not read again after this line, so the
  // routine can register another one while it runs.
  std::string file = routine.substr(0, kNameSize - 1) + ".vsl";

  int level = vm().routine_level + 1;
  // Callers must keep `n` within kMaxCallArguments; the longest list here is the ten arguments of
  // pie_segment.
  int made[kMaxCallArguments];
  int count = 0;
  bool ok = true;
  vm().first_parameter = vm().last_parameter = -1;
  for (int k = 0; k < n && ok; ++k) {
    char name[kNameSize];
    std::snprintf(name, sizeof name, "$%d", k + 1);
    CallbackArgument a = args[k];
    if (write_back) {
      // The value goes into a holder at the caller's level and "$k" becomes a reference to it, so
      // what the script assigns can still be read after its own level has ended. The holder comes
      // first because the reference needs its slot.
      kept[k] = make_variable(vm().routine_level, "$", args[k]);
      if (kept[k] < 0) {
        ok = false;
        break;
      }
      a = {kRef, kept[k], 0.0f};
    }
    made[count] = make_variable(level, name, a);
    if (made[count] < 0) {
      ok = false;
      break;
    }
    // The two slots mark the first and last parameter made for this call; both stay -1 for a call
    // without arguments.
    if (vm().first_parameter < 0) vm().first_parameter = made[count];
    vm().last_parameter = made[count];
    ++count;
  }
  // The routine's statements run once and leave the statement buffer as it
  // was, also when the call came while stored statements were replayed.
  int saved_replay = vm().replay_index;
  int saved_count = vm().stored_count();
  if (ok) {
    // Moves the index to the end of the store, so that no stored statement of the interrupted code
    // is replayed inside the routine.
    vm().replay_index = saved_count;
    if (push_input_file(file) != 0) ok = false;
  }
  if (!ok) {
    // Frees the "$k" variables alone. Holders in `kept` remain for the caller, who passes them to
    // kept_value also after a failure.
    for (int k = 0; k < count; ++k) free_variable(made[k]);
    vm().replay_index = saved_replay;
    return false;
  }
  RoutineLevel lv;
  lv.kind = kind;
  lv.argument_count = count;
  lv.saved_count = saved_count;
  // Taken after push_input_file, so the depth includes the routine's own file.
  lv.input_depth = static_cast<int>(vm().inputs.size());
  // Cuts the list so that the new record lands at index `level`: from routine level 2, three
  // records (0 to 2) stay and the new one becomes number 3.
  vm().levels.resize(static_cast<std::size_t>(level));
  vm().levels.push_back(lv);
  vm().routine_level = level;
  read_statements();
  // Statements stored by the routine are dropped before the index is restored, so the interrupted
  // replay finds its store at the old length.
  if (vm().stored_count() > saved_count) vm().stored.resize(static_cast<std::size_t>(saved_count));
  vm().replay_index = saved_replay;
  return true;
}

// Reads a holder and frees its slot, so each index may be passed once. An index of -1, a holder
// that was not made, counts as 0.
double kept_value(int index) {
  if (index < 0) return 0.0;
  int type = variable(index).type;
  double v = value_to_double(variable(index), type);
  free_variable(index);
  return v;
}

// ---- the functions the library calls ----------------------------------

const std::string* widget_name(int id) {
  // Identifiers start at 1. Null stands for an identifier outside the table as well as for a
  // widget without a routine, and the callers then do nothing.
  if (id < 1 || id > kMaxWidgets || names().widget[id].empty()) return nullptr;
  return &names().widget[id];
}

void widget_with_array(int id, int*) {
  const std::string* r = widget_name(id);
  if (!r) return;
  int array = names().widget_array[id];
  // The slot was noted at registration and may have been freed since; the script then gets the
  // reference -1. The library's own array pointer is not used.
  if (array >= 0 && variable(array).type == kFree) array = -1;
  CallbackArgument args[2] = {{kInt, id, 0.0f}, {kRef, array, 0.0f}};
  run_callback(*r, kCallbackRoutineLevel, args, 2);
}

void widget_plain(int id) {
  const std::string* r = widget_name(id);
  CallbackArgument args[1] = {{kInt, id, 0.0f}};
  if (r) run_callback(*r, kCallbackRoutineLevel, args, 1);
}

void widget_two(int id, int a, int b) {
  const std::string* r = widget_name(id);
  CallbackArgument args[3] = {{kInt, id, 0.0f}, {kInt, a, 0.0f}, {kInt, b, 0.0f}};
  if (r) run_callback(*r, kCallbackRoutineLevel, args, 3);
}

void widget_one(int id, int a) {
  const std::string* r = widget_name(id);
  CallbackArgument args[2] = {{kInt, id, 0.0f}, {kInt, a, 0.0f}};
  if (r) run_callback(*r, kCallbackRoutineLevel, args, 2);
}

float surface_function(float x, float y) {
  CallbackArgument args[2] = {{kFloat, 0, x}, {kFloat, 0, y}};
  // Preset so that a routine which sets no result yields 1.0, the same value as a routine that
  // could not run.
  vm().callback_result = 1.0;
  if (!run_callback(names().surface, kCallbackFunctionLevel, args, 2)) return 1.0f;
  return static_cast<float>(vm().callback_result);
}

float parametric_function(float x, float y, int option) {
  CallbackArgument args[3] = {{kFloat, 0, x}, {kFloat, 0, y}, {kInt, option, 0.0f}};
  vm().callback_result = 1.0;
  // Shares the `surface` name with surface_function, so the latest SURFUN or SURFCP registration
  // decides which file runs.
  if (!run_callback(names().surface, kCallbackFunctionLevel, args, 3)) return 1.0f;
  return static_cast<float>(vm().callback_result);
}

void projection(float* x, float* y) {
  CallbackArgument args[2] = {{kFloat, 0, *x}, {kFloat, 0, *y}};
  int kept[2] = {-1, -1};
  bool ran = run_callback(names().projection, kCallbackRoutineLevel, args, 2, true, kept);
  // Read and freed even when the routine did not run, because one holder may have been made before
  // the failure. The coordinates then stay unchanged.
  double vx = kept_value(kept[0]), vy = kept_value(kept[1]);
  if (ran) {
    *x = static_cast<float>(vx);
    *y = static_cast<float>(vy);
  }
}

void pie_segment(int segment, float value, float percentage, int* radius, int* offset, float* angle, int* dx,
                 int* dy, int* draw, int* label) {
  CallbackArgument args[10] = {{kInt, segment, 0.0f}, {kFloat, 0, value}, {kFloat, 0, percentage},
                               {kInt, *radius, 0.0f}, {kInt, *offset, 0.0f}, {kFloat, 0, *angle},
                               {kInt, *dx, 0.0f},     {kInt, *dy, 0.0f},     {kInt, *draw, 0.0f},
                               {kInt, *label, 0.0f}};
  int kept[10];
  for (int& k : kept) k = -1;
  bool ran = run_callback(names().pie, kCallbackRoutineLevel, args, 10, true, kept);
  double v[10];
  // All ten holders are freed before `ran` is tested. Entries 0 to 2 are inputs whose values are
  // then ignored; 3 to 9 go back to the library.
  for (int k = 0; k < 10; ++k) v[k] = kept_value(kept[k]);
  if (!ran) return;
  *radius = saturate_int(v[3]);
  *offset = saturate_int(v[4]);
  *angle = static_cast<float>(v[5]);
  *dx = saturate_int(v[6]);
  *dy = saturate_int(v[7]);
  *draw = saturate_int(v[8]);
  *label = saturate_int(v[9]);
}

void window_report(int id, int x, int y, int w, int h) {
  CallbackArgument args[5] = {{kInt, id, 0.0f}, {kInt, x, 0.0f}, {kInt, y, 0.0f}, {kInt, w, 0.0f}, {kInt, h, 0.0f}};
  run_callback(names().window, kCallbackRoutineLevel, args, 5);
}

void keep_name(std::string& slot, const void* text) {
  // Makes a copy of the zero-terminated text, cut to 40 characters, so the argument's memory need
  // not outlive the registration.
  slot = std::string(static_cast<const char*>(text)).substr(0, kCallbackNameLength);
}

}  // namespace

int register_callback(int index, CallFrame& frame) {
  const char* name = kRoutineTable[index].name;
  AnyFn fn = routine_fn(index);
  const std::int32_t* ints = frame.args.int_args;
  const float* floats = frame.args.float_args;
  void* const* ptrs = frame.args.pointer_args;
  bool widget = index == kR_SWGCB || index == kR_SWGCBK || index == kR_SWGCB2 || index == kR_SWGCB3;
  // An identifier outside the table is not noted, though the library is still called; widget_name
  // later finds no routine for it.
  if (widget && ints[0] >= 1 && ints[0] <= kMaxWidgets) {
    names().widget[ints[0]] = static_cast<const char*>(ptrs[0]);
    if (index == kR_SWGCB) names().widget_array[ints[0]] = frame.args.arg_variables[2];
  }
  // The names are stored before the library is called, because a routine such as SURFUN may use
  // its callback during that very call.
  switch (index) {
    case kR_SURFUN:
    case kR_SURFCP: keep_name(names().surface, ptrs[0]); break;
    case kR_PIECBK: keep_name(names().pie, ptrs[0]); break;
    case kR_SETCBK: keep_name(names().projection, ptrs[0]); break;
    case kR_WINCBK: keep_name(names().window, ptrs[0]); break;
    default: break;
  }
  if (!fn) {
    report_not_built(name, kTableRoutines);
    return 0;
  }
  // Each entry is cast back to its exact signature, since a call through another function type is
  // undefined. Arguments are numbered per type: SURFUN takes ints[0], floats[0], ints[1],
  // floats[1] in turn.
  switch (index) {
    case kR_SWGCB:
      reinterpret_cast<R_SWGCB>(fn)(ints[0], widget_with_array, static_cast<int*>(ptrs[1]));
      break;
    case kR_SWGCBK: reinterpret_cast<R_SWGCBK>(fn)(ints[0], widget_plain); break;
    case kR_SWGCB2: reinterpret_cast<R_SWGCB2>(fn)(ints[0], widget_two); break;
    case kR_SWGCB3: reinterpret_cast<R_SWGCB3>(fn)(ints[0], widget_one); break;
    case kR_SURFUN:
      reinterpret_cast<R_SURFUN>(fn)(surface_function, ints[0], floats[0], ints[1], floats[1]);
      break;
    case kR_SURFCP:
      reinterpret_cast<R_SURFCP>(fn)(parametric_function, floats[0], floats[1], floats[2], floats[3], floats[4],
                                     floats[5]);
      break;
    case kR_PIECBK: reinterpret_cast<R_PIECBK>(fn)(pie_segment); break;
    case kR_SETCBK: reinterpret_cast<R_SETCBK>(fn)(projection, static_cast<const char*>(ptrs[1])); break;
    case kR_WINCBK: reinterpret_cast<R_WINCBK>(fn)(window_report, static_cast<const char*>(ptrs[1])); break;
    default: print_error(" >>>> Unknown routine %s in exec_routine!\n", name);
  }
  return 0;
}

}  // namespace vsl

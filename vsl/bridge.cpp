// bridge.cpp: library calls from scripts. A call's arguments are evaluated,
// described by a signature built from their types, compared with the
// table's signature and sorted into three lists (integers, floats,
// pointers); the entry's call shim then calls the library routine.
//
//   call      -> NAME "(" [ arg { "," arg } ] ")"
//   function  -> VAR "=" NAME "(" [ arg { "," arg } ] ")"
#include "bridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "builtins.h"
#include "name_index.h"
#include "eval.h"
#include "lexer.h"
#include "program.h"
#include "state.h"
#include "tables_gen.h"
#include "velorc.h"

namespace vsl {

// Both handle entries marked kCaseSpecial. They get a prepared frame and must deliver the outputs
// themselves, since store_outputs is not run after them.
int run_routine_case(int index, CallFrame& frame);      // bridge_cases.cpp
int run_function_case(int index, CallFrame& frame, ValueRecord& result);

namespace {

// One set of lists per interpreter state, passed from step to step: caller_signature resets it,
// check_signature marks it, marshal_arguments fills it and prepare_frame copies it.
ArgumentLists& lists() { return vm().bridge.lists; }

// Array codes end in R, which is what the table code AR tests for. Texts and character arrays
// share S, so prepare_frame has to check a character array for its end. A type without a code
// here, such as kComplex, gives "?".
const char* code_of(int type) {
  switch (type) {
    case kChar: return "C";
    case kByte: return "B";
    case kShort: return "H";
    case kInt: return "I";
    case kFloat: return "F";
    case kDouble: return "D";
    case kString:
    case kCharArray: return "S";
    case kByteArray: return "BR";
    case kShortArray: return "HR";
    case kIntArray: return "IR";
    case kFloatArray: return "FR";
    case kDoubleArray: return "DR";
    default: return "?";
  }
}

// The codes of a signature ("I,F,U"), without copies. Signatures are
// bounded (kMaxSignatureLength), so a few dozen codes is the most there are.
class CodeList {
 public:
  // Cuts at each comma: "I,F,U" gives three codes, while a null or empty text gives none. The
  // views point into sig, which must outlive this object.
  explicit CodeList(const char* sig) {
    if (!sig || !*sig) return;
    const char* start = sig;
    for (const char* p = sig;; ++p) {
      if (*p == ',' || *p == '\0') {
        if (n_ < kMaxCodes) codes_[n_++] = std::string_view(start, static_cast<std::size_t>(p - start));
        else overflow_ = true;
        if (*p == '\0') break;
        start = p + 1;
      }
    }
  }
  // With more than 64 codes the size reads 65, so the overflow stays visible although only 64 are
  // kept. Reading past the kept codes gives an empty view.
  std::size_t size() const { return overflow_ ? kMaxCodes + 1 : n_; }
  std::string_view operator[](std::size_t k) const { return k < n_ ? codes_[k] : std::string_view(); }

 private:
  static constexpr std::size_t kMaxCodes = 64;
  std::string_view codes_[kMaxCodes];
  std::size_t n_ = 0;
  bool overflow_ = false;
};

// The same cutting as CodeList, but with copies and no limit on the number of codes.
std::vector<std::string> split_codes(const char* sig) {
  std::vector<std::string> codes;
  if (!sig || !*sig) return codes;
  std::string cur;
  for (const char* p = sig;; ++p) {
    if (*p == ',' || *p == '\0') {
      codes.push_back(cur);
      cur.clear();
      if (*p == '\0') break;
    } else {
      cur += *p;
    }
  }
  return codes;
}

// The record an argument stands for: the stack record, or the variable a
// bare name refers to (null for a name of no variable).
ValueRecord* argument_record(int k) {
  // Follows one reference: the result is the variable's own record, so a change made through it
  // changes the variable.
  ValueRecord& r = stack_at(k);
  if (r.type != kRef) return &r;
  return r.value.i >= 0 ? &variable(r.value.i) : nullptr;
}

// The stack records of a call, taken off the stack so that a callback that
// evaluates expressions cannot release them while the routine runs.
struct HeldArguments {
  // Owns the blocks taken over from the stack. The argument lists must be filled before this is
  // built, because afterwards the stack is empty and arguments can be looked up only here.
  std::vector<ValueRecord> records;
  HeldArguments() {
    int n = stack_count();
    records.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      ValueRecord& r = stack_at(k);
      records.push_back(r);
      // The copy above is shallow, so the stack record must give up its pointers; otherwise
      // release_stack_from would free blocks that the routine is about to use.
      r.type = kFree;
      r.value.p = nullptr;
      r.dims = nullptr;
    }
    release_stack_from(0);
  }
  // Runs on every way out of exec_routine and exec_function, so an early return after a message
  // frees the arguments as well.
  ~HeldArguments() {
    for (ValueRecord& r : records) release_value(r);
  }
};

}  // namespace

ArgumentLists& argument_lists() { return vm().bridge.lists; }
BridgeState& bridge_state() { return vm().bridge.state; }

// Replaces the built-in tables of routine addresses; null returns to them. Only the pointers are
// kept, so the tables must stay alive and use the same indices as kRoutineTable and
// kFunctionTable.
void set_library_binding(const AnyFn* routines, const AnyFn* functions) {
  vm().bridge.routines = routines;
  vm().bridge.functions = functions;
}

AnyFn routine_fn(int index) {
  // A bound table replaces the default one as a whole: a null entry in it does not fall back to
  // kLibraryRoutines.
  const AnyFn* bound = vm().bridge.routines;
  return bound ? bound[index] : kLibraryRoutines[index];
}
AnyFn function_fn(int index) {
  const AnyFn* bound = vm().bridge.functions;
  return bound ? bound[index] : kLibraryFunctions[index];
}

// Counts the non-null entries of the two default tables, each comparison adding 0 or 1. A binding
// set with set_library_binding does not change the result.
int bound_routine_count() {
  int n = 0;
  for (AnyFn fn : kLibraryRoutines) n += fn != nullptr;
  for (AnyFn fn : kLibraryFunctions) n += fn != nullptr;
  return n;
}

void report_not_built(const char* name, int table) {
  const std::string text = std::string(table == kTableFunctions ? "Function " : "Routine ") + name + " is not available in this version";
  print_message(text.c_str());
}

// ---- lookup ------------------------------------------------------------

int find_routine(const char* name, int table) {
  // Each index is built on the first call and then kept, so later lookups do not walk the table.
  // Built-ins are not searched here and give -1.
  static const NameIndex routines(kRoutineCount, [](int i) { return kRoutineTable[i].name; });
  static const NameIndex functions(kFunctionCount, [](int i) { return kFunctionTable[i].name; });
  if (table == kTableRoutines) return routines.find(name);
  if (table == kTableFunctions) return functions.find(name);
  return -1;
}

// Null means that there is no such entry, which parse_arguments takes as a failure.
const char* table_signature(int index, int table) {
  if (index < 0) return nullptr;
  if (table == kTableRoutines) return index < kRoutineCount ? kRoutineTable[index].signature : nullptr;
  if (table == kTableFunctions) return index < kFunctionCount ? kFunctionTable[index].signature : nullptr;
  if (table == kTableBuiltins) return builtin_name(index) ? builtin_signature(index) : nullptr;
  return nullptr;
}

// ---- signatures --------------------------------------------------------

const char* caller_signature(int first) {
  // An argument given by name is described by its variable's type, and a name without a variable
  // by U. An INT variable, a FLOAT value and an unused name give "I,F,U". The text stays in the
  // shared lists until the next call overwrites it.
  std::string sig;
  int top = stack_count();
  for (int k = 0; first + k < top; ++k) {
    ValueRecord& r = stack_at(first + k);
    if (k < kMaxCallArguments) {
      // At this stage int_args is a row of marks by argument position, not yet the integer list;
      // check_signature sets a mark to -1 for an argument that is an output.
      lists().int_args[k] = 0;
      lists().arg_variables[k] = -1;
    }
    int type = r.type;
    if (type == kRef) {
      if (r.value.i >= 0) {
        if (k < kMaxCallArguments) lists().arg_variables[k] = r.value.i;
        type = variable(r.value.i).type;
      } else {
        type = -1;
      }
    }
    sig += type < 0 ? "U" : code_of(type);
    sig += ',';
  }
  if (!sig.empty()) sig.pop_back();
  // Too long for the lists: keep a text that matches no table signature.
  if (top - first > kMaxCallArguments || sig.size() > kMaxSignatureLength) {
    sig = sig.substr(0, kMaxSignatureLength - 3) + "...";
  }
  char* out = lists().caller_signature;
  std::size_t n = std::min(sig.size(), sizeof lists().caller_signature - 1);
  std::memcpy(out, sig.data(), n);
  out[n] = '\0';
  return out;
}

// Does more than compare: it marks output arguments and turns integers into reals where the table
// asks for X. It therefore has to run between caller_signature and marshal_arguments, with the
// arguments still on the stack. Returns 0 for a match, or 1 after printing both signatures.
int check_signature(const char* table_sig, const char* caller_sig, const char* name) {
  CodeList want(table_sig);
  CodeList have(caller_sig);
  bool match = std::strlen(caller_sig) <= kMaxSignatureLength && have.size() <= kMaxCallArguments &&
               std::strstr(caller_sig, "...") == nullptr;
  for (std::size_t k = 0; match && k < want.size(); ++k) {
    std::string_view t = want[k];
    // A dot ends the comparison, so whatever arguments follow are accepted as they are.
    if (t == ".") break;
    if (k >= have.size()) {
      match = false;
      break;
    }
    std::string_view c = have[k];
    int position = static_cast<int>(k);
    if (t == "X") {
      match = c == "F" || c == "D" || c == "I";
      if (match && c == "I") {
        // The argument arrives as a real; a named variable keeps its type.
        ValueRecord* r = argument_record(position);
        double v = r ? r->value.i : 0;
        // The stack record itself becomes a double, so marshal_arguments puts the value into the
        // float list: 3 arrives there as 3.0. Clearing arg_variables cuts the link to the named
        // variable.
        ValueRecord& s = stack_at(position);
        release_value(s);
        s.type = kDouble;
        s.count = 1;
        s.ndim = 0;
        s.value.d = v;
        lists().arg_variables[k] = -1;
      }
    } else if (t == "U") {
      // An existing variable is an output only: it takes no list slot, so
      // the arguments after it stay in their places.
      match = c == "U" || lists().arg_variables[k] >= 0;
      if (match && lists().arg_variables[k] >= 0) lists().int_args[k] = -1;
    } else if (t == "V") {
      // V needs an existing variable. The mark keeps it out of the three lists; prepare_frame
      // passes the address of its data instead.
      match = lists().arg_variables[k] >= 0;
      if (match) lists().int_args[k] = -1;
    } else if (t == "AR") {
      match = c.size() == 2 && c[1] == 'R';
    } else if (t == "*") {
      match = true;
    } else {
      match = t == c;
    }
  }
  if (match) return 0;
  print_message("Parameter mismatch");
  std::printf("      User   : %s (%s)\n", name, caller_sig);
  std::printf("      Correct: %s (%s)\n", name, table_sig);
  return 1;
}

// Sorts the arguments by type, keeping their order within each list: 5, 2.5 and an array become
// int_args[0], float_args[0] and pointer_args[0]. Returns 1 only when no variable can be made for
// an unused name.
int marshal_arguments() {
  lists().int_count = lists().float_count = lists().pointer_count = 0;
  int n = stack_count();
  for (int k = 0; k < n && k < kMaxCallArguments; ++k) {
    // int_args holds the marks and receives the integers at once. That works because int_count
    // never exceeds k, so a mark is read before its place can be overwritten.
    if (lists().int_args[k] == -1 && lists().arg_variables[k] >= 0 && stack_at(k).type == kRef) continue;
    ValueRecord& r = stack_at(k);
    if (r.type == kRef && r.value.i < 0) {
      // An unused name becomes a variable with the integer 0 at the current routine level. Its
      // slot goes into arg_variables, where store_outputs finds the target, and it takes no place
      // in the lists.
      int slot = new_variable();
      if (slot < 0) return 1;
      ValueRecord& v = variable(slot);
      copy_name(v.name, r.name);
      v.type = kInt;
      v.count = 1;
      v.ndim = 0;
      v.value.i = 0;
      v.level = static_cast<std::int8_t>(vm().routine_level);
      lists().arg_variables[k] = slot;
      r.value.i = slot;  // later arguments naming it see the new variable
      continue;
    }
    ValueRecord* v = argument_record(k);
    switch (v->type) {
      case kByte: lists().int_args[lists().int_count++] = v->value.b; break;
      case kShort: lists().int_args[lists().int_count++] = v->value.s; break;
      case kInt: lists().int_args[lists().int_count++] = v->value.i; break;
      case kFloat: lists().float_args[lists().float_count++] = v->value.f; break;
      // Doubles are narrowed here, as the list holds floats.
      case kDouble: lists().float_args[lists().float_count++] = static_cast<float>(v->value.d); break;
      case kString:
      case kCharArray:
      case kByteArray:
      case kShortArray:
      case kIntArray:
      case kFloatArray:
      case kDoubleArray:
        // The block itself is passed, not a copy, so what a routine writes into an array is seen
        // by the variable that owns it.
        lists().pointer_args[lists().pointer_count++] = v->value.p;
        break;
      default: break;
    }
  }
  return 0;
}

// Leaves the arguments on the stack, where HeldArguments takes them over; after a failure the
// caller has to release them. Returns 0 when the lists are ready for the call.
int parse_arguments(const char* name, int index, int table) {
  const char* sig = table_signature(index, table);
  if (!sig) return 1;
  // Looks ahead in the text without moving the scanner, so the parser still finds the arguments
  // where they begin.
  const char* rest = scan_text() + scan_position();
  while (*rest == ' ') ++rest;
  if (*rest == ')') {
    // No arguments: nothing is marshalled, whatever the stack still holds.
    release_stack_from(0);
    lists().caller_signature[0] = '\0';
    // Passes for a table signature that is empty or starts with a dot; any other one requires an
    // argument.
    if (check_signature(sig, "", name) != 0) return 1;
    lists().int_count = lists().float_count = lists().pointer_count = 0;
    return 0;
  }
  // Reference mode: a bare name is pushed as a name reference.
  parse_expression(kNamesByReference);
  caller_signature(0);
  if (check_signature(sig, lists().caller_signature, name) != 0) return 1;
  return marshal_arguments();
}

// ---- routine calls -----------------------------------------------------

int call_routine(const char* name) {
  // Table routines come before built-ins of the same name. The result is 1 only for an unknown
  // name; a mismatch of arguments has printed its message and still gives 0.
  int index = find_routine(name, kTableRoutines);
  if (index >= 0) {
    if (parse_arguments(name, index, kTableRoutines) == 0) exec_routine(name, index);
    release_stack_from(0);
    return 0;
  }
  if (find_builtin(name) < 0) {
    std::string text = std::string("Undefined routine ") + name;
    print_message(text.c_str());
    return 1;
  }
  // A built-in used as a statement runs for its effect.
  set_scanner(vm().current_statement.c_str());
  parse_expression(kValues);
  release_stack_from(0);
  return 0;
}

// Prepares a frame from the argument lists: output cells and text buffers
// at their positions, and the integer arguments by position for the size
// rules. Returns 1 after a message when an array is too small.
static int prepare_frame(const TableEntry& entry, CallFrame& frame, const HeldArguments& held) {
  // The frame works on its own copy, because a callback that makes library calls would overwrite
  // the shared lists before store_outputs reads them.
  frame.args = lists();
  std::vector<std::string> codes = split_codes(entry.signature);
  int out = 0;
  int ni = 0;
  for (std::size_t k = 0; k < codes.size() && k < kMaxCallArguments; ++k) {
    frame.slot[k] = nullptr;
    frame.cells[k].i = 0;
    frame.texts[k][0] = '\0';
    const std::string& c = codes[k];
    if (c == "U") {
      // The outputs text has one letter for each U, so out moves on only here. With the signature
      // "I,U,U" and the outputs "if", position 1 is an integer and position 2 a float.
      char kind = entry.outputs[out++];
      frame.slot[k] = kind == 'c' ? static_cast<void*>(frame.texts[k]) : static_cast<void*>(&frame.cells[k]);
    } else if (c == "I" || c == "H") {
      // Moves integers from list order back to argument order, since size rules name positions:
      // with "F,I,FR" the first integer goes to cell 1.
      frame.cells[k].i = frame.args.int_args[ni++];
    } else if (c == "V") {
      // The routine works directly on the variable's data, so store_outputs has nothing to do for
      // a V.
      frame.slot[k] = variable(frame.args.arg_variables[k]).value.p;
    }
  }
  // Character arrays passed as texts must hold their end.
  for (std::size_t k = 0; k < codes.size() && k < held.records.size(); ++k) {
    const std::string& c = codes[k];
    if (c == "S" || c == "AR" || (c.size() == 2 && c[1] == 'R')) {
      const ValueRecord& r = held.records[k].type == kRef && held.records[k].value.i >= 0
                                 ? variable(held.records[k].value.i)
                                 : held.records[k];
      if (c == "S" && r.type == kCharArray && check_terminated(&r) != 0) return 1;
    }
  }
  for (int i = 0; i < entry.rule_count; ++i) {
    const SizeRule& rule = kSizeRules[entry.first_rule + i];
    // The size needed is the constant times the integer arguments named by the rule. With the
    // constant 2 and the arguments 10 and 20 it is 400, and an array of 399 elements is refused.
    // Negative positions are unused factors.
    std::int64_t need = rule.constant > 0 ? rule.constant : 1;
    for (std::int8_t position : rule.factors) {
      // A product beyond 64 bits asks for more than any array holds.
      if (position >= 0 && __builtin_mul_overflow(need, frame.cells[position].i, &need)) {
        need = INT64_MAX;
        break;
      }
    }
    std::size_t p = static_cast<std::size_t>(rule.array_position);
    // A rule for an argument that was not given is passed over.
    if (p >= held.records.size()) continue;
    const ValueRecord& a = held.records[p].type == kRef && held.records[p].value.i >= 0
                               ? variable(held.records[p].value.i)
                               : held.records[p];
    // A routine that takes any array (AR) counts its size in bytes.
    std::int64_t have = a.count;
    if (p < codes.size() && codes[p] == "AR" && is_array(a.type)) have *= element_size(a.type);
    if (need > have) {
      char text[64];
      std::snprintf(text, sizeof text, "Array too small in %s", entry.name);
      print_message(text);
      return 1;
    }
  }
  return 0;
}

// Has to run after the shim, and counts the outputs in the same way as prepare_frame, so each U
// meets the letter its cell was prepared for. The letter r stores the routine's integer result
// instead of a cell.
static void store_outputs(const TableEntry& entry, const CallFrame& frame) {
  std::vector<std::string> codes = split_codes(entry.signature);
  int out = 0;
  for (std::size_t k = 0; k < codes.size() && k < kMaxCallArguments; ++k) {
    if (codes[k] != "U") continue;
    char kind = entry.outputs[out++];
    int target = frame.args.arg_variables[k];
    if (kind == 'f') store_double(target, frame.cells[k].f);
    else if (kind == 'i') store_int(target, frame.cells[k].i);
    else if (kind == 'c') store_text(target, frame.texts[k]);
    else if (kind == 'r') store_int(target, frame.result.i);
  }
}

int call_shim(const TableEntry& entry, AnyFn fn, CallFrame& frame) {
  if (entry.shape < 0 || !fn) return 1;
  kShapes[entry.shape](fn, frame);
  return 0;
}

static int unknown_routine(const char* name) {
  print_error(" >>>> Unknown routine %s in exec_routine!\n", name);
  return 0;
}

// Expects the lists filled by parse_arguments. The arguments are taken off the stack first, then
// checked against the size rules, so an array that is too small stops the call before the library
// is entered.
int exec_routine(const char* name, int index) {
  const TableEntry& entry = kRoutineTable[index];
  HeldArguments held;
  CallFrame frame;
  if (prepare_frame(entry, frame, held) != 0) return 1;
  if (entry.call_case == kCaseMissing) return unknown_routine(name);
  if (entry.call_case == kCaseSpecial) return run_routine_case(index, frame);
  AnyFn fn = routine_fn(index);
  if (!fn) {
    report_not_built(name, kTableRoutines);
    return 0;
  }
  call_shim(entry, fn, frame);
  store_outputs(entry, frame);
  return 0;
}

// ---- library functions -------------------------------------------------

int find_library_function(const char* name) { return find_routine(name, kTableFunctions); }

int assign_library_function(int function_index, const char* target) {
  const char* name = kFunctionTable[function_index].name;
  // The scanner stands on the function's name; its "(" follows.
  next_token();
  // Arguments are evaluated before the target is looked up, so a mismatch leaves an existing
  // target with its old value and creates no new one.
  if (parse_arguments(name, function_index, kTableFunctions) != 0) {
    release_stack_from(0);
    return 1;
  }
  int index = find_variable(target);
  if (index >= 0) {
    release_value(variable(index));
  } else {
    index = new_variable();
    if (index < 0) {
      release_stack_from(0);
      return 1;
    }
    copy_name(variable(index).name, target);
  }
  ValueRecord& v = variable(index);
  v.level = static_cast<std::int8_t>(vm().routine_level);
  v.type = kInt;
  v.count = 1;
  v.ndim = 0;
  v.value.i = 0;
  exec_function(name, function_index, v);
  release_stack_from(0);
  return 0;
}

int exec_function(const char* name, int index, ValueRecord& result) {
  const TableEntry& entry = kFunctionTable[index];
  HeldArguments held;
  CallFrame frame;
  // The result must be a record of the variable table, because its index is computed from its
  // address. Later steps fetch the record again by this index.
  int target = static_cast<int>(&result - &variable(0));
  // Every early return below leaves the integer 0 in the target.
  store_int(target, 0);
  if (prepare_frame(entry, frame, held) != 0) return 0;
  AnyFn fn = function_fn(index);
  if (entry.call_case == kCaseMissing) {
    print_error(" >>>> Unknown function %s in exec_function!\n", name);
    return 0;
  }
  // A special entry may have no address here, since run_function_case is selected by index alone.
  if (entry.call_case == kCaseOrdinary && !fn) {
    report_not_built(name, kTableFunctions);
    return 0;
  }
  if (entry.call_case == kCaseSpecial) return run_function_case(index, frame, variable(target));
  call_shim(entry, fn, frame);
  store_outputs(entry, frame);
  switch (entry.result) {
    case kResultDouble: store_double(target, frame.result.f); break;
    case kResultString: store_text(target, frame.result.text); break;
    case kResultShort: {
      ValueRecord& v = variable(target);
      v.type = kShort;
      // Clears the wider cell first, so no bits of an earlier value remain beside the short one.
      v.value.i = 0;
      v.value.s = frame.result.h;
      break;
    }
    default: store_int(target, frame.result.i);
  }
  return 0;
}

// ---- quick plots and the display ---------------------------------------

const char* display_type() { return "WIND"; }

void finish_open_plot() {
  // Below level 1 there is no plot to finish, and velfin is not called.
  if (::getlev() < 1) return;
  // Only a screen plot has a window; a hidden one ends its page at once.
  const int window = ::winid();
  if (window > 0) ::hidwin(window, "YES");
  ::velfin();
}

}  // namespace vsl

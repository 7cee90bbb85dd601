// assign.cpp: assignments give variables their values and their types.
//
//   assignment -> name "=" ( "{" [-]number { "," [-]number } "}" |
//                            function "(" args ")" | expr { "," expr } )
//   element    -> name "[" subscript { "," subscript } "]" "=" expr
#include "assign.h"

#include <cstring>
#include <string>
#include <vector>

#include "bridge.h"
#include "builtins.h"
#include "lexer.h"
#include "program.h"
#include "quick.h"
#include "routines.h"
#include "state.h"

namespace vsl {
namespace {

// Element type of a variable that takes element assignments (a STRING
// holds characters).
int element_type(const ValueRecord& v) { return v.type == kString ? kChar : v.type - kArrayOffset; }

// Whether a value of element type `value` may be stored into elements of
// type `target`, and the message when not.
bool accepts(int target, int value, const char*& refusal) {
  // Small integer targets take only integer values, kInt, kFloat and kDouble also take real ones,
  // and a complex target takes nothing but kComplex. So a kFloat value is refused for a kShort
  // element but accepted for a kInt one. The refusal text is set even when the answer is true, so
  // it means something only after false.
  const char* convert = "Illegal expression value - use conversion function";
  const char* illegal = "Illegal expression value";
  bool integer = value == kByte || value == kShort || value == kInt;
  switch (target) {
    case kChar:
    case kByte:
    case kShort:
      refusal = convert;
      return integer;
    case kInt:
    case kFloat:
    case kDouble:
      refusal = illegal;
      return integer || value == kFloat || value == kDouble;
    default:
      refusal = convert;
      return value == kComplex;
  }
}

// Element k of a value (k ignored for scalars).
struct Element {
  double real = 0, imag = 0;
  std::int32_t integer = 0;
  // Tells which field counts: integer is filled only when this is true, while real is filled for
  // both integer and real sources.
  bool is_integer = false;
};

// A scalar is read as element 0 of its own value cell, an array as element k of its block, so one
// switch serves both. The caller keeps k within the array's count; nothing is checked here.
Element element_of(const ValueRecord& r, std::int64_t k) {
  Element e;
  int t = is_array(r.type) ? r.type - kArrayOffset : r.type;
  const void* p = is_array(r.type) ? r.value.p : &r.value;
  std::int64_t i = is_array(r.type) ? k : 0;
  switch (t) {
    case kByte: e.integer = static_cast<const std::uint8_t*>(p)[i]; e.is_integer = true; break;
    case kShort: e.integer = static_cast<const std::int16_t*>(p)[i]; e.is_integer = true; break;
    case kInt: e.integer = static_cast<const std::int32_t*>(p)[i]; e.is_integer = true; break;
    case kFloat: e.real = static_cast<const float*>(p)[i]; break;
    case kDouble: e.real = static_cast<const double*>(p)[i]; break;
    case kComplex:
      // Complex elements lie as pairs of floats, so element 3 is read from floats 6 and 7.
      e.real = static_cast<const float*>(p)[2 * i];
      e.imag = static_cast<const float*>(p)[2 * i + 1];
      break;
    default: break;
  }
  // Lets a real target read any accepted number from real without asking for its source type.
  if (e.is_integer) e.real = e.integer;
  return e;
}

// Stores without checks: the index must lie inside the block, and accepts() must have agreed to
// the pair of types.
void write_element(ValueRecord& v, std::int64_t index, const Element& e) {
  char* base = static_cast<char*>(v.value.p);
  switch (element_type(v)) {
    case kChar:
    // Only the low 8 bits are kept, so 300 is stored as 44.
    case kByte: base[index] = static_cast<char>(static_cast<std::uint8_t>(e.integer)); break;
    // Only the low 16 bits are kept, so 70000 is stored as 4464.
    case kShort: reinterpret_cast<std::int16_t*>(base)[index] = static_cast<std::int16_t>(e.integer); break;
    // A real value goes through saturate_int, because a plain cast of a real beyond the int range
    // is undefined in C++.
    case kInt: reinterpret_cast<std::int32_t*>(base)[index] = e.is_integer ? e.integer : saturate_int(e.real); break;
    case kFloat: reinterpret_cast<float*>(base)[index] = static_cast<float>(e.real); break;
    case kDouble: reinterpret_cast<double*>(base)[index] = e.real; break;
    default:
      reinterpret_cast<float*>(base)[2 * index] = static_cast<float>(e.real);
      reinterpret_cast<float*>(base)[2 * index + 1] = static_cast<float>(e.imag);
  }
}

// Turns an element assignment that has just succeeded into a plan that run_element_plan can
// repeat. The value and every subscript must compile; otherwise the statement keeps no element
// plan.
void plan_element(StoredStatement& st, const char* name, const std::vector<ExpressionTape>& subscripts,
                  int value_from, int value_previous) {
  StatementPlan& plan = st.plan;
  const ExpressionTape* tape = find_expression_tape(vm().current_stored, value_from, value_previous);
  if (!tape || !compile_quick(*tape, plan.value)) return;
  plan.subscripts.resize(subscripts.size());
  for (std::size_t i = 0; i < subscripts.size(); ++i) {
    if (!compile_quick(subscripts[i], plan.subscripts[i])) {
      // A half-built plan is emptied again, so that no subscripts or value remain without a
      // matching kind.
      plan.subscripts.clear();
      plan.value = QuickExpression{};
      return;
    }
  }
  // The kind is set last, after all parts have compiled.
  plan.kind = kPlanElement;
  copy_name(plan.target.name, name);
}

}  // namespace

// Picks the form of the right side by its first token: a list in braces, a library function, a
// user function, or else an expression. Only an undefined system variable returns 1; later
// failures return 0.
int exec_assignment(const char* name) {
  if (name[0] == '%' && find_system_variable(name + 1) < 0) {
    print_message_text("Undefined system variable", name);
    return 1;
  }
  int index = find_variable(name);
  int token = next_token();
  if (token == '{') {
    if (index >= 0) free_variable(index);
    int result = assign_array_constant(name, index);
    if (name[0] == '%' && result >= 0) apply_system_variables(result);
    return 0;
  }
  if (token == kTokName && peek_char() == '(') {
    char function[kNameSize];
    copy_name(function, current_token().name);
    // Library functions are looked up before built-ins. A name that is a built-in falls through to
    // the expression parser below, so it can be part of a longer expression.
    int library = find_library_function(function);
    if (library >= 0) {
      assign_library_function(library, name);
      return 0;
    }
    if (find_builtin(function) < 0) {
      // A user function: its RETURN stores the result into this variable.
      index = reuse_or_new_variable(index, name);
      if (index < 0) return 0;
      ValueRecord& v = variable(index);
      // The target holds the integer 0 before the call, so it is a valid variable while the
      // routine runs.
      v.type = kInt;
      v.count = 1;
      v.ndim = 0;
      v.value.i = 0;
      call_user_routine(2, function, index, name);
      return 0;
    }
  }
  // The tokens read above to choose the form are given back by scanning again just after the first
  // "=". For "A = B + 1" that sign is at 2 and the scan restarts at 3.
  std::size_t eq = vm().current_statement.find('=');
  set_scanner(vm().current_statement.c_str());
  set_scan_position(static_cast<int>(eq) + 1);
  const Planning planning = plan_wanted();
  // The old value is freed only after the right side has been evaluated, so "A = A + 1" can read
  // it, and a failing expression leaves it alone.
  if (!parse_expression(kValues)) return 0;
  // A variable that does not exist yet has no index, so its name travels in the stack record.
  if (index < 0) copy_name(stack_at(0).name, name);
  else free_variable(index);
  int result = assign_variable(&stack_at(0), index);
  release_stack_from(0);
  if (name[0] == '%' && result >= 0) apply_system_variables(result);
  // System variables get no plan: run_assign_plan does not call apply_system_variables, so their
  // new value would not take effect.
  StoredStatement* st = name[0] != '%' ? planned_statement(planning) : nullptr;
  if (st) {
    const ExpressionTape* tape = find_expression_tape(planning.index, static_cast<int>(eq) + 1, -1);
    StatementPlan& plan = st->plan;
    if (tape && compile_quick(*tape, plan.value)) {
      plan.kind = kPlanAssign;
      copy_name(plan.target.name, name);
    }
  }
  return 0;
}

// Repeats NAME = expression from its compiled form. It declines when the variable does not exist,
// which leaves creating it to exec_assignment.
bool run_assign_plan(StatementPlan& plan) {
  // While skip_sum is not zero the statement counts as run, but nothing is evaluated or stored.
  if (vm().skip_sum != 0) return true;
  int index = find_variable_quickly(vm(), plan.target);
  QuickValue value;
  if (index < 0 || !run_quick(plan.value, value)) return false;
  // What freeing the variable and assigning the value do.
  ValueRecord& v = vm().variables[index];
  // The new value is already complete in a local here, so the expression could still read the old
  // one.
  release_value(v);
  v.type = value.type;
  v.count = 1;
  v.ndim = 0;
  v.dims = nullptr;
  v.value = value.value;
  return true;
}

// Every check comes before the single write at the end, so a declined plan has changed nothing and
// the ordinary path can run the statement and print its messages. Strings are declined too, since
// only array types pass.
bool run_element_plan(StatementPlan& plan) {
  if (vm().skip_sum != 0) return true;
  int index = find_variable_quickly(vm(), plan.target);
  if (index < 0) return false;
  ValueRecord& v = vm().variables[index];
  const int n = static_cast<int>(plan.subscripts.size());
  if (!is_array(v.type) || v.ndim != n) return false;
  std::int64_t offset = 0;
  for (int i = 0; i < n; ++i) {
    QuickValue s;
    if (!run_quick(plan.subscripts[static_cast<std::size_t>(i)], s) || s.type != kInt) return false;
    std::int32_t length = dimension_length(v, i);
    if (s.value.i < 0 || s.value.i >= length) return false;
    // The last subscript runs fastest. For lengths 2 and 3, the subscripts [1,2] give 0 * 2 + 1 =
    // 1, then 1 * 3 + 2 = 5.
    offset = offset * length + s.value.i;
  }
  QuickValue value;
  const char* refusal = nullptr;
  if (!run_quick(plan.value, value) || !accepts(element_type(v), value.type, refusal)) return false;
  Element e;
  if (value.type == kInt) {
    e.integer = value.value.i;
    e.is_integer = true;
    e.real = e.integer;
  } else {
    e.real = value.type == kFloat ? value.value.f : value.value.d;
  }
  write_element(v, offset, e);
  return true;
}

// Returns the variable's index, or -1 after a failure. The list is read twice, since the block can
// be sized only once the count is known; a syntax error is found in the first pass, before a
// variable is taken. One real number makes the whole array float, so {1, 2.5} becomes 1.0 and 2.5.
int assign_array_constant(const char* name, int index) {
  // First pass: check the elements and count them.
  int count = 0;
  bool any_double = false;
  for (;;) {
    int token = next_token();
    if (token == kTokUnaryMinus) token = next_token();
    if (token != kTokInt && token != kTokDouble) {
      print_message("Integer or floatingpoint number expected");
      return -1;
    }
    any_double = any_double || token == kTokDouble;
    ++count;
    token = next_token();
    if (token == '}') break;
    if (token != ',') {
      print_message("'}' is missing");
      return -1;
    }
  }
  if (next_token() != kTokEnd) {
    print_message("End of statement expected");
    return -1;
  }
  int type = any_double ? kFloatArray : kIntArray;
  index = reuse_or_new_variable(index, name);  // a variable of the name was emptied before
  if (index < 0) return -1;
  // Both possible element types, float and 32-bit integer, take 4 bytes.
  void* block = checked_calloc(static_cast<std::size_t>(count), 4);
  if (!block) return -1;
  // Second pass: store the elements.
  set_scanner(vm().current_statement.c_str());
  // The first pass has checked the syntax, so these tokens can be skipped unread.
  next_token();  // name
  next_token();  // "="
  next_token();  // "{"
  for (int k = 0; k < count; ++k) {
    int token = next_token();
    bool negative = token == kTokUnaryMinus;
    if (negative) token = next_token();
    const ValueRecord& t = current_token();
    if (type == kFloatArray) {
      float v = token == kTokInt ? static_cast<float>(t.value.i) : static_cast<float>(t.value.d);
      static_cast<float*>(block)[k] = negative ? -v : v;
    } else {
      // The sign is applied in unsigned arithmetic, which wraps where a signed negation could
      // overflow. For 5, 0u - 5 is 4294967295 - 4, which converts to -5.
      std::uint32_t v = static_cast<std::uint32_t>(t.value.i);
      static_cast<std::int32_t*>(block)[k] = static_cast<std::int32_t>(negative ? 0u - v : v);
    }
    next_token();  // "," or "}"
  }
  ValueRecord& v = variable(index);
  v.value.p = block;
  v.dims = nullptr;
  v.ndim = 1;
  v.count = count;
  v.type = static_cast<std::int8_t>(type);
  return index;
}

// Checks the target and its subscripts before evaluating the right side. One element takes one
// value; a section takes either one value for all its elements or an array of exactly as many.
int assign_element(const char* name) {
  int index = find_variable(name);
  if (index < 0) {
    print_message_text("Undefined variable", name);
    return 1;
  }
  const Planning planning = plan_wanted();
  std::vector<ExpressionTape> subscript_tapes;
  SubscriptList* list = parse_target_subscripts(planning.wanted() ? &subscript_tapes : nullptr);
  if (!list) return 1;
  ValueRecord& v = variable(index);
  if (v.type != kString && !is_array(v.type)) {
    print_message_text("Non array variable", v.name);
    return 1;
  }
  if (check_subscripts(v, *list) != 0) return 1;
  // Noted before parsing, because plan_element needs the start of the value to find its tape.
  const int value_from = scan_position(), value_previous = previous_token();
  if (!parse_expression(kValues)) return 1;
  const ValueRecord& value = stack_at(0);
  int status = 0;
  if (list->element_count == 1) {
    std::int64_t offset = element_offset(v, *list);
    if (v.type == kString && offset >= v.count) {
      // The terminating NUL of a text is read, never written.
      print_message_text("Subscript out of range in", v.name);
      status = 1;
    } else {
      status = store_element(v, offset, value);
    }
    StoredStatement* st = status == 0 ? planned_statement(planning) : nullptr;
    if (st) plan_element(*st, name, subscript_tapes, value_from, value_previous);
  } else if (value.count == 1) {
    // Whether a value is refused depends on types alone, so a refusal comes at k = 0, before
    // anything is written.
    for (std::int64_t k = 0; k < list->element_count && status == 0; ++k) {
      status = store_element(v, section_offset(v, *list, k), value);
    }
  } else if (value.count == list->element_count) {
    status = store_section(v, *list, value);
  } else {
    print_message("Mismatch of arrays");
    status = 1;
  }
  release_stack_from(0);
  return status;
}

int store_element(ValueRecord& v, std::int64_t index, const ValueRecord& value) {
  if (v.type != kString && !is_array(v.type)) {
    print_message_text("Non array variable", v.name);
    return 1;
  }
  const char* refusal = nullptr;
  int value_type = value.type == kChar ? kInt : value.type;
  if (value_type < kByte || value_type > kComplex || !accepts(element_type(v), value_type, refusal)) {
    // A value type outside the range never reached accepts(), so it is called once more just to
    // obtain the message for this target.
    if (!refusal) accepts(element_type(v), kFree, refusal);
    print_message(refusal);
    return 1;
  }
  write_element(v, index, element_of(value, 0));
  return 0;
}

// Copies element k of the value to the k-th place of the section. The caller has made sure that
// both counts agree; types are checked once, before the first write. A STRING target is refused,
// as it is no array type.
int store_section(ValueRecord& v, const SubscriptList& list, const ValueRecord& value) {
  if (!is_array(v.type)) {
    print_message_text("Non array variable", v.name);
    return 1;
  }
  const char* refusal = nullptr;
  int value_element = value.type - kArrayOffset;
  if (!is_array(value.type) || value.type == kCharArray || !accepts(element_type(v), value_element, refusal)) {
    if (!refusal) accepts(element_type(v), kFree, refusal);
    print_message(refusal);
    return 1;
  }
  for (std::int64_t k = 0; k < list.element_count; ++k) {
    write_element(v, section_offset(v, list, k), element_of(value, k));
  }
  return 0;
}

}  // namespace vsl

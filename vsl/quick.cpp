// quick.cpp: expressions of stored statements on plain numbers. A tape
// repeats the parser's calls on the evaluation stack of value records; most
// expressions of a loop body only add and multiply numbers, and for them the
// same steps run on a small array of plain values instead, with variables
// found through the slot they were found in last time.
#include "quick.h"

#include <cstring>

#include "assign.h"
#include "builtins.h"
#include "builtins_family.h"
#include "control.h"
#include "eval.h"
#include "lexer.h"
#include "name_index.h"
#include "operators.h"
#include "routines.h"

namespace vsl {
namespace {

// Turns the tape of an expression into a short list of operations and runs them on a local array.
// compile_quick follows the stack depth through the tape and refuses what it cannot repeat, so
// run_quick can push without checking bounds. run_quick gives up with false when a value or
// operator needs the full evaluation, and sets result only on success. The last three functions
// handle whole statements: plan_wanted hands out an index and serial, planned_statement checks
// them again later, and run_plan carries out a finished plan by its kind.
bool quick_operator(int code) {
  switch (code) {
    case '+': case '-': case '*': case '/': case '%':
    case kTokEq: case kTokNe: case kTokGe: case kTokLe: case kTokGt: case kTokLt:
    case kTokAnd: case kTokOr: case kTokXor:
      return true;
    default:
      return false;
  }
}

// A name used twice gets one entry, so its uses share one cached slot: A*A+B gives the numbers 0,
// 0 and 1. The copy reads kNameSize bytes, so name must point to a full name field.
int name_number(QuickExpression& q, const char* name) {
  for (std::size_t k = 0; k < q.names.size(); ++k) {
    if (std::strcmp(q.names[k].name, name) == 0) return static_cast<int>(k);
  }
  NameCache c{};
  std::memcpy(c.name, name, kNameSize);
  c.name[kNameSize - 1] = '\0';
  q.names.push_back(c);
  return static_cast<int>(q.names.size()) - 1;
}

// The mathematical built-ins of one operand, which take it by value.
bool one_operand_math(int row) {
  return math_function(row) >= 0 && builtin_argument_mode(row) == kByValue && std::strcmp(builtin_signature(row), "*") == 0;
}

// The value of a variable as a tape pushes it by value.
bool variable_value(const ValueRecord& v, QuickValue& out) {
  switch (v.type) {
    // A CHAR is widened to INT here, so the operators below meet only INT, FLOAT and DOUBLE.
    case kChar: out.type = kInt; out.value.i = v.value.c; return true;
    case kInt: out.type = kInt; out.value.i = v.value.i; return true;
    case kFloat: out.type = kFloat; out.value.f = v.value.f; return true;
    case kDouble: out.type = kDouble; out.value.d = v.value.d; return true;
    default: return false;
  }
}

}  // namespace

bool compile_quick(const ExpressionTape& tape, QuickExpression& q) {
  // Cleared first, so a refused tape leaves no old operations; run_quick takes an empty list as
  // "not compiled".
  q = QuickExpression{};
  if (!tape.usable) return false;
  int marks[kMaxQuickDepth];
  int elements[kMaxQuickDepth];  // name numbers of the open elements
  int n_marks = 0, n_elements = 0, depth = 0;
  bool ok = true;
  for (const TapeStep& s : tape.steps) {
    QuickOp op{};
    switch (s.op) {
      case kTapeNumber:
        op.kind = kQuickConstant;
        op.constant.type = s.type;
        op.constant.value = s.value;
        ok = s.type == kInt || s.type == kDouble;
        ++depth;
        break;
      case kTapeName:
        op.kind = kQuickVariable;
        op.code = static_cast<std::int16_t>(name_number(q, s.name));
        ++depth;
        break;
      case kTapeMark:
        ok = n_marks < kMaxQuickDepth;
        // The mark keeps the depth before the operand, so the step that closes it can tell how
        // many values were pushed since.
        if (ok) marks[n_marks++] = depth;
        continue;
      case kTapeNegate:
      case kTapeNot:
        // Exactly one value must lie above the mark; the sign or NOT changes it in place and the
        // depth stays.
        ok = n_marks > 0 && depth == marks[--n_marks] + 1;
        op.kind = s.op == kTapeNegate ? kQuickNegate : kQuickNot;
        break;
      case kTapeBinary:
        ok = depth >= 2 && quick_operator(s.code);
        op.kind = kQuickBinary;
        op.code = s.code;
        // Two operands become one result.
        --depth;
        break;
      case kTapePower:
        ok = depth >= 2;
        op.kind = kQuickPower;
        --depth;
        break;
      case kTapeArguments:
        ok = one_operand_math(s.code);
        continue;
      case kTapeElement:
        ok = n_marks < kMaxQuickDepth;
        if (ok) {
          marks[n_marks++] = depth;
          elements[n_elements++] = name_number(q, s.name);
        }
        continue;
      case kTapeIndex:
        ok = n_marks > 0 && n_elements > 0 && s.code > 0 && depth == marks[--n_marks] + s.code;
        op.kind = kQuickElement;
        op.code = static_cast<std::int16_t>(elements[--n_elements]);
        // The code field already holds the name number, so the number of subscripts travels in the
        // constant.
        op.constant.value.i = s.code;
        depth -= s.code - 1;
        break;
      case kTapeCall: {
        int fn = math_function(s.code);
        // One argument is replaced by one result, so the depth stays. The tape gives the row of
        // the built-in, while the operation keeps the number from math_function.
        ok = s.arguments && one_operand_math(s.code) && n_marks > 0 && depth == marks[--n_marks] + 1;
        op.kind = kQuickMath;
        op.code = static_cast<std::int16_t>(fn);
        break;
      }
    }
    // This bounds the array in run_quick. Leaving here for depth alone is still a refusal, since
    // the depth is then not 1.
    if (!ok || depth > kMaxQuickDepth) break;
    q.ops.push_back(op);
  }
  // A complete expression leaves one value and no open mark.
  if (!ok || depth != 1 || n_marks != 0 || q.ops.empty()) {
    q = QuickExpression{};
    return false;
  }
  return true;
}

// The variable of a name: the slot found last time while it still holds
// (as find_variable(NameCache&) decides), else a new lookup.
inline const ValueRecord* quick_variable(Interpreter& in, NameCache& c) {
  const int index = find_variable_quickly(in, c);
  return index >= 0 ? &in.variables[index] : nullptr;
}

// The value of an INT, FLOAT or DOUBLE array's element at the n INT
// subscripts of `subscripts`; false when the tape would do anything else
// (another type, a message).
inline bool quick_element(const ValueRecord* v, const QuickValue* subscripts, int n, QuickValue& out) {
  if (!v || !is_array(v->type) || v->ndim != n) return false;
  // An array's type is its element type plus kArrayOffset.
  const int type = v->type - kArrayOffset;
  if (type != kInt && type != kFloat && type != kDouble) return false;
  std::int64_t offset = 0;
  for (int i = 0; i < n; ++i) {
    const std::int32_t length = dimension_length(*v, i);
    if (subscripts[i].type != kInt || subscripts[i].value.i < 0 || subscripts[i].value.i >= length) return false;
    // The last subscript runs fastest, counted from 0: with lengths 3 and 4, the subscripts (2,1)
    // give 2*4+1 = 9, which is byte 36 for INT and byte 72 for DOUBLE.
    offset = offset * length + subscripts[i].value.i;
  }
  const char* e = static_cast<const char*>(v->value.p) + offset * (type == kDouble ? 8 : 4);
  // In run_quick, out is the same slot as the first subscript, so it may be written only after all
  // subscripts have been read.
  out.type = static_cast<std::int8_t>(type);
  std::memcpy(&out.value, e, type == kDouble ? 8 : 4);
  return true;
}

// The plain cases of quick_binary: + - * of INT and DOUBLE values (an INT
// beside a DOUBLE taken as a DOUBLE).
inline bool plain_binary(int code, QuickValue& l, const QuickValue& r) {
  // On false l is unchanged, so quick_binary can still take the same operands; FLOAT values and
  // division go that way.
  if ((l.type != kDouble && l.type != kInt) || (r.type != kDouble && r.type != kInt)) return false;
  if (code != '+' && code != '-' && code != '*') return false;
  if (l.type == kDouble || r.type == kDouble) {
    double a = l.type == kDouble ? l.value.d : static_cast<double>(l.value.i);
    double b = r.type == kDouble ? r.value.d : static_cast<double>(r.value.i);
    l.type = kDouble;
    l.value.d = code == '+' ? a + b : code == '-' ? a - b : a * b;
    return true;
  }
  // Unsigned arithmetic makes an overflow wrap instead of being undefined: 2147483647 + 1 gives
  // -2147483648.
  auto a = static_cast<std::uint32_t>(l.value.i), b = static_cast<std::uint32_t>(r.value.i);
  l.value.i = static_cast<std::int32_t>(code == '+' ? a + b : code == '-' ? a - b : a * b);
  return true;
}

// For A*2+1 with A an INT of 5, the array holds 5, then 5 and 2, then 10, then 10 and 1, and at
// the end 11.
bool run_quick(QuickExpression& q, QuickValue& result) {
  if (q.ops.empty()) return false;
  Interpreter& in = vm();
  QuickValue stack[kMaxQuickDepth];
  int n = 0;
  for (const QuickOp& op : q.ops) {
    switch (op.kind) {
      case kQuickConstant:
        stack[n++] = op.constant;
        break;
      case kQuickVariable: {
        const ValueRecord* v = quick_variable(in, q.names[static_cast<std::size_t>(op.code)]);
        if (!v || !variable_value(*v, stack[n])) return false;
        ++n;
        break;
      }
      case kQuickNegate: {
        QuickValue& v = stack[n - 1];
        // Negated as unsigned for the same reason; -2147483648 stays itself.
        if (v.type == kInt) v.value.i = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v.value.i));
        else if (v.type == kFloat) v.value.f = -v.value.f;
        else v.value.d = -v.value.d;
        break;
      }
      case kQuickNot: {
        QuickValue& v = stack[n - 1];
        if (v.type != kInt) return false;
        v.value.i = v.value.i == 0 ? 1 : 0;
        break;
      }
      case kQuickBinary:
        // The inline cases are tried first; quick_binary is called only for what they decline.
        if (!plain_binary(op.code, stack[n - 2], stack[n - 1]) && !quick_binary(op.code, stack[n - 2], stack[n - 1])) {
          return false;
        }
        --n;
        break;
      case kQuickPower:
        if (!quick_power(stack[n - 2], stack[n - 1])) return false;
        --n;
        break;
      case kQuickElement: {
        const int count = op.constant.value.i;
        // Steps back to the first subscript, which is also where the element goes.
        n -= count;
        const ValueRecord* v = quick_variable(in, q.names[static_cast<std::size_t>(op.code)]);
        if (!quick_element(v, stack + n, count, stack[n])) return false;
        ++n;
        break;
      }
      case kQuickMath: {
        QuickValue& v = stack[n - 1];
        // The operand is taken as a double whatever its type, and the result is a DOUBLE even for
        // an INT.
        double x = v.type == kInt ? static_cast<double>(v.value.i) : v.type == kFloat ? static_cast<double>(v.value.f) : v.value.d;
        double y;
        if (!math_of_real(op.code, x, y)) return false;
        v.type = kDouble;
        v.value.d = y;
        break;
      }
    }
  }
  result = stack[0];
  return true;
}

Planning plan_wanted() {
  Interpreter& in = vm();
  int k = in.current_stored;
  // The pointers are compared, not the characters: the scanner must be on the buffer of the
  // current statement itself. Otherwise the empty Planning says that no plan is wanted.
  if (k < 0 || k >= in.stored_count() || scan_text() != in.current_statement.c_str()) return {};
  const StoredStatement& st = in.stored[static_cast<std::size_t>(k)];
  // A statement already tried is not planned again.
  if (st.plan.tried || !in.plans) return {};
  return {k, st.serial};
}

StoredStatement* planned_statement(const Planning& p) {
  Interpreter& in = vm();
  if (!p.wanted() || in.current_stored != p.index || p.index >= in.stored_count()) return nullptr;
  StoredStatement& st = in.stored[static_cast<std::size_t>(p.index)];
  // The index alone is not enough, since the slot may hold another statement by now; the serial
  // tells them apart.
  return st.serial == p.serial ? &st : nullptr;
}

// index must not be negative, as only the upper end is tested. False means that the plan did not
// carry out the statement.
bool run_plan(int index) {
  Interpreter& in = vm();
  const int count = in.stored_count();
  if (index >= count || in.replay_index >= count) return false;  // the statement is no longer stored, or runs live
  StatementPlan& plan = in.stored[static_cast<std::size_t>(index)].plan;
  switch (plan.kind) {
    case kPlanAssign: return run_assign_plan(plan);
    case kPlanElement: return run_element_plan(plan);
    // The flag tells exec_end_loop which loop ends: true for ENDDO, false for ENDWHILE. Kinds like
    // these need nothing from the plan but their kind.
    case kPlanEndDo: exec_end_loop(true); return true;
    case kPlanEndWhile: exec_end_loop(false); return true;
    case kPlanIf: return run_if_plan(plan);
    case kPlanElse: exec_else(); return true;
    case kPlanEndIf: exec_endif(); return true;
    case kPlanReturn: return run_return_plan(plan);
    case kPlanCall: return run_call_plan(plan);
    case kPlanHeader: return run_header_plan(plan);
    case kPlanEnd: exec_end(kTokEnd, "END"); return true;
    default: return false;
  }
}

}  // namespace vsl

// eval.cpp: the evaluation stack and the recursive-descent expression parser.
//
//   list     -> expr { "," expr }
//   expr     -> binary operators by priority (table below), left-associative
//   unary    -> { "!" | "-" | "+" } primary
//   primary  -> ( "(" expr ")" | constant | builtin "(" args ")" |
//                variable [ "[" subscript { "," subscript } "]" ] ) [ "**" unary ]
#include "eval.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "builtins.h"
#include "lexer.h"
#include "operators.h"
#include "program.h"
#include "state.h"

namespace vsl {
namespace {

// The parser, the tape runner and the stack functions all work on this one evaluation state, so a
// parse started inside another shares its stack, token and argument mode.
EvalState& E() { return vm().eval; }

// Priority of each binary operator token; 0 for every other token.
int priority(int tok) {
  switch (tok) {
    case kTokAnd: case kTokOr: case kTokXor:
      return 1;
    case kTokEq: case kTokNe: case kTokGe: case kTokLe: case kTokGt: case kTokLt:
      return 2;
    case '+': case '-':
      return 3;
    case '%': case '*': case '/':
      return 4;
    default:
      return 0;
  }
}
// Has to equal the highest value priority returns: parse_level hands anything above it to
// parse_unary and would not look for operators of a higher level.
constexpr int kTightestBinary = 4;

// Gives the zeroed cell above the top without counting it; the push functions raise count once the
// cell is filled, so a failed push leaves the stack as it was. Growing the stack may move its
// cells, so a reference to a cell should not be kept across a push.
ValueRecord& slot() {
  if (E().count >= static_cast<int>(E().stack.size())) E().stack.resize(E().stack.size() + 64);
  ValueRecord& r = E().stack[E().count];
  std::memset(&r, 0, sizeof r);
  return r;
}

// Copies src into dst with owned blocks of its own; 1 after a message.
int copy_value(ValueRecord& dst, const ValueRecord& src) {
  std::memset(&dst, 0, sizeof dst);
  dst.type = src.type;
  dst.count = src.count;
  switch (src.type) {
    case kChar:
      // A CHAR widens to INT on the stack, so the operators meet no separate character type here.
      dst.type = kInt;
      dst.value.i = src.value.c;
      return 0;
    case kByte: case kShort: case kInt: case kFloat: case kDouble: case kComplex:
      dst.value = src.value;
      return 0;
    case kString: {
      // The count leaves out the closing zero byte: a text of 3 characters has count 3 and a block
      // of 4 bytes.
      char* p = static_cast<char*>(checked_malloc(static_cast<std::size_t>(src.count) + 1));
      if (!p) return 1;
      copy_bytes(p, src.value.p, static_cast<std::size_t>(src.count));
      p[src.count] = '\0';
      dst.value.p = p;
      dst.ndim = 1;
      return 0;
    }
    default:
      break;
  }
  // What is left here must be an array; a reference, for instance, is refused. The type becomes
  // kFree so the record does not claim data it has not got.
  if (!is_array(src.type)) {
    dst.type = kFree;
    print_message("Not allowed operand");
    return 1;
  }
  std::size_t bytes = static_cast<std::size_t>(src.count) * static_cast<std::size_t>(element_size(src.type));
  void* block = checked_calloc(static_cast<std::size_t>(src.count), static_cast<std::size_t>(element_size(src.type)));
  if (!block) {
    dst.type = kFree;
    return 1;
  }
  copy_bytes(block, src.value.p, bytes);
  dst.ndim = src.ndim;
  // One dimension needs no dims block, since count already gives its length; dims then stays null
  // from the memset.
  if (src.ndim > 1) {
    dst.dims = static_cast<std::int32_t*>(checked_malloc(sizeof(std::int32_t) * static_cast<std::size_t>(src.ndim)));
    if (!dst.dims) {
      std::free(block);
      dst.type = kFree;
      return 1;
    }
    copy_bytes(dst.dims, src.dims, sizeof(std::int32_t) * static_cast<std::size_t>(src.ndim));
  }
  dst.value.p = block;
  return 0;
}

// Comparing with base makes sure the expression just parsed pushed something; otherwise an older
// INT below it would pass for its result.
bool top_is_int(int base) { return E().count > base && E().stack[E().count - 1].type == kInt; }

void next() { E().token = next_token(); }

// A variable as the argument mode pushes it: a reference or its value.
void push_variable(int index) {
  const ValueRecord& v = variable(index);
  if (E().mode == kAllByName || (E().mode == kArraysByName && owns_data(v.type))) push_reference(index);
  else push_value(v);
}

// ---- expression tapes ----------------------------------------------------

constexpr int kMaxTapeMarks = 32;

// Appends a step to the tape being recorded; null when none is.
TapeStep* tape(TapeOp op) {
  // The returned pointer holds until the next step is appended, so callers fill in the step at
  // once. After a break the parse goes on, but nothing more is recorded.
  EvalState& e = E();
  if (!e.recording || e.recording_broken) return nullptr;
  TapeStep step{};
  step.op = op;
  e.recording->push_back(step);
  return &e.recording->back();
}

// The parse took a path a tape cannot repeat.
void tape_broken() { E().recording_broken = true; }

// What the lexer does to the current token when it cuts a name.
void set_token_name(const char* name) { std::memcpy(current_token().name, name, kNameSize); }

// The element of the taped subscripted `name`: its `n` subscripts stand on
// the stack from `base`. False, after the parse's message, when a subscript
// is no INT.
bool tape_element(const char* name, int base, int n) {
  SubscriptList list{};
  for (int i = 0; i < n; ++i) {
    // The count test catches a subscript that pushed nothing, such as an undefined name.
    if (base + i >= E().count || E().stack[base + i].type != kInt) {
      print_message("Subscripts must be of type integer");
      return false;
    }
    list.kinds[i] = kSubIndex;
    list.lower[i] = E().stack[base + i].value.i;
  }
  // The subscript values are already in the list, so their cells can go before the element is
  // pushed in their place.
  release_stack_from(base);
  list.subscript_count = static_cast<std::int8_t>(n);
  set_token_name(name);
  const int index = find_variable(name);
  if (index < 0) {
    print_message_text("Undefined identifier", name);
    return false;
  }
  extract_section(variable(index), list);
  return true;
}

// Runs a tape: the same calls, in the same order, as the parse that
// recorded it; names are looked up again, since variables come and go.
void run_tape(const ExpressionTape& t) {
  // Pushes onto these arrays are not bounds-checked here; parse_expression_taped marks a tape
  // usable only after tape_fits has simulated it. Elements need no count of their own there, as
  // each open element also holds a mark.
  int marks[kMaxTapeMarks];
  int modes[kMaxTapeMarks];
  const char* elements[kMaxTapeMarks];  // names of the open elements
  int n_marks = 0, n_modes = 0, n_elements = 0;
  // Steps come in postfix order. A[i]+2*3 is taped as element A, name i, index 1, number 2, number
  // 3, binary '*', binary '+', so operands are on the stack before their operator runs.
  for (const TapeStep& s : t.steps) {
    switch (s.op) {
      case kTapeNumber: {
        // The constant goes through the lexer's current token, so that token holds what a real
        // scan would have left in it.
        ValueRecord& token = current_token();
        token.name[0] = '\0';
        token.count = 1;
        token.type = s.type;
        token.value = s.value;
        push_value(token);
        break;
      }
      case kTapeName: {
        set_token_name(s.name);
        int index = find_variable(s.name);
        if (index >= 0) {
          push_variable(index);
        } else if (E().mode != kByValue) {
          push_reference(-1);
          copy_name(E().stack[E().count - 1].name, s.name);
        } else {
          print_message_text("Undefined identifier", s.name);
        }
        break;
      }
      case kTapeMark:
        // A mark with a name opens a built-in call; the marks of '-' and '!' have an empty name
        // and leave the token alone.
        if (s.name[0]) set_token_name(s.name);
        marks[n_marks++] = E().count;
        break;
      case kTapeNegate: {
        int base = marks[--n_marks];
        // If the operand pushed nothing, the top cell belongs to an earlier operand and must not
        // be negated.
        if (E().count > base) negate_value(E().count - 1);
        break;
      }
      case kTapeNot: {
        int base = marks[--n_marks];
        if (E().count > base && materialize(E().count - 1) == 0) {
          ValueRecord& r = E().stack[E().count - 1];
          if (r.type == kInt) r.value.i = r.value.i == 0 ? 1 : 0;
          else print_message("NOT operand must be of type integer");
        }
        break;
      }
      case kTapeBinary:
        binary_operator(s.code);
        break;
      case kTapePower:
        power_operator();
        break;
      case kTapeArguments:
        modes[n_modes++] = E().mode;
        E().mode = builtin_argument_mode(s.code);
        break;
      case kTapeCall: {
        // The mode goes back before the built-in runs, as in parse_builtin_call. A call without
        // arguments recorded no kTapeArguments step, so there is no mode to take back.
        if (s.arguments) E().mode = modes[--n_modes];
        exec_builtin(s.code, marks[--n_marks]);
        break;
      }
      case kTapeElement:
        set_token_name(s.name);
        marks[n_marks++] = E().count;
        elements[n_elements++] = s.name;
        break;
      case kTapeIndex:
        if (!tape_element(elements[--n_elements], marks[--n_marks], s.code)) {
          // The parse stops at such a subscript: so does the statement.
          release_stack_from(0);
          return;
        }
        break;
    }
  }
  // The scanner and token end up where the recorded parse left them, so the statement's handler
  // can read on after the expression as if it had been parsed.
  set_scan_state(t.end_position, t.end_start, t.end_previous);
  E().token = t.end_token;
}

// The tape of the expression the scanner stands before, when the scanner
// reads a stored statement and that statement has one.
ExpressionTape* find_tape(int statement) {
  StoredStatement& st = vm().stored[static_cast<std::size_t>(statement)];
  // A statement can hold several expressions; the start position together with the previous
  // token's code tells their tapes apart.
  int from = scan_position(), previous = previous_token();
  for (ExpressionTape& t : st.tapes) {
    if (t.from == from && t.previous_code == previous) return &t;
  }
  return nullptr;
}

// Each level takes its operands from the next tighter one: in 2+3*4 the level of '+' gets 3*4 as
// its right operand. The loop makes equal priorities group to the left, so 8-3-2 is (8-3)-2 = 3.
void parse_level(int level) {
  if (level > kTightestBinary) {
    parse_unary();
    return;
  }
  parse_level(level + 1);
  while (priority(E().token) == level) {
    int op = E().token;
    next();
    parse_level(level + 1);
    // Recorded after both operands, which gives the postfix order run_tape relies on.
    if (TapeStep* s = tape(kTapeBinary)) s->code = static_cast<std::int16_t>(op);
    // After a missing operand the stack does not hold the two values the operator would take.
    if (!E().failed) binary_operator(op);
  }
}

void parse_builtin_call(int row) {
  if (TapeStep* s = tape(kTapeMark)) std::memcpy(s->name, current_token().name, kNameSize);
  next();
  if (E().token != '(') tape_broken();
  expect_token('(');
  // Arguments are stacked from here on, and exec_builtin gets this index to find them.
  int base = E().count;
  bool arguments = E().token != ')';
  if (arguments) {
    if (TapeStep* s = tape(kTapeArguments)) s->code = static_cast<std::int16_t>(row);
    // Saved because calls nest: an inner call's mode must not apply to the remaining arguments of
    // the outer one.
    int saved = E().mode;
    E().mode = builtin_argument_mode(row);
    parse_logical();
    while (E().token == ',') {
      next();
      parse_logical();
    }
    E().mode = saved;
  }
  if (E().token != ')') tape_broken();
  expect_token(')');
  if (TapeStep* s = tape(kTapeCall)) {
    s->code = static_cast<std::int16_t>(row);
    s->arguments = arguments;
  }
  // The pointer is compared after the call: a tape's end position means something only in the text
  // in which it was recorded.
  const char* text = scan_text();
  exec_builtin(row, base);
  if (scan_text() != text) tape_broken();  // the built-in read another text
}

void parse_variable(int index) {
  next();
  // For a plain variable the name step recorded by parse_primary is already complete.
  if (E().token != '[') {
    push_variable(index);
    return;
  }
  // One element (every subscript an index) is taped: the name step just
  // recorded becomes the element's opening step, the subscripts' steps
  // follow and the index step closes it.
  EvalState& e = E();
  if (e.recording && !e.recording_broken && !e.recording->empty() && e.recording->back().op == kTapeName) {
    e.recording->back().op = kTapeElement;
  } else {
    tape_broken();
  }
  // Each subscripted primary has its own list, so subscripts may nest.
  SubscriptList list{};
  int base = E().count;
  int position = 0;
  do {
    next();
    if (position >= kMaxDimensions) {
      tape_broken();
      print_message("Too many subscripts");
      release_stack_from(base);
      return;
    }
    if (parse_subscript(list, position) != 0) {
      tape_broken();
      print_message("Subscripts must be of type integer");
      release_stack_from(base);
      return;
    }
    if (list.kinds[position] != kSubIndex) tape_broken();
    // The subscript's value is now in the list; dropping its cell keeps base valid for the next
    // subscript.
    release_stack_from(base);
    ++position;
  } while (E().token == ',');
  if (E().token != ']') tape_broken();
  expect_token(']');
  list.subscript_count = static_cast<std::int8_t>(position);
  if (TapeStep* s = tape(kTapeIndex)) s->code = static_cast<std::int16_t>(position);
  extract_section(variable(index), list);
}

}  // namespace

// Unlike find_tape this accepts a statement number outside the store and answers null. The tape
// found may be an unusable one, so the caller has to check usable before relying on its steps.
const ExpressionTape* find_expression_tape(int statement, int from, int previous) {
  if (statement < 0 || statement >= vm().stored_count()) return nullptr;
  for (const ExpressionTape& t : vm().stored[static_cast<std::size_t>(statement)].tapes) {
    if (t.from == from && t.previous_code == previous) return &t;
  }
  return nullptr;
}

// ---- stack ---------------------------------------------------------------

int stack_count() { return E().count; }
ValueRecord& stack_at(int index) { return E().stack[index]; }
// Needs a stack that is not empty.
ValueRecord& stack_top() { return E().stack[E().count - 1]; }
int& parser_token() { return E().token; }
int& argument_mode() { return E().mode; }

// Pushes a deep copy, so the caller's record keeps its own block.
int push_value(const ValueRecord& record) {
  ValueRecord& r = slot();
  if (copy_value(r, record) != 0) return 1;
  ++E().count;
  return 0;
}

// Takes the record over without copying its block: the stack releases the block later, and the
// caller must not free it or use it for another record.
int push_record(const ValueRecord& record) {
  ValueRecord& r = slot();
  r = record;
  r.name[0] = '\0';
  ++E().count;
  return 0;
}

// An index of -1 stands for a name with no variable; the callers then copy the name into the new
// cell so that a later message can show it.
int push_reference(int index) {
  ValueRecord& r = slot();
  r.type = kRef;
  r.count = 1;
  r.value.i = index;
  ++E().count;
  return 0;
}

int push_text(const char* text) {
  ValueRecord& r = slot();
  if (set_string_value(&r, text) != 0) return 1;
  ++E().count;
  return 0;
}

int push_double(double number) {
  ValueRecord& r = slot();
  r.type = kDouble;
  r.count = 1;
  r.value.d = number;
  ++E().count;
  return 0;
}

int push_int(std::int32_t number) {
  ValueRecord& r = slot();
  r.type = kInt;
  r.count = 1;
  r.value.i = number;
  ++E().count;
  return 0;
}

// Frees the cells' data from index to the top and lowers the count. A negative index clears the
// whole stack; an index at or above the count changes nothing.
void release_stack_from(int index) {
  if (index < 0) index = 0;
  for (int k = index; k < E().count; ++k) release_value(E().stack[k]);
  if (index < E().count) E().count = index;
}

void pop_value() {
  if (E().count <= 0) {
    print_message("Negative stack counter");
    E().count = 0;
    return;
  }
  release_value(E().stack[--E().count]);
}

// On entry type is the cell's own type; for a reference it is replaced by the variable's type, and
// the result is the variable's own record, not a copy. Writing through it changes the variable.
ValueRecord* operand_value(int index, int& type) {
  ValueRecord& r = E().stack[index];
  if (type != kRef) return &r;
  if (r.value.i >= 0) {
    ValueRecord& v = variable(r.value.i);
    type = v.type;
    return &v;
  }
  print_message_text("Undefined identifier", r.name);
  return nullptr;
}

int materialize(int index) {
  ValueRecord& r = E().stack[index];
  if (r.type != kRef) return 0;
  int type = kRef;
  ValueRecord* v = operand_value(index, type);
  if (!v) return 1;
  // Copied to a local record first, so the cell is still a valid reference if the copy fails.
  ValueRecord copy;
  if (copy_value(copy, *v) != 0) return 1;
  E().stack[index] = copy;
  return 0;
}

// Small integer types wrap when cast back: a byte of 1 becomes 255.
template <class T>
static void negate_elements(void* p, std::int32_t n) {
  T* e = static_cast<T*>(p);
  for (std::int32_t i = 0; i < n; ++i) e[i] = static_cast<T>(-e[i]);
}

int negate_value(int index) {
  // The negation below works in place, so a reference must first become a copy; otherwise the
  // variable itself would change sign.
  if (materialize(index) != 0) return 1;
  ValueRecord& r = E().stack[index];
  switch (r.type) {
    case kByte: r.value.b = static_cast<std::uint8_t>(-r.value.b); return 0;
    case kShort: r.value.s = static_cast<std::int16_t>(-r.value.s); return 0;
    // Subtracting as unsigned avoids signed overflow: -2147483648 has no positive counterpart in
    // 32 bits and stays as it is.
    case kInt: r.value.i = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(r.value.i)); return 0;
    case kFloat: r.value.f = -r.value.f; return 0;
    case kDouble: r.value.d = -r.value.d; return 0;
    case kComplex: r.value.cx[0] = -r.value.cx[0]; r.value.cx[1] = -r.value.cx[1]; return 0;
    case kByteArray: negate_elements<std::uint8_t>(r.value.p, r.count); return 0;
    case kShortArray: negate_elements<std::int16_t>(r.value.p, r.count); return 0;
    case kIntArray: {
      auto* e = r.data<std::int32_t>();
      for (std::int32_t i = 0; i < r.count; ++i) e[i] = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(e[i]));
      return 0;
    }
    case kFloatArray: negate_elements<float>(r.value.p, r.count); return 0;
    case kDoubleArray: negate_elements<double>(r.value.p, r.count); return 0;
    // A complex element is two floats, real and imaginary part, hence twice the count.
    case kComplexArray: negate_elements<float>(r.value.p, r.count * 2); return 0;
    default:
      print_message("Not allowed operands");
      return 1;
  }
}

// ---- parser --------------------------------------------------------------

namespace {

// Whether the marks and argument modes of a tape stay within the fixed
// stacks run_tape keeps.
bool tape_fits(const std::vector<TapeStep>& steps) {
  // Counts pushes and pops as run_tape would make them. Signs, calls and elements nested more than
  // kMaxTapeMarks deep make the tape unfit, and so does a pop without its push.
  int marks = 0, modes = 0;
  for (const TapeStep& s : steps) {
    if (s.op == kTapeMark || s.op == kTapeElement) ++marks;
    else if (s.op == kTapeNegate || s.op == kTapeNot || s.op == kTapeCall || s.op == kTapeIndex) --marks;
    if (s.op == kTapeArguments) ++modes;
    else if (s.op == kTapeCall && s.arguments) --modes;
    if (marks > kMaxTapeMarks || modes > kMaxTapeMarks || marks < 0 || modes < 0) return false;
  }
  return true;
}

ValueRecord* parse_expression_now(int list_mode);

}  // namespace

// An expression of a stored statement is parsed once: that parse records
// its tape, and later passes run the tape.
ValueRecord* parse_expression(int list_mode) {
  EvalState& e = E();
  if (e.recording) {
    // A parse within a recorded one (a built-in that parses) is not taped.
    tape_broken();
    std::vector<TapeStep>* outer = e.recording;
    // Recording is switched off for the inner parse, so its steps do not land in the outer tape,
    // and is taken up again afterwards.
    e.recording = nullptr;
    ValueRecord* result = parse_expression_now(list_mode);
    E().recording = outer;
    return result;
  }
  // Tapes are kept for value lists in stored statements; other list modes and other text go
  // through the parser each time.
  int statement = list_mode == kValues ? scanned_statement() : -1;
  if (statement < 0) return parse_expression_now(list_mode);
  if (const ExpressionTape* t = find_tape(statement)) {
    // An unusable tape stays in the list as a sign that recording was tried, which spares later
    // passes from recording in vain.
    if (!t->usable) return parse_expression_now(list_mode);
    // Same starting state as parse_expression_now: empty stack, arguments by value.
    release_stack_from(0);
    e.mode = kByValue;
    run_tape(*t);
    return E().count > 0 ? &E().stack[0] : nullptr;
  }
  // Built-ins run during the parse and may change the statement store. The serial shows whether
  // this number still means the same statement; if not, the tape is dropped.
  const std::uint64_t serial = vm().stored[static_cast<std::size_t>(statement)].serial;
  ExpressionTape t{};
  ValueRecord* result = parse_expression_taped(list_mode, t);
  Interpreter& in = vm();
  if (statement < in.stored_count() && in.stored[static_cast<std::size_t>(statement)].serial == serial) {
    in.stored[static_cast<std::size_t>(statement)].tapes.push_back(std::move(t));
  }
  return result;
}

ValueRecord* parse_expression_taped(int list_mode, ExpressionTape& t) {
  EvalState& e = E();
  t = ExpressionTape{};
  t.from = static_cast<std::int16_t>(scan_position());
  t.previous_code = static_cast<std::int16_t>(previous_token());
  if (e.recording) {
    // Within a recorded parse nothing else is taped.
    ValueRecord* result = parse_expression(list_mode);
    t.usable = false;
    return result;
  }
  e.recording = &t.steps;
  e.recording_broken = false;
  ValueRecord* result = parse_expression_now(list_mode);
  E().recording = nullptr;
  // A parse without a result is not replayed but parsed again, so its messages come from the
  // parser each time.
  t.usable = !E().recording_broken && result && tape_fits(t.steps);
  if (!t.usable) t.steps.clear();
  t.end_position = static_cast<std::int16_t>(scan_position());
  t.end_start = static_cast<std::int16_t>(token_start());
  t.end_previous = static_cast<std::int16_t>(previous_token());
  t.end_token = E().token;
  return result;
}

namespace {

ValueRecord* parse_expression_now(int list_mode) {
  // Results of the previous expression are freed here, so a caller has to use or copy them before
  // it parses the next one.
  release_stack_from(0);
  E().mode = kByValue;
  next();
  if (E().token == kTokEnd) return nullptr;
  // A built-in can parse while an outer expression is under way; the outer failure flag is put
  // aside here and put back below, so neither parse takes on the other's error.
  const bool outer = E().failed;
  E().failed = false;
  for (;;) {
    bool bare_name = false;
    if (list_mode == kNamesByReference && E().token == kTokName) {
      // The next character decides: in "A,B" the A is passed as a reference, while A+1 or A[2] is
      // evaluated like any other expression.
      char c = peek_char();
      bare_name = c == '\0' || c == ',' || c == ')' || c == ':';
    }
    if (bare_name) {
      push_reference(find_variable(current_token().name));
      copy_name(E().stack[E().count - 1].name, current_token().name);
      next();
    } else {
      parse_logical();
    }
    // The values of a list stay on the stack in order: "1,2,3" leaves three cells, and the caller
    // gets the first.
    if (E().token != ',') break;
    next();
  }
  // A closing bracket or a colon also ends the list and stays the current token for the caller to
  // judge.
  if (E().token != ')' && E().token != ']' && E().token != ':' && E().token != kTokEnd && !E().failed) {
    print_message("Syntax error - Expected end of line");
  }
  // An expression with a missing operand gives nothing: a partial value
  // would be assigned or printed as if it were the whole one.
  const bool mine = E().failed;
  E().failed = outer;
  if (mine) {
    release_stack_from(0);
    return nullptr;
  }
  // The stack can be empty without a syntax error, for instance after an undefined name, which
  // gives a message but no value.
  return E().count > 0 ? &E().stack[0] : nullptr;
}

}  // namespace

// Starts at the weakest operators and leaves the stack below alone, so parentheses, arguments and
// subscripts can use it in the middle of an expression.
void parse_logical() { parse_level(1); }

void parse_unary() {
  // A sign applies to a whole primary, power included: -2**2 first gives 4, then -4. Signs may be
  // repeated, as each case calls parse_unary again.
  int base = E().count;
  switch (E().token) {
    case '!':
      tape(kTapeMark);
      next();
      parse_unary();
      tape(kTapeNot);
      if (E().count > base && materialize(E().count - 1) == 0) {
        ValueRecord& r = E().stack[E().count - 1];
        if (r.type == kInt) r.value.i = r.value.i == 0 ? 1 : 0;
        else print_message("NOT operand must be of type integer");
      }
      return;
    case kTokUnaryMinus:
      tape(kTapeMark);
      next();
      parse_unary();
      tape(kTapeNegate);
      if (E().count > base) negate_value(E().count - 1);
      return;
    case kTokUnaryPlus:
      // Unary plus changes nothing, so it leaves no step on the tape.
      next();
      parse_unary();
      return;
    default:
      parse_primary();
  }
}

void parse_primary() {
  switch (E().token) {
    case '(':
      next();
      parse_logical();
      if (E().token != ')') tape_broken();
      expect_token(')');
      break;
    case kTokInt:
    case kTokDouble:
    case kTokString:
      if (E().token == kTokString) {
        // A number step keeps a type and a value and is replayed with count 1; that cannot stand
        // for a text with its own length.
        tape_broken();
      } else if (TapeStep* s = tape(kTapeNumber)) {
        s->type = current_token().type;
        s->value = current_token().value;
      }
      push_value(current_token());
      next();
      break;
    case kTokName: {
      // Built-in names are looked up first, so a variable of the same name cannot be reached here.
      int row = find_builtin(current_token().name);
      if (row >= 0) {
        parse_builtin_call(row);
        break;
      }
      // Recorded before the lookup, because the replay looks the name up itself and the variable
      // may by then have appeared or gone.
      if (TapeStep* s = tape(kTapeName)) std::memcpy(s->name, current_token().name, kNameSize);
      int index = find_variable(current_token().name);
      if (index >= 0) {
        parse_variable(index);
      } else if (E().mode != kByValue) {
        push_reference(-1);
        copy_name(E().stack[E().count - 1].name, current_token().name);
        next();
      } else {
        print_message_text("Undefined identifier", current_token().name);
        next();
      }
      break;
    }
    default:
      tape_broken();
      print_message("Syntax error");
      // Tells the callers up the recursion that an operand is missing, so they skip their
      // operators, and parse_expression_now throws away the partial result.
      E().failed = true;
      return;
  }
  if (E().token == kTokPower) {
    next();
    // The exponent is parsed as a unary, so it may carry a sign, and powers group to the right:
    // 2**3**2 is 2**9 = 512.
    parse_unary();
    tape(kTapePower);
    if (!E().failed) power_operator();
  }
}

// Forms taken: "*" for all, "2" for one index, "2:5" for a range with both ends included, ":5"
// from 0, "2:" and ":" up to the end. Bound values stay on the stack for the caller to release;
// the upper end of an open form is filled in by check_subscripts.
int parse_subscript(SubscriptList& list, int position) {
  if (E().token == '*') {
    list.kinds[position] = kSubAll;
    next();
    return 0;
  }
  int base = E().count;
  if (E().token == ':') {
    list.kinds[position] = kSubRange;
    list.lower[position] = 0;
    next();
    if (E().token == ',' || E().token == ']') {
      list.kinds[position] = kSubFrom;
      return 0;
    }
    parse_logical();
    if (!top_is_int(base)) return 1;
    list.upper[position] = E().stack[E().count - 1].value.i;
    return 0;
  }
  parse_logical();
  if (!top_is_int(base)) return 1;
  list.kinds[position] = kSubIndex;
  list.lower[position] = E().stack[E().count - 1].value.i;
  if (E().token == ':') {
    next();
    if (E().token == ',' || E().token == ']') {
      list.kinds[position] = kSubFrom;
      return 0;
    }
    // The lower bound is still on the stack; without a new base it would pass for an upper bound
    // that pushed nothing.
    base = E().count;
    parse_logical();
    if (!top_is_int(base)) return 1;
    list.kinds[position] = kSubRange;
    list.upper[position] = E().stack[E().count - 1].value.i;
  }
  return 0;
}

// Reads an assignment target from its first subscript through "]" up to "=". The result is the
// shared target_list, so the next call overwrites it.
SubscriptList* parse_target_subscripts(std::vector<ExpressionTape>* tapes) {
  E().mode = kByValue;
  next();
  if (E().token == kTokEnd) return nullptr;
  int position = 0;
  for (;;) {
    release_stack_from(0);
    if (position >= kMaxDimensions) {
      print_message("Too many subscripts");
      return nullptr;
    }
    ExpressionTape t{};
    if (tapes && !E().recording) {
      E().recording = &t.steps;
      E().recording_broken = false;
    }
    int status = parse_subscript(E().target_list, position);
    // True only if this call started the recording; one begun further out is left running.
    if (E().recording == &t.steps) {
      E().recording = nullptr;
      t.usable = !E().recording_broken && E().target_list.kinds[position] == kSubIndex;
    }
    // Appended whether usable or not, so the position in the vector matches the subscript's
    // position.
    if (tapes) tapes->push_back(std::move(t));
    if (status != 0) {
      release_stack_from(0);
      print_message("Subscripts must be of type integer");
      return nullptr;
    }
    ++position;
    if (E().token != ',') break;
    next();
  }
  release_stack_from(0);
  if (E().token == ']') next();
  else print_message_char("Syntax error - Expected", ']');
  if (E().token != '=') {
    print_message_char("Syntax error - Expected", '=');
    return nullptr;
  }
  E().target_list.subscript_count = static_cast<std::int8_t>(position);
  return &E().target_list;
}

// Besides checking, this turns each kind of subscript into an inclusive lower and upper bound,
// which the offset functions and the copy loop depend on.
int check_subscripts(const ValueRecord& v, SubscriptList& list) {
  if (list.subscript_count != v.ndim) {
    print_message_text("Mismatch of subscripts in", v.name);
    return -1;
  }
  std::int64_t total = 1;
  for (int i = 0; i < list.subscript_count; ++i) {
    std::int32_t length = dimension_length(v, i);
    std::int32_t& lo = list.lower[i];
    std::int32_t& hi = list.upper[i];
    bool out = false;
    switch (list.kinds[i]) {
      case kSubIndex:
        // For a string the index just past the last character is allowed: in a text of 3
        // characters, index 3 addresses the closing zero byte.
        out = lo < 0 || (lo >= length && !(v.type == kString && lo == v.count));
        hi = lo;
        break;
      case kSubAll:
        lo = 0;
        hi = length - 1;
        break;
      case kSubRange:
        if (lo < 0 || hi >= length) {
          out = true;
        } else if (hi < lo) {
          print_message_text("Bad subscript range in", v.name);
          return -1;
        }
        break;
      default:  // kSubFrom
        out = lo < 0 || lo >= length;
        hi = length - 1;
        break;
    }
    if (out) {
      print_message_text("Subscript out of range in", v.name);
      return -1;
    }
    // The number of elements is the product of the lengths: [1:2,*] on a 3 by 4 array selects 2 *
    // 4 = 8.
    total *= static_cast<std::int64_t>(hi) - lo + 1;
  }
  list.element_count = static_cast<std::int32_t>(total);
  return 0;
}

// The last subscript varies fastest: in a 3 by 4 array [1,2] lies at 1 * 4 + 2 = 6.
std::int64_t element_offset(const ValueRecord& v, const SubscriptList& list) {
  std::int64_t offset = 0;
  for (int i = 0; i < list.subscript_count; ++i) offset = offset * dimension_length(v, i) + list.lower[i];
  return offset;
}

// With several dimensions the position is kept in section_counters between calls, so k must run 0,
// 1, 2 and so on without gaps, and two sections cannot be walked in turns. Section [1:2,0:1] of a
// 3 by 4 array gives offsets 4, 5, 8, 9.
std::int64_t section_offset(const ValueRecord& v, const SubscriptList& list, std::int64_t k) {
  int n = list.subscript_count;
  if (n == 1) return list.lower[0] + k;
  if (k == 0) {
    for (int i = 0; i < n; ++i) E().section_counters[i] = list.lower[i];
  } else {
    for (int i = n - 1; i >= 0; --i) {
      // Counts like an odometer: the last subscript steps first, and on passing its upper bound it
      // returns to its lower one and carries to the subscript before it.
      if (++E().section_counters[i] <= list.upper[i]) break;
      E().section_counters[i] = list.lower[i];
    }
  }
  std::int64_t offset = 0;
  for (int i = 0; i < n; ++i) offset = offset * dimension_length(v, i) + E().section_counters[i];
  return offset;
}

int extract_section(const ValueRecord& v, SubscriptList& list) {
  if (v.type != kString && !is_array(v.type)) {
    print_message_text("Non array variable", v.name);
    return 1;
  }
  if (check_subscripts(v, list) != 0) return 1;
  int element_type = v.type == kString ? kChar : v.type - kArrayOffset;
  int size = v.type == kString ? 1 : element_size(v.type);
  const char* data = static_cast<const char*>(v.value.p);
  // One selected element gives a scalar, even when written as a range such as [2:2].
  if (list.element_count == 1) {
    const char* e = data + element_offset(v, list) * size;
    ValueRecord r{};
    r.type = static_cast<std::int8_t>(element_type);
    r.count = 1;
    switch (element_type) {
      // The character is read as signed, so a byte of 200 gives the INT -56.
      case kChar: r.type = kInt; r.value.i = static_cast<signed char>(*e); break;
      case kByte: r.value.b = static_cast<std::uint8_t>(*e); break;
      case kShort: std::memcpy(&r.value.s, e, 2); break;
      case kInt: case kFloat: std::memcpy(&r.value, e, 4); break;
      default: std::memcpy(&r.value, e, 8); break;
    }
    return push_record(r);
  }
  std::size_t n = static_cast<std::size_t>(list.element_count);
  // A string gets one extra byte, zeroed by the allocation, as its terminator.
  char* block = static_cast<char*>(checked_calloc(n + (v.type == kString ? 1 : 0), static_cast<std::size_t>(size)));
  if (!block) return 1;
  for (std::size_t k = 0; k < n; ++k) {
    std::memcpy(block + k * size, data + section_offset(v, list, static_cast<std::int64_t>(k)) * size,
                static_cast<std::size_t>(size));
  }
  ValueRecord r{};
  r.type = v.type;
  r.count = list.element_count;
  // A section comes out with one dimension whatever its shape: 2 rows of 2 become 4 elements, row
  // after row.
  r.ndim = 1;
  r.value.p = block;
  return push_record(r);
}

}  // namespace vsl

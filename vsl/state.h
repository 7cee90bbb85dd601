// state.h: the state of one interpreter, in one record. Each module reads
// and writes its own group of fields here; nothing of a run lives at file
// scope, so interpreters can live side by side and a test or a fuzz input
// starts from a new one. The interpreter in use on a thread is reached
// through one thread-local pointer, which the library's callbacks (they
// carry no user data) need as well.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bridge.h"
#include "eval.h"
#include "files.h"
#include "lexer.h"
#include "name_index.h"
#include "reader.h"
#include "tables.h"
#include "value.h"

namespace vsl {

constexpr int kMaxInputFiles = 8;
constexpr int kMaxStatements = 3000;
constexpr int kMaxStatementLength = 1024;
constexpr int kMaxNesting = 8;  // IF levels, loops, SWITCH blocks

struct CommandOptions {
  bool version_box = false;
  bool output_window = false;
  bool data_file_given = false;
  std::string data_file_name;
  bool include_file_given = false;
  std::string include_file_name;
  bool include_file_used = false;
  bool device_given = false;
  std::string device_keyword;
  bool script_given = false;
  std::string script_name;
  bool usage_asked = false;  // "--help" or "-h" where the script name would stand
};

struct InputFileEntry {
  std::FILE* file = nullptr;
  std::string file_name;
  std::int32_t record_counter = 0;
  bool included = false;
};

struct IfLevel {
  std::int8_t loop_depth_at_if, switch_depth_at_if;
  bool taken, active;
};

// How a loop is left before its end statement.
constexpr int kLoopContinue = 1;
constexpr int kLoopBreak = 2;

struct LoopRecord {
  std::int32_t variable_index;
  std::int32_t start_index;
  std::int32_t int_limit, int_step;
  double double_limit, double_step;
  std::int8_t if_depth, switch_depth;
  bool inactive;
  bool is_while;  // a WHILE loop, else a DO loop
};

struct SwitchRecord {
  std::int32_t case_value;
  std::int8_t if_depth, loop_depth;
  bool inactive;
};

// What opened a routine level.
enum RoutineKind : int { kSubroutineLevel = 0, kFunctionLevel = 1, kCallbackRoutineLevel = 2, kCallbackFunctionLevel = 3 };

struct RoutineLevel {
  int kind = kSubroutineLevel;
  int argument_count = 0;
  int keyword_count = 0;
  int saved_count = 0;
  int result_index = -1;
  bool labels_defined = false;
  int input_depth = 0;  // size of the input stack after the level opened its file; 0 when it opened none
  std::uint64_t entered_at = 0;  // statements_run when the call that opened the level ran
  // The stored call that opened the level, when the routine's statements
  // are stored behind it as they are read (its index and serial), and
  // where the statements that stood behind a replayed call begin again when
  // the level read its routine in their place (-1: it did not).
  int body_call = -1;
  std::uint64_t body_call_serial = 0;
  int tail_from = -1;
};

struct TapeStep;

// The evaluation stack and the parser's position in an expression.
struct EvalState {
  std::vector<ValueRecord> stack;
  int count = 0;
  int token = kTokEnd;
  int mode = 0;
  // A missing operand was reported: no operator of the expression is applied
  // any more, and the expression gives no value.
  bool failed = false;
  SubscriptList target_list;
  std::int64_t section_counters[kMaxDimensions];
  // The tape being recorded while an expression of a stored statement is
  // parsed for the first time (null otherwise); broken when the parse took
  // a path a tape cannot repeat.
  std::vector<TapeStep>* recording = nullptr;
  bool recording_broken = false;
};

// A token as the lexer cut it from a stored statement: where the scan
// began and the token before (the key), and what the scan gave. Numbers
// keep their converted value; a string keeps its place in the text.
struct CachedToken {
  std::int16_t from, previous_code;
  std::int16_t start, end;
  std::int16_t code;
  std::int16_t length;  // string literal: characters kept
  char name[kNameSize];
  Scalar value;
};
constexpr int kMaxCachedTokens = 256;

// One step of an expression as its parse evaluated it: the operands,
// operators and built-in calls in the order the parser ran them.
enum TapeOp : std::int8_t {
  kTapeNumber,     // a number token: set as the current token and pushed
  kTapeName,       // a name token naming a variable (or nothing)
  kTapeMark,       // keep the stack height for the next negate, NOT or call
  kTapeNegate,     // unary minus of what was pushed since the mark
  kTapeNot,        // "!" of what was pushed since the mark
  kTapeBinary,     // a binary operator
  kTapePower,      // "**"
  kTapeArguments,  // a built-in's arguments begin: their argument mode
  kTapeCall,       // a built-in runs on what was pushed since the mark
  kTapeElement,    // an array element of variable `name` begins: its subscripts follow
  kTapeIndex,      // the element of the `code` subscripts pushed since kTapeElement
};
struct TapeStep {
  TapeOp op;
  std::int8_t type;     // kTapeNumber: kInt or kDouble
  std::int16_t code;    // operator token, built-in row
  bool arguments;       // kTapeCall: the call had arguments (the mode was changed)
  char name[kNameSize];
  Scalar value;
};

// The steps of one expression of a stored statement, found by where its
// parse began. A tape is kept only for expressions whose parse takes the
// same path on every pass (no strings, messages or subscript ranges: single
// elements are kept); any other expression is parsed each time.
struct ExpressionTape {
  std::int16_t from, previous_code;
  bool usable;
  std::vector<TapeStep> steps;
  // Scanner and parser as the parse left them.
  std::int16_t end_position, end_start, end_previous;
  int end_token;
};

// A variable name with the table slot it was last found in. The slot is
// trusted while no variable was made since (the table's generation), none
// was named at the routine level (the level's generation) and the routine
// level is the same; otherwise the name is looked up again.
struct NameCache {
  char name[kNameSize];
  std::int32_t slot = -1;
  std::int32_t level = -1;
  std::uint64_t generation = 0;
  std::uint64_t level_generation = 0;
};

// The numeric form of a tape whose operands are all INT, FLOAT or DOUBLE
// scalars: constants, variables, operators and the one-operand
// mathematical built-ins, run on a small stack of plain values. It gives
// what the tape gives, or declines (before any effect) whenever the tape
// would print a message or meet another type; the tape then runs.
struct QuickValue {
  std::int8_t type;  // kInt, kFloat or kDouble
  Scalar value;
};
enum QuickOpKind : std::uint8_t {
  kQuickConstant,  // push `constant`
  kQuickVariable,  // push the value of variable names[code]
  kQuickNegate,    // unary minus of the top
  kQuickNot,       // "!" of the top
  kQuickBinary,    // operator `code` on the two top values
  kQuickPower,     // "**" on the two top values
  kQuickMath,      // mathematical built-in `code` of the top
  kQuickElement,   // element of array names[code] at the `constant.value.i` INT subscripts on top
};
struct QuickOp {
  QuickOpKind kind;
  std::int16_t code;
  QuickValue constant;
};
constexpr int kMaxQuickDepth = 32;
struct QuickExpression {
  std::vector<QuickOp> ops;
  std::vector<NameCache> names;
};

// What the first replay of a stored statement found it to be, so later
// passes run it without the lexer and the dispatch. A plan covers the
// statement's common case and declines the rest, which then takes the
// ordinary path.
enum PlanKind : std::int8_t {
  kPlanNone,     // ordinary path
  kPlanAssign,   // NAME = expression (no "%" name, no array constant, no function call)
  kPlanElement,  // NAME[i, ...] = expression, one element
  kPlanEndDo,    // END DO
  kPlanEndWhile, // END WHILE
  kPlanIf,       // IF (condition) opening a block
  kPlanElse,     // ELSE
  kPlanEndIf,    // END IF, ENDIF
  kPlanReturn,   // RETURN expression in a function called from an assignment
  kPlanCall,     // NAME = user function (arguments), while the routine's statements are replayed
  kPlanHeader,   // FUNCTION or SUBROUTINE header binding positional arguments
  kPlanEnd,      // END of a routine
};

// An argument of a planned call: a variable passed by name, or the numeric
// form of its expression.
struct PlannedArgument {
  bool by_name = false;
  char keyword[kNameSize] = {};  // "" for a positional argument
  NameCache variable;
  QuickExpression value;
};
// A parameter of a planned routine header.
struct PlannedParameter {
  char name[kNameSize] = {};
  int type = -1;  // the declared type, -1 none
};

struct StatementPlan {
  PlanKind kind = kPlanNone;
  bool tried = false;  // the ordinary path has looked for a plan
  NameCache target;
  QuickExpression value;
  std::vector<QuickExpression> subscripts;
  // Calls: the routine's name and the arguments; headers: the parameters.
  // Names are kept with NULs behind them to the end of the field.
  char routine[kNameSize] = {};
  std::vector<PlannedArgument> arguments;
  std::vector<PlannedParameter> parameters;
  bool distinct_parameters = false;  // no two parameters have the same name
};

// A statement kept for replay (loop bodies, routines, labels) with the
// tokens its passes have cut and the tapes of its expressions, so that
// later passes neither lex nor parse it again.
struct StoredStatement {
  std::string text;
  std::uint64_t serial;  // tells a statement from a later one stored in its place
  std::vector<CachedToken> tokens;
  std::vector<ExpressionTape> tapes;
  std::int8_t control_word = -1;  // whether the first word begins a control statement; -1 not yet known
  StatementPlan plan;
  // A call: the index just behind the END of the routine's statements
  // stored behind it, 0 while none are.
  int body_end = 0;
};

// The lexer's scanner (text, position, previous token) and current token.
// While it reads the statement being replayed, tokens come from that
// statement's cache (cached is the stored index, -1 when reading live).
struct ScanState {
  const char* text = "";
  int position = 0;
  int previous = -1;
  int start = 0;
  ValueRecord token;
  char string_literal_buffer[kMaxStringLiteral + 1];
  int cached = -1;
  std::uint64_t cached_serial = 0;
  std::size_t cursor = 0;
};

// Statement being built by the reader; quote state and parenthesis count
// carry over continuation lines. The blank-run mark is not reset between
// statements.
struct StatementBuilder {
  std::string text;
  char quote = 0;
  int parens = 0;
  bool overflow = false;
  bool continued = false;
  bool blank_run = false;

  void take(char c);
  void add_line(const std::string& line);
  bool check();  // checks a finished statement; false (after one message) drops it
};

// The library bridge: argument lists of the call being prepared, the
// routine cases' state, and the library the tables call (null: the real one).
struct BridgeRun {
  ArgumentLists lists;
  BridgeState state;
  const AnyFn* routines = nullptr;
  const AnyFn* functions = nullptr;
};

// The routine names scripts register for the library's callbacks.
constexpr int kMaxWidgets = 200;
struct CallbackNames {
  std::string widget[kMaxWidgets + 1];
  int widget_array[kMaxWidgets + 1] = {};
  std::string surface, pie, projection, window;
};

// The FOPEN slots.
struct FileSlot {
  std::FILE* stream = nullptr;
  bool in_use = false;
  bool console = false;
  int access = 0;
};

// The ".vdf" data file.
struct DataFile {
  std::FILE* stream = nullptr;
  bool open = false;
  bool from_command_line = false;
  std::string name;
  std::int32_t block = 1;
  std::int32_t columns = 0, rows = 0;
  std::int64_t values = 0;
};

// Built-ins with a memory: CLOCK's last reading and RAND's generator.
struct SystemState {
  bool clock_called = false;
  double clock_last = 0.0;
  std::uint32_t random_state = 1;  // numbers 0 to 32767, the same sequence for a seed everywhere
};

// Hooks a host installs: commands, EXIT and each statement (see files.h,
// reader.h).
struct Hooks {
  CommandHook command = nullptr;
  ExitHook exit = nullptr;
  StatementHook statement = nullptr;
};

// What the reader made of a routine header or of a call's argument list the
// first time it met the text, so that later calls of the same text do not
// lex it again. Only texts that were read without an error are kept.
struct HeaderParameter {
  std::string name;
  int type = -1;         // the declared type, -1 none
  bool keyword = false;  // "name = default": bound by keyword
};
struct RoutineHeader {
  std::string text;     // the header statement
  std::string routine;  // the name it was called by
  std::vector<HeaderParameter> parameters;
};
struct CallArgument {
  char keyword[kNameSize] = {};  // "" for a positional argument
  std::string text;              // the argument's expression
  bool by_name = false;          // a lone variable name: passed by reference
  char name[kNameSize] = {};     // that variable's name
};
struct CallSite {
  std::string text;  // the call's text, from the routine name on
  std::vector<CallArgument> arguments;
};
constexpr std::size_t kMaxKeptCalls = 256;  // headers and call sites each
constexpr int kLevelGenerations = 128;       // routine levels with a generation of their own

struct Interpreter {
  // Program (options, mode, log).
  CommandOptions options;
  bool interactive = false;
  bool saved_interactive = false;
  int errors_reported = 0;  // error lines printed; a script run then ends with status 1
  bool log_on = false;
  std::FILE* log_file = nullptr;
  std::string log_name;

  // Variables and labels.
  ValueRecord variables[kMaxVariables];
  std::uint64_t variable_generation = 1;  // counts the variables made (see NameCache)
  // Counts the variables named at each routine level by planned calls and
  // headers, which leave variable_generation alone: such a name is seen
  // from its own level only.
  std::uint64_t level_generation[kLevelGenerations] = {};
  int variable_end = 0;  // slots from here on have never held a variable since the table was cleared
  bool plans = true;     // stored statements get plans (VSL_PLANS=0 turns them off, to compare)
  std::vector<RoutineHeader> headers;                // kept with the plans
  std::vector<std::unique_ptr<CallSite>> call_sites;  // kept with the plans; never moved while in use
  LabelRecord labels[kMaxLabels];
  int routine_level = 0;
  std::uint64_t statements_run = 0;  // counts the statements begun

  // Reader: input files, statement store.
  std::vector<InputFileEntry> inputs;
  std::vector<StoredStatement> stored;  // stored.size() is stored_count
  int replay_index = 0;
  std::uint64_t stored_serial = 0;
  bool recording = false;
  bool keep_reading = true;
  std::string current_statement;
  // Stored index of the text in current_statement, -1 when it was read live
  // or is not a whole stored statement; set wherever current_statement is.
  int current_stored = -1;
  int running_stored = -1;  // stored index of the statement begun last, -1 when it was read live
  // The statements that stood behind replayed calls whose routines are read
  // in their place, innermost last.
  std::vector<std::vector<StoredStatement>> spliced_tails;

  // Control statements.
  int if_inactive = 0, goto_search = 0, loop_skip = 0;
  int switch_search = 0, switch_break = 0, return_seen = 0;
  int skip_sum = 0;
  IfLevel if_levels[kMaxNesting];
  int if_depth = 0;
  LoopRecord loops[kMaxNesting];
  int loop_depth = 0;
  int loop_exit_mode = 0;  // a kLoopContinue or kLoopBreak waits for the loop's end
  int loop_skip_depth = 0;
  SwitchRecord switches[kMaxNesting];
  int switch_depth = 0;
  int switch_break_depth = 0;
  char search_label[kNameSize] = {};
  int goto_if_depth = 0, goto_loop_depth = 0, goto_switch_depth = 0;

  // Routine levels: entry 0 is the main script.
  std::vector<RoutineLevel> levels = std::vector<RoutineLevel>(1);
  char called_routine_name[kNameSize] = {};
  int first_parameter = -1, last_parameter = -1;
  double callback_result = 0.0;

  // Modules.
  EvalState eval;
  ScanState scan;
  StatementBuilder builder;
  BridgeRun bridge;
  CallbackNames callbacks;
  FileSlot files[kFileSlots];
  DataFile data;
  SystemState system;
  float kept_length[3] = {2.0f, 2.0f, 2.0f};  // 3-D axis lengths and view point the system variables keep
  float kept_view[3] = {4.0f, -5.0f, 4.0f};
  Hooks hooks;

  int stored_count() const { return static_cast<int>(stored.size()); }
  bool live() const { return replay_index >= stored_count(); }

  // Closes what the run left open (input files, the log, FOPEN slots, the
  // data file) and releases every variable and stack block.
  ~Interpreter();
};

// The generation of the names made at a routine level (see NameCache).
inline std::uint64_t level_generation_of(const Interpreter& in, int level) {
  return level >= 0 && level < kLevelGenerations ? in.level_generation[level] : 0;
}

// Whether the slot a NameCache holds may still be trusted as the first
// match of its name at the current routine level.
inline bool name_cache_current(const Interpreter& in, const NameCache& c) {
  return c.generation == in.variable_generation && c.level == in.routine_level &&
         c.level_generation == level_generation_of(in, c.level);
}

// find_variable(NameCache&) with the slot found last time checked here,
// for the plans' hot paths.
inline int find_variable_quickly(const Interpreter& in, NameCache& c) {
  if (c.slot >= 0 && name_cache_current(in, c)) {
    const ValueRecord& v = in.variables[c.slot];
    if (v.type != kFree && (v.level == c.level || v.name[0] == '%') && same_name(v.name, c.name))
      return v.type == kRef ? v.value.i : c.slot;
  }
  return find_variable(c);
}

// The interpreter in use on this thread.
extern constinit thread_local Interpreter* current_interpreter;
inline Interpreter& vm() { return *current_interpreter; }

// Makes an interpreter the one in use on this thread for its lifetime and
// puts back the one before. A new interpreter must be made value-initialised
// (new Interpreter() or std::make_unique<Interpreter>()).
class UseInterpreter {
 public:
  explicit UseInterpreter(Interpreter& in) : saved_(current_interpreter) { current_interpreter = &in; }
  ~UseInterpreter() { current_interpreter = saved_; }
  UseInterpreter(const UseInterpreter&) = delete;
  UseInterpreter& operator=(const UseInterpreter&) = delete;

 private:
  Interpreter* saved_;
};

}  // namespace vsl

// routines.cpp: a user routine is a file of its own, name.vsl. A call opens
// the file on the input stack, creates the argument variables at a new
// routine level ("$1", "$2", ... and "!KEYWORD") and lets the reader go on;
// the header renames them to the parameter names, END returns.
//
//   call    -> CALL name [ "(" arg { "," arg } ")" ]      arg -> [keyword "="] expr
//   header  -> ( SUBROUTINE | FUNCTION ) name [ "(" [param { "," param }] ")" ]
//   param   -> [ type [ "[" "]" ] ":" ] name [ "=" default ]
#include "routines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "control.h"
#include "eval.h"
#include "lexer.h"
#include "name_index.h"
#include "program.h"
#include "quick.h"
#include "reader.h"
#include "state.h"
#include "value.h"

namespace vsl {
namespace {

constexpr int kMaxRoutineLevels = 100;

struct ArgumentScan {
  const std::string& text;
  std::size_t position = 0;
};

// The name of positional argument k: "$" and its number (k >= 1).
void positional_name(char (&name)[kNameSize], int k) {
  char digits[12];
  int n = 0;
  for (unsigned u = static_cast<unsigned>(k); n == 0 || u != 0; u /= 10) digits[n++] = static_cast<char>('0' + u % 10);
  int i = 0;
  name[i++] = '$';
  while (n > 0 && i < kNameSize - 1) name[i++] = digits[--n];
  name[i] = '\0';
}

std::string trimmed(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Hands out the arguments of a call one by one: 1 when an argument was
// delimited by "," or ")", 0 at the end (and for an empty list "()"). A ","
// or ")" inside brackets or parentheses of the argument itself (B[I, J],
// (A + B)) belongs to the argument.
int scan_keyword_parameters(ArgumentScan& scan, int k, std::string& argument, std::string& keyword) {
  const std::string& t = scan.text;
  if (k == 1) {
    std::size_t open = t.find('(');
    if (open == std::string::npos) return 0;
    scan.position = open + 1;
  }
  argument.clear();
  keyword.clear();
  char quote = 0;
  int depth = 0;
  while (scan.position < t.size()) {
    char c = t[scan.position++];
    if (quote) {
      argument += c;
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
      argument += c;
    } else if (c == '(' || c == '[') {
      ++depth;
      argument += c;
    } else if (depth > 0 && (c == ')' || c == ']')) {
      --depth;
      argument += c;
    } else if (depth > 0) {
      argument += c;
    } else if (c == ',' || c == ')') {
      if (k == 1 && c == ')' && keyword.empty() && trimmed(argument).empty()) return 0;
      return 1;
    } else if (c == '=') {
      keyword = trimmed(argument).substr(0, kNameSize - 1);
      argument.clear();
    } else {
      argument += c;
    }
  }
  return 0;
}

// The arguments of a call's text as the argument loop of call_user_routine
// reads them; false where that loop would stop with a message (it then runs
// on the text itself and prints it).
bool read_call_site(const std::string& text, CallSite& site) {
  ArgumentScan scan{text};
  std::string argument, keyword;
  for (int k = 1; scan_keyword_parameters(scan, k, argument, keyword) == 1; ++k) {
    CallArgument a;
    if (!keyword.empty()) {
      set_scanner(keyword.c_str());
      if (next_token() != kTokName) return false;
      copy_name(a.keyword, current_token().name);
      if (next_token() != kTokEnd) return false;
    }
    if (trimmed(argument).empty()) return false;
    set_scanner(argument.c_str());
    a.by_name = next_token() == kTokName;
    copy_name(a.name, current_token().name);
    a.by_name = a.by_name && next_token() == kTokEnd;
    a.text = argument;
    site.arguments.push_back(std::move(a));
  }
  return true;
}

// The kept reading of a call's text, made now when there is room; null when
// calls are read afresh.
const CallSite* kept_call_site(const std::string& text) {
  Interpreter& in = vm();
  if (!in.plans) return nullptr;
  for (const auto& site : in.call_sites)
    if (site->text == text) return site.get();
  if (in.call_sites.size() >= kMaxKeptCalls) return nullptr;
  auto site = std::make_unique<CallSite>();
  site->text = text;
  if (!read_call_site(text, *site)) return nullptr;
  in.call_sites.push_back(std::move(site));
  return in.call_sites.back().get();
}

// Names argument variable v of a call: "!" and the keyword, or "$" and its
// position k.
void name_argument(ValueRecord& v, const char* keyword, int k) {
  if (keyword[0]) {
    // "!" and the keyword's name, cut to the name field like every name.
    v.name[0] = '!';
    std::size_t i = 1;
    for (; i + 1 < sizeof v.name && keyword[i - 1] != '\0'; ++i) v.name[i] = keyword[i - 1];
    v.name[i] = '\0';
  } else {
    positional_name(v.name, k);
  }
}

// Frees the argument variables made for a level that was not entered.
void release_arguments(int level) {
  if (vm().first_parameter < 0) return;
  for (int i = vm().first_parameter; i <= vm().last_parameter; ++i) {
    if (variable(i).type != kFree && variable(i).level == level) free_variable(i);
  }
}

int type_of_argument(const ValueRecord& v) {
  if (v.type != kRef) return v.type;
  return v.value.i >= 0 ? variable(v.value.i).type : kFree;
}

// Parses one parameter from its tokens; false after a message.
bool parse_parameter(const std::vector<std::pair<int, std::string>>& toks, HeaderParameter& p) {
  std::size_t i = 0;
  std::size_t colon = toks.size();
  for (std::size_t k = 0; k < toks.size(); ++k) {
    if (toks[k].first == ':') {
      colon = k;
      break;
    }
  }
  if (colon < toks.size()) {
    bool array = false;
    for (std::size_t k = 1; k < colon; ++k) array = array || toks[k].first == '[';
    if (colon > 0 && toks[0].first == kTokName) {
      p.type = type_keyword(toks[0].second.c_str(), array ? 1 : 0);
      if (p.type < 0) return false;
    }
    i = colon + 1;
  }
  if (i < toks.size() && toks[i].first == kTokName) {
    p.name = toks[i].second;
    p.keyword = i + 1 < toks.size() && toks[i + 1].first == '=';
    return true;
  }
  if (i < toks.size() && toks[i].first == '=') print_message("Syntax error - Expected keyword");
  else print_message("Syntax error - Expected variable");
  return false;
}

// Binds the n-th parameter to its argument variable; the text of an error
// that must be printed after the level has ended is left in deferred.
bool bind_parameter(const HeaderParameter& p, int n, std::string& deferred) {
  int level = vm().routine_level;
  char keyname[kNameSize] = {};
  if (p.keyword) {
    // "!" and the name, cut to the name field as copy_name cuts.
    keyname[0] = '!';
    const std::size_t n = std::min(p.name.size(), static_cast<std::size_t>(kNameSize - 2));
    std::memcpy(keyname + 1, p.name.data(), n);
    keyname[n + 1] = '\0';
  }
  int bound = -1;
  if (vm().first_parameter >= 0) {
    for (int j = vm().first_parameter; j <= vm().last_parameter && bound < 0; ++j) {
      const ValueRecord& v = variable(j);
      if (v.type == kFree || v.level != level) continue;
      if (!p.keyword && v.name[0] == '$') bound = j;
      if (p.keyword && std::strcmp(v.name, keyname) == 0) bound = j;
    }
  }
  if (bound < 0) return true;  // the parameter stays undefined
  ValueRecord& v = variable(bound);
  copy_name(v.name, p.name.c_str());
  ++vm().variable_generation;  // a slot named anew: names found before are looked up again
  if (p.type >= 0 && type_of_argument(v) != p.type) {
    char text[96];
    std::snprintf(text, sizeof text, "Mismatch of parameter %d in CALL to %s", n, vm().called_routine_name);
    deferred = text;
    return false;
  }
  return true;
}

int enter_routine(int mode, const std::string& file_name, int new_level, int argument_count, int keyword_count,
                  int result_index, bool failed);

// Gives a stored call statement its plan after a call that entered the
// routine; target names the function's result variable (null for CALL).
void plan_call(const Planning& planning, const std::string& routine, const char* target,
               std::vector<PlannedArgument> arguments) {
  StoredStatement* st = planned_statement(planning);
  if (!st || (target && target[0] == '%')) return;
  StatementPlan& plan = st->plan;
  copy_name(plan.target.name, target ? target : "");
  std::memset(plan.routine, 0, kNameSize);
  copy_name(plan.routine, routine.c_str());
  plan.arguments = std::move(arguments);
  plan.kind = kPlanCall;
}

}  // namespace

int ARGCNT() { return vm().routine_level > 0 ? vm().levels.back().argument_count : 0; }
int KEYCNT() { return vm().routine_level > 0 ? vm().levels.back().keyword_count : 0; }

int call_user_routine(int mode, const char* name, int result_index, const char* target) {
  const Planning planning = plan_wanted();
  std::string routine;
  std::string text;
  if (mode == 1) {
    if (next_token() != kTokName) {
      print_message("Routine name expected after CALL");
      return 1;
    }
    routine = current_token().name;
    text = vm().current_statement;
  } else {
    routine = name;
    std::size_t eq = vm().current_statement.find('=');
    text = eq == std::string::npos ? std::string() : vm().current_statement.substr(eq + 1);
  }
  if (vm().routine_level >= kMaxRoutineLevels) {
    print_message("Too many opened files");
    if (vm().running_stored >= 0) skip_recorded_body(vm().running_stored);
    return 1;
  }
  copy_name(vm().called_routine_name, routine.c_str());
  std::string file_name = routine;
  STRLWR(file_name.data());
  file_name += ".vsl";

  int new_level = vm().routine_level + 1;
  vm().first_parameter = vm().last_parameter = -1;
  int argument_count = 0, keyword_count = 0;
  bool failed = false;
  if (const CallSite* site = kept_call_site(text)) {
    // The first call of a stored statement plans the later ones when every
    // argument is a name or a numeric expression.
    std::vector<PlannedArgument> planned;
    bool plannable = planning.wanted() && (mode == 1 || target != nullptr);
    for (const CallArgument& a : site->arguments) {
      int slot = new_variable();
      if (slot < 0) {
        failed = true;
        break;
      }
      ValueRecord& v = variable(slot);
      PlannedArgument p;
      if (a.by_name) {
        std::memset(&v, 0, sizeof v);
        v.type = kRef;
        v.count = 1;
        v.value.i = find_variable(a.name);
        p.by_name = true;
        copy_name(p.variable.name, a.name);
      } else {
        set_scanner(a.text.c_str());
        ExpressionTape tape;
        if (plannable) parse_expression_taped(kValues, tape);
        else parse_expression(kValues);
        if (stack_count() == 0) {
          print_message("Syntax error - Expected variable");
          failed = true;
          break;
        }
        plannable = plannable && compile_quick(tape, p.value);
        assign_variable(&stack_at(0), slot);
        release_stack_from(0);
      }
      if (a.keyword[0]) ++keyword_count;
      name_argument(v, a.keyword, argument_count + 1);
      v.level = static_cast<std::int8_t>(new_level);
      if (vm().first_parameter < 0) vm().first_parameter = slot;
      vm().last_parameter = slot;
      ++argument_count;
      if (plannable) {
        copy_name(p.keyword, a.keyword);
        planned.push_back(std::move(p));
      }
    }
    const int status = enter_routine(mode, file_name, new_level, argument_count, keyword_count, result_index, failed);
    if (status == 0 && plannable) plan_call(planning, routine, target, std::move(planned));
    return status;
  }
  ArgumentScan scan{text};
  std::string argument, keyword;
  for (int k = 1; !failed && scan_keyword_parameters(scan, k, argument, keyword) == 1; ++k) {
    char keyword_name[kNameSize] = {};
    if (!keyword.empty()) {
      set_scanner(keyword.c_str());
      if (next_token() != kTokName) {
        print_message("Syntax error - Expected indentifier as keyword");
        failed = true;
        break;
      }
      copy_name(keyword_name, current_token().name);
      if (next_token() != kTokEnd) {
        print_message_text("Syntax error in keyword", keyword.c_str());
        failed = true;
        break;
      }
    }
    if (trimmed(argument).empty()) {
      print_message("Syntax error - Expected variable");
      failed = true;
      break;
    }
    int slot = new_variable();
    if (slot < 0) {
      failed = true;
      break;
    }
    set_scanner(argument.c_str());
    bool by_name = next_token() == kTokName;
    char arg_name[kNameSize];
    copy_name(arg_name, current_token().name);
    by_name = by_name && next_token() == kTokEnd;
    ValueRecord& v = variable(slot);
    if (by_name) {
      // The routine reads and writes the caller's variable.
      std::memset(&v, 0, sizeof v);
      v.type = kRef;
      v.count = 1;
      v.value.i = find_variable(arg_name);
    } else {
      set_scanner(argument.c_str());
      parse_expression(kValues);
      if (stack_count() == 0) {
        print_message("Syntax error - Expected variable");
        failed = true;
        break;
      }
      assign_variable(&stack_at(0), slot);
      release_stack_from(0);
    }
    if (keyword_name[0]) ++keyword_count;
    name_argument(v, keyword_name, k);
    v.level = static_cast<std::int8_t>(new_level);
    if (vm().first_parameter < 0) vm().first_parameter = slot;
    vm().last_parameter = slot;
    ++argument_count;
  }
  return enter_routine(mode, file_name, new_level, argument_count, keyword_count, result_index, failed);
}

namespace {

// Opens the routine's file (unless its statements are replayed) and enters
// the new level with the argument variables made for it.
int enter_routine(int mode, const std::string& file_name, int new_level, int argument_count, int keyword_count,
                  int result_index, bool failed) {
  Interpreter& in = vm();
  RoutineLevel level;
  // A replayed call that was not made when the statements behind it were
  // stored has no routine statements there: its routine is read from its
  // file, like a live call, and stored in their place.
  const int replayed = in.live() ? -1 : in.running_stored;
  const bool read_in_place = replayed >= 0 && replayed < in.stored_count() &&
                             in.stored[static_cast<std::size_t>(replayed)].body_end == 0 && !file_name.empty();
  if (!failed && (in.live() || read_in_place)) {
    if (push_input_file(file_name) != 0) failed = true;
    else level.input_depth = static_cast<int>(in.inputs.size());
  }
  if (failed) {
    release_arguments(new_level);
    if (replayed >= 0) skip_recorded_body(replayed);
    return 1;
  }
  if (read_in_place) {
    const auto behind = in.stored.begin() + replayed + 1;
    in.spliced_tails.emplace_back(std::make_move_iterator(behind), std::make_move_iterator(in.stored.end()));
    in.stored.erase(behind, in.stored.end());
    in.replay_index = in.stored_count();  // read live from here on
    level.tail_from = replayed + 1;
  }
  // The statements read from here on are stored behind the call.
  const int call = in.live() && in.recording ? (read_in_place ? replayed : in.stored_count() - 1) : -1;
  if (call >= 0) {
    level.body_call = call;
    level.body_call_serial = in.stored[static_cast<std::size_t>(call)].serial;
  }
  level.kind = mode == 1 ? kSubroutineLevel : kFunctionLevel;
  level.argument_count = argument_count;
  level.keyword_count = keyword_count;
  level.saved_count = vm().stored_count();
  level.result_index = result_index;
  level.entered_at = vm().statements_run;
  in.levels.resize(static_cast<std::size_t>(new_level));
  in.levels.push_back(std::move(level));
  in.routine_level = new_level;
  return 0;
}

}  // namespace

namespace {

// A header that fails while its statements are replayed ends the level as
// a live call does; the routine's statements stored behind it are skipped up
// to its END, which a live call would never have read.
void skip_replayed_routine() {
  Interpreter& in = vm();
  if (in.live() || in.current_stored < 0) return;
  int depth = 1;
  for (int k = in.current_stored + 1; k < in.stored_count(); ++k) {
    set_scanner(in.stored[static_cast<std::size_t>(k)].text.c_str());
    if (next_token() != kTokName) continue;
    char word[kNameSize];
    copy_name(word, current_token().name);
    if (same_name(word, "FUNCTION") || same_name(word, "SUBROUTINE")) {
      ++depth;
    } else if (same_name(word, "END") && next_token() == kTokEnd && --depth == 0) {
      in.replay_index = k;  // the replay goes on behind the END
      return;
    }
  }
}

void end_level_after_header_error() {
  end_routine_level();
  skip_replayed_routine();
}

// Gives a stored header its plan after it bound the arguments of a call
// without an error: headers of positional parameters only, with plain names.
void plan_header(const Planning& planning, const std::vector<HeaderParameter>& parameters) {
  StoredStatement* st = planned_statement(planning);
  if (!st || vm().routine_level == 0) return;
  std::vector<PlannedParameter> planned;
  for (const HeaderParameter& p : parameters) {
    if (p.keyword || p.name.empty() || p.name[0] == '%' || p.name[0] == '$' || p.name[0] == '!') return;
    PlannedParameter q{};  // the name's field filled with NULs behind it
    copy_name(q.name, p.name.c_str());
    q.type = p.type;
    planned.push_back(q);
  }
  StatementPlan& plan = st->plan;
  plan.distinct_parameters = true;
  for (std::size_t i = 0; i < planned.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (same_name(planned[i].name, planned[k].name)) plan.distinct_parameters = false;
  std::memset(plan.routine, 0, kNameSize);
  copy_name(plan.routine, vm().called_routine_name);
  plan.parameters = std::move(planned);
  plan.kind = kPlanHeader;
}

}  // namespace

int parse_routine_header(int mode) {
  if (next_token() != kTokName) {
    print_message(mode == 1 ? "Identifier expected after SUBROUTINE" : "Identifier expected after FUNCTION");
    end_level_after_header_error();
    return 1;
  }
  if (std::strcmp(current_token().name, vm().called_routine_name) != 0) {
    print_message_text("Expected routine name", vm().called_routine_name);
    end_level_after_header_error();
    return 1;
  }
  const Planning planning = plan_wanted();
  std::string deferred;
  bool ok = true;
  int parameters = 0;
  Interpreter& in = vm();
  std::vector<HeaderParameter> read;
  const RoutineHeader* kept = nullptr;
  if (in.plans) {
    for (const RoutineHeader& h : in.headers)
      if (h.text == in.current_statement && h.routine == in.called_routine_name) {
        kept = &h;
        break;
      }
  }
  if (kept) {
    for (const HeaderParameter& p : kept->parameters) {
      ++parameters;
      if (!bind_parameter(p, parameters, deferred)) {
        ok = false;
        break;
      }
    }
  } else {
  bool complete = true;
  int token = next_token();
  if (token == '(') {
    token = next_token();
    if (token != ')') {
      for (;;) {
        std::vector<std::pair<int, std::string>> toks;
        while (token != ',' && token != ')' && token != kTokEnd) {
          toks.emplace_back(token, token == kTokName ? current_token().name : "");
          token = next_token();
        }
        HeaderParameter p;
        if (!parse_parameter(toks, p)) {
          ok = complete = false;
          break;
        }
        ++parameters;
        read.push_back(p);
        if (!bind_parameter(p, parameters, deferred)) {
          ok = complete = false;
          break;
        }
        if (token != ',') break;
        token = next_token();
      }
    }
  }
  if (complete && in.plans && in.headers.size() < kMaxKeptCalls)
    in.headers.push_back(RoutineHeader{in.current_statement, in.called_routine_name, read});
  }
  if (ok && vm().routine_level > 0) {
    const RoutineLevel& lv = vm().levels.back();
    if (lv.argument_count > parameters) {
      char text[96];
      std::snprintf(text, sizeof text, "Too many parameters in CALL to %s", vm().called_routine_name);
      deferred = text;
      ok = false;
    } else if (lv.keyword_count != 0 && vm().first_parameter >= 0) {
      for (int j = vm().first_parameter; j <= vm().last_parameter; ++j) {
        const ValueRecord& v = variable(j);
        if (v.type != kFree && v.level == vm().routine_level && v.name[0] == '!') {
          char text[96];
          std::snprintf(text, sizeof text, "Undefined keyword %s", v.name + 1);
          print_message(text);
          ok = false;
          break;
        }
      }
    }
  }
  if (ok) {
    plan_header(planning, kept ? kept->parameters : read);
    return 0;
  }
  end_level_after_header_error();
  if (!deferred.empty()) print_message(deferred.c_str());
  return 1;
}

int exec_return() {
  if (vm().routine_level == 0) {
    print_message("RETURN statement outside of subroutine or function");
    return 1;
  }
  const RoutineLevel& lv = vm().levels.back();
  if (lv.kind == kFunctionLevel || lv.kind == kCallbackFunctionLevel) {
    const int from = scan_position();
    const Planning planning = lv.kind == kFunctionLevel ? plan_wanted() : Planning{};
    if (!parse_expression(kValues)) {
      print_message("RETURN statement must return a value");
    } else if (lv.kind == kFunctionLevel) {
      if (lv.result_index >= 0) {
        release_value(variable(lv.result_index));
        assign_variable(&stack_at(0), lv.result_index);
        if (StoredStatement* stored = planned_statement(planning)) {
          const ExpressionTape* tape = find_expression_tape(planning.index, from, -1);
          if (tape && compile_quick(*tape, stored->plan.value)) stored->plan.kind = kPlanReturn;
        }
      }
    } else if (stack_at(0).type == kInt || stack_at(0).type == kDouble) {
      vm().callback_result = stack_at(0).type == kInt ? stack_at(0).value.i : stack_at(0).value.d;
    } else {
      print_message("RETURN statement must return a floatingpoint value");
    }
    release_stack_from(0);
  } else if (peek_char() != '\0') {
    print_message("RETURN statement cannot return a value");
  }
  vm().return_seen = 1;
  recompute_skip();
  return 0;
}

bool run_return_plan(StatementPlan& plan) {
  Interpreter& in = vm();
  if (in.skip_sum != 0) return true;
  if (in.routine_level == 0) return false;
  const RoutineLevel& lv = in.levels.back();
  if (lv.kind != kFunctionLevel || lv.result_index < 0) return false;
  QuickValue value;
  if (!run_quick(plan.value, value)) return false;
  // What releasing the result variable and assigning the value do.
  ValueRecord& v = in.variables[lv.result_index];
  release_value(v);
  v.type = value.type;
  v.count = 1;
  v.ndim = 0;
  v.dims = nullptr;
  v.value = value.value;
  in.return_seen = 1;
  recompute_skip();
  return true;
}

bool run_call_plan(StatementPlan& plan) {
  Interpreter& in = vm();
  if (in.skip_sum != 0) return true;
  if (in.routine_level >= kMaxRoutineLevels) return false;
  // A call whose routine statements are not stored behind it reads them.
  if (in.running_stored < 0 || in.running_stored >= in.stored_count() ||
      in.stored[static_cast<std::size_t>(in.running_stored)].body_end == 0)
    return false;
  const bool function = plan.target.name[0] != '\0';
  int result = -1;
  if (function) {
    result = find_variable_quickly(vm(), plan.target);
    if (result < 0) return false;
    // What the assignment does before the call: the variable becomes an
    // INT of 0 that the function's RETURN replaces.
    ValueRecord& v = in.variables[result];
    release_value(v);
    v.type = kInt;
    v.count = 1;
    v.ndim = 0;
    v.value.i = 0;
  }
  std::memcpy(in.called_routine_name, plan.routine, kNameSize);  // filled with NULs behind the name
  const int new_level = in.routine_level + 1;
  in.first_parameter = in.last_parameter = -1;
  int argument_count = 0, keyword_count = 0;
  for (PlannedArgument& a : plan.arguments) {
    QuickValue value{};
    int referenced = -1;
    if (a.by_name) referenced = find_variable_quickly(in, a.variable);
    else if (!run_quick(a.value, value)) break;
    const int slot = take_free_slot();
    if (slot < 0) break;
    ValueRecord& v = in.variables[slot];
    if (a.by_name) {
      // The routine reads and writes the caller's variable.
      std::memset(&v, 0, sizeof v);
      v.type = kRef;
      v.count = 1;
      v.value.i = referenced;
    } else {
      v.type = value.type;
      v.count = 1;
      v.ndim = 0;
      v.dims = nullptr;
      v.value = value.value;
    }
    if (a.keyword[0]) ++keyword_count;
    name_argument(v, a.keyword, argument_count + 1);
    v.level = static_cast<std::int8_t>(new_level);
    if (in.first_parameter < 0) in.first_parameter = slot;
    in.last_parameter = slot;
    ++argument_count;
  }
  if (argument_count < static_cast<int>(plan.arguments.size())) {
    // An argument the plan does not cover: the call takes the ordinary path.
    release_arguments(new_level);
    return false;
  }
  // No name of a script begins with "$" or "!": names found before stay
  // valid.
  static const std::string kNoFile;  // a replayed call opens no file
  enter_routine(function ? 2 : 1, kNoFile, new_level, argument_count, keyword_count, result, false);
  return true;
}

bool run_header_plan(StatementPlan& plan) {
  Interpreter& in = vm();
  if (in.skip_sum != 0) return true;
  if (in.routine_level == 0 || !same_name(plan.routine, in.called_routine_name)) return false;
  const RoutineLevel& lv = in.levels.back();
  const int count = static_cast<int>(plan.parameters.size());
  if (lv.keyword_count != 0 || lv.argument_count > count) return false;
  // The positional arguments, in order, as binding would take them; a
  // parameter beyond them stays undefined. The types are checked before
  // any is bound.
  const int level = in.routine_level;
  auto next_argument = [&](int j) {
    if (in.first_parameter < 0) return -1;
    for (; j <= in.last_parameter; ++j) {
      const ValueRecord& v = in.variables[j];
      if (v.type != kFree && v.level == level && v.name[0] == '$') return j;
    }
    return -1;
  };
  int j = in.first_parameter;
  for (const PlannedParameter& p : plan.parameters) {
    j = next_argument(j);
    if (j < 0) break;
    if (p.type >= 0 && type_of_argument(in.variables[j]) != p.type) return false;
    ++j;
  }
  j = in.first_parameter;
  for (const PlannedParameter& p : plan.parameters) {
    j = next_argument(j);
    if (j < 0) break;
    std::memcpy(in.variables[j].name, p.name, kNameSize);
    ++j;
  }
  // Right behind the call the level holds nothing but the arguments, and
  // distinct parameters give them names no other variable of the level
  // has: a name found at this level before still names its first match.
  if (!plan.distinct_parameters || in.statements_run != lv.entered_at + 1) note_level_names(level);
  return true;
}

int exec_end(int second, const char* first) {
  if (std::strcmp(first, "END") != 0 || second != kTokEnd) return 1;
  end_routine_level();
  if (vm().return_seen) {
    vm().return_seen = 0;
    recompute_skip();
  }
  return 0;
}

void end_routine_level() {
  if (vm().routine_level == 0) return;
  RoutineLevel lv = vm().levels.back();
  bool callback = lv.kind == kCallbackRoutineLevel || lv.kind == kCallbackFunctionLevel;
  if (lv.kind == kFunctionLevel && !vm().return_seen) print_message("Functions must have a RETURN statement");
  if (callback) vm().keep_reading = false;
  free_level_variables(vm().routine_level);
  bool outer_labels = labels_at_or_below(vm().routine_level - 1);
  auto release_stored = [&] {
    bool replaying = !vm().live();
    if (lv.saved_count < vm().stored_count()) vm().stored.resize(static_cast<std::size_t>(lv.saved_count));
    vm().replay_index = replaying ? lv.saved_count - 1 : lv.saved_count;
  };
  if (lv.labels_defined) {
    free_level_labels(vm().routine_level);
    if (vm().loop_depth == 0 && (!outer_labels || callback)) {
      release_stored();
      if (!outer_labels) vm().recording = false;
    }
  } else if (callback) {
    release_stored();
  }
  // The routine's file is closed when this level opened it and it is
  // still the current input (a replayed call opened none).
  if (lv.input_depth > 0 && static_cast<int>(vm().inputs.size()) == lv.input_depth) pop_input_file();
  Interpreter& in = vm();
  const int body_end = in.stored_count();  // behind the routine's END
  if (lv.tail_from >= 0 && !in.spliced_tails.empty()) {
    // The statements that stood behind the call follow the routine's, and
    // the replay goes on with them; what pointed into them or beyond moves
    // along.
    std::vector<StoredStatement> tail = std::move(in.spliced_tails.back());
    in.spliced_tails.pop_back();
    const int shift = body_end - lv.tail_from;
    for (int k = 0; k < lv.tail_from && k < body_end; ++k) {
      int& end = in.stored[static_cast<std::size_t>(k)].body_end;
      if (end >= lv.tail_from) end += shift;
    }
    for (StoredStatement& t : tail)
      if (t.body_end > 0) t.body_end += shift;
    for (LabelRecord& l : in.labels)
      if (l.in_use && l.statement_index >= lv.tail_from) l.statement_index += shift;
    in.stored.insert(in.stored.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    in.replay_index = body_end;
  }
  if (lv.body_call >= 0 && lv.body_call < in.stored_count() &&
      in.stored[static_cast<std::size_t>(lv.body_call)].serial == lv.body_call_serial && body_end > lv.body_call + 1)
    in.stored[static_cast<std::size_t>(lv.body_call)].body_end = body_end;
  in.levels.pop_back();
  --in.routine_level;
}

bool skip_recorded_body(int stored_index) {
  Interpreter& in = vm();
  if (stored_index < 0 || stored_index >= in.stored_count()) return false;
  const int end = in.stored[static_cast<std::size_t>(stored_index)].body_end;
  if (end <= stored_index + 1) return false;
  in.replay_index = end - 1;  // the replay steps on to `end`
  return true;
}

int exec_extern() {
  if (vm().routine_level == 0) {
    print_message("EXTERN statement must be used in a subroutine of function");
    return 1;
  }
  for (;;) {
    if (next_token() != kTokName) {
      print_message("Syntax error - Expected indentifier");
      return 1;
    }
    char name[kNameSize];
    copy_name(name, current_token().name);
    int level = vm().routine_level;
    vm().routine_level = 0;
    int target = find_variable(name);
    vm().routine_level = level;
    if (target >= 0) {
      int slot = new_variable();
      if (slot < 0) return 1;
      ValueRecord& v = variable(slot);
      std::memset(&v, 0, sizeof v);
      copy_name(v.name, name);
      v.level = static_cast<std::int8_t>(level);
      v.type = kRef;
      v.count = 1;
      v.value.i = target;
    } else {
      print_message_text("Cannot find extern variable", name);
    }
    int token = next_token();
    if (token == kTokEnd) return 0;
    if (token != ',') {
      print_message("Syntax error - Expected end of statement");
      return 1;
    }
  }
}

int exec_include() {
  std::string name;
  CommandOptions& o = vm().options;
  if (o.include_file_given && !o.include_file_used) {
    name = o.include_file_name;
    o.include_file_used = true;
  } else {
    if (!parse_expression(kValues)) {
      print_message("Missing parameter in INCLUDE statement");
      return 1;
    }
    if (stack_at(0).type != kString) {
      print_message("Parameter of INCLUDE must be a string");
      release_stack_from(0);
      return 1;
    }
    if (stack_count() > 1) print_message("Too many parameters in INCLUDE statement");
    if (parser_token() != kTokEnd) print_message("Expected end of statement in INCLUDE");
    name = std::string(stack_at(0).text()).substr(0, 256);
    release_stack_from(0);
  }
  add_default_extension(name, 256, ".vsl");
  if (push_input_file(name) != 0) return 1;
  vm().inputs.back().included = true;
  return 0;
}

}  // namespace vsl

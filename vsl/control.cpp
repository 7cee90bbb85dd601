// control.cpp: control statements without a syntax tree. Skipping: while a
// reason to skip holds, the handlers still see every statement and follow
// the nesting. Replay: while a loop is open or a label is defined, every
// statement is stored, and loops and GOTO move the replay index back.
//
//   if      -> IF "(" cond ")" [statement]
//   elseif  -> ( ELSEIF | ELSE IF ) "(" cond ")"
//   do      -> DO name "=" start "," limit ["," step]   ... END DO
//   while   -> WHILE "(" cond ")"                         ... END WHILE
//   switch  -> SWITCH "(" int ")" { CASE [-]n ":" | DEFAULT ":" } END SWITCH
#include "control.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <iterator>
#include <string>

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

bool is_name(int token, const char* word) {
  // Looks at the current token, so it must be called before the scanner moves on.
  return token == kTokName && std::strcmp(current_token().name, word) == 0;
}

// Position of the ")" that closes the "(" at `open`, quotes respected.
std::size_t matching_paren(const std::string& s, std::size_t open) {
  // For "IF (F(1)) X" the depth goes 1, 2, 1, 0 and the second ")" is returned. In "IF (A == ')')
  // X" the quoted one is passed over.
  int depth = 0;
  char quote = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      // A quote ends at its own kind, so an apostrophe inside double quotes does not close the
      // text.
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string::npos;
}

bool blank_after(const std::string& s, std::size_t from) {
  // A start at or behind the end of the text counts as blank, which is the usual case of a block
  // IF.
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] != ' ') return false;
  }
  return true;
}

// Evaluates the condition behind the first "(" of the statement.
// false after "Non integer value of logical expression".
bool condition(bool& truth) {
  scan_behind_first_paren();
  parse_expression(kValues);
  // Just the first record is looked at, and `truth` stays untouched on failure. The stack is
  // emptied either way.
  bool ok = stack_count() > 0 && stack_at(0).type == kInt;
  if (ok) truth = stack_at(0).value.i != 0;
  else print_message("Non integer value of logical expression");
  release_stack_from(0);
  return ok;
}

void update_if_state() {
  int active = 0;
  for (int i = 0; i < vm().if_depth; ++i) active += vm().if_levels[i].active ? 1 : 0;
  // One inactive level makes the whole nest inactive: with levels active, inactive, active the
  // count is 2 of 3, so the innermost block does not run either.
  vm().if_inactive = active < vm().if_depth ? 1 : 0;
  recompute_skip();
}

void check_if_overlap(const IfLevel& level) {
  // A loop opened inside the IF and still open, or closed though it began outside, shows as a
  // different depth. The messages do not stop the statement.
  if (level.loop_depth_at_if != vm().loop_depth) print_message("Overlapping IF and Loop constructs");
  if (level.switch_depth_at_if != vm().switch_depth) print_message("Overlapping IF and SWITCH constructs");
}

void open_if_level(bool taken, bool active) {
  // Does not test the limit; callers must have checked kMaxNesting before. `taken` records that a
  // branch has been chosen, `active` that the current branch may run.
  IfLevel& level = vm().if_levels[vm().if_depth++];
  level.loop_depth_at_if = static_cast<std::int8_t>(vm().loop_depth);
  level.switch_depth_at_if = static_cast<std::int8_t>(vm().switch_depth);
  level.taken = taken;
  level.active = active;
}

int exec_if(const char*) {
  const std::string& st = vm().current_statement;
  // Works on the text rather than on tokens, because what follows the closing ")" decides between
  // a block and a single-line IF.
  std::size_t open = st.find('(');
  std::size_t close = open == std::string::npos ? std::string::npos : matching_paren(st, open);
  if (close == std::string::npos) {
    print_message("Syntax error");
    return 0;
  }
  bool block = blank_after(st, close + 1);
  if (block && vm().if_depth >= kMaxNesting) {
    print_message("Max. number of nested IF statements is reached");
    return 0;
  }
  if (vm().skip_sum != 0) {
    // Inside skipped lines a block must still be counted, so that its END IF finds a partner. A
    // single-line IF has none and needs no level.
    if (block) {
      // `taken` keeps a later ELSEIF from evaluating its condition and ELSE from becoming active.
      // `active` leaves if_inactive as the outer levels made it.
      open_if_level(true, true);  // no branch of it ever runs
      update_if_state();
    }
    return 0;
  }
  bool truth = false;
  const Planning planning = block ? plan_wanted() : Planning{};
  if (!condition(truth)) return 0;
  if (block) {
    open_if_level(truth, truth);
    update_if_state();
    if (StoredStatement* stored = planned_statement(planning)) {
      // The tape is the recorded expression that starts behind the "(". The plan is marked valid
      // after it compiled; otherwise the statement keeps going through exec_if.
      const ExpressionTape* tape = find_expression_tape(planning.index, static_cast<int>(open) + 1, -1);
      if (tape && compile_quick(*tape, stored->plan.value)) stored->plan.kind = kPlanIf;
    }
    return 0;
  }
  if (!truth) return 0;
  // Single-line IF: the text behind ")" runs as a statement of its own.
  std::string rest = st.substr(close + 1);
  vm().current_statement = rest;
  vm().current_stored = -1;
  set_scanner(vm().current_statement.c_str());
  int first = next_token();
  if (first != kTokName) {
    print_message_text("Undefined command", vm().current_statement.c_str());
    return 0;
  }
  char word[kNameSize];
  // The word is copied because next_token replaces the current token. For "IF (A > 0) B = 1" the
  // dispatcher gets "=" and the word "B".
  copy_name(word, current_token().name);
  dispatch_statement(next_token(), word);
  return 0;
}

// The innermost IF block for ELSEIF, ELSE and END IF, checked against the
// loops and SWITCH blocks opened inside it; null after the message when no
// IF block is open.
IfLevel* innermost_if(const char* missing) {
  if (vm().if_depth == 0) {
    print_message(missing);
    return nullptr;
  }
  IfLevel& level = vm().if_levels[vm().if_depth - 1];
  check_if_overlap(level);
  return &level;
}

int exec_elseif() {
  IfLevel* found = innermost_if("Missing IF statement before ELSEIF");
  if (!found) return 0;
  IfLevel& level = *found;
  // After a chosen branch the condition is not evaluated at all. Levels opened in skipped lines
  // come this way too, as they have `taken` set.
  if (level.taken) {
    level.active = false;
  } else {
    const std::string& st = vm().current_statement;
    std::size_t open = st.find('(');
    std::size_t close = open == std::string::npos ? std::string::npos : matching_paren(st, open);
    if (close == std::string::npos) {
      print_message("Syntax error");
      return 0;
    }
    bool truth = false;
    if (!condition(truth)) return 0;
    level.active = truth;
    // `taken` is set and not cleared again, so at most one condition of the chain succeeds. With
    // IF (0), ELSEIF (1), ELSE the last branch finds it set and stays inactive.
    if (truth) level.taken = true;
    if (!blank_after(st, close + 1)) print_message("Expected end of line");
  }
  update_if_state();
  return 0;
}

// ---- loops ----------------------------------------------------------------

// Closes the innermost loop; the store is cut back after the outermost one
// when no label needs the stored statements.
void end_loop() {
  LoopRecord& rec = vm().loops[vm().loop_depth - 1];
  if (rec.if_depth != vm().if_depth) print_message("Overlapping IF and Loop contructs");
  if (rec.switch_depth != vm().switch_depth) print_message("Overlapping SWITCH and Loop contructs");
  --vm().loop_depth;
  // A label at this routine level or below may still be the target of a backward GOTO, so the
  // statements then stay stored.
  if (vm().loop_depth == 0 && vm().recording && !labels_at_or_below(vm().routine_level)) {
    // Asked before the store is cut, since the cut changes the length that the replay index is
    // related to.
    bool replaying = !vm().live();
    int start = rec.start_index;
    if (start < vm().stored_count()) vm().stored.resize(static_cast<std::size_t>(start));
    // While replaying, the index is left one short of its target; live, it is set on the target.
    // The same rule holds in exec_end_loop and exec_goto.
    vm().replay_index = replaying ? start - 1 : start;
    vm().recording = false;
  }
}

// The record of a DO or WHILE loop that begins: null after the message
// when loops nest too deep, and null for a loop inside skipped lines, which
// is counted as an inactive loop.
LoopRecord* begin_loop(bool is_while) {
  if (vm().loop_depth >= kMaxNesting) {
    print_message("Max. number of nested loops is reached");
    return nullptr;
  }
  LoopRecord& rec = vm().loops[vm().loop_depth];
  std::memset(&rec, 0, sizeof rec);
  rec.is_while = is_while;
  rec.if_depth = static_cast<std::int8_t>(vm().if_depth);
  rec.switch_depth = static_cast<std::int8_t>(vm().switch_depth);
  if (vm().skip_sum != 0) {
    // Counted so that its END lowers the depth again. Both kinds of null let the caller return at
    // once.
    rec.inactive = true;
    ++vm().loop_depth;
    return nullptr;
  }
  // The depth is not raised yet: exec_do and exec_while do that after their header proved valid,
  // so a faulty header leaves no open loop.
  return &rec;
}

// A loop whose body is not run at all: its lines are skipped to its END.
void skip_loop_body() {
  vm().loop_skip = 1;
  // Must run before the loop itself is counted, hence the + 1. The END at exactly this depth lifts
  // the skip, not that of a loop nested in the body.
  vm().loop_skip_depth = vm().loop_depth + 1;
}

int exec_do(int second) {
  LoopRecord* loop = begin_loop(false);
  if (!loop) return 0;
  LoopRecord& rec = *loop;
  if (second != kTokName) {
    print_message("Syntax error - expected loop variable");
    return 0;
  }
  char name[kNameSize];
  copy_name(name, current_token().name);
  std::size_t eq = vm().current_statement.find('=');
  if (eq == std::string::npos) {
    print_message("Missing '=' in DO loop");
    return 0;
  }
  set_scanner(vm().current_statement.c_str());
  // Starts the scanner behind the "="; a single parse then leaves start, limit and optional step
  // as two or three records.
  set_scan_position(static_cast<int>(eq) + 1);
  parse_expression(kValues);
  int n = stack_count();
  if (n < 2 || n > 3) {
    print_message("Syntax error in DO statement");
    release_stack_from(0);
    return 0;
  }
  bool is_double = false;
  // `dv` is filled for both types and serves the first-pass test below; one DOUBLE among the
  // values makes the whole loop DOUBLE. A missing step is 1.
  double dv[3] = {0, 0, 1};
  std::int32_t iv[3] = {0, 0, 1};
  for (int k = 0; k < n; ++k) {
    const ValueRecord& r = stack_at(k);
    if (r.type == kInt) {
      iv[k] = r.value.i;
      dv[k] = r.value.i;
    } else if (r.type == kDouble) {
      is_double = true;
      dv[k] = r.value.d;
    } else {
      print_message("DO expressions must be of type INT or DOUBLE");
      release_stack_from(0);
      return 0;
    }
  }
  release_stack_from(0);
  // A loop that could never end is refused: a zero step, or an INT counter
  // that would pass the largest or smallest INT before passing the limit.
  if (is_double ? dv[2] == 0 : iv[2] == 0) {
    print_message("Step of DO loop must not be 0");
    return 0;
  }
  if (!is_double) {
    // Added in 64 bits, so the sum itself cannot overflow. A loop up to 2147483647 with step 1 is
    // refused because 2147483648 would be needed to pass the limit; up to 2147483646 it is
    // accepted.
    std::int64_t past = static_cast<std::int64_t>(iv[1]) + iv[2];
    if (past > std::numeric_limits<std::int32_t>::max() || past < std::numeric_limits<std::int32_t>::min()) {
      print_message("Overflow of DO loop counter");
      return 0;
    }
  }
  int index = reuse_or_new_variable(find_variable(name), name);
  if (index < 0) return 0;
  ValueRecord& v = variable(index);
  // The loop variable becomes a scalar of the loop's type, whatever it was before.
  v.count = 1;
  v.ndim = 0;
  if (is_double) {
    v.type = kDouble;
    v.value.d = dv[0];
  } else {
    v.type = kInt;
    v.value.i = iv[0];
  }
  rec.variable_index = index;
  // Both number types are kept, because step_do goes by the type the counter has at END DO, and
  // the body may have assigned another one.
  rec.int_limit = is_double ? saturate_int(dv[1]) : iv[1];
  rec.int_step = is_double ? saturate_int(dv[2]) : iv[2];
  rec.double_limit = dv[1];
  rec.double_step = dv[2];
  // Tested before the first pass: DO I = 5, 1 skips its body since 5 > 1, while with step -1 the
  // test 5 < 1 fails and it runs.
  const bool beyond = dv[2] > 0 ? dv[0] > dv[1] : dv[0] < dv[1];
  if (beyond) skip_loop_body();
  // Index of the first body statement. Live, the index already stands behind the DO line; in a
  // replay it stands on it. The header is therefore evaluated once, not per pass.
  rec.start_index = vm().replay_index + (vm().live() ? 0 : 1);
  rec.inactive = false;
  vm().recording = true;
  ++vm().loop_depth;
  recompute_skip();
  return 0;
}

// The header "(expression)" of WHILE and SWITCH: one INT value, or false
// after the statement's message.
bool int_header(int second, const char* statement, std::int32_t& value) {
  if (second != '(') {
    print_message("Syntax error - expected '('");
    return false;
  }
  // Expects the "(" to be consumed already. Unlike condition(), it demands exactly one record;
  // `value` is written on success alone.
  parse_expression(kValues);
  if (stack_count() != 1) {
    std::string text = std::string("Syntax error in ") + statement + " statement";
    print_message(text.c_str());
    release_stack_from(0);
    return false;
  }
  if (stack_at(0).type != kInt) {
    std::string text = std::string("Expression in ") + statement + " statement must be of type INT";
    print_message(text.c_str());
    release_stack_from(0);
    return false;
  }
  value = stack_at(0).value.i;
  release_stack_from(0);
  return true;
}

int exec_while(int second) {
  LoopRecord* loop = begin_loop(true);
  if (!loop) return 0;
  LoopRecord& rec = *loop;
  std::int32_t value = 0;
  if (!int_header(second, "WHILE", value)) return 0;
  if (value == 0) skip_loop_body();
  // The WHILE line must be in the store itself, because each pass runs it again to test the
  // condition. With recording already on, it has been stored before it got here.
  if (!vm().recording) {
    vm().recording = true;
    if (vm().live()) store_statement(vm().current_statement);
  }
  // Points at the WHILE line, one earlier than the start index of a DO loop.
  rec.start_index = vm().live() ? vm().replay_index - 1 : vm().replay_index;
  rec.inactive = false;
  ++vm().loop_depth;
  recompute_skip();
  return 0;
}

// One more pass of a DO loop; false when the loop has ended.
bool step_do(LoopRecord& rec) {
  ValueRecord& v = variable(rec.variable_index);
  if (v.type == kInt) {
    // Summed in 64 bits; a step beyond the INT range ends the loop and leaves the counter as it
    // was.
    std::int64_t next = static_cast<std::int64_t>(v.value.i) + rec.int_step;
    if (next > std::numeric_limits<std::int32_t>::max() || next < std::numeric_limits<std::int32_t>::min()) {
      return false;
    }
    v.value.i = static_cast<std::int32_t>(next);
    // The counter is stored before the test, so after DO I = 1, 3 the variable holds 4.
    return rec.int_step > 0 ? v.value.i <= rec.int_limit : v.value.i >= rec.int_limit;
  }
  if (v.type == kDouble) {
    double next = v.value.d + rec.double_step;
    // Happens when the step is below the precision of the counter: 1e16 + 1 is 1e16 again, and the
    // loop would not end.
    if (next == v.value.d) return false;  // the step no longer moves the counter
    v.value.d = next;
    return rec.double_step > 0 ? next <= rec.double_limit : next >= rec.double_limit;
  }
  // The body gave the counter a type that cannot be stepped, which ends the loop.
  return false;
}

}  // namespace

int exec_else() {
  IfLevel* found = innermost_if("Missing IF statement before ELSE");
  if (!found) return 0;
  IfLevel& level = *found;
  // Runs exactly when no earlier branch was chosen. The outer levels are taken into account by
  // update_if_state.
  level.active = !level.taken;
  update_if_state();
  return 0;
}

int exec_endif() {
  if (!innermost_if("Missing IF statement before END IF")) return 0;
  --vm().if_depth;
  update_if_state();
  return 0;
}

bool run_if_plan(StatementPlan& plan) {
  // False means that no IF level has been opened, so the statement can still be run in full. Here
  // that leaves the nesting message to exec_if.
  if (vm().if_depth >= kMaxNesting) return false;
  if (vm().skip_sum != 0) {
    open_if_level(true, true);
    update_if_state();
    return true;
  }
  QuickValue c;
  // A result that is not INT is declined as well, so that condition() can evaluate it and give its
  // message.
  if (!run_quick(plan.value, c) || c.type != kInt) return false;
  bool truth = c.value.i != 0;
  open_if_level(truth, truth);
  update_if_state();
  return true;
}

int exec_end_loop(bool is_do) {
  if (vm().loop_depth == 0) {
    print_message(is_do ? "Missing DO statement before END DO" : "Missing WHILE statement before END WHILE");
    return 0;
  }
  LoopRecord& rec = vm().loops[vm().loop_depth - 1];
  int depth = vm().loop_depth;
  if (vm().loop_exit_mode != 0) {
    // A loop nested in the lines skipped by BREAK or CONTINUE: it is closed and the skip goes on
    // to the END it belongs to.
    if (vm().loop_skip_depth != depth) {
      end_loop();
      return 0;
    }
    int exit_mode = vm().loop_exit_mode;
    vm().loop_skip = 0;
    vm().loop_exit_mode = 0;
    recompute_skip();
    // After BREAK the loop is closed. CONTINUE falls through to the code below, where the next
    // pass is decided as usual.
    if (exit_mode == kLoopBreak) {
      end_loop();
      return 0;
    }
  } else if (rec.inactive) {
    // The loop began in skipped lines and took no part in the storing, so just its count is
    // undone.
    --vm().loop_depth;
    return 0;
  } else if (vm().loop_skip) {
    // A skip without exit mode comes from skip_loop_body: the loop makes no pass and is closed at
    // its own END.
    if (vm().loop_skip_depth == depth) {
      vm().loop_skip = 0;
      recompute_skip();
    }
    end_loop();
    return 0;
  }
  // Another reason still holds, for example a forward GOTO out of the loop, so no further pass may
  // start.
  if (vm().skip_sum != 0) {
    end_loop();
    return 0;
  }
  // With the start index 10 this is 10 when END was read live and 9 in a replay.
  int back = vm().live() ? rec.start_index : rec.start_index - 1;
  if (!is_do) {
    // The WHILE statement runs again and reopens the loop.
    --vm().loop_depth;
    vm().replay_index = back;
    return 0;
  }
  if (step_do(rec)) vm().replay_index = back;
  else end_loop();
  return 0;
}

namespace {

// ---- SWITCH ---------------------------------------------------------------

int exec_switch(int second) {
  if (vm().switch_depth >= kMaxNesting) {
    print_message("Max. number of nested SWITCH statements is reached");
    return 0;
  }
  SwitchRecord& rec = vm().switches[vm().switch_depth];
  // The record is filled before the depth is raised, so a faulty header leaves no open SWITCH.
  rec.if_depth = static_cast<std::int8_t>(vm().if_depth);
  rec.loop_depth = static_cast<std::int8_t>(vm().loop_depth);
  rec.case_value = 0;
  if (vm().skip_sum != 0) {
    rec.inactive = true;
    ++vm().switch_depth;
    return 0;
  }
  if (!int_header(second, "SWITCH", rec.case_value)) return 0;
  rec.inactive = false;
  ++vm().switch_depth;
  // Skips until a CASE with the value, or DEFAULT, clears the flag. Those handlers see their lines
  // although they are skipped.
  vm().switch_search = 1;
  recompute_skip();
  return 0;
}

int exec_case(int second) {
  int token = second;
  bool negative = false;
  if (token == kTokUnaryMinus || token == '-') {
    negative = true;
    token = next_token();
  }
  if (token != kTokInt) {
    print_message("The CASE parameter must be an INT constant");
    return 0;
  }
  std::int32_t n = current_token().value.i;
  // Negated in unsigned arithmetic, which cannot overflow: 5 becomes 4294967291 and, converted
  // back, -5.
  if (negative) n = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(n));
  if (vm().switch_depth == 0) {
    print_message("CASE must be used in a SWITCH construct");
    return 0;
  }
  const SwitchRecord& rec = vm().switches[vm().switch_depth - 1];
  // A CASE that does not match leaves the flag alone, so once a case runs, execution continues
  // into the following ones until BREAK. An inactive SWITCH has no valid value to compare.
  if (!rec.inactive && n == rec.case_value) {
    vm().switch_search = 0;
    recompute_skip();
  }
  if (next_token() != ':') print_message("Expected ':' in CASE statement");
  else if (next_token() != kTokEnd) print_message("Expected end of line in CASE statement");
  return 0;
}

int exec_default(int second) {
  if (vm().switch_depth == 0) {
    print_message("DEFAULT must be used in a SWITCH construct");
    return 0;
  }
  if (!vm().switches[vm().switch_depth - 1].inactive) {
    // If a CASE matched before, the flag is 0 already and execution simply runs on into DEFAULT.
    vm().switch_search = 0;
    recompute_skip();
  }
  if (second != ':') print_message("Expected ':' in DEFAULT statement");
  else if (next_token() != kTokEnd) print_message("Expected end of line in DEFAULT statement");
  return 0;
}

int exec_end_switch() {
  if (vm().switch_depth == 0) {
    print_message("Missing SWITCH statement before END SWITCH");
    return 0;
  }
  const SwitchRecord& rec = vm().switches[vm().switch_depth - 1];
  int depth = vm().switch_depth--;
  // An inactive SWITCH must leave the flags alone; they can belong to an outer SWITCH that is
  // still searching.
  if (!rec.inactive) {
    vm().switch_search = 0;
    // BREAK noted the depth it leaves, and the skip ends at the END SWITCH of that depth.
    if (vm().switch_break_depth == depth) vm().switch_break = 0;
  }
  recompute_skip();
  if (rec.if_depth != vm().if_depth) print_message("Overlapping SWITCH and IF contructs");
  if (rec.loop_depth != vm().loop_depth) print_message("Overlapping SWITCH and Loop contructs");
  return 0;
}

// Depth check of a jump from one place (the GOTO's depths) to another (the
// label's): a jump into a block deeper than the GOTO gives the message and
// false.
bool jump_allowed(int from_if, int from_loop, int from_switch, int to_if, int to_loop, int to_switch) {
  // Compares depths alone and reports the first mismatch. From IF depth 0 to 1 is refused, from 2
  // to 1 is allowed.
  if (from_if < to_if) print_message("Illegal jump into an IF construct");
  else if (from_loop < to_loop) print_message("Illegal jump into a Loop construct");
  else if (from_switch < to_switch) print_message("Illegal jump into a SWITCH construct");
  else return true;
  return false;
}

}  // namespace

int skip_sum() { return vm().skip_sum; }

void recompute_skip() {
  // Nonzero means that lines are skipped. Code that changes one of these flags must call this
  // afterwards, since the handlers read the sum.
  vm().skip_sum = vm().if_inactive + vm().goto_search + vm().loop_skip + vm().switch_search + vm().switch_break + vm().return_seen;
}

bool labels_at_or_below(int level) {
  // Includes `level` itself and stops early when fewer level records exist.
  for (int i = 0; i <= level && i < static_cast<int>(vm().levels.size()); ++i) {
    if (vm().levels[static_cast<std::size_t>(i)].labels_defined) return true;
  }
  return false;
}

bool is_control_word(const char* word) {
  static const char* const kWords[] = {"IF", "ELSEIF", "ELSE", "ENDIF", "END", "DO", "WHILE", "SWITCH", "CASE", "DEFAULT"};
  static const NameIndex index(static_cast<int>(std::size(kWords)), [](int i) { return kWords[i]; });
  return index.find(word) >= 0;
}

int exec_if_statement(int second, const char* first) {
  if (std::strcmp(first, "IF") == 0) return exec_if(first);
  if (std::strcmp(first, "ELSEIF") == 0) return exec_elseif();
  if (std::strcmp(first, "ELSE") == 0) {
    // "ELSE IF" can share the handler of ELSEIF because the condition is found by its "(" in the
    // text, not by the number of words.
    if (is_name(second, "IF")) return exec_elseif();
    if (second != kTokEnd) {
      print_message("Expected IF or End of Line");
      return 0;
    }
    return exec_else();
  }
  if (std::strcmp(first, "ENDIF") == 0 || (std::strcmp(first, "END") == 0 && is_name(second, "IF"))) {
    return exec_endif();
  }
  // A result of 1 tells that the statement is not one of this family; handled statements give 0
  // even after a message.
  return 1;
}

int exec_loop_statement(int second, const char* first) {
  if (std::strcmp(first, "DO") == 0) return exec_do(second);
  if (std::strcmp(first, "WHILE") == 0) return exec_while(second);
  if (std::strcmp(first, "END") == 0) {
    if (is_name(second, "DO")) return exec_end_loop(true);
    if (is_name(second, "WHILE")) return exec_end_loop(false);
  }
  return 1;
}

int exec_switch_statement(int second, const char* first) {
  if (std::strcmp(first, "SWITCH") == 0) return exec_switch(second);
  if (std::strcmp(first, "CASE") == 0) return exec_case(second);
  if (std::strcmp(first, "DEFAULT") == 0) return exec_default(second);
  if (std::strcmp(first, "END") == 0 && is_name(second, "SWITCH")) return exec_end_switch();
  return 1;
}

int exec_label(const char* name) {
  bool live = vm().live();
  int index = find_label(name);
  // In a replay the label is met again legitimately and its record is just refreshed.
  if (live && index >= 0) {
    print_message_text("Multiple defined label", name);
    return 0;
  }
  if (index < 0) index = new_label(name);
  if (index < 0) return 0;
  // Keeps end_loop from cutting the store, which a later GOTO back to this label needs.
  vm().levels[static_cast<std::size_t>(vm().routine_level)].labels_defined = true;
  if (!vm().recording) {
    vm().recording = true;
    if (live) store_statement(vm().current_statement);
  }
  if (vm().goto_search && std::strcmp(vm().search_label, name) == 0) {
    // Cleared before the record below is written, so that its skip_state does not contain the
    // search that has just ended.
    vm().goto_search = 0;
    recompute_skip();
    // A warning; the jump stands.
    jump_allowed(vm().goto_if_depth, vm().goto_loop_depth, vm().goto_switch_depth, vm().if_depth, vm().loop_depth, vm().switch_depth);
  }
  LabelRecord& l = label(index);
  l.statement_index = live ? vm().replay_index - 1 : vm().replay_index;
  l.if_depth = static_cast<std::int8_t>(vm().if_depth);
  l.loop_depth = static_cast<std::int8_t>(vm().loop_depth);
  l.switch_depth = static_cast<std::int8_t>(vm().switch_depth);
  l.skip_state = static_cast<std::uint8_t>(vm().skip_sum);
  return 0;
}

// Skips the rest of the innermost loop's pass: for good (BREAK) or up to
// its next pass (CONTINUE).
static void leave_loop_pass(int mode) {
  vm().loop_exit_mode = mode;
  // exec_end_loop compares this depth to tell the END of this loop from that of a nested one.
  vm().loop_skip_depth = vm().loop_depth;
  vm().loop_skip = 1;
  recompute_skip();
}

int exec_break() {
  if (vm().loop_depth == 0 && vm().switch_depth == 0) {
    print_message("BREAK must be used in a loop or SWITCH construct");
    return 0;
  }
  // Equal loop depths mean that the SWITCH was opened inside the current loop and is the inner
  // construct. A DO begun within a SWITCH at loop depth 1 has depth 2, so there BREAK leaves the
  // loop.
  if (vm().switch_depth > 0 && vm().switches[vm().switch_depth - 1].loop_depth == vm().loop_depth) {
    vm().switch_break_depth = vm().switch_depth;
    vm().switch_break = 1;
    recompute_skip();
  } else {
    leave_loop_pass(kLoopBreak);
  }
  return 0;
}

int exec_continue() {
  if (vm().loop_depth == 0) {
    print_message("CONTINUE must be used in a loop construct");
    return 0;
  }
  // Applies to the loop even from inside a SWITCH, whose END is still seen while the lines are
  // skipped.
  leave_loop_pass(kLoopContinue);
  return 0;
}

int exec_goto() {
  if (next_token() != kTokName) {
    print_message("Expected label");
    return 0;
  }
  char name[kNameSize];
  // Copied before next_token replaces the current token.
  copy_name(name, current_token().name);
  if (next_token() != kTokEnd) {
    print_message("Expected end of statement");
    return 0;
  }
  int index = find_label(name);
  if (index < 0) {
    // Forward jump: skip until the label line is read.
    vm().goto_search = 1;
    recompute_skip();
    copy_name(vm().search_label, name);
    // The depths at the GOTO are kept, so that exec_label can compare them with its own when the
    // label turns up.
    vm().goto_if_depth = vm().if_depth;
    vm().goto_loop_depth = vm().loop_depth;
    vm().goto_switch_depth = vm().switch_depth;
    return 0;
  }
  const LabelRecord& l = label(index);
  if (!jump_allowed(vm().if_depth, vm().loop_depth, vm().switch_depth, l.if_depth, l.loop_depth, l.switch_depth)) return 0;
  vm().replay_index = vm().live() ? l.statement_index : l.statement_index - 1;
  // Blocks opened since the label are dropped by taking over its depths; jump_allowed has made
  // sure that none of them is deeper than the present one.
  vm().if_depth = l.if_depth;
  vm().loop_depth = l.loop_depth;
  vm().switch_depth = l.switch_depth;
  vm().skip_sum = l.skip_state;
  return 0;
}

}  // namespace vsl

// control.h: IF blocks, DO and WHILE loops, SWITCH blocks, BREAK, CONTINUE,
// labels and GOTO. Statements are skipped while any reason to skip holds;
// loops and GOTO replay statements from the statement store.
#pragma once

namespace vsl {

// Each handler returns 1 when the statement is not its own.
// Whether a statement's first word begins one of the statements below.
bool is_control_word(const char* word);
int exec_if_statement(int second_token, const char* first_word);
int exec_loop_statement(int second_token, const char* first_word);
int exec_switch_statement(int second_token, const char* first_word);
int exec_label(const char* name);
int exec_break();
int exec_continue();
int exec_goto();
// END DO and END WHILE; ELSE; END IF.
int exec_end_loop(bool is_do);
int exec_else();
int exec_endif();
// The plan of a block IF: true when it ran, false, with no effect, when it
// declines.
struct StatementPlan;
bool run_if_plan(StatementPlan& plan);

// Sum of the reasons to skip; stored in the interpreter state.
int skip_sum();
void recompute_skip();

// True when a label is defined at the current routine level or below.
bool labels_at_or_below(int level);

}  // namespace vsl

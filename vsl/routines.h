// routines.h: user routines in files of their own (CALL, functions on the
// right side of an assignment), their headers, RETURN, END, EXTERN and
// INCLUDE.
#pragma once

namespace vsl {

struct StatementPlan;

// Mode 1 CALL, mode 2 a function whose result goes to variable
// result_index, which the statement names `target`.
int call_user_routine(int mode, const char* name, int result_index, const char* target = nullptr);
int parse_routine_header(int mode);
int exec_return();
// Runs the plan of a RETURN statement; false when the ordinary path must run it.
bool run_return_plan(StatementPlan& plan);
// Run the plans of a call statement and of a routine header; false when
// the ordinary path must run the statement.
bool run_call_plan(StatementPlan& plan);
bool run_header_plan(StatementPlan& plan);
int exec_end(int second_token, const char* first_word);
void end_routine_level();
// A stored call replayed among skipped statements: when the statements of
// its routine were stored behind it, the replay goes on behind them (true).
bool skip_recorded_body(int stored_index);
int exec_extern();
int exec_include();

int ARGCNT();
int KEYCNT();

}  // namespace vsl

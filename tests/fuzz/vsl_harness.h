// vsl_harness.h: running one script in the interpreter as a fuzz input:
// a new interpreter state, hooks that keep commands and EXIT inside the
// process, and a bound on the statements one input may run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <new>

#include "bridge.h"
#include "eval.h"
#include "files.h"
#include "harness.h"
#include "program.h"
#include "reader.h"
#include "state.h"
#include "value.h"

namespace vk::fuzz {

// Statements one input may run: loops and jumps of a script may never end.
constexpr long kStatementBudget = 20000;

struct ScriptStopped {};

inline long& statements_run() {
  static long n = 0;
  return n;
}

// Back to the state of a program that has just started: files closed,
// blocks released, every record new.
inline void reset_interpreter() {
  using namespace vsl;
  close_all_files();
  DATCLS();
  release_stack_from(0);
  for (int i = 0; i < kMaxVariables; ++i) free_variable(i);
  for (InputFileEntry& in : g.inputs)
    if (in.file && in.file != stdin) std::fclose(in.file);
  if (g.log_file) std::fclose(g.log_file);
  g.~Interpreter();
  new (&g) Interpreter();
  clear_variables();
  clear_labels();
  init_file_table();
  bridge_state() = BridgeState{};
}

inline void install_hooks() {
  static const bool done = [] {
    scratch();
    vsl::set_command_hook([](const char*) { return 0; });
    vsl::set_exit_hook([](int) { throw ScriptStopped{}; });
    vsl::set_statement_hook([] {
      if (++statements_run() > kStatementBudget) throw ScriptStopped{};
    });
    return true;
  }();
  (void)done;
}

inline void write_script(const char* name, const std::uint8_t* data, std::size_t size) {
  install_hooks();
  write_input(name, data, size);
}

// Runs the script as "velvsl name" does.
inline void run_script(const char* name) {
  install_hooks();
  drop_context();
  reset_interpreter();
  statements_run() = 0;
  char program[] = "velvsl";
  char script[256];
  std::snprintf(script, sizeof script, "%s", name);
  char* argv[] = {program, script, nullptr};
  try {
    vsl::run_program(2, argv);
  } catch (const ScriptStopped&) {
  }
  reset_interpreter();
  drop_context();
  clear_scratch();
}

}  // namespace vk::fuzz

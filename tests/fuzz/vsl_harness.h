// vsl_harness.h: running one script in the interpreter as a fuzz input:
// a new interpreter, hooks that keep commands and EXIT inside the
// process, and a bound on the statements one input may run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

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

inline void write_script(const char* name, const std::uint8_t* data, std::size_t size) {
  scratch();
  write_input(name, data, size);
}

// Runs the script as "velvsl name" does, in a new interpreter whose hooks
// keep commands and EXIT inside the process and bound the statements run.
inline void run_script(const char* name) {
  scratch();
  drop_context();
  statements_run() = 0;
  {
    auto interpreter = std::make_unique<vsl::Interpreter>();
    interpreter->hooks.command = [](const char*) { return 0; };
    interpreter->hooks.exit = [](int) { throw ScriptStopped{}; };
    interpreter->hooks.statement = [] {
      if (++statements_run() > kStatementBudget) throw ScriptStopped{};
    };
    char program[] = "velvsl";
    char script[256];
    std::snprintf(script, sizeof script, "%s", name);
    char* argv[] = {program, script, nullptr};
    try {
      vsl::run_program(*interpreter, 2, argv);
    } catch (const ScriptStopped&) {
    }
  }
  drop_context();
  clear_scratch();
}

}  // namespace vk::fuzz

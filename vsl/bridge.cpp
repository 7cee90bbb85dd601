// bridge.cpp: the interpreter's side of the library bridge. The routine and
// function tables, the system-variable table and the quick plots plug in
// here; until a table holds an entry, its lookups find nothing.
#include "bridge.h"

#include "builtins.h"
#include "eval.h"
#include "lexer.h"
#include "program.h"
#include "state.h"

#include <cstdio>
#include <string>

namespace vsl {

int call_routine(const char* name) {
  if (find_builtin(name) < 0) {
    std::string text = std::string("Undefined routine ") + name;
    print_message(text.c_str());
    return 1;
  }
  // A built-in used as a statement runs for its effect.
  set_scanner(g.current_statement.c_str());
  parse_expression(0);
  release_stack_from(0);
  return 0;
}

int find_library_function(const char*) { return -1; }

int assign_library_function(int, const char*) { return 1; }

int find_system_variable(const char*) { return -1; }

void apply_system_variables(int) {}

void exec_quick_plot(const char* keyword) {
  release_stack_from(0);
  print_message_text("Undefined command", keyword);
}

const char* display_type() { return "WIND"; }

}  // namespace vsl

// bridge.h: what the interpreter needs of the library bridge: calls of
// library routines by name, library functions on the right side of an
// assignment, system variables, quick plots and the display type.
#pragma once

#include "tables.h"
#include "value.h"

namespace vsl {

// Statement NAME( ... ); the lexer stands behind the "(".
int call_routine(const char* name);

// The function table: index of a library function, or -1.
int find_library_function(const char* name);
// V = NAME(arguments) for a library function: checks the arguments and,
// when they pass, stores the result in a fresh variable named `target`.
int assign_library_function(int function_index, const char* target);

// System variables ("%" names): table index or -1; applying one (index of a
// variable) or all of them (-1) to the library.
int find_system_variable(const char* name);
void apply_system_variables(int variable_index);
int check_system_variable(int variable_index, int type);

// Quick-plot statements (PLOT, SCATTR, PLOT3, ...): the keyword and the
// arguments evaluated on the stack with bare names passed by reference.
void exec_quick_plot(const char* keyword);

// At the end of a run: a plot still open is finished with velfin, so that
// its plot file is complete; a screen page is closed without its wait.
void finish_open_plot();

// The display type of the library: "NONE", "XWIN" or "WIND".
const char* display_type();

// The tables a name is looked up in.
enum Table : int { kTableRoutines = 1, kTableFunctions = 2, kTableBuiltins = 3 };

// Signatures of the entries of a table.
int find_routine(const char* name, int table);
const char* table_signature(int index, int table);
const char* caller_signature(int first);
int check_signature(const char* table_sig, const char* caller_sig, const char* name);
int marshal_arguments();
int parse_arguments(const char* name, int index, int table);
ArgumentLists& argument_lists();

int exec_routine(const char* name, int index);
int call_shim(const TableEntry& entry, AnyFn fn, CallFrame& frame);
int exec_function(const char* name, int index, ValueRecord& result);

// The library the tables call: the real one, or a stand-in for tests.
void set_library_binding(const AnyFn* routines, const AnyFn* functions);
AnyFn routine_fn(int index);
AnyFn function_fn(int index);
int bound_routine_count();
// Reports a call of a table entry that this version of the library does not
// have (kTableRoutines or kTableFunctions); a misspelt name is reported apart.
void report_not_built(const char* name, int table);

// State of the routine cases that lives for the whole run.
struct BridgeState {
  bool metafl_called = false;
  bool plot_started = false;
  const char* legend_buffer = nullptr;  // identity only: the variable owns the block
  std::int32_t legend_size = 0;
  int pixel_bytes = 1;  // bytes a value of the pixel routines: 3 after IMGMOD('RGB')
  // The axis-system values of the quick-plot statements: per axis x, y, z
  // the minimum, maximum, origin and step last fixed by system variables.
  float kept_axis[3][4] = {};
};
BridgeState& bridge_state();


// Callback registrations (a case of exec_routine).
int register_callback(int index, CallFrame& frame);

}  // namespace vsl

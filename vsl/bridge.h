// bridge.h: what the interpreter needs of the library bridge: calls of
// library routines by name, library functions on the right side of an
// assignment, system variables, quick plots and the display type.
#pragma once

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

// Quick-plot statements (PLOT, SCATTR, PLOT3, ...): the keyword and the
// arguments evaluated on the stack with bare names passed by reference.
void exec_quick_plot(const char* keyword);

// The display type of the library: "NONE", "XWIN" or "WIND".
const char* display_type();

}  // namespace vsl

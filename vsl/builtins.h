// builtins.h: the built-in function table and its dispatcher. Built-ins are
// evaluated inside expressions; a call replaces its arguments on the
// evaluation stack (from `base` up) by its result.
#pragma once

namespace vsl {

int find_builtin(const char* name);          // row, or -1
int builtin_argument_mode(int row);          // kByValue, kArraysByName or kAllByName
const char* builtin_name(int row);
const char* builtin_signature(int row);
void exec_builtin(int row, int base);
// The mathematical function of a built-in row, or -1 for other rows.
int math_function(int row);

}  // namespace vsl

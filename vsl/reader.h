// reader.h: the reader loop, the input-file stack, the statement store and
// the dispatch of one statement to its handler.
#pragma once

#include <string>

namespace vsl {

void read_statements();
// Runs one statement; stored_index is its place in the statement store when
// it is replayed (its tokens are then cut once and kept), -1 otherwise.
int exec_statement(const std::string& text, int stored_index = -1);
int dispatch_statement(int second_token, const char* first_word);
int store_statement(const std::string& text);

// A hook called before each statement runs (a harness bounds the work of a
// script with it; it may throw).
using StatementHook = void (*)();
void set_statement_hook(StatementHook hook);

// Input-file stack.
int push_input_file(const std::string& name);
void pop_input_file();

// Re-aims the scanner at the text behind the first "(" of the current
// statement; false when there is none.
bool scan_behind_first_paren();

}  // namespace vsl

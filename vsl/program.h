// program.h: the interpreter program: options, script lookup, the version
// box and the three message printers every part of the interpreter uses.
#pragma once

#include <cstdio>
#include <string>

namespace vsl {

int parse_options(int argc, char** argv);
std::FILE* open_script(const std::string& name, int& records_skipped);
void add_default_extension(std::string& name, std::size_t limit, const char* extension);
void print_usage();
void print_version_box();

// One error line in the form of the current mode; each returns 0.
int print_message(const char* text);
int print_message_text(const char* text, const char* word);
int print_message_char(const char* text, char c);
// An error line printed whole (" >>>> ..." with its own format).
int print_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program's exit status: 1 when a script run reported an error (the
// run itself goes on after errors), 0 otherwise and in interactive sessions.
int exit_status();

// Opens a routine, include or main script file by the lookup order:
// as typed, in VSL_PATH, in the "vsl" folder of VELKOR. The path that
// opened is left in opened_as. Only regular files open (a device or a pipe
// could be read for ever); a script typed at the console is read from
// standard input by starting the program without words.
std::FILE* open_in_search_path(const std::string& name, std::string& opened_as);

// Opens a file that the command line or a script names for reading when it
// is a regular file (the platform's open_regular, in text mode).
std::FILE* open_regular(const std::string& name);

// Reads one line into line (line feed and a trailing carriage return
// removed). Returns false at the end of the file. Lines longer than
// kMaxLineLength are consumed whole and flagged too_long.
constexpr std::size_t kMaxLineLength = 65536;
bool read_line(std::FILE* file, std::string& line, bool& too_long);

// Runs the interpreter on a command line; the program entry calls only
// this. The interpreter is new (value-initialised) for a program's run.
struct Interpreter;
int run_program(Interpreter& interpreter, int argc, char** argv);

}  // namespace vsl

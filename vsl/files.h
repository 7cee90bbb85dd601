// files.h: the files scripts open (the FOPEN slots), the command processor,
// and the ".vdf" data file.
#pragma once

#include <cstdio>

namespace vsl {

constexpr int kFileSlots = 8;
constexpr int kMaxGetsLine = 131;  // characters GETS reads of one line

void init_file_table();
void close_all_files();

// 0 when the number is a slot in use; -1 after "Undefined file number in"
// or "File is not open in" with the built-in's name.
int check_file_number(int number, const char* name);
// The stream of slot number for FPRINTF (writing: a text file opened for
// writing or update) or FSCANF (a text file opened for reading); null after
// the message when the number is no open file or its access does not fit.
std::FILE* text_stream(int number, const char* name, bool writing);

// The command processor and the end of the program can be taken over: a
// command hook gets each command ("$" lines, SYSTEM, the help programs)
// instead of the shell and returns its exit status; an exit hook is called
// by EXIT before the process ends (it may throw to keep the process).
using CommandHook = int (*)(const char* command);
using ExitHook = void (*)(int status);
void set_command_hook(CommandHook hook);
void set_exit_hook(ExitHook hook);
// The shell's exit status of a command (as system() returns it).
int command_status(const char* text);
[[noreturn]] void exit_program(int status);

// Hands a text to the command processor and waits for it; the status is
// not looked at. Standard output is flushed first so the order holds.
void run_command(const char* text);

// Starts a program with an argument vector (never through a shell) and
// waits for it; returns false when it could not be started.
bool run_program_argv(const char* const* argv);

// The data file: open (mode 0 from the command line, 1 from a script) and
// close; 0 on success, -1 on failure.
int DATFIL(const char* name, int mode);
int DATCLS();

}  // namespace vsl

// files.h: the files scripts open (the FOPEN slots), the command processor,
// and the ".vdf" data file.
#pragma once

namespace vsl {

void init_file_table();
void close_all_files();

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

// process.h: starting a program of the distribution and waiting for it, or
// starting a program and going on.
#pragma once

namespace vk::platform {

// Runs the program at path (an absolute or relative file name, never looked
// up in PATH) with the argument vector argv (argv[0] first, null-ended),
// without a command processor, and waits for it to end. Returns the
// program's exit status, or -1 when it could not be started.
int run_program(const char* path, const char* const* argv);

// Starts the program argv[0] with the argument vector argv (null-ended),
// without a command processor, and returns at once: 0 when it started, -1
// when it could not. A name without a slash is looked up in PATH. The
// program's end is collected in the background (it leaves no zombie).
int start_program(const char* const* argv);

}  // namespace vk::platform

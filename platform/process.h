// process.h: starting a program of the distribution and waiting for it.
#pragma once

namespace vk::platform {

// Runs the program at path (an absolute or relative file name, never looked
// up in PATH) with the argument vector argv (argv[0] first, null-ended),
// without a command processor, and waits for it to end. Returns the
// program's exit status, or -1 when it could not be started.
int run_program(const char* path, const char* const* argv);

}  // namespace vk::platform

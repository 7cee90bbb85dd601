// files.cpp: the file slots of FOPEN, the command processor and program
// starts. The slots are filled by the file built-ins.
#include "files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace vsl {

void init_file_table() {}

void close_all_files() {}

void run_command(const char* text) {
  std::fflush(stdout);
  int status = std::system(text);
  (void)status;
}

bool run_program_argv(const char* const* argv) {
  std::fflush(stdout);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace vsl

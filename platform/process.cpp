// process.cpp: run_program on Linux with posix_spawn and waitpid.
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace vk::platform {

int run_program(const char* path, const char* const* argv) {
  if (!path || !argv || !argv[0]) return -1;
  pid_t pid = 0;
  // posix_spawn (not posix_spawnp): the path is taken as it is.
  if (posix_spawn(&pid, path, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
  return -1;
}

}  // namespace vk::platform

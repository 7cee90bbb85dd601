// process.cpp: run_program and start_program on Linux with posix_spawn and
// waitpid.
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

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

int start_program(const char* const* argv) {
  if (!argv || !argv[0] || !argv[0][0]) return -1;
  pid_t pid = 0;
  // posix_spawnp: the name is looked up in PATH as a shell would, but no
  // shell reads the words, so no character of them has a meaning of its own.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // Without a thread the ended program stays a zombie until the caller
    // exits; it ran all the same.
  }
  return 0;
}

}  // namespace vk::platform

// bench_timejob: runs one command and prints its wall time in microseconds,
// the peak resident memory of its process in KiB and the processor time
// (user and system, of the process and every process it waited for) in
// microseconds, "MICROSECONDS KIB CPU_MICROSECONDS", for bench/run.sh. The
// clock runs from just before the process is made to just after it is
// reaped, so a shell, a timing program or a clock command of our own adds
// nothing to the measured job; the command's output goes to /dev/null. Exits with the command's status (127 when it cannot run).
//   usage: bench_timejob COMMAND [ARG ...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_timejob COMMAND [ARG ...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::fprintf(stderr, "bench_timejob: cannot run %s\n", argv[1]);
    return 127;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("bench_timejob: wait4");
      return 127;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  const long long us = (t1.tv_sec - t0.tv_sec) * 1000000LL + (t1.tv_nsec - t0.tv_nsec) / 1000;
  // The one child and what it waited for (a peer's shell runs its tool).
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  const auto micro = [](const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; };
  const long long cpu = micro(children.ru_utime) + micro(children.ru_stime);
  std::printf("%lld %ld %lld\n", us, usage.ru_maxrss, cpu);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// vsl_loop.cpp: the interpreter's speed on a DO loop of 1,000,000 passes
// (S = S + I*0.5) and on a whole-array expression over 1,000,000 elements,
// each beside the same job in gnuplot, awk and Python where they are
// installed, measured in the same run and printed as ratios.
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Seconds a program takes, or a negative number when it cannot run.
double time_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Job {
  const char* title;
  std::string vsl;
  std::string gnuplot, awk, python;
};

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("bench_vsl_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const Job jobs[] = {
      {"DO loop, 1e6 passes",
       "%VSL\nS = 0.0\nDO I = 1, 1000000\n  S = S + I*0.5\nEND DO\nPRINT S\n",
       "s = 0.0; do for [i=1:1000000] { s = s + i*0.5 }; print s",
       "BEGIN { s = 0; for (i = 1; i <= 1000000; i++) s = s + i*0.5; print s }",
       "s = 0.0\nfor i in range(1, 1000001):\n    s = s + i*0.5\nprint(s)"},
      {"array expression, 1e6 elements",
       "%VSL\nFLOAT A[1000000]\nB = A * 2.5 + 1.0\nPRINT B[999999]\n",
       "array a[1000000]; array b[1000000]; do for [i=1:1000000] { a[i] = 0 }; "
       "do for [i=1:1000000] { b[i] = a[i]*2.5 + 1.0 }; print b[1000000]",
       "BEGIN { for (i = 0; i < 1000000; i++) a[i] = 0; for (i = 0; i < 1000000; i++) b[i] = a[i]*2.5 + 1.0; "
       "print b[999999] }",
       "a = [0.0] * 1000000\nb = [x*2.5 + 1.0 for x in a]\nprint(b[-1])"},
  };
  std::printf("%-32s %10s %12s %12s %12s\n", "job", "velvsl [s]", "/ gnuplot", "/ awk", "/ python");
  int n = 0;
  for (const Job& job : jobs) {
    fs::path script = dir / ("job" + std::to_string(n++) + ".vsl");
    std::ofstream(script) << job.vsl;
    fs::path py = dir / "job.py";
    std::ofstream(py) << job.python;
    double vsl = time_program({VELVSL_PATH, "-F", script.string()});
    double peers[] = {time_program({"gnuplot", "-e", job.gnuplot}), time_program({"awk", job.awk}),
                      time_program({"python3", py.string()})};
    std::printf("%-32s %10.3f", job.title, vsl);
    for (double t : peers) {
      if (t > 0 && vsl > 0) std::printf(" %12.2f", vsl / t);
      else std::printf(" %12s", "-");
    }
    std::printf("\n");
  }
  fs::remove_all(dir);
  return 0;
}

// vsl_loop.cpp: the interpreter's speed, each job beside a peer measured in
// the same run (whole process, median of five runs taken alternately):
//   bench/loop.vsl   a DO loop of 1,000,000 passes (X = X + I*0.5), beside
//                    the same loop in Python 3;
//   bench/fill.vsl   two arrays of 1,000,000 points filled in a DO loop and
//                    plotted to PNG, beside the C program that does the
//                    same (bench_fill_png);
//   and a whole-array expression over 1,000,000 elements beside Python.
// Prints the times and the ratios ours / peer, with the machine's cores.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Job {
  const char* title;
  std::vector<std::string> ours, peer;
  const char* peer_name;
};

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("bench_vsl_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);  // the plot files land here
  const fs::path bench = VELKOR_BENCH_DIR;
  std::ofstream("loop.py") << "x = 0.0\nfor i in range(1, 1000001):\n    x = x + i*0.5\nprint(x)\n";
  std::ofstream("array.vsl") << "%VSL\nFLOAT A[1000000]\nB = A * 2.5 + 1.0\nPRINT B[999999]\n";
  std::ofstream("array.py") << "a = [0.0] * 1000000\nb = [x*2.5 + 1.0 for x in a]\nprint(b[-1])\n";
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const Job jobs[] = {
      {"DO loop, 1e6 passes", {VELVSL_PATH, (bench / "loop.vsl").string()}, {python, "loop.py"}, "Python 3"},
      {"fill 2 x 1e6 points, PNG", {VELVSL_PATH, (bench / "fill.vsl").string()}, {FILL_PNG_PATH}, "C program"},
      {"array expression, 1e6", {VELVSL_PATH, "array.vsl"}, {python, "array.py"}, "Python 3"},
  };
  char day[16];
  std::time_t now = std::time(nullptr);
  std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&now));
  std::printf("velvsl beside its peers, %s, %u cores (median of 5, whole process)\n", day,
              std::thread::hardware_concurrency());
  std::printf("%-28s %10s %10s %10s  %s\n", "job", "velvsl [s]", "peer [s]", "ratio", "peer");
  for (const Job& job : jobs) {
    std::vector<double> ours, peer;
    for (int run = 0; run < 5; ++run) {
      fs::remove("fill.png");
      double a = time_program(job.ours);
      fs::remove("fill.png");
      double b = time_program(job.peer);
      if (a > 0) ours.push_back(a);
      if (b > 0) peer.push_back(b);
    }
    double a = median(ours), b = median(peer);
    std::printf("%-28s %10.3f", job.title, a);
    if (b > 0 && a > 0) std::printf(" %10.3f %10.2f  %s\n", b, a / b, job.peer_name);
    else std::printf(" %10s %10s  %s (did not run)\n", "-", "-", job.peer_name);
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}

// vdf_read.cpp: reading a ".vdf" data file of 1,000,000 numbers in three
// columns (DATFIL and one DATRAY per column) in velvsl, beside Python
// reading the same file in the same run; printed as a ratio.
// velvsl is taken from $VELVSL, else from ../vsl/velvsl beside this program.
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

// Generates a data file and two small reader scripts in a temporary directory named after the
// process id, then runs each reader as a child process and compares wall times. The files must be
// complete before time_program starts a child, and the directory goes only after both runs. The
// environment declared here is handed on to the children.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Returns wall seconds including process start-up, or -1 when the program cannot be spawned, is
// killed by a signal or exits with a nonzero status.
double time_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which outlive the spawn; the list must end with a
  // null pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is discarded, so a child's error messages still show.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  // A name without a slash, such as python3, is looked up in PATH; failure comes back as the
  // return value.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int, char** argv) {
  fs::path dir = fs::temp_directory_path() / ("vdf_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path data = dir / "big.vdf";
  {
    // The inner scope closes the stream, which flushes the file before a reader opens it.
    std::ofstream out(data);
    out << "%VSL-ASC\n%DATA\n3\n";
    // 333,334 rows of three make 1,000,002 numbers; row 2 reads "2, 1, -0.0025".
    for (int row = 0; row < 333334; ++row) out << row << ", " << row * 0.5 << ", " << -row * 1.25e-3 << "\n";
  }
  fs::path script = dir / "read.vsl";
  std::ofstream(script) << "%VSL\nN = DATFIL('" << data.string() << "')\nX = DATRAY(1)\nY = DATRAY(2)\nZ = DATRAY(3)\n"
                        << "PRINT VARCNT(X), VARCNT(Y), VARCNT(Z)\n";
  fs::path python = dir / "read.py";
  // The slice [3:] skips the three header lines written above, and the test on line drops the
  // empty string after the last newline.
  std::ofstream(python) << "import sys\nrows = []\nwith open(sys.argv[1]) as f:\n    lines = f.read().split('\\n')[3:]\n"
                        << "cols = [[], [], []]\nfor line in lines:\n    if line:\n        for i, v in enumerate(line.split(',')):\n"
                        << "            cols[i].append(float(v))\nprint(len(cols[0]))\n";
  const char* env = std::getenv("VELVSL");
  std::string velvsl = env ? env : (fs::path(argv[0]).parent_path() / ".." / "vsl" / "velvsl").string();
  double ours = time_program({velvsl, script.string()});
  double py = time_program({"python3", python.string(), data.string()});
  std::printf("vdf_read: velvsl %.3f s", ours);
  if (py > 0 && ours > 0) std::printf(", python3 %.3f s, ratio velvsl/python3 %.2f", py, ours / py);
  std::printf("\n");
  fs::remove_all(dir);
  // Only velvsl's run decides the exit status; without a Python time just the ratio is left out.
  return ours > 0 ? 0 : 1;
}

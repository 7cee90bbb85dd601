// run_command.h: the tests' one way to run an outside program (a reader,
// a Python oracle, velvsl) and take what it printed and how it ended.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vk::test {

// The text as one shell word, whatever it holds: blanks, quotes, '$' and
// line breaks reach the program as they stand.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Where the command's standard error goes: to the test's own (kept) or
// into the output beside standard output (merged).
enum class Stderr { kept, merged };

struct CommandResult {
  std::string output;
  int status = -1;  // the exit status; -1 when the command did not run or ended by a signal

  // The output, with a last line naming the status when it is not 0: for
  // checks of the text that must not pass on a failed run.
  std::string text() const { return status == 0 ? output : output + "\n<exit status " + std::to_string(status) + ">"; }
};

// Runs a shell command line. File names in it go through quoted().
inline CommandResult run_command(const std::string& command, Stderr errors = Stderr::kept) {
  CommandResult run;
  const std::string line = errors == Stderr::merged ? "exec 2>&1\n" + command : command;
  std::FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return run;
  char buffer[8192];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// What a command printed, its errors included, with a last line naming the
// exit status when it is not 0.
inline std::string output_of(const std::string& command) { return run_command(command, Stderr::merged).text(); }

// Whether a program the test needs is on the PATH: a failure when it is
// missing (scripts/test.sh installs them all).
inline bool installed(const std::string& program) {
  const bool found = run_command("command -v " + quoted(program) + " >/dev/null 2>&1").status == 0;
  EXPECT_TRUE(found) << program << " is not installed";
  return found;
}

}  // namespace vk::test

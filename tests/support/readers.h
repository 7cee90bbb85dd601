// readers.h: the tests' way to the independent readers of tests/readers.sh.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vk::test {

// Runs tests/readers.sh with the arguments (each quoted); returns its exit
// status, and its report in `report`.
inline int run_readers(const std::string& arguments, std::string* report) {
  const std::string cmd = "bash '" VELKOR_SOURCE_DIR "/tests/readers.sh' " + arguments + " 2>&1";
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    if (report) *report = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (report) *report = "cannot run tests/readers.sh";
  return -1;
}

inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Empty when the file's reader accepts it, else the reader's report.
inline std::string reader_check(const std::string& file) {
  std::string report;
  return run_readers("check " + quoted(file), &report) == 0 ? std::string() : report;
}

// Draws a page file (or a PNG) into a greyscale PGM file; the report when
// that fails, else empty.
inline std::string reader_render(const std::string& file, const std::string& pgm, int resolution) {
  std::string report;
  const int status =
      run_readers("render " + quoted(file) + " " + quoted(pgm) + " " + std::to_string(resolution), &report);
  return status == 0 ? std::string() : report;
}

}  // namespace vk::test

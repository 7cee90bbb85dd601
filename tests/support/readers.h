// readers.h: the tests' way to the independent readers of tests/readers.sh.
#pragma once

#include <cstdio>
#include <string>

#include "support/run_command.h"

namespace vk::test {

// Runs tests/readers.sh with the arguments (each quoted); returns its exit
// status, and its report in `report`.
inline int run_readers(const std::string& arguments, std::string* report) {
  const CommandResult run =
      run_command("bash " + quoted(VELKOR_SOURCE_DIR "/tests/readers.sh") + " " + arguments, Stderr::merged);
  if (report) *report = run.text();
  return run.status;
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

// What meshio reads of a PLY file, as JSON (points, cell blocks, the
// distinct indices its faces use); the report when it cannot be read.
inline std::string reader_mesh(const std::string& file, bool* ok) {
  std::string report;
  *ok = run_readers("mesh " + quoted(file), &report) == 0;
  return report;
}

// Where two renders (PGM) of one plot have their ink (tests/charts/
// ink_grid.py): *lost the share of a's ink with none of b near it, *extra
// the same for b in a. false when the comparison failed; *report holds what
// the tool printed.
inline bool ink_unmatched(const std::string& a, const std::string& b, double* lost, double* extra,
                          std::string* report) {
  *report = output_of("/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/charts/ink_grid.py") + " " + quoted(a) +
                      " " + quoted(b));
  return std::sscanf(report->c_str(), "unmatched %lf %lf", lost, extra) == 2;
}

}  // namespace vk::test

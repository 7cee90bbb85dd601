// readers.h: the tests' way to the independent readers of tests/readers.sh.
#pragma once

#include <cstdio>
#include <initializer_list>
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

// Runs an example program (a command line) in the current folder and checks
// the PNG, PDF and SVG it writes for each stem: every file is accepted by
// its reader, and the renders of the vector files have their ink where the
// PNG has it (at most 2 % unmatched either way). A page part lost, leaked
// past its clip or misplaced on one device shows as ink on one side only.
inline void expect_devices_agree(const std::string& command, std::initializer_list<std::string> stems) {
  const CommandResult run = run_command(command, Stderr::merged);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(" <<<< Warning"), std::string::npos) << run.output;
  for (const std::string& stem : stems) {
    for (const char* device : {".png", ".pdf", ".svg"}) {
      const std::string file = stem + device;
      EXPECT_EQ(reader_check(file), "") << file;
      ASSERT_EQ(reader_render(file, file + ".pgm", 100), "") << file;
    }
    for (const char* device : {".pdf", ".svg"}) {
      double lost = 1, extra = 1;
      std::string out;
      ASSERT_TRUE(ink_unmatched(stem + ".png.pgm", stem + device + ".pgm", &lost, &extra, &out)) << out;
      EXPECT_LT(lost, 0.02) << stem << device << ": " << out;   // the PNG's ink in the render
      EXPECT_LT(extra, 0.02) << stem << device << ": " << out;  // the render's ink in the PNG
    }
  }
}

// Writes a script to `file`, runs it through the real velvsl to SVG and
// checks that it ends without an interpreter error or a warning and that
// the SVG passes its reader.
inline void expect_script_draws_clean_svg(const std::string& file, const std::string& script) {
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr) << file;
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  const CommandResult run =
      run_command(quoted(VELKOR_BINARY_DIR "/vsl/velvsl") + " -D=svg " + quoted(file), Stderr::merged);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(">>>>"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(" <<<< Warning"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Warnings: 0 "), std::string::npos) << run.output;
  EXPECT_EQ(reader_check("velkor.svg"), "");
}

}  // namespace vk::test

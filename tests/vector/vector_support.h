// Helpers of the vector-output tests: a scratch folder per test, a fixed
// clock, file reading and the independent readers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/context.h"
#include "platform/platform.h"
#include "support/fresh_context.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {

inline std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The text with line breaks made blanks: the word-filled lines of the
// PostScript writer break wherever a line is full.
inline std::string joined(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '\n') out += c;
    else if (out.empty() || out.back() != ' ') out += ' ';
  }
  return out;
}

class VectorTest : public test::PlotFileTest {
 protected:

  // The file must be accepted by its independent reader.
  static void validate(const std::string& file) {
    const std::string report = reader_check(file);
    EXPECT_EQ(report, "") << file;
  }
};

}  // namespace vk::test

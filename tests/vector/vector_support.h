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
#include "velorc.h"

namespace vk::test {

inline std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool have(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Output of a shell command.
inline std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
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

  // The project's reader of written files; skips when it has no reader.
  static void validate(const std::string& file) {
    std::string tool = std::string(VELKOR_SOURCE_DIR) + "/../shared/tools/validate.sh";
    if (access(tool.c_str(), X_OK) != 0) tool = "/work/shared/tools/validate.sh";
    if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "no validate.sh";
    // The reader knows PostScript by the extension "ps".
    std::string name = file;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".psc") {
      name += ".ps";
      std::filesystem::copy_file(file, name, std::filesystem::copy_options::overwrite_existing);
    }
    const std::string out = run(tool + " " + name + " 2>&1");
    if (out.rfind("SKIP", 0) == 0) GTEST_SKIP() << out;
    EXPECT_EQ(out.rfind("OK", 0), 0u) << out;
  }
};

}  // namespace vk::test

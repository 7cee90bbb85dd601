// examples_test.cpp: runs the example scripts through the real velvsl
// program and checks the plot files with an independent reader.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/readers.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(VELKOR_SOURCE_DIR) / "examples";
const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

// Runs a command and returns its output; status in `status`.
std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int s = pclose(pipe);
  status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

class Example : public ::testing::TestWithParam<const char*> {};

TEST_P(Example, CurveScriptWritesAValidFile) {
  std::string device = GetParam();
  fs::path dir = fs::temp_directory_path() / ("bridge_example_" + device + std::to_string(::getpid()));
  fs::create_directories(dir);
  int status = -1;
  std::string out = run("cd '" + dir.string() + "' && '" + kVelvsl.string() + "' -D=" + device + " '" +
                            (kExamples / "curve.vsl").string() + "'",
                        status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find(">>>>"), std::string::npos) << out;
  fs::path file;
  for (const auto& e : fs::directory_iterator(dir)) file = e.path();
  ASSERT_FALSE(file.empty()) << "no plot file: " << out;
  EXPECT_EQ(vk::test::reader_check(file.string()), "");
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Devices, Example, ::testing::Values("png", "pdf", "svg", "eps", "hpgl"));

}  // namespace

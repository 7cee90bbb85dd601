// examples_test.cpp: runs the example scripts through the real velvsl
// program and checks the plot files with an independent reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/readers.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

// Each device keyword becomes one test that runs curve.vsl in a fresh working directory, so the
// file found there afterwards is taken as the plot. Exit status, output text and the reader's
// verdict are checked in turn.
const fs::path kExamples = fs::path(VELKOR_SOURCE_DIR) / "examples";
const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

class Example : public ::testing::TestWithParam<const char*> {};

TEST_P(Example, CurveScriptWritesAValidFile) {
  std::string device = GetParam();
  // Device and process id in the name keep tests running at once out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("bridge_example_" + device + std::to_string(::getpid()));
  fs::create_directories(dir);
  using vk::test::quoted;
  // The cd makes relative output land in dir; merging stderr lets the ">>>>" search see both
  // streams.
  const vk::test::CommandResult run = vk::test::run_command(
      "cd " + quoted(dir) + " && " + quoted(kVelvsl) + " -D=" + device + " " + quoted(kExamples / "curve.vsl"),
      vk::test::Stderr::merged);
  const std::string& out = run.output;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_EQ(out.find(">>>>"), std::string::npos) << out;
  fs::path file;
  // Keeps the last entry visited; file stays empty when the directory is empty.
  for (const auto& e : fs::directory_iterator(dir)) file = e.path();
  ASSERT_FALSE(file.empty()) << "no plot file: " << out;
  EXPECT_EQ(vk::test::reader_check(file.string()), "");
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Devices, Example, ::testing::Values("png", "pdf", "svg", "eps", "hpgl"));

}  // namespace

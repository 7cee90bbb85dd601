// corpus_test.cpp: runs every script of tests/vsl/scripts that has an
// expected output (NAME.out) through the real velvsl program and compares
// standard output and exit status. Optional companions:
//   NAME.args    the command-line words (default: the script's name)
//   NAME.in      standard input (an interactive run when NAME.args is empty)
//   NAME.status  the expected exit status (default 0)
// Scripts without NAME.out are routine and include files of the others.
// Each run has a temporary folder of its own as TMPDIR, so that runs may
// overlap; its name reads as $TMPDIR in the compared output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

const fs::path kScripts = fs::path(VELKOR_SOURCE_DIR) / "tests" / "vsl" / "scripts";
const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> corpus() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kScripts)) {
    if (e.path().extension() == ".out") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using Outcome = vk::test::CommandResult;

// The temporary folder of one run, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/vsl_corpus_XXXXXX";
    if (mkdtemp(name)) path_ = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs velvsl in the scripts folder; the command line is built from our
// own fixed files and the run's temporary folder.
Outcome run_script(const std::string& name) {
  Outcome run;
  TempFolder temp;
  if (temp.path().empty()) return run;
  fs::path args_file = kScripts / (name + ".args");
  fs::path in_file = kScripts / (name + ".in");
  std::string args = fs::exists(args_file) ? read_file(args_file) : name;
  args.erase(std::remove(args.begin(), args.end(), '\n'), args.end());
  using vk::test::quoted;
  std::string command = "cd " + quoted(kScripts) + " && env -u VSL_PATH -u VSL_DATA VELKOR=/nonexistent TMPDIR=" +
                        quoted(temp.path()) + " " + quoted(kVelvsl) + " " + args;
  command += fs::exists(in_file) ? " < " + quoted(in_file) : " < /dev/null";
  run = vk::test::run_command(command, vk::test::Stderr::merged);
  for (std::size_t at; (at = run.output.find(temp.path())) != std::string::npos;)
    run.output.replace(at, temp.path().size(), "$TMPDIR");
  return run;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, OutputAndStatus) {
  ASSERT_TRUE(fs::exists(kVelvsl)) << kVelvsl;
  const std::string& name = GetParam();
  Outcome run = run_script(name);
  EXPECT_EQ(run.output, read_file(kScripts / (name + ".out")));
  fs::path status_file = kScripts / (name + ".status");
  int expected = fs::exists(status_file) ? std::stoi(read_file(status_file)) : 0;
  EXPECT_EQ(run.status, expected);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Corpus, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

// corpus_test.cpp: runs every script of tests/vsl/scripts that has an
// expected output (NAME.out) through the real velvsl program and compares
// standard output and exit status. Optional companions:
//   NAME.args    the command-line words (default: the script's name)
//   NAME.in      standard input (an interactive run when NAME.args is empty)
//   NAME.status  the expected exit status (default 0)
// Scripts without NAME.out are routine and include files of the others.
// Each run has a temporary folder of its own as TMPDIR, so that runs may
// overlap; its name reads as $TMPDIR in the compared output. Every script
// runs twice, the second time with the plans of stored statements turned
// off (VSL_PLANS=0): the short paths must give what the full ones give. The
// benchmark scripts are compared the same way.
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
const fs::path kBench = fs::path(VELKOR_SOURCE_DIR) / "bench";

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
Outcome run_script(const std::string& name, bool plans) {
  Outcome run;
  TempFolder temp;
  if (temp.path().empty()) return run;
  fs::path args_file = kScripts / (name + ".args");
  fs::path in_file = kScripts / (name + ".in");
  std::string args = fs::exists(args_file) ? read_file(args_file) : name;
  args.erase(std::remove(args.begin(), args.end(), '\n'), args.end());
  using vk::test::quoted;
  std::string command = "cd " + quoted(kScripts) + " && env -u VSL_PATH -u VSL_DATA VELKOR=/nonexistent TMPDIR=" +
                        quoted(temp.path()) + (plans ? " " : " VSL_PLANS=0 ") + quoted(kVelvsl) + " " + args;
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
  fs::path status_file = kScripts / (name + ".status");
  int expected = fs::exists(status_file) ? std::stoi(read_file(status_file)) : 0;
  for (bool plans : {true, false}) {
    Outcome run = run_script(name, plans);
    EXPECT_EQ(run.output, read_file(kScripts / (name + ".out"))) << (plans ? "plans on" : "plans off");
    EXPECT_EQ(run.status, expected) << (plans ? "plans on" : "plans off");
  }
}

// The benchmark scripts that print what they computed give the same with
// the plans of their loops and without. They run millions of statements:
// the release build's suite runs them, the sanitizer build's leaves them.
TEST(BenchScripts, PlansChangeNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "millions of statements: run by the release build's suite";
#endif
  ASSERT_TRUE(fs::exists(kVelvsl)) << kVelvsl;
  for (const char* name : {"loop", "array_sum", "functions", "strings"}) {
    std::string outputs[2];
    int statuses[2] = {-1, -1};
    for (int plans = 0; plans < 2; ++plans) {
      TempFolder temp;
      using vk::test::quoted;
      const Outcome run = vk::test::run_command(
          "cd " + quoted(temp.path()) + " && env VSL_PATH=" + quoted(kBench / "routines") + " VELKOR=/nonexistent" +
              (plans ? " " : " VSL_PLANS=0 ") + quoted(kVelvsl) + " " + quoted(kBench / (std::string(name) + ".vsl")) +
              " </dev/null",
          vk::test::Stderr::merged);
      outputs[plans] = run.output;
      statuses[plans] = run.status;
    }
    EXPECT_EQ(outputs[0], outputs[1]) << name;
    EXPECT_EQ(statuses[0], 0) << name << ": " << outputs[0];
    EXPECT_EQ(statuses[1], 0) << name << ": " << outputs[1];
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Corpus, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

// logon_test.cpp: an interactive run driven through a pipe, logged with
// LOGON; the log is itself a script that repeats the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using Outcome = vk::test::CommandResult;

// Runs velvsl in dir with the arguments (our own fixed words) and the
// input on its standard input.
Outcome run_in(const fs::path& dir, const std::string& args, const std::string& input) {
  using vk::test::quoted;
  const fs::path in_file = dir / "stdin.txt";
  std::ofstream(in_file, std::ios::binary) << input;
  return vk::test::run_command("cd " + quoted(dir) + " && " + quoted(kVelvsl) + " " + args + " < " + quoted(in_file),
                               vk::test::Stderr::merged);
}

class Logon : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kVelvsl)) << kVelvsl;
    dir_ = fs::temp_directory_path() / ("vsl_logon_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Logon, LogRepeatsTheSessionAsAScript) {
  Outcome run = run_in(dir_, "", "LOGON 'run.log'\nA = 6 * 7\nB = ZZ\nPRINTL 'A is', A\nLOGOFF\nPRINTL 'not logged'\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("VSL>  >>>> Undefined identifier ZZ\n"), std::string::npos) << run.output;

  std::string log = read_file(dir_ / "run.log");
  // Header, then the date and time as "dd.mm.yyyy, hh:mm:ss".
  const std::string head = "%VSL\n// VSL Log File, ";
  const std::string form = "00.00.0000, 00:00:00\n";
  ASSERT_GE(log.size(), head.size() + form.size()) << log;
  EXPECT_EQ(log.substr(0, head.size()), head);
  for (std::size_t i = 0; i < form.size(); ++i) {
    char c = log[head.size() + i];
    EXPECT_TRUE(form[i] == '0' ? (c >= '0' && c <= '9') : c == form[i]) << log;
  }
  EXPECT_EQ(log.substr(head.size() + form.size()),
            "A = 6 * 7\nB = ZZ\n // >>>> Undefined identifier ZZ\nPRINTL 'A is', A\nLOGOFF\n");

  // The log runs as a script: its messages are comment lines.
  // Run as a script, the error it reports ends the run with status 1.
  Outcome again = run_in(dir_, "-F run.log", "");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.output, " >>>> Undefined identifier ZZ in record 4 (run.log)\nA is 42 \n");
}

TEST_F(Logon, RefusedArgumentsAndUnwritableFile) {
  Outcome run = run_in(dir_, "", "LOGON\nLOGON 5\nLOGON 'no/such/dir/x.log'\nEXIT\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find(" >>>> Missing file parameter in LOGON\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" >>>> Parameter mismatch in LOGON\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" >>>> Cannot open file no/such/dir/x.log\n"), std::string::npos) << run.output;
}

TEST_F(Logon, DoesNothingInAScript) {
  std::ofstream(dir_ / "s.vsl") << "%VSL\nLOGON 'script.log'\nHELP\nPRINTL 'ok'\n";
  Outcome run = run_in(dir_, "s", "");
  EXPECT_EQ(run.output, "ok \n");
  EXPECT_FALSE(fs::exists(dir_ / "script.log"));
}

// HELP starts the help programs: one that is not installed is named in a
// message, one found on the search path runs.
TEST_F(Logon, HelpNamesAMissingProgramAndRunsAnInstalledOne) {
  using vk::test::quoted;
  fs::create_directories(dir_ / "bin");
  const fs::path velman = dir_ / "bin" / "velman";
  std::ofstream(velman) << "#!/bin/sh\necho started > \"$0.ran\"\n";
  fs::permissions(velman, fs::perms::owner_all);
  std::ofstream(dir_ / "stdin.txt") << "HELP\n3\nHELP\n1\nEXIT\n";
  Outcome run = vk::test::run_command("cd " + quoted(dir_) + " && PATH=" + quoted(dir_ / "bin") + ":/usr/bin:/bin " +
                                          quoted(kVelvsl) + " < stdin.txt",
                                      vk::test::Stderr::merged);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find(" >>>> Program velhlp is not installed\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Program velman"), std::string::npos) << run.output;
  EXPECT_EQ(read_file(dir_ / "bin" / "velman.ran"), "started\n");
}

}  // namespace

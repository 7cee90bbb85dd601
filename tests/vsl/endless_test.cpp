// endless_test.cpp: files that a script or the command line names and that
// never end (a device, a link to one) are refused; the script goes on. The
// interpreter's own standard input is read as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

using Outcome = vk::test::CommandResult;

// Runs velvsl on the script in dir; a run that does not end is stopped
// after a minute and reported with status 124.
Outcome run_script(const fs::path& dir, const std::string& script) {
  std::ofstream(dir / "main.vsl", std::ios::binary) << script;
  using vk::test::quoted;
  return vk::test::run_command(
      "cd " + quoted(dir) + " && VELKOR_HEADLESS=1 timeout 60 " + quoted(kVelvsl) + " main.vsl < /dev/null",
      vk::test::Stderr::merged);
}

class Endless : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kVelvsl)) << kVelvsl;
    dir_ = fs::temp_directory_path() / ("vsl_endless_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::create_symlink("/dev/zero", dir_ / "zero.vsl");
    fs::create_symlink("/dev/zero", dir_ / "zero.vdf");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Endless, DevicesNamedByAScriptAreRefused) {
  struct Row {
    const char* statement;
    const char* message;
  } rows[] = {
      {"INCLUDE 'zero.vsl'", " >>>> Open error in file zero.vsl"},
      {"INCLUDE '/dev/zero'", " >>>> Open error in file /dev/zero"},
      {"INCVSL('/dev/zero')", " >>>> Open error in file /dev/zero"},
      {"INCVSL('zero.vsl')", " >>>> Open error in file zero.vsl"},
      {"PRINT DATFIL('zero')", " >>>> Open error in file zero.vdf"},
      {"PRINT FOPEN('/dev/zero', 'r')", " >>>> Open error in /dev/zero"},
      {"PRINT FOPEN('zero.vsl', 'rb')", " >>>> Open error in zero.vsl"},
      {"PRINT FOPEN('zero.vsl', 'a+')", " >>>> Open error in zero.vsl"},
      {"PRINT FOPEN('.', 'r+')", " >>>> Open error in ."},
  };
  for (const Row& r : rows) {
    // The refusal is an error, so the run ends with status 1 after going on.
    const Outcome run = run_script(dir_, std::string("%VSL\n") + r.statement + "\nPRINT 'after'\n");
    EXPECT_EQ(run.status, 1) << r.statement << "\n" << run.output;
    EXPECT_NE(run.output.find(r.message), std::string::npos) << r.statement << "\n" << run.output;
    EXPECT_NE(run.output.find("after"), std::string::npos) << r.statement << "\n" << run.output;
  }
}

// A data-file line is kept to the longest line a script may have: a longer
// block line is a syntax error of its record, a longer header line one of
// DATVAR; the lines before and after are read as usual.
TEST_F(Endless, DataFileLinesAreBounded) {
  std::string numbers;
  for (int i = 0; i < 20000; ++i) numbers += "1.5, ";  // 100,000 characters
  struct Row {
    std::string file;
    const char* statement;
    const char* message;
  } rows[] = {
      {"%VSL-ASC\n%DATA\n1\n2\n" + numbers + "\n", "PRINT DATFIL('long')",
       " >>>> Syntax error in data file long.vdf in record 5"},
      {"%VSL-ASC\n%HEADER\nN = 3\nTITLE = '" + std::string(70000, 'x') + "'\n%DATA\n1\n2\n",
       "PRINT DATFIL('long'), DATVAR('n'), DATVAR('title')", " >>>> Syntax error in record 4 (long.vdf)"},
  };
  for (const Row& r : rows) {
    std::ofstream(dir_ / "long.vdf", std::ios::binary) << r.file;
    const Outcome run = run_script(dir_, std::string("%VSL\n") + r.statement + "\nPRINT 'after'\n");
    EXPECT_NE(run.output.find(r.message), std::string::npos) << r.statement << "\n" << run.output.substr(0, 400);
    EXPECT_EQ(run.output.find("xxxxxxxx"), std::string::npos) << r.statement;
    EXPECT_NE(run.output.find("after"), std::string::npos) << r.statement;
  }
}

// The script that the command line names is opened as every other file: a
// device is not read for ever but refused as a missing script is (the
// message, and status 1).
TEST_F(Endless, ADeviceAsTheScriptIsRefused) {
  using vk::test::quoted;
  for (const char* words : {"-F /dev/zero", "-F zero.vsl", "zero", "-F ."}) {
    const Outcome run = vk::test::run_command("cd " + quoted(dir_) + " && VELKOR_HEADLESS=1 timeout 60 " +
                                                  quoted(kVelvsl) + " " + std::string(words) + " < /dev/null",
                                              vk::test::Stderr::merged);
    EXPECT_EQ(run.status, 1) << words << "\n" << run.output;
    EXPECT_NE(run.output.find(" >>>> Open error in file "), std::string::npos) << words << "\n" << run.output;
  }
}

}  // namespace

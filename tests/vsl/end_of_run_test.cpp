// end_of_run_test.cpp: a script that ends while a plot is open, by its last
// line or by EXIT, still leaves a complete plot file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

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

class EndOfRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kVelvsl)) << kVelvsl;
    dir_ = fs::temp_directory_path() / ("vsl_end_of_run_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script body (headless, in the test's folder); the output and
  // the exit status.
  std::pair<std::string, int> run(const std::string& body) {
    std::ofstream(dir_ / "s.vsl") << "%VSL\n" << body;
    using vk::test::quoted;
    const vk::test::CommandResult run = vk::test::run_command(
        "cd " + quoted(dir_) + " && VELKOR_HEADLESS=1 " + quoted(kVelvsl) + " s < /dev/null", vk::test::Stderr::merged);
    return {run.output, run.status};
  }
  fs::path dir_;
};

TEST_F(EndOfRun, AnOpenFilePlotIsFinished) {
  struct Case {
    const char* how;
    const char* device;
    const char* file;
    const char* ending;
  } cases[] = {
      {"", "PDF", "velkor.pdf", "%%EOF\n"},
      {"EXIT\nPRINTL 'not reached'\n", "SVG", "velkor.svg", "</svg>\n"},
      {"IF (1)\n  EXIT\nEND IF\n", "POST", "velkor.psc", "%%EOF \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    fs::remove(dir_ / c.file);
    const auto [out, status] =
        run(std::string("METAFL('") + c.device + "')\nVELINI()\nLINE(100, 100, 2000, 1500)\n" + c.how);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("END OF VELKOR"), std::string::npos) << out;
    EXPECT_EQ(out.find("not reached"), std::string::npos) << out;
    const std::string file = read_file(dir_ / c.file);
    ASSERT_GE(file.size(), std::string(c.ending).size()) << out;
    EXPECT_EQ(file.substr(file.size() - std::string(c.ending).size()), c.ending);
  }
}

// A screen plot is closed too; a plot finished by the script is left alone.
TEST_F(EndOfRun, ScreenPlotsAndFinishedPlots) {
  auto [out, status] = run("METAFL('XWIN')\nVELINI()\n");
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("END OF VELKOR"), std::string::npos) << out;
  EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
  std::tie(out, status) = run("METAFL('PDF')\nVELINI()\nVELFIN()\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
  EXPECT_EQ(out.find("END OF VELKOR"), out.rfind("END OF VELKOR")) << out;
}

}  // namespace

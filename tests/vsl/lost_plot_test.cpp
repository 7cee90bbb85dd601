// lost_plot_test.cpp: a plot file that is not made, or is cut short by a
// full device, is reported by the library's file-error warning, counted in
// the end-of-run protocol, and ends velvsl with status 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

// A sine curve of 20,000 points in an axis system: hundreds of kilobytes as
// a vector file, some kilobytes as an image.
const char* const kCurve =
    "FLOAT X[20000], Y[20000]\n"
    "DO I = 0, 19999\n"
    "  X[I] = I\n"
    "  Y[I] = SIN(I * 0.001)\n"
    "END DO\n"
    "VELINI()\n"
    "GRAF(0, 20000, 0, 5000, -1, 1, -1, 0.5)\n"
    "CURVE(X, Y, 20000)\n"
    "VELFIN()\n";

// The file-size limit in ulimit's blocks, and the most it lets a file hold
// (blocks are 512 bytes in dash, 1,024 in bash).
constexpr int kLimitBlocks = 2;
constexpr std::uintmax_t kLimitBytes = 1024 * kLimitBlocks;

class LostPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kVelvsl)) << kVelvsl;
    dir_ = fs::temp_directory_path() / ("vsl_lost_plot_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script body with the options in the test's folder; with a
  // limit, no file may grow beyond kLimitBytes (SIGXFSZ ignored, so that a
  // write past the limit fails as on a full device).
  vk::test::CommandResult run(const std::string& body, const std::string& options, bool limited = false) {
    std::ofstream(dir_ / "s.vsl") << "%VSL\n" << body;
    using vk::test::quoted;
    std::string command = "cd " + quoted(dir_) + " && ";
    if (limited) {
      command += "trap '' XFSZ && ulimit -f ";
      command += std::to_string(kLimitBlocks);
      command += " && ";
    }
    command += "VELKOR_HEADLESS=1 " + quoted(kVelvsl) + " " + options + " s < /dev/null";
    return vk::test::run_command(command, vk::test::Stderr::merged);
  }

  fs::path dir_;
};

// The protocol's count of warnings, as its line shows it.
std::string warnings_line(int n) {
  std::string field = std::to_string(n);
  field.resize(8, ' ');
  return "Warnings: " + field + "  Fileformat:";
}

TEST_F(LostPlot, EveryFileDeviceReportsAFullDevice) {
  struct Case {
    const char* device;
    const char* file;
  } cases[] = {
      {"POST", "velkor.psc"}, {"EPS", "velkor.eps"}, {"PDF", "velkor.pdf"}, {"SVG", "velkor.svg"},
      {"CGM", "velkor.cgm"},  {"GKSV", "velkor.met"}, {"HPGL", "velkor.hpg"}, {"JAVA", "velkor.java"},
      {"PNG", "velkor.png"},  {"TIFF", "velkor.tif"}, {"GIF", "velkor.gif"},  {"BMP", "velkor.bmp"},
      {"PPM", "velkor.ppm"},  {"IMAG", "velkor.img"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const std::string option = std::string("-D=") + c.device;
    // Without the limit the file is whole and larger than the limit.
    fs::remove(dir_ / c.file);
    vk::test::CommandResult whole = run(kCurve, option);
    EXPECT_EQ(whole.status, 0) << whole.output;
    EXPECT_NE(whole.output.find(warnings_line(0)), std::string::npos) << whole.output;
    ASSERT_TRUE(fs::exists(dir_ / c.file)) << whole.output;
    EXPECT_GT(fs::file_size(dir_ / c.file), kLimitBytes);
    // With it, the write that meets the limit (a block, the final flush or
    // the close) is reported once, at velfin at the latest.
    fs::remove(dir_ / c.file);
    vk::test::CommandResult cut = run(kCurve, option, true);
    EXPECT_EQ(cut.status, 1) << cut.output;
    const std::string warning = " <<<< Warning 36: File error in velfin!\n";
    const std::size_t at = cut.output.find(warning);
    EXPECT_NE(at, std::string::npos) << cut.output;
    EXPECT_EQ(cut.output.find(warning, at + 1), std::string::npos) << cut.output;
    EXPECT_NE(cut.output.find(warnings_line(1)), std::string::npos) << cut.output;
  }
}

// A plot file that is never made: a folder that does not exist, a name
// taken under filmod BREAK, a device the library refuses.
TEST_F(LostPlot, PlotFileNotMadeEndsWithStatusOne) {
  std::ofstream(dir_ / "velkor.svg") << "kept";
  struct Case {
    const char* what;
    std::string body;
    std::string options;
    const char* warning;
  } cases[] = {
      {"missing folder", "SETFIL('missing/plot.svg')\nVELINI()\n", "-D=SVG", "Warning 36: File error in velini!"},
      {"BREAK", "FILMOD('BREAK')\nVELINI()\n", "-D=SVG", "Warning 169: Plotfile does exist in velini!"},
      {"unknown device", "VELINI()\nVELFIN()\n", "-D=XYZ", "Warning 2: Incorrect parameter in metafl!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vk::test::CommandResult r = run(c.body, c.options);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.warning), std::string::npos) << r.output;
  }
  std::string kept;
  std::getline(std::ifstream(dir_ / "velkor.svg"), kept);
  EXPECT_EQ(kept, "kept");
}

// The protocol of the plot after a refused -D counts the refusal.
TEST_F(LostPlot, RefusedDeviceIsCountedInTheProtocol) {
  vk::test::CommandResult r = run("VELINI()\nVELFIN()\n", "-D=XYZ");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(warnings_line(1)), std::string::npos) << r.output;
  r = run("VELINI()\nVELFIN()\n", "-D=SVG");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(warnings_line(0)), std::string::npos) << r.output;
}

// FCLOSE writes what is buffered: on a full device it fails.
TEST_F(LostPlot, FcloseReportsAFailedClose) {
  // 1,600 bytes: they wait in the stream's buffer until the close.
  const std::string body =
      "N = FOPEN('text.txt', 'w')\n"
      "DO I = 1, 40\n"
      "  R = FPUTS('0123456789012345678901234567890123456789', N)\n"
      "END DO\n"
      "PRINT FCLOSE(N)\n";
  vk::test::CommandResult r = run(body, "", true);
  EXPECT_NE(r.output.find("-1"), std::string::npos) << r.output;
  r = run(body, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("-1"), std::string::npos) << r.output;
}

}  // namespace

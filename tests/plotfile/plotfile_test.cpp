// Plot files: the version rule, exclusive creation across processes and the
// line buffer.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "device/plotfile.h"
#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk {
namespace {

using test::TempFolderTest;
using test::stdout_of;

void touch(const std::string& name) { std::ofstream(name) << "x"; }
bool present(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}
std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class PlotFile : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([&] { ctx_ = qqctxany("test"); });
  }
  void TearDown() override {
    if (ctx_->plot_file) std::fclose(ctx_->plot_file);
    ctx_->plot_file = nullptr;
    TempFolderTest::TearDown();
  }
  // The name the opening chooses, or the code of its refusal.
  std::string open_as(const char* wanted) {
    char name[kPlotNameSize];
    std::strcpy(name, wanted);
    int code = 0;
    std::FILE* f = qqfcreate(ctx_, name, kPlotNameSize, "w", &code);
    if (!f) return "code " + std::to_string(code);
    std::fclose(f);
    return name;
  }
  PlotContext* ctx_ = nullptr;
};

TEST_F(PlotFile, VersionRule) {
  struct Case {
    const char* what;
    const char* existing[3];
    int mode, separator, form, digits;
    const char* wanted;
    const char* result;
  } cases[] = {
      {"free name", {}, 0, 0, 0, 4, "velkor.gks", "velkor.gks"},
      {"count", {"velkor.gks"}, 0, 0, 0, 4, "velkor.gks", "velkor_1.gks"},
      {"next number", {"velkor.gks", "velkor_1.gks"}, 0, 0, 0, 4, "velkor.gks", "velkor_2.gks"},
      {"versions keep the base", {"velkorplot.gks"}, 3, 0, 0, 4, "velkorplot.gks", "velkorplot_1.gks"},
      {"count cuts the base", {"velkorplot.gks"}, 0, 0, 0, 4, "velkorplot.gks", "velkor_1.gks"},
      {"hyphen", {"a.ps"}, 0, 1, 0, 4, "a.ps", "a-1.ps"},
      {"no separator", {"velkor.ps"}, 0, 2, 0, 4, "velkor.ps", "velkor1.ps"},
      {"long numbers", {"velkor.ps"}, 0, 0, 1, 2, "velkor.ps", "velko_01.ps"},
      {"long, four digits", {"plot.ps"}, 3, 0, 1, 4, "plot.ps", "plot_0001.ps"},
      {"no dot", {"plotfile"}, 0, 0, 0, 4, "plotfile", "plotfi_1"},
      {"dot in a folder", {"d.x/plot"}, 0, 0, 0, 4, "d.x/plot", "d.x/plot_1"},
      {"delete", {"velkor.svg"}, 1, 0, 0, 4, "velkor.svg", "velkor.svg"},
      {"break", {"velkor.svg"}, 2, 0, 0, 4, "velkor.svg", "code 169"},
  };
  ::mkdir("d.x", 0777);
  for (const Case& k : cases) {
    test::run_command("rm -f ./*.* plotfile plotfi_* d.x/*");
    for (const char* e : k.existing)
      if (e) touch(e);
    ctx_->file_mode = static_cast<std::uint8_t>(k.mode);
    ctx_->file_name_separator = static_cast<std::uint8_t>(k.separator);
    ctx_->file_number_form = static_cast<std::uint8_t>(k.form);
    ctx_->file_number_digits = k.digits;
    EXPECT_EQ(open_as(k.wanted), k.result) << k.what;
  }
  EXPECT_STREQ(ctx_->custom_text, "Plotfile does exist");
}

TEST_F(PlotFile, CountCutsFromTheTenthVersionAndRunsOut) {
  touch("velkor.gks");
  for (int i = 1; i <= 9; ++i) touch("velkor_" + std::to_string(i) + ".gks");
  EXPECT_EQ(open_as("velkor.gks"), "velko_10.gks");
  ctx_->file_number_form = 1;
  ctx_->file_number_digits = 2;
  touch("a.ps");
  for (int i = 1; i <= 99; ++i) touch((i < 10 ? "a_0" : "a_") + std::to_string(i) + ".ps");
  EXPECT_EQ(open_as("a.ps"), "code 170");
  EXPECT_STREQ(ctx_->custom_text, "Too many file versions");
}

TEST_F(PlotFile, UndeletableFileGives168) {
  ::mkdir("ro", 0777);
  touch("ro/velkor.ps");
  ::chmod("ro", 0555);
  ctx_->file_mode = 1;
  const std::string got = open_as("ro/velkor.ps");
  ::chmod("ro", 0777);
  if (geteuid() == 0) GTEST_SKIP() << "root may delete anything";
  EXPECT_EQ(got, "code 168");
}

TEST_F(PlotFile, NameTooLongForAVersionIsRefused) {
  std::string longname(250, 'a');
  longname += ".gks";  // 254 characters: a version would need 256 + 2
  touch(longname);
  EXPECT_EQ(open_as(longname.c_str()), "aaaaaa_1.gks");  // counting cuts the base
  ctx_->file_mode = 3;
  EXPECT_EQ(open_as(longname.c_str()), "code 36");
}

TEST_F(PlotFile, TwoProcessesNeverShareAFile) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t kids[2];
  for (pid_t& kid : kids) {
    kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      char c;
      (void)!write(ready[1], "r", 1);
      (void)!read(go[0], &c, 1);
      char name[kPlotNameSize] = "shared.gks";
      int code = 0;
      std::FILE* f = qqfcreate(ctx_, name, kPlotNameSize, "w", &code);
      if (!f) _exit(2);
      std::fprintf(f, "%d", static_cast<int>(getpid()));
      std::fclose(f);
      _exit(0);
    }
  }
  char c;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  for (pid_t kid : kids) {
    int status = 0;
    waitpid(kid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_TRUE(present("shared.gks"));
  ASSERT_TRUE(present("shared_1.gks"));
  EXPECT_NE(slurp("shared.gks"), slurp("shared_1.gks"));
}

TEST_F(PlotFile, OpeningUsesTheKeptName) {
  ctx_->device_number = 501;
  std::strcpy(ctx_->plot_file_name, "mine.ps");
  ctx_->file_name_state = 1;
  ASSERT_EQ(qqfopen(ctx_), 0);
  EXPECT_STREQ(ctx_->plot_file_name, "mine.ps");
  EXPECT_EQ(ctx_->file_name_state, 2);
  qqfclose(ctx_);
  ASSERT_EQ(qqfopen(ctx_), 0);
  EXPECT_STREQ(ctx_->plot_file_name, "mine_1.ps");
  qqfclose(ctx_);
  ctx_->file_mode = 2;
  ctx_->level = 1;
  EXPECT_EQ(stdout_of([&] { EXPECT_EQ(qqfopen(ctx_), 169); }),
            " <<<< Warning 169: Plotfile does exist in test!\n");
  EXPECT_EQ(ctx_->level, 0);
}

class LineBuffer : public PlotFile {
 protected:
  void start(int device) {
    ctx_->device_number = device;
    ctx_->plot_file = std::fopen("out", "wb");
    ctx_->line_length = 80;
    ctx_->line_pos = 0;
  }
  std::string finish() {
    qqfclose(ctx_);
    return slurp("out");
  }
};

TEST_F(LineBuffer, WordsBreakBetweenLines) {
  start(501);
  const std::string word = "abcdefghi ";  // ten characters with its blank
  for (int i = 0; i < 9; ++i) qqtbuf(ctx_, word.c_str(), 10);
  EXPECT_EQ(qqtbuf(ctx_, "   ", 3), 3);  // blanks only: nothing
  qqtbuf(ctx_, "  x  y", 6);
  const std::string line1 = word + word + word + word + word + word + word + word;
  EXPECT_EQ(finish(), line1 + "\n" + word + "x y\n");
}

TEST_F(LineBuffer, EndLineAndNothing) {
  start(501);
  EXPECT_EQ(qqtbuf(ctx_, "abc", 0), 0);
  qqtbuf(ctx_, "stroke ", 7);
  EXPECT_EQ(qqtbuf(ctx_, nullptr, -1), 0);
  EXPECT_EQ(finish(), "stroke \n");
}

TEST_F(LineBuffer, PiecesAreNeverSplit) {
  start(201);
  const std::string piece(30, 'p');
  qqsbuf(ctx_, piece.data(), 30);
  qqsbuf(ctx_, piece.data(), 30);
  qqsbuf(ctx_, "12345678901234567890X", 21);  // 81 > 80: a new line
  std::string big(81, 'b');
  std::string out = stdout_of([&] { EXPECT_EQ(qqsbuf(ctx_, big.data(), 81), 176); });
  EXPECT_EQ(out, " <<<< Warning 176: Internal overflow in qqsbuf in test!\n");
  EXPECT_EQ(finish(), piece + piece + "\n" + "12345678901234567890X\n");
}

TEST_F(LineBuffer, CgmRecordsSplitAnywhere) {
  start(211);
  std::string head(50, 'h'), piece(120, 'c');
  for (int i = 0; i < 120; ++i) piece[i] = static_cast<char>('0' + i % 10);
  // 120 bytes at position 50: 30 complete the first record, 80 make a
  // second, 10 stay in the buffer.
  qqsbuf(ctx_, head.data(), 50);
  qqsbuf(ctx_, piece.data(), 120);
  EXPECT_EQ(ctx_->line_pos, 10);
  // 100 bytes at position 10: 70 complete the third record, 30 stay.
  qqsbuf(ctx_, piece.data(), 100);
  EXPECT_EQ(ctx_->line_pos, 30);
  const std::string body = finish();
  ASSERT_EQ(body.size(), 320u);
  EXPECT_EQ(body.substr(0, 80), head + piece.substr(0, 30));
  EXPECT_EQ(body.substr(80, 80), piece.substr(30, 80));
  EXPECT_EQ(body.substr(160, 80), piece.substr(110, 10) + piece.substr(0, 70));
  EXPECT_EQ(body.substr(240), piece.substr(70, 30) + std::string(50, ' '));
}

}  // namespace
}  // namespace vk

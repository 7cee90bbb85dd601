// Plot files: the version rule, exclusive creation across processes and the
// line buffer.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "device/plotfile.h"
#include "device/plotfile_sink.h"
#include "platform/output_file.h"
#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk {
namespace {

using test::TempFolderTest;
using test::stdout_of;

// These tests drive the plot file code at a low level: the choice of a name when the wanted one
// exists, creation by two processes at once, the packing of text into lines, and the sink beneath
// the stream. Most set fields of a shared context by hand, call the opening or buffer functions,
// and compare the bytes found on disk. A file must be closed before it is read back, since the
// last line or block may still be in memory. One test goes through the public calls instead and
// checks finished image files.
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
  // A test that stops at a failed assertion can leave its stream open, so it is closed here. The
  // pointer is cleared at once because a second fclose on it would be undefined.
  void TearDown() override {
    if (ctx_->plot_file) std::fclose(ctx_->plot_file);
    ctx_->plot_file = nullptr;
    TempFolderTest::TearDown();
  }
  // The name the opening chooses, or the code of its refusal.
  std::string open_as(const char* wanted) {
    // qqfcreate writes the chosen name back into this buffer, so it has the full size and not just
    // that of the wanted name. For an existing velkor.gks it comes back holding velkor_1.gks.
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

// In mode 0 the stem and its version together keep to eight characters: velkorplot becomes
// velkor_1, and with two padded digits velkor becomes velko_01. Mode 3 keeps the whole stem. Mode
// 1 reuses the name and mode 2 refuses it.
TEST_F(PlotFile, VersionRule) {
  struct Case {
    const char* what;
    // Entries not given are null, which the loop below skips.
    const char* existing[3];
    // Separator 0 puts an underscore before the number, 1 a hyphen and 2 nothing. Form 1 pads the
    // number with zeros to the given digits, form 0 does not pad.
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
    // A file left from the case before would shift the version number. The folder d.x matches the
    // first pattern too, but rm without -r leaves folders in place.
    test::run_command("rm -f ./*.* plotfile plotfi_* d.x/*");
    for (const char* e : k.existing)
      if (e) touch(e);
    ctx_->file_mode = static_cast<std::uint8_t>(k.mode);
    ctx_->file_name_separator = static_cast<std::uint8_t>(k.separator);
    ctx_->file_number_form = static_cast<std::uint8_t>(k.form);
    ctx_->file_number_digits = k.digits;
    EXPECT_EQ(open_as(k.wanted), k.result) << k.what;
  }
  // The last case is the refused one, so its text is still in the context.
  EXPECT_STREQ(ctx_->custom_text, "Plotfile does exist");
}

// The suffix _10 takes three of the eight characters, so velkor loses its last letter. With two
// padded digits the numbers end at 99, and once a_01 to a_99 exist the opening gives code 170.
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
  // Deleting a file needs write permission on its folder, not on the file, which is why the folder
  // is the one made read-only.
  ctx_->file_mode = 1;
  // The result is only stored here and checked after the permissions are restored, so neither the
  // skip nor a failure leaves the folder read-only.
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
  // Mode 3 may not shorten the stem, so the same name that counting could handle is now refused
  // instead of being cut.
  ctx_->file_mode = 3;
  EXPECT_EQ(open_as(longname.c_str()), "code 36");
}

// Each child reports on the ready pipe and then blocks on the go pipe. The parent releases both
// with one write, so their attempts to create shared.gks fall as close together as possible.
TEST_F(PlotFile, TwoProcessesNeverShareAFile) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t kids[2];
  for (pid_t& kid : kids) {
    // Each child works on its own copy of the context, so the folder is the only place where the
    // two can notice each other.
    kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      char c;
      (void)!write(ready[1], "r", 1);
      (void)!read(go[0], &c, 1);
      char name[kPlotNameSize] = "shared.gks";
      int code = 0;
      std::FILE* f = qqfcreate(ctx_, name, kPlotNameSize, "w", &code);
      // _exit ends the child without running the rest of the test program or flushing stdio
      // buffers copied from the parent.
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
  // Each file holds the process number of its writer, so equal contents would mean that one
  // process wrote both.
  EXPECT_NE(slurp("shared.gks"), slurp("shared_1.gks"));
}

// State 1 marks a name that has been set but not yet opened, and opening turns it into 2. The
// second opening starts from the kept mine.ps, finds it on disk and moves to mine_1.ps. In mode 2
// that name is refused in turn, and the level falls back to 0.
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
  // The stream is opened directly and not by qqfopen, so the line length and position have to be
  // set here.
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

// Eight words fill the 80 columns exactly and the ninth starts a new line. Runs of blanks shrink
// to one, and leading blanks vanish after a word that already ends in one.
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
  // A length of -1 ends the line and needs no text. Closing then adds no second line end.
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
  // A piece longer than a whole line can never fit, so it is refused with 176 and the line already
  // in the buffer stays intact.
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
  // The 50 + 120 + 100 = 270 bytes make three records of 80 and a rest of 30, which closing fills
  // with 50 blanks. No line ends come between records.
  ASSERT_EQ(body.size(), 320u);
  EXPECT_EQ(body.substr(0, 80), head + piece.substr(0, 30));
  EXPECT_EQ(body.substr(80, 80), piece.substr(30, 80));
  EXPECT_EQ(body.substr(160, 80), piece.substr(110, 10) + piece.substr(0, 70));
  EXPECT_EQ(body.substr(240), piece.substr(70, 30) + std::string(50, ' '));
}

// An image file is whole once velfin returns: the plot file is closed, not
// left to the end of the program.
class ClosedPlotFile : public test::PlotFileTest {};

TEST_F(ClosedPlotFile, ImageFileIsWholeWhenVelfinReturns) {
  for (const char* device : {"PNG", "BMP"}) {
    SCOPED_TRACE(device);
    metafl(device);
    setfil("whole.img");
    filmod("DELE");
    stdout_of([] { velini(); });
    const float x[2] = {0, 2000}, y[2] = {0, 1500};
    stdout_of([&] {
      curve(x, y, 2);
      errmod("PROT", "OFF");
    });
    velfin();  // not through stdout_of, whose capture flushes every stream
    const std::string bytes = slurp("whole.img");
    ASSERT_GT(bytes.size(), 40u);
    if (device[0] == 'P') {
      // A PNG ends with the chunk type IEND and a four-byte checksum, so the type starts eight
      // bytes before the end.
      EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
    } else {
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
      // Bytes 2 to 5 of a BMP hold the file size, lowest byte first. The top byte is widened
      // before its shift so that it cannot overflow an int.
      EXPECT_EQ(b[2] | b[3] << 8 | b[4] << 16 | static_cast<std::size_t>(b[5]) << 24, bytes.size());
    }
  }
}

// Words of 2 to 21 bytes with their blank, as the writers make them.
std::vector<std::string> random_words(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> words;
  for (int i = 0; i < n; ++i) {
    std::string w(1 + rng() % 20, 'a');
    for (char& c : w) c = static_cast<char>('a' + rng() % 26);
    words.push_back(w + " ");
  }
  return words;
}

// Words written in place give the lines of qqtwords, on a plain stream and
// on the plot file's own sink (where enough lines fill several blocks).
TEST_F(LineBuffer, WordsInPlaceMakeTheLinesOfQqtwords) {
  const std::vector<std::string> words = random_words(200000, 7);
  std::string outputs[4];
  for (int way = 0; way < 4; ++way) {
    // Ways 0 and 1 use a plain stream, 2 and 3 the sink; the odd ones write in place. Way 0 is the
    // reference for the others.
    const bool in_place = way % 2 == 1, sink = way >= 2;
    if (sink) {
      ctx_->device_number = 501;
      std::snprintf(ctx_->plot_file_name, kPlotNameSize, "sink%d.ps", way);
      ctx_->file_name_state = 1;
      ASSERT_EQ(qqfopen(ctx_), 0);
      ASSERT_NE(ctx_->plot_sink, nullptr);
    } else {
      start(501);
    }
    qqtbuf(ctx_, "%%head of a line ", 17);  // a line already begun
    for (std::size_t i = 0; i < words.size();) {
      // Runs of words, with text of qqtbuf between them.
      const std::size_t stop = std::min(words.size(), i + 37);
      if (!in_place) {
        for (; i < stop; ++i) qqtwords(ctx_, words[i].data(), static_cast<int>(words[i].size()));
      } else {
        // The object lives only for one run of words, so it is gone before qqtbuf continues the
        // same line.
        LineWords line(ctx_);
        for (; i < stop; ++i) {
          std::memcpy(line.at(), words[i].data(), words[i].size());
          line.take(static_cast<int>(words[i].size()));
        }
      }
      qqtbuf(ctx_, "p ", 2);
    }
    outputs[way] = sink ? (qqfclose(ctx_), slurp(ctx_->plot_file_name)) : finish();
  }
  // This makes sure the text really crossed block boundaries; a shorter one would prove little
  // about the sink.
  EXPECT_GT(outputs[0].size(), 2 * PlotSink::kBlock);
  for (int way = 1; way < 4; ++way) EXPECT_TRUE(outputs[way] == outputs[0]) << "way " << way;
}

// The sink gives the file the bytes in the order they came, whether they
// come as pieces (some longer than its block), written in place or printed
// through its stream.
TEST_F(PlotFile, SinkKeepsBytesAndOrder) {
  const int fd = ::open("sink.out", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  auto* sink = new PlotSink(fd);
  std::FILE* f = PlotSink::stream(sink);
  ASSERT_NE(f, nullptr);
  std::mt19937 rng(11);
  std::string want;
  for (int i = 0; i < 160; ++i) {
    const int kind = static_cast<int>(rng() % 4);
    const std::size_t n = kind == 0 ? rng() % (2 * PlotSink::kBlock + 7) : rng() % 3000;
    std::string piece(n, 'x');
    // The characters run from '0' to 'o', with no zero byte that would cut the %s below short.
    // They depend on position and round, so lost or swapped bytes show.
    for (std::size_t j = 0; j < n; ++j) piece[j] = static_cast<char>('0' + (j * 7 + static_cast<std::size_t>(i)) % 64);
    if (kind == 1) {
      // No flush follows, so the text must reach the sink before the next piece is put there
      // directly.
      std::fprintf(f, "%d:%s;", i, piece.c_str());
      want += std::to_string(i) + ":" + piece + ";";
      continue;
    }
    if (kind == 2) {
      char* o = sink->room(PlotSink::kMaxRoom);
      const std::size_t k = std::min(n, PlotSink::kMaxRoom);
      std::memcpy(o, piece.data(), k);
      // commit takes the end of what was written, which may lie short of the room asked for.
      sink->commit(o + k);
      piece.resize(k);
    } else {
      sink->put(piece.data(), piece.size());
    }
    want += piece;
  }
  EXPECT_FALSE(sink->failed());
  EXPECT_EQ(std::fclose(f), 0);  // closes and frees the sink
  EXPECT_TRUE(slurp("sink.out") == want) << "files differ, " << want.size() << " bytes expected";
}

// A full disk: the failure is remembered, later bytes are dropped, and the
// closing reports it.
TEST_F(PlotFile, SinkReportsAFailedWrite) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  auto* sink = new PlotSink(fd);
  std::FILE* f = PlotSink::stream(sink);
  ASSERT_NE(f, nullptr);
  const std::string piece(1000, 'z');
  // This is far more than one block, so the sink has to try a write, and /dev/full refuses it.
  for (int i = 0; i < 3 * static_cast<int>(PlotSink::kBlock / 1000); ++i) sink->put(piece.data(), piece.size());
  EXPECT_TRUE(sink->failed());
  EXPECT_LT(std::fputs("more", f), 0);
  EXPECT_NE(std::fclose(f), 0);
  // Through the plot file: the descriptor of an opened plot file is made
  // to point at the full device; the context remembers the failure.
  ctx_->device_number = 501;
  std::strcpy(ctx_->plot_file_name, "full.ps");
  ctx_->file_name_state = 1;
  ASSERT_EQ(qqfopen(ctx_), 0);
  ASSERT_NE(ctx_->plot_sink, nullptr);
  // The file is written under its temporary name until it is complete.
  int target = -1;
  // The sink's descriptor is found through the links in /proc/self/fd: the one that leads to a
  // temporary name in this folder. The error code keeps a link that cannot be read from throwing.
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(e.path(), ec);
    if (to.parent_path() == std::filesystem::current_path() && platform::is_temporary_name(to.filename().c_str()))
      target = std::stoi(e.path().filename().string());
  }
  ASSERT_GE(target, 0);
  const int full = ::open("/dev/full", O_WRONLY);
  // dup2 keeps the number the sink already holds but points it at the full device, so the sink's
  // later writes fail without its knowing of the change.
  ASSERT_EQ(::dup2(full, target), target);
  ::close(full);
  const std::string word = "0123456789 ";
  for (int i = 0; i < 100000; ++i) qqtbuf(ctx_, word.data(), static_cast<int>(word.size()));
  qqfclose(ctx_);
  EXPECT_EQ(ctx_->plot_sink, nullptr);
  EXPECT_EQ(ctx_->plot_file, nullptr);
  EXPECT_EQ(ctx_->plot_file_failed, 1);
  EXPECT_FALSE(std::filesystem::exists("full.ps"));  // cut short: not made
}

}  // namespace
}  // namespace vk

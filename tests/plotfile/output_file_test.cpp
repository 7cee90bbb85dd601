// output_file_test.cpp: what a plot does to the names it writes to. A
// regular file appears under its name only when it is complete, and never
// over a file that another process put there; a device or a pipe is
// written as it stands; nothing that is not a regular file is removed.
// (Devices are exercised through pipes made in the test's folder.)
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_file.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary files left in the working folder.
std::vector<std::string> temporaries() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator("."))
    if (platform::is_temporary_name(e.path().filename().c_str())) out.push_back(e.path().filename());
  return out;
}

struct Device {
  const char* keyword;
  const char* magic;  // the file's first bytes
};
constexpr Device kDevices[] = {{"PNG", "\x89PNG"}, {"PDF", "%PDF"}, {"SVG", "<?xml"}, {"POST", "%!PS"}};

class OutputFile : public PlotFileTest {
 protected:
  // One small plot on the device into the name; returns what it printed.
  static std::string plot(const char* device, const char* file, const char* mode = "COUNT") {
    return stdout_of([&] {
      metafl(device);
      setfil(file);
      filmod(mode);
      velini();
      rectan(100, 100, 800, 600);
      velfin();
    });
  }
};

// A pipe with a reader takes the plot as it stands, in every mode; the
// pipe is still a pipe afterwards, and symfil's DELETE leaves it too.
TEST_F(OutputFile, PipeIsWrittenInPlaceAndNeverRemoved) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  for (const Device& d : kDevices)
    for (const char* mode : {"COUNT", "DELETE", "BREAK"}) {
      SCOPED_TRACE(std::string(d.keyword) + " " + mode);
      const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      std::string got;
      std::atomic<bool> done{false};
      std::thread drain([&] {
        const int flags = ::fcntl(reader, F_GETFL);
        ::fcntl(reader, F_SETFL, flags & ~O_NONBLOCK);
        char buf[4096];
        for (;;) {
          const ssize_t n = ::read(reader, buf, sizeof buf);
          if (n > 0) {
            got.append(buf, static_cast<std::size_t>(n));
            continue;
          }
          // No writer: before the plot opens the pipe, or after it closed it.
          if (n == 0 && done) break;
          if (n < 0 && errno != EINTR && errno != EAGAIN) break;
          std::this_thread::yield();
        }
      });
      const std::string out = plot(d.keyword, "pipe", mode);
      done = true;
      drain.join();
      ::close(reader);
      EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
      EXPECT_EQ(got.compare(0, std::strlen(d.magic), d.magic), 0) << got.substr(0, 16);
      struct stat st;
      ASSERT_EQ(::lstat("pipe", &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      EXPECT_FALSE(fs::exists("pipe_1"));
      EXPECT_TRUE(temporaries().empty());
    }
  stdout_of([] { symfil("NONE", "DELETE"); });
  struct stat st;
  ASSERT_EQ(::lstat("pipe", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A pipe that nobody reads, a folder and a socket of the plot's name are
// refused with a warning and left as they are, whatever the mode.
TEST_F(OutputFile, WhatIsNeitherFileNorDeviceIsRefusedAndKept) {
  ASSERT_EQ(::mkfifo("lonely", 0600), 0);
  fs::create_directory("folder.png");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, "socket.png");
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    const char* name;
    mode_t kind;
  } cases[] = {{"lonely", S_IFIFO}, {"folder.png", S_IFDIR}, {"socket.png", S_IFSOCK}};
  for (const Case& c : cases)
    for (const char* mode : {"COUNT", "DELETE"}) {
      SCOPED_TRACE(std::string(c.name) + " " + mode);
      const std::string out = plot("PNG", c.name, mode);
      EXPECT_NE(out.find("<<<< Warning"), std::string::npos) << out;
      struct stat st;
      ASSERT_EQ(::lstat(c.name, &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
      EXPECT_FALSE(fs::exists(std::string(c.name) + "_1"));
      EXPECT_FALSE(fs::exists("folder_1.png"));
      EXPECT_FALSE(fs::exists("socket_1.png"));
    }
  ::close(sock);
  EXPECT_TRUE(temporaries().empty());
}

// The error file follows the same rule: a pipe of its name is neither
// removed nor waited for when nobody reads it.
TEST_F(OutputFile, ErrorFileNeverReplacesAPipe) {
  ASSERT_EQ(::mkfifo("errors", 0600), 0);
  for (const char* mode : {"DELETE", "COUNT"}) {
    SCOPED_TRACE(mode);
    stdout_of([&] {
      errfil("errors");
      errdev("FILE");
      filmod(mode);
      metafl("VIRT");
      velini();
      velfin();
    });
    struct stat st;
    ASSERT_EQ(::lstat("errors", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(fs::exists("errors_1"));
    drop_context();
  }
}

// While the plot is being drawn its name holds nothing (or the file that
// was there); the file arrives whole at velfin.
TEST_F(OutputFile, NameHoldsAWholeFileOrNone) {
  for (const Device& d : kDevices) {
    SCOPED_TRACE(d.keyword);
    std::ofstream("old.out") << "old";
    stdout_of([&] {
      metafl(d.keyword);
      setfil("old.out");
      filmod("DELETE");
      velini();
      rectan(100, 100, 800, 600);
    });
    EXPECT_EQ(slurp("old.out"), "old");
    EXPECT_EQ(temporaries().size(), 1u);
    stdout_of([] { velfin(); });
    EXPECT_EQ(slurp("old.out").compare(0, std::strlen(d.magic), d.magic), 0);
    EXPECT_TRUE(temporaries().empty());
  }
}

// A name that another process took while the plot was drawn is kept: the
// plot moves on to the next version; with DELETE it replaces the file.
TEST_F(OutputFile, NameTakenMeanwhileMovesToTheNextVersion) {
  struct Case {
    const char* mode;
    const char* plot_in;
    bool other_kept;
  } cases[] = {{"COUNT", "velkor_1.png", true}, {"VERSION", "velkor_1.png", true}, {"DELETE", "velkor.png", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    const std::string out = stdout_of([&] {
      metafl("PNG");
      filmod(c.mode);
      velini();
      std::ofstream("velkor.png") << "other";
      velfin();
    });
    EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
    EXPECT_EQ(slurp("velkor.png") == "other", c.other_kept);
    EXPECT_EQ(slurp(c.plot_in).compare(0, 4, "\x89PNG"), 0);
    EXPECT_TRUE(temporaries().empty());
  }
}

// A run killed while it draws leaves no file under the name; the next run
// in the folder removes its temporary file and takes the name itself.
TEST_F(OutputFile, KilledRunLeavesNoFileAndItsLeftoverGoes) {
  for (const Device& d : kDevices) {
    SCOPED_TRACE(d.keyword);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      metafl(d.keyword);
      setfil("plot.out");
      stdout_of([] { velini(); });
      rectan(100, 100, 800, 600);
      sendbf();
      ::raise(SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists("plot.out"));
    EXPECT_EQ(temporaries().size(), 1u);
    plot(d.keyword, "plot.out");
    EXPECT_EQ(slurp("plot.out").compare(0, std::strlen(d.magic), d.magic), 0);
    EXPECT_FALSE(fs::exists("plot_1.out"));
    EXPECT_TRUE(temporaries().empty());
    fs::remove("plot.out");
  }
}

}  // namespace
}  // namespace vk::test

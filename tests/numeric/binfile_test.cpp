// Binary file handles: open, write, read, position and close on the
// process-wide table, its refusals, and two threads sharing it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/fresh_context.h"

namespace vk::test {
namespace {

class BinaryFiles : public FreshContext {
 protected:
  std::string dir;
  void SetUp() override {
    FreshContext::SetUp();
    char buf[] = "/tmp/velkor_binfile_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
  }
  void TearDown() override {
    for (int i = 0; i < 100; ++i) closfl(i);
    std::filesystem::remove_all(dir);
    FreshContext::TearDown();
  }
  std::string path(const char* name) const { return dir + "/" + name; }
};

TEST_F(BinaryFiles, WriteReadAndPosition) {
  const std::string f = path("data.bin");
  ASSERT_EQ(openfl(f.c_str(), 0, 1), 0);
  const unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
  EXPECT_EQ(writfl(0, bytes, 10), 10);
  EXPECT_EQ(tellfl(0), 10);
  EXPECT_EQ(openfl(f.c_str(), 0, 0), 2);  // in use until closed
  EXPECT_EQ(closfl(0), 0);
  ASSERT_EQ(openfl(f.c_str(), 0, 2), 0);  // append
  EXPECT_EQ(writfl(0, bytes, 3), 3);
  EXPECT_EQ(closfl(0), 0);
  ASSERT_EQ(openfl(f.c_str(), 99, 0), 0);
  unsigned char in[20] = {};
  EXPECT_EQ(readfl(99, in, 4), 4);
  EXPECT_EQ(std::memcmp(in, bytes, 4), 0);
  EXPECT_EQ(skipfl(99, 5), 0);
  EXPECT_EQ(readfl(99, in, 1), 1);
  EXPECT_EQ(in[0], 255);
  EXPECT_EQ(skipfl(99, -2), 0);
  EXPECT_EQ(tellfl(99), 8);
  EXPECT_EQ(posifl(99, 1), 0);
  EXPECT_EQ(readfl(99, in, 20), 12);  // up to n: the rest of the 13 bytes
  EXPECT_EQ(in[11], 2);
  EXPECT_EQ(readfl(99, in, 20), 0);
  EXPECT_NE(posifl(99, -1), 0);
  EXPECT_EQ(writfl(99, bytes, 1), 0);  // read-only stream
  EXPECT_EQ(closfl(99), 0);
  EXPECT_EQ(std::filesystem::file_size(f), 13u);
}

TEST_F(BinaryFiles, Refusals) {
  const std::string f = path("x.bin");
  std::string out = stdout_of([&] { EXPECT_EQ(openfl(f.c_str(), 100, 1), -1); });
  EXPECT_NE(out.find("Warning 2:"), std::string::npos);
  EXPECT_NE(out.find("OPENFL"), std::string::npos);
  EXPECT_NE(out.find("( 100)"), std::string::npos);
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(openfl(f.c_str(), 0, 3), -1); }).find("( 3)"), std::string::npos);
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(closfl(-1), -1); }).find("CLOSFL"), std::string::npos);
  EXPECT_EQ(openfl((dir + "/missing/x").c_str(), 5, 1), 1);
  EXPECT_EQ(openfl(path("absent").c_str(), 5, 0), 1);
  // Reading takes a regular file only: a folder or a device is refused.
  ASSERT_EQ(symlink("/dev/zero", path("zero").c_str()), 0);
  for (const std::string& name : {dir, path("zero"), std::string("/dev/zero")})
    EXPECT_EQ(openfl(name.c_str(), 5, 0), 1) << name;
  EXPECT_EQ(closfl(5), 0);  // a free handle is freed again
  unsigned char b[4];
  // The handle routines give no warnings.
  EXPECT_EQ(stdout_of([&] {
              for (int h : {-1, 5, 100}) {
                EXPECT_EQ(readfl(h, b, 4), -1);
                EXPECT_EQ(writfl(h, b, 4), -1);
                EXPECT_EQ(skipfl(h, 1), -1);
                EXPECT_EQ(posifl(h, 1), -1);
                EXPECT_EQ(tellfl(h), -1);
              }
            }),
            "");
  ASSERT_EQ(openfl(f.c_str(), 7, 1), 0);
  EXPECT_EQ(writfl(7, b, -1), -1);
  EXPECT_EQ(readfl(7, nullptr, 4), -1);
  EXPECT_EQ(writfl(7, b, 0), 0);
}

TEST_F(BinaryFiles, FolderIsNoFile) {
  for (int mode : {0, 1, 2}) EXPECT_EQ(openfl(dir.c_str(), 3, mode), 1) << mode;
  EXPECT_EQ(readfl(3, nullptr, 0), -1);  // the handle stays free
}

// A full device (here a file-size limit, the signal ignored) shows in the
// count of the writfl that meets it, and closfl reports the file incomplete.
TEST_F(BinaryFiles, FullDeviceIsReported) {
  const std::string f = path("full.bin");
  ASSERT_EQ(openfl(f.c_str(), 4, 1), 0);
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const unsigned char bytes[10] = {};
  const int first = writfl(4, bytes, 10), second = writfl(4, bytes, 10), third = writfl(4, bytes, 10);
  const int closed = closfl(4);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(first, 10);
  EXPECT_LT(second, 10);
  EXPECT_EQ(third, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(std::filesystem::file_size(f), 16u);
  // A file written whole closes with 0.
  ASSERT_EQ(openfl(f.c_str(), 4, 1), 0);
  EXPECT_EQ(writfl(4, bytes, 10), 10);
  EXPECT_EQ(closfl(4), 0);
}

TEST_F(BinaryFiles, HandlesAreSharedByThreads) {
  // One thread writes through a handle that another opened; the table is
  // the process's, not a context's.
  const std::string f = path("shared.bin");
  ASSERT_EQ(openfl(f.c_str(), 42, 1), 0);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      const unsigned char c = static_cast<unsigned char>('a' + t);
      for (int i = 0; i < 1000; ++i) writfl(42, &c, 1);
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(tellfl(42), 4000);
  EXPECT_EQ(closfl(42), 0);
  EXPECT_EQ(std::filesystem::file_size(f), 4000u);
}

}  // namespace
}  // namespace vk::test

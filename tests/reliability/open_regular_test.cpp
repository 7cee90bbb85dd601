// open_regular_test.cpp: the one way files are opened for reading takes
// regular files and nothing else, in every mode that reads, without waiting
// on a pipe; and the readers that opened their files another way before
// (the window's icons) refuse what it refuses.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/open_regular.h"
#include "platform/window.h"

namespace {

namespace pf = vk::platform;

class OpenRegular : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/open_regular_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", path("zero").c_str()), 0);
    ASSERT_EQ(symlink(path("pipe").c_str(), path("pipe_link").c_str()), 0);
    std::ofstream(path("text"), std::ios::binary) << "12345";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string contents(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

// A folder, a pipe without a writer, a device and links to them are
// refused in every mode that reads; none of them waits.
TEST_F(OpenRegular, OnlyRegularFilesOpen) {
  for (const std::string& name : {dir_, path("pipe"), path("pipe_link"), path("zero"), std::string("/dev/null"),
                                  std::string("")}) {
    for (const char* mode : {"r", "rb", "r+", "r+b", "w+", "a+", "a+b"}) {
      std::FILE* f = pf::open_regular(name.c_str(), mode);
      EXPECT_EQ(f, nullptr) << name << " " << mode;
      if (f) std::fclose(f);
    }
    EXPECT_EQ(pf::open_regular_fd(name.c_str(), nullptr), -1) << name;
  }
  EXPECT_EQ(pf::open_regular(nullptr, "r"), nullptr);
  for (const char* mode : {"r", "rb", "r+"}) EXPECT_EQ(pf::open_regular(path("absent").c_str(), mode), nullptr);
}

TEST_F(OpenRegular, ModesThatReadWorkAsTheirStreamModes) {
  std::uint64_t size = 0;
  std::FILE* f = pf::open_regular(path("text").c_str(), "rb", &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, 5u);
  char got[8] = {};
  EXPECT_EQ(std::fread(got, 1, sizeof got, f), 5u);
  EXPECT_EQ(std::fputc('x', f), EOF);  // read-only
  std::fclose(f);

  f = pf::open_regular(path("text").c_str(), "r+");  // reads and writes in place
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), '1');
  std::fseek(f, 0, SEEK_CUR);
  EXPECT_EQ(std::fputc('x', f), 'x');
  std::fclose(f);
  EXPECT_EQ(contents("text"), "1x345");

  f = pf::open_regular(path("text").c_str(), "a+");  // appends, reads from the start
  ASSERT_NE(f, nullptr);
  std::fputs("67", f);
  std::rewind(f);
  EXPECT_EQ(std::fgetc(f), '1');
  std::fclose(f);
  EXPECT_EQ(contents("text"), "1x34567");

  f = pf::open_regular(path("text").c_str(), "w+");  // empties the file
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(contents("text"), "");
  f = pf::open_regular(path("new").c_str(), "w+b");  // makes a missing one
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(access(path("new").c_str(), F_OK), 0);

  // Modes that only write are not its business.
  for (const char* mode : {"w", "wb", "a", "ab", "", "x"}) {
    EXPECT_EQ(pf::open_regular(path("other").c_str(), mode), nullptr) << mode;
    EXPECT_NE(access(path("other").c_str(), F_OK), 0) << mode;
  }
}

// The descriptor reads as usual once opened (it is not left non-blocking).
TEST_F(OpenRegular, TheDescriptorBlocksAsUsual) {
  const int fd = pf::open_regular_fd(path("text").c_str(), nullptr);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  close(fd);
}

// An icon is read only from a regular file: a pipe that holds the
// signature of a bitmap is refused, as are a folder and a device.
TEST_F(OpenRegular, WindowIconsReadOnlyRegularFiles) {
  pf::set_headless(true);
  const char* cls = "open_regular_test";
  ASSERT_TRUE(pf::register_class({cls, pf::default_proc, 0, 1}));
  // Held open for reading and writing, the pipe has a writer and its bytes
  // wait in it: an ordinary open would take them.
  const int held = open(path("pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  ASSERT_EQ(write(held, "BM\0\0", 4), 4);
  std::ofstream(path("icon.bmp"), std::ios::binary) << "BM\0\0";
  EXPECT_TRUE(pf::set_class_icon(cls, path("icon.bmp").c_str()));
  for (const std::string& name : {path("pipe"), path("pipe_link"), dir_, path("zero")})
    EXPECT_FALSE(pf::set_class_icon(cls, name.c_str())) << name;
  close(held);
  pf::unregister_class(cls);
}

}  // namespace

// imagefiles_support.h: helpers of the image-file tests: encoding into
// memory, files in a scratch folder, and the independent readers (Debian's
// giflib-tools, libtiff-tools, netpbm, ghostscript and python3-pil), which
// the tests skip without.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "raster/octree.h"
#include "support/run_command.h"

namespace vk::test {

using Bytes = std::vector<std::uint8_t>;

// The bytes that write(sink) puts into a file sink, and its status.
template <class Fn>
Bytes capture(Fn&& write, int* status = nullptr) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&buffer, &size);
  ImageSink sink = ImageSink::to_file(f);
  const int s = write(sink);
  std::fclose(f);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  if (status) *status = s;
  return out;
}

// A sink with room for only 100 bytes.
template <class Fn>
int status_when_full(Fn&& write) {
  std::uint8_t small[100];
  ImageSink sink = ImageSink::to_memory(small, sizeof small);
  return write(sink);
}

// An image held by the test with its rows described for the writers.
struct TestImage {
  int width = 0, height = 0, channels = 1;
  Bytes pixels;
  PixelRows rows() const {
    PixelRows r;
    r.width = width;
    r.height = height;
    r.channels = channels;
    r.data = pixels.data();
    r.row_bytes = static_cast<std::size_t>(width) * channels;
    return r;
  }
  // Red, green and blue of every pixel, rows from the top.
  Bytes rgb(const std::int32_t* table) const {
    Bytes out(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) qqrowrgb(rows(), y, table, out.data() + static_cast<std::size_t>(y) * width * 3);
    return out;
  }
};

inline TestImage random_image(int width, int height, int channels, unsigned seed, int levels = 256) {
  TestImage im{width, height, channels, {}};
  im.pixels.resize(static_cast<std::size_t>(width) * height * channels);
  std::mt19937 gen(seed);
  for (auto& b : im.pixels) b = static_cast<std::uint8_t>(gen() % levels);
  return im;
}

// A grey ramp table: entry i is (i, 255 - i, i / 2).
inline std::vector<std::int32_t> ramp_table() {
  std::vector<std::int32_t> t(256);
  for (int i = 0; i < 256; ++i) t[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
  return t;
}

inline std::string scratch_dir() {
  static std::string dir = [] {
    std::string pattern = ::testing::TempDir() + "velkor_imagefiles_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (!made) return ::testing::TempDir();
    static char* made_copy = strdup(made);  // outlives the string below
    std::atexit([] { std::filesystem::remove_all(made_copy); });
    return std::string(made) + "/";
  }();
  return dir;
}

inline std::string write_file(const std::string& name, const Bytes& bytes) {
  const std::string path = scratch_dir() + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Debian's python3 with PIL (the interpreter first on PATH may lack it); a
// failure when it is missing.
inline bool have_pil() {
  static const bool found = run_command("/usr/bin/python3 -c 'import PIL' 2>/dev/null").status == 0;
  EXPECT_TRUE(found) << "python3-pil is not installed";
  return found;
}

// Decodes an image file with PIL: its size and red-green-blue pixels.
inline bool pil_rgb(const std::string& path, int* width, int* height, Bytes* rgb) {
  const std::string out = path + ".pil";
  const CommandResult run = run_command(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im=Image.open(sys.argv[1]); im.load(); "
      "print(im.size[0], im.size[1]); open(sys.argv[2],'wb').write(im.convert('RGB').tobytes())\" " +
          quoted(path) + " " + quoted(out),
      Stderr::merged);
  if (run.status != 0) {
    ADD_FAILURE() << "PIL cannot read " << path << ": " << run.output;
    return false;
  }
  if (std::sscanf(run.output.c_str(), "%d %d", width, height) != 2) return false;
  *rgb = read_file(out);
  return true;
}

// A reader the test needs must be there (scripts/test.sh installs them).
#define REQUIRE_PROGRAM(program) \
  ASSERT_TRUE(installed(program))

#define REQUIRE_PIL() ASSERT_TRUE(have_pil()) << "python3-pil is not installed"

inline std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline unsigned le16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

}  // namespace vk::test

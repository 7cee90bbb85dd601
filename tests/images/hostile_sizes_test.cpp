// hostile_sizes_test.cpp: tiny files that declare huge images (16384 x
// 16384 pixels, 0.8 GB of image memory) with a few bytes of data. Through
// incfil (direct and scaled) and ldimg, each gives warning 123 without
// allocating the image: the readers check that the data present can fill
// the image first. Each file runs in a child process that measures its own
// peak resident memory.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "images/images_support.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

constexpr std::uint32_t kSide = 16384;

void put16le(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v)), b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32le(Bytes& b, std::uint32_t v) { put16le(b, v & 0xFFFF), put16le(b, v >> 16); }
void put32be(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// ---- the files ----

void png_chunk(Bytes& b, const char* type, const Bytes& body) {
  put32be(b, static_cast<std::uint32_t>(body.size()));
  const std::size_t at = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  put32be(b, static_cast<std::uint32_t>(crc32(0, &b[at], static_cast<uInt>(b.size() - at))));
}

// An 8-bit RGB PNG whose one IDAT holds 64 zero bytes deflated.
Bytes png_file(std::uint8_t interlace) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  put32be(ihdr, kSide), put32be(ihdr, kSide);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, interlace});
  png_chunk(b, "IHDR", ihdr);
  const Bytes zeros(64, 0);
  Bytes z(compressBound(zeros.size()));
  uLongf n = z.size();
  EXPECT_EQ(compress2(z.data(), &n, zeros.data(), zeros.size(), 9), Z_OK);
  z.resize(n);
  png_chunk(b, "IDAT", z);
  png_chunk(b, "IEND", {});
  return b;
}

// A GIF of two colours: the screen and the image of the sizes given, the
// image data a clear code, one pixel and the end code.
Bytes gif_file(std::uint32_t screen, std::uint32_t image) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  put16le(b, screen), put16le(b, screen);
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0, 0, 0});
  put16le(b, image), put16le(b, image);
  // Codes of 3 bits, least significant first: 4 (clear), 1, 5 (end).
  b.insert(b.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});
  return b;
}

// An RLE8 BMP: a run of 255 pixels, then the end of the bitmap.
Bytes bmp_rle_file() {
  Bytes b = {'B', 'M'};
  put32le(b, 14 + 40 + 8 + 4), put32le(b, 0), put32le(b, 14 + 40 + 8);
  put32le(b, 40), put32le(b, kSide), put32le(b, kSide);
  put16le(b, 1), put16le(b, 8), put32le(b, 1), put32le(b, 4);
  put32le(b, 2835), put32le(b, 2835), put32le(b, 2), put32le(b, 0);
  b.insert(b.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  b.insert(b.end(), {255, 1, 0, 1});
  return b;
}

// A little-endian 8-bit grey TIFF of one strip: nine directory entries and
// five bytes of data (LZW: a clear code, one byte, the end code).
Bytes tiff_file(std::uint32_t compression) {
  Bytes b = {'I', 'I', 42, 0};
  put32le(b, 8);
  put16le(b, 9);
  const std::uint32_t data_at = 8 + 2 + 9 * 12 + 4;
  const std::uint32_t entries[9][3] = {{256, 4, kSide}, {257, 4, kSide}, {258, 3, 8},
                                       {259, 3, compression}, {262, 3, 1}, {273, 4, data_at},
                                       {277, 3, 1}, {278, 4, kSide}, {279, 4, 5}};
  for (const auto& e : entries) {
    put16le(b, e[0]), put16le(b, e[1]), put32le(b, 1);
    if (e[1] == 3)
      put16le(b, e[2]), put16le(b, 0);
    else
      put32le(b, e[2]);
  }
  put32le(b, 0);
  b.insert(b.end(), {0x80, 0x00, 0x60, 0x20, 0x00});  // 256, 1, 257 in 9 bits
  return b;
}

struct Hostile {
  const char* name;
  std::function<Bytes()> make;
  bool direct_warns;  // direct output makes no image: only data that cannot fill it warn
};

const Hostile kHostile[] = {
    {"png_interlaced", [] { return png_file(1); }, true},
    {"png", [] { return png_file(0); }, true},
    {"gif_screen_and_image", [] { return gif_file(kSide, kSide); }, true},
    // A complete one-pixel image on a huge screen: only the screen-sized
    // image memory is refused.
    {"gif_screen", [] { return gif_file(kSide, 1); }, false},
    {"bmp_rle8", bmp_rle_file, true},
    {"tiff_lzw", [] { return tiff_file(5); }, true},
    {"tiff_rows_not_in_file", [] { return tiff_file(1); }, true},
};

// ---- the child's run ----

// A line of /proc/self/status in kB.
long status_kb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string k;
  long v = -1;
  while (in >> k) {
    if (k == key) {
      in >> v;
      break;
    }
    in.ignore(1 << 12, '\n');
  }
  return v;
}

struct ChildResult {
  long growth_kb = -1;  // peak resident memory above the start of the reads
  std::string output;   // what the library printed
};

// Runs fn in a child process: its printed output and the growth of its
// peak resident memory while fn ran (the peak is reset first).
ChildResult in_child(const std::function<std::string()>& fn) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long start = status_kb("VmRSS:");
    const std::string out = fn();
    const std::string report = std::to_string(status_kb("VmHWM:") - start) + "\n" + out;
    if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  ChildResult r;
  const std::size_t nl = text.find('\n');
  if (nl == std::string::npos) return r;
  r.growth_kb = std::stol(text.substr(0, nl));
  r.output = text.substr(nl + 1);
  return r;
}

int count_of(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

class HostileSizes : public PlotFileTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileSizes, WarnWithoutMakingTheImage) {
  const Hostile& h = GetParam();
  const std::string file = dir + "/" + h.name;
  write_bytes(file, h.make());
  imgfmt("RGB");
  open("VIRT");
  // ldimg's array: the size the header asks for, reserved but never
  // touched unless the reader writes into it.
  const std::size_t values = std::size_t{kSide} * kSide;
  void* array = mmap(nullptr, 2 * values, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(array, MAP_FAILED);
  const ChildResult r = in_child([&] {
    return stdout_of([&] {
      incfil(file.c_str());
      filopt("PAGE", "SCAL");
      incfil(file.c_str());
      filopt("OFF", "SCAL");
      ldimg(file.c_str(), static_cast<short*>(array), static_cast<int>(values), 1);
    });
  });
  munmap(array, 2 * values);
  finish();
  EXPECT_EQ(count_of(r.output, "Warning 123"), h.direct_warns ? 3 : 2) << r.output;
  EXPECT_GE(r.growth_kb, 0);
  EXPECT_LT(r.growth_kb, 64 * 1024) << "peak resident memory grew by " << r.growth_kb << " kB";
}

INSTANTIATE_TEST_SUITE_P(Readers, HostileSizes, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::test

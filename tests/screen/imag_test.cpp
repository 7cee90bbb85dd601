// The window's pixels in the library's raw image format (IMAG): the header
// as the format defines it, the pixel rows of the window, read back by
// wimage; a header whose numbers are separated by tabs; pixels of the
// transparent colour that the pixel routines leave alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/screen_plot.h"

namespace {

namespace pf = vk::platform;

class Imag : public vk::test::ScreenPlot {
 protected:
  void SetUp() override {
    ScreenPlot::SetUp();
    file = std::string(VELKOR_BINARY_DIR) + "/imag_test_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".img";
    std::remove(file.c_str());
  }
  void TearDown() override {
    std::remove(file.c_str());
    ScreenPlot::TearDown();
  }
  std::vector<unsigned char> bytes() {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string file;
};

TEST_F(Imag, TheWindowIsWrittenAndReadBack) {
  recfll(100, 100, 900, 600, 50);
  recfll(1200, 300, 500, 900, 200);
  sendbf();
  const pf::Bitmap before = bitmap();
  std::string out = vk::test::stdout_of([&] { rimage(file.c_str()); });
  EXPECT_EQ(out, "");
  const std::vector<unsigned char> d = bytes();
  const int w = before.width, h = before.height;
  ASSERT_EQ(d.size(), 80u + 3u * w * h);
  // 15 bytes of signature, the window kind, nine numbers of five
  // characters each followed by a blank (the last without), seven blanks.
  char numbers[54];
  std::snprintf(numbers, sizeof numbers, "%5d %5d %5d %5d %5d %5d %5d %5d %5d", w, h, 24, 3 * w, 24, 32, 0, 5, 0);
  EXPECT_EQ(std::string(d.begin(), d.begin() + 80), std::string("!Bitmap VELKOR WIN  ") + numbers + "       ");
  // The rows from the top, red, green and blue.
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &d[80 + 3 * (static_cast<std::size_t>(y) * w + x)];
      differ += pf::rgb(p[0], p[1], p[2]) != before.get_pixel(x, y);
    }
  EXPECT_EQ(differ, 0);
  erase();
  sendbf();
  ASSERT_NE(std::memcmp(before.data.data(), bitmap().data.data(), before.data.size()), 0);
  out = vk::test::stdout_of([&] { wimage(file.c_str()); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(std::memcmp(before.data.data(), bitmap().data.data(), before.data.size()), 0);
}

// The GL screen's image names its source kind "GL".
class ImagGl : public vk::test::FreshContext {};
TEST_F(ImagGl, TheSourceKindIsGl) {
  pf::set_headless(true);
  pf::headless_reset();
  const std::string file = std::string(VELKOR_BINARY_DIR) + "/imag_test_gl.img";
  std::remove(file.c_str());
  vk::test::stdout_of([&] {
    metafl("GL");
    winmod("NONE");
    velini();
    rimage(file.c_str());
    velfin();
  });
  std::ifstream in(file, std::ios::binary);
  std::string head(20, '\0');
  in.read(head.data(), 20);
  EXPECT_EQ(head, "!Bitmap VELKOR GL   ");
  std::remove(file.c_str());
  pf::headless_reset();
}

// The numbers of a header are words separated by blanks or tabs.
TEST_F(Imag, HeaderNumbersMaySeparateByTabs) {
  std::string head = "!Bitmap VELKOR X11  \t2\t1\t24\t6\t24\t32\t0\t5\t0";
  head.resize(80, ' ');
  const unsigned char pixels[6] = {255, 0, 0, 0, 0, 255};
  {
    std::ofstream f(file, std::ios::binary);
    f << head;
    f.write(reinterpret_cast<const char*>(pixels), 6);
  }
  const std::string out = vk::test::stdout_of([&] { wimage(file.c_str()); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(bitmap().get_pixel(0, 0), pf::rgb(255, 0, 0));
  EXPECT_EQ(bitmap().get_pixel(1, 0), pf::rgb(0, 0, 255));
}

TEST_F(Imag, AFileThatIsNoRawImageIsRefused) {
  {
    std::ofstream f(file, std::ios::binary);
    std::string head = "!Bitmap VELKOX WIN      2     1    24     6    24    32     0     5     0";
    head.resize(86, ' ');
    f << head;
  }
  const pf::Bitmap before = bitmap();
  const std::string out = vk::test::stdout_of([&] { wimage(file.c_str()); });
  EXPECT_NE(out.find("Warning 56"), std::string::npos) << out;
  EXPECT_EQ(std::memcmp(before.data.data(), bitmap().data.data(), before.data.size()), 0);
}

// Pixels of the transparent colour (imgtpr) keep what the window shows.
int pixel_at(int x, int y) {
  int c = -1;
  rpixel(x, y, &c);
  return c;
}

TEST_F(Imag, TheTransparentColourIsNotWritten) {
  imgini();
  wpixel(10, 10, 7);
  imgtpr(5);
  wpixel(10, 10, 5);
  wpixel(11, 10, 5);
  const std::uint32_t bg = bitmap().get_pixel(50, 50);
  EXPECT_EQ(pixel_at(10, 10), 7);
  EXPECT_EQ(bitmap().get_pixel(11, 10), bg);
  const unsigned char row[3] = {5, 6, 5};
  wpxrow(row, 20, 10, 3);
  EXPECT_EQ(bitmap().get_pixel(20, 10), bg);
  EXPECT_EQ(pixel_at(21, 10), 6);
  EXPECT_EQ(bitmap().get_pixel(22, 10), bg);
  imgfin();
}

}  // namespace

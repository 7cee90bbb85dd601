// rbfpng_test.cpp: the page as a PNG file in the caller's buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

std::string bytes_of_file(const char* name) {
  std::string s;
  if (FILE* f = std::fopen(name, "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

class Rbfpng : public PlotFileTest {};

TEST_F(Rbfpng, BufferHoldsThePngThatTheFileGets) {
  open("PNG");
  line(100, 100, 2000, 1500);
  color("red");
  rectan(300, 300, 800, 400);
  const int need = rbfpng(nullptr, 0);
  ASSERT_GT(need, 57);  // signature, IHDR, IDAT, IEND and more
  std::vector<char> buf(static_cast<std::size_t>(need) + 10, '\x55');
  std::string out = stdout_of([&] { EXPECT_EQ(rbfpng(buf.data(), need - 1), 0); });
  EXPECT_NE(out.find("Warning 125"), std::string::npos) << out;
  EXPECT_EQ(rbfpng(buf.data(), need + 10), need);
  EXPECT_EQ(buf[static_cast<std::size_t>(need)], '\x55');  // nothing written past the PNG
  finish();
  // The same writer made the file at velfin.
  EXPECT_EQ(std::string(buf.data(), static_cast<std::size_t>(need)), bytes_of_file("velkor.png"));
}

TEST_F(Rbfpng, RefusedOnFileDevicesAndOutsideAPlot) {
  char buf[16];
  open("POST");
  std::string out = stdout_of([&] { EXPECT_EQ(rbfpng(buf, sizeof buf), 0); });
  EXPECT_NE(out.find("Warning 40"), std::string::npos) << out;
  finish();
  out = stdout_of([&] { EXPECT_EQ(rbfpng(buf, sizeof buf), 0); });
  EXPECT_NE(out.find("Warning"), std::string::npos) << out;  // level 0
}

}  // namespace
}  // namespace vk::test

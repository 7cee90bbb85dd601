// script_test.cpp: CGM output, incfil and rbfpng called from scripts
// through the real velvsl program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

std::string velvsl(const std::string& script) {
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before velvsl reads it; each call overwrites main.vsl.
  std::ofstream("main.vsl") << "%VSL\n" << script;
  return output_of(quoted(VELKOR_BINARY_DIR "/vsl/velvsl") + " main.vsl");
}

class CgmScript : public PlotFileTest {};

TEST_F(CgmScript, WriteIncludeAndTakeThePng) {
  std::string out = velvsl("METAFL('CGM')\nVELINI()\nLINE(0, 0, 2969, 2099)\nVELFIN()\n");
  EXPECT_EQ(out.find(">>>>"), std::string::npos) << out;
  EXPECT_NE(out.find("Metafile: velkor.cgm"), std::string::npos) << out;
  // Needs the velkor.cgm left in the working folder by the first run. RBFPNG's first result N is
  // passed back as the second call's last argument.
  out = velvsl(
      "METAFL('PNG')\nVELINI()\nINCFIL('velkor.cgm')\nINT BUF[40000]\n"
      "N = RBFPNG(BUF, 0)\nM = RBFPNG(BUF, N)\nPRINTL 'sizes', N, M\nVELFIN()\n");
  EXPECT_EQ(out.find(">>>>"), std::string::npos) << out;
  EXPECT_NE(out.find("Warnings: 0 "), std::string::npos) << out;
  int n = 0, m = 0;
  const auto at = out.find("sizes");
  // Must stop the test here: npos added to c_str() below would point outside the string.
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "sizes %d %d", &n, &m), 2) << out;
  EXPECT_GT(n, 0);
  // Passing N instead of 0 must not change the returned count.
  EXPECT_EQ(m, n);
  EXPECT_NE(out.find("Vectors : 5 "), std::string::npos) << out;  // the line and the box's frame
}

}  // namespace
}  // namespace vk::test

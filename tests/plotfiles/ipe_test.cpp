// IPE files: the head and end, stroked and filled paths, LaTeX labels with
// every character that XML or LaTeX treats specially, pages, and the file
// read by ipetoipe, which runs LaTeX on every label.
#include <gtest/gtest.h>

#include <string>

#include "plotfiles_support.h"

namespace vk::test {
namespace {

using IpeFile = PlotFilesTest;

TEST_F(IpeFile, HeadLayoutPenAndEndAsTheFormatAsks) {
  open("IPE");
  line(100, 200, 300, 200);
  finish();
  const std::string text = slurp("velkor.ipe");
  // 72 / 254 points per plot unit: the A4 page is 842 x 595 points, the
  // pen 0.25 mm.
  EXPECT_EQ(text.substr(0, text.find("<page>")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE ipe SYSTEM \"ipe.dtd\">\n"
            "<ipe version=\"70010\" creator=\"Velkor 11.5\">\n"
            "<info created=\"D:20260304050607\" modified=\"D:20260304050607\"/>\n"
            "<preamble>\\usepackage{times,graphicx}</preamble>\n"
            "<ipestyle name=\"basic\">\n"
            "<layout paper=\"842 595\" frame=\"842 595\" origin=\"0 0\"/>\n"
            "</ipestyle>\n");
  // The line in points, y upwards: (100, 200) is 28.3 right, (2099 - 200)
  // x 72 / 254 = 538.3 up.
  EXPECT_NE(text.find("<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"0.709\">\n28.3 538.3 m\n85.0 538.3 l\n</path>\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - 15), "</page>\n</ipe>\n");
  EXPECT_EQ(reader_check("velkor.ipe"), "");
}

TEST_F(IpeFile, ALoneMoveWritesNoPathAndADrawToTheSamePointTwoPoints) {
  PlotContext* ctx = open("IPE");
  qqdline(ctx, 500, 500, kPenMove);
  qqdline(ctx, 600, 600, kPenMove);
  qqdline(ctx, 600, 600, kPenDraw);
  finish();
  const std::string text = slurp("velkor.ipe");
  EXPECT_EQ(text.find("141.7 "), std::string::npos) << "a path from the lone move";
  EXPECT_NE(text.find(">\n170.1 424.9 m\n170.1 424.9 l\n</path>"), std::string::npos) << text;
}

TEST_F(IpeFile, FillsColoursAndPages) {
  open("IPE");
  setrgb(1.0f, 0.5f, 0.0f);
  shdpat(16);  // solid: the device fills
  const int x[3] = {100, 200, 150}, y[3] = {100, 100, 50};
  areaf(x, y, 3);
  recfll(1000, 1000, 100, 50, 50);
  newpag();
  line(0, 0, 10, 10);
  finish();
  const std::string text = slurp("velkor.ipe");
  // Colour text: 1 for 255, 0 for 0, else three decimals (128 gives 0.502).
  EXPECT_NE(text.find("<path layer=\"alpha\" fill=\"1 0.502 0\" stroke=\"1 0.502 0\">\n28.3 566.6 m\n"
                      "56.7 566.6 l\n42.5 580.8 l\n28.3 566.6 l\n</path>\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<path layer=\"alpha\" fill=\""), std::string::npos);
  EXPECT_NE(text.find("</page>\n<page>\n"), std::string::npos);
  EXPECT_EQ(reader_check("velkor.ipe"), "");
}

TEST_F(IpeFile, LabelsEscapeXmlAndLatexAndWriteUtf8) {
  open("IPE");
  hwfont();
  messag("a&<>#_^%$~\\{}", 100, 300);
  chacod("ISO1");
  messag("\xE9", 100, 500);  // e acute, a code of the WinAnsi range
  angle(90);
  messag("R", 500, 1000);
  finish();
  const std::string text = slurp("velkor.ipe");
  for (const char* label : {">a</text>", ">\\&amp;</text>", ">\\textless</text>", ">\\textgreater</text>", ">\\#</text>",
                            ">\\_</text>", ">\\textasciicircum</text>", ">\\%</text>", ">\\$</text>",
                            ">\\textasciitilde</text>", ">\\textbackslash</text>", ">\\{</text>", ">\\}</text>",
                            ">\xC3\xA9</text>"})
    EXPECT_NE(text.find(label), std::string::npos) << label;
  // The label at 90 degrees takes two lines: the second holds the
  // alignment, the rotation and the character.
  EXPECT_NE(text.find("valign=\"baseline\" size=\"14.9\"\nhalign=\"right\" >\\rotatebox{90}{R}</text>\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(reader_check("velkor.ipe"), "");
}

TEST_F(IpeFile, OnlyTheTimesFacesAreFonts) {
  open("IPE");
  EXPECT_NE(stdout_of([] { psfont("Helvetica"); }).find("Warning 49"), std::string::npos);
  EXPECT_EQ(stdout_of([] { psfont("Times-Bold"); }), "");
  finish();
}

TEST_F(IpeFile, PenWidthOfLinwidAndPenwid) {
  open("IPE");
  linwid(10);  // the device draws it: 10 units are 2.835 points
  line(0, 0, 100, 0);
  penwid(0.5f);  // half the thinnest pen
  line(0, 10, 100, 10);
  hwmode("OFF", "LINE");
  linwid(10);  // the pen layer draws it with the thinnest pen
  line(0, 20, 100, 20);
  finish();
  const std::string text = slurp("velkor.ipe");
  EXPECT_NE(text.find("pen=\"2.835\">\n0.0 595.0 m"), std::string::npos) << text;
  EXPECT_NE(text.find("pen=\"0.354\">\n0.0 592.2 m"), std::string::npos) << text;
  EXPECT_NE(text.find("pen=\"0.709\">\n0.0 589.3 m"), std::string::npos) << text;
}

}  // namespace
}  // namespace vk::test

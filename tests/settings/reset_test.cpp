// reset: each keyword gives back exactly what velini sets. A plot that sets
// a value and resets it must come out byte for byte like a plot that never
// set it; values that no plot here shows are read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/context.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ResetPlot : public PlotFileTest {
 protected:
  // A plot touching what the settings change: plain and mixed text, a
  // number, a circle, an axis system with a title, a named y axis and a
  // curve with one point outside the scaling (a note on standard output).
  static void scene() {
    messag("Ab^1[2]$3_4!o", 100, 150);
    number(3.14159f, 3, 100, 250);
    circle(2500, 300, 100);
    titlin("Title", 1);
    name("Values", "Y");
    graf(0, 10, 0, 2, 0, 1, 0, 0.25f);
    title();
    const float xs[] = {0, 5, 12}, ys[] = {0, 0.5f, 0.9f};
    curve(xs, ys, 3);
    endgrf();
    mixalf();
    messag("Ab^1[2]$3_4", 100, 350);
  }
  struct Plot {
    std::string messages, file;
    bool operator==(const Plot&) const = default;
  };
  // The messages and the PostScript file of one plot in a new context;
  // before runs at level 0, after at level 1 ahead of the scene.
  Plot plot(const std::function<void()>& before, const std::function<void()>& after) {
    drop_context();
    std::filesystem::remove("velkor.psc");
    metafl("POST");
    Plot p;
    p.messages = stdout_of([&] {
      if (before) before();
      velini();
      errmod("PROT", "OFF");
      if (after) after();
      scene();
      velfin();
    });
    p.file = slurp("velkor.psc");
    return p;
  }
};

struct Case {
  const char* key;
  void (*set)();
};

TEST_F(ResetPlot, EveryKeywordGivesBackWhatVeliniSets) {
  const Plot plain = plot(nullptr, nullptr);
  ASSERT_NE(plain.file.find("%%EOF"), std::string::npos);
  const Case cases[] = {
      {"ANGL", [] { angle(30); }},
      {"AX3L", [] { ax3len(1200, 900, 700); }},
      {"AXCL", [] { axclrs(50, "ALL", "XY"); }},
      {"AXEN", [] { axends("NOFI", "XY"); }},
      {"AXSL", [] { axslen(1200, 900); }},
      {"AXSP", [] { axspos(500, 1700); }},
      {"BASA", [] { basalf("GREEK"); }},
      {"CHAA", [] { chaang(20); }},
      {"CHAS", [] { chaspc(0.5f); }},
      {"CHAW", [] { chawth(1.5f); }},
      {"CIRC", [] { circsp(60); }},
      {"DIGI", [] { digits(3, "XY"); }},
      {"INTA", [] { intax(); }},
      {"EUSH", [] { eushft("GERMAN", "!"); }},
      {"FIXS", [] { fixspc(1.2f); }},
      {"FRAM", [] { frame(6); }},
      {"FRME", [] { frmess(4); }},
      {"HEIG", [] { height(60); }},
      {"HNAM", [] { hname(60); }},
      {"HTIT", [] { htitle(70); }},
      {"LABD", [] { labdis(80, "XY"); }},
      {"LABE", [] { labels("EXP", "XY"); }},
      {"LABP", [] { labpos("CENT", "X"); }},
      {"LABT", [] { labtyp("VERT", "XY"); }},
      {"LFTT", [] { lfttit(); }},
      {"MIXA", [] { mixalf(); }},
      {"NAMD", [] { namdis(80, "Y"); }},
      {"NAME", [] { name("Time", "X"); }},
      {"NEWM", [] { newmix(); }},
      {"SETM", [] { setmix("#", "EXP"); }},
      {"NOCH", [] { nochek(); }},
      {"NOGR", [] { nograf(); }},
      {"NOLI", [] { noline("XY"); }},
      {"NUMF", [] { numfmt("EXP"); }},
      {"NUMO", [] { numode("COMM", "POIN", "PLUS", "NOEQ"); }},
      {"ORIG", [] { origin(50, 40); }},
      {"SCAL", [] { scale("LOG", "Y"); }},
      {"SETB", [] { setbas(0.3f); }},
      {"SETE", [] { setexp(0.5f); }},
      {"SETG", [] { setgrf("NONE", "LINE", "NONE", "TICK"); }},
      {"TICK", [] { ticks(5, "XY"); }},
      {"TICL", [] { ticlen(50, 30); }},
      {"TICP", [] { ticpos("CENT", "XY"); }},
      {"TITL", [] { titlin("Second", 3); }},
      {"VKYT", [] { vkytit(80); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(plot(nullptr, c.set) == plain) << "the setting shows nowhere in the plot";
    EXPECT_TRUE(plot(nullptr, [&] { c.set(), reset(c.key); }) == plain);
  }
}

// The PostScript information text is forgotten by reset "PSME" before it
// reaches a plot.
TEST_F(ResetPlot, InformationTextForgotten) {
  const std::string plain = plot(nullptr, nullptr).file;
  EXPECT_NE(plot([] { psmeta("%Job 7", "INFO"); }, nullptr).file.find("%Job 7\n"), std::string::npos);
  EXPECT_TRUE(plot([] { psmeta("%Job 7", "INFO"), reset("PSME"); }, nullptr).file == plain);
}

// The information text serves the next plot only.
TEST_F(ResetPlot, InformationTextServesOnePlot) {
  psmeta("%Job 7", "INFO");
  for (int n : {1, 2}) {
    std::filesystem::remove("velkor.psc");
    open("POST");
    finish();
    EXPECT_EQ(slurp("velkor.psc").find("%Job 7") != std::string::npos, n == 1) << "plot " << n;
  }
}

// Values that these plots do not show, read back after the reset.
TEST_F(ResetPlot, FieldsOfSettingsNotShownHere) {
  PlotContext* ctx = open("POST");
  const PlotContext before = *ctx;
  ax3len(1200, 900, 700);
  color("RED");
  barwth(0.3f);
  labjus("LEFT", "Y");
  mylab("one", 1, "X");
  rgtlab();
  rvynam();
  pieval(5, "DIST");
  pieval(5, "GAP");
  labdig(4, "BAR");
  labdig(4, "PIE");
  labdig(-2, "X");
  for (const char* key : {"AX3L", "COLO", "BARW", "LABJ", "MYLA", "RGTL", "RVYN"}) reset(key);
  reset("PIEV");
  reset("DIGI");
  EXPECT_EQ(ctx->axis_length[2], before.axis_length[2]);
  EXPECT_EQ(ctx->current_colour, before.current_colour);
  EXPECT_EQ(ctx->label_just[1], before.label_just[1]);
  EXPECT_EQ(ctx->user_label_count[0], 0);
  EXPECT_STREQ(ctx->user_labels[0][0], "");
  EXPECT_EQ(ctx->right_user_labels, before.right_user_labels);
  EXPECT_EQ(ctx->up_y_names, before.up_y_names);
  EXPECT_FLOAT_EQ(ctx->bar_width, before.bar_width);
  EXPECT_FLOAT_EQ(ctx->pie_distance[0], before.pie_distance[0]);
  EXPECT_FLOAT_EQ(ctx->pie_gap, before.pie_gap);
  EXPECT_EQ(ctx->bar_label_digits, before.bar_label_digits);
  EXPECT_EQ(ctx->pie_value_digits, before.pie_value_digits);
  EXPECT_EQ(ctx->pie_percent_digits, before.pie_percent_digits);
  EXPECT_EQ(ctx->auto_digits[0], before.auto_digits[0]);
  // "INTA" gives back the axes' decimals only; "AXSL" the x and y lengths.
  labdig(4, "BAR");
  digits(3, "X");
  reset("INTA");
  EXPECT_EQ(ctx->label_digits[0], before.label_digits[0]);
  EXPECT_EQ(ctx->bar_label_digits, 4);
  ax3len(1200, 900, 700);
  reset("AXSL");
  EXPECT_EQ(ctx->axis_length[0], before.axis_length[0]);
  EXPECT_EQ(ctx->axis_length[2], 700);
  color("BLUE");
  reset("SETC");
  EXPECT_EQ(ctx->current_colour, before.current_colour);
  finish();
}

}  // namespace
}  // namespace vk::test

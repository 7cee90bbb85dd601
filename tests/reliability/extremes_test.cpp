// extremes_test.cpp: extreme angles, endless input files, dash patterns on
// lines far longer than the page and non-finite settings: each returns, and
// draws what the ordinary case draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "core/context.h"
#include "core/kernel.h"
#include "support/plot_fixture.h"
#include "pen/pen.h"
#include "support/recording_device.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {
namespace {

std::string slurp_file(const std::string& name) {
  std::string out;
  if (FILE* f = std::fopen(name.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Ordinary angles keep the stepping rule exactly; huge ones end in range.
TEST(AngleNormaliser, OrdinaryAnglesKeepTheRuleAndHugeOnesReturn) {
  const float two_pi = 6.2831855f;
  struct Row {
    float in, want;
  } ordinary[] = {
      {-0.000005f, -0.000005f},         // within the tolerance: unchanged
      {6.28319f, 6.28319f},             // 2 pi and a little: unchanged
      {qqdeg2rd(360), qqdeg2rd(360)},   // 360 degrees stays 2 pi, not 0
      {-3.1415927f, -3.1415927f + two_pi},
      {7.0f, 7.0f - two_pi},
      {100.0f, [] {
         float a = 100.0f;
         while (a > 6.2831955f) a -= 6.2831855f;
         return a;
       }()},
  };
  for (const Row& r : ordinary) EXPECT_EQ(qqangnrm(r.in), r.want) << r.in;
  for (float huge : {1e30f, -1e30f, 3e7f, -3e7f, 1.7e38f}) {
    const float a = qqangnrm(huge);
    EXPECT_GE(a, -0.00001f) << huge;
    EXPECT_LE(a, 6.2831955f) << huge;
  }
}

class Extremes : public PlotFileTest {};

// Reads the angles of each "sec" call of a PostScript file.
std::vector<double> sector_angles(const std::string& text) {
  std::vector<double> out;
  const std::regex sec(R"((-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(\S+)\s+(\S+)\s+\d+\s+\d+\s+\d+\s+sec )");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), sec); it != std::sregex_iterator(); ++it) {
    out.push_back(std::stod((*it)[5]));
    out.push_back(std::stod((*it)[6]));
  }
  return out;
}

TEST_F(Extremes, HugeArcAnglesReturnAndSectorsReachWritersInRange) {
  open("VIRT");
  stdout_of([] { arcell(500, 500, 100, 100, 0.f, 1e30f, 0.f); });
  finish();

  open("POST");
  stdout_of([] {
    sector(500, 500, 0, 100, 0.f, 90.f, 5);      // an ordinary sector stays as it was
    sector(500, 500, 0, 100, 0.f, 1e12f, 5);     // more than one turn: one turn
    sector(500, 500, 0, 100, 1e12f, 2e12f, 5);   // far from zero: whole turns taken off
  });
  finish();
  std::string ps, ps_name;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".psc") ps_name = e.path().string();
  ps = slurp_file(ps_name);
  ASSERT_FALSE(ps.empty());
  std::string flat;
  for (char ch : ps) flat += ch == '\n' ? ' ' : ch;
  const std::vector<double> angles = sector_angles(flat);
  ASSERT_EQ(angles.size(), 6u) << flat;
  EXPECT_EQ(angles[0], 90.0);  // the page is turned: 0 + 90 and 90 + 90
  EXPECT_EQ(angles[1], 180.0);
  EXPECT_EQ(angles[3] - angles[2], 360.0);
  for (double a : angles) EXPECT_LE(std::fabs(a), 800.0);
  // Ghostscript runs the file to its end.
  std::filesystem::copy_file(ps_name, dir + "/page.ps");
  const CommandResult gs =
      run_command("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + quoted(dir + "/page.ps"), Stderr::merged);
  EXPECT_EQ(gs.status, 0) << gs.output;
  EXPECT_EQ(gs.output.find("Error"), std::string::npos) << gs.output;
}

// A device or a link to one is refused where a file is to be read.
TEST_F(Extremes, ColourTableFromADeviceIsRefused) {
  ASSERT_EQ(symlink("/dev/zero", "zero.vlt"), 0);
  open("VIRT");
  for (const char* name : {"/dev/zero", "zero.vlt", "."}) {
    const std::string out = stdout_of([&] { vltfil(name, "LOAD"); });
    EXPECT_NE(out.find(" <<<< Warning 36:"), std::string::npos) << name << ": " << out;
  }
  finish();
}

// A dashed line that starts far off the page is dashed where it crosses
// the page, in the phase the pattern has there.
TEST_F(Extremes, DashesOfALineFromFarAwayKeepTheirPhaseOnThePage) {
  PlotContext* ctx = open("VIRT");
  stdout_of([] { dashm(); });
  RecordingDevice::install(ctx);
  const double start = -2.0e9, y = 500;
  line(static_cast<int>(start), static_cast<int>(y), 2000, static_cast<int>(y));
  qqflush(ctx);
  // The pattern from the start point, walked in double precision.
  std::vector<std::pair<double, double>> dashes;  // [from, to] of drawn entries on the page
  {
    // Whole rounds of the pattern before the page change nothing.
    ASSERT_EQ(ctx->dash_count % 2, 0);
    double round = 0;
    for (int i = 1; i <= ctx->dash_count; ++i) round += ctx->dash_lengths[i];
    double at = -std::fmod(-start, round);
    int entry = 1, gap = 0;
    while (at < 2000) {
      const double next = at + ctx->dash_lengths[entry];
      if (gap == 0 && next > 0) dashes.emplace_back(std::max(at, 0.0), std::min(next, 2000.0));
      at = next;
      entry = entry >= ctx->dash_count ? 1 : entry + 1;
      gap = 1 - gap;
    }
  }
  const auto lines = RecordingDevice::polylines();
  std::vector<std::pair<double, double>> drawn;
  for (const auto& l : lines)
    if (l.size() >= 2 && l.back().first > 0) drawn.emplace_back(l.front().first, l.back().first);
  ASSERT_GT(drawn.size(), 10u);
  // Every drawn piece is one dash of the pattern, placed within a unit.
  for (const auto& d : drawn) {
    bool found = false;
    for (const auto& want : dashes)
      found = found || (std::fabs(d.first - want.first) <= 1.0 && std::fabs(d.second - want.second) <= 1.0);
    EXPECT_TRUE(found) << "piece " << d.first << " .. " << d.second;
  }
  finish();
}

TEST_F(Extremes, NonFiniteFloatSettingsAreRefused) {
  const float inf = INFINITY, nan = std::nanf("");
  struct Row {
    const char* what;
    void (*call)(float);
  } rows[] = {
      {"sclfac", [](float x) { sclfac(x); }}, {"hwscal", [](float x) { hwscal(x); }},
      {"linesp", [](float x) { linesp(x); }}, {"neglog", [](float x) { neglog(x); }},
      {"fixspc", [](float x) { fixspc(x); }}, {"gapcrv", [](float x) { gapcrv(x); }},
      {"texval", [](float x) { texval(x, "EXP"); }},
  };
  for (const Row& r : rows) {
    for (float x : {inf, -inf, nan}) {
      drop_context();
      const std::string out = stdout_of([&] { r.call(x); });
      EXPECT_NE(out.find(" <<<< Warning 2:"), std::string::npos) << r.what << "(" << x << ")";
    }
  }
  // The value in force stays: PDF line widths are not made 0.
  drop_context();
  stdout_of([] { sclfac(0.5f); });
  stdout_of([&] { sclfac(inf); });
  EXPECT_EQ(qqcurctx()->scale_factor, 0.5f);
}

}  // namespace
}  // namespace vk::test

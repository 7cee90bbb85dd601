// The value widgets and setters from scripts through the real velvsl: every
// routine is reachable headless, and on a virtual X display a scale moved
// with the mouse runs the script's callback.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/plot_fixture.h"
#include "support/run_command.h"
#include "script_session.h"

namespace vk::test {
namespace {

class ValuesScript : public TempFolderTest {};


TEST_F(ValuesScript, EveryRoutineIsReachable) {
  std::ofstream("form.vsl") << "%VSL\n"
                               "SWGSTP(0.5)\n"
                               "ID = WGINI('VERT')\n"
                               "IL = WGLTXT(ID, 'Name', 'abc', 40)\n"
                               "IS = WGSTXT(ID, 3, 5)\n"
                               "IC = WGSCL(ID, 'Level', 0., 10., 2.5, 1)\n"
                               "IP = WGPBAR(ID, 0., 100., 10.)\n"
                               "IFL = WGFIL(ID, 'Open', 'a.dat', '*.dat')\n"
                               "IB = WGBUT(ID, 'Check', 0)\n"
                               "IX = WGLIS(ID, 'a|b|c', 1)\n"
                               "IZ = WGBOX(ID, 'a|b|c', 1)\n"
                               "IT = WGTXT(ID, '')\n"
                               "IQ = WGPBUT(ID, 'Push')\n"
                               "SWGBUT(IB, 1)\n"
                               "SWGFOC(IT)\n"
                               "SWGLIS(IX, 3)\n"
                               "SWGBOX(IZ, 2)\n"
                               "SWGSCL(IC, 7.5)\n"
                               "SWGVAL(IP, 40.)\n"
                               "SWGINT(IT, 12)\n"
                               "SWGFLT(IL, 1.25, 2)\n"
                               "SWGTXT(IS, 'line')\n"
                               "SWGFIL(IFL, 'b.dat')\n"
                               "SWGATT(IQ, 'INAC', 'STAT')\n"
                               "SWGBGD(IB, 1., 0., 0.)\n"
                               "SWGFGD(IB, 0., 0., 1.)\n"
                               "SENDMB()\n"
                               "WGFIN()\n"
                               "K1 = GWGBUT(IB)\n"
                               "K2 = GWGLIS(IX)\n"
                               "K3 = GWGBOX(IZ)\n"
                               "K4 = GWGINT(IT)\n"
                               "PRINT 'values', K1, K2, K3, K4\n"
                               "X = GWGSCL(IC)\n"
                               "S = GWGTXT(IL)\n"
                               "F = GWGFIL(IFL)\n"
                               "PRINT X, S, F\n";
  // The check box, list, box and field values set, the scale's value, the
  // labelled text and the file name.
  expect_headless_output("form.vsl", "values",
                         "values\n"
                         "              1               3               2              12 \n"
                         "       7.500000 \n"
                         "     1.25\n"
                         "     b.dat\n");
}

TEST_F(ValuesScript, ScaleMovedOnAVirtualDisplayRunsTheScriptsCallback) {
  ASSERT_TRUE(installed("xvfb-run")) << "xvfb-run is missing (package xvfb)";
  ASSERT_TRUE(installed("xdotool")) << "xdotool is missing (package xdotool)";
  ASSERT_TRUE(installed("xprop")) << "xprop is missing (package x11-utils)";
  // A wide scale at the top (its right arrow is the bar's last square) and a
  // large OK button below it.
  std::ofstream("form.vsl") << "%VSL\n"
                               "SWGTIT('Velkor scale test')\n"
                               "SWGSIZ(400, 250)\n"
                               "ID = WGINI('FORM')\n"
                               "SWGWIN(0, 0, 300, 40)\n"
                               "IC = WGSCL(ID, '', 0., 10., 5., 1)\n"
                               "SWGWIN(0, 120, 400, 80)\n"
                               "IO = WGOK(ID)\n"
                               "SWGCBK(IC, 'moved')\n"
                               "SWGATT(ID, 'OFF', 'MAXI')\n"
                               "WGFIN()\n"
                               "X = GWGSCL(IC)\n"
                               "PRINT 'value', X\n";
  std::ofstream("moved.vsl") << "%VSL\nSUBROUTINE MOVED(ID)\nX = GWGSCL(ID)\nPRINTL 'moved', X\nEND\n";
  const CommandResult run = run_script_on_display("form.vsl", "Velkor scale test",
                                                  "xprop -id $W _MOTIF_WM_HINTS\n"
                                                  "xdotool mousemove --window $W 290 30 click 1\n"
                                                  "sleep 0.5\n"
                                                  "xdotool mousemove --window $W 200 180 click 1\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("moved"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("5.1"), std::string::npos) << run.output;
  // The window manager is asked for no maximize box: functions resize,
  // move, minimize and close; decorations border, resize handles, title,
  // menu and minimize box.
  EXPECT_NE(run.output.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x2e, 0x3e, 0x0, 0x0"), std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace vk::test

// Forms from scripts through the real velvsl: every routine of the toolkit
// is reachable (headless, where the form ends as soon as it is shown), and
// on a virtual X display a form is a real window: xdotool types into its
// field and clicks its button, and the script's callback runs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "script_session.h"
#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

// Each test writes a script to a file, runs it and compares what it prints, so the path from
// script call to widget and back is covered as a whole. The first test needs no input: its widgets
// start with known values, which the queries read back after WGFIN. The second drives the form
// with simulated typing and clicks and takes the printed lines as proof that they arrived.
class FormsScript : public TempFolderTest {};

// The script keeps the order the toolkit needs: settings before the widgets they shape, queries on
// values after WGFIN. SWGWTH(24) makes the label 24 * 7 = 168 wide. The text '1.5d2' reads as 1
// through GWGINT but as 150 through GWGFLT, which takes the d as an exponent. ITMCAT and ITMNCAT
// join with the separator, so CL ends as x|y|z.
TEST_F(FormsScript, EveryRoutineIsReachable) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the script runs. The callbacks name a routine that doesn't exist; nothing calls them,
  // because the form ends without any input.
  std::ofstream("form.vsl") << "%VSL\n"
                               "SWGTIT('Reach')\n"
                               "SWGHLP('one|two')\n"
                               "SWGPOP('NOQU')\n"
                               "SWGWTH(24)\n"
                               "SWGSPC(2., 0.5)\n"
                               "SWGMRG(2, 'LEFT')\n"
                               "SWGJUS('CENT', 'LABE')\n"
                               "SWGIOP(6, 'LIST')\n"
                               "SWGCLR(0.9, 0.9, 1.0, 'BACK')\n"
                               "SWGCLR(0., 0., 0., 'RESE')\n"
                               "SWGSTP(0.5)\n"
                               "SWGDRW(0.5)\n"
                               "SWGMIX('|', 'SEP')\n"
                               "SWGTYP('VERT', 'BOX')\n"
                               "SWGOPT('RETU', 'CALL')\n"
                               "SWGFNT('STANDARD', 0)\n"
                               "ID = WGINI('VERT')\n"
                               "IB = WGBAS(ID, 'HORI')\n"
                               "IL = WGLAB(IB, 'Label')\n"
                               "IC = WGBUT(IB, 'Check', 1)\n"
                               "IP = WGPBUT(ID, 'Push')\n"
                               "IS = WGSEP(ID)\n"
                               "IM = WGPOP(ID, 'Menu')\n"
                               "IE = WGAPP(IM, 'Entry')\n"
                               "IX = WGLIS(ID, 'a|b|c', 2)\n"
                               "IY = WGDLIS(ID, 'a|b|c', 3)\n"
                               "IZ = WGBOX(ID, 'a|b|c', 1)\n"
                               "IT = WGTXT(ID, '1.5d2')\n"
                               "ID2 = WGDRAW(ID)\n"
                               "IK = WGCMD(ID, 'Run', 'true')\n"
                               "IO = WGOK(ID)\n"
                               "IQ = WGQUIT(ID)\n"
                               "SWGCBK(IP, 'NOSUCH')\n"
                               "SWGCB3(ID2, 'NOSUCH')\n"
                               "SWGCB2(ID, 'NOSUCH')\n"
                               "SWGPOS(0, 0)\n"
                               "SWGSIZ(100, 100)\n"
                               "SWGWIN(0, 0, 100, 100)\n"
                               "REAWGT()\n"
                               "DOEVNT()\n"
                               "K1 = GWGATT(IC, 'STAT')\n"
                               "K2 = GWGXID(ID2)\n"
                               "WGFIN()\n"
                               "K3 = GWGBUT(IC)\n"
                               "K4 = GWGLIS(IX)\n"
                               "K5 = GWGLIS(IY)\n"
                               "K6 = GWGBOX(IZ)\n"
                               "K7 = GWGINT(IT)\n"
                               "X = GWGFLT(IT)\n"
                               "S = GWGTXT(IT)\n"
                               "NW = 0\n"
                               "NH = 0\n"
                               "GWGSIZ(IL, NW, NH)\n"
                               "N = ITMCNT('x|y|z')\n"
                               "T = ITMSTR('x|y|z', 2)\n"
                               "G = GWGGUI()\n"
                               "CHAR CL[40]\n"
                               "CL = 'x'\n"
                               "ITMCAT(CL, 'y')\n"
                               "ITMNCAT(CL, 40, 'z')\n"
                               "PRINT 'values', K1, K2 > 0, K3, K4, K5, K6, K7, X, S, NW, NH, N, T, G, CL\n";
  // The state of the check box, a window, the values the widgets started
  // with (the form ends at once without a display), the label's size, the
  // list strings and the interface code.
  expect_headless_output("form.vsl", "values",
                         "values\n"
                         "              0               1               1               2 \n"
                         "              3               1               1      150.000000 \n"
                         "     1.5d2\n"
                         "            168              16               3 \n"
                         "     y\n"
                         "              3 \n"
                         "     x|y|z\n");
}

TEST_F(FormsScript, FormOnAVirtualDisplayRunsTheScriptsCallback) {
  // A missing tool fails the test instead of skipping it, so a machine without a virtual display
  // cannot pass unnoticed.
  ASSERT_TRUE(installed("xvfb-run")) << "xvfb-run is missing (package xvfb)";
  ASSERT_TRUE(installed("xdotool")) << "xdotool is missing";
  // The field first (it takes the focus), a large button and a large OK
  // button, so that clicks land whatever the fonts' sizes.
  std::ofstream("form.vsl") << "%VSL\n"
                               "SWGTIT('Velkor form test')\n"
                               "SWGSIZ(400, 300)\n"
                               "ID = WGINI('FORM')\n"
                               "SWGWIN(0, 0, 400, 30)\n"
                               "IT = WGTXT(ID, '')\n"
                               "SWGWIN(0, 40, 400, 100)\n"
                               "IP = WGPBUT(ID, 'Press')\n"
                               "SWGWIN(0, 150, 400, 60)\n"
                               "IO = WGOK(ID)\n"
                               "SWGCBK(IP, 'pressed')\n"
                               "WGFIN()\n"
                               "S = GWGTXT(IT)\n"
                               "PRINT 'typed', S\n";
  // The file carries the name given to SWGCBK and must exist before the form runs. The subroutine
  // receives the identifier of the widget that called it.
  std::ofstream("pressed.vsl") << "%VSL\nSUBROUTINE PRESSED(ID)\nPRINTL 'pressed', ID\nEND\n";
  // The title must match the one set by SWGTIT. The clicks count from the window's top, where the
  // menu bar pushes the widgets down: with a bar of 20 pixels the button spans 60 to 160 and OK
  // 170 to 230, so 110 and 220 hit them. The click on OK has to come last, since it ends the form
  // and lets WGFIN return.
  const CommandResult run = run_script_on_display("form.vsl", "Velkor form test",
                                                  "xdotool type --delay 20 42\n"
                                                  "xdotool mousemove --window $W 200 110 click 1\n"
                                                  "xdotool mousemove --window $W 200 220 click 1\n");
  EXPECT_EQ(run.status, 0) << run.output;
  // The form is widget 1, the field 2 and the button 3, so this shows both that the callback ran
  // and that it got the right identifier.
  EXPECT_NE(run.output.find("pressed 3"), std::string::npos) << run.output;
  // The text is read after WGFIN, so it must outlive the form's window. PRINT puts strings on a
  // line of their own behind five blanks.
  EXPECT_NE(run.output.find("typed\n     42"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vk::test

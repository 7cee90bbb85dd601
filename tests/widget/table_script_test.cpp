// Table widgets from scripts through the real velvsl: every table routine
// is reachable and its values come back (headless, where the form ends as
// soon as it is shown); on a virtual X display xdotool clicks a read-only
// cell, whose callback gets its row and column, and types into an editable
// cell, whose value the script reads back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "script_session.h"
#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

class TableScript : public TempFolderTest {};

TEST_F(TableScript, EveryTableRoutineIsReachable) {
  std::ofstream("table.vsl") << "%VSL\n"
                                "SWGOPT('BOTH', 'HEAD')\n"
                                "ID = WGINI('VERT')\n"
                                "FLOAT XW[3]\n"
                                "XW[0] = -20.\n"
                                "XW[1] = -40.\n"
                                "XW[2] = -40.\n"
                                "SWGRAY(XW, 3, 'TABL')\n"
                                "IT = WGTBL(ID, 3, 2)\n"
                                "SWGCB2(IT, 'NOSUCH')\n"
                                "SWGTBS(IT, 'x', 0, 1, 'VALU')\n"
                                "SWGTBS(IT, 'RIGH', -1, -1, 'ALIG')\n"
                                "SWGTBI(IT, 42, 1, 1, 'VALU')\n"
                                "SWGTBI(IT, 255, 1, 1, 'BACK')\n"
                                "SWGTBF(IT, 15., 1, 1, 2, 'VALU')\n"
                                "FLOAT XR[2]\n"
                                "XR[0] = 2.5\n"
                                "XR[1] = 3.5\n"
                                "SWGTBL(IT, XR, 2, 1, 2, 'ROW')\n"
                                "SWGTBS(IT, '7e1', 3, 1, 'VALU')\n"
                                "WGFIN()\n"
                                "I = GWGTBI(IT, 1, 1)\n"
                                "X = GWGTBF(IT, 1, 2)\n"
                                "S = GWGTBS(IT, 3, 1)\n"
                                "FLOAT XC[3]\n"
                                "GWGTBL(IT, XC, 3, 1, 'COLU')\n"
                                "PRINT 'values', I, X, S, XC[0], XC[1], XC[2]\n";
  expect_headless_output("table.vsl", "values",
                         "values\n"
                         "             42       15.000000 \n"
                         "     7e1\n"
                         "      42.000000        2.500000       70.000000 \n");
}

TEST_F(TableScript, AWrongCountIsRefusedBeforeTheArrayIsRead) {
  // Three values asked of a two-element array: the interpreter refuses the
  // call, so the library never reads past the array.
  std::ofstream("table.vsl") << "%VSL\n"
                                "ID = WGINI('VERT')\n"
                                "IT = WGTBL(ID, 1, 3)\n"
                                "FLOAT XR[2]\n"
                                "XR[0] = 1.\n"
                                "XR[1] = 2.\n"
                                "SWGTBL(IT, XR, 3, 1, 1, 'ROW')\n"
                                "WGFIN()\n"
                                "S = GWGTBS(IT, 1, 1)\n"
                                "PRINT 'first', S\n";
  const CommandResult run = run_script_headless("table.vsl");
  EXPECT_NE(run.output.find("Array too small in SWGTBL"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("first\n     \n"), std::string::npos) << run.output;
}

TEST_F(TableScript, CellsOnAVirtualDisplayRunTheScriptsCallback) {
  ASSERT_TRUE(installed("xvfb-run"));
  ASSERT_TRUE(installed("xdotool"));
  // A fixed form: a read-only table of 2 x 2 cells 200 pixels wide at the
  // top, an editable one-cell table below it and a large OK button; every
  // click lands inside its row whatever the font's height. The window's
  // menu bar lies above its client area (20 rows).
  std::ofstream("form.vsl") << "%VSL\n"
                               "SWGTIT('Velkor table test')\n"
                               "SWGSIZ(420, 320)\n"
                               "ID = WGINI('FORM')\n"
                               "SWGWIN(10, 10, 402, 100)\n"
                               "IA = WGTBL(ID, 2, 2)\n"
                               "SWGTBS(IA, 'r', -1, -1, 'VALU')\n"
                               "SWGOPT('ON', 'EDIT')\n"
                               "SWGWIN(10, 130, 402, 40)\n"
                               "IB = WGTBL(ID, 1, 1)\n"
                               "SWGWIN(10, 200, 400, 80)\n"
                               "IO = WGOK(ID)\n"
                               "SWGCB2(IA, 'cellcb')\n"
                               "WGFIN()\n"
                               "S = GWGTBS(IB, 1, 1)\n"
                               "PRINT 'typed', S\n";
  std::ofstream("cellcb.vsl") << "%VSL\nSUBROUTINE CELLCB(ID, IR, IC)\nPRINTL 'cell', ID, IR, IC\nEND\n";
  const CommandResult run = run_script_on_display("form.vsl", "Velkor table test",
                                                  "xdotool mousemove --window $W 310 35 click 1\n"
                                                  "xdotool mousemove --window $W 100 155 click 1\n"
                                                  "xdotool type --delay 20 42\n"
                                                  "xdotool mousemove --window $W 200 260 click 1\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("cell 2 1 2"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("typed\n     42"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vk::test

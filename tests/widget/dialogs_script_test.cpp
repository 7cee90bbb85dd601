// The dialogs from scripts through the real velvsl: without a display
// nobody answers and every dialog ends as cancelled at once; on a virtual
// X display xdotool answers one dialog of each kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/plot_fixture.h"
#include "support/run_command.h"
#include "script_session.h"

namespace vk::test {
namespace {

class DialogsScript : public TempFolderTest {};


// One dialog of each kind, each with a caption of its own; the answers
// printed at the end.
const char* const kScript =
    "%VSL\n"
    "SWGTIT('Velkor box one')\n"
    "MSGBOX('first|second')\n"
    "SWGTIT('Velkor box two')\n"
    "DWGMSG('message')\n"
    "SWGTIT('Velkor box three')\n"
    "B = DWGBUT('Yes or no?', 0)\n"
    "SWGTIT('Velkor box four')\n"
    "K = DWGLIS('Pick', 'red|green|blue', 1)\n"
    "E1 = DWGERR()\n"
    "SWGTIT('Velkor box five')\n"
    "S = DWGTXT('Name', 'preset')\n"
    "E2 = DWGERR()\n"
    "F = DWGFIL('Velkor box six', 'start.txt', '*.txt')\n"
    "E3 = DWGERR()\n"
    "PRINT 'answers', B, K, E1, E2, E3\n"
    "PRINT 'text', S\n"
    "PRINT 'file', F\n";

TEST_F(DialogsScript, WithoutADisplayEveryDialogIsCancelled) {
  std::ofstream("dialogs.vsl") << kScript;
  expect_headless_output("dialogs.vsl", "answers",
                         "answers\n"
                         "              0               1               1               1 \n"
                         "              1 \n"
                         "     text\n"
                         "     preset\n"
                         "     file\n"
                         "     start.txt\n");
}

TEST_F(DialogsScript, OnAVirtualDisplayXdotoolAnswersEachKind) {
  ASSERT_TRUE(installed("xvfb-run")) << "xvfb-run is missing (package xvfb)";
  ASSERT_TRUE(installed("xdotool")) << "xdotool is missing (package xdotool)";
  std::ofstream("dialogs.vsl") << kScript;
  std::ofstream("chosen.txt") << "x";
  // Each step waits for its dialog's window, gives it the keys and waits
  // for it to go.
  const std::string session =
      "timeout 90 env -u VELKOR_HEADLESS " + quoted(kVelvsl) + " dialogs.vsl > out.txt 2>&1 &\n"
      "answer() {\n"
      "  W=$(timeout 30 xdotool search --sync --onlyvisible --name \"$1\" | head -1)\n"
      "  [ -n \"$W\" ] || { echo \"no window $1\"; cat out.txt; exit 1; }\n"
      "  xdotool windowfocus --sync $W\n"
      "  shift\n"
      "  for k in \"$@\"; do\n"
      "    case $k in type:*) xdotool type --delay 30 \"${k#type:}\" ;; *) xdotool key $k ;; esac\n"
      "  done\n"
      "  n=0; while xdotool getwindowname $W >/dev/null 2>&1 && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done\n"
      "}\n"
      "answer 'Velkor box one' Return\n"
      "answer 'Velkor box two' Return\n"
      "answer 'Velkor box three' Tab Return\n"
      "answer 'Velkor box four' Down Down Return\n"
      "answer 'Velkor box five' End type:ed Return\n"
      "answer 'Velkor box six' End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace type:chosen.txt Return\n"
      "wait\n"
      "cat out.txt\n";
  std::ofstream("session.sh") << session;
  const CommandResult run = run_command("xvfb-run -a -s '-screen 0 1024x768x24' sh session.sh", Stderr::merged);
  EXPECT_EQ(run.status, 0) << run.output;
  const std::size_t at = run.output.find("answers");
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string chosen = (std::filesystem::current_path() / "chosen.txt").string();
  EXPECT_EQ(run.output.substr(at),
            "answers\n"
            "              1               3               0               0 \n"
            "              0 \n"
            "     text\n"
            "     preseted\n"
            "     file\n"
            "     " + chosen + "\n");
}

}  // namespace
}  // namespace vk::test

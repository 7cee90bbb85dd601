// script_session.h: forms run by the real velvsl, headless or as real
// windows on a virtual X display driven by xdotool.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/run_command.h"

namespace vk::test {

inline const std::string kVelvsl = VELKOR_BINARY_DIR "/vsl/velvsl";

// Runs a script of the current folder headless; its output and status.
inline CommandResult run_script_headless(const std::string& script) {
  return run_command("VELKOR_HEADLESS=1 " + quoted(kVelvsl) + " " + quoted(script), Stderr::merged);
}

// Runs a script of the current folder headless and checks that it ends
// cleanly and that what it prints from the word `from` on is `expected`.
inline void expect_headless_output(const std::string& script, const std::string& from, const std::string& expected) {
  const CommandResult run = run_script_headless(script);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(">>>>"), std::string::npos) << run.output;
  const std::size_t at = run.output.find(from);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(at), expected);
}

// Runs a script of the current folder on a new virtual X display, waits
// for the window titled `title`, focuses it and runs the xdotool lines of
// `actions` (the window is $W), then waits for the script to end; the
// result holds the script's output.
inline CommandResult run_script_on_display(const std::string& script, const std::string& title,
                                           const std::string& actions) {
  const std::string session =
      "timeout 60 env -u VELKOR_HEADLESS " + quoted(kVelvsl) + " " + quoted(script) + " > out.txt 2>&1 &\n"
      "W=$(timeout 30 xdotool search --sync --name " + quoted(title) + " | head -1)\n"
      "[ -n \"$W\" ] || { echo no window; exit 1; }\n"
      "xdotool windowfocus --sync $W\n" + actions +
      "wait\n"
      "cat out.txt\n";
  std::ofstream("session.sh") << session;
  return run_command("xvfb-run -a -s '-screen 0 1024x768x24' sh session.sh", Stderr::merged);
}

}  // namespace vk::test

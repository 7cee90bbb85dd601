// run_command_test.cpp: the tests' way to run outside programs hands every
// file name to the program as it stands, and reports output and status
// truthfully.
#include <gtest/gtest.h>

#include <string>

#include "support/run_command.h"

namespace vk::test {
namespace {

TEST(RunCommand, QuotedNamesReachTheProgramUnchanged) {
  for (const std::string name : {"plain.png", "two words.pdf", "it's.svg", "''", "\"q\".ps", "$HOME `id` $(id)",
                                 "back\\slash", "a;b|c&d>e<f", "line\nbreak", "-n", "*.png", "", " lead"}) {
    EXPECT_EQ(run_command("printf '%s' " + quoted(name)).output, name) << name;
  }
}

TEST(RunCommand, OutputStatusAndErrors) {
  const std::string both = "echo out; echo err >&2; exit 3";
  const CommandResult kept = run_command(both);  // "err" goes to the test's log
  EXPECT_EQ(kept.output, "out\n");
  EXPECT_EQ(kept.status, 3);
  EXPECT_EQ(kept.text(), "out\n\n<exit status 3>");
  // Merged takes the errors of every part of a compound line, not only of
  // its last command.
  EXPECT_EQ(run_command("echo first >&2 && " + both, Stderr::merged).output, "first\nout\nerr\n");
  EXPECT_EQ(output_of("echo fine"), "fine\n");
  // A command ended by a signal has no exit status.
  EXPECT_EQ(run_command("kill -9 $$").status, -1);
}

}  // namespace
}  // namespace vk::test

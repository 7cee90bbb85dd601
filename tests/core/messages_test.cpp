// Warning lines, notes, the message switches and the error file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "core/checks.h"
#include "core/strutil.h"
#include "core/messages.h"
#include "support/plot_fixture.h"

namespace vk {
namespace {

using test::TempFolderTest;
using test::stdout_of;

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison of its text.
std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The tests open and look up files by relative names such as velkor.err, so they count on the
// folder the base class provides and on no such file being there yet.
class Messages : public TempFolderTest {
 protected:
  // Callers catch the output of this call, so that anything printed while the context is fetched
  // stays out of the lines they compare.
  PlotContext* ctx() { return qqctxany("curve"); }
};

// A code alone takes its text from the table, which ends at 58; 59 and 0 have none and leave a
// blank in its place. A string parameter stands directly in the brackets, a number after a blank.
// The code -1 marks a note, which drops the "Warning n:" part.
TEST_F(Messages, EveryLineForm) {
  PlotContext* c = nullptr;
  stdout_of([&] { c = ctx(); });
  // The lines take the routine's name from this field at the time of the warning.
  qqstrcpy(c->routine_name, "curve", 8);
  // The calls are kept as functions so that each one runs inside stdout_of and its output is
  // compared alone.
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* line;
  } cases[] = {
      {"table text", [&] { qqwarnc(c, 1); }, " <<<< Warning 1: Negative parameter in curve!\n"},
      {"string", [&] { qqwarns(c, 2, "XYZ"); }, " <<<< Warning 2: Incorrect parameter in curve!   (XYZ)\n"},
      {"integer", [&] { qqwarni(c, 3, 0); }, " <<<< Warning 3: Incorrect level in curve!   ( 0)\n"},
      {"negative integer", [&] { qqwarni(c, 2, -7); }, " <<<< Warning 2: Incorrect parameter in curve!   ( -7)\n"},
      {"code without text", [&] { qqwarnc(c, 59); }, " <<<< Warning 59:   in curve!\n"},
      {"code zero", [&] { qqwarnc(c, 0); }, " <<<< Warning 0:   in curve!\n"},
      {"own text", [&] { qqwarn(c, 101, "Bad file"); }, " <<<< Warning 101: Bad file in curve!\n"},
      {"custom text", [&] { qqsetmsg(c, "Set before"); qqwarnc(c, 150); },
       " <<<< Warning 150: Set before in curve!\n"},
      {"note", [&] { qqwarn(c, -1, "Point outside"); }, " <<<< Point outside in curve!\n"},
      {"last table text", [&] { qqwarnc(c, 58); }, " <<<< Warning 58: Array is out of screen in curve!\n"},
  };
  for (auto& cs : cases) EXPECT_EQ(stdout_of(cs.call), cs.line) << cs.name;
}

// The two switches differ: unit 0 drops warnings and notes alike, while warnings_on = 0 drops the
// coded warnings and lets notes through.
TEST_F(Messages, CountingAndSwitches) {
  PlotContext* c = nullptr;
  stdout_of([&] { c = ctx(); });
  // Fetching the context may already have counted a warning, so the count starts from 0 here.
  c->warning_count = 0;
  // Notes are not counted; every coded warning is, printed or not.
  stdout_of([&] { qqwarn(c, -1, "n"); });
  EXPECT_EQ(c->warning_count, 0);
  c->message_unit = 0;
  EXPECT_EQ(stdout_of([&] { qqwarnc(c, 2); qqwarn(c, -1, "n"); }), "");
  // The one counted is the warning that unit 0 kept from printing; the note beside it adds
  // nothing.
  EXPECT_EQ(c->warning_count, 1);
  c->message_unit = 6;
  c->warnings_on = 0;
  EXPECT_EQ(stdout_of([&] { qqwarnc(c, 2); }), "");
  EXPECT_EQ(stdout_of([&] { qqwarn(c, -1, "kept"); }), " <<<< kept in curve!\n");
  EXPECT_EQ(c->warning_count, 2);
}

// A line holds at most 131 characters and its line end, 132 in all. With 200 characters of
// parameter the cut falls inside the parameter, so the closing bracket is lost but the start of
// the line stays whole.
TEST_F(Messages, LongLinesAreCutButEndTheLine) {
  PlotContext* c = nullptr;
  stdout_of([&] { c = ctx(); });
  std::string param(200, 'p');
  std::string out = stdout_of([&] { qqwarns(c, 2, param.c_str()); });
  ASSERT_EQ(out.size(), 132u);
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(out.rfind(" <<<< Warning 2: Incorrect parameter in curve!   (ppp", 0), 0u);
}

TEST_F(Messages, ErrmodKeywords) {
  PlotContext* c = nullptr;
  stdout_of([&] { c = ctx(); });
  // At level 0 errmod would add its own level warning to the expected lines.
  c->level = 1;
  errmod("PROT", "FILE");
  EXPECT_EQ(c->protocol_mode, 2);
  // FILE goes with PROT but not with ALL, and the refused call leaves the protocol mode at the 2
  // set before.
  std::string out = stdout_of([] { errmod("ALL", "FILE"); });
  EXPECT_EQ(out, " <<<< Warning 2: Incorrect parameter in errmod!   (FILE)\n");
  EXPECT_EQ(c->protocol_mode, 2);
  // ALL with OFF clears three settings at once: the warnings, the check notes and the protocol
  // mode.
  errmod("all", "off");
  EXPECT_EQ(c->warnings_on, 0);
  EXPECT_EQ(c->check_notes, 0);
  EXPECT_EQ(c->protocol_mode, 0);
  // Both keywords are checked, whatever the first one is.
  errmod("ALL", "ON");
  // Warnings were switched on again just before, as otherwise neither line would print. Two wrong
  // keywords give two warnings, in the order of the arguments.
  out = stdout_of([] { errmod("NONE", "MAYBE"); });
  EXPECT_EQ(out,
            " <<<< Warning 2: Incorrect parameter in errmod!   (NONE)\n"
            " <<<< Warning 2: Incorrect parameter in errmod!   (MAYBE)\n");
  c->level = 0;
}

TEST_F(Messages, ErrorFileOnlyWhenAMessageComes) {
  errdev("FILE");
  PlotContext* c = qqcurctx();
  // errdev only chooses the file; nothing is created until the first message.
  EXPECT_NE(access("velkor.err", F_OK), 0);
  qqstrcpy(c->routine_name, "curve", 8);
  EXPECT_EQ(stdout_of([&] { qqwarnc(c, 1); }), "");
  EXPECT_EQ(access("velkor.err", F_OK), 0);
  qqwarnc(c, 2);
  // The file is closed before it is read, so that both lines are in it.
  qqclserr(c);
  EXPECT_EQ(slurp("velkor.err"),
            " <<<< Warning 1: Negative parameter in curve!\n"
            " <<<< Warning 2: Incorrect parameter in curve!\n");
  // A new opening goes through the version rule: the first file stays, the
  // next messages go to a new version of the name.
  qqwarnc(c, 3);
  // The name is settled when the file is opened, which the warning above does, so it can be read
  // only after that warning.
  std::string second = c->error_file_name;
  qqclserr(c);
  EXPECT_NE(second, "velkor.err");
  EXPECT_EQ(slurp(second), " <<<< Warning 3: Incorrect level in curve!\n");
  EXPECT_EQ(slurp("velkor.err"),
            " <<<< Warning 1: Negative parameter in curve!\n"
            " <<<< Warning 2: Incorrect parameter in curve!\n");
}

TEST_F(Messages, AppendModeAndOwnName) {
  errdev("APPE");
  errfil("mine.log");
  PlotContext* c = qqcurctx();
  qqstrcpy(c->routine_name, "x", 8);
  qqwarnc(c, 1);
  qqclserr(c);
  qqwarnc(c, 2);
  qqclserr(c);
  EXPECT_EQ(slurp("mine.log"), " <<<< Warning 1: Negative parameter in x!\n <<<< Warning 2: Incorrect parameter in x!\n");
  EXPECT_NE(access("velkor.err", F_OK), 0);
}

// Choosing WIND is enough to send messages to the error file, with no call of errdev.
TEST_F(Messages, WindowsApplicationWritesTheFile) {
  winapp("WIND");
  PlotContext* c = qqcurctx();
  EXPECT_EQ(stdout_of([&] { qqwarnc(c, 1); }), "");
  qqclserr(c);
  EXPECT_EQ(access("velkor.err", F_OK), 0);
}

TEST_F(Messages, UnitTakesADescriptor) {
  // The pipe's ends are moved above the descriptors unit() reads as unit
  // numbers (6 is standard output), whatever the test inherited; the read
  // end does not block, so a line that went elsewhere fails the check.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  for (int& fd : fds) {
    // This gives the lowest free descriptor from 64 up. The old one is then closed, and the
    // reference puts the new number into the array.
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 64);
    ASSERT_GE(high, 64);
    close(fd);
    fd = high;
  }
  ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
  PlotContext* c = nullptr;
  stdout_of([&] { c = ctx(); });
  c->level = 1;
  unit(fds[1]);
  EXPECT_EQ(getuni(), fds[1]);
  qqwarnc(c, 1);
  char buf[256] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  // The name is getuni, not curve, because getuni was the last routine called and left its name in
  // the context. A failed read gives an empty string and so a failed check, not a negative length.
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), " <<<< Warning 1: Negative parameter in getuni!\n");
  unit(0);
  EXPECT_EQ(stdout_of([&] { qqwarnc(c, 1); }), "");
  // A descriptor that is not open is refused.
  unit(6);
  // The unit was set back to 6 first, since unit 0 would have swallowed this warning. The test
  // relies on 987 not being open in its process.
  std::string out = stdout_of([] { unit(987); });
  EXPECT_EQ(out, " <<<< Warning 2: Incorrect parameter in unit!   ( 987)\n");
  // The context is back on unit 6 by now, so it no longer writes to the pipe when its ends are
  // closed.
  close(fds[0]);
  close(fds[1]);
  c->level = 0;
}

}  // namespace
}  // namespace vk

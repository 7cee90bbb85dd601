// slots_test.cpp: thread mode: slots, per-thread contexts and the limits. Each case runs in
// a child process, since thread mode is switched on once per process.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/context.h"
#include "core/messages.h"
#include "velorc.h"

namespace vk {
namespace {

// Both threads set their own device 200 times while the other does the same. A context shared
// between them would sooner or later show the other thread's device number and lose a hit.
void TwoThreadsPlotIntoTheirOwnContextsBody() {
    thrini(2);
    std::atomic<int> ok{0};
    auto work = [&](const char* dev, int number) {
      for (int i = 0; i < 200; ++i) {
        metafl(dev);
        PlotContext* c = qqcurctx();
        if (c && c->device_number == number) ++ok;
      }
      delglb();
    };
    std::thread a(work, "PNG", 604), b(work, "SVG", 801);
    a.join();
    b.join();
    qqthrfin();
    // Two threads with 200 hits each make 400; a single null or foreign context gives exit code 3.
    std::exit(ok == 400 ? 0 : 3);
}

void ThirdThreadEndsTheProgramBody() {
    thrini(2);
    metafl("PNG");  // main thread: slot 0
    std::thread([] { metafl("SVG"); }).join();  // slot 1, kept after the thread ends
    // Slots 0 and 1 are both taken here, so this call has to end the process with code 1. The
    // exit(0) below is reached only if a third thread was let in, and then the test fails.
    std::thread([] { metafl("PDF"); }).join();
    std::exit(0);
}

void FreedSlotIsTakenByTheNextThreadBody() {
    thrini(2);
    metafl("PNG");
    // Without delglb the slot would stay taken, as in the case above, and the PDF thread would
    // find none.
    std::thread([] { metafl("SVG"); delglb(); }).join();
    std::thread([] { metafl("PDF"); }).join();
    std::int32_t i = 1;
    PlotContext* c = qqctxmgr(kCtxSlot, &i);
    // With two slots the valid indices are 0 and 1, so 2 must give null and leave 1 in the
    // variable.
    std::int32_t bad = 2;
    bool out_of_range = qqctxmgr(kCtxSlot, &bad) == nullptr && bad == 1;
    std::exit(c && c->device_number == 511 && out_of_range ? 0 : 3);
}

void ThriniRefusalsBody() {
    testing::internal::CaptureStdout();
    thrini(0);
    thrini(-3);
    // Expects "not called before", which also proves that the two refused calls left thread mode
    // off.
    qqthrfin();
    // Accepted silently; only the repeat below adds a message.
    thrini(1);
    thrini(1);
    std::string out = testing::internal::GetCapturedStdout();
    std::exit(out == ">>>> Invalid parameter in thrini!\n"
                     ">>>> Invalid parameter in thrini!\n"
                     ">>>> thrini is not called before!\n"
                     ">>>> thrini is already called before!\n"
                  ? 0
                  : 3);
}

void ThriniAfterAnotherRoutineBody() {
    metafl("PNG");
    testing::internal::CaptureStdout();
    thrini(4);
    std::string out = testing::internal::GetCapturedStdout();
    // Thread mode stays off; the existing context stays in use.
    std::exit(out == ">>>> A VELKOR routine is called before thrini!\n" && qqcurctx()->device_number == 604 ? 0 : 3);
}

// Reaching exit(0) is the whole check: a lock that its holder cannot take again would hang the
// child.
void WarningUnderTheLockDoesNotDeadlockBody() {
    thrini(1);
    PlotContext* c = qqgetctx(0, 0, "t");
    qqlock(0);
    errdev("FILE");  // the error file opens under the lock again
    errfil("/dev/null");
    qqwarnc(c, 1);
    qqlock(1);
    std::exit(0);
}

TEST(ThreadsDeathTest, TwoThreadsPlotIntoTheirOwnContexts) { EXPECT_EXIT(TwoThreadsPlotIntoTheirOwnContextsBody(), ::testing::ExitedWithCode(0), ""); }

TEST(ThreadsDeathTest, ThirdThreadEndsTheProgram) { EXPECT_EXIT(ThirdThreadEndsTheProgramBody(), ::testing::ExitedWithCode(1), ""); }

TEST(ThreadsDeathTest, FreedSlotIsTakenByTheNextThread) { EXPECT_EXIT(FreedSlotIsTakenByTheNextThreadBody(), ::testing::ExitedWithCode(0), ""); }

TEST(ThreadsDeathTest, ThriniRefusals) { EXPECT_EXIT(ThriniRefusalsBody(), ::testing::ExitedWithCode(0), ""); }

TEST(ThreadsDeathTest, ThriniAfterAnotherRoutine) { EXPECT_EXIT(ThriniAfterAnotherRoutineBody(), ::testing::ExitedWithCode(0), ""); }

TEST(ThreadsDeathTest, WarningUnderTheLockDoesNotDeadlock) { EXPECT_EXIT(WarningUnderTheLockDoesNotDeadlockBody(), ::testing::ExitedWithCode(0), ""); }

}  // namespace
}  // namespace vk

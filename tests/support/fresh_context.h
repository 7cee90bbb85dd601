// fresh_context.h: test helpers that give each test a new plot context and
// capture what the library prints.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "velorc.h"

namespace vk::test {

// Drops the calling thread's context (when it is at level 0), so the next
// library call starts from the values of a new context.
inline void drop_context() {
  if (PlotContext* ctx = qqcurctx()) {
    ctx->level = 0;
    delglb();
  }
}

class FreshContext : public ::testing::Test {
 protected:
  void SetUp() override { drop_context(); }
  void TearDown() override { drop_context(); }
};

// Runs fn with standard output captured and returns what it printed.
template <class Fn>
std::string stdout_of(Fn&& fn) {
  fflush(stdout);
  ::testing::internal::CaptureStdout();
  fn();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

}  // namespace vk::test

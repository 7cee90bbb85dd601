// lines_fixture.h: an open plot whose device is the recording device, with
// helpers to set a clip rectangle or circle and read the log back.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/plot_fixture.h"
#include "support/recording_device.h"

namespace vk::test {

// True when text holds part (a readable failure otherwise).
inline ::testing::AssertionResult contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << text << "\" lacks \"" << part << '"';
}

using Path = std::vector<std::pair<float, float>>;

class LinesTest : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;

  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->level, 1);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    if (ctx) {
      ctx->device_driver = nullptr;
      ctx->level = 1;
      ctx->group_depth = 0;
      stdout_of([] { velfin(); });
    }
    TempFolderTest::TearDown();
  }

  void rect(int x1, int y1, int x2, int y2) {
    ctx->circle_clip = 0;
    ctx->clip_x1 = x1, ctx->clip_y1 = y1, ctx->clip_x2 = x2, ctx->clip_y2 = y2;
  }
  void circle(float cx, float cy, float r) {
    ctx->circle_clip = 1;
    ctx->circle_x = cx, ctx->circle_y = cy, ctx->circle_radius = r;
  }

 public:
  static std::vector<Primitive> lines() {
    std::vector<Primitive> out;
    for (const Primitive& p : RecordingDevice::log)
      if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) out.push_back(p);
    return out;
  }
  static std::vector<Path> paths() { return RecordingDevice::polylines(); }
};

}  // namespace vk::test

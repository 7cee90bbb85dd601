// A plot with an axis system of 0..10 on both axes over 1000 plot units,
// drawn to a recording device, for the tests of primitives and arrows in
// user coordinates.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pen/pen.h"
#include "support/fresh_context.h"
#include "support/recording_device.h"

namespace vk::test {

class UserPlot : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  std::string dir;
  void SetUp() override {
    FreshContext::SetUp();
    char buf[] = "/tmp/velkor_userprim_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
    ASSERT_EQ(chdir(buf), 0);
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    RecordingDevice::install(ctx);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    FreshContext::TearDown();
    if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);
  }
  void system(const char* log = nullptr) {
    axspos(300, 1050);  // the same place for either page origin
    axslen(1000, 1000);
    nograf();
    if (log) {
      axsscl(log, "X");
      graf(0, 2, 0, 1, 0, 10, 0, 1);
    } else {
      graf(0, 10, 0, 1, 0, 10, 0, 1);
    }
    ASSERT_EQ(ctx->level, 2);
    qqflush(ctx);
    RecordingDevice::log.clear();
  }
  std::vector<std::pair<float, float>> path() {
    qqflush(ctx);
    std::vector<std::pair<float, float>> out;
    for (const auto& line : RecordingDevice::polylines())
      for (const auto& p : line) out.push_back(p);
    return out;
  }
  struct Seg {
    float x1, y1, x2, y2;
    double length() const { return std::hypot(x2 - x1, y2 - y1); }
  };
  std::vector<Seg> drawn() {
    qqflush(ctx);
    std::vector<Seg> out;
    float px = 0, py = 0;
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kDraw) out.push_back({px, py, p.x, p.y});
      if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) px = p.x, py = p.y;
    }
    return out;
  }
  // Distances of the path's points from (cx, cy): least and greatest.
  std::pair<double, double> radii(float cx, float cy) {
    double lo = 1e30, hi = 0;
    for (const auto& [x, y] : path()) {
      const double d = std::hypot(x - cx, y - cy);
      lo = std::min(lo, d), hi = std::max(hi, d);
    }
    return {lo, hi};
  }
  int warnings() const { return ctx->warning_count; }
};

}  // namespace vk::test

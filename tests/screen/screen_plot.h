// screen_plot.h: the plots the screen tests of this folder draw in: a
// screen window without a display (velini to velfin, the page end without a
// wait), and a plot into a file device that is thrown away.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/context.h"
#include "device/screen_state.h"
#include "platform/window.h"
#include "raster/device_record.h"
#include "support/fresh_context.h"
#include "velorc.h"

namespace vk::test {

class ScreenPlot : public FreshContext {
 protected:
  void SetUp() override {
    FreshContext::SetUp();
    platform::set_headless(true);
    platform::headless_reset();
    platform::headless_set_metrics({1200, 900, 32, 4, 4, 20});
    stdout_of([] {
      metafl("XWIN");
      winmod("NONE");
      velini();
    });
    ctx = qqcurctx();
    ASSERT_EQ(ctx->level, 1);
    s = ctx->device_record->screen_state;
    window = s->current_window;
    ASSERT_NE(window, 0u);
  }
  void TearDown() override {
    stdout_of([] { velfin(); });
    platform::headless_reset();
    FreshContext::TearDown();
  }
  const platform::Bitmap& bitmap() { return *s->current_bitmap; }

  PlotContext* ctx = nullptr;
  ScreenState* s = nullptr;
  platform::WindowId window = 0;
};

// Runs fn in a plot on a file device (its file thrown away) and returns what
// the plot printed.
template <class Fn>
std::string on_file_device(const char* device, Fn&& fn) {
  drop_context();
  const std::string file =
      (std::filesystem::temp_directory_path() / ("velkor_screen_" + std::to_string(getpid()) + ".plot")).string();
  const std::string out = stdout_of([&] {
    metafl(device);
    filmod("DELETE");
    setfil(file.c_str());
    velini();
    fn();
    velfin();
  });
  drop_context();
  std::remove(file.c_str());
  return out;
}

}  // namespace vk::test

// cgm_fuzz.cpp: the CGM reader on any bytes, drawn into a box of a small
// memory raster.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/context.h"
#include "pen/cgm_read.h"
#include "velorc.h"

namespace {

vk::PlotContext* plot() {
  static vk::PlotContext* ctx = [] {
    metafl("VIRT");
    vk::PlotContext* c = vk::qqctxany("fuzz");
    c->window_mode = 2;  // a 160 x 120 raster
    c->window_width = 160;
    c->window_height = 120;
    velini();
    return vk::qqcurctx();
  }();
  return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::PlotContext* ctx = plot();
  const int status = vk::qqcgmmem(ctx, data, size, 10, 10, 2900, 2000);
  if (status != vk::kCgmDone && status != vk::kCgmTruncated) std::abort();  // nothing else is possible here
  return 0;
}

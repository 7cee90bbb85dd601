// incfil_fuzz.cpp: incfil on any file: the type detector, then the GKSVEL
// or CGM reader or a refusal, into a small memory raster with a frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/context.h"
#include "velorc.h"

namespace {

const char* input_name() {
  static char name[] = "/tmp/velkor_incfil_fuzz_XXXXXX";
  static const bool made = [] {
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { std::remove(name); });
    return true;
  }();
  (void)made;
  return name;
}

void open_plot() {
  static bool open = false;
  if (open) return;
  metafl("VIRT");
  vk::PlotContext* c = vk::qqctxany("fuzz");
  c->window_mode = 2;
  c->window_width = 160;
  c->window_height = 120;
  velini();
  errmod("ALL", "OFF");
  open = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* name = input_name();
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  open_plot();
  frame(2);
  incfil(name);
  filbox(100, 1500, 800, 600);
  incfil(name);
  vk::qqcurctx()->include_box_set = 0;
  return 0;
}

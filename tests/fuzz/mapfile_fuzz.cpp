// mapfile_fuzz.cpp: the built-in map files on hostile input, read with both
// grammars (the polygon grammar of the region and border files and the
// line grammar of the coast and border lines).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "harness.h"
#include "plot2d/map_data.h"

namespace {

class Count : public vk::MapReceiver {
 public:
  long points = 0;
  int open = 0;
  void begin(int, int, int, float) override {
    if (open != 0) __builtin_trap();
    ++open;
  }
  void point(float lon, float lat, bool) override {
    if (open != 1 || !(lon >= -180.0f && lon <= 360.0f && lat >= -90.0f && lat <= 90.0f)) __builtin_trap();
    ++points;
  }
  void end() override {
    if (open != 1) __builtin_trap();
    --open;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::drop_context();
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  ctx->message_unit = 0;
  for (int grammar = 0; grammar < 2; ++grammar) {
    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::rewind(f);
    Count count;
    if (grammar == 0) {
      vk::map_read_polygons(ctx, f, &count);
    } else {
      vk::map_read_lines(ctx, f, &count);
    }
    std::fclose(f);
    if (count.open != 0 || count.points > static_cast<long>(size / 8)) __builtin_trap();
  }
  return 0;
}

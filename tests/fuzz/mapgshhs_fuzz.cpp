// mapgshhs_fuzz.cpp: the GSHHS shoreline and river reader on hostile input:
// headers of every version, point counts beyond the file, coordinates
// beyond the globe.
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
  void begin(int, int level, int, float) override {
    if (open != 0 || level < 0 || level > 255) __builtin_trap();
    ++open;
  }
  void point(float lon, float lat, bool) override {
    if (open != 1 || !(lon >= -360.0f && lon <= 180.0f && lat >= -90.0f && lat <= 90.0f)) __builtin_trap();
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
  for (int swap = 0; swap < 2; ++swap) {
    ctx->byte_swap = swap;
    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::rewind(f);
    Count count;
    vk::map_read_gshhs(ctx, f, size, &count);
    std::fclose(f);
    if (count.open != 0 || count.points > static_cast<long>(size / 8)) __builtin_trap();
  }
  return 0;
}

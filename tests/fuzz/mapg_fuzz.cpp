// mapg_fuzz.cpp: the MAPG text reader on hostile input: lines of any
// length, numbers of any form, separators missing.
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
  void begin(int, int, int, float) override { ++open; }
  void point(float lon, float lat, bool) override {
    if (open != 1 || !(lon >= -360.0f && lon <= 360.0f && lat >= -90.0f && lat <= 90.0f)) __builtin_trap();
    ++points;
  }
  void end() override { --open; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::drop_context();
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  ctx->message_unit = 0;
  std::FILE* f = std::tmpfile();
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::rewind(f);
  Count count;
  vk::map_read_mapg(ctx, f, &count);
  std::fclose(f);
  if (count.open != 0 || count.points > static_cast<long>(size / 3 + 1)) __builtin_trap();
  return 0;
}

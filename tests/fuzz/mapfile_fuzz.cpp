// mapfile_fuzz.cpp: the built-in map files on hostile input, read with both
// grammars (the polygon grammar of the region and border files and the
// line grammar of the coast and border lines).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "harness.h"
#include "map_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::drop_context();
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  ctx->message_unit = 0;
  for (int grammar = 0; grammar < 2; ++grammar) {
    std::FILE* f = vk::fuzz::input_file(data, size);
    if (!f) return 0;
    vk::fuzz::CheckingReceiver check(-180.0f, 360.0f);
    if (grammar == 0) {
      vk::map_read_polygons(ctx, f, &check);
    } else {
      vk::map_read_lines(ctx, f, &check);
    }
    std::fclose(f);
    if (check.open != 0 || check.points > static_cast<long>(size / 8)) __builtin_trap();
  }
  return 0;
}

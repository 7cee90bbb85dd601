// mapgshhs_fuzz.cpp: the GSHHS shoreline and river reader on hostile input:
// headers of every version, point counts beyond the file, coordinates
// beyond the globe, in either byte order.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "harness.h"
#include "map_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::drop_context();
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  ctx->message_unit = 0;
  for (int swap = 0; swap < 2; ++swap) {
    ctx->byte_swap = swap;
    std::FILE* f = vk::fuzz::input_file(data, size);
    if (!f) return 0;
    vk::fuzz::CheckingReceiver check(-360.0f, 180.0f);
    vk::map_read_gshhs(ctx, f, size, &check);
    std::fclose(f);
    if (check.open != 0 || check.points > static_cast<long>(size / 8)) __builtin_trap();
  }
  return 0;
}

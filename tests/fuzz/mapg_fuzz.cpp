// mapg_fuzz.cpp: the MAPG text reader on hostile input: lines of any
// length, numbers of any form, separators missing.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "harness.h"
#include "map_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::drop_context();
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "fuzz");
  ctx->message_unit = 0;
  std::FILE* f = vk::fuzz::input_file(data, size);
  if (!f) return 0;
  vk::fuzz::CheckingReceiver check(-360.0f, 360.0f);
  vk::map_read_mapg(ctx, f, &check);
  std::fclose(f);
  // Three characters make the shortest point ("1 2").
  if (check.open != 0 || check.points > static_cast<long>(size / 3 + 1)) __builtin_trap();
  return 0;
}

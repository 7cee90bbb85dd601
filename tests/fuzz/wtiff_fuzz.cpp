// wtiff_fuzz.cpp: wtiff's reading of a TIFF file's header, directory,
// colour map and row offsets on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "device/tiff_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::MemorySource source(data, size);
  vk::TiffLayout t;
  if (vk::qqtiffhdr(source, &t) != 0) return 0;
  if (t.width < 1 || t.height < 1 || t.width > vk::kTiffMaxSide || t.height > vk::kTiffMaxSide) std::abort();
  std::vector<std::uint8_t> row(static_cast<std::size_t>(t.row_bytes));
  for (int y = 0; y < t.height; ++y) {
    std::uint64_t at;
    if (!vk::qqtiffrow(source, t, y, &at)) continue;
    if (at + t.row_bytes > size || !source.read(at, row.data(), row.size())) std::abort();
  }
  if (t.kind == vk::TiffKind::kPalette) {
    std::uint8_t map[1536];
    if (!source.read(t.colour_map_at, map, sizeof map)) std::abort();
  }
  return 0;
}

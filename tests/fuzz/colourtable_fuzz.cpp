// colourtable_fuzz.cpp: the colour-table file reader (vltfil LOAD) on any
// bytes; the table it leaves is saved again.
#include <cstdint>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_input("input", data, size);
  vk::fuzz::open_raster();
  vltfil("input", "LOAD");
  vltfil("saved", "SAVE");
  velfin();
  vk::fuzz::clear_scratch();
  return 0;
}

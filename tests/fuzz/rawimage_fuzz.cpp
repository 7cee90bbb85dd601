// rawimage_fuzz.cpp: the raw image reader (wimage) on any bytes, read into
// an index page and into an RGB page of the memory raster.
#include <cstdint>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_input("input", data, size);
  for (const char* format : {"INDEX", "RGB"}) {
    vk::fuzz::open_raster(format);
    wimage("input");
    velfin();
  }
  return 0;
}

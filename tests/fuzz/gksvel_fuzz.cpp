// gksvel_fuzz.cpp: the GKSVEL metafile reader on any bytes, drawn into a
// box of the memory raster.
#include <cstdint>
#include <cstdlib>

#include "device/primitives.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_input("input", data, size);
  vk::fuzz::open_raster();
  const int status = vk::qqgksrd(vk::qqcurctx(), "input", 10, 10, 580, 380);
  if (status != 0 && status != -2) std::abort();  // the file is there: read or refused
  velfin();
  return 0;
}

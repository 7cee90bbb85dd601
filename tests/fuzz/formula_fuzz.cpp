// formula_fuzz.cpp: the formula typesetter (texmod ON) on any text, set
// by messag and measured by nlmess on a small raster page.
#include <cstdint>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Texts longer than any line of a plot add nothing but time.
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  vk::fuzz::open_raster();
  texmod("ON");
  height(20);
  messag(text.c_str(), 10, 60);
  (void)nlmess(text.c_str());
  velfin();
  return 0;
}

// store_fuzz.cpp: the settings store (the file that stands in for the
// registry) on any bytes: a value read from it, one written into it and
// read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_input("registry", data, size);
  setenv("VELKOR_REGISTRY", (vk::fuzz::scratch() + "/registry").c_str(), 1);
  std::string value;
  (void)vk::platform::store_read("SOFTWARE\\Velkor", "Path", value);
  if (vk::platform::store_write("SOFTWARE\\Velkor", "Fuzz", "value") &&
      (!vk::platform::store_read("SOFTWARE\\Velkor", "Fuzz", value) || value != "value"))
    std::abort();  // a value written is read back
  vk::fuzz::clear_scratch();
  return 0;
}

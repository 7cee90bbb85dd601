// icon_fuzz.cpp: the check of an icon file's header (swgatt "ICON", the
// screen window's icon) on any bytes.
#include <cstdint>

#include "harness.h"
#include "platform/window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_input("input.ico", data, size);
  namespace pf = vk::platform;
  pf::set_headless(true);
  if (!pf::class_registered("FuzzIcon")) pf::register_class({"FuzzIcon", nullptr, 0, pf::kCursorArrow});
  (void)pf::set_class_icon("FuzzIcon", "input.ico");
  vk::fuzz::clear_scratch();
  return 0;
}

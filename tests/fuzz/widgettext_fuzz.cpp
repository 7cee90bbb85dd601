// widgettext_fuzz.cpp: typed text on its way through the widget toolkit:
// the bytes as a program gives them in each text coding, checked by each
// verification mask and turned back, and as UTF-8 from a control. The
// first byte picks the coding of the way back.
#include <cstdint>
#include <string>

#include "harness.h"
#include "platform/platform.h"
#include "widget/text_coding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The error boxes of a bad text say nothing here.
  vk::platform::set_message_box_sink([](const char*, const char*, int) { return 1; });
  const int back = data[0] % 4;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int coding = 0; coding < 4; ++coding) {
    const std::optional<vk::WideString> wide = vk::qqwgwide(coding, bytes.c_str(), nullptr);
    if (!wide) continue;
    for (int mask = 0; mask <= 13; ++mask) (void)vk::qqwgverify(mask, *wide);
    (void)vk::qqwgnarr(back, *wide, nullptr);
  }
  const vk::WideString typed = vk::from_utf8(bytes);
  (void)vk::to_utf8(typed);
  (void)vk::narrow_lossy(typed);
  return 0;
}

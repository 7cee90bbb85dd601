// truetype_fuzz.cpp: the TrueType reader on hostile bytes: the tables are
// read, every character of the Latin range and a spread of glyph indices
// are looked up, outlined and flattened at a small and a huge height.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/truetype.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::TrueTypeFont font;
  if (vk::qqttparse(data, size, &font) != vk::kTtOk) return 0;
  std::vector<float> x, y;
  std::vector<int> sizes;
  vk::GlyphOutline outline;
  const int step = font.glyph_count / 64 + 1;
  for (int code = 0; code < 0x180 + font.glyph_count; code += (code < 0x180 ? 1 : step)) {
    int glyph = code < 0x180 ? 0 : code - 0x180;
    if (code < 0x180 && vk::qqttglyph(font, code, &glyph) != vk::kTtOk) continue;
    if (vk::qqttoutline(font, glyph, &outline) != vk::kTtOk) continue;
    vk::qqttflatten(font, outline, 20.0f, &x, &y, &sizes);
    if (code % 16 == 0) vk::qqttflatten(font, outline, 10000.0f, &x, &y, &sizes);
  }
  return 0;
}

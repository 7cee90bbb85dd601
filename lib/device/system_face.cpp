// system_face.cpp: the face a winfnt name asks for and the character of a
// code, for the devices with system fonts.
#include "device/system_face.h"

#include <algorithm>
#include <cmath>

#include "core/context.h"
#include "platform/fonts.h"

namespace vk {

namespace pf = platform;

namespace {

// The characters of the ANSI code page at 128..159 (0: none); the other
// bytes are ISO 8859-1.
constexpr std::uint16_t kAnsi128[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Only 128 to 159 need the table: 128 gives 0x20AC and 129 gives 0. Other codes up to 0xFFFF
// already equal their Unicode value.
std::uint32_t character_of(int code) {
  if (code < 0 || code > 0xFFFF) return 0;
  if (code >= 128 && code < 160) return kAnsi128[code - 128];
  return static_cast<std::uint32_t>(code);
}

// The search is case-sensitive and a null name counts as empty. "Courier New Bold" gives the
// family Courier in bold; when several families occur in a name, the first branch that matches
// wins.
FaceRequest face_request(const char* name) {
  const std::string n = name ? name : "";
  auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
  FaceRequest f{n.substr(0, 31), has("Bold") ? pf::kFontWeightBold : pf::kFontWeightRegular, has("Italic")};
  if (has("Arial") && !has("Unicode")) {
    f.family = "Arial";
  } else if (has("Courier")) {
    f.family = "Courier";
  } else if (has("Times")) {
    f.family = "Times";
  }
  return f;
}

std::unique_ptr<pf::Font> open_system_font(const char* name, int height, pf::FontHeight kind, pf::FontMatch* match) {
  const FaceRequest request = face_request(name);
  // A height below 1 is refused before the search, so match is then left untouched.
  if (height < 1 || !pf::find_font(request.family.c_str(), request.weight, request.italic, match)) return nullptr;
  return pf::open_font(*match, height, kind);
}

std::int32_t advance_tenths(pf::Font* font, int code) {
  if (!font) return 0;
  // Tenths are cut, not rounded: 7.29 gives 72. The clamp keeps the cast within range, as
  // converting an oversized double is undefined.
  const double w = std::trunc(font->advance(character_of(code)) * 10);
  return static_cast<std::int32_t>(std::clamp(w, 0.0, 2147483647.0));
}

// For upright text (sine 0, cosine 1) only y changes, by minus the height.
void cell_top(const PlotContext* ctx, float* x, float* y) {
  const float h = static_cast<float>(ctx->text_height);
  *x -= h * ctx->text_sin;
  *y -= h * ctx->text_cos;
}

}  // namespace vk

// fonts.h: the system's fonts for screen texts and the widget toolkit.
// Faces are found with fontconfig and drawn with FreeType, both loaded when
// a font is first wanted (programs that only write files never load them).
//
// The faces named "Times", "Times New Roman", "Courier" and "Arial" are the
// metric-compatible Liberation faces (Liberation Serif, Mono and Sans)
// wherever they are installed, whatever fontconfig would prefer; other names
// go through fontconfig, with DejaVu Sans when it finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vk::platform {

constexpr int kFontWeightRegular = 400;
constexpr int kFontWeightBold = 700;

// A face found for a request.
struct FontMatch {
  std::string file;    // the font file
  int index = 0;       // the face in a collection file
  std::string family;  // as the file names it, e.g. "Liberation Serif"
  std::string style;   // e.g. "Bold Italic"
  int weight = kFontWeightRegular;  // 400 regular, 700 bold
  bool italic = false;
};

// True when fontconfig and FreeType can be loaded (and the library was
// built with their headers).
bool fonts_available();

// Finds the face for a family name, a weight (400 regular, 700 bold) and
// the italic flag. False when the font system is missing or no face exists.
bool find_font(const char* family, int weight, bool italic, FontMatch* out);

// Sizes of an open font in pixels.
struct FontMetrics {
  int ascent = 0, descent = 0;  // above and below the baseline
  int internal_leading = 0;     // cell height less the em size
  int external_leading = 0;     // extra space between lines
};

// A glyph's coverage (0 none .. 255 full), rows from the top; its top left
// pixel lies at (left, -top) from the glyph's origin on the baseline, in
// pixels with y downwards.
struct GlyphImage {
  int left = 0, top = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;
};

// How the height of open_font is meant: the height of the character cell
// (ascent plus descent) or of the em square.
enum class FontHeight { kCell, kEm };

class Font {
 public:
  virtual ~Font() = default;
  virtual FontMetrics metrics() const = 0;
  // The advance of a character (Unicode code point), unrotated, in pixels.
  virtual double advance(std::uint32_t code) = 0;
  // The antialiased glyph of a character, turned counter-clockwise by the
  // angle in degrees about its origin. False when the face cannot draw it
  // (an empty image is a blank).
  virtual bool glyph(std::uint32_t code, double angle, GlyphImage* out) = 0;
};

// Opens a face at a height in pixels; null when it cannot be opened.
std::unique_ptr<Font> open_font(const FontMatch& match, double height, FontHeight kind);

}  // namespace vk::platform

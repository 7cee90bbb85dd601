// bdf.h: the bitmap fonts of the installation folder in the Glyph Bitmap
// Distribution Format: reading a font, choosing one by family and size
// (bmpfnt), and setting the pixels of one glyph on the screen or raster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vk {

struct PlotContext;

struct BdfGlyph {
  std::string bitmap;  // the bitmap lines, each followed by a line feed
  std::int32_t width = 0, height = 0, x_offset = 0, y_offset = 0;
  std::int32_t dwidth_x = 0, dwidth_y = 0;
  std::int32_t encoding = 0;
};

struct BdfFont {
  std::vector<BdfGlyph> glyphs;  // in file order
  std::int32_t point_size = 0, x_resolution = 0, y_resolution = 0;
  std::int32_t box_width = 0, box_height = 0, box_x = 0, box_y = 0;
  std::int32_t glyph_total = 0;  // the count of CHARS
};

// The twelve fonts of the installation folder, by font number.
constexpr int kBdfFontCount = 12;
extern const char* const kBdfFontNames[kBdfFontCount];

// The font number (0 to 11) of a family (1 complx, 2 simplx, 3 helve) at a
// size in pixels.
int qqbdfnum(int family, int size);
// Reads a font from the text of its file: 0, or 2 without memory.
int qqbdfparse(const char* text, std::size_t size, BdfFont* font);
// Reads the font file path: 0, 1 (not opened) or 2 (no memory).
int qqbdfrd(BdfFont* font, const char* path);
// Makes the font of family and size the device record's current one,
// reading it from the installation folder on first use, and fills widths
// (one width a code from 32 to 264, ten times the pixel advance): 0, 1 or
// 2 as qqbdfrd.
int qqbdfsel(PlotContext* ctx, int family, int size, std::int16_t* widths);
// The glyph of an internal character code in a font: the first with the
// code's encoding, else the font's glyph 32; null when there is neither.
const BdfGlyph* qqbdfglyph(const BdfFont& font, int code);
// Draws a character of the current BDF font with its origin at the device
// pixel (x, y), turned by angle degrees.
void qqbdfchr(PlotContext* ctx, int code, int x, int y, int angle);
// One character of the current BDF font at the text position (x, y), as
// the text core places a hardware glyph of advance w.
void qqbdfglyf(PlotContext* ctx, int code, float x, float y, float w);
// Frees the BDF fonts of the device record.
void qqbdffree(PlotContext* ctx);

}  // namespace vk

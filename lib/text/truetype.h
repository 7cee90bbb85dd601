// truetype.h: TrueType fonts: the reader of the tables that outlines need
// (cmap, loca, head, maxp, glyf), the glyph outlines with composite glyphs,
// their flattening into polygons and the drawing of one character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vk {

struct PlotContext;

// A TrueType font read into memory. Every value is decoded big-endian as
// the file stores it, whatever the byte order of the host.
struct TrueTypeFont {
  std::vector<std::uint8_t> glyf;                 // the whole glyf table
  std::vector<std::uint32_t> loca;                // glyph_count + 1 byte offsets into glyf
  std::vector<std::uint16_t> end_codes, start_codes, id_deltas;
  std::vector<std::uint16_t> id_range_offsets;    // idRangeOffset, then the glyph id array
  std::uint16_t loca_format = 0;
  std::uint16_t glyph_count = 0;
  std::uint16_t seg_count = 0;
  std::int16_t cap_height = 0;                    // yMax of the glyph of "A"
};

// Results of the reader and of the outline routines.
enum TrueTypeStatus : int {
  kTtOk = 0,
  kTtFile = 1,          // the file cannot be opened
  kTtMemory = 2,
  kTtRead = 3,          // a table lies outside the file or cannot be read
  kTtNoMicrosoft = 4,   // no character map for platform 3, encoding 1
  kTtFormat = 5,        // that character map is not of format 4
  kTtOverflow = 6,      // more outline points than an outline may hold
  kTtContours = 7,      // a glyph record that cannot be decoded
  kTtGlyphIndex = 8,    // a glyph index at or above the glyph count
  kTtMissingCmap = 11,  // 11 to 15: cmap, loca, head, maxp, glyf missing
  kTtBadHead = 23,
  kTtBadMaxp = 24,
  kTtNoCapHeight = 25,  // the "A" has no height to scale by
};

// The outline of one glyph in font units as the font stores it: the points
// of all contours (composite glyphs resolved), their on-curve flags and the
// index of each contour's last point.
struct GlyphOutline {
  std::vector<float> x, y;
  std::vector<std::uint8_t> on_curve;
  std::vector<int> contour_ends;
};

// Reads a font from the bytes of its file; kTtOk or an error above.
int qqttparse(const std::uint8_t* data, std::size_t size, TrueTypeFont* font);
// Reads the font file path and makes it the context's TrueType font; on
// an error the font in use stays as it was.
int qqttread(PlotContext* ctx, const char* path);
// The glyph index of a Unicode character through the format-4 map: kTtOk
// (glyph 0 when no segment holds it) or kTtGlyphIndex.
int qqttglyph(const TrueTypeFont& font, int unicode, int* glyph);
// The outline of glyph index glyph: kTtOk, kTtGlyphIndex, kTtContours or
// kTtOverflow.
int qqttoutline(const TrueTypeFont& font, int glyph, GlyphOutline* out);
// The contours of an outline flattened for text height as closed polygons
// in plot units (origin at the glyph origin, y up): the points and each
// contour's point count.
void qqttflatten(const TrueTypeFont& font, const GlyphOutline& outline, float height, std::vector<float>* x,
                 std::vector<float>* y, std::vector<int>* sizes);
// The polygons of character code of the context's font at text height.
int qqttpoly(PlotContext* ctx, int code, float height, std::vector<float>* x, std::vector<float>* y,
             std::vector<int>* sizes);
// Draws the contours as lines and fills them when shaded characters are on.
void qqttfill(PlotContext* ctx, const float* x, const float* y, const int* sizes, int contours);
// Frees the context's TrueType font.
void qqttfree(PlotContext* ctx);
// Frees the fonts the text layer read (the TrueType font and the BDF fonts
// of the device record): the context's release_fonts hook.
void release_text_fonts(PlotContext* ctx);

}  // namespace vk

// psfont.h: the 35 standard PostScript fonts, their width sets, and the
// PostScript font and page-mode settings of a context.
#pragma once

#include <cstdint>
#include <string>

namespace vk {

struct PlotContext;

constexpr int kPsFontCount = 35;
constexpr int kPsWidthSetCount = 25;
constexpr int kPsWidthCodes = 102;   // codes 32 to 133
constexpr int kPsTableCodes = 156;   // codes 32 to 187

struct PsFontRow {
  const char* name;
  std::int16_t height;  // reference height in 1/1000 of the font size
  std::uint8_t width_set;  // 0: fixed width 84
};

extern const PsFontRow kPsFonts[kPsFontCount];
// Advance widths in 1/140 of the font size; generated from AFM metrics.
extern const std::uint8_t kPsWidthSets[kPsWidthSetCount][kPsWidthCodes];

// The PostScript font and mode settings of a context (psfont, psmode,
// psmeta); they outlive a plot.
struct PsFontSettings {
  std::int32_t ps_font_index = 0;
  std::int16_t ps_font_height = 683;
  std::int32_t ps_alphabet_mode = 0;  // 0 NONE, 1 GREE, 2 ITAL, 3 BOTH
  std::int32_t ps_page_mode = 0;      // 0 MULT, 1 SING
  std::int32_t ps_info_set = 0;
  std::string ps_info;
};

// Writes the PostScript font selection of the context's font (its table
// name, re-encoded, at the size of the current text height and width).
void qqpsfsel(PlotContext* ctx);

// Writes the size selection of the current (re-encoded) font again, for a
// new text height.
void qqpsfsize(PlotContext* ctx);

// The context's settings, made on first use; null when memory is short.
PsFontSettings* qqpsfset(PlotContext* ctx);
// The settings in force: the context's, or the defaults before any is set.
const PsFontSettings& ps_fonts_in_force(const PlotContext* ctx);
// Frees them (with the context).
void free_ps_font_settings(PlotContext* ctx);

// Fills the 156 widths of the codes 32 to 187 for font index 0 to 34.
void qqpswidths(int index, std::int16_t widths[kPsTableCodes]);

// Index of a font name (case and trailing blanks ignored, first 30
// characters), or -1.
int qqpsfidx(const char* name);

// One character of the current PostScript font at the text position
// (x, y) with advance width w, handed to the device as a run of one glyph
// (nothing on a device that does not set the fonts itself).
void qqpschr(PlotContext* ctx, int code, float x, float y, float w);
// Capital height of the PostScript font in 1/1000 of its size, and its
// Greek/italic mode (0 NONE, 1 GREE, 2 ITAL, 3 BOTH).
int qqpsfheight(PlotContext* ctx);
int qqpsalfmode(PlotContext* ctx);

}  // namespace vk

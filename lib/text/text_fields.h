// text_fields.h: the plot-context fields of text and fonts: the text state
// and the working fields of the text being drawn, the stroke-font slots,
// the character and text settings, and number output.
#pragma once

#include <cstdint>

namespace vk {

struct TrueTypeFont;

constexpr int kCodeCapacity = 256;
constexpr int kFontSlots = 6;
constexpr int kContourCapacity = 200;
constexpr int kTabStops = 20;
constexpr int kInstrCapacity = 20;

// One glyph set registered for an alphabet (slot k serves alphabet k + 1).
struct FontSlot {
  const std::int16_t* coords_a;   // packed table, or the x table
  const std::int16_t* coords_b;   // the y table (coords_a when packed)
  const std::int16_t* records;
  std::int32_t record_words;      // length of records, for the bounded walk
  std::int32_t coord_count;       // words or points of the coordinate tables
  std::int16_t packed;
  std::int32_t cell_width, cell_height;
  float slot_spacing;
  std::int32_t glyph_count;
  std::int32_t record_base;       // 0: the font's own first set, or a reused one
  std::int32_t direct;
};

// Glyphs that the device sets itself, placed by a text but not yet handed
// to the device: one run of one font, height, angle, raise and spacing.
struct PendingGlyphs {
  std::int32_t codes[kCodeCapacity];
  float x[kCodeCapacity], y[kCodeCapacity], width[kCodeCapacity];
  std::int32_t count;
  std::int32_t font;
  float height, angle, sin_a, cos_a, raise, cell, char_width;
};

struct TextFields {
  // Text state; the height, its sine and cosine, the width factor of
  // chawth and the font name are in device/drawing_fields.h, where the
  // drivers that set their own glyphs read them.
  std::int32_t text_angle;
  std::int32_t font_kind;         // 0 stroke, 1 PostScript, 2 Windows, 3 BDF, 4 TrueType
  std::int16_t width_table[256];
  std::uint8_t char_clip_on;
  std::int32_t page_check_off;
  TrueTypeFont* truetype_state;   // the font of tffont (text/truetype.h)

  // Working fields of the text being drawn or measured.
  std::int32_t code_buffer[kCodeCapacity];
  std::int32_t code_count;
  float text_pos_x, text_pos_y;
  float text_start_x, text_start_y;
  std::int32_t saved_height, saved_colour;
  float work_spacing, work_width, work_slant;
  std::int32_t work_fixed_on;
  float work_fixed_spacing;
  float fixed_cell;
  float char_gap;
  float glyph_raise, glyph_offset;
  std::int32_t instr_alphabet;
  std::int32_t current_alphabet;
  std::int32_t selected_slot;
  std::int32_t measure_only;
  std::int32_t prev_not_found;
  std::int32_t italic_on;
  float tab_stops[kTabStops];
  char saved_ps_font[80];
  std::uint8_t ps_font_switched;
  PendingGlyphs pending_glyphs;
  std::uint8_t exponent_seen, index_seen;  // control characters met while drawing

  // Mixed-alphabet shift and instruction collection.
  std::int32_t shift_active, shift_close;
  char instr_buffer[kInstrCapacity + 1];
  std::int32_t instr_length, instr_letters;

  // Stroke font.
  FontSlot font_slots[kFontSlots];
  std::int32_t font_number;
  std::int32_t slot_count;
  std::int32_t coord_total, record_total;
  std::int32_t blank_width;
  float glyph_scale_x, glyph_scale_y;
  const FontSlot* current_slot;
  float contour_x[kContourCapacity], contour_y[kContourCapacity];
  std::int32_t contour_count;

  // Character settings (basalf, chaang, chacod, chaspc, chawth, fixspc,
  // iangle, eushft, frmess).
  std::int32_t base_alphabet;
  float char_slant;
  std::int32_t char_coding;       // 0 STAN 1 ISO1 2 ISO2 3 ISO3 4 ISO5 5 KOI8 6 UTF8 7 ISO7
  float char_spacing;
  std::int32_t fixed_spacing;
  float fixed_spacing_width;
  float italic_factor;
  std::int32_t shift_chars_on;
  char shift_chars[8];
  std::int32_t message_frame;

  // Text option settings (mixalf, setmix, smxalf, texmod, texopt, texval,
  // txtbgd, txtjus, setbas, setexp).
  std::int32_t mix_alphabets_on;
  std::int32_t mix_legends_on;
  char control_chars[6];          // exponent, index, reset, legend, TeX
  std::int32_t mixed_alphabets_on;
  std::int32_t mixed_alphabet[6][3];  // alphabet 1..7, shift-in, shift-out
  std::int32_t tex_mode, tex_limits, tex_italic, tex_brackets;
  float tex_exponent_factor;
  float tex_values[5];            // H1BR H2BR VBRA WBRA OPER
  std::int32_t text_background;
  std::int32_t text_justify_h, text_justify_v;
  float index_shift, index_size;

  // Formulas: the extent of the last one above and below the baseline
  // (depth 0 or negative), and what the measuring pass recorded for the
  // drawing pass: per fraction the numerator's and the denominator's width,
  // height and depth and the height at the fraction, and the widths of the
  // upper and lower limits of each big operator.
  float formula_height, formula_depth;
  float tex_fraction_records[7][20];
  float tex_limit_records[2][20];

  // Number output (numfmt, numode).
  std::int32_t number_format;
  char number_mode[5];
};

}  // namespace vk

// colour.h: colour values, the colour table of the context and the helpers
// that other layers call to turn colour values into bytes and back.
//
// A colour value 0..255 selects a table entry; a value whose high byte is 1
// is an explicit colour 0x01BBGGRR; any other value is an index modulo 256
// where a table entry is looked up.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

constexpr bool is_explicit_colour(std::int32_t value) {
  return (static_cast<std::uint32_t>(value) & 0xFF000000u) == 0x01000000u;
}
// A colour table entry: 0x00RRGGBB.
constexpr std::int32_t rgb_entry(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

constexpr std::int32_t explicit_colour(int red, int green, int blue) {
  return 0x01000000 + blue * 65536 + green * 256 + red;
}

// Table ids of setvlt, in the order of its keyword list.
enum TableId : int { kSmal, kRain, kSpec, kGrey, kRrai, kRspe, kRgre, kVga, kTemp };

// Entries that a table of this id defines: 9 (SMAL), 16 (VGA) or 256.
int qqvltsize(int table_id);

// Index of the entry nearest to (red, green, blue), bytes 0..255, by the sum
// of absolute differences among the entries of the current table; an exact
// match returns at once, ties go to the lowest index.
int qqnearcl(const PlotContext* ctx, int red, int green, int blue);

// Red, green and blue fractions (byte / 255) of a colour value.
void qqclrrgb(const PlotContext* ctx, std::int32_t value, float* red, float* green, float* blue);

// The bytes of a colour value (explicit bytes, or the table entry).
void qqclrbytes(const PlotContext* ctx, std::int32_t value, int* red, int* green, int* blue);

// Fills table with the 256 entries of a built-in table (0x00RRGGBB); SMAL
// and VGA fill only their own entries. Used by setvlt and by the tests.
void qqvltload(int table_id, bool paper, std::int32_t table[256]);

// Keywords of the colour tables by table number, as setvlt takes them and
// getvlt gives them back.
inline constexpr const char* kColourTableNames[] = {"SMALL", "RAIN", "SPEC", "GREY", "RRAIN",
                                                    "RSPEC", "RGREY", "VGA", "TEMP"};

}  // namespace vk

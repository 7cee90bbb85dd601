// colour.cpp: the nine built-in colour tables and the conversions between
// colour values, table indices and bytes.
#include "raster/colour.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "velorc.h"

namespace vk {
namespace {

// Knots must be listed with strictly rising index, since interpolate divides by the distance
// between neighbours.
struct Knot {
  std::uint8_t index, red, green, blue;
};

// The rainbow and the spectrum: channels between two knots run linearly in
// the index, rounded to the nearest integer with halves upwards.
constexpr Knot kRainKnots[] = {
    {1, 34, 0, 68},     {5, 51, 0, 102},    {13, 51, 0, 170},   {18, 34, 0, 204},   {22, 34, 0, 238},
    {25, 21, 0, 251},   {26, 17, 0, 255},   {29, 4, 0, 255},    {30, 0, 0, 255},    {42, 0, 48, 255},
    {47, 0, 64, 255},   {67, 0, 144, 255},  {72, 0, 160, 255},  {94, 0, 248, 255},  {95, 0, 251, 255},
    {96, 0, 255, 255},  {102, 0, 255, 234}, {103, 0, 255, 229}, {110, 0, 255, 200}, {111, 0, 255, 195},
    {117, 0, 255, 170}, {124, 0, 255, 110}, {125, 0, 255, 102}, {130, 0, 255, 68},  {137, 0, 255, 8},
    {138, 0, 255, 0},   {146, 68, 255, 0},  {154, 102, 255, 0}, {159, 119, 255, 0}, {183, 221, 255, 0},
    {188, 238, 255, 0}, {192, 255, 255, 0}, {207, 255, 191, 0}, {214, 255, 166, 0}, {215, 255, 161, 0},
    {222, 255, 132, 0}, {223, 255, 127, 0}, {230, 255, 98, 0},  {231, 255, 93, 0},  {237, 255, 68, 0},
    {243, 255, 47, 0},  {244, 255, 42, 0},  {251, 255, 13, 0},  {252, 255, 8, 0},   {254, 255, 0, 0},
};
// Like the rainbow, this list runs from 1 to 254, because interpolate sets entries 0 and 255
// itself.
constexpr Knot kSpecKnots[] = {
    {1, 255, 0, 255},   {51, 3, 0, 255},    {52, 0, 0, 255},    {53, 0, 7, 255},    {77, 0, 128, 255},
    {89, 0, 188, 255},  {91, 0, 199, 255},  {101, 0, 249, 255}, {102, 0, 255, 255}, {104, 0, 255, 246},
    {125, 0, 255, 140}, {140, 0, 255, 65},  {141, 0, 255, 59},  {152, 0, 255, 4},   {153, 0, 255, 0},
    {155, 11, 255, 0},  {177, 122, 255, 0}, {190, 187, 255, 0}, {192, 198, 255, 0}, {203, 253, 255, 0},
    {204, 255, 255, 0}, {205, 255, 247, 0}, {228, 255, 131, 0}, {254, 255, 0, 0},
};


// The lengths of this table and the next must agree with the sizes that qqvltsize reports for
// them.
constexpr std::int32_t kSmalTable[9] = {
    rgb_entry(0, 0, 0),   rgb_entry(255, 255, 255), rgb_entry(255, 0, 0),   rgb_entry(0, 255, 0),   rgb_entry(0, 0, 255),
    rgb_entry(255, 255, 0), rgb_entry(255, 128, 0), rgb_entry(0, 255, 255), rgb_entry(255, 0, 255)};
constexpr std::int32_t kVgaTable[16] = {
    rgb_entry(0, 0, 0),      rgb_entry(0, 0, 170),    rgb_entry(0, 170, 0),     rgb_entry(0, 170, 170),
    rgb_entry(170, 0, 0),    rgb_entry(170, 0, 170),  rgb_entry(170, 85, 0),    rgb_entry(170, 170, 170),
    rgb_entry(85, 85, 85),   rgb_entry(85, 85, 255),  rgb_entry(85, 255, 85),   rgb_entry(85, 255, 255),
    rgb_entry(255, 85, 85),  rgb_entry(255, 85, 255), rgb_entry(255, 255, 85),  rgb_entry(255, 255, 255)};


template <std::size_t N>
void interpolate(const Knot (&knots)[N], std::int32_t table[256]) {
  // The ends are fixed as black and white and lie outside the knots, so the loop below does not
  // overwrite them.
  table[0] = 0;
  table[255] = rgb_entry(255, 255, 255);
  for (std::size_t k = 0; k + 1 < N; ++k) {
    const Knot& a = knots[k];
    const Knot& b = knots[k + 1];
    const int span = b.index - a.index;
    // Both ends are included, so an inner knot is written twice, each time with its own exact
    // colour.
    for (int i = a.index; i <= b.index; ++i) {
      // Rounded half up in integers; the numerators are never negative.
      auto channel = [&](int ca, int cb) { return (2 * (ca * span + (cb - ca) * (i - a.index)) + span) / (2 * span); };
      // In the rainbow red goes from 34 at index 1 to 51 at index 5. Index 2 gives 310 / 8 = 38,
      // and index 3, exactly 42.5, gives 344 / 8 = 43.
      table[i] = rgb_entry(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue));
    }
  }
}

}  // namespace

// Ids other than these two, unknown ones included, count as full tables.
int qqvltsize(int table_id) { return table_id == kSmal ? 9 : table_id == kVga ? 16 : 256; }

// The paper flag matters only for the two short tables, where it exchanges black and white.
// Entries behind a short table keep what they held before.
void qqvltload(int id, bool paper, std::int32_t table[256]) {
  switch (id) {
    case kSmal:
      std::memcpy(table, kSmalTable, sizeof kSmalTable);
      if (paper) {
        table[0] = rgb_entry(255, 255, 255);
        table[1] = 0;
      }
      return;
    case kVga:
      std::memcpy(table, kVgaTable, sizeof kVgaTable);
      if (paper) {
        // White sits at index 15 in this table, not at 1 as in the small one, so that is the entry
        // to turn black.
        table[0] = rgb_entry(255, 255, 255);
        table[15] = 0;
      }
      return;
    case kRain:
    case kRrai:
      interpolate(kRainKnots, table);
      break;
    case kSpec:
    case kRspe:
      interpolate(kSpecKnots, table);
      break;
    case kGrey:
    case kRgre:
      for (int i = 0; i < 256; ++i) table[i] = rgb_entry(i, i, i);
      break;
    case kTemp:
      for (int i = 0; i < 256; ++i) {
        // Red rises first and is full from index 150, green starts at 120 and blue at 190, and
        // both reach 255 at the last entry. Index 200 gives 255, 151, 39.
        const int r = i >= 150 ? 255 : static_cast<int>(i * 1.7 + 0.5);
        const int g = i < 120 ? 0 : static_cast<int>((i - 120) * 255.0 / 135.0 + 0.5);
        const int b = i < 190 ? 0 : static_cast<int>((i - 190) * 255.0 / 65.0 + 0.5);
        table[i] = rgb_entry(r, g, b);
      }
      break;
    default:
      // An unknown id leaves the table as it was.
      return;
  }
  // The reversed tables are built like their plain forms and then mirrored. Entries 0 and 255
  // change places too, so these tables begin with white and end with black.
  if (id == kRrai || id == kRspe || id == kRgre)
    for (int i = 0; i < 128; ++i) {
      std::int32_t t = table[i];
      table[i] = table[255 - i];
      table[255 - i] = t;
    }
}

int qqnearcl(const PlotContext* ctx, int red, int green, int blue) {
  // Only entries the current table defines are compared, so what lies behind a short table is
  // never chosen.
  const int n = qqvltsize(ctx->table_id);
  // The starting sum is far above 765, the largest that byte values can give, so the first entry
  // always replaces it.
  int best = 0, best_sum = 1 << 30;
  for (int i = 0; i < n; ++i) {
    const std::int32_t e = ctx->colour_table[i];
    const int sum = std::abs(((e >> 16) & 255) - red) + std::abs(((e >> 8) & 255) - green) + std::abs((e & 255) - blue);
    if (sum == 0) return i;
    if (sum < best_sum) {
      best_sum = sum;
      best = i;
    }
  }
  return best;
}

void qqclrbytes(const PlotContext* ctx, std::int32_t value, int* red, int* green, int* blue) {
  // Explicit colours keep red in the lowest byte, while table entries keep it in the third, so the
  // two cases unpack in opposite order. Explicit 0x010080FF gives 255, 128, 0.
  if (is_explicit_colour(value)) {
    *red = value & 255;
    *green = (value >> 8) & 255;
    *blue = (value >> 16) & 255;
    return;
  }
  // The cast to unsigned makes the mask work for negative values as well: -1 selects entry 255,
  // and 300 selects entry 44.
  const std::int32_t e = ctx->colour_table[static_cast<std::uint32_t>(value) & 255u];
  *red = (e >> 16) & 255;
  *green = (e >> 8) & 255;
  *blue = e & 255;
}

void qqclrrgb(const PlotContext* ctx, std::int32_t value, float* red, float* green, float* blue) {
  int r, g, b;
  // Going through the bytes keeps the fractions in step with qqclrbytes for both kinds of value.
  qqclrbytes(ctx, value, &r, &g, &b);
  *red = r / 255.0f;
  *green = g / 255.0f;
  *blue = b / 255.0f;
}

}  // namespace vk

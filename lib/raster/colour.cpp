// colour.cpp: the nine built-in colour tables, setvlt and the derived
// indices, and the public colour routines.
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
#include "device/devtable.h"
#include "device/plotfile.h"
#include "pen/primitives.h"
#include "platform/platform.h"
#include "velorc.h"

namespace vk {
namespace {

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
constexpr Knot kSpecKnots[] = {
    {1, 255, 0, 255},   {51, 3, 0, 255},    {52, 0, 0, 255},    {53, 0, 7, 255},    {77, 0, 128, 255},
    {89, 0, 188, 255},  {91, 0, 199, 255},  {101, 0, 249, 255}, {102, 0, 255, 255}, {104, 0, 255, 246},
    {125, 0, 255, 140}, {140, 0, 255, 65},  {141, 0, 255, 59},  {152, 0, 255, 4},   {153, 0, 255, 0},
    {155, 11, 255, 0},  {177, 122, 255, 0}, {190, 187, 255, 0}, {192, 198, 255, 0}, {203, 253, 255, 0},
    {204, 255, 255, 0}, {205, 255, 247, 0}, {228, 255, 131, 0}, {254, 255, 0, 0},
};

constexpr std::int32_t rgb_entry(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

constexpr std::int32_t kSmalTable[9] = {
    rgb_entry(0, 0, 0),   rgb_entry(255, 255, 255), rgb_entry(255, 0, 0),   rgb_entry(0, 255, 0),   rgb_entry(0, 0, 255),
    rgb_entry(255, 255, 0), rgb_entry(255, 128, 0), rgb_entry(0, 255, 255), rgb_entry(255, 0, 255)};
constexpr std::int32_t kVgaTable[16] = {
    rgb_entry(0, 0, 0),      rgb_entry(0, 0, 170),    rgb_entry(0, 170, 0),     rgb_entry(0, 170, 170),
    rgb_entry(170, 0, 0),    rgb_entry(170, 0, 170),  rgb_entry(170, 85, 0),    rgb_entry(170, 170, 170),
    rgb_entry(85, 85, 85),   rgb_entry(85, 85, 255),  rgb_entry(85, 255, 85),   rgb_entry(85, 255, 255),
    rgb_entry(255, 85, 85),  rgb_entry(255, 85, 255), rgb_entry(255, 255, 85),  rgb_entry(255, 255, 255)};

// Named colours WHITE .. BLACK of the colour tables and of the grey tables.
constexpr std::int32_t kColourSet[9] = {
    explicit_colour(255, 255, 255), explicit_colour(255, 0, 0),   explicit_colour(0, 255, 0),
    explicit_colour(255, 255, 0),   explicit_colour(0, 0, 255),   explicit_colour(255, 128, 0),
    explicit_colour(0, 255, 255),   explicit_colour(255, 0, 255), explicit_colour(0, 0, 0)};
constexpr std::int32_t kGreySet[9] = {
    explicit_colour(255, 255, 255), explicit_colour(230, 230, 230), explicit_colour(185, 185, 185),
    explicit_colour(150, 150, 150), explicit_colour(95, 95, 95),    explicit_colour(215, 215, 215),
    explicit_colour(175, 175, 175), explicit_colour(110, 110, 110), explicit_colour(0, 0, 0)};
constexpr int kWhite = 0, kBlack = 8;
constexpr std::int32_t kExplicitBlack = explicit_colour(0, 0, 0);

template <std::size_t N>
void interpolate(const Knot (&knots)[N], std::int32_t table[256]) {
  table[0] = 0;
  table[255] = rgb_entry(255, 255, 255);
  for (std::size_t k = 0; k + 1 < N; ++k) {
    const Knot& a = knots[k];
    const Knot& b = knots[k + 1];
    const int span = b.index - a.index;
    for (int i = a.index; i <= b.index; ++i) {
      // Rounded half up in integers; the numerators are never negative.
      auto channel = [&](int ca, int cb) { return (2 * (ca * span + (cb - ca) * (i - a.index)) + span) / (2 * span); };
      table[i] = rgb_entry(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue));
    }
  }
}

bool is_paper(int device) { return device == dev::kPost || device == dev::kCgm || device == dev::kWmf; }

int to_byte(float fraction) { return static_cast<int>(fraction * 255.0f + 0.5f); }

// A fraction within lo..hi; otherwise warning 2.
bool fraction_ok(PlotContext* ctx, float value, float lo, float hi) {
  if (value >= lo && value <= hi) return true;
  qqwarnc(ctx, 2);
  return false;
}

void swap_named(PlotContext* ctx) {
  std::int32_t t = ctx->named_colors[kWhite];
  ctx->named_colors[kWhite] = ctx->named_colors[kBlack];
  ctx->named_colors[kBlack] = t;
}

// The entry of setind after its checks; false after a warning.
bool set_entry(PlotContext* ctx, int index, float red, float green, float blue) {
  if (qqchkrng(ctx, index, 0, 255)) return false;
  const float lo = -ctx->epsilon, hi = 1.0f + ctx->epsilon;
  if (!fraction_ok(ctx, red, lo, hi) || !fraction_ok(ctx, green, lo, hi) || !fraction_ok(ctx, blue, lo, hi)) return false;
  ctx->color_table[index] = rgb_entry(to_byte(red), to_byte(green), to_byte(blue));
  return true;
}

// Writes a fraction as "%10.6f" does, independent of the C locale.
int put_fraction(char* out, double value) {
  char digits[32];
  auto res = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  const int len = static_cast<int>(res.ptr - digits);
  const int pad = len < 10 ? 10 - len : 0;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, digits, len);
  return pad + len;
}

// Up to three numbers of a line, separated by blanks or commas.
int read_fields(const char* line, double out[3]) {
  int n = 0;
  const char* p = line;
  const char* end = line + std::strlen(line);
  while (n < 3 && p < end) {
    while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    if (p >= end) break;
    const char* start = p;
    if (*start == '+') ++start;
    auto res = std::from_chars(start, end, out[n]);
    if (res.ec != std::errc()) break;
    ++n;
    p = res.ptr;
  }
  return n;
}

}  // namespace

int qqvltsize(int table_id) { return table_id == kSmal ? 9 : table_id == kVga ? 16 : 256; }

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
        const int r = i >= 150 ? 255 : static_cast<int>(i * 1.7 + 0.5);
        const int g = i < 120 ? 0 : static_cast<int>((i - 120) * 255.0 / 135.0 + 0.5);
        const int b = i < 190 ? 0 : static_cast<int>((i - 190) * 255.0 / 65.0 + 0.5);
        table[i] = rgb_entry(r, g, b);
      }
      break;
    default:
      return;
  }
  if (id == kRrai || id == kRspe || id == kRgre)
    for (int i = 0; i < 128; ++i) {
      std::int32_t t = table[i];
      table[i] = table[255 - i];
      table[255 - i] = t;
    }
}

int qqnearcl(const PlotContext* ctx, int red, int green, int blue) {
  const int n = qqvltsize(ctx->table_id);
  int best = 0, best_sum = 1 << 30;
  for (int i = 0; i < n; ++i) {
    const std::int32_t e = ctx->color_table[i];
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
  if (is_explicit_colour(value)) {
    *red = value & 255;
    *green = (value >> 8) & 255;
    *blue = (value >> 16) & 255;
    return;
  }
  const std::int32_t e = ctx->color_table[static_cast<std::uint32_t>(value) & 255u];
  *red = (e >> 16) & 255;
  *green = (e >> 8) & 255;
  *blue = e & 255;
}

void qqclrrgb(const PlotContext* ctx, std::int32_t value, float* red, float* green, float* blue) {
  int r, g, b;
  qqclrbytes(ctx, value, &r, &g, &b);
  *red = r / 255.0f;
  *green = g / 255.0f;
  *blue = b / 255.0f;
}

}  // namespace vk

using namespace vk;

extern "C" {

void setvlt(const char* name) {
  PlotContext* ctx = qqgetctx(1, 3, "setvlt");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "SMAL+RAIN+SPEC+GREY+RRAI+RSPE+RGRE+VGA +TEMP", 9, name);
  if (k == 0) return;
  const int device = ctx->device_number;
  // Pen plotters have only the small table.
  const int id = dev::is_hpgl_wide(device) && device <= 400 ? kSmal : k - 1;
  ctx->table_id = id;
  const bool paper = is_paper(device);
  const int depth = qqdevdepth(ctx);
  const bool grey = id == kGrey || id == kRgre;
  const bool reversed_table = id == kRrai || id == kRspe || id == kRgre;
  std::memcpy(ctx->named_colors, grey ? kGreySet : kColourSet, sizeof kColourSet);
  std::int32_t* named = ctx->named_colors;

  if (id == kSmal || grey) named[kBlack] = named[kWhite];
  if (id == kSmal && paper) named[kWhite] = named[kBlack] = kExplicitBlack;
  if ((id == kRain || id == kSpec || id == kGrey || id == kTemp) && (device == dev::kCgm || device == dev::kWmf))
    named[kWhite] = kExplicitBlack;
  if (reversed_table) {
    if (paper)
      named[kWhite] = named[kBlack] = kExplicitBlack;
    else if (depth < 9)
      swap_named(ctx);
  }
  if (id == kVga && paper) {
    named[kBlack] = kColourSet[kWhite];
    named[kWhite] = kExplicitBlack;
  }

  if (ctx->user_table_flag)
    ctx->user_table_flag = 0;
  else
    qqvltload(id, paper, ctx->color_table);

  ctx->foreground_color = 255;
  ctx->background_color = 0;
  ctx->lowest_color = 0;
  ctx->highest_color = 255;
  if ((device == dev::kPost || device == dev::kWmf || device == dev::kCgm || device == dev::kJava) &&
      (id == kRain || id == kSpec || id == kGrey || id == kTemp)) {
    ctx->background_color = 255;
    ctx->foreground_color = 0;
  } else if (id == kSmal) {
    ctx->highest_color = 9;
    ctx->foreground_color = 1;
  } else if (id == kVga) {
    ctx->highest_color = 15;
    ctx->foreground_color = 15;
  } else if (reversed_table && depth >= 9 && device != dev::kPost && device != dev::kCgm && device != dev::kWmf &&
             device != dev::kEmf) {
    ctx->background_color = 255;
    ctx->foreground_color = 0;
  }
  ctx->color_range_first = 1;
  ctx->color_range_last = ctx->highest_color - 1;

  const bool reversible = device < 101 || device == dev::kPscl || device == dev::kEps || device == dev::kPs ||
                          device == dev::kPdf || device == dev::kEmf || device > 600;
  if (qqbgmode(ctx) == 2 && reversible) {
    const int last = id == kSmal ? 1 : id == kVga ? 15 : 255;
    std::int32_t t = ctx->color_table[0];
    ctx->color_table[0] = ctx->color_table[last];
    ctx->color_table[last] = t;
    t = ctx->lowest_color;
    ctx->lowest_color = ctx->highest_color;
    ctx->highest_color = t;
    if (id == kSmal || grey)
      named[kWhite] = named[kBlack] = kExplicitBlack;
    else
      swap_named(ctx);
  }

  for (int k = 0; k < 30; ++k) ctx->bar_colors[k] = named[k % 8];

  qqdvlt(ctx);
  qqdcolor(ctx, ctx->foreground_color);
}

void myvlt(const float* red, const float* green, const float* blue, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "myvlt");
  if (!ctx || qqchkrng(ctx, n, 1, 256)) return;
  const float lo = -ctx->epsilon, hi = 1.0f + ctx->epsilon;
  for (int i = 0; i < n; ++i)
    if (!fraction_ok(ctx, red[i], lo, hi) || !fraction_ok(ctx, green[i], lo, hi) || !fraction_ok(ctx, blue[i], lo, hi))
      return;
  auto nint = [](float f) { return static_cast<int>(std::lround(f * 255.0f)); };
  for (int i = 0; i < n; ++i) ctx->color_table[i] = rgb_entry(nint(red[i]), nint(green[i]), nint(blue[i]));
  if (ctx->level == 0)
    ctx->user_table_flag = 1;
  else
    qqdvlt(ctx);
}

void setind(int index, float red, float green, float blue) {
  PlotContext* ctx = qqgetctx(1, 3, "setind");
  if (!ctx || !set_entry(ctx, index, red, green, blue)) return;
  qqdvlt(ctx);
}

void getind(int value, float* red, float* green, float* blue) {
  PlotContext* ctx = qqgetctx(1, 3, "getind");
  if (!ctx) return;
  if (!is_explicit_colour(value) && qqchkrng(ctx, value, 0, 255)) return;
  qqclrrgb(ctx, value, red, green, blue);
}

int indrgb(float red, float green, float blue) {
  PlotContext* ctx = qqgetctx(1, 3, "indrgb");
  if (!ctx) return -1;
  if (!fraction_ok(ctx, red, -0.001f, 1.001f) || !fraction_ok(ctx, green, -0.001f, 1.001f) ||
      !fraction_ok(ctx, blue, -0.001f, 1.001f))
    return -1;
  return qqnearcl(ctx, to_byte(red), to_byte(green), to_byte(blue));
}

int intrgb(float red, float green, float blue) {
  auto bad = [](float f) { return !(f >= -0.001f && f <= 1.001f); };
  if (bad(red) || bad(green) || bad(blue)) return -1;
  return explicit_colour(to_byte(red), to_byte(green), to_byte(blue));
}

void hsvrgb(float hue, float sat, float val, float* red, float* green, float* blue) {
  PlotContext* ctx = qqgetctx(0, 3, "hsvrgb");
  if (!ctx) return;
  if (!fraction_ok(ctx, hue, -0.0001f, 360.0001f) || !fraction_ok(ctx, sat, -0.0001f, 1.0001f) ||
      !fraction_ok(ctx, val, -0.0001f, 1.0001f))
    return;
  const double h = hue / 60.0;
  int sector = static_cast<int>(h);
  const double f = h - sector;
  const double v = val, s = sat;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r, g, b;
  switch (sector) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: r = v, g = t, b = p; break;
  }
  *red = static_cast<float>(r);
  *green = static_cast<float>(g);
  *blue = static_cast<float>(b);
}

void rgbhsv(float red, float green, float blue, float* hue, float* sat, float* val) {
  PlotContext* ctx = qqgetctx(0, 3, "rgbhsv");
  if (!ctx) return;
  if (!fraction_ok(ctx, red, -0.0001f, 1.0001f) || !fraction_ok(ctx, green, -0.0001f, 1.0001f) ||
      !fraction_ok(ctx, blue, -0.0001f, 1.0001f))
    return;
  const float v = std::fmax(red, std::fmax(green, blue));
  const float mn = std::fmin(red, std::fmin(green, blue));
  *val = v;
  *sat = v == 0.0f ? 0.0f : (v - mn) / v;
  if (*sat == 0.0f) {
    *hue = 0.0f;
    return;
  }
  const float d = v - mn;
  const float rc = (v - red) / d, gc = (v - green) / d, bc = (v - blue) / d;
  float h;
  if (red == v)
    h = green == mn ? 5 + bc : 1 - gc;
  else if (green == v)
    h = blue == mn ? 1 + rc : 3 - bc;
  else
    h = red == mn ? 3 + gc : 5 - rc;
  *hue = h * 60.0f;
}

void vltfil(const char* file, const char* mode) {
  PlotContext* ctx = qqgetctx(1, 3, "VLTFIL");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "SAVE+LOAD", 2, mode);
  if (k == 0) return;
  if (k == 1) {
    char name[257];
    qqstrcpy(name, file, 256);
    int code = 0;
    std::FILE* f = qqfcreate(ctx, name, sizeof name, "w", &code);
    if (!f) {
      qqwarnc(ctx, code);
      return;
    }
    qqstrcpy(ctx->vlt_file_name, name, 256);
    for (int i = 0; i < 256; ++i) {
      float c[3];
      qqclrrgb(ctx, i, &c[0], &c[1], &c[2]);
      char line[40];
      int n = 0;
      for (float x : c) n += put_fraction(line + n, x);
      line[n++] = '\n';
      std::fwrite(line, 1, n, f);
    }
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
      qqwarnc(ctx, 36);
      return;
    }
    ctx->vlt_file_flag = 1;
    return;
  }
  std::FILE* f = platform::open_regular(file, "r");
  if (!f) {
    qqwarnc(ctx, 36);
    return;
  }
  char line[82];
  for (int i = 0; i < 256; ++i) {
    if (!std::fgets(line, sizeof line, f)) break;
    // A longer line is read to its end; only its first 81 characters count.
    if (!std::strchr(line, '\n')) {
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {
      }
    }
    double v[3];
    if (read_fields(line, v) < 3) continue;
    if (set_entry(ctx, i, static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]))) qqdvlt(ctx);
  }
  std::fclose(f);
}

}  // extern "C"

namespace vk {

// Defaults step: current colour 0, then the device's colour table (reversed
// grey on black-and-white PostScript, the rainbow table elsewhere). A table
// that myvlt gave before velini survives once, by setvlt's own rule.
void qqdefvlt(PlotContext* ctx, const SettingRow&) {
  char name[9];
  qqstrcpy(name, ctx->routine_name, 8);
  // The colour value only: setvlt hands the new table to the device and
  // sets the foreground colour there, so the file carries no stale colour.
  ctx->current_colour = 0;
  setvlt(ctx->device_number == dev::kPost ? "RGRE" : "RAIN");
  qqstrcpy(ctx->routine_name, name, 8);
}

}  // namespace vk

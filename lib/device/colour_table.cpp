// colour_table.cpp: the colour table of a plot and the public colour
// routines: setvlt, myvlt, setind, getind, indrgb, intrgb, hsvrgb, rgbhsv
// and vltfil. A changed table goes to the device at once.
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
#include "device/primitives.h"
#include "platform/platform.h"
#include "velorc.h"

namespace vk {
namespace {

// Named colours WHITE .. BLACK of the colour tables and of the grey tables.
constexpr std::int32_t kColourSet[9] = {
    explicit_colour(255, 255, 255), explicit_colour(255, 0, 0),   explicit_colour(0, 255, 0),
    explicit_colour(255, 255, 0),   explicit_colour(0, 0, 255),   explicit_colour(255, 128, 0),
    explicit_colour(0, 255, 255),   explicit_colour(255, 0, 255), explicit_colour(0, 0, 0)};
// Same order as kColourSet, each colour replaced by a grey, so one index serves both sets.
constexpr std::int32_t kGreySet[9] = {
    explicit_colour(255, 255, 255), explicit_colour(230, 230, 230), explicit_colour(185, 185, 185),
    explicit_colour(150, 150, 150), explicit_colour(95, 95, 95),    explicit_colour(215, 215, 215),
    explicit_colour(175, 175, 175), explicit_colour(110, 110, 110), explicit_colour(0, 0, 0)};
constexpr int kWhite = 0, kBlack = 8;
constexpr std::int32_t kExplicitBlack = explicit_colour(0, 0, 0);

bool is_paper(int device) { return qqdevtrait(device, trait::kPaper); }

// Rounds to the nearest byte, 0.5 giving 128. The small overshoot that the callers' checks admit
// disappears here: 1.001 still gives 255 and -0.001 gives 0.
int to_byte(float fraction) { return static_cast<int>(fraction * 255.0f + 0.5f); }

// A fraction within lo..hi; otherwise warning 2.
bool fraction_ok(PlotContext* ctx, float value, float lo, float hi) {
  // A NaN fails both comparisons and is warned about like a value out of range.
  if (value >= lo && value <= hi) return true;
  qqwarnc(ctx, 2);
  return false;
}

void swap_named(PlotContext* ctx) {
  std::int32_t t = ctx->named_colours[kWhite];
  ctx->named_colours[kWhite] = ctx->named_colours[kBlack];
  ctx->named_colours[kBlack] = t;
}

// The entry of setind after its checks; false after a warning.
bool set_entry(PlotContext* ctx, int index, float red, float green, float blue) {
  if (qqchkrng(ctx, index, 0, 255)) return false;
  const float lo = -ctx->epsilon, hi = 1.0f + ctx->epsilon;
  // The chain stops at the first bad part, so a call warns once at most, and the entry is written
  // only when all three parts pass.
  if (!fraction_ok(ctx, red, lo, hi) || !fraction_ok(ctx, green, lo, hi) || !fraction_ok(ctx, blue, lo, hi)) return false;
  ctx->colour_table[index] = rgb_entry(to_byte(red), to_byte(green), to_byte(blue));
  return true;
}

// Writes a fraction as "%10.6f" does, independent of the C locale.
int put_fraction(char* out, double value) {
  char digits[32];
  auto res = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  const int len = static_cast<int>(res.ptr - digits);
  // Pads on the left to ten columns: 1 is written as two blanks and "1.000000". The returned
  // length lets the caller append the next field.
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
    // from_chars takes a minus but no plus, so a leading plus is stepped over by hand.
    if (*start == '+') ++start;
    auto res = std::from_chars(start, end, out[n]);
    // Text that is no number ends the line; the count returned tells the caller how many values of
    // out are set.
    if (res.ec != std::errc()) break;
    ++n;
    p = res.ptr;
  }
  return n;
}

}  // namespace

// Hands out the context's two colours with two exceptions: the small table gives 1 on 0, and the
// grey tables on the kPost device give 255 on 0, whatever setvlt left in the context.
void qqlogoclr(const PlotContext* ctx, std::int32_t* fg, std::int32_t* bg) {
  const int id = ctx->table_id;
  *fg = ctx->foreground_colour;
  *bg = ctx->background_colour;
  if (id == kSmal) {
    *fg = 1;
    *bg = 0;
  } else if (ctx->device_number == dev::kPost && (id == kGrey || id == kRgre)) {
    *fg = 255;
    *bg = 0;
  }
}

}  // namespace vk

using namespace vk;

extern "C" {

// Works in a fixed order: named colours, table entries, foreground and background, colour range,
// the exchange for background mode 2, and last the device. The later steps read what the earlier
// ones set.
void setvlt(const char* name) {
  PlotContext* ctx = qqgetctx(1, 3, "setvlt");
  if (!ctx) return;
  // The result counts from 1, with 0 for no match. The keys must stay in the order of the table
  // constants, because k - 1 is compared with them below.
  const int k = qqkeyidx(ctx, "SMAL+RAIN+SPEC+GREY+RRAI+RSPE+RGRE+VGA +TEMP", 9, name);
  if (k == 0) return;
  const int device = ctx->device_number;
  // Pen plotters have only the small table.
  const int id = k - 1;
  ctx->table_id = id;
  const bool paper = is_paper(device);
  const int depth = qqdevdepth(ctx);
  const bool grey = id == kGrey || id == kRgre;
  const bool reversed_table = id == kRrai || id == kRspe || id == kRgre;
  // Copies nine entries from either set; the lines below then adjust only WHITE and BLACK for the
  // table and device.
  std::memcpy(ctx->named_colours, grey ? kGreySet : kColourSet, sizeof kColourSet);
  std::int32_t* named = ctx->named_colours;

  // These tables first get white under both names, and the small one on paper then gets black
  // under both. For GREY on a device with kWhiteIsBlack the result is an exchange: WHITE draws
  // black and BLACK draws white.
  if (id == kSmal || grey) named[kBlack] = named[kWhite];
  if (id == kSmal && paper) named[kWhite] = named[kBlack] = kExplicitBlack;
  if ((id == kRain || id == kSpec || id == kGrey || id == kTemp) && qqdevtrait(device, trait::kWhiteIsBlack))
    named[kWhite] = kExplicitBlack;
  if (reversed_table) {
    if (paper)
      named[kWhite] = named[kBlack] = kExplicitBlack;
    else if (depth < 9)
      swap_named(ctx);
  }
  // On paper the VGA table exchanges the two names, so that WHITE shows as black.
  if (id == kVga && paper) {
    named[kBlack] = kColourSet[kWhite];
    named[kWhite] = kExplicitBlack;
  }

  // Entries given by myvlt at level 0 stand in for the named table once. The flag is cleared here,
  // so the next setvlt loads its table again.
  if (ctx->user_table_flag)
    ctx->user_table_flag = 0;
  else
    qqvltload(id, paper, ctx->colour_table);

  ctx->foreground_colour = 255;
  ctx->background_colour = 0;
  ctx->lowest_colour = 0;
  ctx->highest_colour = 255;
  // Comes first in the chain, so a device with this trait gets background 255 and foreground 0
  // before the table's own rules are tried.
  if (qqdevtrait(device, trait::kTablesOnWhite) && (id == kRain || id == kSpec || id == kGrey || id == kTemp)) {
    ctx->background_colour = 255;
    ctx->foreground_colour = 0;
  } else if (id == kSmal) {
    ctx->highest_colour = 9;
    ctx->foreground_colour = 1;
  } else if (id == kVga) {
    ctx->highest_colour = 15;
    ctx->foreground_colour = 15;
  } else if (reversed_table && depth >= 9 && !qqdevtrait(device, trait::kReversedKeepsPen)) {
    // A reversed table swaps foreground and background only at a depth of 9 or more; with fewer
    // bits the named colours were swapped above instead.
    ctx->background_colour = 255;
    ctx->foreground_colour = 0;
  }
  // The range leaves out both end entries: 1 to 254 for a full table, 1 to 8 for SMAL, 1 to 14 for
  // VGA. It must be set before the exchange below, after which highest_colour is 0.
  ctx->colour_range_first = 1;
  ctx->colour_range_last = ctx->highest_colour - 1;

  const bool reversible = qqdevtrait(device, trait::kReversible);
  if (qqbgmode(ctx) == 2 && reversible) {
    // The partner of entry 0 is the table's foreground entry, hence 1 for SMAL although its
    // highest colour is 9.
    const int last = id == kSmal ? 1 : id == kVga ? 15 : 255;
    std::int32_t t = ctx->colour_table[0];
    ctx->colour_table[0] = ctx->colour_table[last];
    ctx->colour_table[last] = t;
    // From here on lowest_colour is greater than highest_colour; code that walks the table has to
    // allow for both directions.
    t = ctx->lowest_colour;
    ctx->lowest_colour = ctx->highest_colour;
    ctx->highest_colour = t;
    if (id == kSmal || grey)
      named[kWhite] = named[kBlack] = kExplicitBlack;
    else
      swap_named(ctx);
  }

  // Repeats the first eight named colours over the thirty bars: bar 8 takes WHITE again, and the
  // BLACK entry at index 8 is not used.
  for (int k = 0; k < 30; ++k) ctx->default_bar_colours[k] = named[k % 8];

  // The table goes out before the pen colour, so that the foreground index refers to the new
  // entries.
  qqdvlt(ctx);
  qqdcolour(ctx, ctx->foreground_colour);
}

void myvlt(const float* red, const float* green, const float* blue, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "myvlt");
  if (!ctx || qqchkrng(ctx, n, 1, 256)) return;
  const float lo = -ctx->epsilon, hi = 1.0f + ctx->epsilon;
  // All values are checked before the first is stored, so a refused call leaves the table whole.
  // Entries from n upwards keep their old colours.
  for (int i = 0; i < n; ++i)
    if (!fraction_ok(ctx, red[i], lo, hi) || !fraction_ok(ctx, green[i], lo, hi) || !fraction_ok(ctx, blue[i], lo, hi))
      return;
  auto nint = [](float f) { return static_cast<int>(std::lround(f * 255.0f)); };
  for (int i = 0; i < n; ++i) ctx->colour_table[i] = rgb_entry(nint(red[i]), nint(green[i]), nint(blue[i]));
  // At level 0 the entries wait for the next setvlt, which the flag tells to keep them; at higher
  // levels the device gets them directly.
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
  // An explicit colour carries its own parts and skips the index check. After a refused index the
  // three results are not written.
  if (!is_explicit_colour(value) && qqchkrng(ctx, value, 0, 255)) return;
  qqclrrgb(ctx, value, red, green, blue);
}

int indrgb(float red, float green, float blue) {
  PlotContext* ctx = qqgetctx(1, 3, "indrgb");
  if (!ctx) return -1;
  // The limits are fixed here, not taken from the context's epsilon; -1 marks a refused colour.
  if (!fraction_ok(ctx, red, -0.001f, 1.001f) || !fraction_ok(ctx, green, -0.001f, 1.001f) ||
      !fraction_ok(ctx, blue, -0.001f, 1.001f))
    return -1;
  return qqnearcl(ctx, to_byte(red), to_byte(green), to_byte(blue));
}

// Needs no context, so it works at any level and reports a bad part only by returning -1. The
// negated test counts a NaN as bad.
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
  // Splits the colour circle into six sectors of 60 degrees, f being the position inside one. Hue
  // 90 at full saturation and value gives h = 1.5, sector 1, f = 0.5 and q = 0.5, so the colour is
  // (0.5, 1, 0).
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
    // Takes sector 0 and also sector 6, which hue 360 reaches with f = 0, so that 360 gives the
    // same red as 0.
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
  // A grey has no hue and gets 0. Leaving here also keeps the divisions by d below away from zero.
  if (*sat == 0.0f) {
    *hue = 0.0f;
    return;
  }
  const float d = v - mn;
  // Each is the distance of a part from the largest, as a share of the spread. For (0.5, 1, 0) rc
  // is 0.5, green is largest and blue smallest, so h = 1 + 0.5 and the hue is 90, the reverse of
  // hsvrgb.
  const float rc = (v - red) / d, gc = (v - green) / d, bc = (v - blue) / d;
  float h;
  // Exact comparison works because v and mn are copies of the inputs. Pure red comes out as 5 + 1,
  // hue 360, which hsvrgb accepts as red.
  if (red == v)
    h = green == mn ? 5 + bc : 1 - gc;
  else if (green == v)
    h = blue == mn ? 1 + rc : 3 - bc;
  else
    h = red == mn ? 3 + gc : 5 - rc;
  *hue = h * 60.0f;
}

// SAVE writes 256 lines of three fractions, one line for each entry; LOAD puts line i back into
// entry i.
void vltfil(const char* file, const char* mode) {
  PlotContext* ctx = qqgetctx(1, 3, "VLTFIL");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "SAVE+LOAD", 2, mode);
  if (k == 0) return;
  if (k == 1) {
    char name[257];
    qqstrcpy(name, file, 256);
    int code = 0;
    // The name goes in with its buffer size because the call may change it; on failure code holds
    // the warning number.
    std::FILE* f = qqfcreate(ctx, name, sizeof name, "w", &code);
    if (!f) {
      qqwarnc(ctx, code);
      return;
    }
    for (int i = 0; i < 256; ++i) {
      float c[3];
      qqclrrgb(ctx, i, &c[0], &c[1], &c[2]);
      // Three fields of ten columns and the line end take 31 characters.
      char line[40];
      int n = 0;
      for (float x : c) n += put_fraction(line + n, x);
      line[n++] = '\n';
      std::fwrite(line, 1, n, f);
    }
    // The error state is read before the close, after which the stream is gone. The close is
    // tested too, since buffered text may fail only then.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
      qqwarnc(ctx, 36);
      return;
    }
    // The name the finished file took.
    qqstrcpy(ctx->vlt_file_name, name, 256);
    ctx->vlt_file_flag = 1;
    return;
  }
  std::FILE* f = platform::open_regular(file, "r");
  if (!f) {
    qqwarnc(ctx, 36);
    return;
  }
  char line[82];
  // The counter moves with the lines, not with the accepted ones. A line with too few numbers or a
  // refused colour leaves its entry unchanged, and a short file leaves the remaining entries as
  // they were.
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
    // The device is updated after each accepted line, so what was read before a bad line is
    // already in force.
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
  // The routine name is put aside because setvlt fetches the context under its own name; restoring
  // it lets later messages name the routine that began the defaults.
  char name[9];
  qqstrcpy(name, ctx->routine_name, 8);
  // The colour value only: setvlt hands the new table to the device and
  // sets the foreground colour there, so the file carries no stale colour.
  ctx->current_colour = 0;
  setvlt(qqdevtrait(ctx->device_number, trait::kGreyDefault) ? "RGRE" : "RAIN");
  qqstrcpy(ctx->routine_name, name, 8);
}

}  // namespace vk

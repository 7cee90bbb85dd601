// psfont.cpp: the standard PostScript fonts, their widths, and the public
// routine psmeta.
#include "device/psfont.h"

#include <cstring>
#include <new>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "device/pathemit.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/records.h"
#include "velorc.h"

namespace vk {

// Holds the standard fonts and turns a context's font settings into PostScript font selections and
// width tables. A row's position is the font index that qqpsfidx returns and ps_font_index stores,
// so rows must not be reordered. The settings live in one block per context, made on demand by
// qqpsfset and read through ps_fonts_in_force, which never creates it. qqpsfsel has to write a
// font before qqpsfsize can resize it.
const PsFontRow kPsFonts[kPsFontCount] = {
    {"Times-Roman", 683, 1},
    {"Times-Bold", 676, 2},
    {"Times-Italic", 683, 3},
    {"Times-BoldItalic", 699, 4},
    {"Helvetica", 718, 5},
    {"Helvetica-Bold", 718, 6},
    {"Helvetica-Oblique", 718, 5},
    {"Helvetica-BoldOblique", 718, 6},
    {"Helvetica-Narrow", 718, 7},
    {"Helvetica-Narrow-Bold", 718, 8},
    {"Helvetica-Narrow-Oblique", 718, 7},
    {"Helvetica-Narrow-BoldOblique", 718, 8},
    {"NewCenturySchlbk-Roman", 737, 9},
    {"NewCenturySchlbk-Italic", 737, 10},
    {"NewCenturySchlbk-Bold", 737, 11},
    {"NewCenturySchlbk-BoldItalic", 737, 12},
    {"ZapfChancery-MediumItalic", 748, 13},
    {"ZapfDingbats", 685, 14},
    {"Courier", 629, 0},
    {"Courier-Bold", 626, 0},
    {"Courier-Oblique", 629, 0},
    {"Courier-BoldOblique", 626, 0},
    {"AvantGarde-Book", 740, 15},
    {"AvantGarde-Demi", 740, 16},
    {"AvantGarde-BookOblique", 740, 15},
    {"AvantGarde-DemiOblique", 740, 16},
    {"Bookman-Light", 717, 22},
    {"Bookman-LightItalic", 717, 23},
    {"Bookman-Demi", 725, 24},
    {"Bookman-DemiItalic", 732, 25},
    {"Palatino-Roman", 726, 17},
    {"Palatino-Italic", 733, 18},
    {"Palatino-Bold", 720, 19},
    {"Palatino-BoldItalic", 726, 20},
    {"Symbol", 685, 21},
};

// Allocation does not throw, so callers have to test for null. Later calls return the same block
// until it is freed.
PsFontSettings* qqpsfset(PlotContext* ctx) {
  if (!ctx->ps_font_settings) {
    ctx->ps_font_settings = new (std::nothrow) PsFontSettings();
    set_device_release(ctx);
  }
  return ctx->ps_font_settings;
}

const PsFontSettings& ps_fonts_in_force(const PlotContext* ctx) {
  // One constant set of defaults serves contexts without a block, so reading a setting allocates
  // nothing.
  static const PsFontSettings kDefaults;
  return ctx->ps_font_settings ? *ctx->ps_font_settings : kDefaults;
}

void free_ps_font_settings(PlotContext* ctx) {
  delete ctx->ps_font_settings;
  // With the pointer cleared, readers fall back to the defaults and a later qqpsfset can make a
  // new block.
  ctx->ps_font_settings = nullptr;
}

int qqpsfheight(PlotContext* ctx) { return ps_fonts_in_force(ctx).ps_font_height; }

int qqpsalfmode(PlotContext* ctx) { return ps_fonts_in_force(ctx).ps_alphabet_mode; }

// Step 11 of the defaults and reset "PSME": the information text of psmeta
// has gone into the prologue of the plot file just opened and serves that
// plot only.
void qqdefpsmeta(PlotContext* ctx, const SettingRow&) {
  if (!ctx->ps_font_settings) return;
  PsFontSettings& fs = *ctx->ps_font_settings;
  fs.ps_info_set = 0;
  // Swapping with an empty temporary gives the text's memory back, which clear() need not do.
  std::string().swap(fs.ps_info);
}

void qqpswidths(int index, std::int16_t widths[kPsTableCodes]) {
  // An index outside the table is treated like a fixed-width font instead of reading past the
  // rows.
  const int set = index >= 0 && index < kPsFontCount ? kPsFonts[index].width_set : 0;
  if (set == 0) {
    // 84 of 140 units is 0.6 of the font size.
    for (int i = 0; i < kPsTableCodes; ++i) widths[i] = 84;
    return;
  }
  // Width sets are numbered from 1 because 0 marks fixed width, hence the shift by one.
  const std::uint8_t* w = kPsWidthSets[set - 1];
  auto of = [&](char c) { return static_cast<std::int16_t>(w[static_cast<unsigned char>(c) - 32]); };
  for (int i = 0; i < kPsWidthCodes; ++i) widths[i] = w[i];
  // Accented letters take the width of their base letter.
  static constexpr char kBase[] = "AOAaoaNnCcEIeiAEIOUaeiouAEIOUaeiouAEIOUaeiouAaOoYyy!?";
  static_assert(sizeof kBase - 1 == 186 - 134 + 1);  // 187 is set below
  // The string runs parallel to the codes: 134 takes the width of A, 135 that of O. Codes 136 and
  // 139 get provisional values that the next lines replace, so those must stay after the loop.
  for (int code = 134; code <= 186; ++code) widths[code - 32] = of(kBase[code - 134]);
  // Integer division drops fractions: widths of 101 for A and 90 for E give 50 + 90 = 140.
  widths[136 - 32] = static_cast<std::int16_t>(of('A') / 2 + of('E'));
  widths[139 - 32] = static_cast<std::int16_t>(2 * of('a') / 3 + of('e'));
  widths[187 - 32] = static_cast<std::int16_t>(5 * of('C') / 4);
}

int qqpsfidx(const char* name) {
  // The zeroed array keeps a terminator after 30 characters. No table name is longer than 28, so
  // the cut loses nothing. The name must not be null.
  char key[31] = {};
  int n = 0;
  for (; n < 30 && name[n] != '\0'; ++n) key[n] = qqupper(name[n]);
  while (n > 0 && key[n - 1] == ' ') key[--n] = '\0';
  for (int i = 0; i < kPsFontCount; ++i) {
    const char* t = kPsFonts[i].name;
    int j = 0;
    while (j < n && t[j] != '\0' && qqupper(t[j]) == key[j]) ++j;
    // Both strings must end together, so Times alone does not match Times-Roman, and a blank name
    // gives -1.
    if (j == n && t[j] == '\0') return i;
  }
  return -1;
}

namespace {

// The size of the current text height (and width factor) and the font
// procedure that scales the selected font.
void size_words(const PlotContext* ctx, const PsFontSettings& fs, std::string& w) {
  OpText t;
  // Text height is the height of the capitals, so it is divided by the font's reference height to
  // get the font size. Height 36 at scale 2 with 683 gives about 14.9. ps_font_height must
  // therefore belong to the selected font.
  const double size = ctx->text_height * ctx->device_scale * 72.0 / 254.0 * 1000.0 / fs.ps_font_height * 0.5;
  t.fix(size, 1);
  const double f = ctx->char_width - 1.0;
  // A width factor other than 1 needs two sizes: size 10 with char_width 1.2 writes 10 and 12
  // before font2.
  if (f > 1e-35 || f < -1e-35) t.put(' ').fix(size * ctx->char_width, 1).put(" font2 ");
  else t.put(" font ");
  w.append(t.data(), static_cast<std::size_t>(t.size()));
}

}  // namespace

// Writes the re-encoding of the font under its name plus -German, then selects that new name at
// the current size.
void qqpsfsel(PlotContext* ctx) {
  const PsFontSettings* fs = qqpsfset(ctx);
  if (!fs) return;
  // The table's name is written, never the caller's text.
  const char* name = kPsFonts[fs->ps_font_index].name;
  std::string w = "(";
  w += name;
  w += ") (";
  w += name;
  w += "-German) GermanVec ReEncodeSmall (";
  w += name;
  w += "-German) ";
  size_words(ctx, *fs, w);
  qqtbuf(ctx, w.c_str(), static_cast<int>(w.size()));
}

// Leaves out the re-encoding, so the -German name must already be defined in the output by
// qqpsfsel.
void qqpsfsize(PlotContext* ctx) {
  const PsFontSettings* fs = qqpsfset(ctx);
  if (!fs) return;
  std::string w = "(";
  w += kPsFonts[fs->ps_font_index].name;
  w += "-German) ";
  size_words(ctx, *fs, w);
  qqtbuf(ctx, w.c_str(), static_cast<int>(w.size()));
}

}  // namespace vk

using namespace vk;

extern "C" {

void psmeta(const char* cinfo, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 0, "psmeta");
  if (!ctx) return;
  if (qqkeyidx(ctx, "INFO", 1, copt ? copt : "") == 0) return;
  PsFontSettings* fs = qqpsfset(ctx);
  if (!fs) {
    qqwarnc(ctx, 53);
    return;
  }
  // The flag is cleared before the copy and set only after it, so a failed allocation leaves no
  // text marked as set. The exception is caught here and does not cross the C interface.
  fs->ps_info_set = 0;
  try {
    fs->ps_info = cinfo ? cinfo : "";
    fs->ps_info_set = 1;
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
  }
}

}  // extern "C"

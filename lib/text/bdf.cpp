// bdf.cpp: the BDF bitmap fonts: the reader, the choice of a font by
// family and size with its width table (bmpfnt), and one glyph set pixel by
// pixel on the screen or the memory raster through the driver's point verb.
#include "text/bdf.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "core/system.h"
#include "device/driver.h"
#include "device/records.h"
#include "platform/open_regular.h"
#include "raster/device_record.h"
#include "text/codes.h"
#include "text/font.h"
#include "text/truetype.h"
#include "velorc.h"

namespace vk {

// Font text is cut into lines, parsed into a BdfFont and kept in the device record under its font
// number, so a file is read once until qqbdffree drops it. bmpfnt starts this through qqbdfsel,
// which also fills the width table. For drawing, qqbdfglyf turns a text position into a device
// pixel and qqbdfchr sends one driver point per set bit. qqbdfchr draws nothing while bdf_current
// is null, so a selection has to succeed first. The order of these names is fixed by qqbdfnum,
// which returns indexes into them.
const char* const kBdfFontNames[kBdfFontCount] = {"complx10", "complx12", "complx14", "complx18",
                                                  "simplx8",  "simplx10", "simplx12", "simplx14",
                                                  "helve10",  "helve12",  "helve14",  "helve18"};

namespace {

constexpr std::size_t kLineLimit = 511;     // characters kept of a line
constexpr std::size_t kBitmapLimit = 1023;  // characters of a glyph's bitmap text
// 64 MiB; qqbdfrd reports a larger file as status 1 before it allocates any text.
constexpr std::uint64_t kMaxFontFile = std::uint64_t{64} << 20;

bool starts(const char* line, const char* key) { return std::strncmp(line, key, std::strlen(key)) == 0; }

// Each line of text, cut at its first carriage return or line feed and to
// kLineLimit characters, handed to take.
template <typename Take>
void each_line(const char* text, std::size_t size, Take take) {
  char line[kLineLimit + 1];
  std::size_t i = 0;
  while (i < size) {
    std::size_t n = 0;
    while (i < size && text[i] != '\n' && text[i] != '\r') {
      // Characters past the limit are consumed but dropped, so the rest of a long line is not
      // taken for a new one. A zero byte becomes a blank because the callbacks treat the line as a
      // C string.
      if (n < kLineLimit) line[n++] = text[i] == '\0' ? ' ' : text[i];
      ++i;
    }
    line[n] = '\0';
    // CR LF, a lone CR and a lone LF each end one line.
    if (i < size && text[i] == '\r') ++i;
    if (i < size && text[i] == '\n') ++i;
    take(line);
  }
}

// The record's font pointers are untyped; deleting through this cast is what runs the BdfFont
// destructor.
BdfFont* font_of(void* p) { return static_cast<BdfFont*>(p); }

}  // namespace

// Picks by thresholds within a family's four sizes: family 2 at 9 pixels gives 5, simplx10. Sizes
// beyond either end take the smallest or largest font, and a family other than 1 or 2 counts as
// helve.
int qqbdfnum(int family, int size) {
  switch (family) {
    case 1: return size < 11 ? 0 : size < 13 ? 1 : size < 17 ? 2 : 3;
    case 2: return size < 9 ? 4 : size < 11 ? 5 : size < 13 ? 6 : 7;
    default: return size < 11 ? 8 : size < 13 ? 9 : size < 17 ? 10 : 11;
  }
}

// Works in two passes, the first only counting ENDCHAR lines. Glyphs are appended, so font should
// be a fresh object; after status 2 it may be partly filled.
int qqbdfparse(const char* text, std::size_t size, BdfFont* font) {
  // The glyphs a file holds bound the array that CHARS asks for.
  std::size_t present = 0;
  each_line(text, size, [&](const char* line) { present += starts(line, "ENDCHAR"); });
  try {
    bool in_bitmap = false;
    bool have_array = false;
    std::size_t count = 0;  // glyphs stored
    BdfGlyph current;
    each_line(text, size, [&](const char* line) {
      // Tested first so that a comment inside a bitmap is not stored as a row. The blank in "FONT
      // " lets FONTBOUNDINGBOX through to its own branch.
      if (starts(line, "COMMENT") || starts(line, "STARTFONT") || starts(line, "FONT ")) return;
      if (starts(line, "SIZE ")) {
        font->point_size = qqwrdint(line, 2);
        font->x_resolution = qqwrdint(line, 3);
        font->y_resolution = qqwrdint(line, 4);
      } else if (starts(line, "FONTBOUNDINGBOX")) {
        font->box_width = qqwrdint(line, 2);
        font->box_height = qqwrdint(line, 3);
        font->box_x = qqwrdint(line, 4);
        font->box_y = qqwrdint(line, 5);
      } else if (starts(line, "CHARS ")) {
        if (have_array) return;
        const std::int32_t total = qqwrdint(line, 2);
        font->glyph_total = total > 0 ? total : 0;
        // The smaller count wins: a CHARS line claiming 2000000000 in a file with 95 ENDCHAR lines
        // reserves 95 entries.
        const std::size_t n = static_cast<std::size_t>(font->glyph_total) < present
                                  ? static_cast<std::size_t>(font->glyph_total) : present;
        font->glyphs.reserve(n);
        have_array = true;
      } else if (starts(line, "BITMAP")) {
        in_bitmap = true;
        current.bitmap.clear();
      } else if (starts(line, "ENDCHAR")) {
        in_bitmap = false;
        // Glyphs ahead of the CHARS line or beyond its count are dropped.
        if (have_array && count < static_cast<std::size_t>(font->glyph_total) && count < present) {
          font->glyphs.push_back(current);
          ++count;
        }
        // Reset, so that a field absent from the next glyph is zero and not inherited from this
        // one.
        current = BdfGlyph{};
      } else if (starts(line, "ENCODING ")) {
        current.encoding = qqwrdint(line, 2);
      } else if (starts(line, "DWIDTH ")) {
        current.dwidth_x = qqwrdint(line, 2);
        current.dwidth_y = qqwrdint(line, 3);
      } else if (starts(line, "BBX ")) {
        current.width = qqwrdint(line, 2);
        current.height = qqwrdint(line, 3);
        current.x_offset = qqwrdint(line, 4);
        current.y_offset = qqwrdint(line, 5);
      } else if (in_bitmap) {
        // The bitmap never exceeds the limit, so this cannot wrap below zero. A row that does not
        // fit with its line feed is left out whole; two-digit rows take 3 characters, so 341 of
        // them fit.
        const std::size_t room = kBitmapLimit - current.bitmap.size();
        const std::size_t n = std::strlen(line);
        if (n + 1 <= room) {
          current.bitmap.append(line, n);
          current.bitmap.push_back('\n');
        }
      }
    });
  } catch (const std::bad_alloc&) {
    return 2;
  }
  return 0;
}

int qqbdfrd(BdfFont* font, const char* path) {
  std::uint64_t size = 0;
  std::FILE* f = platform::open_regular(path, "rb", &size);
  if (!f) return 1;
  if (size > kMaxFontFile) {
    std::fclose(f);
    return 1;
  }
  std::string text;
  try {
    text.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return 2;
  }
  const std::size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  // The parser gets the number of bytes actually read, which may be less than the file size.
  return qqbdfparse(text.data(), got, font);
}

// On failure the previously current font stays current and widths is untouched. widths needs room
// for 233 entries, code c at index c - 32.
int qqbdfsel(PlotContext* ctx, int family, int size, std::int16_t* widths) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return 2;
  const int number = qqbdfnum(family, size);
  if (!r->bdf_loaded[number]) {
    char folder[257] = "";
    if (qqinspath(ctx, folder, sizeof folder) != 0) return 1;
    const std::string path = std::string(folder) + "/fonts/" + kBdfFontNames[number] + ".bdf";
    std::unique_ptr<BdfFont> font(new (std::nothrow) BdfFont);
    if (!font) return 2;
    const int status = qqbdfrd(font.get(), path.c_str());
    if (status != 0) return status;
    // The record takes ownership only after a complete read; until then the unique_ptr frees the
    // font on each early return.
    r->bdf_fonts[number] = font.release();
    r->bdf_loaded[number] = 1;
    ctx->hooks.release_fonts = release_text_fonts;
  }
  r->hardware_font_kind = 11;
  r->bdf_current = r->bdf_fonts[number];
  const BdfFont& font = *font_of(r->bdf_current);
  for (int c = 32; c <= 264; ++c) {
    const int want = qqhwchr(c, false, 2);
    std::int64_t w = 0;
    for (const BdfGlyph& g : font.glyphs) {
      if (g.encoding == want) {
        // An advance of 7 pixels is stored as 70. The product is formed in 64 bits and then
        // clamped to the 16-bit range; a code without a glyph keeps width 0.
        w = std::int64_t{10} * g.dwidth_x;
        break;
      }
    }
    widths[c - 32] = static_cast<std::int16_t>(w < -32768 ? -32768 : w > 32767 ? 32767 : w);
  }
  return 0;
}

const BdfGlyph* qqbdfglyph(const BdfFont& font, int code) {
  const int want = qqhwchr(code, false, 2);
  for (const BdfGlyph& g : font.glyphs)
    if (g.encoding == want) return &g;
  // Index 32 is the 33rd glyph in file order, not the glyph with encoding 32.
  return font.glyphs.size() > 32 ? &font.glyphs[32] : nullptr;
}

// Walks the hex digits of the bitmap with u counting columns to the right and v rows upward from
// the origin, then rotates each set bit about (x, y).
void qqbdfchr(PlotContext* ctx, int code, int x, int y, int angle) {
  const DeviceRecord* r = ctx->device_record;
  if (!r || !r->bdf_current) return;
  const DeviceDriver* driver = qqcurdrv(ctx);
  if (!driver->point) return;
  const BdfGlyph* g = qqbdfglyph(*font_of(r->bdf_current), code);
  if (!g) return;
  double s, c;
  if (angle == 0) {
    s = 0, c = 1;
  } else if (angle == 90) {
    s = 1, c = 0;
  } else {
    const double a = static_cast<double>(angle) * 3.1415927 / 180.0;
    s = std::sin(a), c = std::cos(a);
  }
  const std::int32_t colour = ctx->current_colour;
  std::int64_t u = g->x_offset;
  // Rows are stored top down, so v starts at the top one: height 9 with offset -2 runs from 6 down
  // to -2.
  std::int64_t v = std::int64_t{g->y_offset} + g->height - 1;
  for (const char ch : g->bitmap) {
    if (ch == '\n') {
      u = g->x_offset;
      --v;
      continue;
    }
    int bits;
    if (ch >= '0' && ch <= '9') {
      bits = ch - '0';
    } else if (ch >= 'A' && ch <= 'F') {
      bits = ch - 'A' + 10;
    } else if (ch >= 'a' && ch <= 'f') {
      bits = ch - 'a' + 10;  // font tools write lower case
    } else {
      continue;
    }
    // The highest bit is the leftmost pixel: digit A (1010) sets columns u and u + 2. Clear bits
    // still advance u.
    for (int b = 3; b >= 0; --b, ++u) {
      if (!((bits >> b) & 1)) continue;
      const double du = static_cast<double>(u), dv = static_cast<double>(v);
      // Rounded to the nearest pixel, also below the baseline and left of
      // the origin, where truncation would lay two rows on one.
      const double px = static_cast<double>(x) + std::floor(du * c - dv * s + 0.5);
      // Subtracted because v grows upward and device y downward; at 90 degrees the bit u = 3, v =
      // 0 lands at (x, y - 3).
      const double py = static_cast<double>(y) - std::floor(du * s + dv * c + 0.5);
      // Checked before the casts, since converting a double outside the int range is undefined.
      if (px < -2147483647.0 || px > 2147483647.0 || py < -2147483647.0 || py > 2147483647.0) continue;
      driver->point(ctx, static_cast<int>(px), static_cast<int>(py), colour);
    }
  }
}

void qqbdfglyf(PlotContext* ctx, int code, float x, float y, float w) {
  const float h = static_cast<float>(ctx->text_height);
  float m = 0;
  // With fixed spacing the glyph is centred in its cell: a cell of 40 and an advance of 30 shift
  // it by 5 along the text direction.
  if (ctx->work_fixed_on) m = (ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (h - 1) - w) / 2;
  const float raise = ctx->glyph_raise + ctx->glyph_offset;
  const float px = x + m * ctx->text_cos - raise * ctx->text_sin;
  const float py = y - m * ctx->text_sin - raise * ctx->text_cos;
  int dx, dy;
  qqdformi(ctx, CoordForm::kScreen, px, py, &dx, &dy);
  qqbdfchr(ctx, code, dx, dy, ctx->text_angle);
}

void qqbdffree(PlotContext* ctx) {
  DeviceRecord* r = ctx->device_record;
  if (!r) return;
  for (int k = 0; k < kBdfFontCount; ++k) {
    delete font_of(r->bdf_fonts[k]);
    r->bdf_fonts[k] = nullptr;
    r->bdf_loaded[k] = 0;
  }
  // This pointer aliases one of the fonts just deleted, so it must be cleared too. With the loaded
  // flags at 0, the next qqbdfsel reads its file again.
  r->bdf_current = nullptr;
}

}  // namespace vk

extern "C" void bmpfnt(const char* name) {
  vk::PlotContext* ctx = vk::qqctxany("bmpfnt");
  vk::qqstrcpy(ctx->routine_name, "BMPFNT", 8);
  if (!(vk::device_caps(ctx->device_number) & vk::kCapPixels)) {
    vk::qqwarn(ctx, 157, "Bitmat fonts can only be used for raster output");
    return;
  }
  const float scale = ctx->device_scale;
  float pixels = static_cast<float>(ctx->text_height);
  // At height 36 and scale 0.25 this gives 43.2, hence 10.8, truncated to size 10.
  if (scale < 0.3f) pixels *= 1.2f;
  const int size = static_cast<int>(std::trunc(pixels * scale));
  // The position of the matched keyword is the family number that qqbdfnum expects, so the order
  // of the list matters.
  const int family = vk::qqkeyidx(ctx, "COMP+SIMP+HELV", 3, name ? name : "");
  if (family == 0) return;
  vk::qqstrokefont(ctx, 3);
  const int status = vk::qqbdfsel(ctx, family, size, ctx->width_table);
  if (status == 2) {
    vk::qqwarn(ctx, 158, "Not enough memory for bitmap font");
    return;
  }
  if (status == 1) {
    vk::qqwarn(ctx, 159, "Open error for bitmap font");
    return;
  }
  // Reached only after a successful load; a failed one leaves the name and kind as qqstrokefont
  // left them.
  vk::qqstrcpy(ctx->font_name, name, 80);
  ctx->font_kind = 3;
}

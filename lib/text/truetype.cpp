// truetype.cpp: TrueType fonts. tffont finds the font file, the reader
// keeps the tables that outlines need, and every character of the text is
// drawn as its flattened outline through the pen layer, filled when shaded
// characters are on, so the font works on every device.
#include "text/truetype.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "core/system.h"
#include "pen/pen.h"
#include "pen/scanfill.h"
#include "platform/font_files.h"
#include "platform/open_regular.h"
#include "text/bdf.h"
#include "text/codes.h"
#include "text/text_fields.h"
#include "text/text_hooks.h"
#include "velorc.h"

namespace vk {
namespace {

// Font files beyond this size are not read (the largest real TrueType
// fonts with outlines are a few tens of megabytes).
constexpr std::uint64_t kMaxFontFile = std::uint64_t{256} << 20;
// Composite glyphs nest components; real fonts need a few levels.
constexpr int kMaxCompositeDepth = 16;
// Points of one outline, composites included.
constexpr std::size_t kMaxOutlinePoints = std::size_t{1} << 20;
// Points per curve segment: enough for the largest text heights.
constexpr int kMaxCurveSteps = 64;

// Builds the value byte by byte, so neither the byte order nor the alignment rules of the machine
// matter.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::int16_t be16s(const std::uint8_t* p) { return static_cast<std::int16_t>(be16(p)); }
// Each byte is widened to 32 unsigned bits first; shifting a promoted int by 24 would reach the
// sign bit for bytes from 128 up.
std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Offset and length as the font's table directory gives them. They are untested numbers from the
// file until qqttparse has compared them with the file size.
struct TableSpan {
  std::size_t offset = 0, length = 0;
  bool found = false;
};

// The format-4 subtable of the Microsoft Unicode map of cmap.
int read_cmap(const std::uint8_t* cmap, std::size_t length, TrueTypeFont* font) {
  if (length < 4) return kTtRead;
  const int tables = be16(cmap + 2);
  if (tables == 0) return kTtNoMicrosoft;
  std::size_t sub = 0;
  bool found = false;
  for (int i = 0; i < tables; ++i) {
    const std::size_t rec = 4 + 8 * static_cast<std::size_t>(i);
    if (rec + 8 > length) return kTtRead;
    if (be16(cmap + rec) == 3 && be16(cmap + rec + 2) == 1) {
      // The offset counts from the start of cmap, not from the start of the file.
      sub = be32(cmap + rec + 4);
      found = true;
      break;
    }
  }
  if (!found) return kTtNoMicrosoft;
  // Comparing by subtraction after the first test keeps a huge offset from wrapping round in a
  // sum.
  if (sub > length || length - sub < 4) return kTtRead;
  if (be16(cmap + sub) != 4) return kTtFormat;
  const std::size_t sub_length = be16(cmap + sub + 2);
  if (sub_length < 16 || sub_length > length - sub) return kTtRead;
  const std::uint8_t* s = cmap + sub;
  const std::size_t seg = be16(s + 6) / 2;
  // A subtable takes 16 fixed bytes plus four arrays of one 16-bit word per segment. This test
  // covers the reads of all four arrays below.
  if (16 + 8 * seg > sub_length) return kTtRead;
  // The range offsets and the glyph numbers after them are kept as one array, because a range
  // offset counts from its own position into those numbers. With 2 segments and a subtable of 40
  // bytes, 8 bytes are left over, so 2 + 4 = 6 words are stored.
  const std::size_t words = seg + (sub_length - 16 - 8 * seg) / 2;
  font->seg_count = static_cast<std::uint16_t>(seg);
  font->end_codes.resize(seg);
  font->start_codes.resize(seg);
  font->id_deltas.resize(seg);
  font->id_range_offsets.resize(words);
  for (std::size_t k = 0; k < seg; ++k) {
    font->end_codes[k] = be16(s + 14 + 2 * k);
    // The start codes begin two bytes later than the end codes finish, since a padding word lies
    // between the two arrays.
    font->start_codes[k] = be16(s + 16 + 2 * seg + 2 * k);
    font->id_deltas[k] = be16(s + 16 + 4 * seg + 2 * k);
  }
  for (std::size_t k = 0; k < words; ++k) font->id_range_offsets[k] = be16(s + 16 + 6 * seg + 2 * k);
  return kTtOk;
}

// The byte range of a glyph's record in glyf, or false when loca points
// outside the table. An empty range is an empty glyph.
bool glyph_range(const TrueTypeFont& font, int glyph, std::size_t* begin, std::size_t* end) {
  // The glyph must be below glyph_count. loca holds one entry more than there are glyphs, so
  // reading the next entry as the end also works for the last glyph.
  const std::size_t a = font.loca[static_cast<std::size_t>(glyph)];
  const std::size_t b = font.loca[static_cast<std::size_t>(glyph) + 1];
  if (a > font.glyf.size() || b > font.glyf.size()) return false;
  *begin = a;
  *end = b > a ? b : a;
  return true;
}

// A bounded reader of one glyph record.
struct Cursor {
  // Once a read runs short, ok stays false and that read gives 0 without moving on. Callers can
  // therefore read several values in a row and test ok once, before they use them.
  const std::uint8_t* p;
  std::size_t left;
  bool ok = true;
  std::uint8_t u8() {
    if (left < 1) return ok = false, 0;
    --left;
    return *p++;
  }
  std::uint16_t u16() {
    if (left < 2) return ok = false, 0;
    left -= 2;
    p += 2;
    return be16(p - 2);
  }
  void skip(std::size_t n) {
    if (left < n) {
      ok = false;
      left = 0;
      return;
    }
    left -= n;
    p += n;
  }
};

// Decodes a glyph made of its own contours, with the cursor just behind the contour count. Points
// are appended to out only after flags and both coordinate lists have been read in full, so a
// failure here leaves out as it was.
int simple_glyph(Cursor& c, int contours, GlyphOutline* out) {
  c.skip(8);  // the bounding box
  const std::size_t base = out->x.size();
  std::vector<int> ends(static_cast<std::size_t>(contours));
  int last = -1;
  for (int& e : ends) {
    e = c.u16();
    // The end points must rise strictly, which gives each contour at least one point and makes the
    // last end plus one the number of points.
    if (!c.ok || e <= last) return kTtContours;
    last = e;
  }
  const std::size_t n = static_cast<std::size_t>(last) + 1;
  if (base + n > kMaxOutlinePoints) return kTtOverflow;
  c.skip(c.u16());  // the instructions
  if (!c.ok) return kTtContours;
  std::vector<std::uint8_t> flags(n);
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t f = c.u8();
    flags[i++] = f;
    // Bit 8 says that a count of further points with the same flags follows: flag byte 9 with
    // count 3 fills four entries. The bound on i cuts off a count that runs past the last point.
    if (f & 8) {
      for (int r = c.u8(); r > 0 && i < n; --r) flags[i++] = f;
    }
    if (!c.ok) return kTtContours;
  }
  std::vector<float> xs(n), ys(n);
  // The record holds all x steps first and then all y steps, so the two axes need separate passes
  // in this order.
  for (int axis = 0; axis < 2; ++axis) {
    const std::uint8_t short_bit = axis == 0 ? 2 : 4, same_bit = axis == 0 ? 16 : 32;
    std::vector<float>& v = axis == 0 ? xs : ys;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t f = flags[i];
      // A coordinate is a step from the previous one. With the short bit it is one byte whose sign
      // is the other bit: for x, flags 18 and byte 5 give +5, flags 2 give -5. Without the short
      // bit, the other bit means no change and no bytes are stored; otherwise a signed word
      // follows.
      if (f & short_bit) {
        const int d = c.u8();
        value += (f & same_bit) ? d : -d;
      } else if (!(f & same_bit)) {
        value += static_cast<std::int16_t>(c.u16());
      }
      v[i] = static_cast<float>(value);
    }
    if (!c.ok) return kTtContours;
  }
  for (std::size_t i = 0; i < n; ++i) {
    out->x.push_back(xs[i]);
    out->y.push_back(ys[i]);
    out->on_curve.push_back(flags[i] & 1);
  }
  // Ends are shifted by the points that out already held, so that they index the joint arrays.
  for (int e : ends) out->contour_ends.push_back(static_cast<int>(base) + e);
  return kTtOk;
}

float f2dot14(std::uint16_t v) {
  // The top two bits are a signed whole part from -2 to 1 and the lower 14 a fraction that is
  // always added: 0xE000 gives -1 + 0.5 = -0.5.
  const int whole = static_cast<std::int16_t>(v) >> 14;
  return static_cast<float>(whole) + static_cast<float>(v & 0x3FFF) / 16384.0f;
}

// Declared ahead because composites and outline_at call each other.
int outline_at(const TrueTypeFont& font, int glyph, GlyphOutline* out, int depth);

// Appends the components of a composite one after the other, each fetched through outline_at,
// transformed and shifted. On failure, out may already hold earlier components, so callers must go
// by the status.
int composite_glyph(const TrueTypeFont& font, Cursor& c, GlyphOutline* out, int depth) {
  c.skip(8);
  for (;;) {
    const std::uint16_t flags = c.u16();
    const int index = c.u16();
    float dx, dy;
    if (flags & 1) {
      dx = static_cast<std::int16_t>(c.u16());
      dy = static_cast<std::int16_t>(c.u16());
    } else {
      dx = static_cast<std::int8_t>(c.u8());
      dy = static_cast<std::int8_t>(c.u8());
    }
    float a = 1, b = 0, cc = 0, d = 1;
    // At most one form of scale is read: one factor for both axes, one per axis, or a full 2 by 2
    // matrix. Without any of them the identity set above stays.
    if (flags & 8) {
      a = d = f2dot14(c.u16());
    } else if (flags & 64) {
      a = f2dot14(c.u16());
      d = f2dot14(c.u16());
    } else if (flags & 128) {
      a = f2dot14(c.u16());
      b = f2dot14(c.u16());
      cc = f2dot14(c.u16());
      d = f2dot14(c.u16());
    }
    if (!c.ok) return kTtContours;
    // Each component is decoded into an outline of its own, so its transform can't touch points
    // already in out.
    GlyphOutline part;
    const int status = outline_at(font, index, &part, depth + 1);
    if (status != kTtOk) return status;
    if (out->x.size() + part.x.size() > kMaxOutlinePoints) return kTtOverflow;
    const int base = static_cast<int>(out->x.size());
    for (std::size_t i = 0; i < part.x.size(); ++i) {
      // The offset is added after the matrix and is not scaled by it: with factor 0.5 and dx 100,
      // x = 200 becomes 200.
      out->x.push_back(a * part.x[i] + cc * part.y[i] + dx);
      out->y.push_back(b * part.x[i] + d * part.y[i] + dy);
      out->on_curve.push_back(part.on_curve[i]);
    }
    for (int e : part.contour_ends) out->contour_ends.push_back(base + e);
    // Bit 32 announces another component; without it the composite is complete.
    if (!(flags & 32)) return kTtOk;
  }
}

int outline_at(const TrueTypeFont& font, int glyph, GlyphOutline* out, int depth) {
  if (glyph < 0 || glyph >= font.glyph_count) return kTtGlyphIndex;
  // The depth limit also ends the recursion for a composite that contains itself, directly or
  // through others.
  if (depth > kMaxCompositeDepth) return kTtContours;
  std::size_t begin, end;
  if (!glyph_range(font, glyph, &begin, &end)) return kTtContours;
  if (end == begin) return kTtOk;  // an empty glyph (a blank)
  Cursor c{font.glyf.data() + begin, end - begin};
  // The count is signed: -1 marks a composite, and other negative values are refused.
  const int contours = static_cast<std::int16_t>(c.u16());
  if (!c.ok) return kTtContours;
  if (contours == 0) return kTtOk;
  if (contours == -1) return composite_glyph(font, c, out, depth);
  if (contours < 0) return kTtContours;
  return simple_glyph(c, contours, out);
}

// Appends the points of the curve from p0 over the control point p1 to p2
// at t = j / (m - 1), j = 1 to m - 1.
void add_curve(float x0, float y0, float x1, float y1, float x2, float y2, int m, std::vector<float>* x,
               std::vector<float>* y) {
  // Starts at j = 1 because the caller has already stored p0; a second copy would add a segment of
  // length zero. The last step has t = 1 and lands on p2, so m = 5 adds four points.
  for (int j = 1; j < m; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(m - 1), u = 1 - t;
    x->push_back(u * u * x0 + 2 * u * t * x1 + t * t * x2);
    y->push_back(u * u * y0 + 2 * u * t * y1 + t * t * y2);
  }
}

// The lookup of a code of the text: internal codes above 126 become their
// Unicode characters under the standard coding; the codings name Unicode
// characters by themselves.
int unicode_of(const PlotContext* ctx, int code) {
  if (ctx->char_coding == 0 && code >= 127 && code <= 264) {
    const int u = qqintuni(code);
    // A code for which qqintuni has no positive answer is looked up unchanged.
    return u > 0 ? u : code;
  }
  return code;
}

void free_font(PlotContext* ctx) {
  delete ctx->truetype_state;
  // Cleared so that qqttpoly and qqttglyf see that no font is loaded, and so that a second call
  // does no harm.
  ctx->truetype_state = nullptr;
}

// Finds the font file by its name: as given, in the installation folder's
// fonts, then among the fonts of the system.
bool find_font(PlotContext* ctx, const char* name, std::string* path) {
  std::uint64_t size = 0;
  // Tests a candidate by opening it and closing it again; qqttread later opens the chosen path
  // anew.
  const auto readable = [&size](const std::string& p) {
    const int fd = platform::open_regular_fd(p.c_str(), &size);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  };
  if (readable(name)) return *path = name, true;
  char folder[257] = "";
  // A name with a slash is a path and is tried only as given, not in the fonts folder or among the
  // system fonts.
  if (std::strchr(name, '/') == nullptr && qqinspath(ctx, folder, sizeof folder) == 0 && folder[0]) {
    const std::string in_folder = std::string(folder) + "/fonts/" + name;
    if (readable(in_folder)) return *path = in_folder, true;
  }
  std::string found;
  if (std::strchr(name, '/') == nullptr && platform::find_system_font(name, &found) && readable(found))
    return *path = found, true;
  return false;
}

void report_read_error(PlotContext* ctx, int error, const char* name) {
  static const char* const kTables[5] = {"cmap", "loca", "head", "maxp", "glyf"};
  char text[80];
  switch (error) {
    case kTtFile: qqwarns(ctx, 36, name); break;
    case kTtMemory: qqwarnc(ctx, 53); break;
    case kTtRead:
      qqsetmsg(ctx, "Read error for TrueType font");
      qqwarnc(ctx, 119);
      break;
    case kTtNoMicrosoft: qqwarn(ctx, 183, "No Microsoft encoding found in table cmap"); break;
    case kTtFormat: qqwarn(ctx, 184, "Format should be 4 in table cmap"); break;
    case kTtBadHead: qqwarn(ctx, 186, "Bad size in table head"); break;
    case kTtBadMaxp: qqwarn(ctx, 186, "Bad size in table maxp"); break;
    case kTtNoCapHeight: qqwarn(ctx, 186, "Bad size in table glyf"); break;
    default:
      // The missing-table codes run in the order of kTables, which must match the order of kTags
      // in qqttparse.
      if (error >= kTtMissingCmap && error <= kTtMissingCmap + 4) {
        std::snprintf(text, sizeof text, "Missing table %s", kTables[error - kTtMissingCmap]);
        qqwarn(ctx, 185, text);
      }
  }
}

}  // namespace

// Fills font from the bytes of a whole file. The order matters: the directory and table bounds
// come before any table is read, and loca, cmap and glyf must be in place before the letter A is
// looked up. On failure font may be partly filled and must be dropped, as qqttread does.
int qqttparse(const std::uint8_t* data, std::size_t size, TrueTypeFont* font) {
  if (size < 12) return kTtRead;
  const std::size_t tables = be16(data + 4);
  if (12 + 16 * tables > size) return kTtRead;
  static const char* const kTags[5] = {"cmap", "loca", "head", "maxp", "glyf"};
  TableSpan span[5];
  for (std::size_t i = 0; i < tables; ++i) {
    const std::uint8_t* rec = data + 12 + 16 * i;
    for (int t = 0; t < 5; ++t) {
      // The first directory entry of a tag counts; later duplicates are passed over.
      if (std::memcmp(rec, kTags[t], 4) != 0 || span[t].found) continue;
      span[t].offset = be32(rec + 8);
      span[t].length = be32(rec + 12);
      span[t].found = true;
    }
  }
  int status = kTtOk;
  // When several tables are missing, the last in the order of kTags is the one reported.
  for (int t = 0; t < 5; ++t)
    if (!span[t].found) status = kTtMissingCmap + t;
  if (status != kTtOk) return status;
  const TableSpan &cmap = span[0], &loca = span[1], &head = span[2], &maxp = span[3], &glyf = span[4];
  // The exact lengths also cover the fixed positions read below, byte 50 of head and byte 4 of
  // maxp.
  if (maxp.length != 32) return kTtBadMaxp;
  if (head.length != 54) return kTtBadHead;
  for (const TableSpan& s : span)
    if (s.offset > size || s.length > size - s.offset) return kTtRead;
  font->loca_format = be16(data + head.offset + 50);
  font->glyph_count = be16(data + maxp.offset + 4);
  const std::size_t entries = static_cast<std::size_t>(font->glyph_count) + 1;
  const std::size_t entry_size = font->loca_format != 0 ? 4 : 2;
  if (loca.length < entries * entry_size) return kTtRead;
  font->loca.resize(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = data + loca.offset + i * entry_size;
    // The short form of loca stores half the byte offset, so an entry of 300 means byte 600.
    font->loca[i] = entry_size == 4 ? be32(e) : 2u * be16(e);
  }
  status = read_cmap(data + cmap.offset, cmap.length, font);
  if (status != kTtOk) return status;
  font->glyf.assign(data + glyf.offset, data + glyf.offset + glyf.length);
  int a = 0;
  std::size_t begin, end;
  // The height of a capital is taken from glyph A, code 65: bytes 8 and 9 of its record hold the
  // top of its bounding box, hence the minimum of 10 bytes. A value of zero or below is refused
  // because qqttflatten divides by it.
  if (qqttglyph(*font, 65, &a) != kTtOk || !glyph_range(*font, a, &begin, &end) || end - begin < 10)
    return kTtNoCapHeight;
  font->cap_height = be16s(font->glyf.data() + begin + 8);
  if (font->cap_height <= 0) return kTtNoCapHeight;
  return kTtOk;
}

int qqttread(PlotContext* ctx, const char* path) {
  std::uint64_t size = 0;
  std::FILE* f = platform::open_regular(path, "rb", &size);
  if (!f) return kTtFile;
  if (size > kMaxFontFile) {
    std::fclose(f);
    return kTtRead;
  }
  // The new font is built on the side and replaces the old one only when the parse has succeeded,
  // so a failed read leaves the previous font in use.
  std::unique_ptr<TrueTypeFont> font;
  std::vector<std::uint8_t> bytes;
  try {
    font = std::make_unique<TrueTypeFont>();
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return kTtMemory;
  }
  const bool read = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!read) return kTtRead;
  int status;
  try {
    status = qqttparse(bytes.data(), bytes.size(), font.get());
  } catch (const std::bad_alloc&) {
    status = kTtMemory;
  }
  if (status != kTtOk) return status;
  free_font(ctx);
  ctx->truetype_state = font.release();
  // The hook lets the context release the fonts without calling this module by name.
  ctx->hooks.release_fonts = release_text_fonts;
  return kTtOk;
}

// Finds the glyph number of a character. A character in no segment gives glyph 0 with kTtOk, as
// long as the font has a glyph at all. The scan goes on after a match, so among overlapping
// segments the last one decides.
int qqttglyph(const TrueTypeFont& font, int unicode, int* glyph) {
  int g = 0;
  for (std::size_t k = 0; k < font.seg_count; ++k) {
    if (unicode < font.start_codes[k] || unicode > font.end_codes[k]) continue;
    const int range = font.id_range_offsets[k];
    if (range == 0) {
      // The sum wraps at 65536, which lets a large delta act as a negative one: 65507 + 65 = 65572
      // becomes 36.
      g = (font.id_deltas[k] + unicode) & 0xFFFF;
    } else {
      // The range offset is in bytes from its own word, so half of it is added to k: with k = 1,
      // offset 4, start 65 and character 67 the index is 1 + 2 + 2 = 5. An index past the stored
      // words gives glyph 0.
      const std::size_t index = k + static_cast<std::size_t>(range / 2) + static_cast<std::size_t>(unicode - font.start_codes[k]);
      g = index < font.id_range_offsets.size() ? font.id_range_offsets[index] : 0;
      // Glyph 0 means a missing character and must stay 0, so the delta is added only to other
      // numbers.
      if (g != 0) g = (g + font.id_deltas[k]) & 0xFFFF;
    }
  }
  *glyph = g;
  return g >= font.glyph_count ? kTtGlyphIndex : kTtOk;
}

int qqttoutline(const TrueTypeFont& font, int glyph, GlyphOutline* out) {
  *out = GlyphOutline{};
  try {
    return outline_at(font, glyph, out, 0);
  } catch (const std::bad_alloc&) {
    return kTtMemory;
  }
}

// Turns the curves into closed polygons, one entry in sizes per contour, unrotated and scaled to
// the text height. Each polygon ends with a copy of its starting point: three on-curve points give
// four points.
void qqttflatten(const TrueTypeFont& font, const GlyphOutline& g, float height, std::vector<float>* x,
                 std::vector<float>* y, std::vector<int>* sizes) {
  x->clear();
  y->clear();
  sizes->clear();
  // Curves get finer with the height: height 10 uses the minimum of 5, height 100 gives 20, which
  // means 19 points a curve.
  const int m = std::clamp(static_cast<int>(height / 5), 5, kMaxCurveSteps);
  int first = 0;
  for (const int last : g.contour_ends) {
    const int n = last - first + 1;
    const std::size_t before = x->size();
    // Start at an on-curve point: the first, else the last, else the
    // midpoint of the two.
    int begin = first;
    float sx = g.x[first], sy = g.y[first];
    if (!g.on_curve[first]) {
      if (g.on_curve[last]) {
        sx = g.x[last];
        sy = g.y[last];
      } else {
        sx = (g.x[first] + g.x[last]) / 2;
        sy = (g.y[first] + g.y[last]) / 2;
      }
      begin = first - 1;  // the walk below starts at the first point
    }
    x->push_back(sx);
    y->push_back(sy);
    float cx = sx, cy = sy, kx = 0, ky = 0;
    bool control = false;
    // One more step is needed only when the first and last points are both off the curve: the
    // start is then a midpoint outside the list, and the last point must still be walked as a
    // control point before closing.
    const int steps = begin == first || g.on_curve[last] ? n : n + 1;
    for (int i = 1; i <= steps; ++i) {
      const int at = begin + i;
      const bool closing = i == steps;
      // The closing step takes the stored start instead of g.x[at], since at may lie one past the
      // contour.
      const float px = closing ? sx : g.x[at], py = closing ? sy : g.y[at];
      const bool on = closing || g.on_curve[at];
      if (on) {
        if (control) {
          add_curve(cx, cy, kx, ky, px, py, m, x, y);
        } else {
          x->push_back(px);
          y->push_back(py);
        }
        cx = px, cy = py;
        control = false;
      } else if (control) {
        // Two control points in a row imply an on-curve point halfway between them. The curve ends
        // there and the second control point opens the next one.
        const float mx = (kx + px) / 2, my = (ky + py) / 2;
        add_curve(cx, cy, kx, ky, mx, my, m, x, y);
        cx = mx, cy = my;
        kx = px, ky = py;
      } else {
        kx = px, ky = py;
        control = true;
      }
    }
    sizes->push_back(static_cast<int>(x->size() - before));
    first = last + 1;
  }
  // The text height is the height of a capital, not of the whole font: with a capital of 1400 font
  // units and height 35 the factor is 0.025.
  const float scale = height / static_cast<float>(font.cap_height);
  for (float& v : *x) v *= scale;
  for (float& v : *y) v *= scale;
}

// Runs the whole path from a text code to polygons: Unicode character, glyph number, outline,
// flattened contours. The polygons start from the glyph's own origin with y upwards; qqttglyf
// turns and places them.
int qqttpoly(PlotContext* ctx, int code, float height, std::vector<float>* x, std::vector<float>* y,
             std::vector<int>* sizes) {
  const TrueTypeFont* font = ctx->truetype_state;
  if (!font) return kTtGlyphIndex;
  int glyph = 0;
  int status = qqttglyph(*font, unicode_of(ctx, code), &glyph);
  if (status != kTtOk) return status;
  GlyphOutline outline;
  status = qqttoutline(*font, glyph, &outline);
  if (status != kTtOk) return status;
  try {
    qqttflatten(*font, outline, height, x, y, sizes);
  } catch (const std::bad_alloc&) {
    return kTtMemory;
  }
  return kTtOk;
}

// Draws the contours with the pen and then hatches their inside if shaded characters are on. The
// points must already be in their final place, contour after contour, with sizes giving the length
// of each.
void qqttfill(PlotContext* ctx, const float* x, const float* y, const int* sizes, int contours) {
  int total = 0;
  for (int k = 0; k < contours; ++k) {
    if (sizes[k] < 1) continue;
    qqnewpl(ctx, x[total], y[total]);
    for (int i = 1; i < sizes[k]; ++i) qqxdrawpt(ctx, x[total + i], y[total + i]);
    total += sizes[k];
  }
  qqflush(ctx);
  // Fewer than three points enclose no area.
  if (!ctx->shaded_characters || total < 3) return;
  std::vector<std::uint32_t> chains;
  std::vector<int> chain_sizes;
  std::vector<float> crossings;
  std::vector<std::uint32_t> crossing_chain;
  try {
    chains.resize(static_cast<std::size_t>(total) + 20 * static_cast<std::size_t>(contours));
    chain_sizes.resize(static_cast<std::size_t>(contours));
    crossings.resize(static_cast<std::size_t>(total) + 1);
    crossing_chain.resize(static_cast<std::size_t>(total) + 2);
  } catch (const std::bad_alloc&) {
    // The outline has been drawn by now, so running out of memory costs only the filling.
    qqwarnc(ctx, 53);
    return;
  }
  // The room per contour must add up to the length of chains: sizes 30 and 10 give 50 + 30 = 80,
  // the same as 40 + 2 * 20.
  for (int k = 0; k < contours; ++k) chain_sizes[k] = sizes[k] + 20;
  float step = ctx->shading_factor * (ctx->fine_solid_fill ? 0.39999f : 0.99999f);
  // Written as a negation so that a step that is not a number is replaced too, along with zero and
  // negative ones.
  if (!(step > 0)) step = 0.99999f;
  qqhatch(ctx, 0, x, y, sizes, contours, step, chains.data(), chain_sizes.data(), total,
          crossings.data(), static_cast<int>(crossing_chain.size()), crossing_chain.data());
  qqflush(ctx);
}

void qqttfree(PlotContext* ctx) { free_font(ctx); }

void release_text_fonts(PlotContext* ctx) {
  free_font(ctx);
  qqbdffree(ctx);
}

}  // namespace vk

// One TrueType glyph, placed as the text core asks: drawn unless measuring,
// its advance returned.
float vk::qqttglyf(PlotContext* ctx, int code, float x, float y) {
  const float h = static_cast<float>(ctx->text_height);
  // This first value serves blanks, empty glyphs and failures: the fixed cell width, or a quarter
  // of the text height with proportional spacing.
  float advance = ctx->work_fixed_on == 1
                      ? ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (h - 1)
                      : static_cast<float>(ctx->text_height / 4);
  if (code == 32 || !ctx->truetype_state) return advance;
  std::vector<float> px, py;
  std::vector<int> sizes;
  const int status = qqttpoly(ctx, code, h, &px, &py, &sizes);
  // A glyph that can't be drawn gives a warning and the default advance, so the rest of the text
  // still goes on.
  switch (status) {
    case kTtOk: break;
    case kTtMemory: qqwarnc(ctx, 53); return advance;
    case kTtOverflow: qqwarn(ctx, 187, "Overflow for contour points"); return advance;
    case kTtGlyphIndex: qqwarn(ctx, 189, "Bad glyph index"); return advance;
    default: qqwarn(ctx, 188, "Bad number of contours"); return advance;
  }
  if (px.empty()) return advance;
  const float xmin = *std::min_element(px.begin(), px.end());
  const float xmax = *std::max_element(px.begin(), px.end());
  // With proportional spacing the advance is the width of the outline itself; the glyph's left
  // edge is moved to the text position below by subtracting xmin.
  if (ctx->work_fixed_on != 1) advance = xmax - xmin;
  // Measuring leaves only after the advance is known, so measured and drawn lengths come from the
  // same computation.
  if (ctx->measure_only) return advance;
  const float s = ctx->text_sin, c = ctx->text_cos, raise = ctx->glyph_raise + ctx->glyph_offset;
  float x0 = x - s * raise, y0 = y - c * raise;
  if (ctx->work_fixed_on == 1) {
    const float d = (advance - xmax + 1) * 0.5f;
    x0 += c * d;
    y0 -= s * d;
  }
  for (std::size_t i = 0; i < px.size(); ++i) {
    // Both values are taken before px[i] is overwritten, as py[i] needs the old x as well. Page y
    // grows downwards, hence the minus signs: at 90 degrees, u = 10 and v = 0 give (x0, y0 - 10).
    const float u = px[i] - xmin, v = py[i];
    px[i] = c * u + x0 - s * v;
    py[i] = y0 - c * v - s * u;
  }
  qqttfill(ctx, px.data(), py.data(), sizes.data(), static_cast<int>(sizes.size()));
  return advance;
}

// The font kind and name change only after the file has been found and parsed, so any failure
// gives a warning and leaves the current font selected.
extern "C" void tffont(const char* file) {
  vk::PlotContext* ctx = vk::qqctxany("tffont");
  if (!file || !*file) {
    vk::qqwarns(ctx, 36, "");
    return;
  }
  std::string path;
  if (!vk::find_font(ctx, file, &path)) {
    vk::qqwarns(ctx, 36, file);
    return;
  }
  const int status = vk::qqttread(ctx, path.c_str());
  if (status != vk::kTtOk) {
    vk::report_read_error(ctx, status, file);
    return;
  }
  ctx->font_kind = 4;
  vk::qqstrcpy(ctx->font_name, path.c_str(), 80);
}

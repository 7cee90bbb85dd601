// fonts.cpp: the font service: fontconfig finds a face, FreeType opens it,
// measures its characters and renders them. Both libraries are loaded with
// dlopen on first use, one set of handles for each thread (a FreeType
// library object serves one thread at a time). Built only where their
// headers are found; elsewhere no font is available.
#include "platform/fonts.h"

#ifdef VELKOR_HAVE_FONTS

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace vk::platform {

namespace {

// Turns a family name into a font file, and that file into measured and rendered characters. The
// public functions first ask font_system for the calling thread's FontSystem and give up when it
// is null; find_font then fills a FontMatch, which open_font opens as a face and sizes before
// handing it out. FreeType and fontconfig are called only through pointers filled from the two
// routine lists, so a new routine must be listed before it can be used. A FreeTypeFont refers to
// its thread's FontSystem, so it must be used and destroyed on that thread, before the thread
// ends.
#define VK_FREETYPE_ROUTINES(X)                                                                          \
  X(FT_Init_FreeType) X(FT_Done_FreeType) X(FT_New_Face) X(FT_Done_Face) X(FT_Set_Char_Size)             \
  X(FT_Set_Transform) X(FT_Load_Char) X(FT_Render_Glyph) X(FT_Get_Char_Index) X(FT_Get_Sfnt_Table)

#define VK_FONTCONFIG_ROUTINES(X)                                                                        \
  X(FcInitLoadConfigAndFonts) X(FcConfigDestroy) X(FcPatternCreate) X(FcPatternDestroy)                   \
  X(FcPatternAddString) X(FcPatternAddInteger) X(FcPatternAddBool) X(FcConfigSubstitute)                  \
  X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternGetString) X(FcPatternGetInteger)

struct FontSystem {
// The leading :: reaches the header's declaration, which the field of the same name would
// otherwise hide; the pointer type thus follows the header.
#define VK_FONT_FIELD(f) decltype(&::f) f = nullptr;
  VK_FREETYPE_ROUTINES(VK_FONT_FIELD)
  VK_FONTCONFIG_ROUTINES(VK_FONT_FIELD)
#undef VK_FONT_FIELD
  int state = 0;  // 0 not tried, 1 loaded, -1 missing
  FT_Library library = nullptr;
  FcConfig* config = nullptr;

  // Runs the two release routines only for objects that exist; load leaves both null on failure,
  // so no null pointer is called.
  ~FontSystem() {
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }
};

// Loads both libraries and looks up every routine. A loaded library stays
// loaded for the life of the process.
bool load(FontSystem& f) {
  void* ft = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  void* fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  bool complete = ft && fc;
// One failed lookup keeps complete false for good, and a missing library skips dlsym.
#define VK_FONT_LOOKUP_FT(name)                                             \
  f.name = ft ? reinterpret_cast<decltype(&::name)>(dlsym(ft, #name)) : nullptr; \
  complete = complete && f.name != nullptr;
#define VK_FONT_LOOKUP_FC(name)                                             \
  f.name = fc ? reinterpret_cast<decltype(&::name)>(dlsym(fc, #name)) : nullptr; \
  complete = complete && f.name != nullptr;
  VK_FREETYPE_ROUTINES(VK_FONT_LOOKUP_FT)
  VK_FONTCONFIG_ROUTINES(VK_FONT_LOOKUP_FC)
#undef VK_FONT_LOOKUP_FT
#undef VK_FONT_LOOKUP_FC
  if (complete && f.FT_Init_FreeType(&f.library) != 0) complete = false;
  if (complete) f.config = f.FcInitLoadConfigAndFonts();
  // The library object must be released while its routine pointer is still set; clearing
  // everything afterwards leaves the destructor nothing to do.
  if (!complete || !f.config) {
    if (f.library) f.FT_Done_FreeType(f.library);
    f.library = nullptr;
    f.config = nullptr;
    f.FT_Done_FreeType = nullptr;
    f.FcConfigDestroy = nullptr;
    return false;
  }
  return true;
}

FontSystem* font_system() {
  thread_local FontSystem f;
  // A failure is remembered too, so a thread tries to load only once.
  if (f.state == 0) f.state = load(f) ? 1 : -1;
  return f.state == 1 ? &f : nullptr;
}

// The casts matter because tolower is undefined for negative char values.
bool same_name(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // Equal only if both names ended together: "Times" against "Times New Roman" compares the
  // terminator with a space and fails.
  return *a == *b;
}

// The metric-compatible faces that stand for the names the library's users
// know from other systems.
const char* pinned_family(const char* family) {
  static constexpr const char* kPins[][2] = {
      {"Times", "Liberation Serif"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier", "Liberation Mono"},
      {"Arial", "Liberation Sans"},
  };
  for (const auto& pin : kPins)
    if (same_name(family, pin[0])) return pin[1];
  return nullptr;
}

// fontconfig's best face for the request; false without one.
bool match(FontSystem& f, const char* family, int weight, bool italic, FontMatch* out) {
  FcPattern* pattern = f.FcPatternCreate();
  if (!pattern) return false;
  f.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Only two weights are requested: 600 asks for regular, 700 and above for bold.
  f.FcPatternAddInteger(pattern, FC_WEIGHT, weight >= kFontWeightBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  f.FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  f.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  f.FcConfigSubstitute(f.config, pattern, FcMatchPattern);
  f.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The result is the closest face, possibly of quite another family, so success does not prove
  // that the requested family is installed.
  FcPattern* found = f.FcFontMatch(f.config, pattern, &result);
  f.FcPatternDestroy(pattern);
  if (!found) return false;
  // These strings belong to found and must be copied into out before it is destroyed.
  FcChar8* file = nullptr;
  FcChar8* name = nullptr;
  FcChar8* style = nullptr;
  int index = 0, fc_weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  const bool ok = f.FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    f.FcPatternGetString(found, FC_FAMILY, 0, &name);
    f.FcPatternGetString(found, FC_STYLE, 0, &style);
    f.FcPatternGetInteger(found, FC_INDEX, 0, &index);
    f.FcPatternGetInteger(found, FC_WEIGHT, 0, &fc_weight);
    f.FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    out->file = reinterpret_cast<const char*>(file);
    out->index = index;
    out->family = name ? reinterpret_cast<const char*>(name) : "";
    out->style = style ? reinterpret_cast<const char*>(style) : "";
    // Demibold already counts as bold here, and any slant other than roman, oblique included, as
    // italic.
    out->weight = fc_weight >= FC_WEIGHT_DEMIBOLD ? kFontWeightBold : kFontWeightRegular;
    out->italic = slant != FC_SLANT_ROMAN;
  }
  f.FcPatternDestroy(found);
  return ok;
}

// Owns its face and closes it on destruction; size must succeed before the metrics mean anything.
class FreeTypeFont final : public Font {
 public:
  FreeTypeFont(FontSystem& f, FT_Face face) : f_(f), face_(face) {}
  ~FreeTypeFont() override { f_.FT_Done_Face(face_); }

  bool size(double height, FontHeight kind) {
    const double units_per_em = face_->units_per_EM > 0 ? face_->units_per_EM : 2048;
    // The cell of TrueType faces is the Windows ascent and descent of
    // their OS/2 table; other faces take their horizontal header's.
    double ascent = face_->ascender, descent = -static_cast<double>(face_->descender);
    // Version 0xFFFF marks a missing OS/2 table, and a zero sum would be useless as a divisor
    // below.
    if (const auto* os2 = static_cast<const TT_OS2*>(f_.FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    if (ascent + descent <= 0) ascent = units_per_em, descent = 0;
    // With 1000 units per em, ascent 900 and descent 300, a cell height of 24 gives an em of 24 *
    // 1000 / 1200 = 20 pixels; the metrics become 18 and 6, with internal leading 4.
    const double em = kind == FontHeight::kCell ? height * units_per_em / (ascent + descent) : height;
    // The negated test also refuses NaN.
    if (!(em > 0) || em > 10000) return false;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 20 pixels pass as 1280. Width 0
    // means the same as the height.
    if (f_.FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return false;
    const double scale = em / units_per_em;
    metrics_.ascent = static_cast<int>(std::lround(ascent * scale));
    metrics_.descent = static_cast<int>(std::lround(descent * scale));
    metrics_.internal_leading = std::max(0, metrics_.ascent + metrics_.descent - static_cast<int>(std::lround(em)));
    const double line_gap = face_->height - (face_->ascender - face_->descender);
    // The gap shrinks by whatever the cell exceeds the header's ascent and descent. With header
    // values 800 and -200, height 1250 and the cell of 1200, 250 - 200 leaves 50 units, or 1 pixel
    // at em 20.
    const double extra = line_gap - ((ascent + descent) - (face_->ascender - face_->descender));
    metrics_.external_leading = std::max(0, static_cast<int>(std::lround(extra * scale)));
    return true;
  }

  FontMetrics metrics() const override { return metrics_; }

  double advance(std::uint32_t code) override {
    // A transform would turn the advance as well.
    f_.FT_Set_Transform(face_, nullptr, nullptr);
    if (f_.FT_Load_Char(face_, code, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<double>(face_->glyph->advance.x) / 64.0;
  }

  bool glyph(std::uint32_t code, double angle, GlyphImage* out) override {
    *out = GlyphImage();
    // Index 0 is the missing-glyph shape, which would otherwise be drawn as if it were the
    // character.
    if (f_.FT_Get_Char_Index(face_, code) == 0) return false;
    const double a = angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    FT_Matrix turn;
    // Matrix entries are 16.16 fixed point, 65536 being 1. At 90 degrees xy is -65536 and yx
    // 65536, so a point to the right moves up, as FreeType's y axis points upwards.
    turn.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
    turn.xy = static_cast<FT_Fixed>(std::lround(-s * 65536));
    turn.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
    turn.yy = static_cast<FT_Fixed>(std::lround(c * 65536));
    f_.FT_Set_Transform(face_, &turn, nullptr);
    const bool failed = f_.FT_Load_Char(face_, code, FT_LOAD_DEFAULT) != 0 ||
                        f_.FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0;
    // Reset before the failure check, so no exit leaves the face turned.
    f_.FT_Set_Transform(face_, nullptr, nullptr);
    if (failed) return false;
    const FT_Bitmap& b = face_->glyph->bitmap;
    // Without a grey bitmap only an empty glyph succeeds, and out stays a blank image.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return b.rows == 0 || b.width == 0;
    out->left = face_->glyph->bitmap_left;
    out->top = face_->glyph->bitmap_top;
    out->width = static_cast<int>(b.width);
    out->height = static_cast<int>(b.rows);
    out->coverage.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
    const int pitch = b.pitch < 0 ? -b.pitch : b.pitch;
    for (int y = 0; y < out->height; ++y) {
      // A negative pitch stores the rows from the bottom.
      const int row = b.pitch < 0 ? out->height - 1 - y : y;
      // Source rows may be padded to the pitch; the copied rows are packed at exactly width bytes.
      std::memcpy(out->coverage.data() + static_cast<std::size_t>(y) * out->width,
                  b.buffer + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(out->width));
    }
    return true;
  }

 private:
  FontSystem& f_;
  FT_Face face_;
  FontMetrics metrics_;
};

}  // namespace

bool fonts_available() { return font_system() != nullptr; }

bool find_font(const char* family, int weight, bool italic, FontMatch* out) {
  FontSystem* f = font_system();
  if (!f || !family || !out) return false;
  if (const char* pin = pinned_family(family)) {
    FontMatch m;
    // A substitute for a missing pinned face is rejected here, and the original name is then
    // tried; m keeps out untouched meanwhile.
    if (match(*f, pin, weight, italic, &m) && same_name(m.family.c_str(), pin)) {
      *out = m;
      return true;
    }
  }
  // An empty name goes straight to the fallback family.
  if (*family && match(*f, family, weight, italic, out)) return true;
  return match(*f, "DejaVu Sans", weight, italic, out);
}

std::unique_ptr<Font> open_font(const FontMatch& match, double height, FontHeight kind) {
  FontSystem* f = font_system();
  if (!f || match.file.empty()) return nullptr;
  FT_Face face = nullptr;
  if (f->FT_New_Face(f->library, match.file.c_str(), match.index, &face) != 0 || !face) return nullptr;
  // The font owns the face from here, so a refused size closes it on return.
  auto font = std::make_unique<FreeTypeFont>(*f, face);
  if (!font->size(height, kind)) return nullptr;
  return font;
}

}  // namespace vk::platform

#else

namespace vk::platform {
bool fonts_available() { return false; }
bool find_font(const char*, int, bool, FontMatch*) { return false; }
std::unique_ptr<Font> open_font(const FontMatch&, double, FontHeight) { return nullptr; }
}  // namespace vk::platform

#endif

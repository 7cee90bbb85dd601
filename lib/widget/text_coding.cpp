// text_coding.cpp: the four text codings (ISO 8859-1, UTF-8, code page
// 1251, ISO 8859-7) and the verification masks.
#include "widget/text_coding.h"

#include <cstring>
#include <new>

#include "widget/control_base.h"

namespace vk {
namespace {

// The upper halves of the two code pages (bytes 0x80 .. 0xFF of code page
// 1251, 0xA0 .. 0xFF of ISO 8859-7 in its 2003 edition). The unassigned byte
// 0x98 of code page 1251 stands for U+0098; the three unassigned bytes of
// ISO 8859-7 (0xAE, 0xD2, 0xFF) for a blank.
constexpr char16_t kCp1251Upper[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The index is the byte less 0xA0, so byte 0xE1 reads element 65, which is U+03B1. qqwgwide
// indexes the table and from_table searches it backwards, so one changed entry alters both
// directions.
constexpr char16_t kIso88597Upper[96] = {
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x037A, 0x00AB, 0x00AC, 0x00AD, 0x0020, 0x2015,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7,  // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // B8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // C0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // C8
    0x03A0, 0x03A1, 0x0020, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // D0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // D8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // E0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // E8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // F0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0020,  // F8
};


const char* caption_of(const WidgetState* st) { return st ? st->caption : "wgini"; }

// The range test comes before the cast, which would otherwise fold a 16-bit character onto an
// ASCII one: U+012B would pass as '+'. Zero is excluded because strchr also finds a string's
// terminator.
bool in(char16_t c, const char* set) { return c < 0x80 && c != 0 && std::strchr(set, static_cast<char>(c)); }
bool digit(char16_t c) { return c >= '0' && c <= '9'; }
bool letter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Judges one character without its neighbours, so order and number of signs go unchecked: "1-2+"
// passes mask 1. The case numbers are the positions in kMaskKeys counted from 0, and the two must
// stay in step.
bool allowed(int mask, char16_t c) {
  switch (mask) {
    case 1: return digit(c) || in(c, "+-");
    case 2: return digit(c) || in(c, "+-.");
    case 3: return digit(c) || in(c, "+-.Dd");
    case 4: return digit(c) || in(c, "+-.Ee");
    case 5: return digit(c);
    case 6: return letter(c) || c == ' ';
    case 7: return digit(c) || letter(c) || c == ' ';
    case 8: return digit(c) || letter(c) || in(c, ".@-");
    case 9: return digit(c) || c == ':';
    case 10: return digit(c) || in(c, "./");
    case 11: return digit(c) || in(c, "- /");
    // Hexadecimal digits take F and f like the other five letters.
    case 12: return digit(c) || in(c, "ABCDEFabcdefxX");
    case 13: return (c >= '0' && c <= '7') || in(c, "oO");
    default: return true;
  }
}

// The byte of a code page's upper half whose character is c; a blank when
// there is none.
char from_table(const char16_t* table, int n, int first, char16_t c) {
  // The position found gives the byte back: U+0416 stands at element 70 of kCp1251Upper, and 0x80
  // + 70 is 0xC6. Callers pass the lower codes through themselves, since the table doesn't hold
  // them.
  for (int i = 0; i < n; ++i)
    if (table[i] == c) return static_cast<char>(first + i);
  return ' ';
}

// The code points of a 16-bit text, surrogate pairs joined.
std::u32string code_points(const WideString& text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Both halves are tested before joining, and the length test keeps the look-ahead inside the
    // text. A half without its partner goes out unchanged as a code point of its own.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200, which
      // is U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<WideString> qqwgwide(int coding, const char* bytes, const WidgetState* st) {
  WideString out;
  const std::size_t n = bytes ? std::strlen(bytes) : 0;
  try {
    // No coding yields more units than bytes (a 4-byte UTF-8 sequence gives two), so this is the
    // only allocation for the text and the loop below can run outside the try block.
    out.reserve(n + 1);
  } catch (const std::bad_alloc&) {
    qqwgerr("Not enough memory", caption_of(st));
    return std::nullopt;
  }
  // Unsigned bytes keep the table subscripts and range tests below right where char is signed.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes ? bytes : "");
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned c = b[i];
    switch (coding) {
      case kCodingRuss: out.push_back(c < 0x80 ? static_cast<char16_t>(c) : kCp1251Upper[c - 0x80]); break;
      // Bytes 0x80 to 0x9F have no table entry and keep their value as the character code.
      case kCodingGree: out.push_back(c < 0xA0 ? static_cast<char16_t>(c) : kIso88597Upper[c - 0xA0]); break;
      case kCodingUtf8: {
        if (c < 0x80) {
          out.push_back(static_cast<char16_t>(c));
          break;
        }
        int more = 0;
        std::uint32_t v = 0;
        // The lead byte tells how many bytes follow and gives the top bits of the character. A
        // continuation byte in this place, or 0xF8 and above, is refused.
        if (c >= 0xC0 && c <= 0xDF) more = 1, v = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) more = 2, v = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF7) more = 3, v = c & 0x07;
        else {
          qqwgerr("Syntax error in UTF string", caption_of(st));
          return std::nullopt;
        }
        for (int k = 0; k < more; ++k) {
          // Past the end the byte counts as 0, which fails the range test, so a sequence cut off
          // by the end of the string is reported as a syntax error.
          const unsigned t = i + 1 < n ? b[i + 1] : 0;
          if (t < 0x80 || t > 0xBF) {
            qqwgerr("Syntax error in UTF string", caption_of(st));
            return std::nullopt;
          }
          // Each continuation byte adds six bits: E2 82 AC runs from 0x2 through 0x82 to 0x20AC.
          v = (v << 6) | (t & 0x3F);
          ++i;
        }
        if (v > 0xFFFF && v <= 0x10FFFF) {
          v -= 0x10000;
          out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
          out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else if (v > 0x10FFFF) {
          // Three payload bits and three groups of six can reach 0x1FFFFF, beyond the last Unicode
          // character.
          qqwgerr("Syntax error in UTF string", caption_of(st));
          return std::nullopt;
        } else {
          out.push_back(static_cast<char16_t>(v));
        }
        break;
      }
      default: out.push_back(static_cast<char16_t>(c)); break;
    }
  }
  return out;
}

std::optional<std::string> qqwgnarr(int coding, const WideString& wide, const WidgetState* st) {
  std::string out;
  const std::size_t n = wide.size();
  try {
    // A surrogate pair (two units) becomes one 4-byte UTF-8 sequence.
    if (coding == kCodingUtf8) return controls::encode_utf8(code_points(wide));
    out.reserve(n + 1);  // one byte a character in the code pages
  } catch (const std::bad_alloc&) {
    qqwgerr("Not enough memory", caption_of(st));
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = wide[i];
    switch (coding) {
      // A character the code page lacks becomes a blank without an error box, so only a lack of
      // memory makes this function return nothing.
      case kCodingRuss: out.push_back(c <= 0x7F ? static_cast<char>(c) : from_table(kCp1251Upper, 128, 0x80, static_cast<char16_t>(c))); break;
      case kCodingGree: out.push_back(c <= 0x9F ? static_cast<char>(c) : from_table(kIso88597Upper, 96, 0xA0, static_cast<char16_t>(c))); break;
      default: out.push_back(static_cast<char>(c & 0xFF)); break;
    }
  }
  return out;
}

// Empty text passes under every mask. The test runs on 16-bit units, and both halves of a
// surrogate pair fail masks 1 to 13.
int qqwgverify(int mask, const WideString& text) {
  if (mask == 0) return 0;
  for (char16_t c : text)
    if (!allowed(mask, c)) return 1;
  return 0;
}

// Pairs are joined first because UTF-8 encodes whole code points, not their halves.
std::string to_utf8(const WideString& text) { return controls::encode_utf8(code_points(text)); }

WideString from_utf8(const std::string& text) {
  WideString out;
  for (char32_t c : controls::decode_utf8(text)) {
    if (c > 0xFFFF) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// Null gives an empty text. The unsigned cast stops sign extension: byte 0xE9 becomes U+00E9, not
// U+FFE9.
WideString widen_ascii(const char* text) {
  WideString out;
  for (const char* p = text ? text : ""; *p; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// Works unit by unit, so a surrogate pair turns into two question marks.
std::string narrow_lossy(const WideString& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace vk

// codes.cpp: character codes and alphabets.
#include "text/codes.h"

#include <cstring>

#include "core/context.h"
#include "core/messages.h"

namespace vk {
namespace {

// Unicode code points of the internal codes 127 to 264.
constexpr std::uint16_t kExtended[138] = {
    196, 214, 220, 228, 246, 252, 223, 197, 216, 198, 229, 248, 230, 209, 241, 199, 231, 203, 207, 235,
    239, 193, 201, 205, 211, 218, 225, 233, 237, 243, 250, 192, 200, 204, 210, 217, 224, 232, 236, 242,
    249, 194, 202, 206, 212, 219, 226, 234, 238, 244, 251, 195, 227, 213, 245, 221, 253, 255, 161, 191,
    208, 240, 222, 254, 260, 321, 317, 346, 352, 350, 356, 377, 381, 379, 261, 322, 318, 347, 353, 351,
    357, 378, 382, 380, 340, 258, 313, 262, 268, 280, 282, 270, 323, 327, 336, 344, 366, 368, 354, 341,
    259, 314, 263, 269, 281, 283, 271, 324, 328, 337, 345, 367, 369, 355, 286, 304, 287, 305, 288, 289,
    292, 293, 294, 295, 308, 309, 364, 365, 264, 265, 266, 267, 284, 285, 348, 349, 164, 169};

// Upper halves (160..255) of ISO 8859-2 and 8859-3 as Unicode; 0 unassigned.
constexpr std::uint16_t kIso2[96] = {
    160, 260, 728, 321, 164, 317, 346, 167, 168, 352, 350, 356, 377, 173, 381, 379, 176, 261, 731, 322,
    180, 318, 347, 711, 184, 353, 351, 357, 378, 733, 382, 380, 340, 193, 194, 258, 196, 313, 262, 199,
    268, 201, 280, 203, 282, 205, 206, 270, 272, 323, 327, 211, 212, 336, 214, 215, 344, 366, 218, 368,
    220, 221, 354, 223, 341, 225, 226, 259, 228, 314, 263, 231, 269, 233, 281, 235, 283, 237, 238, 271,
    273, 324, 328, 243, 244, 337, 246, 247, 345, 367, 250, 369, 252, 253, 355, 729};
constexpr std::uint16_t kIso3[96] = {
    160, 294, 728, 163, 164, 0, 292, 167, 168, 304, 350, 286, 308, 173, 0, 379, 176, 295, 178, 179,
    180, 181, 293, 183, 184, 305, 351, 287, 309, 189, 0, 380, 192, 193, 194, 0, 196, 266, 264, 199,
    200, 201, 202, 203, 204, 205, 206, 207, 0, 209, 210, 211, 212, 288, 214, 215, 284, 217, 218, 219,
    220, 364, 348, 223, 224, 225, 226, 0, 228, 267, 265, 231, 232, 233, 234, 235, 236, 237, 238, 239,
    0, 241, 242, 243, 244, 289, 246, 247, 285, 249, 250, 251, 252, 365, 349, 729};

// Cyrillic keys of the capitals and small letters, in alphabetical order.
constexpr std::uint8_t kCyrCapital[32] = {65, 66, 86, 71, 68, 91, 72, 90, 73, 69, 75, 76, 77, 78, 79, 80,
                                          82, 83, 84, 89, 70, 88, 93, 74, 81, 87, 36, 37, 38, 67, 85, 94};
constexpr std::uint8_t kCyrSmall[32] = {97,  98,  118, 103, 100, 123, 104, 122, 105, 101, 107,
                                        108, 109, 110, 111, 112, 114, 115, 116, 121, 102, 120,
                                        125, 106, 113, 119, 60,  61,  62,  99,  117, 126};
// KOI8-R 192..223 (small letters) and 224..255 (capitals).
constexpr std::uint8_t kKoi8[64] = {
    117, 97, 98, 125, 100, 123, 102, 103, 120, 105, 101, 107, 108, 109, 110, 111,
    112, 126, 114, 115, 116, 121, 104, 118, 62, 61, 122, 113, 99, 119, 106, 60,
    85, 65, 66, 93, 68, 91, 70, 71, 88, 73, 69, 75, 76, 77, 78, 79,
    80, 94, 82, 83, 84, 89, 72, 86, 38, 37, 90, 81, 67, 87, 74, 36};
// Greek keys in the order of the alphabet.
constexpr char kGreekKeys[] = "ABCDEZHQIKLMNXOPRSTYFGUW";

// Accent escapes: per kind its letters and the Unicode letters they give.
struct AccentKind {
  // A letter's position in this string is the index of its result in unicode, so both must be kept
  // in the same order.
  const char* letters;
  // Twelve entries fit the longest row, the last one; shorter rows are filled up with zeros that
  // no letter points to.
  std::uint16_t unicode[12];
};
// The row number is also the index into ctx->shift_chars, so reordering the rows changes which
// escape character gives which accent.
constexpr AccentKind kAccents[8] = {
    {"AOUaous", {196, 214, 220, 228, 246, 252, 223}},
    {"AOEaoe", {197, 216, 198, 229, 248, 230}},
    {"Nn!?", {209, 241, 161, 191}},
    {"CcEIei", {199, 231, 203, 207, 235, 239}},
    {"AEIOUaeiou", {193, 201, 205, 211, 218, 225, 233, 237, 243, 250}},
    {"AEIOUaeiou", {192, 200, 204, 210, 217, 224, 232, 236, 242, 249}},
    {"AEIOUaeiou", {194, 202, 206, 212, 219, 226, 234, 238, 244, 251}},
    {"CcGgIiOoSsUu", {199, 231, 286, 287, 304, 305, 214, 246, 350, 351, 220, 252}},
};

// Greek letter of a Unicode code point U+0386..U+03CE: (code, alphabet).
int greek_of(int u, int* alphabet) {
  *alphabet = 2;
  if (u == 0x386) return 127;
  if (u >= 0x388 && u <= 0x38A) return 128 + (u - 0x388);
  if (u == 0x38C) return 131;
  if (u >= 0x38E && u <= 0x390) return 132 + (u - 0x38E);
  // U+03A2 is unassigned, so the letters behind it move down one key. U+03A3 gives 0x3A3 - 0x391 -
  // 1 = 17, and kGreekKeys[17] is 'S'.
  if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2) return kGreekKeys[u - 0x391 - (u > 0x3A2 ? 1 : 0)];
  if (u >= 0x3AA && u <= 0x3B0) return 135 + (u - 0x3AA);
  // The final sigma lies inside the range tested next and has no key of its own in kGreekKeys, so
  // it must be caught first. Its code 147 follows the 142 to 146 given out below.
  if (u == 0x3C2) return 147;
  if (u >= 0x3B1 && u <= 0x3C9) {
    // Small letters behind the final sigma close the gap it leaves: U+03C3 gives index 17, 'S',
    // and adding 32 makes it 's'.
    const int k = u - 0x3B1 - (u > 0x3C2 ? 1 : 0);
    return kGreekKeys[k] + 32;
  }
  if (u >= 0x3CA && u <= 0x3CE) return 142 + (u - 0x3CA);
  *alphabet = 1;
  // A code point without a Greek glyph becomes a blank of the standard alphabet, so the caller's
  // alphabet has changed even though nothing is drawn.
  return 32;
}

// Cyrillic and look-alikes of U+0400..U+045F.
int cyrillic_of(int u, int* alphabet) {
  *alphabet = 6;
  if (u >= 0x410 && u <= 0x42F) return kCyrCapital[u - 0x410];
  if (u >= 0x430 && u <= 0x44F) return kCyrSmall[u - 0x430];
  switch (u) {
    case 0x401: return 92;
    case 0x451: return 124;
    case 0x40F: return 93;
    case 0x45F: return 125;
    default: break;
  }
  *alphabet = 1;
  // These letters are borrowed from the standard alphabet, which is why *alphabet is 1 here:
  // U+0405 becomes 83, the Latin S, and U+0407 becomes 145, the internal code of U+00CF.
  switch (u) {
    case 0x400: return 149;
    case 0x405: return 83;
    case 0x406: return 73;
    case 0x407: return 145;
    case 0x408: return 74;
    case 0x450: return 164;
    case 0x455: return 115;
    case 0x456: return 105;
    case 0x457: return 147;
    case 0x458: return 106;
    default: return 32;
  }
}

// Internal code of a Unicode character for the Latin codings; 32 without.
int latin_of(int u) {
  // Only the 138 characters of kExtended are found. U+00C4 (196) gives 127, while a plain ASCII
  // letter would give a blank, so callers deal with codes below 127 themselves.
  const int c = qquniint(u);
  return c ? c : 32;
}

// Byte of a Unicode letter in a coding (1 ISO1 or UTF8, 2 ISO2, 3 ISO3).
int page_byte(int u, int page) {
  // In ISO 8859-1 the byte equals the code point, so only the upper limit needs a test.
  if (page == 1) return u <= 255 ? u : 32;
  const std::uint16_t* t = page == 2 ? kIso2 : kIso3;
  // The byte is the table position plus 160: U+0104 (260) stands at index 1 of kIso2 and gives
  // 161. A letter the page lacks ends as a blank.
  for (int i = 0; i < 96; ++i)
    if (t[i] == u) return 160 + i;
  return 32;
}

}  // namespace

int qqintuni(int code) { return code >= 127 && code <= 264 ? kExtended[code - 127] : 0; }

// Codes below 127 are the same everywhere. The extended ones are first turned into Unicode, then
// let through only as far as the font of the given mode can show them; the rest become blanks.
int qqhwchr(int code, bool raw, int mode) {
  if (code < 127 || raw) return code;
  const int unicode = qqintuni(code);
  // 127..190 are the characters of ISO 8859-1.
  if (code <= 190) return unicode > 0 && unicode < 256 ? unicode : 32;
  // Mode 2 receives the full Unicode value, so internal code 191 arrives as 260; in the other
  // modes the same code is a blank.
  if (mode == 2) return unicode > 0 ? unicode : 32;
  return code == 264 ? 169 : 32;
}

int qquniint(int unicode) {
  for (int i = 0; i < 138; ++i)
    if (kExtended[i] == unicode) return 127 + i;
  return 0;
}

// In UTF-8 a lead byte sets the number of following bytes, and each of these adds six bits. The
// bytes 195 169 give 195 & 31 = 3, then 3 * 64 + 41 = 233. In the other codings every byte is one
// code.
int qqutfdec(PlotContext* ctx, const char* text, std::int32_t* codes, int max, int coding) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  int n = 0;
  while (*s) {
    std::int32_t c = *s++;
    if (coding == kCodingUtf8 && c >= 128) {
      int more;
      // The smallest value that needs a sequence of this length; a smaller result means an
      // overlong form.
      std::int32_t low;
      if (c >= 192 && c <= 223) {
        more = 1, c &= 31, low = 0x80;
      } else if (c >= 224 && c <= 239) {
        more = 2, c &= 15, low = 0x800;
      } else if (c >= 240 && c <= 247) {
        more = 3, c &= 7, low = 0x10000;
      } else {
        // A continuation byte or 248 and above cannot start a character. With more at -1 the loop
        // below is skipped and the common test reports the error.
        more = -1, low = 0;
      }
      for (int k = 0; k < more; ++k) {
        // The terminating zero is below 128 too, so a sequence cut off by the end of the string
        // stops here and nothing behind the terminator is read.
        if (*s < 128 || *s > 191) {
          more = -1;
          break;
        }
        c = c * 64 + (*s++ & 63);
      }
      // Overlong forms, surrogates and values beyond U+10FFFF are refused.
      if (more < 0 || c < low || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        qqwarn(ctx, 174, "Syntax error in UTF string");
        return -1;
      }
    }
    // Room is tested before trailing blanks are dropped, so blanks at the end count against max as
    // well.
    if (n >= max) {
      qqwarn(ctx, 174, "Not enough space in array");
      return -2;
    }
    codes[n++] = c;
  }
  while (n > 0 && codes[n - 1] == 32) --n;
  return n;
}

int qqutfenc(PlotContext* ctx, const std::int32_t* codes, int n, char* out, int max, int coding) {
  int len = 0;
  for (int i = 0; i < n; ++i) {
    // As an unsigned number a negative code becomes very large and ends in the error branch under
    // UTF-8. In the other codings only the low byte is kept.
    const std::uint32_t c = static_cast<std::uint32_t>(codes[i]);
    unsigned char b[4];
    int k;
    if (coding != kCodingUtf8 || c < 128) {
      b[0] = static_cast<unsigned char>(c), k = 1;
    } else if (c < 2048) {
      // The reverse of the decoding: 233 gives 192 + 3 = 195 and 128 + 41 = 169.
      b[0] = static_cast<unsigned char>(192 + ((c >> 6) & 31));
      b[1] = static_cast<unsigned char>(128 + (c & 63)), k = 2;
    } else if (c < 65536) {
      b[0] = static_cast<unsigned char>(224 + ((c >> 12) & 15));
      b[1] = static_cast<unsigned char>(128 + ((c >> 6) & 63));
      b[2] = static_cast<unsigned char>(128 + (c & 63)), k = 3;
    } else if (c < 2097152) {
      b[0] = static_cast<unsigned char>(240 + ((c >> 18) & 7));
      b[1] = static_cast<unsigned char>(128 + ((c >> 12) & 63));
      b[2] = static_cast<unsigned char>(128 + ((c >> 6) & 63));
      b[3] = static_cast<unsigned char>(128 + (c & 63)), k = 4;
    } else {
      qqwarn(ctx, 174, "Number too big for UTF8 conversion");
      return -1;
    }
    // One byte is held back for the terminator, and the test comes before the copy, so out is
    // never written beyond max.
    if (len + k + 1 > max) {
      qqwarn(ctx, 174, "Not enough space in string");
      return -1;
    }
    std::memcpy(out + len, b, static_cast<std::size_t>(k));
    len += k;
  }
  // Needed when n is 0: the loop has tested nothing then, and max may leave no room even for the
  // terminator.
  if (len + 1 > max) {
    qqwarn(ctx, 174, "Not enough space in string");
    return -1;
  }
  out[len] = 0;
  return len;
}

// Each round reads one or two codes and writes exactly one, so out never overtakes i and the array
// can be rewritten in place. The result is never longer than the input.
void qqeushft(PlotContext* ctx, std::int32_t* codes, int* n) {
  const int coding = ctx->char_coding;
  // The Cyrillic codings 4 and 5 and the Greek coding 7 have no bytes for these Latin letters, so
  // the text stays as it is.
  if (!ctx->shift_chars_on || coding == 4 || coding == 5 || coding == 7) return;
  int out = 0;
  for (int i = 0; i < *n; ++i) {
    const int c = codes[i];
    int kind = -1;
    // A zero entry means that no character is set for this accent. If two accents share a
    // character, the later one wins because the loop runs on.
    for (int k = 0; k < 8; ++k)
      if (ctx->shift_chars[k] != 0 && static_cast<unsigned char>(ctx->shift_chars[k]) == c) kind = k;
    // An escape character at the very end has no letter to act on and is kept as an ordinary
    // character.
    if (kind < 0 || i == *n - 1) {
      codes[out++] = c;
      continue;
    }
    const int next = codes[i + 1];
    // Doubling the escape character is the way to print it: two in, one out.
    if (next == c) {
      codes[out++] = c;
      ++i;
      continue;
    }
    // The test next > 0 is needed because strchr also finds the terminating zero of the string.
    const char* p = next > 0 && next < 128 ? std::strchr(kAccents[kind].letters, next) : nullptr;
    if (!p) {
      char s[2] = {static_cast<char>(next), 0};
      qqwarns(ctx, 18, s);
      // After the warning the escape character stays in the text, and the code behind it is
      // examined in the next round, where it may itself start an escape.
      codes[out++] = c;
      continue;
    }
    const int u = kAccents[kind].unicode[p - kAccents[kind].letters];
    int code;
    // The letter is stored in the active coding because qqcodmap translates it later. Coding 0
    // takes the internal code, so U+00C4 is stored as 127 there and as 196 in coding 1.
    switch (coding) {
      case 0: code = latin_of(u); break;
      case 1:
      case kCodingUtf8: code = page_byte(u, 1); break;
      default: code = page_byte(u, coding); break;
    }
    codes[out++] = code;
    ++i;
  }
  *n = out;
}

int qqcodmap(PlotContext* ctx, int code, int* alphabet) {
  if (code < 32) return 32;
  const int coding = ctx->char_coding;
  if (code < 127 || coding == 0) return code;
  // Symbols of alphabet 3 reach past 126 and must skip the character coding. The formula code 127
  // for cdot, for example, would otherwise be read as a text byte and become a blank.
  if (*alphabet == 3 && code <= ctx->font_slots[2].glyph_count + 31) return code;
  switch (coding) {
    case 1:
    case kCodingUtf8:
      if (code <= 255) return code >= 160 ? latin_of(code) : 32;
      break;
    case 2:
    case 3: {
      if (code < 160 || code > 255) return 32;
      const int u = (coding == 2 ? kIso2 : kIso3)[code - 160];
      if (u == 164 || u == 0) return 32;
      // Neither U+0110 nor U+0111 is in kExtended, so latin_of would return a blank for them; 187
      // and 188 are the internal codes of 208 and 240.
      if (u == 272) return 187;  // Đ drawn as Ð
      if (u == 273) return 188;
      return latin_of(u);
    }
    case 4:
      if (code >= 160 && code <= 255) {
        *alphabet = 6;
        if (code == 161) return 92;
        if (code == 241) return 124;  // ё, beside Ё
        if (code >= 176 && code <= 239) return code < 208 ? kCyrCapital[code - 176] : kCyrSmall[code - 208];
        return 32;
      }
      *alphabet = 1;
      return 32;
    case 5:
      if (code >= 160 && code <= 255) {
        *alphabet = 6;
        return code >= 192 ? kKoi8[code - 192] : 32;
      }
      *alphabet = 1;
      return 32;
    case 7:
      if (code >= 160 && code <= 255) {
        // Adding 0x2D0 turns an ISO 8859-7 byte into its code point: 193 becomes 913, U+0391, and
        // greek_of returns 'A'.
        const int c = greek_of(code + 0x2D0, alphabet);
        // greek_of switches to alphabet 1 when it finds nothing; this keeps the blank in the Greek
        // alphabet.
        if (c == 32) *alphabet = 2;
        return c;
      }
      *alphabet = 1;
      return 32;
    default:
      return code;
  }
  // UTF-8 above 255.
  if (code >= 0x400 && code <= 0x45F) return cyrillic_of(code, alphabet);
  if (code >= 0x386 && code <= 0x3CE) return greek_of(code, alphabet);
  return 32;
}

// Glyph sets hold no gaps, so the used index ranges are pushed together from 2 upwards. A return
// of 0 means *g was replaced by the position in the set, 1 that there is no glyph.
int qqalpidx(PlotContext* ctx, int alphabet, int* g) {
  const int i = *g;
  const int count = ctx->font_slots[alphabet - 1].glyph_count;
  switch (alphabet) {
    case 6:
      if (i >= 96) {
        *g = 32;
        return 1;
      }
      // The four ranges fill 2 to 67 without a gap: 5..7 become 2..4, 29..31 become 5..7, 34..63
      // become 8..37 and 66..95 become 38..67.
      if (i >= 66 && i <= 95) return *g = i - 28, 0;
      if (i >= 34 && i <= 63) return *g = i - 26, 0;
      if (i >= 29 && i <= 31) return *g = i - 24, 0;
      if (i >= 5 && i <= 7) return *g = i - 3, 0;
      return 1;
    case 4:
      if (ctx->font_number == 3) {
        // The italic set of font 3 has only one run of 26, at 2 to 27, and three further glyphs at
        // 28 to 30.
        if (i >= 66 && i <= 91) return *g = i - 64, 0;
        if (i >= 99 && i <= 101) return *g = i - 71, 0;
        return 1;
      }
      break;
    case 3:
      if (i >= 96 && i <= count) return *g = i - 42, 0;
      break;
    default:
      break;
  }
  if (i < 96) {
    // Two runs of 26 become 2..27 and 28..53. Extended indices from 96 continue directly behind
    // them, 96 - 42 being 54.
    if (i >= 34 && i <= 59) return *g = i - 32, 0;
    if (i >= 66 && i <= 91) return *g = i - 38, 0;
    return 1;
  }
  if (alphabet == 2 || alphabet == 5) return *g = i - 42, 0;
  *g = 32;
  return 1;
}

// A small state machine fed with one code at a time. Outside a shift it looks for an opening
// character; inside, it waits for the closing one. Shifts do not nest, since openings are not
// looked for while one is active.
int qqmixalf(PlotContext* ctx, int code) {
  if (!ctx->mixed_alphabets_on) return 0;
  if (!ctx->shift_active) {
    for (int k = 0; k < 6; ++k) {
      // A row holds the alphabet (0 for an unused row), the opening and the closing character.
      const std::int32_t* m = ctx->mixed_alphabet[k];
      if (m[0] == 0 || m[1] != code) continue;
      ctx->current_alphabet = m[0];
      ctx->shift_active = 1;
      ctx->shift_close = m[2];
      if (m[0] == 7) ctx->instr_length = ctx->instr_letters = 0;
      return 1;
    }
    return 0;
  }
  if (code == ctx->shift_close) {
    ctx->shift_active = 0;
    // Alphabet 7 collects instructions. The last one has no following letter to trigger it, so the
    // closing character runs it, before the alphabet is set back.
    if (ctx->current_alphabet == 7 && ctx->instr_length >= 1) qqinstr(ctx, ctx->instr_buffer, ctx->instr_length);
    ctx->current_alphabet = ctx->instr_alphabet;
    return 1;
  }
  if (ctx->current_alphabet != 7) return 0;
  if (code == ' ') return 1;
  const bool param = (code >= '0' && code <= '9') || code == '.' || code == '-' || code == 'X' || code == 'x';
  // A letter starts a new instruction and thereby ends the one before. In H2R1 the R runs "H2",
  // and the closing character runs "R1". Parameters ahead of the first letter stay in the buffer.
  if (!param) {
    if (ctx->instr_letters > 0 && ctx->instr_length >= 1) qqinstr(ctx, ctx->instr_buffer, ctx->instr_length);
    if (ctx->instr_letters > 0) ctx->instr_length = 0;
    ++ctx->instr_letters;
  }
  // Once the buffer is full, further characters overwrite the last one. The terminator then lands
  // at index kInstrCapacity, so instr_buffer needs one byte more than that.
  if (ctx->instr_length >= kInstrCapacity) ctx->instr_length = kInstrCapacity - 1;
  ctx->instr_buffer[ctx->instr_length++] = static_cast<char>(code);
  ctx->instr_buffer[ctx->instr_length] = 0;
  return 1;
}

int qqgrksym(int code) {
  switch (code) {
    case 'C': return 'G';
    case 'G': return 'C';
    case 'c': return 'g';
    case 'g': return 'c';
    case 'U': return 'Y';
    case 'Y': return 'U';
    case 'u': return 'y';
    case 'y': return 'u';
    default: return code;
  }
}

}  // namespace vk

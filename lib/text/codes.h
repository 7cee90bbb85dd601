// codes.h: from the caller's string to the glyph index: decoding (bytes or
// UTF-8), the accent escapes, the mapping of codes 127 and above through the
// character coding onto the library's extended codes, the alphabets' index
// mapping, the mixed-alphabet shifts and the codes given to hardware fonts.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

constexpr int kCodingUtf8 = 6;

// Unicode code point of internal code 127..264, or 0.
int qqintuni(int code);
// Internal code (127..264) of a Unicode code point, or 0.
int qquniint(int unicode);

// Decodes a terminated string into codes; trailing blanks dropped. Returns
// the count, -1 after a UTF-8 error, -2 when more than max codes result.
int qqutfdec(PlotContext* ctx, const char* text, std::int32_t* codes, int max, int coding);
// Encodes codes as a terminated string of at most max bytes; the length or -1.
int qqutfenc(PlotContext* ctx, const std::int32_t* codes, int n, char* out, int max, int coding);
// Applies the accent escapes of eushft in place.
void qqeushft(PlotContext* ctx, std::int32_t* codes, int* n);
// Maps one code through the coding; may change *alphabet for this character.
int qqcodmap(PlotContext* ctx, int code, int* alphabet);
// Maps glyph index *g of the current alphabet onto its glyph set; returns 1
// when the alphabet has no glyph for it (the index may then be replaced).
int qqalpidx(PlotContext* ctx, int alphabet, int* g);
// The mixed-alphabet filter: 1 when the code was consumed.
int qqmixalf(PlotContext* ctx, int code);
// The code a hardware font is given for an internal code: mode 1 the
// screen's system fonts, 2 BDF fonts; raw passes every code unchanged.
int qqhwchr(int code, bool raw, int mode);
// Symbol-font letter swap (C/G, c/g, U/Y, u/y).
int qqgrksym(int code);
// Executes one collected instruction.
void qqinstr(PlotContext* ctx, const char* buffer, int length);

}  // namespace vk

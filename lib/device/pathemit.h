// pathemit.h: what the PostScript and PDF writers share: numbers written
// with std::to_chars into a small text, the escaping of caller text into a
// string literal of either language, and the path writer that turns the
// collected points of a polyline into operators.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vk {

// A short text built in place (a line of operators); never allocates.
class OpText {
 public:
  OpText() { buf_[0] = '\0'; }
  OpText& put(const char* s);
  OpText& put(const char* s, int n);
  OpText& put(char c);
  OpText& num(std::int64_t v);
  // Fixed-point with the given decimals, rounded exactly (halfway cases to
  // even); a value that rounds to zero is written without a sign. Finite
  // values only: others are written as 0, and magnitudes are held at 1e12.
  OpText& fix(double v, int decimals);
  // Zero-filled unsigned integer in a field of width digits.
  OpText& zero(std::int64_t v, int width);
  const char* data() const { return buf_; }
  int size() const { return len_; }
  void clear() { len_ = 0; buf_[0] = '\0'; }

 private:
  // fix through the general converter, for the values fix's own path does
  // not take (many decimals, magnitudes near the limit).
  OpText& fix_wide(double v, int decimals);

  static constexpr int kCap = 240;
  char buf_[kCap + 1];  // terminated after every put
  int len_ = 0;
};

// "00" to "99": two digits at a time.
extern const char kDigitPairs[201];

// The writers' inner loops write numbers straight into their output: out
// has room for 24 bytes, and the length written is returned. The texts are
// those of OpText::num and OpText::fix.
int qqputint_wide(char* out, std::int64_t v);
int qqputfix_wide(char* out, double v, int decimals);

inline int qqputint(char* out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  if (u >= 10000) return qqputint_wide(out, v);
  if (u < 100) {
    if (u < 10) {
      out[0] = static_cast<char>('0' + u);
      return 1;
    }
    std::memcpy(out, kDigitPairs + 2 * u, 2);
    return 2;
  }
  const std::uint32_t hi = u / 100, lo = u % 100;
  if (hi < 10) {
    out[0] = static_cast<char>('0' + hi);
    std::memcpy(out + 1, kDigitPairs + 2 * lo, 2);
    return 3;
  }
  std::memcpy(out, kDigitPairs + 2 * hi, 2);
  std::memcpy(out + 2, kDigitPairs + 2 * lo, 2);
  return 4;
}

// A float with two decimals. The product of a float and 100 is exact in a
// double, so rounding it to the nearest integer (halfway cases to even, by
// adding and taking away 2^52) rounds the exact value.
inline int qqputfix2(char* out, float v) {
  const double a = std::fabs(static_cast<double>(v));
  if (!(a < 1e7)) return qqputfix_wide(out, v, 2);
  const auto n = static_cast<std::uint32_t>((a * 100.0 + 0x1p52) - 0x1p52);
  char* o = out;
  if (std::signbit(v) && n != 0) *o++ = '-';
  const std::uint32_t whole = n / 100, frac = n % 100;
  if (whole < 10) {
    *o++ = static_cast<char>('0' + whole);
  } else if (whole < 100) {
    std::memcpy(o, kDigitPairs + 2 * whole, 2);
    o += 2;
  } else {
    o += qqputint(o, static_cast<std::int32_t>(whole));
  }
  *o = '.';
  std::memcpy(o + 1, kDigitPairs + 2 * frac, 2);
  return static_cast<int>(o + 3 - out);
}

// Appends the bytes of a caller text as the inside of a PostScript or PDF
// string literal: "(", ")" and "\" and every byte outside the printable
// ASCII range become a backslash and three octal digits, so that no caller
// text can end the literal or break the line.
void qqescstr(std::string& out, const char* text, int n);

// One byte as the body of a literal: the printable byte itself, else its
// octal escape.
void qqescchr(OpText& out, unsigned char c);

// Operators of a path language; one writer serves PostScript and PDF.
struct PathSyntax {
  std::string_view move;  // after the first point: " u " or " m\n"
  std::string_view line;  // after every further point
  int decimals;           // -1: integers
};

extern const PathSyntax kPsPath;   // integer units, "u"/"d"
extern const PathSyntax kPdfPath;  // points with two decimals, "m"/"l"

// Writes the point (x, y) followed by the move or line operator into out.
void qqpathpt(OpText& out, const PathSyntax& syntax, double x, double y, bool move);

}  // namespace vk

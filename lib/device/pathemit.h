// pathemit.h: what the PostScript and PDF writers share: numbers written
// with std::to_chars into a small text, the escaping of caller text into a
// string literal of either language, and the path writer that turns the
// collected points of a polyline into operators.
#pragma once

#include <cstdint>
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

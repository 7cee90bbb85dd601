// pathemit.cpp: numbers, string literals and path points for the PostScript
// and PDF writers.
#include "device/pathemit.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vk {

OpText& OpText::put(const char* s) { return put(s, static_cast<int>(std::strlen(s))); }

OpText& OpText::put(const char* s, int n) {
  if (n > kCap - len_) n = kCap - len_;
  if (n > 0) {
    std::memcpy(buf_ + len_, s, static_cast<std::size_t>(n));
    len_ += n;
  }
  buf_[len_] = '\0';
  return *this;
}

OpText& OpText::put(char c) { return put(&c, 1); }

OpText& OpText::num(std::int64_t v) {
  char tmp[24];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
  return put(tmp, static_cast<int>(r.ptr - tmp));
}

OpText& OpText::fix(double v, int decimals) {
  if (!std::isfinite(v)) v = 0.0;
  // Values beyond any page are held so that the text stays short.
  if (v > 1e12) v = 1e12;
  if (v < -1e12) v = -1e12;
  char tmp[48];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, decimals);
  int n = static_cast<int>(r.ptr - tmp);
  // A negative value that rounds to zero is written without its sign.
  if (tmp[0] == '-') {
    bool zero = true;
    for (int i = 1; i < n; ++i)
      if (tmp[i] != '0' && tmp[i] != '.') zero = false;
    if (zero) return put(tmp + 1, n - 1);
  }
  return put(tmp, n);
}

OpText& OpText::zero(std::int64_t v, int width) {
  char tmp[24];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v < 0 ? 0 : v);
  int n = static_cast<int>(r.ptr - tmp);
  for (int i = n; i < width; ++i) put('0');
  return put(tmp, n);
}

void qqescchr(OpText& out, unsigned char c) {
  if (c >= 32 && c < 127 && c != '(' && c != ')' && c != '\\') {
    out.put(static_cast<char>(c));
    return;
  }
  const char esc[4] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                       static_cast<char>('0' + (c & 7))};
  out.put(esc, 4);
}

void qqescstr(std::string& out, const char* text, int n) {
  for (int i = 0; i < n && text[i] != '\0'; ++i) {
    OpText one;
    qqescchr(one, static_cast<unsigned char>(text[i]));
    out.append(one.data(), static_cast<std::size_t>(one.size()));
  }
}

const PathSyntax kPsPath = {" u ", " d ", -1};
const PathSyntax kPdfPath = {" m\n", " l\n", 2};

void qqpathpt(OpText& out, const PathSyntax& syntax, double x, double y, bool move) {
  if (syntax.decimals < 0) {
    out.num(static_cast<std::int64_t>(x)).put(' ').num(static_cast<std::int64_t>(y));
  } else {
    out.fix(x, syntax.decimals).put(' ').fix(y, syntax.decimals);
  }
  out.put(move ? syntax.move : syntax.line);
}

}  // namespace vk

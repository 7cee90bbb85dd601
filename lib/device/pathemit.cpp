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

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The value v * 10^decimals rounded to the nearest integer, halfway cases
// to even, decided on the exact product. Needs 0 <= v and v * 10^decimals
// below 2^51.
std::uint64_t scaled_round(double v, int decimals) {
  const double p = v * kPow10[decimals];
  auto n = static_cast<std::uint64_t>(p);  // p's integer part
  const double r = p - static_cast<double>(n);  // exact: a multiple of p's last place below one
  // p is within half its last place of the exact product, at most 2^-3
  // here: away from one half, r decides alone.
  if (r < 0.375) return n;
  if (r > 0.625) return n + 1;
  // Near one half: e, the rounding error of p, is exact (fma), r - 0.5 is
  // exact, and the sign of their rounded sum is that of the exact sum.
  const double e = std::fma(v, kPow10[decimals], -p);
  const double s = (r - 0.5) + e;
  if (s > 0 || (s == 0 && (n & 1) != 0)) ++n;
  return n;
}

}  // namespace

OpText& OpText::fix(double v, int decimals) {
  if (!std::isfinite(v)) v = 0.0;
  // Values beyond any page are held so that the text stays short.
  if (v > 1e12) v = 1e12;
  if (v < -1e12) v = -1e12;
  const double a = std::fabs(v);
  if (decimals >= 0 && decimals <= 9 && a * kPow10[decimals] < 0x1p51 && len_ + 24 + decimals <= kCap) {
    const std::uint64_t n = scaled_round(a, decimals);
    char* q = buf_ + len_;
    // A negative value that rounds to zero is written without its sign.
    if (std::signbit(v) && n != 0) *q++ = '-';
    // The digits of n with leading zeros up to one before the point.
    char digits[32];
    char* d = digits + 10;
    char* end = std::to_chars(d, digits + sizeof digits, n).ptr;
    while (end - d <= decimals) *--d = '0';
    const std::ptrdiff_t whole = end - d - decimals;
    std::memcpy(q, d, static_cast<std::size_t>(whole));
    q += whole;
    if (decimals > 0) {
      *q++ = '.';
      std::memcpy(q, d + whole, static_cast<std::size_t>(decimals));
      q += decimals;
    }
    *q = '\0';
    len_ = static_cast<int>(q - buf_);
    return *this;
  }
  return fix_wide(v, decimals);
}

OpText& OpText::fix_wide(double v, int decimals) {
  char tmp[48];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, decimals);
  int n = static_cast<int>(r.ptr - tmp);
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

// pathemit.cpp: numbers, string literals and path points for the PostScript
// and PDF writers.
#include "device/pathemit.h"

#include <algorithm>
#include <bit>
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

constexpr char kDigitPairs[201] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

namespace {

// Writes the decimal digits of n so that they end before end. Numbers of
// 32 bits take the cheaper arithmetic.
template <class U>
void digits_before(char* end, U n) {
  while (n >= 100) {
    const U r = n % 100;
    n /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * r, 2);
  }
  if (n >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * n, 2);
  } else {
    end[-1] = static_cast<char>('0' + n);
  }
}

void digits_before(char* end, std::uint64_t n) {
  if (n <= 0xFFFFFFFFu) digits_before<std::uint32_t>(end, static_cast<std::uint32_t>(n));
  else digits_before<std::uint64_t>(end, n);
}

constexpr std::uint64_t kPow10u[20] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u,
                                       1000000000u, 10000000000u, 100000000000u, 1000000000000u,
                                       10000000000000u, 100000000000000u, 1000000000000000u,
                                       10000000000000000u, 100000000000000000u, 1000000000000000000u,
                                       10000000000000000000u};

// Decimal digits of n (1 for 0).
int digit_count(std::uint64_t n) {
  const int t = (std::bit_width(n | 1) * 1233) >> 12;  // about log10(n)
  return t + ((n | 1) >= kPow10u[t] ? 1 : 0);
}

// n / 10^decimals with that many decimals (a point, and at least one
// digit before it), ending before end.
template <class U>
void fixed_before(char* end, U n, int decimals) {
  int d = decimals;
  for (; d >= 2; d -= 2) {
    const U r = n % 100;
    n /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * r, 2);
  }
  if (d > 0) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (decimals > 0) *--end = '.';
  digits_before(end, n);
}

// The usual case of fix: n / 10^D written at out with D decimals; returns
// the length. The divisions are by constants.
template <int D>
int fixed32(char* out, std::uint32_t n) {
  constexpr std::uint32_t kUnit = D == 0 ? 1 : D == 1 ? 10 : D == 2 ? 100 : 1000;
  const std::uint32_t whole = n / kUnit;
  const int w = digit_count(whole);
  digits_before(out + w, whole);
  if constexpr (D == 0) {
    return w;
  } else {
    std::uint32_t frac = n % kUnit;
    out[w] = '.';
    char* end = out + w + 1 + D;
    if constexpr (D >= 2) {
      end -= 2;
      std::memcpy(end, kDigitPairs + 2 * (frac % 100), 2);
      frac /= 100;
    }
    if constexpr (D % 2 == 1) end[-1] = static_cast<char>('0' + frac);
    return w + 1 + D;
  }
}

}  // namespace

OpText& OpText::num(std::int64_t v) {
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int k = digit_count(m) + (v < 0 ? 1 : 0);
  if (k > kCap - len_) {
    char tmp[24];
    digits_before(tmp + sizeof tmp, m);
    if (v < 0) tmp[sizeof tmp - k] = '-';
    return put(tmp + sizeof tmp - k, k);
  }
  if (v < 0) buf_[len_] = '-';
  len_ += k;
  digits_before(buf_ + len_, m);
  buf_[len_] = '\0';
  return *this;
}

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The value v * 10^decimals rounded to the nearest integer, halfway cases
// to even, decided on the exact product; p is the rounded product. Needs
// 0 <= v and p below 2^51.
std::uint64_t scaled_round(double v, double p, int decimals) {
  auto n = static_cast<std::uint64_t>(p);  // p's integer part
  const double r = p - static_cast<double>(n);  // exact: a multiple of p's last place below one
  // p is within half its last place of the exact product: at most 2^-3
  // here, and at most 2^-34 below 2^20, the usual case. Away from one half
  // by more than that, r decides alone.
  // (One well-predicted test; the rounding itself takes no branch.)
  const double w = p < 0x1p20 ? 0x1p-30 : 0.125;
  if (std::fabs(r - 0.5) > w) return n + static_cast<std::uint64_t>(r > 0.5);
  // Near one half: e, the rounding error of p, is exact (fma), r - 0.5 is
  // exact, and the sign of their rounded sum is that of the exact sum.
  const double e = std::fma(v, kPow10[decimals], -p);
  const double s = (r - 0.5) + e;
  if (s > 0 || (s == 0 && (n & 1) != 0)) ++n;
  return n;
}

}  // namespace

OpText& OpText::fix(double v, int decimals) {
  double a = std::fabs(v);
  if (!(a <= 1e12)) {
    // Values beyond any page are held so that the text stays short; values
    // that are not finite are written as 0.
    v = std::isfinite(v) ? std::copysign(1e12, v) : 0.0;
    a = std::fabs(v);
  }
  if (decimals < 0 || decimals > 9 || len_ + 24 + decimals > kCap) return fix_wide(v, decimals);
  const double p = a * kPow10[decimals];
  if (p < 0x1p51) {
    const std::uint64_t n = scaled_round(a, p, decimals);
    // A negative value that rounds to zero is written without its sign.
    const bool minus = std::signbit(v) && n != 0;
    if (n <= 0xFFFFFFFFu && decimals <= 3) {
      if (minus) buf_[len_++] = '-';
      char* out = buf_ + len_;
      const auto m = static_cast<std::uint32_t>(n);
      switch (decimals) {
        case 0: len_ += fixed32<0>(out, m); break;
        case 1: len_ += fixed32<1>(out, m); break;
        case 2: len_ += fixed32<2>(out, m); break;
        default: len_ += fixed32<3>(out, m); break;
      }
      buf_[len_] = '\0';
      return *this;
    }
    // Written from the last digit back: the decimals, the point, the whole
    // part (at least one digit) and the sign.
    const int digits = std::max(digit_count(n), decimals + 1);
    const int k = digits + (decimals > 0 ? 1 : 0) + (minus ? 1 : 0);
    if (minus) buf_[len_] = '-';
    len_ += k;
    if (n <= 0xFFFFFFFFu) fixed_before(buf_ + len_, static_cast<std::uint32_t>(n), decimals);
    else fixed_before(buf_ + len_, n, decimals);
    buf_[len_] = '\0';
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

int qqputint_wide(char* out, std::int64_t v) {
  OpText t;
  t.num(v);
  std::memcpy(out, t.data(), static_cast<std::size_t>(t.size()));
  return t.size();
}

int qqputfix_wide(char* out, double v, int decimals) {
  OpText t;
  t.fix(v, decimals);
  std::memcpy(out, t.data(), static_cast<std::size_t>(t.size()));
  return t.size();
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
  const std::string_view op = move ? syntax.move : syntax.line;
  out.put(op.data(), static_cast<int>(op.size()));
}

}  // namespace vk

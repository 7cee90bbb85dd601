// strutil.cpp: bounded text routines and number formatters.
#include "core/strutil.h"

#include <cmath>

#include "velorc.h"

namespace vk {

// The bound n leaves out the terminator, so dest needs n + 1 bytes. A null src gives an empty
// text.
int qqstrcpy(char* dest, const char* src, int n) {
  int i = 0;
  if (src)
    for (; i < n && src[i] != '\0'; ++i) dest[i] = src[i];
  dest[i] = '\0';
  return i;
}

int qqstrcat(char* dest, const char* src, int n) {
  int len = 0;
  while (dest[len] != '\0') ++len;
  // A text already at the bound is returned untouched, never shortened.
  if (len >= n) return len;
  if (src)
    for (int i = 0; src[i] != '\0' && len < n; ++i) dest[len++] = src[i];
  dest[len] = '\0';
  return len;
}

// Only blanks are trimmed, tabs stay; a text of blanks alone gives 0.
int qqtrmlen(const char* text) {
  int len = 0;
  while (text[len] != '\0') ++len;
  while (len > 0 && text[len - 1] == ' ') --len;
  return len;
}

int qqintstr(std::int32_t value, char* buf, int size, int width, int fill) {
  if (size < 1) return 0;
  // A 32-bit magnitude has at most ten digits, collected here from the last to the first.
  char digits[12];
  int nd = 0;
  // Work on the magnitude as unsigned so that the most negative value stays exact.
  std::uint32_t mag = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[nd++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  const int sign = value < 0 ? 1 : 0;
  int len = 0;
  auto put = [&](char c) {
    // One byte is held back for the terminator, so a number too long for buf loses its last
    // digits.
    if (len < size - 1) buf[len++] = c;
  };
  if (width > 0) {
    if (width > size - 1) width = size - 1;
    for (int i = width - nd - sign; i > 0; --i) put(fill == 1 ? '0' : ' ');
  }
  if (sign) put('-');
  while (nd > 0) put(digits[--nd]);
  buf[len] = '\0';
  return len;
}

int qqfltstr(float value, int decimals, char* buf, int size, int width) {
  if (size < 1) return 0;
  double v = value;
  const bool negative = v < 0.0;
  if (negative) v = -v;
  // Scales the value to a whole number and rounds halves away from zero, the sign being off
  // already: 1.25 with one decimal becomes 12.5, then 13, and prints as "1.3".
  double d = decimals > 0 ? std::floor(v * std::pow(10.0, decimals) + 0.5) : std::floor(v + 0.5);
  char digits[101];
  int nd = 0;
  // The negated test also catches a NaN. That, an infinity and anything rounded to nothing give
  // the single digit 0.
  if (!(d >= 1.0) || !std::isfinite(d)) {
    digits[nd++] = '0';
  } else {
    while (d >= 1.0 && nd < 100) {
      double q = std::floor(d / 10.0);
      int r = static_cast<int>(d - q * 10.0);
      if (r < 0) r = 0;
      if (r > 9) r = 9;
      digits[nd++] = static_cast<char>('0' + r);
      d = q;
    }
  }
  // digits[] holds the least significant digit first.
  int len = 0;
  auto put = [&](char c) {
    if (len < size - 1) buf[len++] = c;
  };
  const int sign = negative ? 1 : 0;
  // True when the digits do not reach past the point and zeros must be put in: 0.05 with two
  // decimals leaves the one digit 5, printed as "0.", one zero and the 5.
  const bool short_digits = decimals > 0 && nd <= decimals;
  if (width > 0) {
    // The point counts as a column for zero decimals too, because 3 is then written "3."; a
    // negative count of decimals writes no point.
    int total = short_digits ? decimals + 2 + sign : nd + sign + (decimals >= 0 ? 1 : 0);
    for (int i = width - total; i > 0; --i) put(' ');
  }
  const int body_start = len;
  if (negative) put('-');
  if (short_digits) {
    put('0');
    put('.');
    for (int i = decimals - nd; i > 0; --i) put('0');
    for (int i = nd - 1; i >= 0; --i) put(digits[i]);
  } else {
    const int before_point = decimals > 0 ? nd - decimals : nd;
    for (int i = nd - 1, k = 0; i >= 0; --i, ++k) {
      if (decimals > 0 && k == before_point) put('.');
      put(digits[i]);
    }
    if (decimals == 0) put('.');
  }
  buf[len] = '\0';
  // Without a width, a negative value that rounded to zero loses its minus: "-0.00" becomes
  // "0.00". The shift by one also moves the terminator.
  if (width <= 0 && negative && len > body_start) {
    bool only_zero = true;
    for (int i = body_start + 1; i < len; ++i)
      if (buf[i] != '0' && buf[i] != '.') only_zero = false;
    if (only_zero) {
      for (int i = body_start; i < len; ++i) buf[i] = buf[i + 1];
      --len;
    }
  }
  return len;
}

int qqaddint(char* dest, std::int32_t value, int n) {
  char num[16];
  qqintstr(value, num, sizeof num, 0, 0);
  // The separating blank goes in only after existing text, so a list built by repeated calls has
  // no leading blank.
  if (dest[0] != '\0') qqstrcat(dest, " ", n);
  return qqstrcat(dest, num, n);
}

void qqaddflt(char* dest, float value, int decimals, int n) {
  char num[112];
  qqfltstr(value, decimals, num, sizeof num, 0);
  if (dest[0] != '\0') qqstrcat(dest, " ", n);
  qqstrcat(dest, num, n);
}

// Words count from 1 and are parted by blanks or tabs; a missing word gives 0, the same as a word
// that reads 0.
std::int32_t qqwrdint(const char* text, int k) {
  if (k < 1) return 0;
  int i = 0, word = 0;
  auto is_sep = [](char c) { return c == ' ' || c == '\t'; };
  for (;;) {
    while (text[i] != '\0' && is_sep(text[i])) ++i;
    if (text[i] == '\0') return 0;
    if (++word == k) break;
    while (text[i] != '\0' && !is_sep(text[i])) ++i;
  }
  std::int32_t sign = 1;
  if (text[i] == '+' || text[i] == '-') {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  std::uint32_t v = 0;  // wraps like the 32-bit arithmetic it stands for
  // Characters other than digits are passed over without ending the number, so "12a3" gives 123.
  for (; text[i] != '\0' && text[i] != ' ' && text[i] != '\t' && text[i] != '\n'; ++i)
    if (text[i] >= '0' && text[i] <= '9') v = v * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(sign) * v);
}

void qqrotxy(float* x, float* y, int count, float sine, float cosine) {
  for (int i = 0; i < count; ++i) {
    // Both old coordinates are read before either is stored, since the new y still needs the old
    // x.
    const double xo = x[i], yo = y[i];
    x[i] = static_cast<float>(xo * cosine - yo * sine);
    y[i] = static_cast<float>(xo * sine + yo * cosine);
  }
}

// No terminator is written: out is compared as four bytes, or the caller adds a fifth, as setpag
// does. A null key gives four blanks.
void qqkey4(const char* key, char out[4]) {
  int i = 0;
  if (key)
    for (; i < 4 && key[i] != '\0'; ++i)
      out[i] = qqupper(key[i]);
  for (; i < 4; ++i) out[i] = ' ';
}

void qqupstr(char* text) {
  for (; *text; ++text) *text = qqupper(*text);
}

}  // namespace vk

extern "C" void upstr(char* text) {
  // The null test belongs here, because qqupstr reads its text at once.
  if (text) vk::qqupstr(text);
}

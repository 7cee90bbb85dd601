// bits.cpp: bit fields moved between integers, numbers as texts and their
// lengths, and freeptr for memory the library hands to its callers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/strutil.h"
#include "velorc.h"

namespace {

// Shifts with the count taken modulo 32, as the routines define them; the
// mask keeps every shift defined. Counts are worked out in unsigned
// arithmetic, where any nbits (INT_MIN too) wraps to the same count modulo 32.
constexpr std::uint32_t count_of(int n) { return static_cast<std::uint32_t>(n); }
constexpr std::uint32_t shl(std::uint32_t v, std::uint32_t n) { return v << (n & 31u); }
constexpr std::uint32_t shr(std::uint32_t v, std::uint32_t n) { return v >> (n & 31u); }

// The longest number text that fcha and intcha produce.
constexpr int kNumberMax = 80;

}  // namespace

extern "C" {

short bitsi2(int nbits, short mher, int iher, short mhin, int ihin) {
  const std::uint32_t value = static_cast<std::uint16_t>(mher);
  const std::uint32_t field = shl(0xFFFFu, 16u - count_of(nbits)) & shl(value, count_of(iher)) & 0xFFFFu;
  return static_cast<short>(static_cast<std::uint16_t>(shr(field, count_of(ihin)) | static_cast<std::uint16_t>(mhin)));
}

int bitsi4(int nbits, int mher, int iher, int mhin, int ihin) {
  const std::uint32_t field =
      shl(0xFFFFFFFFu, 32u - count_of(nbits)) & shl(static_cast<std::uint32_t>(mher), count_of(iher));
  return static_cast<int>(shr(field, count_of(ihin)) | static_cast<std::uint32_t>(mhin));
}

int fcha(float x, int ndig, char* cstr) {
  char text[kNumberMax + 1];
  const int len = vk::qqfltstr(x, ndig, text, sizeof text, 0);
  if (cstr) std::memcpy(cstr, text, static_cast<std::size_t>(len) + 1);
  return len;
}

int flen(float x, int ndig) {
  const long long s = x < 0 ? 1 : 0;
  double a = std::fabs(static_cast<double>(x));
  if (ndig > 0) {
    const double p = std::pow(10.0, ndig);
    a = (a * p + 0.5) / p;
  } else {
    a += 0.5;
  }
  const double i = std::floor(a);
  long long result = s + ndig + 1;
  for (int k = 1; k <= 100; ++k) {
    if (std::pow(10.0, k) - 0.5 > i) {
      result += k;
      break;
    }
  }
  if (result > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(result);
}

int intcha(int n, char* cstr) {
  char text[16];
  const int len = vk::qqintstr(n, text, sizeof text, 0, 0);
  if (cstr) std::memcpy(cstr, text, static_cast<std::size_t>(len) + 1);
  return len;
}

int intlen(int n) {
  int len = n < 0 ? 2 : 1;
  for (long long m = std::llabs(static_cast<long long>(n)); m >= 10; m /= 10) ++len;
  return len;
}

void freeptr(void* p) { std::free(p); }

}  // extern "C"

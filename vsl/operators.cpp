// operators.cpp: arithmetic, remainder, comparisons, logical operators and
// concatenation on scalars and texts, element-wise arithmetic on arrays, and
// the power operator. Integer arithmetic wraps at the width of its type.
#include "operators.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "eval.h"
#include "lexer.h"
#include "program.h"
#include "state.h"
#include "value.h"

namespace vsl {
namespace {

// Evaluates binary operators on the top two stack records and leaves the result in the left one's
// slot. binary_operator prepares both operands, then hands them to the array, text or scalar
// routine; power_operator does the same job for exponentiation. Operands of different types are
// first brought to the higher type code, so the order of those codes carries the promotion rules.
// A return of 0 lets evaluation go on, even after some messages, with one operand kept as the
// result; 1 reports a failure. quick_binary and quick_power apply the same scalar rules to
// QuickValue records without the stack.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Range tests like these two rely on the numeric type codes lying next to each other, from BYTE up
// to COMPLEX, for scalars and for arrays.
bool is_numeric_array(int t) { return t >= kByteArray && t <= kComplexArray; }
bool is_numeric_scalar(int t) { return t >= kByte && t <= kComplex; }
bool is_text(int t) { return t == kString || t == kCharArray; }

// ---- arithmetic on one pair of values; false on a zero divisor --------------

bool arith_int(int code, std::int32_t a, std::int32_t b, std::int32_t& r) {
  // Sums, differences and products are formed unsigned because signed overflow is undefined in
  // C++: 2147483647 + 1 becomes -2147483648. r is left alone when the result is false, which
  // matters because callers pass the left operand itself as r.
  auto ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
  switch (code) {
    case '+': r = static_cast<std::int32_t>(ua + ub); return true;
    case '-': r = static_cast<std::int32_t>(ua - ub); return true;
    case '*': r = static_cast<std::int32_t>(ua * ub); return true;
    case '/':
      if (b == 0) return false;
      // The quotient of the lowest INT and -1 does not fit in 32 bits and can trap in hardware, so
      // the wrapped answer is given directly.
      r = (a == kIntMin && b == -1) ? kIntMin : a / b;
      return true;
    default:  // '%'
      if (b == 0) return false;
      // Any remainder by -1 is 0; answering early avoids the same trap for the lowest INT.
      r = b == -1 ? 0 : a % b;
      return true;
  }
}

// Computes at 32 bits and cuts to 16 afterwards: 300 * 300 = 90000 is stored as 90000 - 65536 =
// 24464.
bool arith_short(int code, std::int32_t a, std::int32_t b, std::int16_t& r) {
  std::int32_t w;
  if (!arith_int(code, a, b, w)) return false;
  r = static_cast<std::int16_t>(w);
  return true;
}

// BYTE is unsigned and wraps at 256: 200 + 100 gives 44 and 3 - 5 gives 254. Any code other than +
// - * divides, so callers must turn '%' away beforehand.
bool arith_byte(int code, std::uint32_t a, std::uint32_t b, std::uint8_t& r) {
  switch (code) {
    case '+': r = static_cast<std::uint8_t>(a + b); return true;
    case '-': r = static_cast<std::uint8_t>(a - b); return true;
    case '*': r = static_cast<std::uint8_t>(a * b); return true;
    default:
      if (b == 0) return false;
      r = static_cast<std::uint8_t>(a / b);
      return true;
  }
}

// Works in the precision of F, so two FLOAT operands are combined in single precision. Codes other
// than + - * divide, and a zero divisor leaves r unwritten.
template <class F>
bool arith_real(int code, F a, F b, F& r) {
  switch (code) {
    case '+': r = a + b; return true;
    case '-': r = a - b; return true;
    case '*': r = a * b; return true;
    default:
      if (b == 0) return false;
      r = a / b;
      return true;
  }
}

bool arith_complex(int code, const float* a, const float* b, float* r) {
  // All four parts are copied before r is written, so r may be the same pair as a or b; the
  // callers depend on that.
  double ar = a[0], ai = a[1], br = b[0], bi = b[1];
  double rr, ri;
  switch (code) {
    case '+': rr = ar + br; ri = ai + bi; break;
    case '-': rr = ar - br; ri = ai - bi; break;
    case '*': rr = ar * br - ai * bi; ri = ar * bi + ai * br; break;
    default: {
      // d cannot underflow to zero for a nonzero divisor, since even the smallest float squared is
      // representable in double. For (1 + 2i) / (3 + 4i): d = 25, real part 11 / 25 = 0.44,
      // imaginary part 2 / 25 = 0.08.
      double d = br * br + bi * bi;
      if (br == 0 && bi == 0) return false;
      rr = (ar * br + ai * bi) / d;
      ri = (ai * br - ar * bi) / d;
    }
  }
  r[0] = static_cast<float>(rr);
  r[1] = static_cast<float>(ri);
  return true;
}

// ---- promotion ------------------------------------------------------------

double scalar_as_double(const ValueRecord& r) {
  switch (r.type) {
    case kByte: return r.value.b;
    case kShort: return r.value.s;
    case kInt: return r.value.i;
    case kFloat: return r.value.f;
    case kDouble: return r.value.d;
    case kComplex: return r.value.cx[0];
    default: return 0.0;
  }
}

// Widens only: the SHORT case reads a BYTE, and the INT case a BYTE or a SHORT. The type is set
// last because the conversions still need the old one.
void promote(ValueRecord& r, int to) {
  if (r.type == to) return;
  switch (to) {
    case kShort: r.value.s = static_cast<std::int16_t>(r.value.b); break;
    case kInt: r.value.i = r.type == kByte ? r.value.b : r.value.s; break;
    case kFloat: r.value.f = static_cast<float>(scalar_as_double(r)); break;
    case kDouble: r.value.d = scalar_as_double(r); break;
    case kComplex: {
      // The real part passes through float, so a large INT loses digits: 16777217 becomes
      // 16777216.
      float re = static_cast<float>(scalar_as_double(r));
      r.value.cx[0] = re;
      r.value.cx[1] = 0.0f;
      break;
    }
    default: break;
  }
  r.type = static_cast<std::int8_t>(to);
}

// Turns a CHAR array holding a NUL into a STRING; 1 after a message.
int char_array_to_string(ValueRecord& r) {
  if (r.type != kCharArray) return 0;
  // strlen below needs a NUL inside the array, so this check has to come first.
  if (check_terminated(&r) != 0) return 1;
  char* text = r.text();
  // The text ends at the first NUL and anything after it is dropped. count becomes the length
  // without the NUL, though the new block has room for it.
  std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(checked_malloc(n + 1));
  if (!copy) return 1;
  // The copy is made before release_value, because text points into the block being released.
  std::memcpy(copy, text, n + 1);
  release_value(r);
  r.type = kString;
  r.count = static_cast<std::int32_t>(n);
  r.ndim = 1;
  r.value.p = copy;
  return 0;
}

// The left operand stays as the result; the right record is dropped.
void keep_left() { pop_value(); }

// Releases the left record's old payload first, so the caller must have finished reading it; v is
// passed by value for that reason.
void set_int_result(ValueRecord& l, std::int32_t v) {
  release_value(l);
  l.type = kInt;
  l.count = 1;
  l.ndim = 0;
  l.value.i = v;
}

// With a NaN operand each comparison is false except kTokNe. The default case is kTokLt, so the
// code must already be known to be a comparison.
template <class T>
int compare_values(int code, T a, T b) {
  switch (code) {
    case kTokEq: return a == b;
    case kTokNe: return a != b;
    case kTokGe: return a >= b;
    case kTokLe: return a <= b;
    case kTokGt: return a > b;
    default: return a < b;
  }
}

// These two tests depend on the token codes in lexer.h being consecutive: comparisons run from
// kTokEq to kTokLt, logical operators from kTokAnd to kTokXor.
bool is_comparison(int code) { return code >= kTokEq && code <= kTokLt; }
bool is_logical(int code) { return code >= kTokAnd && code <= kTokXor; }
bool is_arithmetic(int code) { return code == '+' || code == '-' || code == '*' || code == '/'; }

// ---- texts ------------------------------------------------------------------

int text_operator(int code, ValueRecord& l, ValueRecord& r) {
  // Both records are STRINGs here, with count as the length. The refused '%' and logical operators
  // keep the left text and return 0, while an unknown operator returns 1 with both operands still
  // on the stack.
  if (code == '%') {
    print_message("Modulo operands must be of type integer");
    keep_left();
    return 0;
  }
  if (is_logical(code)) {
    print_message("AND operands must be of type INT");
    keep_left();
    return 0;
  }
  if (code == '+') {
    // The left text is the stack's own: it grows in place where the heap
    // lets it, so a text built up by appends is not copied at every one.
    std::size_t n = static_cast<std::size_t>(l.count) + static_cast<std::size_t>(r.count);
    // For "ab" + "cde", n is 5 and six bytes are requested. A failed realloc leaves the old block
    // valid, so the second route can still copy from it.
    char* joined = l.value.p != r.value.p ? static_cast<char*>(std::realloc(l.value.p, n + 1)) : nullptr;
    if (joined) {
      l.value.p = joined;
    } else {
      joined = static_cast<char*>(checked_malloc(n + 1));
      if (!joined) {
        keep_left();
        return 0;
      }
      copy_bytes(joined, l.value.p, static_cast<std::size_t>(l.count));
      std::free(l.value.p);
      l.value.p = joined;
    }
    copy_bytes(joined + l.count, r.value.p, static_cast<std::size_t>(r.count));
    joined[n] = '\0';
    // count is raised only after the right text is in place, because the copy above uses the old
    // count as its starting offset.
    l.count = static_cast<std::int32_t>(n);
    keep_left();
    return 0;
  }
  if (!is_comparison(code)) {
    print_message("Not allowed operands");
    return 1;
  }
  // Compares the common length first and lets the longer text win a tie: "ab" against "abc" gives
  // c = 0, then -1, so "ab" is less. Lengths come from count, so the comparison does not stop at a
  // NUL.
  std::size_t n = static_cast<std::size_t>(l.count < r.count ? l.count : r.count);
  int c = std::memcmp(l.value.p, r.value.p, n);  // memcmp compares unsigned bytes
  if (c == 0) c = (l.count > r.count) - (l.count < r.count);
  set_int_result(l, compare_values(code, c, 0));
  keep_left();
  return 0;
}

// ---- scalars ----------------------------------------------------------------

int scalar_operator(int code, ValueRecord& l, ValueRecord& r) {
  // The higher type code is the wider type. Both operands are promoted even if the operator is
  // refused later, so a kept left operand may already have changed type.
  int t = l.type > r.type ? l.type : r.type;
  promote(l, t);
  promote(r, t);
  if (is_comparison(code)) {
    int v = 0;
    switch (t) {
      case kByte: v = compare_values<unsigned>(code, l.value.b, r.value.b); break;
      case kShort: v = compare_values<int>(code, l.value.s, r.value.s); break;
      case kInt: v = compare_values(code, l.value.i, r.value.i); break;
      case kFloat: v = compare_values(code, l.value.f, r.value.f); break;
      case kDouble: v = compare_values(code, l.value.d, r.value.d); break;
      default: {
        bool equal = l.value.cx[0] == r.value.cx[0] && l.value.cx[1] == r.value.cx[1];
        // COMPLEX values have no order: only equality and inequality can be true, and the other
        // four comparisons give 0.
        v = code == kTokEq ? equal : code == kTokNe ? !equal : 0;
      }
    }
    set_int_result(l, v);
    keep_left();
    return 0;
  }
  if (is_logical(code)) {
    // The type must be INT after promotion, so a SHORT with an INT is accepted but two SHORTs are
    // refused.
    if (t != kInt) {
      print_message("AND operands must be of type INT");
      keep_left();
      return 0;
    }
    bool a = l.value.i != 0, b = r.value.i != 0;
    // Any nonzero value counts as true and the result is 0 or 1: 5 AND 2 gives 1, 5 XOR 2 gives 0.
    l.value.i = code == kTokAnd ? (a && b) : code == kTokOr ? (a || b) : (a != b);
    keep_left();
    return 0;
  }
  // The left operand stays in its promoted form: INT 7 % FLOAT 2 leaves 7 as a FLOAT.
  if (code == '%' && t != kInt) {
    print_message("Modulo operands must be of type integer");
    keep_left();
    return 0;
  }
  if (!is_arithmetic(code) && code != '%') {
    // Both operands remain on the stack in this case, unlike the refusals above, which drop the
    // right one.
    std::printf("Not allowed Stack operation %d\n", code);
    return 1;
  }
  bool ok = true;
  switch (t) {
    // The left value is passed by value and is also the output. When the divisor is zero nothing
    // is written, so the dividend stands as the result and the call still returns 0.
    case kByte: ok = arith_byte(code, l.value.b, r.value.b, l.value.b); break;
    case kShort: ok = arith_short(code, l.value.s, r.value.s, l.value.s); break;
    case kInt: ok = arith_int(code, l.value.i, r.value.i, l.value.i); break;
    case kFloat: ok = arith_real(code, l.value.f, r.value.f, l.value.f); break;
    case kDouble: ok = arith_real(code, l.value.d, r.value.d, l.value.d); break;
    default: ok = arith_complex(code, l.value.cx, r.value.cx, l.value.cx); break;
  }
  if (!ok) print_message("Divide by zero");
  keep_left();
  return 0;
}

// ---- arrays -----------------------------------------------------------------

char operator_char(int code) {
  // Gives one character for the error message: >= and > both show as '>', and codes such as '%'
  // stand for themselves.
  switch (code) {
    case kTokEq: return '=';
    case kTokNe: return '!';
    case kTokGe: case kTokGt: return '>';
    case kTokLe: case kTokLt: return '<';
    case kTokAnd: return '&';
    case kTokOr: return '|';
    case kTokXor: return '^';
    default: return static_cast<char>(code);
  }
}

// Converts an array record to a wider element type; 1 when out of memory.
int widen_array(ValueRecord& a, int to) {
  if (a.type == to) return 0;
  std::int32_t n = a.count;
  // INT and FLOAT elements are the same size, so this pair is converted in the existing block; the
  // other conversions allocate a new one.
  if (a.type == kIntArray && to == kFloatArray) {
    auto* e = a.data<std::int32_t>();
    auto* f = a.data<float>();
    for (std::int32_t i = 0; i < n; ++i) f[i] = static_cast<float>(e[i]);
    a.type = kFloatArray;
    return 0;
  }
  // If this allocation fails the record still has its old block and type, so it can be released
  // normally.
  void* block = checked_calloc(static_cast<std::size_t>(n), static_cast<std::size_t>(element_size(to)));
  if (!block) return 1;
  for (std::int32_t i = 0; i < n; ++i) {
    // double holds each INT and FLOAT value exactly, so the detour through v loses nothing and
    // rounding happens once, at the store.
    double v = 0.0;
    switch (a.type) {
      case kByteArray: v = a.data<std::uint8_t>()[i]; break;
      case kShortArray: v = a.data<std::int16_t>()[i]; break;
      case kIntArray: v = a.data<std::int32_t>()[i]; break;
      case kFloatArray: v = a.data<float>()[i]; break;
      case kDoubleArray: v = a.data<double>()[i]; break;
      default: break;
    }
    switch (to) {
      case kShortArray: static_cast<std::int16_t*>(block)[i] = static_cast<std::int16_t>(v); break;
      case kIntArray: static_cast<std::int32_t*>(block)[i] = static_cast<std::int32_t>(v); break;
      case kFloatArray: static_cast<float*>(block)[i] = static_cast<float>(v); break;
      case kDoubleArray: static_cast<double*>(block)[i] = v; break;
      default:  // kComplexArray
        if (a.type == kComplexArray) break;
        static_cast<float*>(block)[2 * i] = static_cast<float>(v);
        static_cast<float*>(block)[2 * i + 1] = 0.0f;
        break;
    }
  }
  // The old block is freed only now because the loop reads from it. count and the shape fields are
  // untouched, so the array keeps its dimensions.
  std::free(a.value.p);
  a.value.p = block;
  a.type = static_cast<std::int8_t>(to);
  return 0;
}

// Array with array: element-wise into the left array.
int array_array(int code, ValueRecord& l, ValueRecord& r) {
  // Only the element counts are compared: a 2 by 3 array combines with a 3 by 2 one, and the
  // result has the left shape.
  if (l.count != r.count) {
    print_message("Different dimension in array operands");
    pop_value();
    return 1;
  }
  int t = l.type > r.type ? l.type : r.type;
  // When memory runs out the left array stays as the result and evaluation goes on.
  if (widen_array(l, t) != 0 || widen_array(r, t) != 0) {
    pop_value();
    return 0;
  }
  std::int32_t n = l.count;
  bool ok = true;
  // Stops at the first zero divisor, with the elements before it already replaced: 8, 6, 4 divided
  // by 2, 0, 1 leaves 4, 6, 4.
  for (std::int32_t i = 0; i < n && ok; ++i) {
    switch (t) {
      case kByteArray: ok = arith_byte(code, l.data<std::uint8_t>()[i], r.data<std::uint8_t>()[i], l.data<std::uint8_t>()[i]); break;
      case kShortArray: ok = arith_short(code, l.data<std::int16_t>()[i], r.data<std::int16_t>()[i], l.data<std::int16_t>()[i]); break;
      case kIntArray: ok = arith_int(code, l.data<std::int32_t>()[i], r.data<std::int32_t>()[i], l.data<std::int32_t>()[i]); break;
      case kFloatArray: ok = arith_real(code, l.data<float>()[i], r.data<float>()[i], l.data<float>()[i]); break;
      case kDoubleArray: ok = arith_real(code, l.data<double>()[i], r.data<double>()[i], l.data<double>()[i]); break;
      default: ok = arith_complex(code, l.data<float>() + 2 * i, r.data<float>() + 2 * i, l.data<float>() + 2 * i); break;
    }
  }
  if (!ok) print_message("Divide by zero");
  pop_value();
  return 0;
}

// Tells array_operator how a pass ended. kZeroDivisor is detected before any element is written,
// so the array is intact. kZeroElement can turn up midway, when earlier elements are already
// overwritten, so the array is discarded.
enum class PassResult { kDone, kZeroDivisor, kZeroElement };

// Integer arrays (BYTE, SHORT, INT) with an INT scalar.
template <class E>
PassResult integer_pass(int code, ValueRecord& a, std::int32_t s, bool scalar_left) {
  E* e = a.data<E>();
  // The scalar is cut to the element type before use, and the zero test looks at the cut value:
  // dividing a BYTE array by 256 counts as dividing by zero.
  E reduced = static_cast<E>(s);
  if (!scalar_left && code == '/' && reduced == 0) return PassResult::kZeroDivisor;
  std::int32_t n = a.count;
  for (std::int32_t i = 0; i < n; ++i) {
    if (scalar_left && code == '/') {
      if (e[i] == 0) return PassResult::kZeroElement;
      // Here the full scalar is divided, not the cut one: 1000 divided by a BYTE 2 is 500, stored
      // as 244. 64 bits leave room for the lowest INT divided by -1.
      std::int64_t q = static_cast<std::int64_t>(s) / static_cast<std::int64_t>(e[i]);
      e[i] = static_cast<E>(static_cast<std::uint32_t>(q));
      continue;
    }
    std::int32_t x = scalar_left ? static_cast<std::int32_t>(reduced) : static_cast<std::int32_t>(e[i]);
    std::int32_t y = scalar_left ? static_cast<std::int32_t>(e[i]) : static_cast<std::int32_t>(reduced);
    std::int32_t w = 0;
    // BYTE elements need the unsigned rules of arith_byte; SHORT and INT share arith_int and are
    // cut to size at the store.
    if constexpr (sizeof(E) == 1) {
      std::uint8_t b = 0;
      arith_byte(code, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), b);
      w = b;
    } else {
      // The returned flag can be ignored: a zero divisor has been ruled out for both operand
      // orders by this point.
      arith_int(code, x, y, w);
    }
    e[i] = static_cast<E>(static_cast<std::uint32_t>(w));
  }
  return PassResult::kDone;
}

// Real arrays with a real scalar; INT arrays are stored as FLOAT.
template <class In, class Out>
PassResult real_pass(int code, ValueRecord& a, double s, bool scalar_is_double, bool scalar_left) {
  if (!scalar_left && code == '/' && s == 0) return PassResult::kZeroDivisor;
  // in and out address the same block, so In and Out must have the same size. Element i is read
  // before it is written.
  In* in = a.data<In>();
  Out* out = a.data<Out>();
  std::int32_t n = a.count;
  // A DOUBLE divisor is applied as a multiplication by its reciprocal, an INT divisor as a true
  // division. The two can differ in the last digit, so merging them would change results.
  if (!scalar_left && code == '/' && scalar_is_double) {
    double reciprocal = 1.0 / s;
    for (std::int32_t i = 0; i < n; ++i) out[i] = static_cast<Out>(static_cast<double>(in[i]) * reciprocal);
    return PassResult::kDone;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    double e = static_cast<double>(in[i]);
    if (scalar_left && code == '/' && e == 0) return PassResult::kZeroElement;
    double v = 0;
    arith_real(code, scalar_left ? s : e, scalar_left ? e : s, v);
    out[i] = static_cast<Out>(v);
  }
  return PassResult::kDone;
}

PassResult complex_pass(int code, ValueRecord& a, const float* s, bool scalar_left, bool scalar_real) {
  if (!scalar_left && code == '/' && s[0] == 0 && s[1] == 0) return PassResult::kZeroDivisor;
  float* e = a.data<float>();
  std::int32_t n = a.count;
  for (std::int32_t i = 0; i < n; ++i) {
    float* c = e + 2 * i;
    if (scalar_left && code == '/' && c[0] == 0 && c[1] == 0) return PassResult::kZeroElement;
    // A real scalar works on the parts directly instead of as s + 0i. In the general product a
    // zero imaginary part times an infinite element part would yield NaN.
    if (scalar_real && code == '+') {
      c[0] = static_cast<float>(static_cast<double>(c[0]) + s[0]);
    } else if (scalar_real && code == '-') {
      c[0] = static_cast<float>(scalar_left ? s[0] - static_cast<double>(c[0]) : static_cast<double>(c[0]) - s[0]);
      // s - (c + di) has the imaginary part -d, so the sign must flip here, while element minus
      // scalar leaves it alone.
      if (scalar_left) c[1] = -c[1];
    } else if (scalar_real && code == '*') {
      c[0] = static_cast<float>(static_cast<double>(c[0]) * s[0]);
      c[1] = static_cast<float>(static_cast<double>(c[1]) * s[0]);
    } else if (scalar_real && code == '/' && !scalar_left) {
      c[0] = static_cast<float>(static_cast<double>(c[0]) / s[0]);
      c[1] = static_cast<float>(static_cast<double>(c[1]) / s[0]);
    } else if (scalar_left) {
      arith_complex(code, s, c, c);
    } else {
      arith_complex(code, c, s, c);
    }
  }
  return PassResult::kDone;
}

int array_operator(int code, int li, int ri) {
  ValueRecord& l = stack_at(li);
  ValueRecord& r = stack_at(ri);
  // Comparisons, logical operators and '%' do not exist for arrays; they return 1 with both
  // operands still on the stack.
  if (!is_arithmetic(code)) {
    print_message_char("Not allowed array operand", operator_char(code));
    return 1;
  }
  if (is_numeric_array(l.type) && is_numeric_array(r.type)) return array_array(code, l, r);

  bool scalar_left = !is_numeric_array(l.type);
  ValueRecord& s = scalar_left ? l : r;
  ValueRecord& a = scalar_left ? r : l;
  // Widen the scalar: BYTE and SHORT to INT, FLOAT to DOUBLE.
  if (s.type == kByte || s.type == kShort) promote(s, kInt);
  else if (s.type == kFloat) promote(s, kDouble);

  // BYTE and SHORT arrays take only integer scalars, and a COMPLEX scalar needs a COMPLEX array. A
  // text beside a numeric array is turned away here as well.
  bool allowed = false;
  switch (a.type) {
    case kByteArray: case kShortArray: allowed = s.type == kInt; break;
    case kIntArray: case kFloatArray: case kDoubleArray: allowed = s.type == kInt || s.type == kDouble; break;
    case kComplexArray: allowed = s.type == kInt || s.type == kDouble || s.type == kComplex; break;
    default: break;
  }
  if (!allowed) {
    print_message("Illegal Operands");
    pop_value();
    return 0;
  }
  PassResult result = PassResult::kDone;
  bool is_double = s.type == kDouble;
  double sv = s.type == kInt ? s.value.i : s.value.d;
  switch (a.type) {
    case kByteArray: result = integer_pass<std::uint8_t>(code, a, s.value.i, scalar_left); break;
    case kShortArray: result = integer_pass<std::int16_t>(code, a, s.value.i, scalar_left); break;
    case kIntArray:
      if (s.type == kInt) {
        result = integer_pass<std::int32_t>(code, a, s.value.i, scalar_left);
      } else {
        result = real_pass<std::int32_t, float>(code, a, sv, true, scalar_left);
        // An INT array combined with a real scalar becomes FLOAT, even for a DOUBLE scalar. After
        // kZeroDivisor the elements are still integers, so the type must stay INT.
        if (result != PassResult::kZeroDivisor) a.type = kFloatArray;
      }
      break;
    case kFloatArray: result = real_pass<float, float>(code, a, sv, is_double, scalar_left); break;
    case kDoubleArray: result = real_pass<double, double>(code, a, sv, is_double, scalar_left); break;
    default: {
      float c[2];
      bool real = s.type != kComplex;
      if (real) {
        c[0] = static_cast<float>(sv);
        c[1] = 0.0f;
      } else {
        c[0] = s.value.cx[0];
        c[1] = s.value.cx[1];
      }
      // Handled apart from complex_pass so that sv is used in double precision. For 2 / (1 + 1i):
      // d = 2, giving 1 - 1i.
      if (real && scalar_left && code == '/') {
        // s / (c + di) = s (c - di) / (c^2 + d^2)
        float* e = a.data<float>();
        for (std::int32_t i = 0; i < a.count; ++i) {
          double re = e[2 * i], im = e[2 * i + 1];
          if (re == 0 && im == 0) {
            result = PassResult::kZeroElement;
            break;
          }
          double d = re * re + im * im;
          e[2 * i] = static_cast<float>(sv * re / d);
          e[2 * i + 1] = static_cast<float>(-sv * im / d);
        }
      } else {
        result = complex_pass(code, a, c, scalar_left, real);
      }
    }
  }
  if (result == PassResult::kZeroDivisor) {
    // The scalar divisor goes; the array stands unchanged.
    print_message("Divide by zero");
    pop_value();
    return 0;
  }
  if (result == PassResult::kZeroElement) {
    // The array goes; the scalar dividend stands.
    print_message("Divide by zero");
    pop_value();
    return 0;
  }
  // The result was built in the right record, so the records trade places before the pop drops the
  // scalar. The references l, r, s and a name slots, not values, and must not be used as before
  // after this.
  if (scalar_left) std::swap(stack_at(li), stack_at(ri));
  pop_value();
  return 0;
}

// ---- power ------------------------------------------------------------------

enum ElementKind { kKindInt, kKindFloat, kKindDouble };

// Accepts INT, FLOAT and DOUBLE, alone or as arrays; kind stays unset when the result is false.
// Subtracting kArrayOffset from an array type gives its element type.
bool power_kind(int type, ElementKind& kind, bool& array) {
  array = type == kIntArray || type == kFloatArray || type == kDoubleArray;
  int e = array ? type - kArrayOffset : type;
  if (e == kInt) kind = kKindInt;
  else if (e == kFloat) kind = kKindFloat;
  else if (e == kDouble) kind = kKindDouble;
  else return false;
  return true;
}

// A scalar ignores k and so repeats for each element of the other operand. An INT survives the
// trip through double unchanged.
double element_as_double(const ValueRecord& r, bool array, std::int32_t k) {
  switch (r.type) {
    case kInt: return r.value.i;
    case kFloat: return r.value.f;
    case kDouble: return r.value.d;
    case kIntArray: return r.data<std::int32_t>()[array ? k : 0];
    case kFloatArray: return r.data<float>()[array ? k : 0];
    default: return r.data<double>()[array ? k : 0];
  }
}

std::int32_t int_power(std::int32_t base, std::int32_t exponent) {
  // Exponent 0 is tested first, so 0 to the power 0 is 1. The true value of 2 to the power -1 is
  // 0.5, which an INT result holds as 0.
  if (exponent == 0 || base == 1) return 1;
  if (exponent < 0) return 0;
  std::uint32_t result = 1, b = static_cast<std::uint32_t>(base);
  auto e = static_cast<std::uint32_t>(exponent);
  // For 3 to the power 5 the bits of 5 are 101: result takes 3, b grows to 9 and then 81, and
  // result ends at 3 * 81 = 243. Unsigned arithmetic makes the wrap well defined.
  while (e) {  // the same product, wrapped at 32 bits, in log(e) steps
    if (e & 1u) result *= b;
    b *= b;
    e >>= 1;
  }
  return static_cast<std::int32_t>(result);
}

double real_power(double base, double exponent, bool integer_exponent) {
  // Comes before the base is checked, so a zero or negative base with exponent 0 gives 1 without a
  // message.
  if (exponent == 0) return 1.0;
  if (base == 0 && exponent < 0) {
    print_message("Negative exponent with base zero");
    return integer_exponent ? 0.0 : base;
  }
  // The flag describes the exponent's type, not its value: base -2 with a DOUBLE exponent of 2.0
  // prints the message and gives back -2.
  if (!integer_exponent && base < 0) {
    print_message("Negative base with non integer exponent");
    return base;
  }
  return std::pow(base, exponent);
}

ElementKind power_result(ElementKind b, bool ba, ElementKind e, bool ea) {
  // For two scalars the base decides unless it is an INT: FLOAT to a DOUBLE power is FLOAT, INT to
  // a DOUBLE power is DOUBLE.
  if (!ba && !ea) {
    if (b == kKindInt) return e;
    if (b == kKindFloat) return kKindFloat;
    return kKindDouble;
  }
  if (!ba) {  // scalar base, array exponent
    // Beside an array a DOUBLE scalar does not widen the result: a DOUBLE base with a FLOAT array
    // as exponent gives a FLOAT array. The mirrored case below follows the same rule.
    if (e == kKindDouble) return kKindDouble;
    if (b == kKindInt && e == kKindInt) return kKindInt;
    return kKindFloat;
  }
  if (!ea) {  // array base, scalar exponent
    if (b == kKindDouble) return kKindDouble;
    if (b == kKindInt && e == kKindInt) return kKindInt;
    return kKindFloat;
  }
  if (b == kKindDouble || e == kKindDouble) return kKindDouble;
  if (b == kKindInt && e == kKindInt) return kKindInt;
  return kKindFloat;
}

}  // namespace

int binary_operator(int code) {
  if (stack_count() < 2) {
    print_message("Too few stack elements");
    return 1;
  }
  int li = stack_count() - 2, ri = stack_count() - 1;
  // Both operands are materialised before their types are examined, since the dispatch below reads
  // the records directly.
  if (materialize(li) != 0 || materialize(ri) != 0) return 1;
  ValueRecord& l = stack_at(li);
  ValueRecord& r = stack_at(ri);
  // CHAR takes part as an INT, so the routines below have no case for it.
  for (ValueRecord* v : {&l, &r}) {
    if (v->type == kChar) {
      v->value.i = v->value.c;
      v->type = kInt;
    }
  }
  // Arrays are tested before texts, so a numeric array paired with a text is reported by
  // array_operator and not by the text branch.
  if (is_numeric_array(l.type) || is_numeric_array(r.type)) return array_operator(code, li, ri);
  if (is_text(l.type) || is_text(r.type)) {
    if (!is_text(l.type) || !is_text(r.type)) {
      print_message("Not allowed operands");
      return 1;
    }
    if (char_array_to_string(l) != 0 || char_array_to_string(r) != 0) return 1;
    return text_operator(code, l, r);
  }
  if (!is_numeric_scalar(l.type) || !is_numeric_scalar(r.type)) {
    print_message("Not allowed operands");
    return 1;
  }
  return scalar_operator(code, l, r);
}

int power_operator() {
  if (stack_count() < 2) {
    print_message("Too few stack elements");
    return 1;
  }
  int bi = stack_count() - 2, ei = stack_count() - 1;
  if (materialize(bi) != 0 || materialize(ei) != 0) return 1;
  ValueRecord& base = stack_at(bi);
  ValueRecord& expo = stack_at(ei);
  ElementKind bk, ek;
  bool ba, ea;
  if (!power_kind(base.type, bk, ba) || !power_kind(expo.type, ek, ea)) {
    print_message("Not allowed operands in exponentiation");
    pop_value();
    return 0;
  }
  if (ba && ea && base.count != expo.count) {
    print_message("Different dimension in array operands");
    pop_value();
    return 1;
  }
  ElementKind rk = power_result(bk, ba, ek, ea);
  bool result_array = ba || ea;
  // With two scalars n is 1, so the same loop runs once and writes into result.value instead of a
  // block.
  std::int32_t n = ba ? base.count : ea ? expo.count : 1;

  ValueRecord result{};
  result.count = n;
  void* block = nullptr;
  if (result_array) {
    // On failure the exponent is dropped and the base stands as the result.
    block = checked_calloc(static_cast<std::size_t>(n), rk == kKindDouble ? 8 : 4);
    if (!block) {
      pop_value();
      return 0;
    }
  }
  for (std::int32_t k = 0; k < n; ++k) {
    double b = element_as_double(base, ba, k);
    double e = element_as_double(expo, ea, k);
    std::int32_t iv = 0;
    double dv = 0;
    // Two INT operands use wrapping integer arithmetic; other pairs go through real_power.
    // power_result yields kKindInt for exactly this case, so iv is set whenever it is stored.
    if (bk == kKindInt && ek == kKindInt) {
      iv = int_power(static_cast<std::int32_t>(b), static_cast<std::int32_t>(e));
      dv = iv;
    } else {
      dv = real_power(b, e, ek == kKindInt);
    }
    if (!result_array) {
      if (rk == kKindInt) result.value.i = iv;
      else if (rk == kKindFloat) result.value.f = static_cast<float>(dv);
      else result.value.d = dv;
    } else if (rk == kKindInt) {
      static_cast<std::int32_t*>(block)[k] = iv;
    } else if (rk == kKindFloat) {
      static_cast<float*>(block)[k] = static_cast<float>(dv);
    } else {
      static_cast<double*>(block)[k] = dv;
    }
  }
  int scalar_type = rk == kKindInt ? kInt : rk == kKindFloat ? kFloat : kDouble;
  result.type = static_cast<std::int8_t>(result_array ? scalar_type + kArrayOffset : scalar_type);
  if (result_array) {
    result.value.p = block;
    // Shape: the exponent's when it alone is a DOUBLE array, else the base's.
    bool exponent_shape = !ba || (ea && expo.type == kDoubleArray && base.type != kDoubleArray);
    ValueRecord& shape = exponent_shape ? expo : base;
    result.ndim = shape.ndim;
    result.dims = shape.dims;
    // Without clearing the pointer, releasing the operand below would free the list that result
    // now uses.
    if (shape.ndim > 1) {  // the dimension list moves into the result
      shape.dims = nullptr;
      shape.ndim = 1;
    }
  }
  // The base is released only after the loop has read it and its shape has moved. The slot then
  // takes over result, and the pop drops the exponent.
  release_value(base);
  base = result;
  pop_value();
  return 0;
}

// ---- plain scalars -------------------------------------------------------------

namespace {

// Expects INT, FLOAT or DOUBLE, with to the higher of the two types in play. An INT is exact in
// double, so it is rounded once on the way to FLOAT.
void promote_quick(QuickValue& v, int to) {
  if (v.type == to) return;
  double x = v.type == kInt ? v.value.i : v.type == kFloat ? v.value.f : v.value.d;
  if (to == kFloat) v.value.f = static_cast<float>(x);
  else v.value.d = x;
  v.type = static_cast<std::int8_t>(to);
}

}  // namespace

// Follows the rules of scalar_operator for INT, FLOAT and DOUBLE. False means that no result was
// formed, nothing was printed and l is unchanged.
bool quick_binary(int code, QuickValue& l, const QuickValue& right) {
  int t = l.type > right.type ? l.type : right.type;
  if ((is_logical(code) || code == '%') && t != kInt) return false;
  // Promotion works on copies, so a later refusal such as a zero divisor leaves l in its original
  // type and value.
  QuickValue a = l, b = right;
  promote_quick(a, t);
  promote_quick(b, t);
  if (is_comparison(code)) {
    int v = t == kInt ? compare_values(code, a.value.i, b.value.i)
            : t == kFloat ? compare_values(code, a.value.f, b.value.f)
                          : compare_values(code, a.value.d, b.value.d);
    l.type = kInt;
    l.value.i = v;
    return true;
  }
  if (is_logical(code)) {
    bool x = a.value.i != 0, y = b.value.i != 0;
    // The type needs no update: the first test lets logical operators through only when both
    // operands are INT.
    l.value.i = code == kTokAnd ? (x && y) : code == kTokOr ? (x || y) : (x != y);
    return true;
  }
  if (!is_arithmetic(code) && code != '%') return false;
  bool ok = t == kInt ? arith_int(code, a.value.i, b.value.i, a.value.i)
            : t == kFloat ? arith_real(code, a.value.f, b.value.f, a.value.f)
                          : arith_real(code, a.value.d, b.value.d, a.value.d);
  if (!ok) return false;
  l = a;
  return true;
}

bool quick_power(QuickValue& base, const QuickValue& exponent) {
  auto as_double = [](const QuickValue& v) {
    return v.type == kInt ? static_cast<double>(v.value.i) : v.type == kFloat ? static_cast<double>(v.value.f) : v.value.d;
  };
  double b = as_double(base), e = as_double(exponent);
  if (base.type == kInt && exponent.type == kInt) {
    base.value.i = int_power(base.value.i, exponent.value.i);
    return true;
  }
  bool integer_exponent = exponent.type == kInt;
  // Filters out the two cases in which real_power would print a message, leaving base as it was.
  // Exponent 0 is exempt because real_power answers 1 for it before looking at the base.
  if (e != 0 && ((b == 0 && e < 0) || (!integer_exponent && b < 0))) return false;
  double v = real_power(b, e, integer_exponent);
  // The result takes the base's kind, and an INT base the exponent's.
  int type = base.type == kInt ? exponent.type : base.type;
  if (type == kFloat) base.value.f = static_cast<float>(v);
  else base.value.d = v;
  base.type = static_cast<std::int8_t>(type);
  return true;
}

}  // namespace vsl

// math.cpp: the mathematical built-ins (a real scalar, element by element
// over FLOAT and DOUBLE arrays, and for ten of them COMPLEX values) and the
// complex parts ABS, ARG, CONJG and IMAG. Computation is in double
// precision; FLOAT and COMPLEX elements are stored rounded to single.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "builtins_family.h"
#include "eval.h"
#include "program.h"

namespace vsl {
namespace {

// Computes mathematical functions on the operand at stack position base and leaves the result in
// that slot. math_builtin drops surplus arguments, brings INT input to a real type and runs
// real_value or complex_value over the elements, while the two-operand functions branch off to
// two_operands. ABS, ARG, CONJG and IMAG have entry points of their own. A return of 1 means no
// result was produced. In the one-operand functions an element outside the domain keeps its old
// value, and the call prints one message and still returns 0.
constexpr double kPi = 3.141592654;
// Used by the complex LOG10, which divides a natural logarithm by it; the real LOG10 goes through
// std::log10 instead.
constexpr double kLn10 = 2.3025851;

// The order matters: takes_complex treats kLog and everything after it as having a complex rule.
// Function numbers travel as plain int, so a new entry in the middle shifts the numbers behind it.
enum Fn { kAcos, kAsin, kAtan, kAtan2, kCeil, kCos, kCosh, kExp, kFloor, kFmod, kLog, kLog10, kSin, kSinh,
          kSqrt, kTan, kTanh };

// Angle of a + bi. With b zero of either sign the answer is 0 for a >= 0 and kPi for negative a,
// so -1 - 0i gives +kPi where std::atan2 would give minus pi. 0 + 0i gives 0.
double arg_of(double a, double b) {
  if (b != 0.0) return std::atan2(b, a);
  return a >= 0.0 ? 0.0 : kPi;
}

// The real rule with its domain check; false when x is outside the domain.
bool real_value(int fn, double x, double& y) {
  // y is written only when the result is true, which lets callers keep the old element on failure.
  // The logarithms and SQRT test with a negated comparison so that a NaN fails too; for ACOS and
  // ASIN a NaN passes the range test and comes back as NaN.
  switch (fn) {
    case kAcos: if (x < -1.0 || x > 1.0) return false; y = std::acos(x); return true;
    case kAsin: if (x < -1.0 || x > 1.0) return false; y = std::asin(x); return true;
    case kAtan: y = std::atan(x); return true;
    case kCeil: y = std::ceil(x); return true;
    case kCos: y = std::cos(x); return true;
    case kCosh: y = std::cosh(x); return true;
    case kExp: y = std::exp(x); return true;
    case kFloor: y = std::floor(x); return true;
    case kLog: if (!(x > 0.0)) return false; y = std::log(x); return true;
    case kLog10: if (!(x > 0.0)) return false; y = std::log10(x); return true;
    case kSin: y = std::sin(x); return true;
    case kSinh: y = std::sinh(x); return true;
    case kSqrt: if (!(x >= 0.0)) return false; y = std::sqrt(x); return true;
    case kTan: y = std::tan(x); return true;
    default: y = std::tanh(x); return true;
  }
}

// The default text also serves TAN and TANH, whose complex rule can fail on a zero denominator.
const char* domain_message(int fn) {
  switch (fn) {
    case kLog: case kLog10: return "Non positive operand in";
    case kSqrt: return "Negative operand in";
    default: return "Operand out of range in";
  }
}

// Principal square root, built from the ratio of the smaller to the larger part so that a * a + b
// * b is never formed and cannot overflow. For 3 + 4i: r = 0.75, w = 2 * sqrt((0.75 + 1.25) / 2) =
// 2, giving 2 + 1i.
bool complex_sqrt(double a, double b, double& re, double& im) {
  // Zero is answered early because w would be 0 and both the ratio and the later division by w
  // would be 0 / 0.
  if (a == 0.0 && b == 0.0) {
    re = im = 0.0;
    return true;
  }
  double x = std::fabs(a), y = std::fabs(b), w;
  if (x >= y) {
    double r = y / x;
    w = std::sqrt(x) * std::sqrt((1.0 + std::sqrt(1.0 + r * r)) / 2.0);
  } else {
    double r = x / y;
    w = std::sqrt(y) * std::sqrt((r + std::sqrt(1.0 + r * r)) / 2.0);
  }
  if (a >= 0.0) {
    re = w;
    im = b / (2.0 * w);
  } else {
    // For negative a, w is the size of the imaginary part and takes the sign of b, which keeps the
    // real part from being negative: -3 + 4i gives 1 + 2i.
    double c = b >= 0.0 ? w : -w;
    re = b / (2.0 * c);
    im = c;
  }
  return true;
}

// The complex rule; false when TAN or TANH meets a zero denominator.
bool complex_value(int fn, double a, double b, double& re, double& im) {
  switch (fn) {
    case kCos: re = std::cos(a) * std::cosh(b); im = -std::sin(a) * std::sinh(b); return true;
    case kCosh: re = std::cosh(a) * std::cos(b); im = std::sinh(a) * std::sin(b); return true;
    case kExp: re = std::exp(a) * std::cos(b); im = std::exp(a) * std::sin(b); return true;
    case kLog: re = std::log(std::sqrt(a * a + b * b)); im = arg_of(a, b); return true;
    case kLog10: re = std::log(std::sqrt(a * a + b * b)) / kLn10; im = arg_of(a, b) / kLn10; return true;
    case kSin: re = std::sin(a) * std::cosh(b); im = std::cos(a) * std::sinh(b); return true;
    case kSinh: re = std::sinh(a) * std::cos(b); im = std::cosh(a) * std::sin(b); return true;
    case kSqrt: return complex_sqrt(a, b, re, im);
    // Double-angle form: the real and imaginary parts share the one denominator d, so a single
    // zero test covers both. TANH below uses the same form with the roles of a and b exchanged.
    case kTan: {
      double d = std::cos(2 * a) + std::cosh(2 * b);
      if (d == 0.0) return false;
      re = std::sin(2 * a) / d;
      im = std::sinh(2 * b) / d;
      return true;
    }
    default: {
      double d = std::cosh(2 * a) + std::cos(2 * b);
      if (d == 0.0) return false;
      re = std::sinh(2 * a) / d;
      im = std::sin(2 * b) / d;
      return true;
    }
  }
}

bool takes_complex(int fn) { return fn == kCos || fn == kCosh || fn == kExp || fn >= kLog; }
// These functions print a message when the operand type is refused; the other one-operand
// functions refuse by returning 1 silently.
bool refuses_loudly(int fn) { return fn == kAcos || fn == kAsin || fn == kAtan || fn == kCeil || fn == kFloor; }

// A real scalar becomes a DOUBLE; an INT array a FLOAT array (in place).
void normalise(ValueRecord& r, bool convert_int_array) {
  int type = r.type;
  if (type >= kChar && type <= kFloat) {
    double x = type == kFloat ? r.value.f : value_to_double(r, type);
    r.type = kDouble;
    r.value.d = x;
  } else if (convert_int_array && type == kIntArray) {
    // The conversion can run in place because both element types take four bytes and each slot is
    // read before it is overwritten. Integers beyond 2^24 may be rounded on the way to FLOAT.
    auto* e = r.data<std::int32_t>();
    auto* f = r.data<float>();
    for (std::int32_t k = 0; k < r.count; ++k) f[k] = static_cast<float>(e[k]);
    r.type = kFloatArray;
  }
}

// Writes its results over a; b is only read. The caller has already checked that both hold n
// elements.
template <class T>
void pairwise(T* a, const T* b, std::int32_t n, int fn) {
  for (std::int32_t k = 0; k < n; ++k) {
    double x = a[k], y = b[k];
    double r = fn == kAtan2 ? (x == 0.0 && y == 0.0 ? 0.0 : std::atan2(x, y)) : (y == 0.0 ? 0.0 : std::fmod(x, y));
    a[k] = static_cast<T>(r);
  }
}

// Works on base and base + 1 and leaves the result in base. After a type mismatch ATAN2 drops both
// operands while FMOD leaves the first; both return 1. A count mismatch or an unsupported type
// prints a message, keeps the first operand and returns 0.
int two_operands(int fn, const char* name, int base) {
  if (stack_count() - base < 2) return 1;
  release_stack_from(base + 2);
  ValueRecord& a = stack_at(base);
  ValueRecord& b = stack_at(base + 1);
  normalise(b, true);
  normalise(a, false);
  bool atan2 = fn == kAtan2;
  if (a.type != b.type) {
    print_message(atan2 ? "Different data types in ATAN2" : "Different data types in FMOD");
    release_stack_from(atan2 ? base : base + 1);
    return 1;
  }
  if (a.type == kDouble) {
    double x = a.value.d, y = b.value.d;
    // Zero cases are fixed here and in pairwise: ATAN2 of 0 and 0 is 0, and FMOD with a zero
    // divisor is 0 rather than the NaN std::fmod would give.
    a.value.d = atan2 ? (x == 0.0 && y == 0.0 ? 0.0 : std::atan2(x, y)) : (y == 0.0 ? 0.0 : std::fmod(x, y));
  } else if (a.type == kFloatArray || a.type == kDoubleArray) {
    if (a.count != b.count) {
      print_message("Different dimension in array operands");
    } else if (a.type == kFloatArray) {
      pairwise(a.data<float>(), b.data<float>(), b.count, fn);
    } else {
      pairwise(a.data<double>(), b.data<double>(), b.count, fn);
    }
  } else {
    print_message(atan2 ? "Not allowed data type in ATAN2" : "Not allowed data types in FMOD");
  }
  (void)name;
  release_stack_from(base + 1);
  return 0;
}

// Carries on past a bad element and reports once at the end: SQRT over 4, -1, 9 leaves 2, -1, 3
// and returns true.
template <class T>
bool real_elements(T* e, std::int32_t n, int fn) {
  bool failed = false;
  for (std::int32_t k = 0; k < n; ++k) {
    double y;
    if (real_value(fn, e[k], y)) e[k] = static_cast<T>(y);
    else failed = true;
  }
  return failed;
}

}  // namespace

int math_builtin(int fn, const char* name, int base) {
  if (fn == kAtan2 || fn == kFmod) return two_operands(fn, name, base);
  release_stack_from(base + 1);
  ValueRecord& r = stack_at(base);
  // After this call an INT scalar is a DOUBLE and an INT array a FLOAT array, so the switch needs
  // no integer cases.
  normalise(r, true);
  bool failed = false;
  switch (r.type) {
    case kDouble: {
      double y;
      if (real_value(fn, r.value.d, y)) r.value.d = y;
      else failed = true;
      break;
    }
    case kFloatArray: failed = real_elements(r.data<float>(), r.count, fn); break;
    case kDoubleArray: failed = real_elements(r.data<double>(), r.count, fn); break;
    case kComplex:
    case kComplexArray: {
      if (!takes_complex(fn)) {
        if (refuses_loudly(fn)) print_message_text("Not allowed data type in", name);
        return 1;
      }
      // A single COMPLEX is treated as an array of one pair, so one loop serves both. Elements lie
      // as real, imaginary, real, imaginary.
      float* e = r.type == kComplex ? r.value.cx : r.data<float>();
      std::int32_t n = r.type == kComplex ? 1 : r.count;
      for (std::int32_t k = 0; k < n; ++k) {
        double re, im;
        if (complex_value(fn, e[2 * k], e[2 * k + 1], re, im)) {
          e[2 * k] = static_cast<float>(re);
          e[2 * k + 1] = static_cast<float>(im);
        } else {
          failed = true;
        }
      }
      break;
    }
    default:
      if (refuses_loudly(fn)) print_message_text("Not allowed data type in", name);
      return 1;
  }
  if (failed) print_message_text(domain_message(fn), name);
  return 0;
}

// Scalar route without the stack: false covers both the two-operand functions and a value outside
// the domain, and no message is printed here.
bool math_of_real(int fn, double x, double& y) {
  if (fn == kAtan2 || fn == kFmod) return false;
  return real_value(fn, x, y);
}

// Real operands keep their type and are changed in place; COMPLEX values become DOUBLE magnitudes.
int abs_builtin(int base) {
  release_stack_from(base + 1);
  ValueRecord& r = stack_at(base);
  auto negate = [](auto* e, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) {
      using T = std::remove_reference_t<decltype(e[k])>;
      // The lowest integer has no positive counterpart in its type, so it is left as it is: INT
      // -2147483648 stays -2147483648.
      if constexpr (std::is_floating_point_v<T>) e[k] = std::fabs(e[k]);
      else if (e[k] < 0 && e[k] != std::numeric_limits<T>::lowest()) e[k] = static_cast<T>(-e[k]);
    }
  };
  switch (r.type) {
    case kShort: negate(&r.value.s, 1); return 0;
    case kInt: negate(&r.value.i, 1); return 0;
    case kFloat: r.value.f = std::fabs(r.value.f); return 0;
    case kDouble: r.value.d = std::fabs(r.value.d); return 0;
    case kShortArray: negate(r.data<std::int16_t>(), r.count); return 0;
    case kIntArray: negate(r.data<std::int32_t>(), r.count); return 0;
    case kFloatArray: negate(r.data<float>(), r.count); return 0;
    case kDoubleArray: negate(r.data<double>(), r.count); return 0;
    case kCharArray: return 0;
    case kComplex: {
      // Both parts are copied out before value.d is written, so the result does not depend on
      // whether the members of value share storage.
      double a = r.value.cx[0], b = r.value.cx[1];
      r.type = kDouble;
      r.value.d = std::sqrt(a * a + b * b);
      return 0;
    }
    case kComplexArray: {
      ValueRecord m{};
      // m is released here if either step fails; after success it goes to place_result and is not
      // touched again.
      if (!make_array(m, kDoubleArray, r.count) || !copy_shape(m, r)) {
        release_value(m);
        return 1;
      }
      const float* e = r.data<float>();
      double* d = m.data<double>();
      // Squares are taken in double, where even the largest float squared (about 1.2e77) still
      // fits.
      for (std::int32_t k = 0; k < r.count; ++k) d[k] = std::sqrt(double(e[2 * k]) * e[2 * k] + double(e[2 * k + 1]) * e[2 * k + 1]);
      place_result(base, m);
      return 0;
    }
    default:
      print_message("Not allowed parameter in ABS");
      return 1;
  }
}

int arg_builtin(int base) {
  release_stack_from(base + 1);
  ValueRecord& r = stack_at(base);
  if (r.type == kComplex) {
    double a = r.value.cx[0], b = r.value.cx[1];
    r.type = kDouble;
    r.value.d = arg_of(a, b);
    return 0;
  }
  if (r.type == kComplexArray) {
    float* e = r.data<float>();
    double* d = r.data<double>();
    // Reuses the block: one DOUBLE takes the eight bytes of one COMPLEX pair, and both parts of
    // pair k are read before d[k] covers them. The type changes only after the loop.
    for (std::int32_t k = 0; k < r.count; ++k) d[k] = arg_of(e[2 * k], e[2 * k + 1]);
    r.type = kDoubleArray;
    return 0;
  }
  print_message("Parameter in ARG must be of type COMPLEX");
  return 1;
}

int conjg_builtin(int base) {
  release_stack_from(base + 1);
  ValueRecord& r = stack_at(base);
  if (r.type == kComplex) {
    r.value.cx[1] = -r.value.cx[1];
    return 0;
  }
  if (r.type == kComplexArray) {
    float* e = r.data<float>();
    for (std::int32_t k = 0; k < r.count; ++k) e[2 * k + 1] = -e[2 * k + 1];
    return 0;
  }
  print_message("Parameter in CONJG must be of type COMPLEX");
  return 1;
}

// Reads through operand_value and builds a separate result, so the source is not altered. A null
// from operand_value ends the call with 1.
int imag_builtin(int base) {
  release_stack_from(base + 1);
  int type = stack_at(base).type;
  ValueRecord* v = operand_value(base, type);
  if (!v) return 1;
  if (type == kComplex) {
    ValueRecord r{};
    r.type = kFloat;
    r.count = 1;
    r.value.f = v->value.cx[1];
    place_result(base, r);
    return 0;
  }
  if (type == kComplexArray) {
    ValueRecord m{};
    if (!make_array(m, kFloatArray, v->count) || !copy_shape(m, *v)) {
      release_value(m);
      return 1;
    }
    const float* e = v->data<float>();
    float* f = m.data<float>();
    for (std::int32_t k = 0; k < v->count; ++k) f[k] = e[2 * k + 1];
    place_result(base, m);
    return 0;
  }
  print_message("Parameter in IMAG must be of type COMPLEX");
  return 1;
}

}  // namespace vsl

// builtins_convert.cpp: DOUBLE, FLOAT, INT, SHORT, BYTE, CHAR, STRING and
// COMPLEX turn a number, a text or a whole array into the type they name.
// A number outside the target's range is an overflow: the result is 0 (a
// blank for STRING) and the function says so.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "builtins_family.h"
#include "eval.h"
#include "program.h"

namespace vsl {
namespace {

// What a conversion needs to know about its result: the scalar type, the inclusive limits and the
// message for a number beyond them.
struct Target {
  int type;
  double low, high;
  const char* overflow;
};

// STRING has the limits of CHAR because a number becomes one character code. DOUBLE has no
// message; in_range accepts every number for it, so the null is never printed.
Target target_of(int type) {
  switch (type) {
    case kFloat: return {kFloat, -3.4e38, 3.4e38, "Overflow in routine FLOAT"};
    case kInt: return {kInt, -2147483648.0, 2147483647.0, "Overflow in routine INT"};
    case kShort: return {kShort, -32768.0, 32767.0, "Overflow in routine SHORT"};
    case kByte: return {kByte, 0.0, 255.0, "Overflow in routine BYTE"};
    case kChar: return {kChar, -128.0, 127.0, "Overflow in routine CHAR"};
    case kString: return {kString, -128.0, 127.0, "Overflow in routine STRING"};
    default: return {kDouble, -HUGE_VAL, HUGE_VAL, nullptr};
  }
}

// The test is on the number before its fraction is dropped, so 255.5 is too large for BYTE. A NaN
// fails both comparisons and counts as an overflow, except for DOUBLE.
bool in_range(const Target& t, double x) { return t.type == kDouble || (x >= t.low && x <= t.high); }

// Element k of an array block read as a number; BYTE elements are signed
// when the target takes them bit for bit.
double read_element(const void* data, int element_type, std::int64_t k, bool signed_bytes) {
  switch (element_type) {
    case kChar: return static_cast<const std::int8_t*>(data)[k];
    case kByte:
      // The byte 200 reads as -56 for CHAR and STRING, which fits their limits and keeps the same
      // bits. For the other targets it reads as 200.
      return signed_bytes ? static_cast<double>(static_cast<const std::int8_t*>(data)[k])
                          : static_cast<double>(static_cast<const std::uint8_t*>(data)[k]);
    case kShort: return static_cast<const std::int16_t*>(data)[k];
    case kInt: return static_cast<const std::int32_t*>(data)[k];
    case kFloat: return static_cast<const float*>(data)[k];
    case kDouble: return static_cast<const double*>(data)[k];
    // A COMPLEX element is two floats, real part first, so element k starts at 2 * k.
    default: return static_cast<const float*>(data)[2 * k];  // COMPLEX: the real part
  }
}

// The caller must have checked the range, as casting a number that does not fit an integer type is
// undefined. The cast drops the fraction: 3.9 becomes 3 and -3.9 becomes -3.
void write_element(void* data, int type, std::int64_t k, double x) {
  switch (type) {
    case kChar: case kString: static_cast<std::int8_t*>(data)[k] = static_cast<std::int8_t>(x); break;
    case kByte: static_cast<std::uint8_t*>(data)[k] = static_cast<std::uint8_t>(x); break;
    case kShort: static_cast<std::int16_t*>(data)[k] = static_cast<std::int16_t>(x); break;
    case kInt: static_cast<std::int32_t*>(data)[k] = static_cast<std::int32_t>(x); break;
    case kFloat: static_cast<float*>(data)[k] = static_cast<float>(x); break;
    default: static_cast<double*>(data)[k] = x; break;
  }
}

// A scalar number converted to the target; an overflow gives 0 (STRING a blank).
void place_number(const Target& t, double x, int base) {
  bool ok = in_range(t, x);
  if (!ok) print_message(t.overflow);
  ValueRecord r{};
  r.count = 1;
  r.type = static_cast<std::int8_t>(t.type);
  switch (t.type) {
    // A text lives in a block of its own, so this case goes through place_text instead of filling
    // the record.
    case kString: {
      char c = ok ? static_cast<char>(static_cast<std::int8_t>(x)) : ' ';
      place_text(base, &c, 1);
      return;
    }
    case kChar: r.value.c = ok ? static_cast<std::int8_t>(x) : 0; break;
    case kByte: r.value.b = ok ? static_cast<std::uint8_t>(x) : 0; break;
    case kShort: r.value.s = ok ? static_cast<std::int16_t>(x) : 0; break;
    case kInt: r.value.i = ok ? static_cast<std::int32_t>(x) : 0; break;
    case kFloat: r.value.f = ok ? static_cast<float>(x) : 0.0f; break;
    default: r.value.d = x; break;
  }
  place_result(base, r);
}

// The array rule: every element read, checked and converted; the shape kept.
int convert_elements(const Target& t, const ValueRecord& source, int element_type, bool owned, int base) {
  // STRING has no array form of its own, so it is paired with the CHAR array. For the other
  // targets the array type lies a fixed offset above the scalar type.
  int result_array = t.type == kString ? kCharArray : t.type + kArrayOffset;
  if (t.type != kString && source.type == result_array) {
    if (owned) return 0;  // already the target's type: the stack value stands
    // The source belongs to a variable here, so the result needs its own block and shape. Equal
    // types need no range test and are copied as bytes.
    ValueRecord copy{};
    if (!make_array(copy, result_array, source.count)) return 1;
    copy_bytes(copy.value.p, source.value.p,
               static_cast<std::size_t>(source.count) * static_cast<std::size_t>(element_size(result_array)));
    if (!copy_shape(copy, source)) {
      release_value(copy);
      return 1;
    }
    place_result(base, copy);
    return 0;
  }
  ValueRecord r{};
  std::int32_t n = source.count;
  if (t.type == kString) {
    // The extra byte stays zero and closes the text. The result is a single STRING of n
    // characters, not an array of texts.
    char* text = static_cast<char*>(checked_calloc(static_cast<std::size_t>(n) + 1, 1));
    if (!text) return 1;
    r.type = kString;
    r.count = n;
    r.ndim = 1;
    r.value.p = text;
  } else if (!make_array(r, result_array, n) || !copy_shape(r, source)) {
    // Reached when either step failed; make_array clears the record first, so releasing it is fine
    // in both cases.
    release_value(r);
    return 1;
  }
  bool signed_bytes = t.type == kChar || t.type == kString;
  // For a FLOAT target only DOUBLE elements are tested. Integers fit its range, and FLOAT or
  // COMPLEX parts are floats already, so they pass unchanged.
  bool checked_source = t.type != kFloat || element_type == kDouble;
  bool overflow = false;
  for (std::int64_t k = 0; k < n; ++k) {
    double x = read_element(source.value.p, element_type, k, signed_bytes);
    if (checked_source && !in_range(t, x)) {
      // FLOAT reports each element that overflows, while the other targets report once after the
      // loop. The skipped element keeps the zero its block started with.
      if (t.type == kFloat) print_message(t.overflow);
      overflow = true;
      continue;
    }
    write_element(r.value.p, t.type, k, x);
  }
  if (overflow && t.type != kFloat) print_message(t.overflow);
  if (t.type == kString) r.ndim = 1;
  place_result(base, r);
  return 0;
}

// A one-character text: its code as a number (CHAR: the character itself).
int convert_text(const Target& t, const ValueRecord& text, bool owned, int base) {
  std::string s;
  record_text(text, s);
  if (t.type == kString) {
    // The text already stands at base as a stack value. One that belongs to a variable has to be
    // copied below.
    if (owned) return 0;
    place_text(base, s.data(), s.size());
    return 0;
  }
  // "A" gives 65 for INT. The code is read as signed, matching how CHAR elements are read.
  if (s.size() == 1) {
    place_number(t, static_cast<std::int8_t>(s[0]), base);
    return 0;
  }
  // Text of any other length is treated as a CHAR array, so "AB" turned to INT gives the array 65,
  // 66. The record only borrows the characters of s and must not be released; passing false for
  // owned makes convert_elements build a separate result.
  ValueRecord chars{};
  chars.type = kCharArray;
  chars.count = static_cast<std::int32_t>(s.size());
  chars.ndim = 1;
  chars.value.p = s.data();
  return convert_elements(t, chars, kChar, false, base);
}

}  // namespace

// Dispatches on the type of the value: text, array, COMPLEX, then plain number. The source is read
// before the result replaces it at base.
int convert_builtin(int target, int base) {
  release_stack_from(base + 1);
  const Target t = target_of(target);
  int type = stack_at(base).type;
  // Must be noted before operand_value, which changes type from kRef to the type of the variable.
  // Afterwards the two cases could not be told apart.
  bool owned = type != kRef;
  ValueRecord* v = operand_value(base, type);
  if (!v) return 1;
  if (type == kString) return convert_text(t, *v, owned, base);
  if (is_array(type)) return convert_elements(t, *v, type - kArrayOffset, owned, base);
  if (type == kComplex) {
    // Only the real part of a COMPLEX survives a conversion. For DOUBLE and FLOAT it is taken
    // without a range test; the integer types and STRING go through place_number.
    if (t.type == kDouble) {
      place_double(base, v->value.cx[0]);
      return 0;
    }
    if (t.type == kFloat) {
      ValueRecord r{};
      r.type = kFloat;
      r.count = 1;
      r.value.f = v->value.cx[0];
      place_result(base, r);
      return 0;
    }
    place_number(t, v->value.cx[0], base);
    return 0;
  }
  // Relies on the scalar number types being numbered in one run from kChar to kDouble.
  if (type >= kChar && type <= kDouble) {
    double x = type == kFloat ? v->value.f : type == kDouble ? v->value.d : value_to_double(*v, type);
    place_number(t, x, base);
    return 0;
  }
  print_message("Not allowed operand");
  return 1;
}

// ---- COMPLEX ---------------------------------------------------------------

namespace {

// The same bound target_of uses for FLOAT, so both conversions overflow at the same size.
constexpr double kFloatLimit = 3.4e38;

// A NaN fails the comparison and becomes 0 with the message, like a number that is too large. The
// flag is only ever set here, so one variable can gather several calls.
float complex_part(double x, const char* message, bool& overflow) {
  if (x >= -kFloatLimit && x <= kFloatLimit) return static_cast<float>(x);
  print_message(message);
  overflow = true;
  return 0.0f;
}

// Real parts from one array, imaginary parts from another (or zeros).
int complex_array(const ValueRecord& re, const ValueRecord* im, int base) {
  // read_element wants the scalar type of the elements, not the array type.
  int et = re.type - kArrayOffset;
  ValueRecord r{};
  if (!make_array(r, kComplexArray, re.count) || !copy_shape(r, re)) {
    release_value(r);
    return 1;
  }
  float* out = r.data<float>();
  bool overflow = false;
  for (std::int64_t k = 0; k < re.count; ++k) {
    // Parts are stored in pairs: real 1, 2 with imaginary 3, 4 gives 1, 3, 2, 4. Without a second
    // array the odd places keep their zeros. BYTE elements are read as unsigned.
    out[2 * k] = complex_part(read_element(re.value.p, et, k, false), "Overflow in routine COMPLEX", overflow);
    if (im) out[2 * k + 1] = complex_part(read_element(im->value.p, et, k, false), "Overflow in routine COMPLEX", overflow);
  }
  place_result(base, r);
  return 0;
}

}  // namespace

// One argument supplies the real part, or is already COMPLEX and is kept. Two supply the real and
// imaginary parts, as numbers or as arrays of the same type.
int complex_builtin(int base) {
  // The number of arguments is whatever lies on the stack from base up, so nothing may be pushed
  // before this.
  int n = stack_count() - base;
  if (n < 1 || n > 2) {
    print_message("Bad number of parameters in COMPLEX");
    return 1;
  }
  int t1 = stack_at(base).type;
  bool owned1 = t1 != kRef;
  ValueRecord* a = operand_value(base, t1);
  if (!a) return 1;
  bool overflow = false;
  if (n == 1) {
    if (t1 == kString) {
      print_message("Not allowed operands in COMPLEX");
      return 1;
    }
    if (t1 == kComplex) {
      // Both parts lie inside the record, so copying the record copies the value. The name is
      // cleared because the source may be a variable, and the result is not one.
      ValueRecord r = *a;
      r.name[0] = '\0';
      place_result(base, r);
      return 0;
    }
    if (t1 == kComplexArray) {
      // A stack array can stay where it is; one in a variable must be copied, shape included,
      // before it becomes a result.
      if (owned1) return 0;
      ValueRecord copy{};
      if (!make_array(copy, kComplexArray, a->count) || !copy_shape(copy, *a)) {
        release_value(copy);
        return 1;
      }
      // Eight bytes for each element, two floats of four bytes.
      copy_bytes(copy.value.p, a->value.p, static_cast<std::size_t>(a->count) * 8);
      place_result(base, copy);
      return 0;
    }
    if (is_array(t1)) return complex_array(*a, nullptr, base);
    int type = t1;
    double x = value_to_double(*a, type);
    if (t1 == kFloat) x = a->value.f;
    if (t1 == kDouble) x = a->value.d;
    ValueRecord r{};
    r.type = kComplex;
    r.count = 1;
    r.value.cx[0] = complex_part(x, "Overflow in parameter 1 of routine COMPLEX", overflow);
    r.value.cx[1] = 0.0f;
    place_result(base, r);
    return 0;
  }
  int t2 = stack_at(base + 1).type;
  ValueRecord* b = operand_value(base + 1, t2);
  if (!b) return 1;
  // Both numbers become DOUBLE first, so a FLOAT and an INT pair up.
  int n1 = t1, n2 = t2;
  // Only single numbers are brought together this way. An INT array and a FLOAT array keep
  // different types and are refused below.
  if (n1 >= kChar && n1 <= kDouble) n1 = kDouble;
  if (n2 >= kChar && n2 <= kDouble) n2 = kDouble;
  if (t1 == kString || t2 == kString || t1 == kCharArray || t2 == kCharArray) {
    // Two operands of the same text kind get this message. A text with something else falls
    // through to the test for identical types.
    if (n1 == n2) {
      print_message("Not allowed operands in COMPLEX");
      return 1;
    }
  }
  if (n1 != n2) {
    print_message("Parameters in COMPLEX must have identical types");
    return 1;
  }
  // The types are equal by now, so this refuses two COMPLEX operands: each already has an
  // imaginary part.
  if (n1 == kComplex || n1 == kComplexArray) {
    print_message("Bad number of parameters in COMPLEX");
    release_stack_from(base + 1);
    return 1;
  }
  if (is_array(n1)) {
    // Only the element counts must agree. A 2 by 3 array pairs with 6 elements in a row, and the
    // result takes the shape of the first.
    if (b->count != a->count) {
      print_message("Different dimension in array operands");
      return 1;
    }
    return complex_array(*a, b, base);
  }
  // The original types t1 and t2 are used here, since n1 and n2 served only for the comparison and
  // no longer say which field holds the number.
  auto real = [](ValueRecord* v, int type) {
    if (type == kFloat) return static_cast<double>(v->value.f);
    if (type == kDouble) return v->value.d;
    return value_to_double(*v, type);
  };
  ValueRecord r{};
  r.type = kComplex;
  r.count = 1;
  // Each part is tested on its own, so one that overflows becomes 0 with a message naming its
  // parameter while the other is kept.
  r.value.cx[0] = complex_part(real(a, t1), "Overflow in parameter 1 of routine COMPLEX", overflow);
  r.value.cx[1] = complex_part(real(b, t2), "Overflow in parameter 2 of routine COMPLEX", overflow);
  place_result(base, r);
  return 0;
}

}  // namespace vsl

// strings.cpp: the text built-ins ATONUM, NUMTOA, STRLEN, TRMLEN, STRLWR,
// STRUPR, STRREP, STRSTR and SUBSTR. Positions in a text start at 0.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/strutil.h"
#include "builtins_family.h"
#include "eval.h"
#include "program.h"

namespace vsl {
namespace {

// A number as text with `digits` decimals, rounded half up; -1 and below
// write no decimal point, 0 writes the point alone ("2.").
std::string real_text(float value, int digits) {
  // The sign is dropped here and put back at the end, so a negative value rounds by its size: -2.5
  // with 0 digits becomes "-3.".
  double v = std::fabs(static_cast<double>(value));
  int d = digits > 0 ? (digits > 60 ? 60 : digits) : 0;
  // Scaling to a whole number does the rounding: 0.125 with 2 digits gives 12.5 + 0.5, floored to
  // 13. Values from 9.0e18 up would come near the limit of the integer type, so they and
  // non-finite ones go through snprintf instead.
  double scaled = std::floor(v * std::pow(10.0, d) + 0.5);
  char body[400];
  if (!std::isfinite(scaled) || scaled >= 9.0e18) {
    std::snprintf(body, sizeof body, "%.*f", d, v);
  } else {
    auto n = static_cast<unsigned long long>(scaled);
    std::string digits_text = std::to_string(n);
    // Zeros are put in front until one digit is left before the point: "13" with d = 2 becomes
    // "013" and then "0.13".
    if (static_cast<int>(digits_text.size()) <= d) digits_text.insert(0, static_cast<std::size_t>(d) + 1 - digits_text.size(), '0');
    std::string whole = digits_text.substr(0, digits_text.size() - static_cast<std::size_t>(d));
    std::snprintf(body, sizeof body, "%s.%s", whole.c_str(), digits_text.substr(whole.size()).c_str());
  }
  std::string text = body;
  // The integer branch writes a point even for d = 0, so negative digit counts cut it off. Text
  // without a point stays whole, since npos then takes everything.
  if (digits < 0) text = text.substr(0, text.find('.'));
  // A value that rounded to nothing gets no minus sign: -0.001 with 2 digits is "0.00".
  bool zero = text.find_first_not_of("0.") == std::string::npos;
  if (value < 0 && !zero) text.insert(0, 1, '-');
  return text;
}

}  // namespace

int atonum_builtin(int base) {
  std::string s;
  argument_text(base, s);
  // The point alone decides the result type: "12.5" gives a double, "12" an integer, and "1e3" the
  // integer 1 because atoi stops at the letter.
  if (s.find('.') != std::string::npos) place_double(base, std::atof(s.c_str()));
  else place_int(base, std::atoi(s.c_str()));
  return 0;
}

int numtoa_builtin(int base) {
  int type = stack_at(base).type;
  ValueRecord* v = operand_value(base, type);
  if (!v) return 1;
  float x = type == kFloat ? v->value.f : static_cast<float>(v->value.d);
  // The digit count is read before place_text puts the result in the slot of the first argument.
  int digits = argument_int(base + 1);
  std::string text = real_text(x, digits);
  if (text.size() > 80) text.resize(80);
  place_text(base, text.data(), text.size());
  return 0;
}

int strlen_builtin(bool trimmed, int base) {
  std::string s;
  argument_text(base, s);
  std::size_t n = s.size();
  // Trimming drops blanks at the end only, not tabs: "ab  " counts 2 trimmed and 4 otherwise, and
  // a text of blanks counts 0.
  if (trimmed) {
    while (n > 0 && s[n - 1] == ' ') --n;
  }
  place_int(base, static_cast<std::int32_t>(n));
  return 0;
}

int strcase_builtin(bool upper, int base) {
  // The text is changed in place and stays at base as the result, so only the entries above it are
  // released. Its length does not change.
  release_stack_from(base + 1);
  ValueRecord& r = stack_at(base);  // mode 0: a copy of its own
  char* p = r.text();
  std::int32_t n = r.count;
  for (std::int32_t k = 0; p && k < n && p[k] != '\0'; ++k) {
    char& c = p[k];
    if (upper) c = vk::qqupper(c);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return 0;
}

int strrep_builtin(int base) {
  std::string s;
  argument_text(base, s);
  std::int32_t n = argument_int(base + 1);
  release_stack_from(base + 1);
  // The length is formed in 64 bits, so a large repeat count cannot wrap before the test. The
  // limit leaves room for the terminator.
  std::int64_t total = static_cast<std::int64_t>(n) * static_cast<std::int64_t>(s.size());
  if (n < 0 || total > 0x7ffffffe) {
    print_message("Not enough memory");
    return 1;
  }
  char* text = static_cast<char*>(checked_malloc(static_cast<std::size_t>(total) + 1));
  if (!text) return 1;
  // Copy k starts at k times the text length: "ab" three times fills offsets 0, 2 and 4, and the
  // terminator goes to offset 6. A count of 0 gives an empty text.
  for (std::int32_t k = 0; k < n; ++k) copy_bytes(text + static_cast<std::size_t>(k) * s.size(), s.data(), s.size());
  text[total] = '\0';
  ValueRecord r{};
  r.type = kString;
  r.count = static_cast<std::int32_t>(total);
  r.ndim = 1;
  r.value.p = text;
  place_result(base, r);
  return 0;
}

int strstr_builtin(int base) {
  std::string text, part;
  argument_text(base, text);
  argument_text(base + 1, part);
  // An empty part is found at position 0.
  std::size_t at = text.find(part);
  place_int(base, at == std::string::npos ? -1 : static_cast<std::int32_t>(at));
  return 0;
}

int substr_builtin(int base) {
  std::string s;
  argument_text(base, s);
  std::int32_t i = argument_int(base + 1), n = argument_int(base + 2);
  // The start must lie on a character, so an empty text fails for every start.
  if (i < 0 || i >= static_cast<std::int32_t>(s.size())) {
    print_message_text("Parameter 2 out of range", "SUBSTR");
    return 1;
  }
  if (n < 1) {
    print_message_text("Non positive value of parameter 3", "SUBSTR");
    return 1;
  }
  // A length beyond the end is cut to what is left: "hello" from 3 with length 10 gives "lo".
  std::string piece = s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n));
  place_text(base, piece.data(), piece.size());
  return 0;
}

}  // namespace vsl

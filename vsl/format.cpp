// format.cpp: the formatted output of PRINTF, FPRINTF and SPRINTF and the
// formatted input of SCANF, FSCANF and SSCANF. Output runs the format twice:
// the first pass checks every conversion against its value, the second
// writes, so a refused call writes nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "builtins_family.h"
#include "eval.h"
#include "files.h"
#include "program.h"
#include "state.h"

namespace vsl {
namespace {

constexpr int kMaxFieldWidth = 1000;  // widths and precisions above are refused

struct Conversion {
  std::string flags;  // "-", digits and "." as written
  char letter;        // as written
  int width = 0;      // the digits before "."
};

// Reads the conversion after a "%" at format[pos]; false on a syntax error.
bool parse_conversion(const std::string& format, std::size_t& pos, Conversion& c) {
  int points = 0;
  long number = 0;
  bool before_point = true;
  c.flags.clear();
  c.width = 0;
  for (; pos < format.size(); ++pos) {
    char ch = format[pos];
    if (ch == '-' || ch == '.' || (ch >= '0' && ch <= '9')) {
      if (ch == '.') {
        if (++points > 1) return false;
        before_point = false;
        number = 0;
      } else if (ch >= '0' && ch <= '9') {
        number = number * 10 + (ch - '0');
        if (number > kMaxFieldWidth) return false;
        if (before_point) c.width = static_cast<int>(number);
      }
      c.flags += ch;
      continue;
    }
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
      c.letter = ch;
      ++pos;
      return true;
    }
    return false;
  }
  return false;
}


// The format argument: a STRING or a terminated CHAR array.
bool format_text(int index, const char* name, std::string& format) {
  int type = stack_at(index).type;
  ValueRecord* v = operand_value(index, type);
  if (!v) return false;
  if (type == kCharArray && check_terminated(v) != 0) return false;
  if (!record_text(*v, format)) {
    print_message_text("Format specifier must be a string in", name);
    return false;
  }
  return true;
}

// One value formatted by its conversion; false when the type does not fit.
bool format_value(const Conversion& c, const ValueRecord& v, int type, std::string& out, std::size_t& estimate) {
  char conv_text[32];
  char buffer[2 * kMaxFieldWidth + 400];
  char letter = vk::qqupper(c.letter);
  bool integer = type == kByte || type == kShort || type == kInt || type == kChar;
  bool real = integer || type == kFloat || type == kDouble;
  std::int32_t iv = 0;
  if (integer) iv = type == kByte ? v.value.b : type == kShort ? v.value.s : type == kChar ? v.value.c : v.value.i;
  int n = 0;
  switch (letter) {
    case 'C':
      if (!integer) return false;
      std::snprintf(conv_text, sizeof conv_text, "%%%sc", c.flags.c_str());
      n = std::snprintf(buffer, sizeof buffer, conv_text, iv);
      break;
    case 'D': case 'I': case 'O': case 'X': {
      if (!integer) return false;
      char conv = letter == 'X' ? c.letter : static_cast<char>(letter - 'A' + 'a');
      std::snprintf(conv_text, sizeof conv_text, "%%%s%c", c.flags.c_str(), conv);
      n = std::snprintf(buffer, sizeof buffer, conv_text, iv);
      break;
    }
    case 'E': case 'F': {
      if (!real) return false;
      double x = type == kFloat ? v.value.f : type == kDouble ? v.value.d : static_cast<double>(iv);
      char conv = letter == 'F' ? 'f' : c.letter;
      std::snprintf(conv_text, sizeof conv_text, "%%%s%c", c.flags.c_str(), conv);
      n = std::snprintf(buffer, sizeof buffer, conv_text, x);
      break;
    }
    case 'S': {
      std::string text;
      if (type == kCharArray && !std::memchr(v.value.p, '\0', static_cast<std::size_t>(v.count))) return false;
      if (!record_text(v, text)) return false;
      std::snprintf(conv_text, sizeof conv_text, "%%%ss", c.flags.c_str());
      int len = std::snprintf(nullptr, 0, conv_text, text.c_str());
      std::string piece(static_cast<std::size_t>(len > 0 ? len : 0) + 1, '\0');
      std::snprintf(piece.data(), piece.size(), conv_text, text.c_str());
      piece.resize(static_cast<std::size_t>(len > 0 ? len : 0));
      out += piece;
      estimate += static_cast<std::size_t>(c.width) > text.size() ? static_cast<std::size_t>(c.width) : text.size();
      return true;
    }
    default:
      return false;
  }
  if (n < 0) n = 0;
  if (n >= static_cast<int>(sizeof buffer)) n = static_cast<int>(sizeof buffer) - 1;
  out.append(buffer, static_cast<std::size_t>(n));
  estimate += static_cast<std::size_t>(n);
  return true;
}

// Both passes of formatted output; the text in `out`, false after a message.
bool run_format(const std::string& format, int first_value, int top, const char* name, std::string& out,
                std::size_t& estimate) {
  int next_value = first_value;
  for (std::size_t pos = 0; pos < format.size();) {
    char ch = format[pos];
    if (ch == '\\' && pos + 1 < format.size() && format[pos + 1] == 'n') {
      out += '\n';
      ++estimate;
      pos += 2;
      continue;
    }
    if (ch != '%') {
      out += ch;
      ++estimate;
      ++pos;
      continue;
    }
    ++pos;
    Conversion c;
    if (!parse_conversion(format, pos, c)) {
      print_message_text("Syntax error in format specification in", name);
      return false;
    }
    if (next_value > top) {
      print_message_text("More format specifications than variables in", name);
      return false;
    }
    int type = stack_at(next_value).type;
    ValueRecord* v = operand_value(next_value, type);
    if (!v) return false;
    if (!format_value(c, *v, type, out, estimate)) {
      char l = vk::qqupper(c.letter);
      if (l == 'C' || l == 'D' || l == 'I' || l == 'O' || l == 'X' || l == 'E' || l == 'F' || l == 'S')
        print_message_text("Parameter mismatch in", name);
      else
        print_message_text("Syntax error in format specification in", name);
      return false;
    }
    ++next_value;
  }
  if (next_value <= top) {
    print_message_text("More variables than format specifications in", name);
    return false;
  }
  return true;
}

// The stack index of the last parameter of a call whose parameters begin at
// base; -1 after the message when there are fewer than needed.
int last_parameter(int base, int needed, const char* name) {
  const int top = stack_count() - 1;
  if (top - base + 1 < needed) {
    print_message_text("Missing parameters in", name);
    return -1;
  }
  return top;
}

// The stream of the file number at base for FPRINTF (writing) or FSCANF;
// null after the message when it is no INT or no file of that direction.
std::FILE* file_argument(int base, const char* name, bool writing) {
  int type = stack_at(base).type;
  ValueRecord* v = operand_value(base, type);
  if (!v) return nullptr;
  if (type != kInt) {
    const std::string text = std::string("File number in ") + name + " must be an integer";
    print_message(text.c_str());
    return nullptr;
  }
  return text_stream(v->value.i, name, writing);
}

int formatted_output(int which, int base) {
  static const char* const names[] = {"PRINTF", "FPRINTF", "SPRINTF"};
  const char* name = names[which];
  const int top = last_parameter(base, which == 0 ? 1 : 2, name);
  if (top < 0) return -1;
  std::FILE* stream = stdout;
  ValueRecord* target = nullptr;
  if (which == 1) {
    stream = file_argument(base, name, true);
    if (!stream) return -1;
  } else if (which == 2) {
    int index = argument_variable(base);
    if (index < 0 || variable(index).type != kCharArray) {
      print_message("Parameter 1 in SPRINTF must be a character array");
      return -1;
    }
    target = &variable(index);
  }
  std::string format;
  if (!format_text(which == 0 ? base : base + 1, name, format)) return -1;
  std::string out;
  std::size_t estimate = 0;
  if (!run_format(format, which == 0 ? base + 1 : base + 2, top, name, out, estimate)) return -1;
  if (target) {
    if (estimate + 1 > static_cast<std::size_t>(target->count)) {
      print_message("Not enough memory in parameter 1 in SPRINTF");
      return -1;
    }
    copy_bytes(target->value.p, out.data(), out.size());
    target->text()[out.size()] = '\0';
    return 0;
  }
  return std::fwrite(out.data(), 1, out.size(), stream) == out.size() ? 0 : -1;
}

// ---- formatted input -------------------------------------------------------

// The variable a scan argument names, created as an INT when it is a new
// name; -1 when no slot is left.
// The variable that conversion's value goes into; a name without one gets
// a new INT variable, and created says so.
int scan_target(int index, bool* created) {
  ValueRecord& r = stack_at(index);
  *created = false;
  if (r.value.i >= 0) return r.value.i;
  int slot = new_variable();
  if (slot < 0) return -1;
  ValueRecord& v = variable(slot);
  copy_name(v.name, r.name);
  v.level = static_cast<std::int8_t>(vm().routine_level);
  v.type = kInt;
  v.count = 1;
  v.ndim = 0;
  v.value.i = 0;
  r.value.i = slot;
  *created = true;
  return slot;
}

// A variable is made only for a value read: one made for a conversion that
// read nothing is dropped again.
void drop_unread(int index, int slot, bool created) {
  if (!created) return;
  free_variable(slot);
  stack_at(index).value.i = -1;
}

bool store_text_into(int slot, const char* text) {
  ValueRecord& v = variable(slot);
  if (v.type != kCharArray) return false;
  std::size_t n = std::strlen(text), room = v.count > 0 ? static_cast<std::size_t>(v.count) - 1 : 0;
  if (n > room) n = room;
  if (v.count > 0) {
    copy_bytes(v.value.p, text, n);
    v.text()[n] = '\0';
  }
  return true;
}

// Conversions of a scan format, checked and counted: the letters in order.
bool scan_letters(const std::string& format, const char* name, std::vector<Conversion>& out) {
  for (std::size_t pos = 0; pos < format.size();) {
    if (format[pos] != '%') {
      ++pos;
      continue;
    }
    ++pos;
    Conversion c;
    if (!parse_conversion(format, pos, c)) {
      print_message_text("Syntax error in format specification in", name);
      return false;
    }
    char l = vk::qqupper(c.letter);
    if (l != 'C' && l != 'D' && l != 'I' && l != 'E' && l != 'F' && l != 'S') {
      print_message_text("Syntax error in format specification in", name);
      return false;
    }
    out.push_back(c);
  }
  return true;
}

// One conversion's scanf format and the maximal text length of an S.
std::string scan_spec(const Conversion& c, int text_room) {
  char l = vk::qqupper(c.letter);
  int width = c.width;
  if (l == 'S' && (width == 0 || width > text_room)) width = text_room;
  // A number without a width reads at most the widest field: the console
  // may be a pipe that never ends, and the C library gathers a number whole.
  if (l != 'S' && l != 'C' && width == 0) width = kMaxFieldWidth;
  std::string conv_text = "%";
  if (width > 0) conv_text += std::to_string(width);
  switch (l) {
    case 'C': conv_text = "%c"; break;
    case 'D': conv_text += "d"; break;
    case 'I': conv_text += "i"; break;
    case 'S': conv_text += "s"; break;
    default: conv_text += "lf"; break;
  }
  return conv_text;
}

// Reads one conversion from a stream or a text; 1 read, 0 no match, -1 end.
int scan_one(const Conversion& c, int slot, std::FILE* stream, const char* text) {
  char l = vk::qqupper(c.letter);
  int room = 0;
  if (l == 'S') {
    const ValueRecord& v = variable(slot);
    room = v.count > 1 ? v.count - 1 : 0;
    if (room == 0) return 0;
  }
  std::string conv_text = scan_spec(c, room);
  int got;
  if (l == 'S') {
    std::string word(static_cast<std::size_t>(room) + 1, '\0');
    got = stream ? std::fscanf(stream, conv_text.c_str(), word.data()) : std::sscanf(text, conv_text.c_str(), word.data());
    if (got == 1) store_text_into(slot, word.c_str());
  } else if (l == 'E' || l == 'F') {
    double x = 0.0;
    got = stream ? std::fscanf(stream, conv_text.c_str(), &x) : std::sscanf(text, conv_text.c_str(), &x);
    if (got == 1) store_double(slot, x);
  } else if (l == 'C') {
    char ch = 0;
    got = stream ? std::fscanf(stream, conv_text.c_str(), &ch) : std::sscanf(text, conv_text.c_str(), &ch);
    if (got == 1) store_int(slot, static_cast<unsigned char>(ch));
  } else {
    int x = 0;
    got = stream ? std::fscanf(stream, conv_text.c_str(), &x) : std::sscanf(text, conv_text.c_str(), &x);
    if (got == 1) store_int(slot, x);
  }
  if (got == EOF) return -1;
  return got == 1 ? 1 : 0;
}

int formatted_input(int which, int base) {
  static const char* const names[] = {"SCANF", "FSCANF", "SSCANF"};
  const char* name = names[which];
  const int top = last_parameter(base, which == 0 ? 2 : 3, name);
  if (top < 0) return -1;
  std::FILE* stream = stdin;
  std::string input;
  if (which == 0 && vm().interactive) {
    print_message("SCANF cannot be used in interactive mode");
    return -1;
  }
  if (which == 1) {
    stream = file_argument(base, name, false);
    if (!stream) return -1;
  } else if (which == 2) {
    int type = stack_at(base).type;
    ValueRecord* v = operand_value(base, type);
    if (!v) return -1;
    if (!record_text(*v, input) || (type == kCharArray && !std::memchr(v->value.p, '\0', static_cast<std::size_t>(v->count)))) {
      print_message("Parameter 1 in SSCANF must be a string");
      return -1;
    }
    stream = nullptr;
  }
  int format_index = which == 0 ? base : base + 1;
  std::string format;
  if (!format_text(format_index, name, format)) return -1;
  for (int k = format_index + 1; k <= top; ++k) {
    if (stack_at(k).type != kRef) {
      print_message_text("Variables must be used in", name);
      return -1;
    }
  }
  std::vector<Conversion> conversions;
  if (!scan_letters(format, name, conversions)) return -1;
  int variables = top - format_index;
  int count = static_cast<int>(conversions.size());
  if (stream) {
    if (count > variables) {
      print_message_text("More format specifications than variables in", name);
      return -1;
    }
    if (count < variables) {
      print_message_text("More variables than format specifications in", name);
      return -1;
    }
    long position = std::ftell(stream);
    int read = 0;
    for (int k = 0; k < count; ++k) {
      bool created = false;
      const int target = format_index + 1 + k;
      int slot = scan_target(target, &created);
      if (slot < 0) return 0;
      if (vk::qqupper(conversions[k].letter) == 'S' && variable(slot).type != kCharArray) {
        drop_unread(target, slot, created);
        print_message_text("A character array must be used in", name);
        if (position >= 0) std::fseek(stream, position, SEEK_SET);
        return 0;
      }
      int got = scan_one(conversions[k], slot, stream, nullptr);
      if (got != 1) drop_unread(target, slot, created);
      if (got < 0) return -1;
      if (got == 0) {
        print_message_text("Read error in", name);
        if (position >= 0) std::fseek(stream, position, SEEK_SET);
        return 0;
      }
      ++read;
    }
    return read;
  }
  // SSCANF: conversion k reads the text from the k-th word on.
  std::vector<std::size_t> words;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] != ' ' && (i == 0 || input[i - 1] == ' ')) words.push_back(i);
  }
  int read = 0;
  for (int k = 0; k < count; ++k) {
    if (k >= variables) {
      print_message("More format specifications than variables in SSCANF");
      return 0;
    }
    if (k >= static_cast<int>(words.size())) {
      print_message("End of string is reached in SSCANF");
      return -1;
    }
    bool created = false;
    const int target = format_index + 1 + k;
    int slot = scan_target(target, &created);
    if (slot < 0) return 0;
    if (vk::qqupper(conversions[k].letter) == 'S' && variable(slot).type != kCharArray) {
      drop_unread(target, slot, created);
      print_message("A character array must be used in SSCANF");
      return 0;
    }
    if (scan_one(conversions[k], slot, nullptr, input.c_str() + words[static_cast<std::size_t>(k)]) != 1) {
      drop_unread(target, slot, created);
      print_message("Read error in SSCANF");
      return 0;
    }
    ++read;
  }
  if (count < variables) {
    print_message("More variables than format specifications in SSCANF");
    return 0;
  }
  return read;
}

}  // namespace

int printf_builtin(int which, int base) {
  int result = formatted_output(which, base);
  place_int(base, result);
  return 0;
}

int scanf_builtin(int which, int base) {
  int result = formatted_input(which, base);
  place_int(base, result);
  return 0;
}

}  // namespace vsl

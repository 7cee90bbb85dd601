// datafile.cpp: the ".vdf" data file that scripts (DATFIL ...) and the -F=
// option open. One file is open at a time; a block is scanned when it is
// selected and read again when its numbers are asked for.
//
//   file   -> "%VSL-ASC" line, [ "%HEADER" { name "=" value } ] { block } [ "%END" ]
//   block  -> "%DATA" line, column count line, { number lines }
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/strutil.h"
#include "builtins_family.h"
#include "eval.h"
#include "files.h"
#include "lexer.h"
#include "program.h"
#include "state.h"

namespace vsl {
namespace {

constexpr std::size_t kMaxDataName = 255;

DataFile& data_file() { return vm().data; }

// One line without its line end and a carriage return before it; false at
// the end of the file. A last line without a line end is a line too. As in
// scripts, a line longer than kMaxLineLength is read to its end, kept to
// that length and flagged too_long.
bool next_line(std::FILE* f, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  int c;
  bool any = false;
  while ((c = getc_unlocked(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < kMaxLineLength) line += static_cast<char>(c);
    else too_long = true;
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool next_line(std::FILE* f, std::string& line) {
  bool too_long;
  return next_line(f, line, too_long);
}

// Whether the file begins with word (upper-cased before the comparison);
// reads no further than the word, so a file without line ends is refused
// at once.
bool begins_with(std::FILE* f, const char* word) {
  for (const char* w = word; *w; ++w) {
    const int c = getc_unlocked(f);
    if (c == EOF || vk::qqupper(static_cast<char>(c)) != *w) return false;
  }
  return true;
}

bool starts_upper(const std::string& line, const char* word) {
  std::size_t n = std::strlen(word);
  if (line.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (vk::qqupper(line[i]) != word[i]) return false;
  }
  return true;
}

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e'; }

// The number a run of number characters stands for (as the C library's
// atof reads its longest valid beginning), rounded to single precision.
float number_value(const char* first, const char* last) {
  if (first < last && *first == '+') ++first;
  double x = 0.0;
  std::from_chars(first, last, x);
  return static_cast<float>(x);
}

// Walks the numbers of one block line; `take` gets each number's text.
// False on a character that is neither a number nor a separator.
template <class Take>
bool scan_numbers(const std::string& line, Take take) {
  const char* p = line.data();
  const char* end = p + line.size();
  const char* start = nullptr;
  for (; p < end; ++p) {
    char c = *p;
    if (is_number_char(c)) {
      if (!start) start = p;
      continue;
    }
    if (c == '/' && p + 1 < end && p[1] == '/') break;
    if (c != ',' && c != ' ') return false;
    if (start) take(start, p);
    start = nullptr;
  }
  if (start) take(start, p);
  return true;
}

// Positions the stream at the first line of the selected block (the line
// after its "%DATA"); the record number of that "%DATA" line in `record`.
int seek_block(std::int32_t& record) {
  std::rewind(data_file().stream);
  std::string line;
  record = 0;
  std::int32_t seen = 0;
  while (next_line(data_file().stream, line)) {
    ++record;
    if (record == 1) continue;
    if (starts_upper(line, "%DATA") && ++seen == data_file().block) return 0;
  }
  if (seen == 0) print_error(" >>>> Missing '%s' in data file %s\n", "%DATA", data_file().name.c_str());
  else print_error(" >>>> Cannot find block %d in data file %s\n", data_file().block, data_file().name.c_str());
  return 1;
}

bool is_comment(const std::string& line) { return line.size() >= 2 && line[0] == '/' && line[1] == '/'; }
bool is_blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

int scan_data_block() {
  data_file().values = 0;
  std::int32_t record;
  if (seek_block(record) != 0) return 1;
  std::string line;
  std::int32_t columns = 0;
  bool have_columns = false;
  std::int64_t values = 0;
  bool too_long = false;
  while (next_line(data_file().stream, line, too_long)) {
    ++record;
    if (too_long) {
      print_error(" >>>> Syntax error in data file %s in record %d\n", data_file().name.c_str(), record);
      return 1;
    }
    if (is_comment(line)) continue;
    if (!line.empty() && line[0] == '%') {
      if (starts_upper(line, "%END") || starts_upper(line, "%DATA")) break;
      print_error(" >>>> Syntax error in data file %s in record %d\n", data_file().name.c_str(), record);
      return 1;
    }
    if (!have_columns) {
      if (is_blank(line)) continue;
      columns = std::atoi(line.substr(0, line.find("//")).c_str());
      have_columns = true;
      continue;
    }
    if (!scan_numbers(line, [&](const char*, const char*) { ++values; })) {
      print_error(" >>>> Syntax error in data file %s in record %d\n", data_file().name.c_str(), record);
      return 1;
    }
  }
  if (columns <= 0 || values % columns != 0 || values / columns > 0x7fffffff) {
    print_error(" >>>> Count error\n");
    return 1;
  }
  data_file().columns = columns;
  data_file().values = values;
  data_file().rows = static_cast<std::int32_t>(values / columns);
  return 0;
}

void add_extension(std::string& name) {
  std::size_t cut = name.rfind(']');
  if (cut == std::string::npos) cut = name.rfind('/');
  std::size_t from = cut == std::string::npos ? 0 : cut + 1;
  if (name.find('.', from) == std::string::npos) name += ".vdf";
}

bool missing_file() {
  if (data_file().open) return false;
  print_error(" >>>> Missing routine DATFIL\n");
  return true;
}

// Header lines from record 2 on, until "%DATA": each line that is no
// "%" line goes to `take` with its record number and whether it was cut
// to the longest line. False without a header.
template <class Take>
bool walk_header(Take take) {
  std::rewind(data_file().stream);
  std::string line;
  std::int32_t record = 0;
  bool in_header = false, seen = false, too_long = false;
  while (next_line(data_file().stream, line, too_long)) {
    ++record;
    if (record == 1) continue;
    if (starts_upper(line, "%DATA")) break;
    if (starts_upper(line, "%HEADER")) {
      in_header = seen = true;
      continue;
    }
    if (in_header && (line.empty() || line[0] != '%')) {
      if (!take(line, record, too_long)) break;
    }
  }
  return seen;
}

// A header line without blanks, tabs and comments outside quotes; false
// for an unclosed quote.
bool compact(const std::string& line, std::string& out) {
  out.clear();
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      break;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      out += c;
    }
  }
  return quote == 0;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum class Found { kNo, kInt, kDouble, kText, kError };

// The value after "name=" in a compacted header line, when the name is the
// requested one.
Found header_value(const std::string& s, const std::string& wanted, std::int32_t record, ValueRecord& value,
                   std::string& text) {
  std::size_t i = 0;
  std::string name;
  if (s.empty()) return Found::kNo;
  if (!is_letter(s[0])) {
    print_error(" >>>> Syntax error in record %d (%s)\n", record, data_file().name.c_str());
    return Found::kNo;
  }
  while (i < s.size() && (is_letter(s[i]) || is_digit(s[i]) || s[i] == '_')) {
    char c = vk::qqupper(s[i++]);
    if (name.size() < kNameSize - 1) name += c;
  }
  if (i >= s.size() || s[i] != '=') {
    print_error(" >>>> Expected '=' in record %d (%s)\n", record, data_file().name.c_str());
    return Found::kNo;
  }
  if (name != wanted) return Found::kNo;
  ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i < s.size() && (s[i] == '\'' || s[i] == '"')) {
    std::size_t close = s.find(s[i], i + 1);
    text = s.substr(i + 1, close - i - 1);
    return Found::kText;
  }
  std::size_t start = i;
  bool real = false;
  while (i < s.size() && (is_digit(s[i]) || s[i] == '.' || s[i] == 'e' || s[i] == 'E' ||
                          ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E')))) {
    if (!is_digit(s[i])) real = true;
    ++i;
  }
  if (i == start || (!is_digit(s[start]) && s[start] != '.')) {
    print_error(" >>>> Syntax error in record %d (%s)\n", record, data_file().name.c_str());
    return Found::kError;
  }
  std::string number = s.substr(start, i - start);
  if (real) {
    value.value.d = (negative ? -1.0 : 1.0) * std::strtod(number.c_str(), nullptr);
    return Found::kDouble;
  }
  std::int32_t v = 0;
  if (!decimal_int_value(number, v)) {  // beyond 32 bits
    print_error(" >>>> Syntax error in record %d (%s)\n", record, data_file().name.c_str());
    return Found::kError;
  }
  value.value.i = negative ? -v : v;
  return Found::kInt;
}

int datvar(int base) {
  std::string wanted;
  argument_text(base, wanted);
  vk::qqupstr(wanted);
  auto keep_upper = [&] { place_text(base, wanted.data(), wanted.size()); };
  if (missing_file()) {
    keep_upper();
    return 1;
  }
  Found found = Found::kNo;
  ValueRecord value{};
  std::string text;
  bool header = walk_header([&](const std::string& line, std::int32_t record, bool too_long) {
    if (is_comment(line)) return true;
    std::string s;
    if (too_long || !compact(line, s)) {
      print_error(" >>>> Syntax error in record %d (%s)\n", record, data_file().name.c_str());
      return true;
    }
    found = header_value(s, wanted, record, value, text);
    return found == Found::kNo;
  });
  switch (found) {
    case Found::kInt: place_int(base, value.value.i); return 0;
    case Found::kDouble: place_double(base, value.value.d); return 0;
    case Found::kText: place_text(base, text.data(), text.size()); return 0;
    case Found::kError: keep_upper(); return 1;
    default: break;
  }
  if (header) print_error(" >>>> %s is not defined in %s\n", wanted.c_str(), data_file().name.c_str());
  else print_error(" >>>> No header found in %s\n", data_file().name.c_str());
  keep_upper();
  return 1;
}

// The selected block as single-precision numbers: all of them (column 0)
// or one column. Null after a message.
float* read_block(std::int32_t column) {
  if (missing_file()) return nullptr;
  std::int64_t n = column == 0 ? static_cast<std::int64_t>(data_file().rows) * data_file().columns : data_file().rows;
  auto* out = static_cast<float*>(checked_calloc(static_cast<std::size_t>(n), sizeof(float)));
  if (!out) return nullptr;
  std::int32_t record;
  if (seek_block(record) != 0) return out;
  std::string line;
  bool have_columns = false;
  std::int64_t index = 0;
  const std::int64_t limit = static_cast<std::int64_t>(data_file().rows) * data_file().columns;
  while (next_line(data_file().stream, line)) {
    if (is_comment(line)) continue;
    if (!line.empty() && line[0] == '%') break;
    if (!have_columns) {
      have_columns = !is_blank(line);
      continue;
    }
    scan_numbers(line, [&](const char* first, const char* last) {
      if (index >= limit) return;
      if (column == 0) {
        out[index] = number_value(first, last);
      } else if (index % data_file().columns == column - 1) {
        out[index / data_file().columns] = number_value(first, last);
      }
      ++index;
    });
  }
  return out;
}

int datcnt(int base) {
  std::string key;
  argument_text(base, key);
  if (missing_file()) return 0;
  std::string k = key.substr(0, 3);
  vk::qqupstr(k);
  if (k == "ROW") return data_file().rows;
  if (k == "COL") return data_file().columns;
  if (k == "FUL") return static_cast<int>(data_file().values > 0x7fffffff ? 0x7fffffff : data_file().values);
  if (k == "BLO") {
    std::rewind(data_file().stream);
    std::string line;
    int blocks = 0;
    while (next_line(data_file().stream, line)) blocks += starts_upper(line, "%DATA");
    return blocks;
  }
  print_error(" >>>> Undefined parameter %s in datcnt\n", key.c_str());
  return 0;
}

int dathdr() {
  if (missing_file()) return -1;
  bool header = walk_header([](const std::string& line, std::int32_t, bool) {
    std::printf("%s\n", line.c_str());
    return true;
  });
  if (header) return 0;
  print_error(" >>>> No header found in %s\n", data_file().name.c_str());
  return -1;
}

int datblk(std::int32_t n) {
  if (n == data_file().block) return 0;
  if (n < 1) {
    print_error(" >>>> Not allowed parameter %d in DATBLK\n", n);
    return -1;
  }
  std::int32_t previous = data_file().block;
  data_file().block = n;
  if (data_file().open && scan_data_block() != 0) {
    data_file().block = previous;
    scan_data_block();
    return -1;
  }
  return 0;
}

}  // namespace

int DATFIL(const char* given, int mode) {
  DATCLS();
  std::string name = std::string(given).substr(0, kMaxDataName);
  add_extension(name);
  std::FILE* f = open_regular(name);
  if (!f) {
    if (const char* folder = std::getenv("VSL_DATA")) {
      name = (std::string(folder) + "/" + given).substr(0, kMaxDataName);
      add_extension(name);
      f = open_regular(name);
    }
  }
  if (!f) {
    print_error(" >>>> Open error in file %s\n", name.c_str());
    return -1;
  }
  data_file().stream = f;
  data_file().name = name;
  if (!begins_with(f, "%VSL-ASC")) {
    print_error(" >>>> Not allowed file format in %s\n", name.c_str());
    std::fclose(f);
    data_file().stream = nullptr;
    return -1;
  }
  if (scan_data_block() != 0) {
    std::fclose(f);
    data_file().stream = nullptr;
    return -1;
  }
  data_file().from_command_line = mode == 0;
  data_file().open = true;
  return 0;
}

int DATCLS() {
  if (!data_file().open) return -1;
  std::fclose(data_file().stream);
  data_file().stream = nullptr;
  data_file().open = false;
  return 0;
}

int datafile_builtin(int op, int base) {
  switch (op) {
    case kDatfil: {
      std::string name;
      argument_text(base, name);
      place_int(base, DATFIL(name.c_str(), 1));
      return 0;
    }
    case kDatcls: place_int(base, DATCLS()); return 0;
    case kDathdr: place_int(base, dathdr()); return 0;
    case kDatcnt: place_int(base, datcnt(base)); return 0;
    case kDatblk: place_int(base, datblk(argument_int(base))); return 0;
    case kDatvar: return datvar(base);
    case kDatmat: {
      float* block = read_block(0);
      if (!block) return 1;
      ValueRecord r{};
      r.type = kFloatArray;
      r.count = data_file().rows * data_file().columns;
      r.ndim = 2;
      r.dims = static_cast<std::int32_t*>(checked_malloc(2 * sizeof(std::int32_t)));
      if (!r.dims) {
        std::free(block);
        return 1;
      }
      r.dims[0] = data_file().rows;
      r.dims[1] = data_file().columns;
      r.value.p = block;
      place_result(base, r);
      return 0;
    }
    default: {  // kDatray
      float* block = read_block(argument_int(base));
      if (!block) return 1;
      ValueRecord r{};
      r.type = kFloatArray;
      r.count = data_file().rows;
      r.ndim = 1;
      r.value.p = block;
      place_result(base, r);
      return 0;
    }
  }
}

}  // namespace vsl

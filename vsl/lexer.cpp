// lexer.cpp: one pass over the text, one character of look-ahead. Names are
// upper-cased and cut to 15 characters; numbers, strings and operators give
// their token codes; a character the language does not use is an error.
#include "lexer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/strutil.h"
#include "eval.h"
#include "program.h"
#include "state.h"

namespace vsl {
namespace {

ScanState& S() { return vm().scan; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
bool is_hex_letter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }


// Reads letters, digits and "_" into the token's name, upper-cased; the
// first `keep` characters are kept. `prefix` is already in the name.
void read_name(int prefix) {
  const char* t = S().text;
  int n = prefix;
  while (is_name_char(t[S().position])) {
    if (n < kNameSize - 1) S().token.name[n++] = vk::qqupper(t[S().position]);
    ++S().position;
  }
  S().token.name[n] = '\0';
}

// The value of a hexadecimal text with an optional "0x", as the 32 bits it
// writes (0xFFFFFFFF is -1); false for more than 32 bits.
bool hex_value(const std::string& s, std::int32_t& value) {
  std::size_t i = 0;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) i = 2;
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (is_digit(c)) d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    v = v * 16u + static_cast<std::uint64_t>(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return true;
}

int read_number() {
  const char* t = S().text;
  std::string s;
  int points = 0;
  bool hex = false, exponent = false;
  for (;;) {
    char c = t[S().position];
    if (is_digit(c) || is_hex_letter(c) || c == '.' || c == 'x' || c == 'X') {
      s += c;
      ++S().position;
      if (c == '.') ++points;
      else if (c == 'x' || c == 'X') hex = true;
      else if ((c == 'e' || c == 'E') && !hex) {
        exponent = true;
        char n = t[S().position];
        if (n == '+' || n == '-') {
          s += n;
          ++S().position;
        }
      }
    } else {
      break;
    }
  }
  S().token.name[0] = '\0';
  S().token.count = 1;
  if (points == 0 && !exponent) {
    S().token.type = kInt;
    const bool fits = hex ? hex_value(s, S().token.value.i) : decimal_int_value(s, S().token.value.i);
    if (fits) return kTokInt;
    print_message("Syntax error");  // an integer beyond 32 bits
    return kTokError;
  }
  if ((points == 1 || exponent) && !hex) {
    S().token.type = kDouble;
    S().token.value.d = std::strtod(s.c_str(), nullptr);
    return kTokDouble;
  }
  print_message("Syntax error");
  return kTokError;
}

int read_string(char quote) {
  const char* t = S().text;
  int n = 0;
  while (t[S().position] != '\0' && t[S().position] != quote) {
    if (n < kMaxStringLiteral) S().string_literal_buffer[n++] = t[S().position];
    ++S().position;
  }
  if (t[S().position] == quote) ++S().position;  // a missing quote ends at the text's end
  S().string_literal_buffer[n] = '\0';
  S().token.name[0] = '\0';
  S().token.type = kString;
  S().token.count = n;
  S().token.ndim = 1;
  S().token.value.p = S().string_literal_buffer;
  return kTokString;
}

bool follows(char c) {
  if (S().text[S().position] == c) {
    ++S().position;
    return true;
  }
  return false;
}

int scan() {
  const char* t = S().text;
  while (t[S().position] == ' ') ++S().position;
  S().start = S().position;
  char c = t[S().position];
  if (c == '\0') return kTokEnd;
  if (is_letter(c)) {
    read_name(0);
    return kTokName;
  }
  if (is_digit(c) || c == '.') return read_number();
  if (c == '\'' || c == '"') {
    ++S().position;
    return read_string(c);
  }
  ++S().position;
  int prev = S().previous;
  switch (c) {
    case '!': return follows('=') ? kTokNe : '!';
    case '&': return follows('&') ? kTokAnd : '&';
    case '*': return follows('*') ? kTokPower : '*';
    case '<': return follows('=') ? kTokLe : kTokLt;
    case '=': return follows('=') ? kTokEq : '=';
    case '>': return follows('=') ? kTokGe : kTokGt;
    case '|': return follows('|') ? kTokOr : '|';
    case '+':
      return (prev == kTokInt || prev == kTokDouble || prev == kTokName || prev == kTokString || prev == ')' ||
              prev == ']')
                 ? '+'
                 : kTokUnaryPlus;
    case '-':
      return (prev == kTokInt || prev == kTokDouble || prev == kTokName || prev == ')' || prev == ']')
                 ? '-'
                 : kTokUnaryMinus;
    case '%':
      if (prev != kTokInt && prev != kTokName && is_letter(t[S().position])) {
        S().token.name[0] = '%';
        read_name(1);
        return kTokName;
      }
      return '%';
    case '#': case '$': case '(': case ')': case ',': case '/':
    case ':': case '[': case ']': case '{': case '}':
      return c;
    default:
      print_message("Syntax error");
      return kTokError;
  }
}

// The token list of the stored statement the scanner reads, or null when
// it reads live text (or that statement has left the store meanwhile).
std::vector<CachedToken>* cached_tokens() {
  ScanState& s = S();
  if (s.cached < 0) return nullptr;
  Interpreter& in = vm();
  if (s.cached >= in.stored_count() || in.stored[static_cast<std::size_t>(s.cached)].serial != s.cached_serial) {
    s.cached = -1;
    return nullptr;
  }
  return &in.stored[static_cast<std::size_t>(s.cached)].tokens;
}

// Keeps what a scan from `from` after `previous` gave.
CachedToken cut_token(int from, int previous, int code) {
  const ScanState& s = S();
  CachedToken t{};
  t.from = static_cast<std::int16_t>(from);
  t.previous_code = static_cast<std::int16_t>(previous);
  t.start = static_cast<std::int16_t>(s.start);
  t.end = static_cast<std::int16_t>(s.position);
  t.code = static_cast<std::int16_t>(code);
  if (code == kTokName) std::memcpy(t.name, s.token.name, sizeof t.name);
  else if (code == kTokInt || code == kTokDouble) t.value = s.token.value;
  else if (code == kTokString) t.length = static_cast<std::int16_t>(s.token.count);
  return t;
}

// Sets the scanner and the current token as the scan that cut t did.
int replay_token(const CachedToken& t) {
  ScanState& s = S();
  s.start = t.start;
  s.position = t.end;
  ValueRecord& token = s.token;
  switch (t.code) {
    case kTokName:
      std::memcpy(token.name, t.name, sizeof token.name);
      break;
    case kTokInt:
    case kTokDouble:
      token.name[0] = '\0';
      token.count = 1;
      token.type = static_cast<std::int8_t>(t.code == kTokInt ? kInt : kDouble);
      token.value = t.value;
      break;
    case kTokString:
      std::memcpy(s.string_literal_buffer, s.text + t.start + 1, static_cast<std::size_t>(t.length));
      s.string_literal_buffer[t.length] = '\0';
      token.name[0] = '\0';
      token.type = kString;
      token.count = t.length;
      token.ndim = 1;
      token.value.p = s.string_literal_buffer;
      break;
    default:
      break;
  }
  return t.code;
}

}  // namespace

bool decimal_int_value(const std::string& text, std::int32_t& value) {
  std::int64_t v = 0;
  for (char c : text) {
    if (!is_digit(c)) break;
    v = v * 10 + (c - '0');
    if (v > 0x7fffffff) return false;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

void set_scanner(const char* text) {
  S().text = text ? text : "";
  S().position = 0;
  S().previous = -1;
  S().start = 0;
  S().cached = -1;
  // The statement being replayed has its tokens cut once; a handler that
  // re-aims the scanner at it uses them too.
  Interpreter& in = vm();
  if (text == in.current_statement.c_str() && in.current_stored >= 0 && in.current_stored < in.stored_count()) {
    S().cached = in.current_stored;
    S().cached_serial = in.stored[static_cast<std::size_t>(in.current_stored)].serial;
    S().cursor = 0;
  }
}

char peek_char() {
  int p = S().position;
  while (S().text[p] == ' ') ++p;
  return S().text[p];
}

int next_token() {
  ScanState& s = S();
  std::vector<CachedToken>* tokens = cached_tokens();
  if (!tokens) {
    int code = scan();
    if (code != kTokEnd) s.previous = code;
    return code;
  }
  // The next token is most often the one after the last; a scanner re-aimed
  // at another place finds its token by a walk over the few there are.
  std::size_t n = tokens->size();
  const CachedToken* hit = nullptr;
  if (s.cursor < n && (*tokens)[s.cursor].from == s.position && (*tokens)[s.cursor].previous_code == s.previous) {
    hit = &(*tokens)[s.cursor];
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      const CachedToken& t = (*tokens)[k];
      if (t.from == s.position && t.previous_code == s.previous) {
        hit = &t;
        s.cursor = k;
        break;
      }
    }
  }
  int code;
  if (hit) {
    code = replay_token(*hit);
    ++s.cursor;
  } else {
    int from = s.position, previous = s.previous;
    code = scan();
    // An erroneous token is scanned each time, so its message comes each time.
    if (code != kTokError && n < static_cast<std::size_t>(kMaxCachedTokens)) {
      tokens->push_back(cut_token(from, previous, code));
      s.cursor = n + 1;
    }
  }
  if (code != kTokEnd) s.previous = code;
  return code;
}

int expect_token(int code) {
  int& token_code = parser_token();
  if (token_code != code) {
    print_message_char("Syntax error - Expected", static_cast<char>(code));
  } else if (token_code != kTokEnd) {
    token_code = next_token();
  }
  return 0;
}

const char* scan_text() { return S().text; }
int scan_position() { return S().position; }
void set_scan_position(int position) { S().position = position; }
int previous_token() { return S().previous; }
int token_start() { return S().start; }

void set_scan_state(int position, int start, int previous) {
  S().position = position;
  S().start = start;
  S().previous = previous;
}

int scanned_statement() { return cached_tokens() ? S().cached : -1; }
ValueRecord& current_token() { return S().token; }

}  // namespace vsl

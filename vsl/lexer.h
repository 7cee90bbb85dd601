// lexer.h: cuts a statement text into tokens on demand. One scanner (text,
// position, previous token) and one current-token record.
#pragma once

#include <cstdint>
#include <string>

#include "value.h"

namespace vsl {

constexpr int kTokEnd = -1;
constexpr int kTokName = 256;
constexpr int kTokInt = 259;
constexpr int kTokDouble = 260;
constexpr int kTokString = 262;
constexpr int kTokUnaryMinus = 263;
constexpr int kTokUnaryPlus = 264;
constexpr int kTokPower = 265;
constexpr int kTokEq = 301;
constexpr int kTokNe = 302;
constexpr int kTokGe = 303;
constexpr int kTokLe = 304;
constexpr int kTokGt = 305;
constexpr int kTokLt = 306;
constexpr int kTokAnd = 307;
constexpr int kTokOr = 308;
constexpr int kTokXor = 309;
constexpr int kTokError = 999;

constexpr int kMaxStringLiteral = 132;

void set_scanner(const char* text);
char peek_char();
int next_token();
int expect_token(int code);

// Scanner access for the statement handlers that re-aim it.
const char* scan_text();
int scan_position();
void set_scan_position(int position);
int previous_token();
int token_start();  // position where the last token began
// Puts the scanner where a parse of the current text left it.
void set_scan_state(int position, int start, int previous);

// The stored statement the scanner reads (its index in the store), or -1
// when it reads live text.
int scanned_statement();

ValueRecord& current_token();

// The value of the leading decimal digits of text as an INT; false when it
// is larger than the largest INT, 2147483647.
bool decimal_int_value(const std::string& text, std::int32_t& value);

}  // namespace vsl

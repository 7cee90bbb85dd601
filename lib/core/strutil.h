// strutil.h: bounded text routines and number formatters. None allocates,
// none fails, none writes beyond the bound it is given.
#pragma once

#include <cstdint>
#include <string>

namespace vk {

int qqstrcpy(char* dest, const char* src, int n);   // copy at most n, terminated
int qqstrcat(char* dest, const char* src, int n);   // append until length n
int qqtrmlen(const char* text);                     // length without trailing blanks
int qqintstr(std::int32_t value, char* buf, int size, int width, int fill);
int qqfltstr(float value, int decimals, char* buf, int size, int width);
int qqaddint(char* dest, std::int32_t value, int n);
void qqaddflt(char* dest, float value, int decimals, int n);
std::int32_t qqwrdint(const char* text, int k);
void qqrotxy(float* x, float* y, int count, float sine, float cosine);

// The capital of an ASCII letter, any other character as it is: the one
// upper-casing rule of keywords, names and options (no locale involved).
constexpr char qqupper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Upper-cases a zero-terminated text in place.
void qqupstr(char* text);
inline void qqupstr(std::string& text) {
  for (char& c : text) c = qqupper(c);
}

// Upper-cases at most n characters of key into out[0..3] and pads with
// blanks: the four-character form every keyword is compared in.
void qqkey4(const char* key, char out[4]);

}  // namespace vk

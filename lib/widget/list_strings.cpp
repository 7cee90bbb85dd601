// list_strings.cpp: list strings, items joined by the separator character
// (itmcnt, itmcat, itmncat, itmstr), and their splitting for the list,
// drop-down list and box widgets.
#include "widget/list_strings.h"

#include <cstdlib>
#include <cstring>

#include "core/strutil.h"
#include "velorc.h"
#include "widget/text_coding.h"

namespace vk {

std::vector<WideString> split_items(const WidgetState* st, const WideString& list) {
  std::vector<WideString> items(1);
  for (char16_t c : list) {
    if (c == st->separator) items.emplace_back();
    else items.back().push_back(c);
  }
  return items;
}

std::vector<WideString> list_items(WidgetState* st, const char* list) {
  auto wide = qqwgwide(st->coding, list, st);
  if (!wide) return {};  // an unreadable list counts as empty
  return split_items(st, *wide);
}

namespace {

// Appends cstr to clis as a new item, keeping the result below `limit`
// characters with its terminator (no limit when negative).
void append_item(WidgetState* st, char* clis, const char* cstr, long limit) {
  const long a = qqtrmlen(clis);
  const long b = qqtrmlen(cstr);
  long at = a;
  if (limit < 0) {
    if (a != 0) clis[at++] = static_cast<char>(st->separator);
    std::memcpy(clis + at, cstr, static_cast<std::size_t>(b));
    clis[at + b] = '\0';
    return;
  }
  if (a > 0 && a < limit - 1) clis[at++] = static_cast<char>(st->separator);
  for (long k = 0; k < b && at < limit - 1; ++k) clis[at++] = cstr[k];
  clis[at < limit ? at : limit - 1] = '\0';
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

int itmcnt(const char* clis) {
  WidgetState* st = qqwgget("itmcnt");
  if (!st) return -1;
  auto wide = qqwgwide(st->coding, clis, st);
  if (!wide) return -1;
  int n = 1;
  for (char16_t c : *wide) n += c == st->separator;
  return n;
}

void itmcat(char* clis, const char* cstr) {
  WidgetState* st = qqwgget("itmcat");
  if (!st || !clis || !cstr) return;
  append_item(st, clis, cstr, -1);
}

void itmncat(char* clis, int nmax, const char* cstr) {
  WidgetState* st = qqwgget("itmncat");
  if (!st || !clis || !cstr || nmax < 1) return;
  const long a = qqtrmlen(clis), b = qqtrmlen(cstr);
  if (a + b + 2 > nmax) qqwgerr("Not enough space in first parameter", "itmncat");
  append_item(st, clis, cstr, nmax);
}

char* itmstr(const char* clis, int nlis) {
  WidgetState* st = qqwgget("itmstr");
  if (!st) return nullptr;
  auto wide = qqwgwide(st->coding, clis, st);
  if (!wide) return nullptr;
  const std::vector<WideString> items = split_items(st, *wide);
  if (nlis < 1 || nlis > static_cast<int>(items.size())) {
    qqwgerr("Not allowed index", "itmstr");
    return nullptr;
  }
  auto bytes = qqwgnarr(st->coding, items[static_cast<std::size_t>(nlis - 1)], st);
  if (!bytes) return nullptr;
  char* out = static_cast<char*>(std::malloc(bytes->size() + 1));
  if (!out) {
    qqwgerr("Not enough memory", "itmstr");
    return nullptr;
  }
  std::memcpy(out, bytes->c_str(), bytes->size() + 1);
  return out;
}

}  // extern "C"

// builtins.cpp: the built-in function table. Each row names a function, its
// argument signature and argument mode, and the code that runs it. The
// families of built-ins (conversions, arrays, strings, files, data files,
// mathematics, time and inquiries) add their rows here.
#include "builtins.h"

#include <cstring>

#include "eval.h"
#include "routines.h"

namespace vsl {
namespace {

using BuiltinCode = void (*)(int base);

struct BuiltinRow {
  const char* name;
  const char* signature;
  int mode;
  BuiltinCode code;
};

void builtin_argcnt(int base) {
  release_stack_from(base);
  push_int(ARGCNT());
}

void builtin_keycnt(int base) {
  release_stack_from(base);
  push_int(KEYCNT());
}

constexpr BuiltinRow kBuiltins[] = {
    {"ARGCNT", "", 0, builtin_argcnt},
    {"KEYCNT", "", 0, builtin_keycnt},
};
constexpr int kBuiltinCount = static_cast<int>(sizeof kBuiltins / sizeof kBuiltins[0]);

}  // namespace

int find_builtin(const char* name) {
  for (int row = 0; row < kBuiltinCount; ++row) {
    if (std::strcmp(kBuiltins[row].name, name) == 0) return row;
  }
  return -1;
}

int builtin_argument_mode(int row) { return kBuiltins[row].mode; }
const char* builtin_name(int row) { return kBuiltins[row].name; }
const char* builtin_signature(int row) { return kBuiltins[row].signature; }
void exec_builtin(int row, int base) { kBuiltins[row].code(base); }

}  // namespace vsl

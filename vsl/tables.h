// tables.h: the records of the routine and function tables, the argument
// lists of a library call and the call frame the generated shims read.
// The tables themselves are generated into tables_gen.h/.cpp.
#pragma once

#include <cstdint>

namespace vsl {

constexpr int kMaxCallArguments = 20;
constexpr int kMaxSignatureLength = 43;
constexpr int kTextBufferSize = 260;

// Any library routine; the shims turn it back into its own type.
using AnyFn = void (*)();

// The binding of a table entry whose routine this version of the library
// does not have: calling it reports that, not an unknown name.
constexpr AnyFn kNotBuilt = nullptr;

// What a table entry runs.
constexpr int kCaseOrdinary = 0;
constexpr int kCaseSpecial = 1;
constexpr int kCaseMissing = 2;

// The result kind of a function entry.
constexpr int kResultNone = 0;
constexpr int kResultInt = 1;
constexpr int kResultDouble = 2;
constexpr int kResultString = 3;
constexpr int kResultShort = 4;

struct TableEntry {
  const char* name;
  const char* signature;
  const char* outputs;  // one letter per "U": f float cell, i int cell, c text, r the result
  std::int8_t call_case;
  std::int8_t result;
  std::int16_t shape;  // call shim, -1 when the entry's own case calls the routine
  std::int16_t first_rule, rule_count;
};

// An array argument that needs at least the product of some integer
// arguments (0-based positions, -1 unused) and a constant (0: none) of
// elements.
struct SizeRule {
  std::int8_t array_position;
  std::int8_t factors[3];
  std::int32_t constant;
};

// The arguments of one library call, sorted into three lists.
struct ArgumentLists {
  std::int32_t int_args[24];
  float float_args[20];
  void* pointer_args[24];
  std::int32_t arg_variables[kMaxCallArguments];
  std::int32_t int_count, float_count, pointer_count;
  char caller_signature[kMaxSignatureLength + 1];
};

// One call in progress: a copy of the argument lists (so that callbacks
// that call the library again leave it alone), per-position pointers for
// output and in-place arguments, their cells and the routine's result.
struct CallFrame {
  ArgumentLists args;
  void* slot[kMaxCallArguments];
  union {
    std::int32_t i;
    float f;
  } cells[kMaxCallArguments];
  char texts[kMaxCallArguments][kTextBufferSize];
  union {
    std::int32_t i;
    float f;
    short h;
    const char* text;
  } result;
};

using ShapeShim = void (*)(AnyFn fn, CallFrame& frame);

}  // namespace vsl

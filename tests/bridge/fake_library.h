// fake_library.h: a recording stand-in for the plotting library. Every
// table entry has a fake (generated into fake_table_support.cpp) that logs
// its call; integer outputs receive 10 + position, float outputs 0.5 +
// position, functions return 7 (or 7.5) and texts "TEXT".
#pragma once

#include <string>
#include <vector>

#include "tables_gen.h"

namespace vsl_test {

struct FakeCall {
  std::string name;
  std::vector<std::string> args;  // "i:5", "f:2.5", "s:TEXT", "p:<first element>", "o", "cb"
  const void* pointers[24] = {};
  int position = 0;

  void arg_int(int v) { args.push_back("i:" + std::to_string(v)); ++position; }
  void arg_float(float v);
  void arg_text(const char* v) { args.push_back(std::string("s:") + (v ? v : "(null)")); ++position; }
  void arg_pointer(const void* v) { pointers[position++] = v; args.push_back("p"); }
  void arg_output(int* v) { *v = 10 + position++; args.push_back("o"); }
  void arg_output(float* v) { *v = 0.5f + static_cast<float>(position++); args.push_back("o"); }
  void arg_callback(const void* v) { pointers[position++] = v; args.push_back("cb"); }
  std::string text() const;  // "name(arg,arg,...)"
};

FakeCall& begin_call(const char* name);
double fake_number_result();
template <class T>
T fake_text_result() {
  static char text[] = "TEXT";
  return text;
}

extern const vsl::AnyFn kFakeRoutines[vsl::kRoutineCount];
extern const vsl::AnyFn kFakeFunctions[vsl::kFunctionCount];

// The calls logged since the last reset.
std::vector<FakeCall>& fake_calls();

}  // namespace vsl_test

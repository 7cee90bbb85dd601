// fake_library_support.cpp: the log of the recording library.
#include "bridge/fake_library.h"

#include <cstdio>

namespace vsl_test {

// One function-local log, created on first use, collects the fakes' calls: begin_call opens an
// entry, the arg_ methods fill it and text() renders it.
std::vector<FakeCall>& fake_calls() {
  static std::vector<FakeCall> calls;
  return calls;
}

// The reference holds until the next begin_call, whose push_back may move the entries.
FakeCall& begin_call(const char* name) {
  fake_calls().push_back(FakeCall{});
  fake_calls().back().name = name;
  return fake_calls().back();
}

void FakeCall::arg_float(float v) {
  char text[32];
  // %g drops trailing zeros: 2.0f gives "f:2", 1.5f "f:1.5".
  std::snprintf(text, sizeof text, "f:%g", static_cast<double>(v));
  args.push_back(text);
  ++position;
}

std::string FakeCall::text() const {
  std::string s = name + "(";
  for (std::size_t k = 0; k < args.size(); ++k) s += (k ? "," : "") + args[k];
  return s + ")";
}

double fake_number_result() { return 7.5; }

}  // namespace vsl_test

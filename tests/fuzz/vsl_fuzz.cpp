// vsl_fuzz.cpp: the interpreter (reader, lexer, evaluator, statements and
// the routines a script calls) on any script. Each input starts from a new
// interpreter and plot context; commands never reach a shell, EXIT and an
// endless script end the input instead of the process, and the files a
// script writes stay in the scratch folder.
#include <cstdint>
#include <new>

#include "harness.h"
#include "vsl_harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vk::fuzz::confine(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_script("script.vsl", data, size);
  vk::fuzz::run_script("script.vsl");
  return 0;
}

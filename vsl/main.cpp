// main.cpp: the velvsl program.
#include <malloc.h>

#include <memory>

#include "program.h"
#include "state.h"

int main(int argc, char** argv) {
  // Scripts make and free texts and arrays of every size all the time: the
  // heap keeps up to 64 MiB of freed memory at its top rather than handing
  // it back and faulting it in again at the next statement.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  auto interpreter = std::make_unique<vsl::Interpreter>();
  return vsl::run_program(*interpreter, argc, argv);
}

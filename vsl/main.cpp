// main.cpp: the velvsl program.
#include <memory>

#include "program.h"
#include "state.h"

int main(int argc, char** argv) {
  auto interpreter = std::make_unique<vsl::Interpreter>();
  return vsl::run_program(*interpreter, argc, argv);
}

// main.cpp: the velvsl program.
#include "program.h"

int main(int argc, char** argv) { return vsl::run_program(argc, argv); }

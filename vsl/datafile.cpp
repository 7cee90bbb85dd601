// datafile.cpp: the ".vdf" data file that scripts and the -F= option open.
#include <cstdio>

#include "files.h"

namespace vsl {

int DATFIL(const char* name, int) {
  std::printf(" >>>> Open error in file %s\n", name);
  return -1;
}

int DATCLS() { return -1; }

}  // namespace vsl

// filetype_fuzz.cpp: the file-kind detector (filtyp, filsiz) on any bytes.
#include <cstdint>
#include <cstdlib>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_input("input", data, size);
  int w = -1, h = -1;
  const int code = filsiz("input", &w, &h);
  const int kind = filtyp("input");
  // A file shorter than two bytes is no kind; any other gives a code of the
  // table and sizes that are sizes, whatever the header says.
  if (size < 2) {
    if (code != -1 || kind != -1 || w != 0 || h != 0) std::abort();
    return 0;
  }
  if (code < 0 || code > 5 || w < 0 || h < 0 || (code == 0 && (w != 0 || h != 0))) std::abort();
  if (kind < 0) std::abort();
  return 0;
}

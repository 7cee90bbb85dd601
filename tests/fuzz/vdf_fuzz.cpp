// vdf_fuzz.cpp: the ".vdf" data file reader on any bytes, walked by a
// script through every data built-in: counts, header values, blocks,
// matrices and columns.
#include <cstdint>
#include <cstring>

#include "harness.h"
#include "vsl_harness.h"

namespace {

const char kWalk[] =
    "%VSL\n"
    "PRINT DATFIL('data')\n"
    "PRINT DATCNT('ROW'), DATCNT('COL'), DATCNT('FULL'), DATCNT('BLO')\n"
    "PRINT DATHDR()\n"
    "PRINT DATVAR('title'), DATVAR('n'), DATVAR('scale'), DATVAR('x_1')\n"
    "M = DATMAT()\n"
    "A = DATRAY(1)\n"
    "B = DATRAY(2)\n"
    "PRINT DATBLK(2), DATCNT('ROW'), DATCNT('COL')\n"
    "M = DATMAT()\n"
    "A = DATRAY(3)\n"
    "PRINT DATBLK(3), DATBLK(1)\n"
    "PRINT DATCLS()\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vk::fuzz::confine(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_script("walk.vsl", reinterpret_cast<const std::uint8_t*>(kWalk), std::strlen(kWalk));
  vk::fuzz::write_input("data.vdf", data, size);
  vk::fuzz::run_script("walk.vsl");
  return 0;
}

// fits_fuzz.cpp: the FITS routines on hostile files: open, every HDU up to
// the tenth and one far beyond, keywords of every kind, and the data array
// of each HDU where it is of a size a run can hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::write_input("input.fits", data, size);
  fitsopn("input.fits");
  static const char* const kKeys[] = {"SIMPLE", "BITPIX", "NAXIS", "NAXIS1", "EXPTIME", "OBSERVER",
                                      "XTENSION", "CPLXI", "NOVALUE", "END", "", "LONGER_THAN_8"};
  for (int hdu : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2147483647}) {
    if (fitshdu(hdu) == -1 && hdu > 1) break;
    for (const char* key : kKeys) {
      fitsval(key);
      fitsflt(key);
      fitstyp(key);
      char text[12];
      fitsstr(key, text, sizeof text);
    }
    const int n = fitsimg(nullptr, 0);
    if (n > 0 && n <= (1 << 24)) {
      std::vector<unsigned char> array(static_cast<std::size_t>(n));
      if (fitsimg(array.data(), n) > n) __builtin_trap();
    }
  }
  fitscls();
  return 0;
}

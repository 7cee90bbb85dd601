// utf.cpp: utfint and intutf, the text layer's UTF-8 decoder and encoder
// offered to programs and scripts.
#include <cstdint>

#include "core/context.h"
#include "text/codes.h"
#include "velorc.h"

using namespace vk;

extern "C" {

int utfint(const char* cstr, int* iray, int n) {
  PlotContext* ctx = qqgetctx(0, 3, "utfint");
  if (!ctx) return 0;
  return qqutfdec(ctx, cstr ? cstr : "", iray, n < 0 ? 0 : n, kCodingUtf8);
}

int intutf(const int* iray, int nray, char* cstr, int nmax) {
  PlotContext* ctx = qqgetctx(0, 3, "intutf");
  if (!ctx || !cstr) return -1;
  return qqutfenc(ctx, iray, iray ? nray : 0, cstr, nmax, kCodingUtf8);
}

}  // extern "C"

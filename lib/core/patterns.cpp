// patterns.cpp: shading-pattern and symbol settings: shdpat, mypat, shdfac,
// shdcha, symrot and the user symbol of mysymb.
#include <cstdlib>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "velorc.h"

using namespace vk;

extern "C" {

// Checks shading and symbol arguments and puts them into the plot context, or for shdpat and mypat
// hands them to a kernel routine. Refused arguments leave the earlier setting in place. Only
// mysymb owns memory: the context keeps its own copy of the outline.
void shdpat(int ipat) {
  PlotContext* ctx = qqctxany("shdpat");
  if (ipat < 0) {
    qqwarni(ctx, 2, ipat);
    return;
  }
  qqshdpat(ctx, ipat);
}

void mypat(int iang, int itype, int idens, int icross) {
  PlotContext* ctx = qqctxany("mypat");
  int bad = qqchkrng(ctx, iang, 0, 179);
  bad += qqchkrng(ctx, itype, 0, 7);
  bad += qqchkrng(ctx, idens, 0, 9);
  bad += qqchkrng(ctx, icross, 0, 1);
  if (bad == 0) qqsetpat(ctx, iang, itype, idens, icross);
}

void shdfac(float xfac) {
  PlotContext* ctx = qqctxany("shdfac");
  // Written as a negation so that a NaN is refused together with zero and negative factors.
  if (!(xfac > 0)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->shading_factor = xfac;
}

void shdcha(void) { qqctxany("shdcha")->shaded_characters = 1; }

void symrot(float xrot) { qqctxany("symrot")->symbol_angle = xrot; }

void mysymb(const float* xray, const float* yray, int n, int isym, int iflag) {
  PlotContext* ctx = qqgetctx(1, 3, "mysymb");
  if (!ctx) return;
  int bad = qqchkrng(ctx, n, 1, 0);
  bad += qqchkrng(ctx, iflag, 0, 1);
  bad += qqchkrng(ctx, isym, 0, 0x7FFFFFFF);
  if (bad != 0 || !xray || !yray) return;
  for (int i = 0; i < n; ++i) {
    // The small margin admits rounding error around 1, and a NaN counts as outside. Warning 108
    // does not stop the routine; the points are still stored.
    const auto out = [](float v) { return !(v >= -1.000001f && v <= 1.000001f); };
    if (out(xray[i]) || out(yray[i])) {
      qqwarn(ctx, 108, "values out of range");
      break;
    }
  }
  std::free(ctx->user_symbol_x);
  std::free(ctx->user_symbol_y);
  // The count stays 0 until both copies are filled, so a failed allocation leaves an empty symbol
  // with null pointers; the previous symbol is gone by then.
  ctx->user_symbol_count = 0;
  const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(n);
  ctx->user_symbol_x = static_cast<float*>(std::malloc(bytes));
  ctx->user_symbol_y = static_cast<float*>(std::malloc(bytes));
  if (!ctx->user_symbol_x || !ctx->user_symbol_y) {
    std::free(ctx->user_symbol_x);
    std::free(ctx->user_symbol_y);
    ctx->user_symbol_x = ctx->user_symbol_y = nullptr;
    qqwarnc(ctx, 53);
    return;
  }
  for (int i = 0; i < n; ++i) ctx->user_symbol_x[i] = xray[i], ctx->user_symbol_y[i] = yray[i];
  ctx->user_symbol_count = n;
  ctx->user_symbol_number = isym;
  ctx->user_symbol_filled = iflag;
}

}  // extern "C"

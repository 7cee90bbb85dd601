// settings_contour.cpp: conmod, whose two values are checked together.
#include "core/context.h"
#include "core/messages.h"
#include "velorc.h"

using namespace vk;

extern "C" void conmod(float xfac, float xquot) {
  PlotContext* ctx = qqctxany("conmod");
  if (!(xfac >= 0.0f) || !(xquot > 1.0f)) {
    qqwarnc(ctx, 2);
    return;
  }
  ctx->contour_mod_factor = xfac;
  ctx->contour_mod_quotient = xquot;
}

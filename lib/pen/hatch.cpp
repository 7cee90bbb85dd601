// hatch.cpp: the hatch of the software fill. The polygon is turned so that
// the hatch direction becomes horizontal, scan-filled, and each span is
// turned back and drawn through the pen layer (qqhatlin).
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/messages.h"
#include "pen/scanfill.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "pen/pen_hooks.h"

namespace vk {

namespace {

// Line style of the hatch lines from the pattern's line-kind digit.
int hatch_style(int type) {
  switch (type) {
    case 5: return 6;
    case 6: return 5;
    case 7: return 4;
    default: return 0;
  }
}

// One pass of the scan fill over the (turned) polygon, with the work
// areas of the device fill: a vertex chain of n + 20 entries, 100 crossings
// and a crossing chain of 110.
bool scan(PlotContext* ctx, const float* x, const float* y, int n) {
  std::vector<std::uint32_t> chain;
  try {
    chain.resize(static_cast<std::size_t>(n) + 20);
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
    return false;
  }
  float crossings[100];
  std::uint32_t crossing_chain[110];
  const float step = ctx->hatch_spacing > 0 ? ctx->hatch_spacing : 1.0f;
  qqscnfil(ctx, n, x, y, step, n + 20, chain.data(), 100, crossings, 110, crossing_chain, qqhatlin);
  return true;
}

}  // namespace

void qqdhatch(PlotContext* ctx, float* x, float* y, int n) {
  if (n < 3) return;
  const int style = hatch_style(ctx->pattern_type);
  DashState saved{};
  const bool restyle = style != ctx->line_style;
  if (restyle) {
    saved = static_cast<DashState&>(*ctx);
    qqlinsty(ctx, style);
  }
  const int passes = ctx->hatch_cross == 1 ? 2 : 1;
  int angle = ctx->hatch_angle;
  for (int pass = 0; pass < passes; ++pass) {
    if (pass == 1) angle = angle < 90 ? angle + 90 : 180 - angle;
    ctx->hatch_rotation = angle;
    float sine = 0, cosine = 1;
    if (angle != 0) {
      const double r = angle * 3.14159265358979 / 180.0;
      sine = static_cast<float>(std::sin(r));
      cosine = static_cast<float>(std::cos(r));
      ctx->hatch_sin = sine;
      ctx->hatch_cos = cosine;
      qqrotxy(x, y, n, sine, cosine);
    }
    const bool ok = scan(ctx, x, y, n);
    if (angle != 0) qqrotxy(x, y, n, -sine, cosine);  // back for the next pass
    if (!ok) break;
  }
  ctx->hatch_rotation = 0;
  if (restyle) static_cast<DashState&>(*ctx) = saved;
}

}  // namespace vk

// colour_queries.cpp: the colour queries: the current colour as fractions
// and the name of the colour table.
#include <cstdint>

#include "core/context.h"
#include "raster/colour.h"
#include "velorc.h"

using namespace vk;

extern "C" {

void getrgb(float* xr, float* xg, float* xb) {
  PlotContext* ctx = qqgetctx(1, 3, "getrgb");
  if (!ctx) return;
  float r = 0, g = 0, b = 0;
  qqclrrgb(ctx, ctx->current_colour, &r, &g, &b);
  if (xr) *xr = r;
  if (xg) *xg = g;
  if (xb) *xb = b;
}

const char* getvlt(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getvlt");
  if (!ctx) return nullptr;
  const int k = ctx->table_id;
  return k >= 0 && k <= 8 ? vk::kColourTableNames[k] : vk::kColourTableNames[1];
}

}  // extern "C"

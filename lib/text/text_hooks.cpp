// text_hooks.cpp: the forms of the text stages of other parts until their
// own code lands (see text_hooks.h). Hardware glyphs draw nothing here, the
// typesetter reports that it cannot set formulas, and no shield is made.
#include "text/text_hooks.h"

#include "core/context.h"
#include "core/messages.h"

namespace vk {

void qqhwglyf(PlotContext*, int, float, float, float) {}
float qqttglyf(PlotContext* ctx, int, float, float) { return 0.6f * static_cast<float>(ctx->text_height); }
std::int32_t qqwchwid(PlotContext*, int) { return 0; }
int qqtex(PlotContext* ctx, int mode) {
  if (mode == 1) qqwarn(ctx, 142, "Unknown TeX command");
  return 1;
}
void qqtexext(PlotContext* ctx, float* height, float* depth) {
  *height = static_cast<float>(ctx->text_height);
  *depth = 0;
}
void qqshlmess(PlotContext*, int, int, int, int, float) {}
int qqshlmon(PlotContext*) { return 0; }

}  // namespace vk

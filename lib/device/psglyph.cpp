// psglyph.cpp: the text verbs of the PostScript and PDF drivers: the glyphs
// of a run set in the standard fonts, and the font selection and size
// written into a PostScript plot file.
#include "core/context.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/ps.h"
#include "device/psfont.h"

namespace vk {

void ps_glyph_run(PlotContext* ctx, const GlyphRun& run) {
  for (int i = 0; i < run.count; ++i) qqpsglyph(ctx, run, i);
}

// A PostScript file selects the re-encoded font by name; PDF names its
// fonts per text object.
void ps_font_select(PlotContext* ctx, bool write) {
  if (!ctx->plot_file) return;
  if (write) qqpsfsel(ctx);
  qqstrcat(ctx->font_name, "-German", 79);
}

void ps_font_size(PlotContext* ctx) {
  if (ctx->plot_file) qqpsfsize(ctx);
}

}  // namespace vk

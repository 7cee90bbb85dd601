// psglyph.cpp: the text verbs of the PostScript and PDF drivers: the glyphs
// of a run set in the standard fonts, and the font selection and size
// written into a PostScript plot file; one glyph handed to the current
// driver as a run of its own.
#include "core/context.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/pdf.h"
#include "device/ps.h"
#include "device/psfont.h"

namespace vk {

void qqpschr(PlotContext* ctx, int code, float x, float y, float w) {
  const DeviceDriver* driver = qqcurdrv(ctx);
  if (!driver->glyph_run) return;
  const std::int32_t codes[1] = {code};
  GlyphRun run;
  run.codes = codes;
  run.x = &x;
  run.y = &y;
  run.width = &w;
  run.count = 1;
  run.font = ps_fonts_in_force(ctx).ps_font_index;
  run.height = static_cast<float>(ctx->text_height);
  run.angle = static_cast<float>(ctx->text_angle);
  run.sin_a = ctx->text_sin;
  run.cos_a = ctx->text_cos;
  run.raise = ctx->glyph_raise + ctx->glyph_offset;
  run.cell = ctx->work_fixed_on == 1 ? ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (run.height - 1) : 0.0f;
  run.char_width = ctx->char_width;
  driver->glyph_run(ctx, run);
}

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

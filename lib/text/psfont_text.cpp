// psfont_text.cpp: the standard PostScript fonts inside texts: a font made
// current, the switch to the Symbol font for Greek and to the italic
// companion for italic text and back, and one glyph handed to the driver as
// a run of its own.
#include <cstring>

#include "core/context.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/pdf.h"
#include "device/psfont.h"
#include "text/font.h"

namespace vk {

namespace {

constexpr int kSymbolFont = 34;

// The Italic or Oblique variant of a font, or -1 for the fonts without one.
int italic_companion(int index) {
  static constexpr signed char kItalic[kPsFontCount] = {
      2,  3,  -1, -1,                  // Times
      6,  7,  -1, -1,                  // Helvetica
      10, 11, -1, -1,                  // Helvetica-Narrow
      13, -1, 15, -1,                  // NewCenturySchlbk
      -1, -1,                          // ZapfChancery, ZapfDingbats
      20, 21, -1, -1,                  // Courier
      24, 25, -1, -1,                  // AvantGarde
      27, -1, 29, -1,                  // Bookman
      31, -1, 33, -1,                  // Palatino
      -1,                              // Symbol
  };
  return index >= 0 && index < kPsFontCount ? kItalic[index] : -1;
}

// A switch inside a text: the file receives the selection only when the
// text is drawn, not while it is measured.
void use_font(PlotContext* ctx, int index) { qqpsfuse(ctx, index, !ctx->measure_only); }

// Keeps the text's own font (without the re-encoding suffix) for the way
// back; only the first switch of a text saves it.
void save_font(PlotContext* ctx) {
  if (ctx->saved_ps_font[0] != '\0') return;
  qqstrcpy(ctx->saved_ps_font, ctx->font_name, 79);
  if (char* p = std::strstr(ctx->saved_ps_font, "-German")) *p = '\0';
  if (ctx->saved_ps_font[0] == '\0') qqstrcpy(ctx->saved_ps_font, kPsFonts[0].name, 79);
}

}  // namespace

void qqpsalpha(PlotContext* ctx, int alphabet) {
  if (ctx->font_kind != 1) return;
  const PsFontSettings* fs = qqpsfset(ctx);
  if (!fs) return;
  if (alphabet == 1) {
    // The saved name marks a switched font until it is restored, also when
    // the caller has already cleared the switch flag.
    if (ctx->saved_ps_font[0] == '\0') {
      ctx->ps_font_switched = 0;
      return;
    }
    const int index = qqpsfidx(ctx->saved_ps_font);
    ctx->saved_ps_font[0] = '\0';
    ctx->ps_font_switched = 0;
    use_font(ctx, index >= 0 ? index : 0);
    return;
  }
  const int mode = fs->ps_alphabet_mode;
  if (mode == 0) return;
  if (alphabet == 2 && mode != 2) {
    save_font(ctx);
    if (fs->ps_font_index != kSymbolFont) use_font(ctx, kSymbolFont);
    ctx->ps_font_switched = 1;
  } else if (alphabet == 4 && mode != 1) {
    save_font(ctx);
    // The italic variant of the text's own font, not of a Symbol font
    // chosen for an earlier Greek stretch.
    const int own = qqpsfidx(ctx->saved_ps_font);
    const int italic = italic_companion(own >= 0 ? own : fs->ps_font_index);
    if (italic >= 0 && italic != fs->ps_font_index) use_font(ctx, italic);
    ctx->ps_font_switched = 1;
  }
}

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
  run.font = ctx->pdf_state ? ctx->pdf_state->ps_font.ps_font_index : 0;
  run.height = static_cast<float>(ctx->text_height);
  run.angle = static_cast<float>(ctx->text_angle);
  run.sin_a = ctx->text_sin;
  run.cos_a = ctx->text_cos;
  run.raise = ctx->glyph_raise + ctx->glyph_offset;
  run.cell = ctx->work_fixed_on == 1 ? ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (run.height - 1) : 0.0f;
  run.char_width = ctx->char_width;
  driver->glyph_run(ctx, run);
}

void qqpsfuse(PlotContext* ctx, int index, bool write) {
  PsFontSettings* fs = qqpsfset(ctx);
  if (!fs) return;
  if (index < 0 || index >= kPsFontCount) index = 0;
  fs->ps_font_index = index;
  fs->ps_font_height = kPsFonts[index].height;
  qqstrcpy(ctx->font_name, kPsFonts[index].name, 79);
  qqpswidths(index, ctx->width_table);
  const DeviceDriver* driver = qqcurdrv(ctx);
  if (driver->font_select) driver->font_select(ctx, write);
  ctx->font_kind = 1;
}

}  // namespace vk
